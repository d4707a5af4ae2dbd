#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressLocalization.h"
#include "StressRandom.h"
#include "StressReport.h"
#include "StressValidation.h"

#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString takenValue(const QList<QPair<QString, QString>> &taken, const QString &name, bool &given)
{
    given = false;
    QString value;
    for (const auto &[option, v] : taken)
        if (option == name) {
            value = v;
            given = true;
        }
    return value;
}

void printLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

int printReportFailure(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

int runReport(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool series = args.removeAll(u"--series"_s) > 0;
    try {
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options =
            ParseStateOptions(args, ReportOptionNames() << u"--seed"_s, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        bool seedGiven = false;
        const QString seedText = takenValue(taken, u"--seed"_s, seedGiven);
        if (seedGiven != series)
            throw TUsageError(series ? u"--series needs --seed N"_s : u"--seed needs --series"_s);
        qint32 seed = 0;
        if (series && !TryReadInteger(seedText, seed))
            throw TUsageError(u"--seed: a 32-bit integer is expected, not \""_s + seedText + u'"');
        const TCliReportOptions report = ReadReportOptions(taken);
        if (!report.File.isEmpty())
            throw TUsageError(u"report prints its lines; --report belongs to calc and series"_s);

        TCliSession session(options);
        SetLanguage(report.HasLanguage ? report.Language : session.Interface.Language);
        QStringList lines;
        try {
            if (series)
                SetRandSeed(seed);
            const TCalcFlowResult result = RunCalculationFlow(session.Engine, session.FlowOptions(series));
            lines = SessionReportLines(session, result, series, report.Time);
        } catch (const EStressError &e) {
            return printReportFailure(CalculationFailurePrefix(series) + e.message());
        }
        printLines(lines);
        return 0;
    } catch (const TUsageError &e) {
        return PrintUsageError(u"report"_s, e.message());
    } catch (const TRequestError &e) {
        return printReportFailure(u"Ошибка входного JSON: "_s + e.message());
    } catch (const EStressError &e) {
        return printReportFailure(e.message());
    }
}

const CliRegistration registration{
    u"report"_s, u"report  [STATE] [--request REQ] [--series --seed N] [--language CODE] [--time ISO-TIME]"_s,
    u"print the report lines of a calculation or series as text"_s,
    &runReport};

} // namespace

QStringList ReportOptionNames()
{
    return {u"--report"_s, u"--time"_s, u"--language"_s};
}

TCliReportOptions ReadReportOptions(const QList<QPair<QString, QString>> &taken)
{
    TCliReportOptions o;
    bool given = false;
    o.File = takenValue(taken, u"--report"_s, given);
    if (given && o.File.isEmpty())
        throw TUsageError(u"--report needs a file name"_s);
    o.Language = takenValue(taken, u"--language"_s, o.HasLanguage);
    const QString time = takenValue(taken, u"--time"_s, given);
    if (given) {
        o.Time = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!o.Time.isValid())
            throw TUsageError(u"--time: a local time such as 2025-01-31T14:25:00 is expected, not \""_s + time + u'"');
        // A time with a zone or an offset is shown as the local time it stands for.
        if (o.Time.timeSpec() != Qt::LocalTime)
            o.Time = o.Time.toLocalTime();
    }
    return o;
}

QStringList SessionReportLines(const TCliSession &session, const TCalcFlowResult &result, bool series,
                               const QDateTime &time)
{
    return BuildReportLines(ReportInputFor(session.Engine, session.FlowOptions(series), result,
                                           time.isValid() ? time : QDateTime::currentDateTime()));
}
