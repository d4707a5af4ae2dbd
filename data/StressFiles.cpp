/*
 * Reads and writes the user's files through POSIX descriptors, turning every failure into an
 * EDataError that names the path and carries the system's own error text. Reads open a descriptor
 * that refuses non-regular files where asked, then pull the content under a byte cap.
 * WriteFileAtomically first checks the target with RequireRegularTarget. It then writes a randomly
 * named temporary file beside the real target, syncs it, renames it over the target and syncs the
 * folder. WriteUnderFreeName writes a hidden temporary file once, then moves it with
 * RenameNoReplace onto the first free candidate name.
 */
#include "StressFiles.h"

#include "RegularFileRead.h"
#include "StressErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString danglingLinkReason()
{
    return u"ссылка указывает на несуществующий файл"_s;
}

[[noreturn]] void failOpen(const QString &path, const QString &reason)
{
    throw EDataError(u"Не удалось открыть файл %1: %2"_s.arg(path, reason));
}

// A descriptor for reading; never waits for a FIFO's writer while opening.
int openForReading(const QString &path, bool regularOnly)
{
    TFileReadResult problem;
    // On failure OpenForReading fills `problem`; each case below ends in failOpen, which never
    // returns, so no case falls through.
    const int fd = OpenForReading(path, regularOnly, problem);
    if (fd >= 0)
        return fd;
    switch (problem.Problem) {
    case TReadProblem::DanglingLink:
        failOpen(path, danglingLinkReason());
    case TReadProblem::NotRegular:
        failOpen(path, NotRegularReason(problem.Mode));
    case TReadProblem::Missing:
        // A missing file is reported with ENOENT's text, not with problem.Error.
        failOpen(path, SystemErrorText(ENOENT));
    default:
        failOpen(path, SystemErrorText(problem.Error));
    }
}

// Reads until the end, refusing more than `limit` bytes; closes the descriptor.
QByteArray readAllUpTo(int fd, const QString &path, qint64 limit, const QString &tooLarge)
{
    // The descriptor is handed over here; the size cap is enforced by ReadToEnd, not by the
    // caller.
    TFileReadResult read = ReadToEnd(fd, limit);
    if (read.Problem == TReadProblem::TooLarge)
        throw EDataError(tooLarge);
    if (read.Problem != TReadProblem::None)
        throw EDataError(u"Не удалось прочитать файл %1: %2"_s.arg(path, SystemErrorText(read.Error)));
    return std::move(read.Bytes);
}

} // namespace

QString NotRegularReason(unsigned int mode)
{
    // A folder gets the system's EISDIR text; pipes, devices and sockets share one fixed message.
    if (S_ISDIR(mode))
        return SystemErrorText(EISDIR);
    return u"это не обычный файл (канал, устройство или сокет)"_s;
}

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::system_category().message(error));
}

TFileState RegularFileOrAbsent(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so a link to a regular file counts as Regular.
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return TFileState::Regular;
        failOpen(path, NotRegularReason(st.st_mode));
    }
    // errno is saved at once, before later calls can change it.
    const int error = errno;
    if (error != ENOENT)
        failOpen(path, SystemErrorText(error));
    // stat failed with ENOENT. If lstat still finds the name, it is a link to nothing. If a folder
    // on the way is missing, lstat fails too and the result is Absent.
    if (::lstat(native.constData(), &st) == 0)
        failOpen(path, danglingLinkReason());
    return TFileState::Absent;
}

void OpenRegularFile(QFile &file, const QString &path)
{
    const int fd = openForReading(path, true);
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; only on failure is it
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failOpen(path, file.errorString());
    }
}

QByteArray ReadRegularFile(const QString &path, qint64 limit, const QString &tooLarge)
{
    const int fd = openForReading(path, true);
    struct stat st {};
    // fstat on the opened descriptor refuses an oversized file before any byte is read. If fstat
    // fails, the capped read below still enforces the limit.
    if (::fstat(fd, &st) == 0 && st.st_size > limit) {
        ::close(fd);
        throw EDataError(tooLarge);
    }
    return readAllUpTo(fd, path, limit, tooLarge);
}

QByteArray ReadFileUpTo(const QString &path, qint64 limit, const QString &tooLarge)
{
    // Not limited to regular files, so pipes pass; the limit comes only from readAllUpTo.
    return readAllUpTo(openForReading(path, false), path, limit, tooLarge);
}

void RequireRegularTarget(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw EDataError(u"Нельзя записать файл %1: %2"_s.arg(path, NotRegularReason(st.st_mode)));
        return;
    }
    const int error = errno;
    // Unlike RegularFileOrAbsent, errors other than ENOENT are let through here; creating the file
    // reports them later.
    if (error == ENOENT && ::lstat(native.constData(), &st) == 0)
        throw EDataError(u"Нельзя записать файл %1: %2"_s.arg(path, danglingLinkReason()));
    // Nothing there yet (or a folder on the way is missing: creating the file will say so).
}

void SyncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail unless the path is a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EDataError(u"Не удалось открыть папку %1: %2"_s.arg(folder, SystemErrorText(errno)));
    const int result = ::fsync(fd);
    // errno is kept before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is no failure of the write.
    if (result != 0 && error != EINVAL && error != EROFS && error != ENOTSUP)
        throw EDataError(u"Не удалось записать папку %1 на диск: %2"_s.arg(folder, SystemErrorText(error)));
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    RequireRegularTarget(path);
    QFileInfo info(path);
    // A link is kept: the file it names is replaced.
    if (info.isSymLink())
        info = QFileInfo(info.canonicalFilePath());
    const QString target = info.absoluteFilePath();
    const QString folder = info.absolutePath();

    struct stat old {};
    // Only an existing target has permissions to copy onto the new file.
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QString temporary;
    int fd = -1;
    // A random 64-bit hex suffix with O_EXCL never reuses an existing name or follows a link.
    // EEXIST retries until attempt 17, so 18 names are tried before giving up.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = target + u'.' + QString::number(QRandomGenerator::system()->generate64(), 16)
                    + u".tmp"_s;
        fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 16))
            throw EDataError(u"Не удалось создать файл %1: %2"_s.arg(target, SystemErrorText(errno)));
    }
    // Every failure after creation closes and deletes the temporary file, so the target is never
    // touched.
    const auto fail = [&](const QString &what, int error) {
        ::close(fd);
        ::unlink(QFile::encodeName(temporary).constData());
        throw EDataError(what.arg(target, SystemErrorText(error)));
    };
    if (replacing)
        (void)::fchmod(fd, old.st_mode & 07777); // the old file's permissions, where we may set them
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // Each write is capped at 1 GiB (1 << 30). A short write advances `data` and loops, and
        // EINTR simply retries.
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(u"Не удалось записать файл %1: %2"_s, errno);
        }
        data += n;
        left -= n;
    }
    // The content must be on disk before the rename makes it visible under the target's name.
    if (::fsync(fd) != 0)
        fail(u"Не удалось записать файл %1: %2"_s, errno);
    // close can report a deferred write error; the descriptor is already gone, so only the file is
    // removed.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        throw EDataError(u"Не удалось записать файл %1: %2"_s.arg(target, SystemErrorText(error)));
    }
    // rename swaps the name in one step: readers see the old content or the new, never a mix.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        throw EDataError(u"Не удалось заменить файл %1: %2"_s.arg(target, SystemErrorText(error)));
    }
    // Syncing the folder puts the rename itself on disk.
    SyncFolder(folder);
}

int RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // RENAME_NOREPLACE fails with EEXIST when `to` exists. Only EINVAL or ENOSYS, meaning it is
    // unsupported, lead to the fallback.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // link also fails with EEXIST on a taken name, so the fallback still never replaces anything.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    // If the source cannot be removed, the new link is undone so only one name remains.
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

int CreateWrittenFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: a link at the name is an existing name, never followed.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    int error = 0;
    // The loop stops at the first error other than EINTR; short writes advance `done`. Chunks are
    // capped at 1 GiB.
    for (qsizetype done = 0; done < bytes.size() && !error;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(std::min<qint64>(bytes.size() - done, qint64(1) << 30)));
        if (n >= 0)
            done += n;
        else if (errno != EINTR)
            error = errno;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        ::unlink(native.constData());
        // close and unlink may change errno, so the write or fsync error is restored for the
        // caller.
        errno = error;
        return -1;
    }
    return fd;
}

QString WriteUnderFreeName(const std::function<QString(int attempt)> &candidate, const QByteArray &bytes)
{
    const QString first = candidate(0);
    const QFileInfo info(first);
    // The temporary file is hidden by a leading dot and sits in candidate(0)'s folder with a
    // random hex suffix; the folder synced at the end is also this one.
    const QString temporary = info.absolutePath() + u"/."_s + info.fileName() + u'.'
                              + QString::number(QRandomGenerator::system()->generate64(), 16) + u".tmp"_s;
    const int fd = CreateWrittenFile(temporary, bytes);
    if (fd < 0)
        throw EDataError(u"Не удалось записать файл %1: %2"_s.arg(first, SystemErrorText(errno)));
    ::close(fd);
    for (int attempt = 0;; ++attempt) {
        // candidate(0) was already computed above and is reused instead of being called again.
        const QString name = attempt == 0 ? first : candidate(attempt);
        const int error = RenameNoReplace(temporary, name);
        if (error == 0) {
            SyncFolder(info.absolutePath());
            return name;
        }
        // Only EEXIST moves on to the next name. Attempts run from 0 to 100000, so at most 100001
        // names are tried before the temporary file is removed.
        if (error != EEXIST || attempt >= 100000) {
            ::unlink(QFile::encodeName(temporary).constData());
            throw EDataError(u"Не удалось записать файл %1: %2"_s.arg(name, SystemErrorText(error)));
        }
    }
}
