/*
 * TFStackingStrength builds the window's pages, footer, menus and tray, binds grids to the store's
 * tables, loads and saves settings, and routes every signal to a handler wrapped in Guarded.
 * Controls and engine meet through slots: ControlsToSlots copies inputs into the engine, and
 * EngineToControls writes them back with Loading set, so the change handlers stay quiet.
 * RunCalculation carries each calculation; a failure goes to the status line, a message box and
 * the marked input. Closing saves data and settings first and, in duty mode, only hides or
 * minimizes the window.
 */
#include "StressMain.h"

#include "StressArtwork.h"
#include "StressBanner.h"
#include "StressBinding.h"
#include "StressCalculation.h"
#include "StressCatalogPicker.h"
#include "StressCalcFlow.h"
#include "StressColumns.h"
#include "StressData.h"
#include "StressDatasetModel.h"
#include "StressDefaults.h"
#include "StressDesign.h"
#include "StressDiscovery.h"
#include "StressDuty.h"
#include "StressDutyHost.h"
#include "StressErrors.h"
#include "StressFooter.h"
#include "StressFreshness.h"
#include "StressGradeBox.h"
#include "StressGradePage.h"
#include "StressIniFile.h"
#include "StressInputMarks.h"
#include "StressInputText.h"
#include "StressJsonInput.h"
#include "StressKeyboard.h"
#include "StressLocalization.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPages.h"
#include "StressRandom.h"
#include "StressReport.h"
#include "StressResultView.h"
#include "StressSeries.h"
#include "StressSettings.h"
#include "StressSplash.h"
#include "StressStackPage.h"
#include "StressStoreEdits.h"
#include "StressTranslateForm.h"
#include "StressVerdictView.h"
#include "StressWindowRoom.h"
#include "StressWindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Kept in its source language and passed through Translate at each use, so after a language change
// it shows in the new language.
const QString EnterInputs = u"Введите исходные данные и выполните расчёт."_s;
// Put in front of the failure message when closing cannot save.
const QString SaveFailedPrefix = u"Не удалось сохранить данные: "_s;

} // namespace

// =======================================================================================
// Creation

TFStackingStrength::TFStackingStrength(TCorvaneOptions options, QWidget *parent)
    : QMainWindow(parent), FOptions(std::move(options)), FPaths(FOptions.Paths ? *FOptions.Paths : CurrentProgramPaths())
{
    setObjectName(u"FStackingStrength"_s);
    FormActivate();
}

TFStackingStrength::~TFStackingStrength()
{
    // std::exchange deletes the object and leaves the member null in one step.
    delete std::exchange(DutyWatcher, nullptr);
    delete std::exchange(Room, nullptr); // it watches parts that go first
    if (RuntimeTimer)
        RuntimeTimer->stop();
    // A running search is asked to end and waited for; a running catalogue is only let go:
    // it belongs to the user and may outlive the window.
    delete Discovery;
    Discovery = nullptr;
    delete Picker;
    Picker = nullptr;
    // The grid models and the results' freshness listen to the tables, which go before the
    // window's children do.
    for (TDatasetModel *model : std::as_const(FModels))
        delete model;
    FModels.clear();
    delete std::exchange(Freshness, nullptr);
}

