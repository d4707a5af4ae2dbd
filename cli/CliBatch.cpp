// corvane-cli batch: box documents as JSON Lines on stdin, one answer line each on stdout.
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressGradeChoice.h"
#include "StressJsonInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A request line may hold 1 MiB of text; a longer one is refused without being kept whole
// in memory (4 bytes per character at most in UTF-8).
constexpr qsizetype MaxLineBytes = 4 * 1048576;

// Lines of stdin read in large blocks. Before it waits for more input it has the lines read so
// far answered and flushes stdout, so a program that writes one request and waits for its
// answer gets it at once.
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

    // Called before the reader waits for more input: the requests read so far are answered.
    std::function<void()> BeforeWaiting;

private:
    bool fill()
    {
        if (FEnd)
            return false;
        if (BeforeWaiting)
            BeforeWaiting();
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

// What answers requests: a session of its own (the reference tables are walked by every
// calculation) and the inputs every request starts from.
struct TAnswerer
{
    TAnswerer(const TCliStateOptions &options, const std::optional<QString> &margin)
        : Session(options), Start(Session.Engine), Flow(Session.FlowOptions(false)),
          Margin(margin.value_or(Session.Interface.RequiredMarginText))
    {
    }

    TCliSession Session;
    const TStressEngine Start; // the STATE, never the previous request
    const TCalcFlowOptions Flow;
    const QString Margin; // the board choice's margin of a request that names none
};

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

// A line of the input, and its answer once given (none for a blank line).
struct TRequestLine
{
    QByteArray Line;
    bool TooLong = false;
    QByteArray Answer;
};

void answer(TAnswerer &a, TRequestLine &request)
{
    QString text;
    QString notUtf8;
    try {
        if (!request.TooLong)
            text = BoxDocumentText(request.Line);
    } catch (const EStressError &e) {
        notUtf8 = e.message();
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty() && !request.TooLong && notUtf8.isEmpty())
        return; // blank lines separate nothing and get no answer
    TBoxInput input;
    try {
        if (request.TooLong)
            throw EDataError(u"JSON больше 1 МБ."_s);
        if (!notUtf8.isEmpty())
            throw EDataError(notUtf8);
        // A line is a document, never the path of a file to read.
        if (!text.startsWith(u'{'))
            throw EDataError(u"Ожидается корректный объект JSON."_s);
        ParseBoxInput(text, input);
    } catch (const EStressError &e) {
        request.Answer = FailureJson(u"Ошибка входного JSON: "_s + e.message());
        return;
    }
    TStressEngine &engine = a.Session.Engine;
    engine = a.Start;
    ApplyBoxInputValues(input, engine);
    try {
        request.Answer = answerOf(engine, a.Flow, input, a.Margin);
    } catch (const EStressError &e) {
        request.Answer = FailureJson(CalculationFailurePrefix(false) + e.message());
    }
}

// Requests answered on every processor: each answerer takes one contiguous part of the lines,
// and the answers are written in the order of the lines, exactly as one answerer writes them.
class TBatchAnswers
{
public:
    TBatchAnswers(const TCliStateOptions &options, const std::optional<QString> &margin)
        : FOptions(options), FMargin(margin)
    {
        FAnswerers.push_back(std::make_unique<TAnswerer>(options, margin));
    }

    void add(QByteArray line, bool tooLong)
    {
        FPendingBytes += line.size();
        FPending.push_back({std::move(line), tooLong, {}});
        // A part of a few hundred requests keeps every processor busy for milliseconds.
        if (FPending.size() >= 1024 || FPendingBytes >= 8 * 1048576)
            flush();
    }

    // Answers the requests read so far and writes their answers.
    void flush()
    {
        if (FPending.empty())
            return;
        const size_t parts = answerersFor(FPending.size());
        std::vector<std::thread> helpers;
        std::vector<std::exception_ptr> failures(parts);
        const auto run = [&](size_t part) {
            try {
                const size_t from = FPending.size() * part / parts;
                const size_t to = FPending.size() * (part + 1) / parts;
                for (size_t i = from; i < to; ++i)
                    answer(*FAnswerers[part], FPending[i]);
            } catch (...) {
                failures[part] = std::current_exception();
            }
        };
        for (size_t part = 1; part < parts; ++part)
            helpers.emplace_back(run, part);
        run(0);
        for (std::thread &helper : helpers)
            helper.join();
        for (const std::exception_ptr &failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (const TRequestLine &request : FPending) {
            if (request.Answer.isNull())
                continue;
            Failed = Failed || request.Answer.startsWith("{\"ok\":false");
            writeLine(request.Answer);
        }
        FPending.clear();
        FPendingBytes = 0;
    }

    bool Failed = false;

private:
    // One answerer for a few requests; for more, one per processor (at most four), each made
    // once with its own reference tables.
    size_t answerersFor(size_t requests)
    {
        const size_t processors = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        const size_t wanted = requests >= 64 ? processors : 1;
        while (FAnswerers.size() < wanted)
            FAnswerers.push_back(std::make_unique<TAnswerer>(FOptions, FMargin));
        return wanted;
    }

    const TCliStateOptions FOptions;
    const std::optional<QString> FMargin;
    std::vector<std::unique_ptr<TAnswerer>> FAnswerers;
    std::vector<TRequestLine> FPending;
    qsizetype FPendingBytes = 0;
};

int runBatch(const QStringList &arguments)
{
    return RunStateCommand(u"batch"_s, [&]() -> int {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options = ParseStateOptions(args, {u"--margin"_s}, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());

        // --margin, when given, for every request that names no margin of its own
        TBatchAnswers answers(options, taken.isEmpty() ? std::nullopt : std::optional<QString>(taken.last().second));
        // Answers go out in large writes; before the program waits for more input they are
        // all written and flushed, so one request and its answer can alternate.
        static char output[1048576];
        std::setvbuf(stdout, output, _IOFBF, sizeof output);
        TLineReader reader;
        reader.BeforeWaiting = [&answers] { answers.flush(); };
        QByteArray line;
        bool tooLong = false;
        while (reader.next(line, tooLong))
            answers.add(std::exchange(line, QByteArray()), tooLong);
        answers.flush();
        std::fflush(stdout);
        return answers.Failed ? 1 : 0;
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
