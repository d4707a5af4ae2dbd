#include "StressInstance.h"

#include "StressErrors.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Room for the socket path in sockaddr_un, less the temporary folder that user-only access
// binds in before moving the socket into place.
constexpr qsizetype MaxSocketPathBytes = 96;

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

// Both ends talk only to the same user: the folder is private, and this holds even if a
// socket file of someone else ended up in it.
bool PeerIsSameUser(qintptr descriptor)
{
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    Q_UNUSED(descriptor);
    return true;
#endif
}

} // namespace

// One connected sender: reads its frame without blocking, hands the text to the instance
// and writes the reply. A malformed frame is answered at once and the rest is read and
// dropped until the sender closes, so a sender still writing is not cut off before it can
// read the reply.
class THandoffConnection : public QObject
{
public:
    THandoffConnection(QLocalSocket *socket, TStressInstance *owner)
        : QObject(owner), FSocket(socket), FOwner(owner)
    {
        socket->setParent(this);
        FDeadline.setSingleShot(true);
        FDeadline.setInterval(TStressInstance::SilenceMs);
        connect(&FDeadline, &QTimer::timeout, this, &THandoffConnection::Stalled);
        connect(socket, &QLocalSocket::readyRead, this, &THandoffConnection::Read);
        connect(socket, &QLocalSocket::disconnected, this, &THandoffConnection::Close);
    }

    // Separate from construction: reading may answer and close at once, and the owner must
    // know the connection by then.
    void Start()
    {
        FTaken.start();
        FDeadline.start();
        Read();
    }

    void Answer(quint32 reply)
    {
        FSocket->write(EncodeHandoffReply(reply));
        FSocket->flush();
        if (reply == HandoffMalformed) {
            FDraining = true;
            Read();
        } else {
            FSocket->disconnectFromServer();
        }
    }

private:
    void Read()
    {
        if (FDraining) {
            FSocket->skip(FSocket->bytesAvailable());
            return;
        }
        bool heard = false;
        while (FDecoder.wanted() > 0 && FSocket->bytesAvailable() > 0) {
            FDecoder.feed(FSocket->read(FDecoder.wanted()));
            heard = true;
        }
        // Silence counts from the last byte, within the time the whole frame may take.
        const qint64 left = TStressInstance::FrameMs - FTaken.elapsed();
        if (heard && left > 0)
            FDeadline.start(int(qMin<qint64>(TStressInstance::SilenceMs, left)));
        switch (FDecoder.state()) {
        case THandoffDecoder::TState::NeedMore:
            break;
        case THandoffDecoder::TState::Malformed:
            Answer(HandoffMalformed);
            break;
        case THandoffDecoder::TState::Complete:
            if (!FQueued) {
                FQueued = true;
                FDeadline.stop();
                FOwner->Enqueue(this, FDecoder.text());
            }
            break;
        }
    }

    void Stalled()
    {
        // The timer may come due right after a long calculation held the event loop: take
        // what has arrived meanwhile before deciding that the sender stalled.
        if (!FDraining && !FQueued && FSocket->waitForReadyRead(0))
            Read();
        if (FQueued || (!FDraining && FDeadline.isActive()))
            return;
        FSocket->abort();
        Close();
    }

    void Close()
    {
        if (FClosed)
            return;
        FClosed = true;
        FDeadline.stop();
        FOwner->Forget(this);
        deleteLater();
    }

    QLocalSocket *FSocket;
    TStressInstance *FOwner;
    THandoffDecoder FDecoder;
    QTimer FDeadline;
    QElapsedTimer FTaken;
    bool FDraining = false;
    bool FQueued = false;
    bool FClosed = false;
};

TStressInstance::TStressInstance(const QString &runtimeDir, QObject *parent)
    : QObject(parent)
{
    const QString base = runtimeDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : runtimeDir;
    if (!base.isEmpty())
        FFolder = base + u"/quillon-corvane"_s;
    FRetry = new QTimer(this);
    FRetry->setSingleShot(true);
    FRetry->setInterval(RetryMs);
    connect(FRetry, &QTimer::timeout, this, &TStressInstance::Dispatch);
}

TStressInstance::~TStressInstance()
{
    // Stop answering before the lock goes, so that the next first copy never meets our socket.
    FPending.clear();
    qDeleteAll(std::exchange(FClients, {}));
    delete FServer;
    if (FLock)
        FLock->unlock();
}

QString TStressInstance::LockPath() const
{
    return FFolder + u"/singleton-v1.lock"_s;
}

QString TStressInstance::SocketPath() const
{
    return FFolder + u"/handoff-v1.socket"_s;
}

void TStressInstance::PrepareFolder()
{
    if (FFolder.isEmpty())
        throw EDataError(u"Не найдена папка времени выполнения пользователя (XDG_RUNTIME_DIR)."_s);
    const QByteArray path = QFile::encodeName(FFolder);
    if (QFile::encodeName(SocketPath()).size() > MaxSocketPathBytes)
        throw EDataError(u"Путь папки программы слишком длинный для канала передачи JSON: %1"_s.arg(FFolder));
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        throw EDataError(u"Не удалось создать папку %1: %2"_s.arg(FFolder, SystemMessage(error)));
    }
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        const int error = errno;
        throw EDataError(u"Не удалось открыть папку %1: %2"_s.arg(FFolder, SystemMessage(error)));
    }
    // Anyone who could write here could plant a lock or a socket for us to trust.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throw EDataError(u"Папка %1 не принадлежит текущему пользователю или доступна другим. "
                         "Удалите её и запустите программу снова."_s.arg(FFolder));
}

