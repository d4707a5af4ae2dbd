/*
 * Carries out the file steps of duty through POSIX calls: a request is opened and flock-locked,
 * tested through a read lease or its change time for a writer still at work, and read against a
 * size limit. From one claim key it derives the processing, answered, report and archive names. It
 * writes, publishes or discards the parts an answer is made of. Each rename to a final name goes
 * through RenameNoReplace, so nothing already there is replaced. DutyNames builds the names that
 * ClaimNames and RemoveStaleParts match again, using the request file name and the shared key
 * pattern.
 */
#include "StressDutyFiles.h"

#include "StressErrors.h"
#include "StressFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace DutyFiles {

namespace {

// Where no lease can tell whether a writer is still at work, a file changed this recently
// is left for a later tick.
constexpr qint64 QuietMilliseconds = 2000;

// The claim key K is a DutyStamp time (8 digits, 6 digits, 3 digits, joined by dashes), then a
// dash and an upper-case GUID in braces, as DutyStamp and DutyGuidText write them.
const QString StampAndGuid =
    u"\\d{8}-\\d{6}-\\d{3}-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"_s;

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString baseName(const QString &fileName)
{
    // Only the last dot counts, and a dot at position 0 keeps the whole name: "input.json" gives
    // "input", "a.b.json" gives "a.b", and ".json" stays ".json".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? fileName : fileName.left(dot);
}

} // namespace

QString FileError(int error, const QString &path)
{
    return qt_error_string(error) + u": "_s + path;
}

void TFileHandle::reset(int fd)
{
    // Closing the old descriptor also drops the flock lock and any lease held through it.
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    // The same device and inode mean two names of one file.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenAndLock(const QString &path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    // Locks that the file system cannot give (ENOLCK, EINVAL) leave the rename as the claim.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        // close may change errno, so EWOULDBLOCK is set again; this lets the caller tell a lock
        // held by another watcher apart from other failures.
        errno = EWOULDBLOCK;
        return -1;
    }
    return fd;
}

bool BeingWritten(int fd, const struct stat &st)
{
    // A lease counts only when both calls succeed. EAGAIN from F_SETLEASE means a writer has the
    // file open. Any other failure falls through to the time test.
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
            return false;
        if (errno == EAGAIN)
            return true;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Both times are in milliseconds. With a change at 10.000 s and now 11.500 s, the gap is 1500
    // < 2000, so the file counts as being written. qAbs treats a time stamp in the future the same
    // way.
    const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const qint64 current = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return qAbs(current - changed) < QuietMilliseconds;
}

void ReleaseLease(int fd)
{
    ::fcntl(fd, F_SETLEASE, F_UNLCK); // fails harmlessly where none was taken
}

QByteArray ReadRequestBytes(int fd, const QString &path, qint64 limit)
{
    // One byte more than the limit is asked for, so the size need not be known. With limit 10, a
    // file of 10 bytes passes, and one of 11 or more fills the buffer and raises.
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + total, size_t(bytes.size() - total), off_t(total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EDataError(FileError(errno, path));
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > limit)
        throw EDataError(u"JSON больше 1 МБ."_s);
    // The buffer is cut back to the bytes actually read.
    bytes.truncate(total);
    return bytes;
}

TDutyNames DutyNames(const QString &watched, const QString &fileName, const QString &reportDir,
                     const QString &archiveDir, const QString &key)
{
    TDutyNames n;
    // With watched "/d/in/", fileName "input.json" and key K, this gives
    // "/d/in/input.json.processing-K", report "input-K.pdf" and hidden part ".input-K.pdf.part".
    n.Processing = watched + fileName + u".processing-"_s + key;
    n.Answered = n.Processing + u".answered"_s;
    const QString stem = baseName(fileName) + u'-' + key;
    n.Report = reportDir + stem + u".pdf"_s;
    n.ReportPart = reportDir + u'.' + stem + u".pdf.part"_s;
    n.Archive = archiveDir + stem + u".json"_s;
    n.ArchivePart = archiveDir + u'.' + stem + u".json.part"_s;
    return n;
}

QList<TClaimName> ClaimNames(const QStringList &names, const QString &fileName)
{
    // Anchored at both ends, with the file name escaped so its dots match only dots. Group 1 is
    // the key, and group 2 is the optional ".answered".
    const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(fileName) + u"\\.processing-("_s
                                     + StampAndGuid + u")(\\.answered)?$"_s);
    QList<TClaimName> claims;
    for (const QString &name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch())
            claims.append({name, m.captured(1), m.capturedLength(2) > 0});
    }
    return claims;
}

void TAnswerPart::write(const QString &part, const QString &finalName, const QByteArray &bytes)
{
    const int fd = CreateWrittenFile(part, bytes);
    if (fd < 0)
        throw EDataError(FileError(errno, finalName));
    FHandle.reset(fd);
    ::flock(fd, LOCK_EX | LOCK_NB); // a new file of ours: nobody else holds it
    FPart = part;
    FFinal = finalName;
}

void TAnswerPart::publish()
{
    // A nonzero result is taken as the error number for the message.
    if (const int error = RenameNoReplace(FPart, FFinal))
        throw EDataError(FileError(error, FFinal));
    // The lock is released only after the rename, so the part is locked for as long as it carries
    // its part name.
    FHandle.reset();
}

void TAnswerPart::discard()
{
    // After publish the handle is reset, written() is false, and the published file is left alone.
    if (written())
        ::unlink(nativeName(FPart).constData());
    FHandle.reset();
}

bool PublishLeftPart(const QString &part, const QString &finalName)
{
    struct stat st{};
    if (::lstat(nativeName(finalName).constData(), &st) == 0) {
        // Published by a rename that had to link and unlink and ended between the two: the
        // part's name is a second name of the published file.
        struct stat left{};
        if (::lstat(nativeName(part).constData(), &left) == 0 && SameFile(left, st))
            ::unlink(nativeName(part).constData());
        return true;
    }
    // With no final file and no regular file at the part name, there is nothing to publish. A link
    // or other file type at the part name is not renamed.
    if (::lstat(nativeName(part).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (const int error = RenameNoReplace(part, finalName))
        throw EDataError(FileError(error, finalName));
    return true;
}

void RemoveStaleParts(const QString &folder, const QString &fileName, const std::function<bool(const QString &key)> &keep)
{
    // ".S-K.pdf.part", ".S-K.json.part", and the temporary files of older versions beside them.
    const QRegularExpression pattern(u"^\\."_s + QRegularExpression::escape(baseName(fileName)) + u"-("_s
                                     + StampAndGuid + u")\\.(pdf|json)\\.part(\\.[0-9a-f]+\\.tmp)?$"_s);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        // Group 3 is the temporary suffix of older versions: such a file is removed whatever its
        // key. A plain part stays when keep wants its key.
        if (!m.hasMatch() || (m.capturedLength(3) == 0 && keep(m.captured(1))))
            continue;
        const QString path = QDir(folder).filePath(name);
        TFileHandle part;
        // Opened without following a link. The handle closes on each turn of the loop, which
        // releases the lock after the unlink.
        part.reset(::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
        if (part.fd() < 0 || ::flock(part.fd(), LOCK_EX | LOCK_NB) != 0)
            continue; // a writer still at work, or not ours to open
        ::unlink(nativeName(path).constData());
    }
}

} // namespace DutyFiles
