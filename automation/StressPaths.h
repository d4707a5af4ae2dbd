#pragma once

#include <QString>

// Where the Corvane program keeps its files. The program folder is the folder of the
// executable. Seed overrides ("data"), the user folder ("userdata") and the manual ("help")
// stand beside it; an installed program, whose folder the user cannot write, keeps its user
// folder in the per-user application data folder and reads seeds and the manual from the
// install prefix's share folder instead.
struct TProgramPaths
{
    QString ProgramDir; // folder of the executable
    QString SeedDir;    // seed overrides: <program>/data, or <prefix>/share/corvane/data
    QString UserDir;    // <program>/userdata, or the per-user application data folder
    QString HelpDir;    // <program>/help, or <prefix>/share/corvane/help

    QString SettingsFile() const;     // <user>/settings.ini
    QString IntegrationsFile() const; // <user>/integrations.ini
    QString IntegrationsDir() const;  // <user>/integrations
    QString ReportsDir() const;       // <user>/reports
};

// The paths for a program folder. `appDataDir` is the per-user fallback for the user folder
// (the application data location of the running program).
TProgramPaths ProgramPathsFor(const QString &programDir, const QString &appDataDir);

// The paths of the running program (QCoreApplication must exist).
TProgramPaths CurrentProgramPaths();
