/*
 * The program's entry point. It picks the application kind, then dispatches the first argument to
 * a registered command. Commands register themselves through static CliRegistration objects that
 * append to a function-local registry before main runs. cliCommands sorts that registry once, on
 * its first call, and the usage text, command help and dispatch all read the sorted list. The
 * usage, per-command help and exit-status texts are built here from each command's usage and
 * summary. With no arguments, usage goes to stderr with status 2; --help and --version go to
 * stdout with 0; an unknown command gives 2.
 */
#include "CliCommands.h"
#include "CliOutput.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is constructed on first use, so registrations made by other files'
// static initialisers find it ready, whatever order those files are initialised in.
QList<CliCommandInfo> &registry()
{
    static QList<CliCommandInfo> commands;
    return commands;
}

// The order of the command list: the everyday commands first. A command missing here is
// still listed, after these, by name.
const QStringList &commandOrder()
{
    // A name's position here is its rank in cliCommands.
    static const QStringList order{u"calc"_s,  u"series"_s, u"report"_s,     u"inputs"_s, u"op"_s,
                                   u"batch"_s, u"duty"_s,   u"companions"_s, u"export"_s, u"pdf"_s,
                                   u"picture"_s};
    return order;
}

QString stateText()
{
    // Shared by the full usage text and by the help of every command whose usage mentions STATE.
    return u"STATE, applied in this order on the defaults:\n"
           "  --data DIR            seed folder of the reference tables (default: data beside the\n"
           "                        program, or share/corvane/data of the install prefix)\n"
           "  --userdata DIR        user folder of the reference tables, never written (default: the\n"
           "                        Corvane window's, ~/.local/share/Quillon/Corvane, or userdata\n"
           "                        beside a portable copy)\n"
           "  --settings FILE       settings file (sections Input, Choice, Flags, Interface)\n"
           "  --set NAME=VALUE      Edit1..Edit36, RadioGroup1..11, CheckBox1..9, PalletL, PalletB,\n"
           "                        GostLoadEdition (1990|2014), Currency, RequiredMargin; repeatable\n"
           "  --select ID[,ID...]   select these papers of the paper catalogue\n"
           "  --request REQ         a box request: JSON text or file\n"_s;
}

// What each command's exit status means; every command also ends with 1 when its answer
// cannot be written (a full disk, a closed pipe) and with 2 for a wrong command line.
QString exitStatusLines(const QString &command)
{
    struct TMeaning
    {
        QString Command, Success, Failure;
    };
    static const QList<TMeaning> meanings{
        {u"calc"_s, {}, u"the request or the calculation failed: {\"ok\":false,\"error\":...} on stdout"_s},
        {u"series"_s, {}, u"the request or the series failed: {\"ok\":false,\"error\":...} on stdout"_s},
        {u"report"_s, {}, u"the request or the calculation failed: the reason on stderr"_s},
        {u"op"_s, {}, u"the operation refused its arguments: {\"ok\":false,\"error\":...} on stdout"_s},
        {u"batch"_s, {}, u"at least one request failed (its line holds {\"ok\":false,...})"_s},
        {u"duty"_s, u"stopped by SIGTERM or SIGINT, or --once has made its pass"_s,
         u"duty was suspended by a request or a folder that needs a person"_s},
        {u"grades"_s, {}, u"the comparison could not be made: {\"ok\":false,\"error\":...} on stdout"_s},
        {u"companions"_s, {}, u"the STATE could not be read: {\"ok\":false,\"error\":...} on stdout"_s},
        {u"export"_s, {}, u"the box document could not be built or written: {\"ok\":false,...} on stdout"_s},
        {u"pdf"_s, {}, u"the lines could not be read or the PDF file not written: the reason on stderr"_s},
        {u"picture"_s, {}, u"the calculation failed, the inverse task has no stack, or the file was not written: "
                           u"{\"ok\":false,\"error\":...} on stdout"_s},
    };
    // A command without an entry keeps a default meaning, giving only the generic lines. For
    // "inputs" these are 0 success, 1 output not written, and 2 usage error.
    TMeaning meaning;
    for (const TMeaning &m : meanings)
        if (m.Command == command)
            meaning = m;
    QString out = u"  0  "_s + (meaning.Success.isEmpty() ? u"success"_s : meaning.Success) + u'\n';
    if (!meaning.Failure.isEmpty())
        out += u"  1  "_s + meaning.Failure + u'\n';
    out += u"  1  the answer could not be written to stdout (the reason on stderr)\n"_s;
    // Only duty also exits with 2 for bad [Duty] settings.
    out += command == u"duty"_s ? u"  2  usage error or bad [Duty] settings: the reason on stderr\n"_s
                                : u"  2  usage error: the reason on stderr\n"_s;
    return out;
}

QString usageLines(const CliCommandInfo &c)
{
    QString out;
    for (const QString &line : c.usage.split(u'\n')) // an indented line goes on the one above
        out += (line.startsWith(u' ') ? u"              "_s : u"  corvane-cli "_s) + line + u'\n';
    return out;
}

