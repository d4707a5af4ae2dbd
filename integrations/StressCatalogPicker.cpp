#include "StressCatalogPicker.h"

#include "StressDiscovery.h"
#include "StressErrors.h"
#include "StressIntegrations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A descriptor that becomes readable when the process ends, whoever its parent is, and that
// cannot be fooled by a reused process id; -1 where the kernel has none.
int openProcessDescriptor(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0)); // close-on-exec by itself
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// Without a process descriptor: gone, or a zombie nobody has reaped yet.
bool processGone(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH || errno == EPERM; // EPERM: the id now belongs to someone else
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text.at(close + 2) == 'Z';
}

} // namespace

TCatalogPicker::TCatalogPicker(QObject *parent) : QObject(parent)
{
}

TCatalogPicker::~TCatalogPicker()
{
    Release();
}

void TCatalogPicker::Release()
{
    if (FPidFd >= 0)
        ::close(FPidFd);
    FPidFd = -1;
    FProcessId = 0;
}

bool TCatalogPicker::Start(const QString &standardsExe, const QString &userDir)
{
    if (IsRunning())
        return false;
    if (!IsExecutableFile(standardsExe))
        throw EStressError(u"Справочник ГОСТов не найден. Обновите список программ."_s);
    const QString dir = EnsureIntegrationsDir(userDir);
    const QString resultFile = QDir(dir).filePath(u"selected-box-"_s + NewGuidText() + u".json"_s);
    // One argument of an argument list: the path needs no quotes, whatever it contains.
    const TDetachedStart start =
        StartDetachedProgram(standardsExe, {u"--select-box-json="_s + QDir::toNativeSeparators(resultFile)});
    if (!start.Started)
        throw EStressError(start.ErrorText);
    if (start.ProcessId <= 0)
        throw EStressError(u"Справочник не вернул дескриптор процесса."_s);
    FProcessId = start.ProcessId;
    FPidFd = openProcessDescriptor(FProcessId);
    FResultFile = resultFile;
    return true;
}

bool TCatalogPicker::HasEnded() const
{
    if (FPidFd < 0)
        return processGone(FProcessId);
    pollfd watch{FPidFd, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0 && watch.revents != 0;
}

bool TCatalogPicker::Poll(const std::function<void(const QString &resultFile)> &apply)
{
    if (!IsRunning() || !HasEnded())
        return false;
    Release();
    const QString file = FResultFile;
    FResultFile.clear();
    // Only a regular file is an answer; the name is ours, so anything found there is removed.
    const auto remove = [&file] {
        if (QFileInfo(file).isFile() || QFileInfo(file).isSymLink())
            QFile::remove(file);
    };
    if (QFileInfo(file).isFile() && apply) {
        try {
            apply(file);
        } catch (...) {
            remove();
            throw;
        }
    }
    remove();
    return true;
}
