// The Corvane program: box compression strength, GOST 9142 loads, series and reports.

#include "StressErrors.h"
#include "StressMain.h"
#include "StressSignals.h"
#include "StressSplash.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

void showStartFailure(const QString &message)
{
    QMessageBox::critical(nullptr, u"Предельная нагрузка"_s, message);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The per-user folders (the user folder of an installed program) take these names.
    QCoreApplication::setOrganizationName(u"Quillon"_s);
    QCoreApplication::setApplicationName(u"Corvane"_s);
    QGuiApplication::setApplicationDisplayName(u"Предельная нагрузка"_s);
    QGuiApplication::setDesktopFileName(u"corvane"_s);

    // Start options and the single copy per user belong here: read the command line, and
    // hand a request to a copy that already runs (ending this one) before the splash.

    ShowSplash(true);

    std::unique_ptr<TFStackingStrength> window;
    try {
        window = std::make_unique<TFStackingStrength>();
    } catch (const EStressError &e) {
        showStartFailure(e.message());
        return 1;
    } catch (const std::exception &e) {
        showStartFailure(QString::fromLocal8Bit(e.what()));
        return 1;
    }

    // A logout or a service stop closes the window as "Выход" does: inputs and tables saved.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, window.get(), [&window](int) { window->ExitClick(); });

    // A request given at start is imported here, and standby starts duty instead of showing.
    window->show();
    return QApplication::exec();
}
