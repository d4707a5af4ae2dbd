/*
 * Decides portable mode by checking the program folder for the user entry or the build-tree
 * marker.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

bool KeepsFilesBesideProgram(const QString &programDir, const QString &userEntry)
{
    const QDir dir(programDir);
    return QFileInfo::exists(dir.filePath(userEntry)) || QFileInfo::exists(dir.filePath(QLatin1StringView(BuildTreeMarker)));
}
