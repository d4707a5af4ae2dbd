// trenova-cli: the Trenova calculation from a script.
//   trenova-cli [--request FILE.json] [--set NAME=VALUE ...] [--report FILE.pdf]
//   trenova-cli --help | --version
// Prints {"ok":true,"labels":{...}} or {"ok":false,"error":...} (exit 1), compact as
// corvane-cli answers; usage errors go to stderr with exit 2. Numbers are read and written
// with a point.

#include "ProgramInfo.h"
#include "UTrenovaBox.h"
#include "UTrenovaCalc.h"
#include "UTrenovaReport.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Exit status when the box document, the calculation, the report or the output write fails; stdout
// gets the {"ok":false,...} answer.
constexpr int ExitFailed = 1;
// Exit status for a bad command line: the reason and the short usage go to stderr and nothing is
// calculated.
constexpr int ExitUsage = 2;

// The short usage printed after each usage error; the full text comes from HelpText.
const char Usage[] = "usage: trenova-cli [--request FILE.json] [--set NAME=VALUE ...] [--report FILE.pdf]\n"
                     "  NAME: Edit1 Edit2 Edit3 Edit4 Edit5 RadioGroup1 HeightCutouts\n"
                     "        ProductSupportsStack HighHumidityStorage\n"
                     "Run trenova-cli --help for what each input means.\n";

// The whole help: every input with its default and meaning, the answer and the exit status.
QString HelpText()
{
    return u"trenova-cli: the Trenova calculation of GOST 9142-2014 without a window, for\n"
           "scripts. It computes what the standard requires of a corrugated box, exactly as\n"
           "the Trenova window does, and answers in JSON on stdout.\n"
           "\n"
           "Usage:\n"
           "  trenova-cli [--request BOX.json] [--set NAME=VALUE ...] [--report FILE.pdf]\n"
           "  trenova-cli --help | --version\n"
           "\n"
           "  --request BOX.json  a box document: \"dimensionsMm\" {length, width, height},\n"
           "                      \"grossMassKg\", \"stackCount\", \"boardType\" (\"Т\" or \"П\")\n"
           "                      or \"boardLayers\" (3 or 5), \"hasHeightCutouts\",\n"
           "                      \"productSupportsStack\", \"highHumidityStorage\"\n"
           "  --set NAME=VALUE    one input, applied after the box document; repeatable\n"
           "  --report FILE.pdf   also write the one-page PDF report there\n"
           "\n"
           "Inputs (NAME, default, meaning), as the window's controls:\n"
           "  Edit1                 300    inner length of the box, mm\n"
           "  Edit2                 200    inner width of the box, mm\n"
           "  Edit3                 100    inner height of the box, mm\n"
           "  Edit4                 3      gross mass of the package with the product, kg\n"
           "  Edit5                 8      number of boxes in the stack, pcs (whole number)\n"
           "  RadioGroup1           0      board type: 0 single wall (three-layer,\n"
           "                               grades Т), 1 double wall (five-layer, grades\n"
           "                               П), -1 either\n"
           "  HeightCutouts         false  die-cut elements (holes, handles) along the\n"
           "                               height: K = 0.6 instead of 3.0 in the formula\n"
           "  ProductSupportsStack  false  the product itself carries the stacking load: no\n"
           "                               compression test, no edge crush resistance needed\n"
           "  HighHumidityStorage   false  storage at 75-80 % air humidity: K0 = 1.86\n"
           "                               instead of 1.0\n"
           "Numbers are written with a point (12.5); flags as true, false, 1 or 0.\n"
           "\n"
           "Answer, one line:\n"
           "  {\"ok\":true,\"labels\":{\"Label10\":...,\"Label11\":...,\"Label14\":...,\n"
           "   \"Label15\":...,\"Label17\":...,\"Label19\":...}}\n"
           "  Label10  box compression resistance force, N: P = 9.8 K K0 m (n - 1)\n"
           "  Label11  load mass the box withstands in the stack, kg\n"
           "  Label14  edge crush resistance of the board along the flutes, kN/m\n"
           "  Label15  burst resistance, MPa\n"
           "  Label17  specific crease tearing resistance in the cross direction, kN/m\n"
           "  Label19  corrugated board grade\n"
           "  A value is a number, or a text: \"не проводится\" (not tested), \"не требуется\"\n"
           "  (not required), \"экспериментально\" (to be determined by experiment), or the\n"
           "  grade's name.\n"
           "  On failure: {\"ok\":false,\"error\":\"<message>\"}\n"
           "\n"
           "Exit status:\n"
           "  0  calculated (and the report written)\n"
           "  1  the box document, the calculation or the report failed ({\"ok\":false,...}\n"
           "     on stdout), or the answer could not be written\n"
           "  2  usage error (unknown argument or input, bad value): the reason and the\n"
           "     usage on stderr\n"
           "\n"
           "Example:\n"
           "  trenova-cli --set Edit1=400 --set Edit2=300 --set Edit3=250 --set Edit4=12.5 \\\n"
           "              --set Edit5=6\n"_s;
}