void TFStackingStrength::FormActivate()
{
    // Loading stays true while the window is built. So the handlers that fire while controls are
    // filled do nothing: UpdateControlStates, Edit18Change and the radio clicks all return at
    // once.
    Loading = true;
    Randomize();

    // The engine reads the store through fdm, a plain pointer, so the store is created first.
    Store = std::make_unique<TStressData>(FPaths.SeedDir, FPaths.UserDir);
    Engine = std::make_unique<TStressEngine>();
    Engine->fdm = Store.get();
    // The progress callback reaches EngineProgress, which throttles the repaints of the bar.
    Engine->OnProgress = [this](qint32 position) { EngineProgress(position); };
    ApplyDefaults(*Engine);

    BuildLayout();
    EngineToControls();
    // The pallet sizes stay outside the slots: they are written here, and ControlsToEngine reads
    // them apart from the slots.
    SetBoxText(PalletLEdit, NumberText(Engine->PalletL));
    SetBoxText(PalletBEdit, NumberText(Engine->PalletB));
    // Menus must exist before BuildTray, which uses TrayMenu, and before ConnectHandlers and
    // InstallKeyboard, which use its actions. BindGrids comes before InstallInputMarks, which
    // connects only grids that already have a model.
    Menus = BuildMenus(this);
    BuildReportFormatMenu();
    BuildTray();
    BindGrids();
    ConnectHandlers();
    InstallKeyboard(*this);
    InstallInputMarks(*this);
    InstallGradeBox(*this);
    Freshness = new TResultsFreshness(*this);
    Room = new TWindowRoom(*this);

    StandardsButton = Controls.Button(u"StandardsButton"_s);
    Picker = new TCatalogPicker(this);
    RuntimeTimer = new QTimer(this);
    RuntimeTimer->setObjectName(u"RuntimeTimer"_s);
    RuntimeTimer->setInterval(150);
    // Each tick runs through Guarded, so an exception shows a message instead of leaving the timer
    // slot.
    connect(RuntimeTimer, &QTimer::timeout, this, [this] { Guarded([this] { RuntimeTimerTick(); }); });
    RuntimeTimer->start();
    StartDiscovery();

    // Set again before LoadSettings. UpdateControlStates and RadioGroup6Click are run explicitly
    // only after it, because while Loading holds both return at once.
    Loading = true;
    LoadSettings();
    Loading = false;
    UpdateControlStates();
    RadioGroup6Click(false);
    // The geometry comes from the settings just read, so the window is placed last.
    Room->Place(FSavedGeometry);
}

void TFStackingStrength::BuildLayout()
{
    setWindowTitle(u"Предельная нагрузка"_s);
    setWindowIcon(QIcon(CorvanePicture(u"ICON"_s)));

    auto *client = new QWidget(this);
    client->setObjectName(u"Client"_s);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopBanner = new TBanner(client);
    layout->addWidget(TopBanner);

    // The grade page is added after the designed pages, so its tab index follows theirs.
    PageControl1 = BuildPages(Controls, client);
    GradePage = new TGradeChoicePage(*this, PageControl1);
    PageControl1->addTab(GradePage, u"Подбор картона"_s);
    layout->addWidget(PageControl1, 1);

    Footer = new TFooter(Controls, client);
    layout->addWidget(Footer);
    setCentralWidget(client);

    ResultList = Footer->ResultList;
    Edit37 = Footer->Edit37;
    ProgressBar1 = Footer->ProgressBar1;
    IntegrationPanel = Footer->IntegrationPanel;
    PalletLEdit = Controls.Edit(u"PalletLEdit"_s);
    PalletBEdit = Controls.Edit(u"PalletBEdit"_s);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"Вставить размеры ящика из буфера"_s);
    N1->setObjectName(u"N1"_s);

    // SetStatus uses the footer's Edit37 and UndoButton, so it can only run once the footer
    // exists.
    SetStatus(Translate(EnterInputs));
}

void TFStackingStrength::BuildTray()
{
    // With no notification area there is no Tray, and FormClose then minimizes the window instead
    // of hiding it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    Tray = new QSystemTrayIcon(windowIcon(), this);
    Tray->setObjectName(u"Tray"_s);
    Tray->setToolTip(Translate(u"Предельная нагрузка"_s));
    Tray->setContextMenu(Menus.TrayMenu);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Guarded([this] { RestoreWindow(); });
    });
}

void TFStackingStrength::BindGrids()
{
    const auto bind = [this](const QString &grid, TClientDataset &dataset, const QList<TDesignColumn> &columns,
                             bool editable) {
        // Each model has the window as its parent and is also kept in FModels, so the destructor
        // can delete it before the tables it listens to.
        auto *model = new TDatasetModel(dataset, columns, editable, this);
        // An error a model reports is shown as a critical message box.
        model->OnError = [this](const QString &message) { ShowMessage(QMessageBox::Critical, message); };
        QTableView *view = Controls.Grids.value(grid);
        BindDatasetView(view, model);
        if (!editable)
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        InstallColumnChooser(view);
        FModels << model;
    };
    // Of a paper, its strengths, mass and layers are entered in the composition grid.
    bind(u"DBGrid1"_s, Store->Raw, PaperColumns(Store->Raw), true);
    // FModels.last() is the paper model bound just above. Editing in it is limited to the fields
    // that PaperValueFields names.
    FModels.last()->SetEditableFields(PaperValueFields());
    bind(u"DBGrid2"_s, Store->Boxhist, SavedBoxColumns(), false);
    bind(u"DBGrid3"_s, Store->TBP_GOT, PriceColumns(), true);
    // The paper grid shows the composition only.
    Store->Raw.SetFilter(u"Sel = True"_s);
    Store->Raw.SetFiltered(true);
}

