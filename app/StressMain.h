#pragma once

// TFStackingStrength, the main window of the Corvane program: it owns the engine and the
// reference tables, holds every input on ten pages, shows the results below them, keeps the
// inputs in the settings file, and offers the entry points the rest of the program plugs into.

#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "StressCalcFlow.h"
#include "StressControls.h"
#include "StressMenus.h"
#include "StressPaths.h"
#include "StressReportFormatMenu.h"
#include "StressResultList.h"
#include "StressStoreEdits.h"
#include "StressTextPdf.h"

class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class TBanner;
class TCatalogPicker;
class TDatasetModel;
class TDiscoveryThread;
class TDutyWatcher;
class TFooter;
class TGradeChoicePage;
class TResultView;
class TResultsFreshness;
class TSeriesSpreadPage;
class TStressData;
class TStressEngine;
class TWindowRoom;

// How the window meets the desktop. Tests replace these to stay non-modal and to work in a
// folder of their own.
struct TCorvaneOptions
{
    // Folders of the program; those of the running program when not given.
    std::optional<TProgramPaths> Paths;
    // An error or information box.
    std::function<void(QMessageBox::Icon icon, const QString &text)> ShowMessage;
    // A one-line input dialog; nullopt when the user cancels.
    std::function<std::optional<QString>(const QString &title, const QString &prompt, const QString &text)> AskText;
    // Opens a document in the desktop's viewer; false when that fails.
    std::function<bool(const QUrl &url)> OpenDocument;
    // The About box.
    std::function<void()> ShowAbout;
    // The local time of a report (its date line and file name); the current time when not given.
    std::function<QDateTime()> Clock;
};

