#include "StressPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A folder counts as the program's own when the user may create files in it (or in its
// parent while it does not exist yet).
bool canWriteInto(const QString &dir)
{
    QFileInfo info(dir);
    if (info.exists())
        return info.isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
    const QString parent = info.absolutePath();
    return ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) == 0;
}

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

TProgramPaths ProgramPathsFor(const QString &programDir, const QString &appDataDir)
{
    TProgramPaths p;
    p.ProgramDir = QDir::cleanPath(programDir);
    const QDir dir(p.ProgramDir);

    const QString besideUser = dir.filePath(u"userdata"_s);
    p.UserDir = canWriteInto(besideUser) ? besideUser : QDir::cleanPath(appDataDir);

    const QString besideSeeds = dir.filePath(u"data"_s);
    const QString sharedSeeds = prefixShare(p.ProgramDir, u"data"_s);
    p.SeedDir = !QFileInfo(besideSeeds).isDir() && QFileInfo(sharedSeeds).isDir() ? sharedSeeds : besideSeeds;

    const QString besideHelp = dir.filePath(u"help"_s);
    const QString sharedHelp = prefixShare(p.ProgramDir, u"help"_s);
    p.HelpDir = !QFileInfo(besideHelp).isDir() && QFileInfo(sharedHelp).isDir() ? sharedHelp : besideHelp;
    return p;
}

TProgramPaths CurrentProgramPaths()
{
    return ProgramPathsFor(QCoreApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