void TFStackingStrength::ConnectHandlers()
{
    const auto onClick = [this](const QString &button, void (TFStackingStrength::*handler)()) {
        // The handler is called through a member pointer inside Guarded, so an exception from any
        // click becomes a message box.
        connect(Controls.Button(button), &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(u"Button1"_s, &TFStackingStrength::Button1Click);
    onClick(u"Button8"_s, &TFStackingStrength::Button8Click);
    onClick(u"Button9"_s, &TFStackingStrength::Button9Click);
    onClick(u"Button10"_s, &TFStackingStrength::Button10Click);
    onClick(u"Button11"_s, &TFStackingStrength::Button11Click);
    onClick(u"Button2"_s, &TFStackingStrength::Button2Click);
    onClick(u"Button4"_s, &TFStackingStrength::Button4Click);
    onClick(u"Button3"_s, &TFStackingStrength::Button3Click);
    onClick(u"StandardsButton"_s, &TFStackingStrength::StandardsButtonClick);
    const QString companions[] = {u"Button7"_s, u"Button5"_s, u"Button6"_s, u"CalculatorButton"_s};
    // The index c, from 0 to 3, tells LaunchCompanion which button was pressed, in the order of
    // the companions array.
    for (int c = 0; c < 4; ++c)
        connect(Controls.Button(companions[c]), &QPushButton::clicked, this,
                [this, c] { Guarded([this, c] { LaunchCompanion(c); }); });

    connect(Controls.Edit(u"Edit36"_s), &QLineEdit::textChanged, this, [this] { Guarded([this] { UpdateControlStates(); }); });
    connect(Controls.Edit(u"Edit18"_s), &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit18Change(); }); });
    for (const QString &name : {u"CheckBox7"_s, u"CheckBox3"_s, u"CheckBox8"_s})
        connect(Controls.Check(name), &QCheckBox::clicked, this, [this] { Guarded([this] { UpdateControlStates(); }); });
    connect(Controls.Radio(u"RadioGroup1"_s), &TRadioGroup::Clicked, this, [this] { Guarded([this] { RadioGroup1Click(); }); });
    connect(Controls.Radio(u"RadioGroup3"_s), &TRadioGroup::Clicked, this, [this] { Guarded([this] { RadioGroup3Click(); }); });
    // A user's click passes true, so the profile group and the flute height follow the board type;
    // calls from code pass false.
    connect(Controls.Radio(u"RadioGroup6"_s), &TRadioGroup::Clicked, this, [this] { Guarded([this] { RadioGroup6Click(true); }); });
    connect(Controls.Grids.value(u"DBGrid2"_s), &QTableView::clicked, this, [this] { Guarded([this] { DBGrid2CellClick(); }); });
    for (const QString &size : {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s})
        connect(Controls.Edit(size), &QLineEdit::textChanged, this, [this] { Guarded([this] { BoxSizesChanged(); }); });
    connect(Footer->UndoButton, &QPushButton::clicked, this, [this] { Guarded([this] { UndoBoxDeletion(); }); });

    connect(N1, &QAction::triggered, this, [this] { Guarded([this] { N1Click(); }); });
    // The edition number travels in each action's data, as do the language index and the currency
    // sign below.
    for (QAction *edition : {Menus.GostLoad1990, Menus.GostLoad2014})
        connect(edition, &QAction::triggered, this,
                [this, edition] { Guarded([this, edition] { GostEditionClick(edition->data().toInt()); }); });
    for (QAction *language : std::as_const(Menus.LanguageItems))
        connect(language, &QAction::triggered, this,
                [this, language] { Guarded([this, language] { LanguageClick(language->data().toInt()); }); });
    // The item for any other sign joins the listed currencies so that one handler serves all of
    // them; CurrencyClick tells it apart by pointer.
    for (QAction *currency : Menus.CurrencyItems + QList<QAction *>{Menus.OtherCurrency})
        connect(currency, &QAction::triggered, this, [this, currency] { Guarded([this, currency] { CurrencyClick(currency); }); });
    connect(Menus.RefreshCompanions, &QAction::triggered, this, [this] { Guarded([this] { StartDiscovery(); }); });
    connect(Menus.Exit, &QAction::triggered, this, [this] { Guarded([this] { ExitClick(); }); });
    connect(Menus.About, &QAction::triggered, this, [this] { Guarded([this] { AboutClick(); }); });
    connect(Menus.Manual, &QAction::triggered, this, [this] { Guarded([this] { ManualClick(); }); });
    connect(Menus.TrayOpen, &QAction::triggered, this, [this] { Guarded([this] { RestoreWindow(); }); });
    connect(Menus.TrayExit, &QAction::triggered, this, [this] { Guarded([this] { ExitClick(); }); });
}

