#pragma once

// SIGTERM and SIGINT (a logout, a service stop, Ctrl+C) as a Qt signal on the main thread: the
// handler only writes the signal number into a pipe, and a socket notifier reads it in the
// event loop, so the window can close exactly as its close command does and save its data.

#include <QObject>

class QSocketNotifier;
class QTimer;

class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override; // the default handlers return

    // After the first signal: every modal box or dialog, open now or opened later (a start-up
    // error box, a message in the middle of closing), is closed at once, so that no box keeps
    // a logout or a service stop waiting. A closed box counts as cancelled.
    void CloseModalBoxesFromNowOn();

signals:
    void Received(int signal);

private:
    void readPipe();
    QSocketNotifier *FNotifier = nullptr;
    QTimer *FBoxCloser = nullptr;
};

// Closes every modal window that is open (dialogs are rejected); returns how many.
int CloseModalBoxes();
