/*
 * Opens the path non-blocking so a FIFO with no writer cannot hang the open, refuses unsuitable
 * file types, then restores blocking and reads in 64 KiB chunks up to a cap. ReadRegularFileCapped
 * chains OpenForReading and ReadToEnd, and it refuses early when fstat already reports a size over
 * the cap. ReadToEnd closes the descriptor on every path.
 */
#include "RegularFileRead.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenForReading(const QString &path, bool regularOnly, TFileReadResult &problem)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem.Error = errno;
        struct stat link {};
        // ENOENT on a name that lstat can still see means the name exists but its target does not,
        // which makes it a dangling link.
        if (problem.Error == ENOENT)
            problem.Problem = ::lstat(native.constData(), &link) == 0 ? TReadProblem::DanglingLink
                                                                      : TReadProblem::Missing;
        else
            problem.Problem = TReadProblem::Failed;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem.Error = errno;
        problem.Problem = TReadProblem::Failed;
        ::close(fd);
        return -1;
    }
    if (S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
        problem.Mode = st.st_mode;
        problem.Problem = TReadProblem::NotRegular;
        ::close(fd);
        return -1;
    }
    // Blocking is restored only after the checks, so later reads of a pipe wait for data instead
    // of failing with EAGAIN. If F_GETFL fails, the descriptor stays non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

TFileReadResult ReadToEnd(int fd, qint64 limit)
{
    TFileReadResult result;
    qint64 size = 0;
    for (;;) {
        constexpr qint64 Chunk = 65536;
        if (result.Bytes.size() < size + Chunk)
            result.Bytes.resize(size + Chunk);
        const ssize_t n = ::read(fd, result.Bytes.data() + size, size_t(Chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Error = errno;
            result.Problem = TReadProblem::Failed;
            break;
        }
        if (n == 0)
            break;
        size += n;
        // The cap is checked after each chunk, so up to one chunk beyond it may be read first;
        // with a limit of 10, one 65536-byte read from /dev/zero already gives TooLarge.
        if (size > limit) {
            result.Problem = TReadProblem::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result.Problem == TReadProblem::None)
        result.Bytes.resize(size);
    else
        result.Bytes.clear();
    return result;
}

TFileReadResult ReadRegularFileCapped(const QString &path, qint64 limit)
{
    TFileReadResult result;
    const int fd = OpenForReading(path, true, result);
    if (fd < 0)
        return result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > limit) {
        ::close(fd);
        result.Problem = TReadProblem::TooLarge;
        return result;
    }
    return ReadToEnd(fd, limit);
}