// =======================================================================================
// Controls and engine

void TFStackingStrength::ControlsToEngine()
{
    // Slots come first. The pallet texts then go through the free function of the same name,
    // called with :: so that this member does not call itself.
    ControlsToSlots(Controls, *Engine);
    ::ControlsToEngine(*Engine, PalletLEdit->text(), PalletBEdit->text());
}

void TFStackingStrength::EngineToControls()
{
    // The rollback sets Loading for the copy and restores its earlier value on return, so an outer
    // Loading that was already true stays true.
    const QScopedValueRollback loading(Loading, true);
    SlotsToControls(*Engine, Controls);
}

void TFStackingStrength::SetStatus(const QString &text)
{
    Footer->UndoButton->hide(); // it belongs to the message it came with
    SetBoxText(Edit37, text);
    // With the cursor at 0, the one-line box shows the start of a long message.
    Edit37->setCursorPosition(0);
}

QString TFStackingStrength::Status() const
{
    return Edit37->text();
}

// =======================================================================================
// Calculation

void TFStackingStrength::Button1Click()
{
    CalculateWithMessages(false);
}

void TFStackingStrength::Button9Click()
{
    // As "Расчёт", with the series; only a series that completed is shown on the spread page.
    try {
        // The failure path returns early, so ShowSeries runs only after a series has completed.
        RunCalculation(true);
    } catch (...) {
        SetStatus(CalculationFailurePrefix(true) + CurrentFailureMessage());
        ShowMessage(QMessageBox::Critical, Status());
        PointAtFailedInput(*this, std::current_exception());
        return;
    }
    SpreadPage()->ShowSeries(Engine->LastTrials(), Footer->Verdict->Verdict());
}

TSeriesSpreadPage *TFStackingStrength::SpreadPage() const
{
    // findChild searches all descendants, so the page is found at any depth under PageControl1;
    // with no such page it returns null.
    return PageControl1->findChild<TSeriesSpreadPage *>();
}

void TFStackingStrength::CalculateWithMessages(bool series)
{
    try {
        RunCalculation(series);
    } catch (...) {
        // The status line and the box show the same text: the prefix for a single calculation or a
        // series, followed by the message of the exception caught here.
        SetStatus(CalculationFailurePrefix(series) + CurrentFailureMessage());
        ShowMessage(QMessageBox::Critical, Status());
        // After the box: the focus it gave back goes on to the input to correct.
        PointAtFailedInput(*this, std::current_exception());
    }
}

void TFStackingStrength::RunCalculation(bool series)
{
    // The suspension object lives for this scope, and its destructor runs on return and on a throw
    // alike.
    TDutySuspension suspend(DutyWatcher);
    RunWindowCalculation(*this, series);
    // Marks are cleared and freshness is updated only after success. On a throw both are skipped
    // and the caller points at the input.
    ClearInputMarks(*this);
    Freshness->Calculated();
}

void TFStackingStrength::EngineProgress(qint32 position)
{
    // The calculation runs on the main thread: only the bar is repainted, the event loop
    // does not run (no timer, hand-off or click can start a second calculation meanwhile).
    // A repaint of the bar costs as much as hundreds of trials, so the bar moves (the progress
    // bar repaints itself as its value changes) at most every 40 ms, more often than the eye
    // follows it, and at the end. A series starts from the 0 the busy state has just shown.
    if (position < FProgressPosition || !FProgressPainted.isValid())
        FProgressPainted.start();
    FProgressPosition = position;
    // Example: positions 10 at 0 ms, 12 at 25 ms and 15 at 45 ms. The timer started at 10 has not
    // expired at 25, so 12 is not painted. At 45 it has expired, so 15 is painted and the timer
    // restarts. A position below the previous one, as at the start of a new run, restarts the
    // timer without painting.
    if (position >= 100 || FProgressPainted.hasExpired(40)) {
        ProgressBar1->setValue(position);
        ProgressBar1->repaint();
        FProgressPainted.start();
    }
}

