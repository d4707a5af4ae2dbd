#include "StressDuty.h"

#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MaxRequestBytes = 1048576; // 1 MiB
// Where no lease can tell whether a writer is still at work, a file changed this recently
// is left for a later tick.
constexpr qint64 QuietMilliseconds = 2000;

const QString DutySection = u"Duty"_s;
const QString SuspendedPrefix = u"Дежурство приостановлено: "_s;
const QString KeptPrefix = u"Исходный JSON сохранён: "_s;

QString fileError(int error, const QString &path)
{
    return qt_error_string(error) + u": "_s + path;
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// Renames without ever replacing an existing file; 0 or the errno of the failure. File systems
// without RENAME_NOREPLACE get a hard link and an unlink, which never replace either.
int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = nativeName(from), target = nativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives a complete, synced temporary file its final name, which must still be free; the
// temporary file is gone afterwards in every case.
void commitNewFile(const QString &temporary, const QString &target)
{
    if (const int error = renameNoReplace(temporary, target)) {
        QFile::remove(temporary);
        throw EDataError(fileError(error, target));
    }
    syncFolder(QFileInfo(target).absolutePath());
}

// The temporary name of a file being written: hidden, beside its final name.
QString temporaryName(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + u"/."_s + info.fileName() + u".part"_s;
}

void writeNewFile(const QString &target, const QByteArray &bytes)
{
    const QString temporary = temporaryName(target);
    const QByteArray name = nativeName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EDataError(fileError(errno, target));
    int error = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += n;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        throw EDataError(fileError(error, target));
    }
    commitNewFile(temporary, target);
}

