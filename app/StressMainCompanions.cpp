// The main window's companion programs, the GOST catalogue pick and the work that waits for a
// modal dialog to close: the buttons of the integration bar and what RuntimeTimer collects.

#include "StressMain.h"

#include "StressCatalogPicker.h"
#include "StressDiscovery.h"
#include "StressErrors.h"
#include "StressFooter.h"
#include "StressIntegrations.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString PickFailedPrefix = u"Не удалось получить размеры: "_s;

} // namespace

void TFStackingStrength::StartDiscovery()
{
    if (!IntegrationPanel || Discovery)
        return;
    Discovery = new TDiscoveryThread(TDiscoveryPlaces::ForProgram(FPaths.IntegrationsFile(), FPaths.ProgramDir,
                                                                  QProcessEnvironment::systemEnvironment()),
                                     this);
    Discovery->start();
}

void TFStackingStrength::RuntimeTimerTick()
{
    RunDeferred();
    CollectDiscovery();
    PollPicker();
}

void TFStackingStrength::CollectDiscovery()
{
    // The thread's result is read only after it has ended.
    if (!Discovery || !Discovery->isFinished())
        return;
    const std::array<QString, 4> paths = Discovery->Paths();
    const QString standards = Discovery->Standards();
    delete Discovery;
    Discovery = nullptr;
    SetCompanionPaths(paths, standards);
}

void TFStackingStrength::PollPicker()
{
    // A pick calculates, so it waits while a modal dialog is open; its file waits on disk.
    if (!Picker || !Picker->IsRunning() || FPickQueued)
        return;
    FPickQueued = true;
    WhenNoModalDialog([this] {
        FPickQueued = false;
        CollectPick();
    });
}

void TFStackingStrength::CollectPick()
{
    QString failure;
    try {
        if (!Picker->Poll([this](const QString &file) { ApplyBoxInput(file); }))
            return;
    } catch (...) {
        // Poll has ended the run and deleted the file before passing the failure on.
        failure = PickFailedPrefix + CurrentFailureMessage();
    }
    StandardsButton->setEnabled(true);
    RestoreWindow();
    if (!failure.isEmpty())
        ShowMessage(QMessageBox::Critical, failure);
}

bool TFStackingStrength::ModalDialogOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void TFStackingStrength::WhenNoModalDialog(std::function<void()> action)
{
    if (ModalDialogOpen() || !FDeferred.isEmpty()) {
        FDeferred.append(std::move(action));
        return;
    }
    action();
}

void TFStackingStrength::RunDeferred()
{
    while (!FDeferred.isEmpty() && !ModalDialogOpen()) {
        const std::function<void()> action = FDeferred.takeFirst();
        Guarded(action);
    }
}

void TFStackingStrength::SetCompanionPaths(const std::array<QString, 4> &paths, const QString &standardsExe)
{
    CompanionPaths = paths;
    StandardsExe = standardsExe;
    const QString names[] = {u"Button7"_s, u"Button5"_s, u"Button6"_s, u"CalculatorButton"_s};
    bool any = false;
    for (int c = 0; c < 4; ++c) {
        QPushButton *button = Controls.Button(names[c]);
        button->setVisible(!paths[c].isEmpty());
        button->setToolTip(paths[c]);
        any = any || !paths[c].isEmpty();
    }
    QPushButton *standards = Controls.Button(u"StandardsButton"_s);
    standards->setVisible(!standardsExe.isEmpty());
    standards->setToolTip(standardsExe);
    Footer->SetIntegrationVisible(any || !standardsExe.isEmpty());
}

void TFStackingStrength::LaunchCompanion(int companion)
{
    if (companion < 0 || companion >= int(CompanionPaths.size()))
        return;
    try {
        ControlsToEngine();
        ::LaunchCompanion(TCompanion(companion), *Engine, CompanionPaths.at(size_t(companion)), FPaths.UserDir);
    } catch (...) {
        // A program that has gone loses its button.
        StartDiscovery();
        throw;
    }
}

void TFStackingStrength::StandardsButtonClick()
{
    // One catalogue run at a time; the button stays disabled until it has ended.
    if (Picker->IsRunning())
        return;
    if (Picker->Start(StandardsExe, FPaths.UserDir))
        StandardsButton->setEnabled(false);
}
