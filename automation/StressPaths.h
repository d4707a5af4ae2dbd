#pragma once

#include <QString>

// Where the Corvane program keeps its files. The program folder is the folder of the
// executable. A portable copy (its folder holds "userdata", or it runs in the build tree)
// keeps its user folder beside the executable; an installed program keeps it in the per-user
// data folder, whoever runs it, and never writes into its prefix. Seed overrides ("data") and
// the manual ("help") are read beside the executable, or from the prefix's share folder.
struct TProgramPaths
{
    QString ProgramDir; // folder of the executable
    QString SeedDir;    // seed overrides: <program>/data, or <prefix>/share/corvane/data
    QString UserDir;    // <program>/userdata, or the per-user data folder
    QString HelpDir;    // <program>/help, or <prefix>/share/corvane/help

    QString SettingsFile() const;     // <user>/settings.ini
    QString IntegrationsFile() const; // <user>/integrations.ini
    QString IntegrationsDir() const;  // <user>/integrations
    QString ReportsDir() const;       // <user>/reports
    // The folder duty settings are taken against: the program folder of a portable copy
    // (whose defaults "userdata/duty/..." then lie in its user folder), else the user folder.
    QString DutyBaseDir() const;
};

// The paths for a program folder. `appDataDir` is the user folder of an installed program.
TProgramPaths ProgramPathsFor(const QString &programDir, const QString &appDataDir);

// Corvane's per-user data folder, "Quillon/Corvane" in the user's data folder
// (~/.local/share/Quillon/Corvane), whichever program asks (the window or corvane-cli).
QString CorvaneAppDataDir();

// The paths of the running program (QCoreApplication must exist).
TProgramPaths CurrentProgramPaths();
// The folder CurrentProgramPaths takes as the program folder instead of the executable's: that
// of the program a command line was handed over from (corvane-cli's build that draws runs
// from the package's own folder on behalf of corvane-cli). Empty: the executable's.
void SetProgramDirectory(const QString &dir);