QString usageText()
{
    QString out;
    out += u"corvane-cli: the Corvane box strength calculation without a window, for scripts and services.\n"
           "It runs the same engine, reference tables and box documents as the Corvane program and answers in JSON.\n"
           "\nCommands:\n"_s;
    qsizetype width = 0;
    // The widest name sets the column. Each name is padded to that width plus 2, so every summary
    // starts in the same column.
    for (const CliCommandInfo &c : cliCommands())
        width = std::max(width, c.name.size());
    for (const CliCommandInfo &c : cliCommands())
        out += u"  "_s + c.name.leftJustified(width + 2) + c.summary + u'\n';
    out += u"\nUsage:\n"_s;
    for (const CliCommandInfo &c : cliCommands())
        out += usageLines(c);
    out += u"  corvane-cli COMMAND --help\n  corvane-cli --help | --version\n"_s;
    out += stateText();
    out += u"\nExit status:\n"
           "  0  success (duty: stopped by SIGTERM or SIGINT)\n"
           "  1  the calculation or the request failed: {\"ok\":false,\"error\":...} on stdout\n"
           "     (report, pdf: the reason on stderr; batch: at least one request failed;\n"
           "     duty: suspended by a request or folder that needs a person), or the answer\n"
           "     could not be written\n"
           "  2  usage error (unknown command or option, bad value, bad [Duty] settings): the\n"
           "     reason on stderr\n"
           "corvane-cli COMMAND --help lists the exit status of one command.\n"
           "\nWhat the input slots mean (captions, units, defaults, items): corvane-cli inputs [--language CODE]\n"
           "The engine operations and their arguments: corvane-cli op --list\n"
           "\nExamples:\n"
           "  corvane-cli calc --set Edit1=400 --set Edit2=300 --set Edit3=250 --set Edit16=T23\n"
           "  corvane-cli series --seed 1 --set Edit32=1000 --set Edit24=0.3\n"
           "  corvane-cli calc --request box.json --report box.pdf\n"_s;
    return out;
}

QString commandHelp(const CliCommandInfo &c)
{
    QString out = u"corvane-cli "_s + c.name + u": "_s + c.summary + u"\nUsage:\n"_s + usageLines(c);
    // The STATE options are listed only for commands whose usage mentions STATE.
    if (c.usage.contains(u"STATE"_s))
        out += stateText();
    out += u"Exit status:\n"_s + exitStatusLines(c.name);
    return out;
}

} // namespace

// Runs during static initialisation of each command file, before main and so before cliCommands
// first sorts the registry.
CliRegistration::CliRegistration(const QString &name, const QString &usage, const QString &summary, CliCommand run)
{
    registry().append({name, usage, summary, std::move(run)});
}

const QList<CliCommandInfo> &cliCommands()
{
    // Sorted once. A command registered after the first call would not appear. Names missing from
    // commandOrder get a rank one past its end and sort among themselves by name; for example,
    // "grades" comes after "picture".
    static const QList<CliCommandInfo> sorted = [] {
        QList<CliCommandInfo> commands = registry();
        const auto rank = [](const QString &name) {
            const qsizetype i = commandOrder().indexOf(name);
            return i < 0 ? commandOrder().size() : i;
        };
        std::stable_sort(commands.begin(), commands.end(), [&](const CliCommandInfo &a, const CliCommandInfo &b) {
            return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
        });
        return commands;
    }();
    return sorted;
}

// Only drawing a report or a picture needs fonts and a GUI application (offscreen); the calculations run
// on a plain core application, which starts faster and touches no display settings.
bool needsGui(int argc, char **argv)
{
    // A GUI is needed when the first argument is pdf, duty or picture, or when "--report" appears
    // anywhere, either alone or as "--report=".
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if ((i == 1 && (a == "pdf" || a == "duty" || a == "picture")) || a == "--report" || a.startsWith("--report="))
            return true;
    }
    return false;
}

bool DrawsReports(int argc, char **argv)
{
    // The report command hands over to the drawing build as well, but it is not in needsGui and so
    // runs on a core application here.
    return needsGui(argc, argv) || (argc > 1 && QByteArray(argv[1]) == "report");
}

int main(int argc, char **argv)
{
    // Before anything here touches the standard streams (CliCommands.h).
    if (DrawsReports(argc, argv)) {
        // A negative status means no hand-over took place and this process goes on.
        const int status = HandOverToDrawingBuild(argv);
        if (status >= 0)
            return status;
    }
    if (!PrepareStandardStreams())
        return FinishOutput(0); // no answer can reach anyone: nothing is done
    // The application is created only after the standard streams are prepared; it is a GUI
    // application only when needsGui asks for one.
    const std::unique_ptr<QCoreApplication> app = CreateCliApplication(argc, argv, needsGui(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("corvane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    // Drops the program name, so args starts at the command.
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << usageText();
        // With no command, the usage goes to stderr with status 2 and does not pass through
        // FinishOutput.
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h") {
        WriteOutput(usageText());
        return FinishOutput(0);
    }
    if (name == u"--version") {
        WriteOutput(QStringLiteral("corvane-cli " CORVANE_VERSION "\n"));
        return FinishOutput(0);
    }
    // Only the first argument after the command is checked for --help. So "op NAME --help" reaches
    // the command's own run function.
    for (const CliCommandInfo &c : cliCommands()) {
        if (c.name != name)
            continue;
        // "op NAME --help" belongs to the operation; any command's first "--help" to the command.
        if (!args.isEmpty() && (args.first() == u"--help" || args.first() == u"-h")) {
            WriteOutput(commandHelp(c));
            return FinishOutput(0);
        }
        // The command's status passes through FinishOutput, as it does for help and version.
        return FinishOutput(c.run(args));
    }
    // The usage follows the error on stderr, and the status is 2.
    err << "corvane-cli: unknown command " << name << '\n' << usageText();
    return 2;
}