void TFStackingStrength::UpdateControlStates()
{
    // While loading, no control states are applied; FormActivate applies them once, at its end.
    if (!Loading)
        ApplyControlStates(Controls);
}

void TFStackingStrength::Edit18Change()
{
    // With CheckBox7 checked nothing is derived, and Edit5 keeps its text.
    if (Loading || Controls.Check(u"CheckBox7"_s)->isChecked())
        return;
    // All controls are copied to the slots, since the layer count is worked out from them. Only
    // Edit5 is then written back, under Loading so that its change handlers stay quiet.
    ControlsToSlots(Controls, *Engine);
    LayersFromStackHeight(*Engine);
    const QScopedValueRollback loading(Loading, true);
    SetBoxText(Controls.Edit(u"Edit5"_s), Engine->Edit5.Text);
}

void TFStackingStrength::RadioGroup1Click()
{
    Edit18Change();
}

void TFStackingStrength::RadioGroup3Click()
{
    if (Loading)
        return;
    {
        // Under Loading, handlers reached from changing RadioGroup6 or Edit4 that check the flag
        // return at once. The scope ends before the explicit RadioGroup6Click(false), which then
        // runs with Loading false.
        const QScopedValueRollback loading(Loading, true);
        const TProfileBoard board = ProfileBoard(Controls.Radio(u"RadioGroup3"_s)->ItemIndex());
        Controls.Radio(u"RadioGroup6"_s)->SetItemIndex(board.BoardType);
        SetBoxText(Controls.Edit(u"Edit4"_s), board.FluteHeight);
    }
    RadioGroup6Click(false);
}

void TFStackingStrength::RadioGroup6Click(bool byUser)
{
    if (Loading)
        return;
    // Only a user's click makes the profile group follow the board type. After RadioGroup3Click
    // the two already agree, so false skips this step.
    if (byUser) {
        const QScopedValueRollback loading(Loading, true);
        const qint32 profile = ProfileOfBoardType(Controls.Radio(u"RadioGroup6"_s)->ItemIndex());
        Controls.Radio(u"RadioGroup3"_s)->SetItemIndex(profile);
        SetBoxText(Controls.Edit(u"Edit4"_s), ProfileBoard(profile).FluteHeight);
    }
    ShowBoardTypeInputs(Controls);
    UpdateControlStates();
}

// =======================================================================================
// Settings

void TFStackingStrength::LoadSettings()
{
    TIniFile ini;
    try {
        ini = TIniFile::load(FPaths.SettingsFile());
    } catch (...) {
        // unreadable: the defaults stand, as for a missing file
    }
    // ui is filled from the current window state before ApplySettings reads the file into it and
    // into the engine. Language is left at its default here.
    ControlsToSlots(Controls, *Engine);
    TInterfaceSettings ui;
    ui.GostLoadEdition = GostLoadEdition;
    ui.PalletLText = PalletLEdit->text();
    ui.PalletBText = PalletBEdit->text();
    ui.RequiredMarginText = GradePage->RequiredMarginEdit->text();
    ui.ReportFormat = ReportFormat;
    ApplySettings(ini, *Engine, ui);
    FSavedGeometry = ReadWindowGeometry(ini);
    ReadGridColumns(ini, Controls.Grids);
    PaperDialogColumns = ReadColumnChoice(ini, u"PaperDialog"_s);
    // The indexes of RadioGroup1 to RadioGroup11 pass through ClampRadioIndex, so a value from the
    // file cannot select an item the group does not have.
    for (int i = 1; i <= 11; ++i) {
        const QString name = u"RadioGroup"_s + QString::number(i);
        TCalcValue *slot = Engine->Slot(name);
        slot->ItemIndex = ClampRadioIndex(name, slot->ItemIndex);
    }
    EngineToControls();

    GostLoadEdition = ui.GostLoadEdition;
    CheckGostEdition(Menus, GostLoadEdition);
    ReportFormat = ui.ReportFormat;
    CheckReportFormat(ReportFormatMenu, ReportFormat);
    // The language is set before RetranslateRuntimeTexts and TranslateForm, which translate with
    // it.
    SetLanguage(ui.Language);
    RetranslateRuntimeTexts();
    TranslateForm(this);
    ResultList->FitColumns();
    CheckLanguage(Menus, CurrentLanguage());
    CheckCurrency(Menus, Engine->CurrencyName, false);
    // FCheckedCurrency remembers the checked item, so that RestoreCurrencyChecks can put the
    // checks back when a currency choice is cancelled or refused.
    FCheckedCurrency = nullptr;
    for (QAction *a : std::as_const(Menus.CurrencyItems))
        if (a->isChecked())
            FCheckedCurrency = a;
    SetStatus(Translate(EnterInputs));
    const QScopedValueRollback loading(Loading, true);
    // The saved texts are put into the boxes last, under Loading, once the settings and the
    // translation are done.
    SetBoxText(PalletLEdit, ui.PalletLText);
    SetBoxText(PalletBEdit, ui.PalletBText);
    SetBoxText(GradePage->RequiredMarginEdit, ui.RequiredMarginText);
}

