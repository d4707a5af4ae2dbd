#pragma once

// SIGTERM and SIGINT (a logout, a service stop, Ctrl+C) as a Qt signal on the main thread: the
// handler only writes the signal number into a pipe, and a socket notifier reads it in the
// event loop, so the window can close exactly as its close command does and save its data.

#include <QObject>

class QSocketNotifier;

class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override; // the default handlers return

signals:
    void Received(int signal);

private:
    void readPipe();
    QSocketNotifier *FNotifier = nullptr;
};
