#pragma once

// The Trenova window: binds its controls to the calculation, the report and the box
// exchange of the core library.

#include <QMainWindow>
#include <QMessageBox>

#include <functional>

#include "UTrenovaBox.h"
#include "UTrenovaCalc.h"
#include "UTrenovaReport.h"

#include <QHash>

#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProcess;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// How the window meets the desktop; tests replace these to stay non-modal.
struct TTrenovaOptions
{
    QStringList Arguments;  // the program's arguments, without the program itself
    bool ShowSplash = true; // the splash is still skipped for a ".json" first argument
    std::function<void(QMessageBox::Icon, const QString &)> ShowMessage;
    std::function<QString(const QString &title, const QString &filter, const QString &proposal)> AskReportFile;
    std::function<void(const QString &)> OpenReport;
};

class TFTrenova : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFTrenova(TTrenovaOptions options = {}, QWidget *parent = nullptr);
    ~TFTrenova() override;

    // Runs the calculation; raises ETrenovaError on unreadable input.
    void Button1Click();
    void Button2Click();
    void ReportButtonClick();
    // Draws the page of the current window texts and writes the PDF file; raises on failure.
    void WriteReportPdf(const QString &fileName);
    void UpdateHumidityEnabled();

    // The GOST catalogue exchange.
    void SetupStandardsButton();
    void StandardsButtonClick();
    void StandardsResultTimerTick();
    // True when the box was applied; otherwise `why` (if given) receives the reason.
    bool ApplySelectedBoxJson(const QString &fileName, std::optional<ETrenovaError> *why = nullptr);
    bool ApplyCommandLineJson(std::optional<ETrenovaError> *why = nullptr);
    void StartupCalculationTick();
    void N1Click();

    // Recalculates and puts the inputs and results on the clipboard as tab-separated text.
    void CopyResultsClick();
    // The text CopyResultsClick puts on the clipboard for the current window.
    QString ResultsText() const;
    // Follows the language the controller has chosen: Qt's own dialogs, the result words.
    void ApplyLanguage();
    // A message in the chosen language ("Messages" section of the language file).
    static QString MessageText(const QString &key, const QString &russian);

    QString StandardsExe() const { return FStandardsExe; }
    QString StandardsResultFile() const { return FStandardsResultFile; }
    bool StandardsRunning() const { return FStandardsProcessHandle != nullptr; }
    QPushButton *ReportButton() const { return FReportButton; }

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup1Items = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label16 = nullptr,
           *Label18 = nullptr;
    QLabel *Label10 = nullptr, *Label11 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label17 = nullptr,
           *Label19 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *CopyResults = nullptr;
    QMenu *MenuEdit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A label at least as wide as its text: a longer text grows it away from its reading
    // edge (the left one, or the right one when the window reads right to left).
    struct TAutoLabel
    {
        QLabel *Label;
        int Left;
        int DesignWidth;
    };
    void FitLabels();
    QList<TAutoLabel> FAutoLabels;

    void FormCreate();
    void ShowSplashUnlessJson();
    void WindowDestroy();
    void ShowError(const QString &message);
    void ShowError(const ETrenovaError &error);
    void ShowCommandLineFailure(const ETrenovaError &why);
    void SetupKeyboard();
    void SetupHints();
    TReportData ReportData() const;
    void ShowInfo(const QString &message);
    void Guarded(const std::function<void()> &action, const QString &prefix = QString());
    int RadioIndex() const;
    void SetRadioIndex(int index);
    TTrenovaInput ReadControls() const;
    TTrenovaLabels ReadLabels() const;
    void WriteLabels(const TTrenovaLabels &labels);

    TTrenovaOptions FOptions;
    TTrenovaLabels FResults; // as calculated; the value labels show them in the chosen language
    QList<QWidget *> FInputs; // Enter in any of them calculates
    QHash<QObject *, QLabel *> FValueOfCaption; // a result's value label shows its caption's hint
    QWidget *FClient = nullptr;
    QCheckBox *FCutoutsCheckBox = nullptr;
    QCheckBox *FProductLoadCheckBox = nullptr;
    QCheckBox *FHumidityCheckBox = nullptr;
    QPushButton *FReportButton = nullptr;

    QString FStandardsExe;
    QString FStandardsResultFile;
    QProcess *FStandardsProcessHandle = nullptr;
    QPushButton *FStandardsButton = nullptr;
    QTimer *FStandardsResultTimer = nullptr;
    QTimer *FStartupCalculationTimer = nullptr;
};