void TFStackingStrength::SaveSettings()
{
    // Starting from the file's contents keeps keys that this save does not write. Unlike in
    // LoadSettings, a load failure here is not caught and reaches the caller.
    TIniFile ini = TIniFile::load(FPaths.SettingsFile());
    ControlsToSlots(Controls, *Engine);
    TInterfaceSettings ui;
    ui.GostLoadEdition = GostLoadEdition;
    // Only the save sets the language in ui; LoadSettings takes it from ApplySettings.
    ui.Language = CurrentLanguage();
    ui.PalletLText = PalletLEdit->text();
    ui.PalletBText = PalletBEdit->text();
    ui.RequiredMarginText = GradePage->RequiredMarginEdit->text();
    ui.ReportFormat = ReportFormat;
    StoreSettings(*Engine, ui, ini);
    WriteWindowGeometry(ini, saveGeometry());
    WriteGridColumns(ini, Controls.Grids);
    WriteColumnChoice(ini, u"PaperDialog"_s, PaperDialogColumns);
    ini.save(FPaths.SettingsFile());
}

// One interface value written at once. A file that does not exist yet is created whole, so
// that its sections come in their usual order.
void TFStackingStrength::WriteInterfaceValue(const QString &name, const QString &value)
{
    if (!QFileInfo::exists(FPaths.SettingsFile())) {
        SaveSettings();
    }
    // Load, set, save: one key of the Interface section changes and the others are kept. Failures
    // propagate, and GostEditionClick relies on that to undo its check.
    TIniFile ini = TIniFile::load(FPaths.SettingsFile());
    ini.setValue(u"Interface"_s, name, value);
    ini.save(FPaths.SettingsFile());
}

// =======================================================================================
// Closing

void TFStackingStrength::closeEvent(QCloseEvent *event)
{
    // A second close (a signal while the first one's message is open) waits for the first.
    if (FClosing) {
        event->ignore();
        return;
    }
    FClosing = true;
    bool close = false;
    // Guarded turns an exception from FormClose into a message and leaves close false, so the
    // window stays open.
    Guarded([this, &close] { close = FormClose(); });
    FClosing = false;
    if (close) {
        event->accept();
        // ClosedForGood is emitted only for an accepted close, not when duty mode hides or
        // minimizes the window.
        emit ClosedForGood();
    } else {
        event->ignore();
    }
}

bool TFStackingStrength::FormClose()
{
    try {
        // Data and settings are saved before anything else. If either throws, the close is refused
        // and the window stays open with the failure shown.
        Store->Save();
        SaveSettings();
    } catch (...) {
        ShowMessage(QMessageBox::Critical, SaveFailedPrefix + CurrentFailureMessage());
        return false;
    }
    // ExitClick sets Exiting around its close(). So a plain close in duty mode keeps the program
    // running hidden or minimized, while the Exit item closes the window.
    if (DutyMode && !Exiting) {
        // Without a notification area a hidden window could not be found again.
        if (Tray) {
            hide();
            Tray->show();
        } else {
            showMinimized();
        }
        return false;
    }
    return true;
}

