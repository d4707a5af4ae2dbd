#include "StressDuty.h"

#include "StressDutyFiles.h"
#include "StressErrors.h"
#include "StressFiles.h"
#include "StressIniFile.h"
#include "StressJsonInput.h"
#include "StressPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace DutyFiles;

namespace {

constexpr qint64 MaxRequestBytes = 1048576; // 1 MiB

const QString DutySection = u"Duty"_s;
const QString SuspendedPrefix = u"Дежурство приостановлено: "_s;
const QString KeptPrefix = u"Исходный JSON сохранён: "_s;
const QString AnsweredPrefix = u"Запрос рассчитан; отчёт и архивная копия будут завершены, когда дежурство возобновится: "_s;

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// The folder's path with every link resolved; a part that does not exist yet is taken as
// written below its nearest existing parent.
QString realFolderPath(const QString &folder)
{
    QString existing = QDir::cleanPath(folder);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        if (parent == existing)
            return QDir::cleanPath(folder);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        existing = parent;
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath(rest.isEmpty() ? real : real + u'/' + rest);
}

// Folders are the same when their real paths are: letter case counts where the file system
// says it does (a folder "IN" beside "in" is another folder), and links lead to their target.
bool sameFolder(const QString &a, const QString &b)
{
    const QString ra = realFolderPath(a), rb = realFolderPath(b);
    if (ra == rb)
        return true;
    struct stat sa{}, sb{};
    return ::stat(nativeName(ra).constData(), &sa) == 0 && ::stat(nativeName(rb).constData(), &sb) == 0
           && SameFile(sa, sb); // one folder under two names on a case-insensitive file system
}

// A flag of the [Duty] section; nullopt when missing. Anything but the usual words of a
// switch is refused: "no" must never switch duty on.
std::optional<bool> dutyFlag(const TIniFile &ini, const QString &name)
{
    const std::optional<QString> text = ini.value(DutySection, name);
    if (!text)
        return std::nullopt;
    const QString word = text->trimmed().toLower();
    for (const QString &on : {u"1"_s, u"true"_s, u"yes"_s, u"on"_s})
        if (word == on)
            return true;
    for (const QString &off : {u"0"_s, u"false"_s, u"no"_s, u"off"_s})
        if (word == off)
            return false;
    throw EInvalidArgument(u"[Duty] %1: ожидается 1 или 0 (true/false, yes/no, on/off), а не \"%2\"."_s.arg(name, *text));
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
    s.Enabled = dutyFlag(ini, u"Enabled"_s).value_or(s.Enabled);
    s.MoveSource = dutyFlag(ini, u"MoveSource"_s).value_or(s.MoveSource);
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
        RemoveLeftovers();
        FRecoveryDue = true; // answered requests are finished by the next poll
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

void TDutyWatcher::suspend(TDutyOutcome &outcome, const QString &message)
{
    Settings.Enabled = false;
    Timer.stop();
    outcome.Error = SuspendedPrefix + message;
    deliver(OnError, outcome.Error);
}

void TDutyWatcher::told(const TDutyOutcome &outcome)
{
    if (!OnProcessed)
        return;
    try {
        OnProcessed(outcome);
    } catch (...) {
    }
}

QString TDutyWatcher::watchedFolder() const
{
    return ResolveDutyFolder(Settings.InputDir, BaseDir);
}

QStringList TDutyWatcher::watchedNames() const
{
    return QDir(watchedFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void TDutyWatcher::RecoverInterrupted()
{
    QString watched;
    try {
        watched = watchedFolder();
    } catch (const EStressError &) {
        return;
    }
    const QString request = watched + Settings.FileName;
    const QStringList names = watchedNames();
    for (const TClaimName &claim : ClaimNames(names, Settings.FileName)) {
        if (claim.Answered)
            continue; // finished by the next poll, never answered again
        const QString path = watched + claim.Name;
        TFileHandle file;
        file.reset(OpenAndLock(path));
        if (file.fd() < 0 && (errno == EWOULDBLOCK || errno == ENOENT || errno == ELOOP))
            continue; // still being processed, already gone, or not a file of ours
        struct stat opened{}, named{};
        if (file.fd() >= 0
            && (::fstat(file.fd(), &opened) != 0 || ::stat(nativeName(path).constData(), &named) != 0
                || !SameFile(opened, named)))
            continue; // renamed by someone else meanwhile
        // Its answer was recorded by a rename that had to link and unlink: this is the old name.
        if (file.fd() >= 0 && names.contains(claim.Name + u".answered"_s)) {
            struct stat answered{};
            if (::stat(nativeName(path + u".answered"_s).constData(), &answered) == 0 && SameFile(answered, opened))
                ::unlink(nativeName(path).constData());
            continue;
        }
        // Claimed by a rename that had to link and unlink and ended between the two: the
        // request still stands under its own name, the claim's is the extra one.
        struct stat standing{};
        if (file.fd() >= 0 && ::stat(nativeName(request).constData(), &standing) == 0 && SameFile(standing, opened)) {
            ::unlink(nativeName(path).constData());
            continue;
        }
        if (file.fd() >= 0 && RenameNoReplace(path, request) == 0)
            continue;
        if (FReportedKept.contains(path))
            continue;
        FReportedKept.insert(path);
        deliver(OnNotice ? OnNotice : OnError, KeptPrefix + path);
    }
}

void TDutyWatcher::RemoveLeftovers()
{
    try {
        const QStringList names = watchedNames();
        QSet<QString> answered;
        for (const TClaimName &claim : ClaimNames(names, Settings.FileName))
            if (claim.Answered)
                answered.insert(claim.Key);
        const auto recorded = [&](const QString &key) { return answered.contains(key); };
        RemoveStaleParts(ResolveDutyFolder(Settings.ReportDir, BaseDir), Settings.FileName, recorded);
        RemoveStaleParts(ResolveDutyFolder(Settings.ArchiveDir, BaseDir), Settings.FileName, recorded);
    } catch (const EStressError &) {
        // a folder that cannot be read has no leftovers to remove; the poll reports it
    }
}

bool TDutyWatcher::finishAnswered()
{
    const QString watched = watchedFolder();
    const QString reportDir = ResolveDutyFolder(Settings.ReportDir, BaseDir);
    const QString archiveDir = ResolveDutyFolder(Settings.ArchiveDir, BaseDir);
    for (const TClaimName &claim : ClaimNames(watchedNames(), Settings.FileName)) {
        if (!claim.Answered)
            continue;
        const TDutyNames names = DutyNames(watched, Settings.FileName, reportDir, archiveDir, claim.Key);
        TFileHandle file;
        file.reset(OpenAndLock(names.Answered));
        if (file.fd() < 0)
            continue; // its process still finishes it, or it is gone
        TDutyOutcome outcome;
        outcome.Request = watched + Settings.FileName;
        try {
            if (PublishLeftPart(names.ReportPart, names.Report)) {
                outcome.Report = names.Report;
                SyncFolder(reportDir); // the report's name is on disk before the request goes
            }
            if (Settings.MoveSource) {
                if (!QDir().mkpath(archiveDir))
                    throw EDataError(u"Не удалось создать каталог переноса."_s);
                if (!PublishLeftPart(names.ArchivePart, names.Archive)) {
                    TAnswerPart archive;
                    archive.write(names.ArchivePart, names.Archive,
                                  ReadRequestBytes(file.fd(), names.Answered, MaxRequestBytes));
                    archive.publish();
                }
                outcome.Archive = names.Archive;
                SyncFolder(archiveDir);
            }
            if (::unlink(nativeName(names.Answered).constData()) != 0)
                throw EDataError(FileError(errno, names.Answered));
        } catch (...) {
            suspend(outcome, CurrentFailureMessage() + u'\n' + AnsweredPrefix + names.Answered);
            told(outcome);
            return false;
        }
        told(outcome);
    }
    return true;
}

void TDutyWatcher::Poll()
{
    if (Busy || Suspended || !Settings.Enabled || !Calculate || (MayPoll && !MayPoll()))
        return;
    Busy = true;
    const auto notBusy = qScopeGuard([this] { Busy = false; });

    TDutyOutcome outcome;
    TFileHandle file;
    QString claimed;        // the claimed request while it is under its processing name
    bool answered = false;  // its answer is recorded: it is never answered again
    TAnswerPart report, archive;
    try {
        const QString watched = watchedFolder();
        const QString requestPath = watched + Settings.FileName;
        outcome.Request = requestPath;
        const QByteArray requestName = nativeName(requestPath);
        struct stat st{};
        bool present = ::lstat(requestName.constData(), &st) == 0;
        if (!present && errno != ENOENT)
            throw EDataError(FileError(errno, requestPath));
        // A folder that went away would leave duty waiting for ever in silence.
        if (!present && !QFileInfo(watched).isDir())
            throw EDataError(u"Каталог наблюдения не существует."_s);
        if (FRecoveryDue || !present) {
            // Requests answered by a process that ended are finished, never answered again;
            // one it left unanswered goes back under the request name.
            if (!finishAnswered())
                return;
            FRecoveryDue = false;
            RecoverInterrupted();
            present = ::lstat(requestName.constData(), &st) == 0;
            if (!present)
                return;
        }

        // Only a regular file is a request: a link could lead to a file of this user that the
        // one who placed it may not read, and a FIFO or device is no document.
        if (S_ISLNK(st.st_mode))
            throw EDataError(u"Запрос — символическая ссылка, такой запрос не читается; она оставлена на месте: "_s
                             + requestPath);
        if (!S_ISREG(st.st_mode))
            throw EDataError(u"Не удалось открыть файл "_s + requestPath + u": "_s + NotRegularReason(st.st_mode));
        file.reset(OpenAndLock(requestPath));
        if (file.fd() < 0) {
            if (errno == ENOENT || errno == EWOULDBLOCK) // taken by another watcher
                return;
            if (errno == ELOOP) // replaced by a link since it was looked at
                return;
            throw EDataError(FileError(errno, requestPath));
        }
        if (::fstat(file.fd(), &st) != 0)
            throw EDataError(FileError(errno, requestPath));
        if (!S_ISREG(st.st_mode))
            return; // replaced since it was looked at: the next tick sees what it is
        if (BeingWritten(file.fd(), st))
            return;

        if (st.st_size > MaxRequestBytes)
            throw EDataError(u"JSON больше 1 МБ."_s);

        const QString key = DutyStamp(Clock()) + u'-' + DutyGuidText(NewGuid());
        const TDutyNames names = DutyNames(watched, Settings.FileName, ResolveDutyFolder(Settings.ReportDir, BaseDir),
                                           ResolveDutyFolder(Settings.ArchiveDir, BaseDir), key);
        if (const int error = RenameNoReplace(requestPath, names.Processing)) {
            if (error == ENOENT) // someone else took the file
                return;
            throw EDataError(FileError(error, requestPath));
        }
        ReleaseLease(file.fd());
        struct stat claim{};
        if (::stat(nativeName(names.Processing).constData(), &claim) != 0 || !SameFile(claim, st)) {
            // Another watcher finished the file we opened and a new request took its name
            // before our rename: that one was never checked. Put it back for the next tick;
            // if its name is taken again, recovery returns it later.
            RenameNoReplace(names.Processing, requestPath);
            return;
        }
        claimed = names.Processing;

        const QByteArray bytes = ReadRequestBytes(file.fd(), requestPath, MaxRequestBytes);
        QString text = BoxDocumentText(bytes, requestPath);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text = text.trimmed();
        if (text.isEmpty() || !text.startsWith(u'{'))
            throw EDataError(u"Ожидается объект JSON."_s);

        const QString reportText = Calculate(text);
        if (reportText.trimmed().isEmpty())
            throw EDataError(u"Расчёт не сформировал отчёт."_s);
        QStringList lines = QString(reportText).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast(); // the break after the last line

        // The answer, complete and synced under hidden names.
        const QString reportDir = QFileInfo(names.Report).path();
        if (!QDir().mkpath(reportDir))
            throw EDataError(u"Не удалось создать каталог отчётов."_s);
        report.write(names.ReportPart, names.Report, ReportBytes ? ReportBytes(lines) : ReportPdfBytes(lines));
        SyncFolder(reportDir);
        const QString archiveDir = QFileInfo(names.Archive).path();
        if (Settings.MoveSource) {
            if (!QDir().mkpath(archiveDir))
                throw EDataError(u"Не удалось создать каталог переноса."_s);
            archive.write(names.ArchivePart, names.Archive, bytes);
            SyncFolder(archiveDir);
        }

        // Recorded: from here on a restart finishes this answer instead of answering again.
        if (const int error = RenameNoReplace(names.Processing, names.Answered))
            throw EDataError(FileError(error, requestPath));
        claimed = names.Answered;
        answered = true;
        SyncFolder(watched);

        report.publish();
        outcome.Report = names.Report;
        SyncFolder(reportDir);
        if (Settings.MoveSource) {
            archive.publish();
            outcome.Archive = names.Archive;
            SyncFolder(archiveDir);
        }
        if (::unlink(nativeName(claimed).constData()) != 0)
            throw EDataError(FileError(errno, claimed));
        claimed.clear();
    } catch (...) {
        QString message = CurrentFailureMessage();
        struct stat st{};
        if (answered) {
            // Never answered twice: the parts stay for the restart that publishes them.
            message += u'\n' + AnsweredPrefix + claimed;
        } else {
            report.discard();
            archive.discard();
            if (!claimed.isEmpty() && ::lstat(nativeName(claimed).constData(), &st) == 0
                && RenameNoReplace(claimed, outcome.Request) != 0)
                message += u'\n' + KeptPrefix + claimed;
        }
        suspend(outcome, message);
    }
    file.reset(); // the claim lock ends only once the request is gone, back or answered
    told(outcome);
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
