/*
 * Runs a calculation for the window and keeps the display whole if it fails. RunWindowCalculation
 * takes copies of everything the display shows, opens a comparison round and calls
 * calculateAndShow. That function copies the inputs into the engine, runs the shared flow under
 * TBusyState, then writes rows, verdict, factors, status, report and stack plan. On an exception
 * the copies are put back and the exception is raised again; only a run without one commits the
 * comparison.
 */
#include "StressCalculation.h"

#include "StressBinding.h"
#include "StressCalcFlow.h"
#include "StressFooter.h"
#include "StressLocalization.h"
#include "StressMain.h"
#include "StressModel.h"
#include "StressReport.h"
#include "StressResultView.h"
#include "StressStackPage.h"
#include "StressVerdictView.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

TBusyState::TBusyState(TFStackingStrength &window) : FWindow(window)
{
    // Override cursors stack, so each constructor's set is paired with exactly one restore in the
    // destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FWindow.Controls.Button(u"Button1"_s)->setEnabled(false);
    FWindow.Controls.Button(u"Button9"_s)->setEnabled(false);
    FWindow.ProgressBar1->setValue(0);
}

TBusyState::~TBusyState()
{
    QApplication::restoreOverrideCursor();
    FWindow.Controls.Button(u"Button1"_s)->setEnabled(true);
    FWindow.UpdateControlStates(); // decides about the series button
}

TCalcFlowOptions WindowFlowOptions(const TFStackingStrength &window, bool series)
{
    TCalcFlowOptions options;
    options.Series = series;
    options.GostLoadEdition = window.GostLoadEdition;
    options.PalletLText = window.PalletLEdit->text();
    options.PalletBText = window.PalletBEdit->text();
    return options;
}

namespace {

void calculateAndShow(TFStackingStrength &w, bool series)
{
    // The inputs are copied first, so the flow reads the values that were on screen when the
    // calculation started.
    ControlsToSlots(w.Controls, *w.Engine);
    const TCalcFlowOptions options = WindowFlowOptions(w, series);

    // A scoped object: its destructor restores the cursor and the buttons even when the flow
    // throws, before the caller's restore runs.
    TBusyState busy(w);
    const TCalcFlowResult result = RunCalculationFlow(*w.Engine, options);

    // The list shows the rows exactly as the report prints them.
    QList<TResultListRow> rows;
    for (const TResultRow &row : result.Rows)
        rows << w.Comparison.AddRow(ResultRowCaption(row), ResultRowValue(row), row.Numeric, row.Key);
    w.ResultList->SetRows(rows);
    w.ResultRows = result.Rows;
    w.Footer->Verdict->ShowVerdict(result.Verdict, result.Warnings);
    ShowFactors(*w.Engine, w.Controls);
    w.SetStatus(result.StatusTranslatable ? Translate(result.Status) : result.Status);
    w.BuildReport(series, result.Seed);
    w.LastDrawings = ReportDrawingsFor(*w.Engine, result, series);
    FindStackPage(&w)->ShowPlan(w.LastDrawings.Stack);
    w.ProgressBar1->setValue(100);
}

} // namespace

void RunWindowCalculation(TFStackingStrength &window, bool series)
{
    // Copies of everything calculateAndShow overwrites, taken before the run so a failure can
    // restore them.
    const QList<TResultListRow> rows = window.ResultList->Rows();
    const QList<TResultRow> resultRows = window.ResultRows;
    const QStringList report = window.LastReport;
    const TReportDrawings drawings = window.LastDrawings;
    const std::optional<TStackPlan> plan = FindStackPage(&window)->View->Plan();
    const QStringList factors = FactorTexts(window.Controls);
    TVerdictView &verdict = *window.Footer->Verdict;
    const std::optional<TVerdict> previousVerdict = verdict.Verdict();
    const QList<TWarning> previousWarnings = verdict.Warnings();

    // Commit is reached only when calculateAndShow returns normally; the rethrow below skips it.
    window.Comparison.Begin();
    try {
        calculateAndShow(window, series);
    } catch (...) {
        window.ResultList->SetRows(rows);
        window.ResultRows = resultRows;
        window.LastReport = report;
        window.LastDrawings = drawings;
        if (plan)
            FindStackPage(&window)->ShowPlan(plan);
        SetFactorTexts(window.Controls, factors);
        verdict.ShowVerdict(previousVerdict, previousWarnings);
        throw;
    }
    window.Comparison.Commit();
}
