/*
 * Works out where the program finds its files. ProgramPathsFor puts the user folder beside the
 * executable or in the per-user data folder. It takes the seed and help folders from beside the
 * executable or from the prefix's share folder. The accessors derive fixed names inside the user
 * folder. CurrentProgramPaths uses the folder set by SetProgramDirectory, or the executable's
 * folder when that is empty, so the override must be set before the paths are asked for.
 */
#include "StressPaths.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString prefixShare(const QString &programDir, const QString &name)
{
    // <prefix>/bin/corvane -> <prefix>/share/corvane/<name>
    return QDir::cleanPath(QDir(programDir).filePath(u"../share/corvane/"_s + name));
}

} // namespace

QString TProgramPaths::SettingsFile() const { return QDir(UserDir).filePath(u"settings.ini"_s); }
QString TProgramPaths::IntegrationsFile() const { return QDir(UserDir).filePath(u"integrations.ini"_s); }
QString TProgramPaths::IntegrationsDir() const { return QDir(UserDir).filePath(u"integrations"_s); }
QString TProgramPaths::ReportsDir() const { return QDir(UserDir).filePath(u"reports"_s); }

QString TProgramPaths::DutyBaseDir() const
{
    const QFileInfo user(UserDir);
    // A user folder named userdata belongs to a portable copy, so its parent becomes the base:
    // /opt/x/userdata gives /opt/x/.
    const QString base = user.fileName() == u"userdata" ? user.absolutePath() : user.absoluteFilePath();
    const QString clean = QDir::cleanPath(base);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

TProgramPaths ProgramPathsFor(const QString &programDir, const QString &appDataDir)
{
    TProgramPaths p;
    p.ProgramDir = QDir::cleanPath(programDir);
    const QDir dir(p.ProgramDir);

    p.UserDir = KeepsFilesBesideProgram(p.ProgramDir, u"userdata"_s) ? dir.filePath(u"userdata"_s)
                                                                    : QDir::cleanPath(appDataDir);

    const QString besideSeeds = dir.filePath(u"data"_s);
    const QString sharedSeeds = prefixShare(p.ProgramDir, u"data"_s);
    // The share folder wins only when the folder beside the executable is missing and the share
    // one exists. Otherwise the beside path is kept, even when neither folder exists.
    p.SeedDir = !QFileInfo(besideSeeds).isDir() && QFileInfo(sharedSeeds).isDir() ? sharedSeeds : besideSeeds;

    const QString besideHelp = dir.filePath(u"help"_s);
    const QString sharedHelp = prefixShare(p.ProgramDir, u"help"_s);
    p.HelpDir = !QFileInfo(besideHelp).isDir() && QFileInfo(sharedHelp).isDir() ? sharedHelp : besideHelp;
    return p;
}

QString CorvaneAppDataDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(u"Quillon/Corvane"_s);
}

namespace {

QString &programDirectory()
{
    static QString dir;
    return dir;
}

} // namespace

TProgramPaths CurrentProgramPaths()
{
    const QString &dir = programDirectory();
    return ProgramPathsFor(dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir, CorvaneAppDataDir());
}

void SetProgramDirectory(const QString &dir)
{
    programDirectory() = dir;
}