// =======================================================================================
// Menus

void TFStackingStrength::GostEditionClick(int edition)
{
    // The edition is written to the file before the member changes. If writing throws, the menu
    // checks go back to the old edition and the exception goes on to Guarded.
    try {
        WriteInterfaceValue(u"GostLoadEdition"_s, QString::number(edition));
    } catch (...) {
        CheckGostEdition(Menus, GostLoadEdition);
        throw;
    }
    GostLoadEdition = edition;
    CheckGostEdition(Menus, edition);
    SetStatus(Translate(u"Редакция ГОСТ изменена. Выполните расчёт."_s));
}

void TFStackingStrength::LanguageClick(int index)
{
    SetLanguage(LanguageCodes().value(index));
    RetranslateRuntimeTexts();
    TranslateForm(this);
    // The result list's columns and the window room are refitted after the texts change, since
    // translated texts differ in length.
    ResultList->FitColumns();
    UpdateGradeNote(*this);
    Room->Fit();
    CheckLanguage(Menus, CurrentLanguage());
    SetStatus(Translate(EnterInputs));
}

void TFStackingStrength::RetranslateRuntimeTexts()
{
    // The desktop shows the program's name beside each window title; it must be the
    // translated one before the titles are set.
    QGuiApplication::setApplicationDisplayName(Translate(u"Предельная нагрузка"_s));
    if (Tray)
        Tray->setToolTip(Translate(u"Предельная нагрузка"_s));
    TopBanner->update();
    Footer->Verdict->Retranslate();
    FindStackPage(this)->View->Retranslate();
    // The results list keeps its values; its row titles follow the language.
    if (ResultRows.size() == ResultList->rowCount()) {
        for (int r = 0; r < ResultList->rowCount(); ++r)
            if (QTableWidgetItem *cell = ResultList->item(r, 0))
                cell->setText(ResultRowCaption(ResultRows.at(r)));
    }
}

void TFStackingStrength::RestoreCurrencyChecks()
{
    for (QAction *a : Menus.CurrencyItems + QList<QAction *>{Menus.OtherCurrency})
        a->setChecked(a == FCheckedCurrency);
}

void TFStackingStrength::CurrencyClick(QAction *item)
{
    QString candidate;
    if (item == Menus.OtherCurrency) {
        std::optional<QString> answer;
        const QString title = Translate(u"Знак валюты"_s), prompt = Translate(u"Введите знак валюты"_s);
        // The AskText option, when set, takes the place of the input dialog. A nullopt from it, or
        // Cancel in the dialog, means there is no answer and the checks are restored.
        if (FOptions.AskText) {
            answer = FOptions.AskText(title, prompt, Engine->CurrencyName);
        } else {
            bool ok = false;
            const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, Engine->CurrencyName, &ok);
            if (ok)
                answer = text;
        }
        if (!answer) {
            RestoreCurrencyChecks();
            return;
        }
        candidate = *answer;
    } else {
        candidate = item->data().toString();
    }
    // Example: a sign typed as "  EUR  " becomes "EUR". An empty result, or one longer than 12
    // characters, is refused: the previous check comes back and CurrencyName stays unchanged.
    candidate = OneLineText(candidate).trimmed();
    if (candidate.isEmpty() || candidate.size() > 12) {
        RestoreCurrencyChecks();
        return;
    }
    Engine->CurrencyName = candidate;
    // Exactly one item stays checked: the listed sign, or "Другой знак…" for any other.
    CheckCurrency(Menus, candidate, true);
    FCheckedCurrency = nullptr;
    for (QAction *a : Menus.CurrencyItems + QList<QAction *>{Menus.OtherCurrency})
        if (a->isChecked())
            FCheckedCurrency = a;
    SetStatus(Translate(u"Знак валюты изменён. Цены не пересчитываются. Выполните расчёт."_s));
}

void TFStackingStrength::AboutClick()
{
    if (FOptions.ShowAbout)
        FOptions.ShowAbout();
    else
        ShowSplash(false, this);
}

