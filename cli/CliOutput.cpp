/*
 * Keeps every write to standard output checked. The first failing write stores its errno in a
 * file-wide variable, and every later write is skipped. FinishOutput turns a stored failure into a
 * message on stderr and a non-zero status. PrepareStandardStreams is meant to run first: it
 * installs the Qt message filter and records a closed standard output as a failure.
 */
#include "CliOutput.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int outputError = 0; // errno of the first failed write, 0 while all went well

void noteFailure(int error)
{
    if (outputError == 0)
        outputError = error ? error : EIO;
}

QtMessageHandler previousHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt falls back to a private runtime folder of its own; the notice is no failure of ours.
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool PrepareStandardStreams()
{
    previousHandler = qInstallMessageHandler(messageHandler);
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
        noteFailure(EBADF);
        return false;
    }
    return true;
}

void WriteOutput(const QByteArray &bytes)
{
    if (outputError)
        return;
    // errno is cleared so that a short write that sets no errno becomes EIO instead of reporting a
    // stale code.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0)
        noteFailure(errno);
}

void WriteOutput(const QString &text)
{
    WriteOutput(text.toUtf8());
}

int FinishOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteFailure(errno);
    if (!outputError)
        return status;
    std::fprintf(stderr, "corvane-cli: cannot write the output: %s\n", std::strerror(outputError));
    // A success becomes 1, while a status that already reports a failure, such as 2, is kept.
    return status == 0 ? 1 : status;
}
