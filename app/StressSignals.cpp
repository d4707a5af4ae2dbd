/*
 * Turns SIGTERM and SIGINT into the Received signal on the main thread. The constructor opens one
 * process-wide non-blocking pipe, watches its read end with a socket notifier and installs a
 * handler that only writes the signal number as one byte. readPipe then drains that pipe from the
 * event loop. CloseModalBoxesFromNowOn closes the modal windows open now through CloseModalBoxes,
 * and a 50 ms timer closes any opened later.
 */
#include "StressSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

// The handler does only one write and restores errno, so the code it interrupted sees its own
// errno unchanged. If the pipe is full, the non-blocking write fails and that byte is dropped.
extern "C" void onTerminationSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

void install(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    // The pipe is shared by every instance and opened only once, so a second object reuses it.
    if (SignalPipe[0] < 0) {
        if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return; // without the pipe the signals keep their default action
    }
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::readPipe);
    install(onTerminationSignal);
}

TTerminationSignals::~TTerminationSignals()
{
    // Only an object that installed the handler puts the default action back.
    if (FNotifier)
        install(SIG_DFL);
}

void TTerminationSignals::CloseModalBoxesFromNowOn()
{
    CloseModalBoxes();
    if (FBoxCloser)
        return;
    // A box shown later comes up in its own event loop, where this timer still fires.
    FBoxCloser = new QTimer(this);
    FBoxCloser->setInterval(50);
    connect(FBoxCloser, &QTimer::timeout, this, [] { CloseModalBoxes(); });
    FBoxCloser->start();
}

int CloseModalBoxes()
{
    int closed = 0;
    QWidget *previous = nullptr;
    while (QWidget *box = QApplication::activeModalWidget()) {
        if (box == previous) // it refused to close: never loop on it
            break;
        previous = box;
        // Rejecting a dialog makes its exec return the rejected result, so the caller sees a
        // cancel.
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
        else
            box->close();
        ++closed;
    }
    return closed;
}

void TTerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Once the pipe is empty, the non-blocking read returns -1 and the loop ends. Signals that
    // queued up arrive as one Received per byte.
    while (::read(SignalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}
