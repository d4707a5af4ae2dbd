#pragma once

#include <QStringList>

#include <functional>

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