// Thrown while the arguments and inputs are read; main turns it into exit status 2, whereas an
// ETrenovaError leads to exit status 1.
struct TUsageError
{
    QString Message;
};

// Accepts true/1 and false/0 in any letter case, with surrounding spaces, e.g. " TRUE " gives
// true; any other text is a usage error naming the input.
bool ReadFlag(const QString &name, const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"true"_s || v == u"1"_s)
        return true;
    if (v == u"false"_s || v == u"0"_s)
        return false;
    throw TUsageError{u"%1 expects true or false, not \"%2\""_s.arg(name, value)};
}

int ReadInteger(const QString &name, const QString &value, int low, int high)
{
    bool ok = false;
    // Text with a control character is refused outright: ok stays false, so the check below
    // throws. Otherwise toInt parses the trimmed text, and "12.5", "" or "1e3" also leave ok
    // false.
    const int n = HasControlCharacter(value) ? 0 : value.trimmed().toInt(&ok);
    // Both bounds are inclusive, e.g. RadioGroup1 takes only -1, 0 or 1.
    if (!ok || n < low || n > high)
        throw TUsageError{u"%1 expects a whole number from %2 to %3, not \"%4\""_s.arg(name).arg(low).arg(high).arg(value)};
    return n;
}

// Names match exactly, in their letter case. Edit1 to Edit4 are stored as text without a check, so
// a bad number there only shows up in the calculation; Edit5, RadioGroup1 and the flags are parsed
// here and throw TUsageError.
void SetControl(TTrenovaInput &input, const QString &assignment)
{
    // Splits at the first '=', so a value may itself contain '='; no '=' (eq -1) or an empty name
    // (eq 0) is a usage error.
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq <= 0)
        throw TUsageError{u"--set expects NAME=VALUE, not \"%1\""_s.arg(assignment)};
    const QString name = assignment.left(eq);
    const QString value = assignment.mid(eq + 1);
    // Edit5 is stored in UpDown1 as a whole number from 0 up.
    if (name == u"Edit1"_s)
        input.Edit1 = value;
    else if (name == u"Edit2"_s)
        input.Edit2 = value;
    else if (name == u"Edit3"_s)
        input.Edit3 = value;
    else if (name == u"Edit4"_s)
        input.Edit4 = value;
    else if (name == u"Edit5"_s)
        input.UpDown1 = ReadInteger(name, value, 0, std::numeric_limits<int>::max());
    else if (name == u"RadioGroup1"_s)
        input.RadioGroup1 = ReadInteger(name, value, -1, 1);
    else if (name == u"HeightCutouts"_s)
        input.HeightCutouts = ReadFlag(name, value);
    else if (name == u"ProductSupportsStack"_s)
        input.ProductSupportsStack = ReadFlag(name, value);
    else if (name == u"HighHumidityStorage"_s)
        input.HighHumidityStorage = ReadFlag(name, value);
    else
        throw TUsageError{u"unknown control \"%1\""_s.arg(name)};
}

// The dimensions are always taken from the document; each optional field replaces the default only
// when the document holds it. main calls this before the --set assignments, so those override the
// document.
void ApplyBox(TTrenovaInput &input, const TSelectedBox &box)
{
    input.Edit1 = box.Length;
    input.Edit2 = box.Width;
    input.Edit3 = box.Height;
    if (box.GrossMass)
        input.Edit4 = *box.GrossMass;
    if (box.StackCount)
        input.UpDown1 = *box.StackCount;
    if (box.BoardType)
        input.RadioGroup1 = *box.BoardType;
    if (box.HeightCutouts)
        input.HeightCutouts = *box.HeightCutouts;
    if (box.ProductSupportsStack)
        input.ProductSupportsStack = *box.ProductSupportsStack;
    if (box.HighHumidityStorage)
        input.HighHumidityStorage = *box.HighHumidityStorage;
}