class TFStackingStrength : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window (the reference tables, the engine with its defaults, the pages, the
    // menus, the grids, the settings and the language). Fails with the tables' message when
    // they cannot be read.
    explicit TFStackingStrength(TCorvaneOptions options = {}, QWidget *parent = nullptr);
    ~TFStackingStrength() override;

    const TProgramPaths &Paths() const { return FPaths; }

    // ---- Calculation: results list, factor page, status line ---------------------------
    void Button1Click();             // "Расчёт": failures go to the status line and a box
    void Button9Click();             // "Серия стат. испытаний"
    // One calculation (or a series) with its display; a failure is raised after the results
    // list, the factor values and the report have been put back.
    void RunCalculation(bool series);
    void UpdateControlStates();
    void Edit18Change();             // layer count from the stack height
    void RadioGroup1Click();
    // Profile and board type follow each other (the flute height with them); the five-layer
    // inputs show for five-layer board only. RadioGroup6Click without the user (byUser false)
    // only shows or hides those inputs.
    void RadioGroup3Click();
    void RadioGroup6Click(bool byUser);
    void EngineProgress(qint32 position);
    // Window controls into the engine's slots, with the up-down positions and the pallet.
    void ControlsToEngine();
    // Engine slots into the window controls (with Loading set).
    void EngineToControls();

    // ---- Settings file ---------------------------------------------------------------------
    void LoadSettings();
    void SaveSettings(); // raises when the file cannot be read back or written

    // ---- Menus -------------------------------------------------------------------------
    void GostEditionClick(int edition);
    void ReportFormatClick(TReportFormat format); // written to the settings at once
    void LanguageClick(int index);
    void CurrencyClick(QAction *item);
    void AboutClick();
    void ManualClick();
    void ExitClick();
    void RestoreWindow();

    // ---- Pasting box sizes (context menu PopupMenu1, item N1) ---------------------------
    void N1Click();
    void PasteBoxSizes(const QString &text); // raises the parse failures

    // ---- Entry points for the rest of the program -----------------------------------------
    // Report: rebuilds LastReport after a completed calculation; "Отчёт" saves and opens it
    // in the chosen form (ReportFormat), the text form with LastDrawings.
    void BuildReport(bool series, qint32 seed);
    void Button8Click();
    // A box request (JSON text or file): into the controls, then calculated. A request that
    // cannot be read changes nothing; a failed calculation leaves the request in the controls,
    // "Расчёт не выполнен: " in the status line, and is raised.
    void ApplyBoxInput(const QString &request);
    void ImportRequest(const QString &request);
    // Duty mode (StressDutyHost): the watched folder's requests calculated here; closing then
    // hides the window. Raises the settings' message when they cannot be used.
    void StartDuty();
    // The last report as one text, each line followed by CR LF.
    QString CalculationReport() const;
    // Companion programs and the GOST catalogue.
    void StartDiscovery();
    void RuntimeTimerTick();
    void SetCompanionPaths(const std::array<QString, 4> &paths, const QString &standardsExe);
    void LaunchCompanion(int companion);
    void StandardsButtonClick();
    // Saved boxes and the paper composition.
    void DBGrid2CellClick();
    // The paper picker for a layer type; the paper chosen joins the composition.
    void SelectRaw(const QString &layerType);
    // The page with the spread of the last series.
    TSeriesSpreadPage *SpreadPage() const;
    void Button10Click();            // "Сохранить": a box the list holds already is selected
    void Button11Click();            // "Удалить": the status line offers to undo it
    void UndoBoxDeletion();
    // New sizes typed over a saved box's: its description no longer applies.
    void BoxSizesChanged();
    void Button2Click();
    void Button4Click();
    void Button3Click();

    // ---- The window's parts ------------------------------------------------------------------
    TControls Controls;
    TBanner *TopBanner = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TFooter *Footer = nullptr;
    TGradeChoicePage *GradePage = nullptr; // "Подбор картона"
    TResultView *ResultList = nullptr;
    QLineEdit *Edit37 = nullptr;       // status line
    QProgressBar *ProgressBar1 = nullptr;
    QWidget *IntegrationPanel = nullptr;
    QLineEdit *PalletLEdit = nullptr;
    QLineEdit *PalletBEdit = nullptr;
    TMainMenus Menus;
    TReportFormatMenu ReportFormatMenu;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QSystemTrayIcon *Tray = nullptr;   // only where the desktop has a notification area
    QAction *DutyItem = nullptr;       // Program menu, once duty mode runs
    TDutyWatcher *DutyWatcher = nullptr; // owned; freed before the engine
    QTimer *RuntimeTimer = nullptr;
    QPushButton *StandardsButton = nullptr; // "Из справочника ГОСТов…"
    TDiscoveryThread *Discovery = nullptr;  // the running companion search, or none
    TCatalogPicker *Picker = nullptr;       // the GOST catalogue run the window waits for
    TWindowRoom *Room = nullptr;            // start geometry, banner room
    TResultsFreshness *Freshness = nullptr; // greys results the inputs no longer match

    // ---- State -----------------------------------------------------------------------------
    std::unique_ptr<TStressData> Store;
    std::unique_ptr<TStressEngine> Engine;
    TResultComparison Comparison;      // SuccessfulValues and NextValues
    QStringList LastReport;
    TReportDrawings LastDrawings;      // what the text form of the report draws after the lines
    TReportFormat ReportFormat = TReportFormat::Picture;
    QList<TResultRow> ResultRows;      // the rows of the results list, untranslated
    std::array<QString, 4> CompanionPaths;
    QString StandardsExe;
    int GostLoadEdition = 1990;
    bool Loading = true;
    bool DutyMode = false;
    bool Exiting = false;
    std::optional<QStringList> PaperDialogColumns; // the paper dialog's columns (nullopt: defaults)

    void SetStatus(const QString &text);
    QString Status() const;

    // Work that arrives from outside (a catalogue pick, a duty tick, a queued import) and would
    // start a calculation waits while a modal dialog runs its own event loop: a calculation
    // then would see the dialog's half-done state. Runs the action at once when no modal
    // dialog is open, otherwise queues it; the queue runs in order from RuntimeTimerTick once
    // the dialog has closed.
    bool ModalDialogOpen() const;
    void WhenNoModalDialog(std::function<void()> action);

    // An error or information box (or the tests' stand-in).
    void ShowMessage(QMessageBox::Icon icon, const QString &text);

signals:
    // The window has closed for good (not hidden to the tray): the program ends.
    void ClosedForGood();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FormActivate();
    void BuildLayout();
    void BuildTray();
    void BuildReportFormatMenu();
    void BindGrids();
    void ConnectHandlers();
    void CalculateWithMessages(bool series);
    bool FormClose();
    void WriteInterfaceValue(const QString &name, const QString &value);
    void RestoreCurrencyChecks();
    bool OpenDocument(const QString &fileName);
    QDateTime Now() const;
    // RuntimeTimerTick: a companion search that has ended, a catalogue that has ended.
    void CollectDiscovery();
    void PollPicker();
    void CollectPick();
    // On a language switch, before TranslateForm: what the program wrote at run time (the
    // program's display name, the tray hint, the titles of the results list) in the new
    // language. Factor values and the companions' paths stay as they are.
    void RetranslateRuntimeTexts();
    // Runs a handler so that no failure leaves it: the message goes to an error box.
    void Guarded(const std::function<void()> &handler);

    TCorvaneOptions FOptions;
    TProgramPaths FPaths;
    QList<TDatasetModel *> FModels;
    QAction *FCheckedCurrency = nullptr;
    bool FClosing = false;
    QList<std::function<void()>> FDeferred;
    bool FPickQueued = false;
    QElapsedTimer FProgressPainted; // the last repaint of the progress bar
    qint32 FProgressPosition = 100;  // the last position the engine told
    QByteArray FSavedGeometry;       // as the settings file keeps it, for the start
    QStringList FSavedBoxSizes;      // sizes of the saved box whose description Edit33 shows
    std::optional<TSavedBoxTexts> FDeletedBox; // the box "Отменить" puts back
    void RunDeferred();
};
