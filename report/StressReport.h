#pragma once

#include "StressCalcFlow.h"
#include "StressGradeChoice.h"
#include "StressReportFormat.h"
#include "StressTextPdf.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TStressEngine;

// The report of one completed calculation: its text lines, and the file that holds them.
// The window, the duty mode and corvane-cli all build the lines here, from the same input.

// Everything the report describes, as it stands right after the calculation.
struct TReportInput
{
    // The engine with its value slots after the calculation; its `fdm` store supplies the
    // selected papers of a composition. Required.
    const TStressEngine *Engine = nullptr;
    QString PalletLText;            // texts of the pallet size boxes, as typed
    QString PalletBText;
    int GostLoadEdition = 1990;     // 1990 or 2014
    bool Series = false;            // the calculation was a statistical series
    qint32 Seed = 0;                // generator state the series started from
    QList<TResultRow> Rows;         // the result rows the list shows, in order
    std::optional<TVerdict> Verdict; // the verdict of the calculation; none in the inverse task
    QList<TWarning> Warnings;       // its warnings
    // The board choice made for these inputs, listed after the results; none when no choice was
    // made (or it was made for other inputs).
    std::optional<TGradeComparison> GradeChoice;
    QDateTime Time;                 // the calculation's local time, for the date line
    QLocale Locale = QLocale::system(); // its short date and long time format (the names follow the report's language)
};

// The report lines in the active language; the first line is the title, an empty line is a
// blank line. The verdict and the warnings follow the date line. Fails with the number reader's message when a deviation text is no number
// (inputs reach the report validated, so a calculation never sees that).
QStringList BuildReportLines(const TReportInput &input);

// The input of the report of a calculation the flow has run with these options.
TReportInput ReportInputFor(const TStressEngine &engine, const TCalcFlowOptions &flow, const TCalcFlowResult &result,
                            const QDateTime &time);

// The caption and the value of a result row as the results list shows them.
QString ResultRowCaption(const TResultRow &row);
QString ResultRowValue(const TResultRow &row);

// A report as it is saved: its lines, and the drawings the text form adds after them.
struct TReportDocument
{
    QStringList Lines;
    TReportDrawings Drawings;
};

// The drawings of the calculation the flow has just run on the engine: its stack (none in the
// inverse task) and, for a series, the spread of its trials as the page first shows it.
TReportDrawings ReportDrawingsFor(const TStressEngine &engine, const TCalcFlowResult &result, bool series);

// Writes the report in the chosen form: the picture form of the lines (SaveReportPdf, the
// drawings left out) or the text form with the drawings (SaveTextReportPdf).
void SaveReport(const TReportDocument &report, const QString &fileName, TReportFormat format);
// The bytes SaveReport writes, for a caller that writes the file its own way.
QByteArray ReportBytes(const TReportDocument &report, TReportFormat format);

// The whole report as one text: every line followed by CR LF.
QString CalculationReport(const QStringList &lines);

// The local time that names a report file; tests put a fixed one in.
using TReportClock = std::function<QDateTime()>;
// Opens a saved report in the user's PDF viewer; false when that failed.
using TReportOpener = std::function<bool(const QString &fileName)>;

// "yyyymmdd-hhnnss-zzz" of a local time.
QString ReportFileStamp(const QDateTime &time);

// Writes the report in that form as "Corvane-<stamp>.pdf" in `folder` (created when missing);
// when anything stands at that name (a file, a link), "-1", "-2", ... go before ".pdf" until
// the name is free. The file is created new: a link is never written through. Returns the
// file path. File-system and writer failures propagate (EStressError).
QString SaveReportToFolder(const TReportDocument &report, const QString &folder, TReportFormat format,
                           const TReportClock &clock = {});
// The picture form of the lines alone.
QString SaveReportToFolder(const QStringList &lines, const QString &folder, const TReportClock &clock = {});

// What the "Отчёт" button shows after SaveAndOpenReport.
struct TReportSaveOutcome
{
    QString FileName;    // the saved file, empty when nothing was written
    QString Information; // for an information box: there was no report to save
    QString Error;       // for an error box: writing or opening failed
};

// The "Отчёт" button: without lines nothing is written and Information says
// "Сначала выполните расчёт."; otherwise the file is saved into `folder` (the user folder's
// "reports") and opened. A failed write puts the failure's message into Error; a file that
// was written but could not be opened stays, and Error says so with its path.
TReportSaveOutcome SaveAndOpenReport(const TReportDocument &report, const QString &folder, TReportFormat format,
                                     const TReportOpener &open, const TReportClock &clock = {});
// The picture form of the lines alone.
TReportSaveOutcome SaveAndOpenReport(const QStringList &lines, const QString &folder, const TReportOpener &open,
                                     const TReportClock &clock = {});
