// The build of corvane-cli that draws: reports of calc and series, pdf, duty, report and picture
// run here, also when corvane-cli handed their command line over (CliCommands.h).
#include "CliCommands.h"

#include "StressPaths.h"

#include <QGuiApplication>

#include <cstdlib>

int HandOverToDrawingBuild(char **)
{
    // The program folder is that of the corvane-cli that handed the line over (its user folder,
    // seed folder and manual), not the package folder this build runs from.
    if (const char *dir = std::getenv(CORVANE_CLI_PROGRAM_DIR_VARIABLE)) {
        SetProgramDirectory(QString::fromLocal8Bit(dir));
        ::unsetenv(CORVANE_CLI_PROGRAM_DIR_VARIABLE);
    }
    return -1;
}

std::unique_ptr<QCoreApplication> CreateCliApplication(int &argc, char **argv, bool draws)
{
    if (!draws)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Reports draw text, which needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}