// Returns the text as a quoted JSON string with its escapes: the compact array reads ["..."], so
// a"b becomes "a\"b".
QString JsonString(const QString &text)
{
    // a one-element array is the shortest way to get the JSON writer's string escaping
    QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    // Drops only the brackets; the quotes stay.
    return quoted.mid(1, quoted.size() - 2);
}

// A label as JSON: a number where the label holds one, its text otherwise.
QString JsonLabel(const QString &label)
{
    bool ok = false;
    // Only text the C locale reads entirely, with a point, counts as a number, so a label such as
    // 123.4 goes into the JSON unquoted exactly as written.
    const double value = QLocale::c().toDouble(label, &ok);
    // Infinity and NaN parse, but JSON has no such numbers, so they go out as strings, like the
    // texts "не требуется" or a grade's name.
    return ok && std::isfinite(value) ? label : JsonString(label);
}

// Only the first failure is kept, so later writes cannot replace its cause; Finish reports it.
int OutputError = 0; // errno of the first failed write to stdout

void Print(const QString &text)
{
    // Each answer is one line, flushed at once so that a failed write is noticed here and not only
    // at exit.
    const QByteArray bytes = (text + u'\n').toUtf8();
    // Cleared so that a failure that sets no errno is told apart and recorded as EIO.
    errno = 0;
    if ((std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
         || std::fflush(stdout) != 0)
        && OutputError == 0)
        OutputError = errno ? errno : EIO;
}

// A full disk or a closed stdout is a failure, reported on stderr: never a silent success.
int Finish(int status)
{
    // A last flush and the stream's error flag catch a failure of any earlier buffered write.
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && OutputError == 0)
        OutputError = errno ? errno : EIO;
    if (OutputError == 0)
        return status;
    std::fprintf(stderr, "trenova-cli: cannot write the output: %s\n", std::strerror(OutputError));
    // A write failure turns success into exit 1 and keeps a failure status already chosen.
    return status == 0 ? ExitFailed : status;
}

// The handler that was in place before MessageHandler; every other message is passed on to it.
QtMessageHandler PreviousHandler = nullptr;

// Qt uses a private runtime folder of its own when XDG_RUNTIME_DIR is unset; its notice about
// that is no failure and must not open the tool's stderr.
void MessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only this one notice is dropped; every other message, this type or not, is forwarded.
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_s))
        return;
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}

} // namespace

