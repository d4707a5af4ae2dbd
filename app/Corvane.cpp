// The Corvane program: box compression strength, GOST 9142 loads, series and reports.
//
// One copy runs per user: a later start hands its box request to the running copy and ends.
//   corvane [--standby] [--json FILE|JSON | --json=FILE|JSON | FILE|JSON]
//   corvane --help | --version

#include "StressCommandLine.h"
#include "StressErrors.h"
#include "StressHandoff.h"
#include "StressInstance.h"
#include "StressMain.h"
#include "StressSignals.h"
#include "StressSplash.h"
#include "StressStartup.h"

#include <QApplication>
#include <QDir>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Read before Qt takes its own options (-style, -platform, ...) away: here they may as
    // well be file names.
    const QStringList arguments = StartArguments(argc, argv);
    // Answered without a display: no application object yet.
    if (const TInfoOption info = RequestedInfo(arguments, {u"--json"_s}); info != TInfoOption::None)
        return AnswerInfoOption(info, "corvane", StartUsageText());
    QApplication app(argc, argv);
    // The per-user folders (the user folder of an installed program) take these names.
    QCoreApplication::setOrganizationName(u"Quillon"_s);
    QCoreApplication::setApplicationName(u"Corvane"_s);
    QGuiApplication::setApplicationDisplayName(u"Предельная нагрузка"_s);
    QGuiApplication::setDesktopFileName(u"corvane"_s);
    // The program ends when the window closes for good, never because no window is visible:
    // in duty mode the window is hidden, and a box may be the only window on the screen.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    TStressInstance instance; // the lock and the channel live until the program ends
    TStartOptions options;
    try {
        options = ReadCommandLine(arguments, QDir::currentPath());
        if (!instance.TakeLock()) {
            instance.HandOff(options.Request); // standby is not passed on
            return 0;
        }
    } catch (...) {
        ShowStartError(nullptr, CurrentFailureMessage());
        return 1;
    }
    // Caught from here on (a copy that only hands its box over keeps the default action): a
    // logout during start-up closes any box at once and waits until the window can close as
    // "Выход" does.
    TTerminationSignals termination;
    std::unique_ptr<TFStackingStrength> window;
    bool running = false;            // the window's event loop runs
    bool terminationPending = false; // a signal read during start-up (splash, start-up box)
    QObject::connect(&termination, &TTerminationSignals::Received, &app,
                     [&termination, &window, &running, &terminationPending](int) {
                         termination.CloseModalBoxesFromNowOn();
                         // Queued: a handler whose box was just closed finishes first.
                         if (running)
                             QMetaObject::invokeMethod(window.get(), &TFStackingStrength::ExitClick,
                                                       Qt::QueuedConnection);
                         else
                             terminationPending = true;
                     });

    if (!options.Standby)
        ShowSplash(true);

    try {
        window = std::make_unique<TFStackingStrength>(ProgramWindowOptions());
        // Other copies find this one from now on, before its start-up request is calculated.
        ListenForHandoffs(instance, *window);
    } catch (...) {
        ShowStartError(nullptr, CurrentFailureMessage());
        return 1;
    }
    QObject::connect(window.get(), &TFStackingStrength::ClosedForGood, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // The first status line tells test drivers that hand-offs and signals are taken from now on.
    MirrorStatusForTests(*window);

    if (!options.Request.isEmpty()) {
        try {
            window->ImportRequest(options.Request);
        } catch (...) {
            ShowStartError(window.get(), JsonInputFailurePrefix() + CurrentFailureMessage()); // and runs on
        }
    }

    if (options.Standby) {
        try {
            window->StartDuty(); // the window stays hidden
        } catch (...) {
            ShowStartError(nullptr, u"Дежурство приостановлено: "_s + CurrentFailureMessage());
            return 1;
        }
    } else {
        window->show();
    }
    // A logout or a service stop closes the window as "Выход" does: inputs and tables saved.
    // The signal is read in the event loop, so never in the middle of a duty request.
    if (terminationPending)
        QMetaObject::invokeMethod(window.get(), &TFStackingStrength::ExitClick, Qt::QueuedConnection);
    running = true;
    return QApplication::exec();
}