void writeNewReport(const QString &target, const QStringList &lines, const TDutyReportWriter &write)
{
    const QString temporary = temporaryName(target);
    try {
        if (write)
            write(lines, temporary);
        else
            SaveReportPdf(lines, temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    commitNewFile(temporary, target);
}

class TFileHandle
{
public:
    TFileHandle() = default;
    ~TFileHandle() { reset(); }
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    void reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    int fd() const { return FFd; }

private:
    int FFd = -1;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens a request read-only and takes its claim lock; -1 with errno when either fails
// (EWOULDBLOCK: another watcher holds it).
int openAndLock(const QString &path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    // Locks that the file system cannot give (ENOLCK, EINVAL) leave the rename as the claim.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        errno = EWOULDBLOCK;
        return -1;
    }
    return fd;
}

enum class TWriterState { None, Writing };

// Whether another process still holds the file open for writing. A read lease is refused
// exactly then; where no lease can be taken (another user's file, a network file system) a
// file changed in the last 2 s counts as being written. A lease taken stays until
// releaseLease: a writer that opens the file meanwhile waits for it. The lease-break signal
// is SIGURG, ignored by default, so that such an open never ends this process.
TWriterState probeWriters(int fd, const struct stat &st)
{
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
            return TWriterState::None;
        if (errno == EAGAIN)
            return TWriterState::Writing;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const qint64 current = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return qAbs(current - changed) < QuietMilliseconds ? TWriterState::Writing : TWriterState::None;
}

void releaseLease(int fd)
{
    ::fcntl(fd, F_SETLEASE, F_UNLCK); // fails harmlessly where none was taken
}

// Reads at most 1 MiB of the file from its start.
QByteArray readRequestBytes(int fd, const QString &path)
{
    QByteArray bytes(MaxRequestBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + total, size_t(bytes.size() - total), off_t(total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EDataError(fileError(errno, path));
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > MaxRequestBytes)
        throw EDataError(u"JSON больше 1 МБ."_s);
    bytes.truncate(total);
    return bytes;
}


bool sameFolder(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

QString ResolveDutyFolder(const QString &value, const QString &baseDir)
{
    if (value.contains(QChar(0)) || baseDir.contains(QChar(0)))
        throw EInvalidArgument(u"Недопустимые символы в пути: "_s + QString(value).replace(QChar(0), u'?'));
    QString path;
    if (value.trimmed().isEmpty())
        path = baseDir;
    else if (QDir::isAbsolutePath(value))
        path = value;
    else
        path = QDir(baseDir).filePath(value);
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

void ValidateDutySettings(const TDutySettings &settings, const QString &baseDir)
{
    if (settings.Seconds < 1 || settings.Seconds > 3600)
        throw EInvalidArgument(u"Интервал должен быть от 1 до 3600 секунд."_s);

    const QString name = settings.FileName.trimmed();
    bool nameOk = !name.isEmpty()
                  && QFileInfo(name).suffix().compare(u"json"_s, Qt::CaseInsensitive) == 0;
    for (const QString &part : {u"/"_s, u"\\"_s, u".."_s, u":"_s, u"*"_s, u"?"_s, QString(QChar(0))})
        nameOk = nameOk && !name.contains(part);
    if (!nameOk)
        throw EInvalidArgument(u"Укажите имя файла JSON без пути и маски, например input.json."_s);

    const QString watched = ResolveDutyFolder(settings.InputDir, baseDir);
    if (settings.Enabled && !QFileInfo(watched).isDir())
        throw EInvalidArgument(u"Каталог наблюдения не существует."_s);
    if (settings.MoveSource && sameFolder(ResolveDutyFolder(settings.ArchiveDir, baseDir), watched))
        throw EInvalidArgument(u"Каталог переноса должен отличаться от каталога наблюдения."_s);
}

TDutySettings ReadDutySettings(const TIniFile &ini)
{
    TDutySettings s;
    if (const auto v = ini.integer(DutySection, u"Enabled"_s))
        s.Enabled = *v != 0;
    if (const auto v = ini.integer(DutySection, u"MoveSource"_s))
        s.MoveSource = *v != 0;
    s.InputDir = ini.value(DutySection, u"InputDir"_s, s.InputDir);
    s.FileName = ini.value(DutySection, u"FileName"_s, s.FileName);
    s.ReportDir = ini.value(DutySection, u"ReportDir"_s, s.ReportDir);
    s.ArchiveDir = ini.value(DutySection, u"ArchiveDir"_s, s.ArchiveDir);
    if (const auto v = ini.integer(DutySection, u"Seconds"_s))
        s.Seconds = *v;
    return s;
}

void StoreDutySettings(const TDutySettings &settings, TIniFile &ini)
{
    ini.setValue(DutySection, u"Enabled"_s, settings.Enabled ? u"1"_s : u"0"_s);
    ini.setValue(DutySection, u"MoveSource"_s, settings.MoveSource ? u"1"_s : u"0"_s);
    ini.setValue(DutySection, u"InputDir"_s, settings.InputDir);
    ini.setValue(DutySection, u"FileName"_s, settings.FileName);
    ini.setValue(DutySection, u"ReportDir"_s, settings.ReportDir);
    ini.setValue(DutySection, u"ArchiveDir"_s, settings.ArchiveDir);
    ini.setValue(DutySection, u"Seconds"_s, QString::number(settings.Seconds));
}

void CreateDefaultDutyFolders(const TDutySettings &settings, const QString &baseDir)
{
    const TDutySettings defaults;
    const std::pair<const QString &, const QString &> folders[] = {
        {settings.InputDir, defaults.InputDir},
        {settings.ReportDir, defaults.ReportDir},
        {settings.ArchiveDir, defaults.ArchiveDir},
    };
    for (const auto &[value, defaultValue] : folders)
        if (value == defaultValue)
            QDir().mkpath(ResolveDutyFolder(value, baseDir));
}

QString DutyStamp(const QDateTime &localTime)
{
    return localTime.toString(u"yyyyMMdd-HHmmss-zzz"_s);
}

QString DutyGuidText(const QUuid &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

TDutyWatcher::TDutyWatcher(QObject *owner)
    : QObject(owner),
      Clock([] { return QDateTime::currentDateTime(); }),
      NewGuid([] { return QUuid::createUuid(); })
{
    Timer.setParent(this);
    connect(&Timer, &QTimer::timeout, this, &TDutyWatcher::Poll);
    const QString programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                            : QDir::currentPath();
    BaseDir = ResolveDutyFolder(programDir, programDir);
}

TDutyWatcher::~TDutyWatcher()
{
    Timer.stop();
    Timer.setParent(nullptr); // a member, not a child to delete
}

void TDutyWatcher::Apply(const TDutySettings &settings)
{
    ValidateDutySettings(settings, BaseDir);
    Settings = settings;
    Settings.FileName = settings.FileName.trimmed();
    Timer.setInterval(Settings.Seconds * 1000);
    if (Settings.Enabled) {
        Timer.start();
        RecoverInterrupted();
    } else {
        Timer.stop();
    }
}

void TDutyWatcher::deliver(const TDutyError &handler, const QString &message)
{
    if (!handler)
        return;
    QMetaObject::invokeMethod(
        this,
        [handler, message]() {
            try {
                handler(message);
            } catch (...) {
            }
        },
        Qt::QueuedConnection);
}

void TDutyWatcher::RecoverInterrupted()
{
    QString watched;
    try {
        watched = ResolveDutyFolder(Settings.InputDir, BaseDir);
    } catch (const EStressError &) {
        return;
    }
    const QString request = watched + Settings.FileName;
    const QString prefix = Settings.FileName + u".processing-"_s;
    static const QRegularExpression stampAndGuid(
        u"^\\d{8}-\\d{6}-\\d{3}-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"_s);
    const QStringList names = QDir(watched).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !stampAndGuid.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QString path = watched + name;
        TFileHandle file;
        file.reset(openAndLock(path));
        if (file.fd() < 0 && (errno == EWOULDBLOCK || errno == ENOENT))
            continue; // still being processed, or already gone
        struct stat opened{}, named{};
        if (file.fd() >= 0
            && (::fstat(file.fd(), &opened) != 0 || ::stat(nativeName(path).constData(), &named) != 0
                || !sameFile(opened, named)))
            continue; // renamed by someone else meanwhile
        if (file.fd() >= 0 && renameNoReplace(path, request) == 0)
            continue;
        if (FReportedKept.contains(path))
            continue;
        FReportedKept.insert(path);
        deliver(OnNotice ? OnNotice : OnError, KeptPrefix + path);
    }
}

void TDutyWatcher::Poll()
{
    if (Busy || Suspended || !Settings.Enabled || !Calculate || (MayPoll && !MayPoll()))
        return;
    Busy = true;
    const auto notBusy = qScopeGuard([this] { Busy = false; });

    TDutyOutcome outcome;
    TFileHandle file;
    QString processing; // the claimed request while it is under its processing name
    try {
        const QString watched = ResolveDutyFolder(Settings.InputDir, BaseDir);
        const QString requestPath = watched + Settings.FileName;
        outcome.Request = requestPath;
        const QByteArray requestName = nativeName(requestPath);
        struct stat st{};
        if (::lstat(requestName.constData(), &st) != 0) {
            if (errno != ENOENT)
                throw EDataError(fileError(errno, requestPath));
            // A folder that went away would leave duty waiting for ever in silence.
            if (!QFileInfo(watched).isDir())
                throw EDataError(u"Каталог наблюдения не существует."_s);
            // A request a killed process left under its processing name goes back first.
            RecoverInterrupted();
            if (::lstat(requestName.constData(), &st) != 0)
                return;
        }

        file.reset(openAndLock(requestPath));
        if (file.fd() < 0) {
            if (errno == ENOENT || errno == EWOULDBLOCK) // taken by another watcher
                return;
            throw EDataError(fileError(errno, requestPath));
        }
        if (::fstat(file.fd(), &st) != 0)
            throw EDataError(fileError(errno, requestPath));
        if (probeWriters(file.fd(), st) == TWriterState::Writing)
            return;

        if (st.st_size > MaxRequestBytes)
            throw EDataError(u"JSON больше 1 МБ."_s);

        const QString stamp = DutyStamp(Clock());
        const QString guid = DutyGuidText(NewGuid());
        const QString candidate = requestPath + u".processing-"_s + stamp + u'-' + guid;
        if (const int error = renameNoReplace(requestPath, candidate)) {
            if (error == ENOENT) // someone else took the file
                return;
            throw EDataError(fileError(error, requestPath));
        }
        releaseLease(file.fd());
        struct stat claimed{};
        if (::stat(nativeName(candidate).constData(), &claimed) != 0 || !sameFile(claimed, st)) {
            // Another watcher finished the file we opened and a new request took its name
            // before our rename: that one was never checked. Put it back for the next tick;
            // if its name is taken again, recovery returns it later.
            renameNoReplace(candidate, requestPath);
            return;
        }
        processing = candidate;

        const QByteArray bytes = readRequestBytes(file.fd(), processing);
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text = text.trimmed();
        if (text.isEmpty() || !text.startsWith(u'{'))
            throw EDataError(u"Ожидается объект JSON."_s);

        const QString report = Calculate(text);
        if (report.trimmed().isEmpty())
            throw EDataError(u"Расчёт не сформировал отчёт."_s);

        const QString base = QFileInfo(Settings.FileName).completeBaseName() + u'-' + stamp + u'-' + guid;
        const QString reportDir = ResolveDutyFolder(Settings.ReportDir, BaseDir);
        if (!QDir().mkpath(reportDir))
            throw EDataError(u"Не удалось создать каталог отчётов."_s);
        QStringList lines = QString(report).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast(); // the break after the last line
        writeNewReport(reportDir + base + u".pdf"_s, lines, WriteReport);
        outcome.Report = reportDir + base + u".pdf"_s;

        if (Settings.MoveSource) {
            const QString archiveDir = ResolveDutyFolder(Settings.ArchiveDir, BaseDir);
            if (!QDir().mkpath(archiveDir))
                throw EDataError(u"Не удалось создать каталог переноса."_s);
            writeNewFile(archiveDir + base + u".json"_s, bytes);
            outcome.Archive = archiveDir + base + u".json"_s;
        }

        if (::unlink(nativeName(processing).constData()) != 0)
            throw EDataError(fileError(errno, processing));
        processing.clear();
    } catch (...) {
        QString message = CurrentFailureMessage();
        Settings.Enabled = false;
        Timer.stop();
        struct stat st{};
        if (!processing.isEmpty() && ::lstat(nativeName(processing).constData(), &st) == 0
            && renameNoReplace(processing, outcome.Request) != 0)
            message += u'\n' + KeptPrefix + processing;
        outcome.Error = SuspendedPrefix + message;
        deliver(OnError, outcome.Error);
    }
    file.reset(); // the claim lock ends only once the request is gone or back
    if (OnProcessed) {
        try {
            OnProcessed(outcome);
        } catch (...) {
        }
    }
}

TDutySuspension::TDutySuspension(TDutyWatcher *watcher) : FWatcher(watcher)
{
    if (FWatcher) {
        FWasSuspended = FWatcher->Suspended;
        FWatcher->Suspended = true;
    }
}

TDutySuspension::~TDutySuspension()
{
    if (FWatcher)
        FWatcher->Suspended = FWasSuspended;
}
