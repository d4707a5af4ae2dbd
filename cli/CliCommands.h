#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QCoreApplication;

// A sub-command of corvane-cli: takes the arguments after its name, prints its answer and
// returns the exit status (0 success, 1 failed calculation, 2 usage error).
using CliCommand = std::function<int(const QStringList &args)>;

struct CliCommandInfo
{
    QString name;
    QString usage;   // one or more usage lines, without the program name
    QString summary; // one line: what the command does, for the command list of --help
    CliCommand run;
};

// Registers a sub-command at static initialisation; each Cli*.cpp holds one, so the command
// list of --help is built from the commands themselves:
//   static const CliRegistration reg{u"pdf"_s, u"pdf LINES.txt OUT.pdf"_s,
//                                    u"draw report lines as a PDF file"_s, &runPdf};
struct CliRegistration
{
    CliRegistration(const QString &name, const QString &usage, const QString &summary, CliCommand run);
};

// The commands in the order --help lists them (the order of CliCommandOrder(), then any
// other by name), whatever order the static initialisation ran in.
const QList<CliCommandInfo> &cliCommands();

// corvane-cli comes in two builds of these commands (CMakeLists.txt). The one users start links
// no Qt Gui, whose libraries take longer to load than a calculation takes; a command line that
// draws or reports (pdf, duty, report, picture, calc and series with --report) it hands, with its
// arguments, streams and process, to the build that draws, kept in the package's own folder.
//
// Whether a command line is one for the build that draws.
bool DrawsReports(int argc, char **argv);
// The build that draws nothing hands the command line over and returns only when the build that
// draws cannot be started (the reason on stderr, status 2). The build that draws takes over the
// program folder of the build that handed the line over, and returns -1 (CliDrawingBuild.cpp).
int HandOverToDrawingBuild(char **argv);

// The application object of a command line: a GUI application (offscreen) for one that draws,
// which only the build that draws is given.
std::unique_ptr<QCoreApplication> CreateCliApplication(int &argc, char **argv, bool draws);

// The commands that draw, registered by CliDrawingCommands.cpp; in the build that draws
// nothing they are never run (the command line is handed over first).
int RunPdf(const QStringList &args);
int RunDuty(const QStringList &args);
int RunReport(const QStringList &args);
int RunPicture(const QStringList &args);
