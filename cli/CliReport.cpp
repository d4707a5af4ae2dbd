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
        if (report.Format && report.File.isEmpty())
            throw TUsageError(u"--pdf-format goes with --report FILE.pdf"_s);

        TCliSession session(options);
        SetLanguage(report.HasLanguage ? report.Language : session.Interface.Language);
        const TReportFormat format = SessionReportFormat(session, report);
        TReportDocument document;
        try {
            if (series)
                SetRandSeed(seed);
            const TCalcFlowResult result = RunCalculationFlow(session.Engine, session.FlowOptions(series));
            document = SessionReport(session, result, series, report.Time,
                                     report.File.isEmpty() ? TReportFormat::Picture : format);
        } catch (const EStressError &e) {
            return printReportFailure(CalculationFailurePrefix(series) + e.message());
        }
        printLines(document.Lines);
        // The lines printed, and the same report saved as the window's "Отчёт" saves it.
        if (!report.File.isEmpty())
            SaveReport(document, report.File, format);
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
    u"report"_s,
    u"report  [STATE] [--request REQ] [--series --seed N] [--language CODE] [--time ISO-TIME]\n"
    u"          [--report FILE.pdf [--pdf-format text|picture]]"_s,
    u"print the report lines of a calculation or series as text, optionally saving its PDF report"_s,
    &runReport};

} // namespace

QStringList ReportOptionNames()
{
    return {u"--report"_s, u"--time"_s, u"--language"_s, u"--pdf-format"_s};
}

TReportFormat ReadPdfFormat(const QString &value)
{
    const std::optional<TReportFormat> format = ReportFormatFromText(value);
    if (!format)
        throw TUsageError(u"--pdf-format: text or picture expected, not \""_s + value + u'"');
    return *format;
}

TCliReportOptions ReadReportOptions(const QList<QPair<QString, QString>> &taken)
{
    TCliReportOptions o;
    bool given = false;
    o.File = takenValue(taken, u"--report"_s, given);
    if (given && o.File.isEmpty())
        throw TUsageError(u"--report needs a file name"_s);
    o.Language = takenValue(taken, u"--language"_s, o.HasLanguage);
    const QString format = takenValue(taken, u"--pdf-format"_s, given);
    if (given)
        o.Format = ReadPdfFormat(format);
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

TReportFormat SessionReportFormat(const TCliSession &session, const TCliReportOptions &options)
{
    return options.Format.value_or(session.Interface.ReportFormat);
}

TReportDocument SessionReport(const TCliSession &session, const TCalcFlowResult &result, bool series,
                              const QDateTime &time, TReportFormat format)
{
    TReportDocument document;
    document.Lines = SessionReportLines(session, result, series, time);
    if (format == TReportFormat::Text)
        document.Drawings = ReportDrawingsFor(session.Engine, result, series);
    return document;
}
