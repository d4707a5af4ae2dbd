/*
 * Runs the report command: it parses the options, runs the calculation once, prints the report
 * lines on standard output and, when a file is given, saves the same document to it. sessionReport
 * builds the document for both RunReport and PrepareSessionReport, and attaches drawings only for
 * the text format. Usage errors go to PrintUsageError, while input, calculation and save errors
 * print a message on stderr and return 1.
 */
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressLocalization.h"
#include "StressPdf.h"
#include "StressRandom.h"
#include "StressReport.h"
#include "StressValidation.h"

#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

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

TReportDocument sessionReport(const TCliSession &session, const TCalcFlowResult &result, bool series,
                              const QDateTime &time, TReportFormat format)
{
    TReportDocument document;
    document.Lines = BuildReportLines(ReportInputFor(session.Engine, session.FlowOptions(series), result,
                                                     time.isValid() ? time : QDateTime::currentDateTime()));
    if (format == TReportFormat::Text)
        document.Drawings = ReportDrawingsFor(session.Engine, result, series);
    return document;
}

} // namespace

int RunReport(const QStringList &arguments)
{
    QStringList args = arguments;
    // --series is removed before option parsing, so it is not reported as an unexpected argument.
    const bool series = args.removeAll(u"--series"_s) > 0;
    try {
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options =
            ParseStateOptions(args, ReportOptionNames() << u"--seed"_s, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        bool seedGiven = false;
        const QString seedText = TakenOption(taken, u"--seed"_s, seedGiven);
        // A seed is required exactly when --series is given, and refused without it.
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
            // Without a file, only the lines are printed, so the picture format is passed and no
            // drawings are gathered.
            document = sessionReport(session, result, series, report.Time,
                                     report.File.isEmpty() ? TReportFormat::Picture : format);
        } catch (const EStressError &e) {
            return printReportFailure(CalculationFailurePrefix(series) + e.message());
        }
        // The lines are printed before saving, so a failed save still leaves them on standard
        // output and ends with status 1.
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

TSessionReportSaver PrepareSessionReport(const TCliSession &session, const TCalcFlowResult &result, bool series,
                                         const QDateTime &time, TReportFormat format)
{
    // The document is built at once and captured by value, so the returned saver can later write
    // it to any file name in the chosen format.
    return [document = sessionReport(session, result, series, time, format), format](const QString &file) {
        SaveReport(document, file, format);
    };
}
