// corvane-cli batch: box documents as JSON Lines on stdin, one answer line each on stdout.
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressGradeChoice.h"
#include "StressJsonInput.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A request line may hold 1 MiB of text; a longer one is refused without being kept whole
// in memory (4 bytes per character at most in UTF-8).
constexpr qsizetype MaxLineBytes = 4 * 1048576;

// Lines of stdin read in large blocks. Before it waits for more input it flushes stdout, so
// a program that writes one request and waits for its answer gets it at once.
class TLineReader
{
public:
    // The next line without its line break; false at the end of the input. `tooLong` tells
    // that the line was cut off (its rest is skipped).
    bool next(QByteArray &line, bool &tooLong)
    {
        line.clear();
        tooLong = false;
        for (;;) {
            const qsizetype end = FBuffer.indexOf('\n', FPos);
            const qsizetype stop = end < 0 ? FBuffer.size() : end;
            if (!tooLong) {
                line.append(FBuffer.constData() + FPos, stop - FPos);
                if (line.size() > MaxLineBytes) {
                    tooLong = true;
                    line.clear();
                }
            }
            if (end >= 0) {
                FPos = end + 1;
                return true;
            }
            FPos = FBuffer.size();
            if (!fill())
                return !line.isEmpty() || tooLong;
        }
    }

private:
    bool fill()
    {
        if (FEnd)
            return false;
        std::fflush(stdout);
        FBuffer.resize(65536);
        FPos = 0;
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, FBuffer.data(), size_t(FBuffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                FBuffer.clear();
                FEnd = true;
                return false;
            }
            FBuffer.truncate(n);
            return true;
        }
    }

    QByteArray FBuffer;
    qsizetype FPos = 0;
    bool FEnd = false;
};

void writeLine(const QByteArray &json)
{
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// The calc answer of one request; with "chooseGrade" the board choice joins it, and a choice
// that fails fails the request.
QByteArray answerOf(TStressEngine &engine, const TCalcFlowOptions &flow, const TBoxInput &input,
                    const QString &defaultMargin)
{
    const TCalcFlowResult result = RunCalculationFlow(engine, flow);
    if (!input.ChooseGrade)
        return CalculationJson(engine, result, false);
    TGradeComparison comparison;
    try {
        const QString margin = input.RequiredMarginPercent.isEmpty() ? defaultMargin : input.RequiredMarginPercent;
        comparison = CompareGrades(engine, flow, ReadRequiredMargin(margin));
    } catch (const EStressError &e) {
        return FailureJson(GradeChoiceFailurePrefix() + e.message());
    }
    return CalculationJson(engine, result, false, QString(), &comparison);
}

int runBatch(const QStringList &arguments)
{
    return RunStateCommand(u"batch"_s, [&]() -> int {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {u"--margin"_s}, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());

        TCliSession session(options);
        // The board choice's margin of a request that names none.
        const QString margin = taken.isEmpty() ? session.Interface.RequiredMarginText : taken.last().second;
        // Every request starts from the same inputs: the STATE, never the previous request.
        const TStressEngine start = session.Engine;
        const TCalcFlowOptions flow = session.FlowOptions(false);
        const QString requestPrefix = u"Ошибка входного JSON: "_s;

        bool failed = false;
        TLineReader reader;
        QByteArray line;
        bool tooLong = false;
        while (reader.next(line, tooLong)) {
            QString text;
            QString notUtf8;
            try {
                if (!tooLong)
                    text = BoxDocumentText(line);
            } catch (const EStressError &e) {
                notUtf8 = e.message();
            }
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            text = text.trimmed();
            if (text.isEmpty() && !tooLong && notUtf8.isEmpty())
                continue; // blank lines separate nothing and get no answer
            QByteArray answer;
            TBoxInput input;
            try {
                if (tooLong)
                    throw EDataError(u"JSON больше 1 МБ."_s);
                if (!notUtf8.isEmpty())
                    throw EDataError(notUtf8);
                // A line is a document, never the path of a file to read.
                if (!text.startsWith(u'{'))
                    throw EDataError(u"Ожидается корректный объект JSON."_s);
                ParseBoxInput(text, input);
            } catch (const EStressError &e) {
                answer = FailureJson(requestPrefix + e.message());
            }
            if (answer.isEmpty()) {
                session.Engine = start;
                ApplyBoxInputValues(input, session.Engine);
                try {
                    answer = answerOf(session.Engine, flow, input, margin);
                } catch (const EStressError &e) {
                    answer = FailureJson(CalculationFailurePrefix(false) + e.message());
                }
            }
            failed = failed || answer.startsWith("{\"ok\":false");
            writeLine(answer);
        }
        std::fflush(stdout);
        return failed ? 1 : 0;
    });
}

const CliRegistration registration{
    u"batch"_s,
    u"batch   [STATE] [--margin PERCENT] < REQUESTS.jsonl\n"
    u"          one box document per line; one calc answer or error line per request, in\n"
    u"          order; exit 1 when any request failed. A request with \"chooseGrade\": true\n"
    u"          gets the board choice of grades as \"gradeChoice\" (its margin: the request's\n"
    u"          \"requiredMarginPercent\", else --margin, else the settings' RequiredMargin)"_s,
    u"calculate many box documents (JSON Lines on stdin), one calc answer line each"_s,
    &runBatch};

} // namespace