// Reads the arguments, checks every --set before any work, then applies the box document and the
// assignments, calculates, writes the report when asked and prints one JSON line.
int main(int argc, char **argv)
{
    // Installed first, so the notice is filtered from the start, also while the application object
    // is built.
    PreviousHandler = qInstallMessageHandler(MessageHandler);
    // --help and --version are answered before stdout is checked and before any application object
    // exists.
    if (const TInfoOption info = RequestedInfo(StartArguments(argc, argv), {u"--request"_s, u"--set"_s, u"--report"_s});
        info != TInfoOption::None)
        return AnswerInfoOption(info, "trenova-cli", HelpText());
    // A closed stdout: its descriptor goes to /dev/null, so that no file opened later (the
    // report) takes its place, and nothing is done since no answer can reach anyone.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
        // Taking the lowest free descriptor, open normally returns descriptor 1 itself, so only
        // another number needs dup2.
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
        // Counted as an output failure, so Finish writes the reason to stderr and returns 1
        // instead of 0.
        OutputError = EBADF;
        return Finish(0);
    }
    // Offscreen: the report is drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built only after QT_QPA_PLATFORM is set, since the platform plugin is chosen when the
    // application object starts.
    QGuiApplication app(argc, argv);
    // The C locale reads and writes numbers with a point, whatever the system's locale is.
    const QLocale locale = QLocale::c();

    QString requestFile, reportFile;
    QStringList assignments;
    // The program name is dropped.
    const QStringList args = app.arguments().mid(1);
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString &arg = args[i];
            // value() takes the next argument and moves i past it, so "--set --report" takes
            // "--report" as the assignment text, and an option at the end is a usage error.
            auto value = [&]() -> QString {
                if (i + 1 >= args.size())
                    throw TUsageError{arg + u" expects a value"_s};
                return args[++i];
            };
            if (arg == u"--request"_s)
                requestFile = value();
            else if (arg == u"--set"_s)
                assignments << value();
            else if (arg == u"--report"_s)
                reportFile = value();
            else if (arg == u"-h"_s) {
                // Print adds a newline, so the one ending the help text is dropped; --help itself
                // was answered earlier.
                Print(HelpText().chopped(1));
                return Finish(0);
            } else
                throw TUsageError{u"unknown argument \"%1\""_s.arg(arg)};
        }
        // A throwaway input: every assignment is parsed once here, so that a bad one ends with
        // exit 2 before the box document is read or anything calculated.
        TTrenovaInput probe;
        for (const QString &assignment : assignments)
            SetControl(probe, assignment); // usage errors before any work
    } catch (const TUsageError &error) {
        // Usage already ends with a newline, so the message and the usage fill whole lines.
        std::fprintf(stderr, "trenova-cli: %s\n%s", qPrintable(error.Message), Usage);
        return ExitUsage;
    }

    // Every ETrenovaError from here on ends in {"ok":false,...} and exit 1; nothing reaches stdout
    // before the labels are complete.
    try {
        TTrenovaInput input;
        if (!requestFile.isEmpty()) {
            std::optional<ETrenovaError> why;
            const std::optional<TSelectedBox> box = ReadSelectedBoxFile(requestFile, locale, &why);
            if (!box) // the reason, and which file it is about
                throw ETrenovaError(u"%1 %2: %3"_s.arg(SelectedBoxUnreadable, requestFile,
                                                       why ? why->message() : QString()));
            // Applied before the assignments, which therefore override the document's values.
            ApplyBox(input, *box);
        }
        for (const QString &assignment : assignments)
            SetControl(input, assignment);

        TTrenovaLabels labels;
        TrenovaCalculate(input, labels, locale);

        if (!reportFile.isEmpty()) {
            TReportData data;
            data.Header = TrenovaHeaderImage();
            data.Edit1 = input.Edit1;
            data.Edit2 = input.Edit2;
            data.Edit3 = input.Edit3;
            data.Edit4 = input.Edit4;
            // UpDown1 holds the stack count as a number; the report takes it as text.
            data.Edit5 = QString::number(input.UpDown1);
            data.HeightCutouts = input.HeightCutouts;
            data.ProductSupportsStack = input.ProductSupportsStack;
            data.HighHumidityStorage = input.HighHumidityStorage;
            // RadioGroup1 -1 ("either") leaves the board type empty.
            data.BoardType = input.RadioGroup1 == 0   ? BoardTypeThreeLayer
                             : input.RadioGroup1 == 1 ? BoardTypeFiveLayer
                                                      : QString();
            data.Labels = labels;
            // The report is stamped with the current time and uses the system locale, whereas the
            // labels were produced with the C locale.
            data.GeneratedAt = QDateTime::currentDateTime();
            data.Locale = QLocale::system();
            // Written before the answer, so when the report fails only the {"ok":false,...} line
            // is printed.
            WriteReportPdf(data, DefaultReportText(), reportFile);
        }

        // The keys are the window's label names; each value is passed through JsonLabel.
        Print(u"{\"ok\":true,\"labels\":{\"Label10\":%1,\"Label11\":%2,\"Label14\":%3,"
              "\"Label15\":%4,\"Label17\":%5,\"Label19\":%6}}"_s.arg(
                  JsonLabel(labels.Label10), JsonLabel(labels.Label11), JsonLabel(labels.Label14),
                  JsonLabel(labels.Label15), JsonLabel(labels.Label17), JsonLabel(labels.Label19)));
        return Finish(0);
    } catch (const ETrenovaError &error) {
        // The message is escaped by JsonString, so quotes and line breaks in it keep the line
        // valid JSON.
        Print(u"{\"ok\":false,\"error\":%1}"_s.arg(JsonString(error.message())));
        return Finish(ExitFailed);
    }
}
