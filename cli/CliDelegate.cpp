// The build of corvane-cli that draws nothing: a command line that draws is handed to the build
// that does (CliCommands.h), which then runs in this process with the same arguments and streams.
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the commands that draw do here, where they never run.
const QString NotDrawnHere = u"corvane-cli: this build draws no reports"_s;

[[noreturn]] void notDrawnHere()
{
    throw EDataError(NotDrawnHere);
}

int refuseToDraw()
{
    std::fprintf(stderr, "%s\n", qPrintable(NotDrawnHere));
    return 2;
}

} // namespace

int HandOverToDrawingBuild(char **argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "corvane-cli: cannot find its own folder: %s\n", std::strerror(errno));
        return 2;
    }
    std::string folder(self, size_t(length));
    folder.erase(folder.rfind('/'));
    const std::string drawing = folder + "/" CORVANE_CLI_DRAWING_BUILD;
    ::setenv(CORVANE_CLI_PROGRAM_DIR_VARIABLE, folder.c_str(), 1);
    ::execv(drawing.c_str(), argv);
    std::fprintf(stderr, "corvane-cli: cannot start %s, which draws the reports: %s\n", drawing.c_str(),
                 std::strerror(errno));
    return 2;
}

std::unique_ptr<QCoreApplication> CreateCliApplication(int &argc, char **argv, bool)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

int RunPdf(const QStringList &)
{
    return refuseToDraw();
}

int RunDuty(const QStringList &)
{
    return refuseToDraw();
}

int RunReport(const QStringList &)
{
    return refuseToDraw();
}

int RunPicture(const QStringList &)
{
    return refuseToDraw();
}

TSessionReportSaver PrepareSessionReport(const TCliSession &, const TCalcFlowResult &, bool, const QDateTime &,
                                         TReportFormat)
{
    notDrawnHere();
}
