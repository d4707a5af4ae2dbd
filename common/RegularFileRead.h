#pragma once

#include <QByteArray>
#include <QString>

// Reading files the user controls without letting them hang or flood the program: a FIFO is
// never waited on, a device or folder is not read as a file, and no more than a cap is read
// (a link to /dev/zero ends at the cap). Both programs read their settings, language files
// and documents through it; each words the problems in its own messages.

enum class TReadProblem
{
    None,
    Missing,      // nothing at the path
    DanglingLink, // a link to nothing
    NotRegular,   // a folder, FIFO, device or socket (see Mode)
    TooLarge,     // more bytes than the cap
    Failed,       // the system refused (see Error)
};

struct TFileReadResult
{
    TReadProblem Problem = TReadProblem::None;
    int Error = 0;         // errno when Failed
    unsigned int Mode = 0; // st_mode when NotRegular
    QByteArray Bytes;      // the content when Problem is None
};

// Opens the file for reading without waiting on a FIFO; a folder is always refused, any other
// file that is not regular when `regularOnly`. Reads then wait as usual (a pipe given on
// purpose, such as /dev/stdin). -1 with `problem` set on failure.
int OpenForReading(const QString &path, bool regularOnly, TFileReadResult &problem);

// Reads the descriptor to its end, refusing more than `limit` bytes; closes it.
TFileReadResult ReadToEnd(int fd, qint64 limit);

// The whole content of a regular file of at most `limit` bytes.
TFileReadResult ReadRegularFileCapped(const QString &path, qint64 limit);