bool TStressInstance::TakeLock()
{
    if (IsFirstCopy())
        return true;
    PrepareFolder();
    FLock = std::make_unique<QLockFile>(LockPath());
    // The first copy may run for weeks: its lock is stale only when its process is gone.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0))
        return true;
    if (FLock->error() == QLockFile::LockFailedError)
        return false;
    throw EDataError(u"Не удалось занять файл блокировки %1."_s.arg(LockPath()));
}

bool TStressInstance::IsFirstCopy() const
{
    return FLock && FLock->isLocked();
}

void TStressInstance::Listen(THandoffHandler handler)
{
    if (!IsFirstCopy())
        throw EDataError(u"Канал передачи JSON открывает только первый экземпляр программы."_s);
    if (IsListening())
        return;
    FHandler = std::move(handler);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxClients);
    // The lock is ours, so a socket file here was left by a copy that died.
    QLocalServer::removeServer(SocketPath());
    if (!server->listen(SocketPath())) {
        const QString reason = server->errorString();
        delete server;
        throw EDataError(u"Не удалось открыть канал передачи JSON %1: %2"_s.arg(SocketPath(), reason));
    }
    connect(server, &QLocalServer::newConnection, this, &TStressInstance::AcceptClients);
    FServer = server;
}

bool TStressInstance::IsListening() const
{
    return FServer && FServer->isListening();
}

void TStressInstance::SetReadyCheck(std::function<bool()> ready)
{
    FReady = std::move(ready);
}

void TStressInstance::AcceptClients()
{
    // With every slot taken, further senders stay connected in the queue, their frames
    // waiting in the socket, until a stalled client is dropped: never refused while busy.
    while (FServer && FClients.size() < MaxClients) {
        QLocalSocket *socket = FServer->nextPendingConnection();
        if (!socket)
            break;
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *client = new THandoffConnection(socket, this);
        FClients.append(client);
        client->Start();
    }
}

void TStressInstance::Enqueue(THandoffConnection *client, const QString &text)
{
    FPending.append({client, text});
    Dispatch();
}

void TStressInstance::Dispatch()
{
    // A handler that runs a nested event loop must not be entered again; what arrives
    // meanwhile waits its turn.
    if (FDispatching)
        return;
    FDispatching = true;
    const QPointer<TStressInstance> alive(this);
    while (!FPending.isEmpty()) {
        // The sender already told its user that nothing was done: doing it now would be a
        // surprise.
        if (!FPending.first().Client) {
            FPending.removeFirst();
            continue;
        }
        if (FReady && !FReady()) {
            FRetry->start();
            break;
        }
        const TPending next = FPending.takeFirst();
        const THandoffHandler handler = FHandler;
        quint32 reply = HandoffRejected;
        try {
            reply = handler(next.Text);
        } catch (...) {
            // The handler reports its own failures; nothing may escape into the event loop.
            reply = HandoffRejected;
        }
        if (!alive)
            return;
        if (next.Client)
            next.Client->Answer(reply);
    }
    FDispatching = false;
}

void TStressInstance::Forget(THandoffConnection *client)
{
    FClients.removeOne(client);
    if (FServer && FServer->hasPendingConnections())
        QMetaObject::invokeMethod(this, &TStressInstance::AcceptClients, Qt::QueuedConnection);
}

void TStressInstance::HandOff(const QString &request, const THandoffTimes &times)
{
    const QString busy = u"Программа занята. Повторите передачу JSON после завершения расчёта."_s;
    PrepareFolder();
    const QByteArray frame = EncodeHandoff(request);

    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        QLocalSocket socket;
        for (;;) {
            socket.connectToServer(SocketPath());
            if (socket.waitForConnected(times.PollMs) && PeerIsSameUser(socket.socketDescriptor()))
                break;
            socket.abort();
            if (waiting.elapsed() > times.WaitMs)
                throw EStressError(u"Первый экземпляр ещё запускается. Повторите передачу JSON."_s);
            QThread::msleep(times.PollMs);
        }

        const QDeadlineTimer deadline(times.ReplyMs);
        socket.write(frame);
        while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                break;
        }
        QByteArray reply;
        for (;;) {
            reply += socket.read(HandoffReplyBytes - reply.size());
            if (reply.size() == HandoffReplyBytes || deadline.hasExpired()
                || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
                reply += socket.read(HandoffReplyBytes - reply.size());
                break;
            }
        }
        if (const std::optional<quint32> code = DecodeHandoffReply(reply)) {
            if (*code != HandoffAccepted)
                throw EStressError(u"Данные не приняты. Причина указана в окне программы."_s);
            return;
        }
        // Closed without a word (too many senders at once): try again within the wait. One
        // that stays silent until the reply time is over is busy.
        const bool dropped = reply.isEmpty() && !deadline.hasExpired()
                             && socket.state() != QLocalSocket::ConnectedState;
        if (!dropped || waiting.elapsed() + times.PollMs > times.WaitMs)
            throw EStressError(busy);
        QThread::msleep(times.PollMs);
    }
}
