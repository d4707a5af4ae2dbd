#pragma once

// One Corvane per user: the first copy holds a lock file in the user's runtime folder and
// listens on a local socket beside it; a later copy finds the lock taken, hands its box
// request to the first copy over that socket (StressHandoff) and ends.
//
// Order at program start:
//   TakeLock()          true: this is the first copy; false: another copy holds the lock
//   HandOff(request)    second copy only: deliver the request, raise the failure to show
//   Listen(handler)     first copy, once its window exists: from now on other copies find it
// The lock and the socket go away with the object.

#include "StressHandoff.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QTimer;
class THandoffConnection;

// Handles one received request text and returns the reply (HandoffAccepted or
// HandoffRejected); ReceiveHandoff with the window's hooks is the intended handler.
using THandoffHandler = std::function<quint32(const QString &request)>;

// Limits of the sender, in milliseconds.
struct THandoffTimes
{
    int WaitMs = 10000; // for the first copy to listen
    int PollMs = 50;    // between two attempts to reach it
    int ReplyMs = 5000; // to deliver the frame and receive the reply
};

class TStressInstance : public QObject
{
    Q_OBJECT

public:
    // Clients served at once; further ones wait their turn, connected, until a slot frees.
    // A client is dropped after SilenceMs without a byte, or when its frame is not complete
    // FrameMs after it was taken.
    static constexpr int MaxClients = 16;
    static constexpr int SilenceMs = 1000;
    static constexpr int FrameMs = 5000;

    // runtimeDir: the user's runtime folder; empty for QStandardPaths::RuntimeLocation.
    // The program's files live in its subfolder "quillon-corvane".
    explicit TStressInstance(const QString &runtimeDir = {}, QObject *parent = nullptr);
    ~TStressInstance() override;

    QString Folder() const { return FFolder; }
    QString LockPath() const;
    QString SocketPath() const;

    // Creates the program's folder (mode 0700) if missing and refuses one that is a symlink,
    // belongs to another user or is open to others. Then takes the lock: true when this
    // process now holds it (a lock left by a copy that died is taken over), false when a
    // running copy holds it. Raises EDataError when the folder or the lock cannot be used.
    bool TakeLock();
    bool IsFirstCopy() const;

    // First copy only: listens at SocketPath() (user-only access), replacing a socket file
    // left by a copy that died. Each complete request frame is passed to handler from the
    // event loop of this thread, one at a time in order of arrival (a handler that spins an
    // event loop is not entered again meanwhile); its result is the reply. The handler must
    // not destroy this object. Malformed frames are answered 0 without calling it; a sender
    // that stalls (SilenceMs, FrameMs) is dropped. Raises EDataError when it cannot listen.
    void Listen(THandoffHandler handler);
    bool IsListening() const;

    // Requests wait while ready() returns false (the window shows a modal dialog, inside
    // which no calculation may run): the sender's connection is held and the request is tried
    // again every RetryMs, in order of arrival. A sender that gives up meanwhile (after its
    // ReplyMs it reports the busy message) is forgotten and its request is never handled.
    void SetReadyCheck(std::function<bool()> ready);
    static constexpr int RetryMs = 50;

    // Second copy: waits for the first copy to listen (PollMs steps up to WaitMs), sends the
    // request and waits ReplyMs for the reply. A connection closed without a reply (the
    // first copy dropped it) is tried again while WaitMs has not passed since the start.
    // Blocking; needs no event loop. Raises
    // EStressError with "Первый экземпляр ещё запускается. Повторите передачу JSON.",
    // "Программа занята. Повторите передачу JSON после завершения расчёта." or
    // "Данные не приняты. Причина указана в окне программы.".
    void HandOff(const QString &request, const THandoffTimes &times = {});

private:
    friend class THandoffConnection;

    void PrepareFolder();
    void AcceptClients();
    void Enqueue(THandoffConnection *client, const QString &text);
    void Dispatch();
    void Forget(THandoffConnection *client);

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
    THandoffHandler FHandler;
    std::function<bool()> FReady;
    QTimer *FRetry = nullptr;
    QList<THandoffConnection *> FClients;
    struct TPending
    {
        QPointer<THandoffConnection> Client;
        QString Text;
    };
    QList<TPending> FPending;
    bool FDispatching = false;
};
