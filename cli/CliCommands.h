#pragma once

#include <QStringList>

#include <functional>

// A sub-command of corvane-cli: takes the arguments after its name, prints its answer and
// returns the exit status (0 success, 1 failed calculation, 2 usage error).
using CliCommand = std::function<int(const QStringList &args)>;

struct CliCommandInfo
{
    QString name;
    QString usage; // one or more usage lines, without the program name
    CliCommand run;
};

// Registers a sub-command at static initialisation; each Cli*.cpp holds one:
//   static const CliRegistration reg{u"pdf"_s, u"pdf LINES.txt OUT.pdf"_s, &runPdf};
struct CliRegistration
{
    CliRegistration(const QString &name, const QString &usage, CliCommand run);
};

const QList<CliCommandInfo> &cliCommands();
