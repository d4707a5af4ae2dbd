#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Files of the user read and written safely: only regular files are read (a FIFO or a device
// never hangs or floods a reader), inputs have a size cap, and every failure names the file
// and keeps the system's own reason ("No space left on device", "Permission denied").
// Failures raise EDataError.

// The system's text for an error number (errno).
QString SystemErrorText(int error);
// Why a file of this kind (st_mode) is not read as a regular file: "Is a directory" for a
// folder, else that it is a pipe, device or socket.
QString NotRegularReason(unsigned int mode);

enum class TFileState { Absent, Regular };

// What stands at `path`: Absent only when there is nothing at all (not even a link to nothing);
// Regular for a regular file, links followed. Anything else (a folder, a FIFO, a device, a
// link to nothing, a folder on the way that cannot be searched) raises EDataError naming the
// file and the reason.
TFileState RegularFileOrAbsent(const QString &path);

// Opens a regular file for reading; never waits on a FIFO or device.
void OpenRegularFile(QFile &file, const QString &path);

// The whole content of a regular file; more than `limit` bytes raises EDataError(tooLarge).
QByteArray ReadRegularFile(const QString &path, qint64 limit, const QString &tooLarge);

// Up to `limit` bytes of any readable file, pipe included (`/dev/stdin`); a folder is
// refused, and more than `limit` bytes raise EDataError(tooLarge) without reading further.
QByteArray ReadFileUpTo(const QString &path, qint64 limit, const QString &tooLarge);

// Before writing a file: nothing stands at the path yet, or a regular file (links followed).
// A folder, a device, a FIFO, a socket or a link to nothing is refused: a file written there
// would replace it.
void RequireRegularTarget(const QString &path);

// Writes the bytes as the file atomically: a new temporary file beside it, written and synced,
// then renamed over the target, then the folder synced. Missing folders are not created. On
// any failure the target keeps its old content and the temporary file is removed.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Syncs a folder's entries (a rename into it) to disk.
void SyncFolder(const QString &folder);

// Names the program makes itself are never written through a link, and nothing found at such
// a name is ever replaced: files there are created exclusively and renamed without replacing.

// Renames without replacing anything at `to` (a file, a folder, a link); 0, or the errno of
// the failure (EEXIST: the name is taken). Where the file system has no such rename, a hard
// link and an unlink do the same.
int RenameNoReplace(const QString &from, const QString &to);

// Creates `path` exclusively (mode 0666 less the umask), writes the bytes and syncs them; the
// descriptor stays open for the caller. -1 with errno on failure, and then no file is left.
int CreateWrittenFile(const QString &path, const QByteArray &bytes);

// Writes the bytes as a new file named candidate(0), or candidate(1), ... when a name is taken,
// and returns the name. A temporary file beside it is written and synced first, so the name
// appears complete or not at all; the folder is synced after. Raises EDataError naming the
// file and the reason.
QString WriteUnderFreeName(const std::function<QString(int attempt)> &candidate, const QByteArray &bytes);
