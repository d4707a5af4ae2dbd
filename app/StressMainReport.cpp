// The main window's report: its lines after each calculation, the "Отчёт" button and the
// choice of the report's form ("Программа → Формат отчёта").

#include "StressMain.h"

#include "StressCalculation.h"
#include "StressFooter.h"
#include "StressGradePage.h"
#include "StressLocalization.h"
#include "StressReport.h"
#include "StressVerdictView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

void TFStackingStrength::BuildReport(bool series, qint32 seed)
{
    // The engine's slots hold the inputs as the calculation took them; corvane-cli and the
    // duty mode build their reports from the same input.
    TReportInput input;
    input.Engine = Engine.get();
    input.PalletLText = PalletLEdit->text();
    input.PalletBText = PalletBEdit->text();
    input.GostLoadEdition = GostLoadEdition;
    input.Series = series;
    input.Seed = seed;
    input.Rows = ResultRows;
    input.Verdict = Footer->Verdict->Verdict();
    input.Warnings = Footer->Verdict->Warnings();
    input.GradeChoice = GradePage->ComparisonFor(*Engine, WindowFlowOptions(*this, series));
    input.Time = Now();
    LastReport = BuildReportLines(input);
}

void TFStackingStrength::Button8Click()
{
    const TReportSaveOutcome outcome = SaveAndOpenReport(
        TReportDocument{LastReport, LastDrawings}, FPaths.ReportsDir(), ReportFormat,
        [this](const QString &fileName) { return OpenDocument(fileName); }, [this] { return Now(); });
    if (!outcome.Information.isEmpty())
        ShowMessage(QMessageBox::Information, outcome.Information);
    if (!outcome.Error.isEmpty())
        ShowMessage(QMessageBox::Critical, outcome.Error);
}

QString TFStackingStrength::CalculationReport() const
{
    return ::CalculationReport(LastReport);
}

void TFStackingStrength::BuildReportFormatMenu()
{
    // After the GOST edition, the other choice of what the program writes.
    ReportFormatMenu = AddReportFormatMenu(Menus.ProgramMenu, Menus.RefreshCompanions);
    for (QAction *item : {ReportFormatMenu.Text, ReportFormatMenu.Picture})
        connect(item, &QAction::triggered, this, [this, item] {
            Guarded([this, item] { ReportFormatClick(*ReportFormatFromText(item->data().toString())); });
        });
}

void TFStackingStrength::ReportFormatClick(TReportFormat format)
{
    try {
        WriteInterfaceValue(u"ReportFormat"_s, ReportFormatText(format));
    } catch (...) {
        CheckReportFormat(ReportFormatMenu, ReportFormat);
        throw;
    }
    ReportFormat = format;
    CheckReportFormat(ReportFormatMenu, format);
    SetStatus(Translate(format == TReportFormat::Text ? u"Отчёт будет сохраняться текстом с рисунками."_s
                                                      : u"Отчёт будет сохраняться изображениями страниц."_s));
}