void TFStackingStrength::ManualClick()
{
    // The English manual serves every language but Russian, where it exists.
    const QString manual = ManualFileName(FPaths.HelpDir);
    if (!QFileInfo::exists(manual)) {
        ShowMessage(QMessageBox::Critical, Translate(u"Файл руководства не найден: "_s) + QDir::toNativeSeparators(manual));
        return;
    }
    // The desktop may report success and still find no browser: the status line keeps the
    // manual's place either way.
    const QString place = QDir::toNativeSeparators(manual);
    SetStatus(Translate(u"Руководство: "_s) + place);
    if (!OpenDocument(manual))
        ShowMessage(QMessageBox::Critical, Translate(u"Не удалось открыть руководство."_s) + u'\n' + place);
}

bool TFStackingStrength::OpenDocument(const QString &fileName)
{
    const QUrl url = QUrl::fromLocalFile(fileName);
    // The OpenDocument option, when set, takes the place of QDesktopServices for opening the file
    // URL.
    return FOptions.OpenDocument ? FOptions.OpenDocument(url) : QDesktopServices::openUrl(url);
}

void TFStackingStrength::ExitClick()
{
    // close() sends the close event synchronously, so closeEvent and FormClose see Exiting as
    // true; it is reset once close() returns.
    Exiting = true;
    close();
    Exiting = false;
}

void TFStackingStrength::RestoreWindow()
{
    // Only the minimized flag is cleared and the others, such as maximized, are kept. show, raise
    // and activateWindow then bring the window back from the tray or the task bar.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// =======================================================================================
// Pasting box sizes

void TFStackingStrength::contextMenuEvent(QContextMenuEvent *event)
{
    // A context-menu event that reaches the window opens the paste menu at the pointer.
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TFStackingStrength::N1Click()
{
    PasteBoxSizes(QGuiApplication::clipboard()->text());
}

void TFStackingStrength::PasteBoxSizes(const QString &text)
{
    const TBoxSizes sizes = ParseBoxSizes(text);
    {
        // The three sizes are written under Loading, so handlers that check it stay quiet.
        // Edit18Change is then called once, with all three sizes in place.
        const QScopedValueRollback loading(Loading, true);
        SetBoxText(Controls.Edit(u"Edit1"_s), NumberText(sizes.Length));
        SetBoxText(Controls.Edit(u"Edit2"_s), NumberText(sizes.Width));
        SetBoxText(Controls.Edit(u"Edit3"_s), NumberText(sizes.Height));
    }
    Edit18Change();
}

// =======================================================================================
// Entry points for the rest of the program

QDateTime TFStackingStrength::Now() const
{
    // The Clock option, when set, supplies the time; otherwise the local current time is used.
    return FOptions.Clock ? FOptions.Clock() : QDateTime::currentDateTime();
}

void TFStackingStrength::ApplyBoxInput(const QString &request)
{
    TBoxInput input;
    ParseBoxInput(request, input); // a request that cannot be read changes nothing
    ControlsToSlots(Controls, *Engine);
    ApplyBoxInputValues(input, *Engine); // with the layer count from the stack height
    EngineToControls();
    // Passing false refreshes the board-type inputs for the new values without making the profile
    // follow the board type.
    RadioGroup6Click(false);
    PageControl1->setCurrentIndex(0);
    try {
        RunCalculation(false);
    } catch (...) {
        // Unlike the button handlers, this sets only the status and rethrows. No box is shown and
        // no input is marked here; the caller handles the exception.
        SetStatus(CalculationFailurePrefix(false) + CurrentFailureMessage());
        throw;
    }
}

void TFStackingStrength::ImportRequest(const QString &request)
{
    ApplyBoxInput(request);
}

void TFStackingStrength::StartDuty()
{
    StartWindowDuty(*this);
}


// =======================================================================================
// Messages

void TFStackingStrength::ShowMessage(QMessageBox::Icon icon, const QString &text)
{
    // The ShowMessage option, when set, takes the place of the modal box.
    if (FOptions.ShowMessage) {
        FOptions.ShowMessage(icon, text);
        return;
    }
    QMessageBox box(icon, Translate(u"Предельная нагрузка"_s), text, QMessageBox::Ok, this);
    box.exec();
}

void TFStackingStrength::Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        // The message is read while the exception is current. A throw from showing it is
        // swallowed, so nothing leaves the handler.
        const QString message = CurrentFailureMessage();
        try {
            ShowMessage(QMessageBox::Critical, message);
        } catch (...) {
        }
    }
}
