/*
 * Exercises single-instance hand-off between real copies of the instance_peer helper, which share
 * one runtime folder passed as their first argument. A first copy takes the lock, listens on a
 * local socket and prints each hook call as a line on stdout; TFirstCopy starts it and reads those
 * lines back. runSecond starts a short-lived copy that hands its request over and reports by exit
 * code and stderr. SendRaw and Header speak the framing directly to probe malformed frames and
 * silent clients. Other tests build TStressInstance in this process to hold the lock or listen.
 * Environment variables and SIGSTOP make the first copy slow, and the permission tests need a
 * private, non-linked folder.
 */
#include "StressErrors.h"
#include "StressHandoff.h"
#include "StressInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <csignal>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// TEST_BINARY_DIR comes from the build, so the helper is found regardless of the working
// directory.
const QString PeerProgram = QStringLiteral(TEST_BINARY_DIR "/bin/instance_peer");
// Exact stderr texts a second copy prints: busy after its wait runs out, refused by the first
// copy, and no listener yet.
const QString Busy = u"Программа занята. Повторите передачу JSON после завершения расчёта."_s;
const QString NotAccepted = u"Данные не приняты. Причина указана в окне программы."_s;
const QString NotYetRunning = u"Первый экземпляр ещё запускается. Повторите передачу JSON."_s;

// Outcome of one second copy: its exit code, its trimmed stderr, and the wall time from start to
// exit, process start included.
struct TSecondRun
{
    int exitCode = -1;
    QString error;
    qint64 elapsedMs = 0;
};

// A first copy as a real process; its hook calls arrive as lines on its stdout.
class TFirstCopy
{
public:
    // The environment lets a test pass INSTANCE_PEER_BUSY_MS or INSTANCE_PEER_LISTEN_DELAY_MS;
    // extra arguments are given to the peer as its own command line.
    void start(const QString &runtimeDir, const QStringList &arguments = {}, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        FProcess.setProcessEnvironment(env);
        FProcess.start(PeerProgram, QStringList{runtimeDir} + arguments);
        ASSERT_TRUE(FProcess.waitForStarted(10000));
    }
    // Waits until the peer has printed line (exactly, as a whole line).
    bool waitFor(const QString &line, int timeoutMs = 15000)
    {
        // The timeout is checked only between reads of up to 200 ms, so a wait can run slightly
        // past timeoutMs.
        QElapsedTimer t;
        t.start();
        while (!lines().contains(line)) {
            if (t.elapsed() > timeoutMs)
                return false;
            // Once the peer has exited and no more output comes, one last look at what was read
            // decides, instead of waiting out the timeout.
            if (!FProcess.waitForReadyRead(200) && FProcess.state() == QProcess::NotRunning)
                return lines().contains(line);
            FOut += FProcess.readAllStandardOutput();
        }
        return true;
    }
    QStringList lines()
    {
        FOut += FProcess.readAllStandardOutput();
        // The whole output is kept and split again on each call; empty parts are skipped, so a
        // trailing newline adds no line.
        return QString::fromUtf8(FOut).split(u'\n', Qt::SkipEmptyParts);
    }
    // Output after "listening": the hook calls of the hand-offs received so far.
    QStringList calls()
    {
        const QStringList all = lines();
        // If "listening" was never printed, indexOf gives -1 and mid(0) returns every line.
        return all.mid(all.indexOf(u"listening"_s) + 1);
    }
    qint64 pid() const { return FProcess.processId(); }
    QProcess &process() { return FProcess; }
    // SIGCONT comes first so a copy left stopped by SIGSTOP can act on the SIGTERM; a kill follows
    // only if it does not end within 10 s.
    ~TFirstCopy()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            ::kill(pid_t(FProcess.processId()), SIGCONT);
            FProcess.terminate();
            if (!FProcess.waitForFinished(10000))
                FProcess.kill();
            FProcess.waitForFinished(10000);
        }
    }

private:
    QProcess FProcess;
    QByteArray FOut;
};

class StressInstanceTest : public ::testing::Test
{
protected:
    // Every path below lives in this temporary directory, so each test gets its own lock and
    // socket.
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    // Files the instance keeps in the runtime folder; tests check whether they exist after a crash
    // or a clean end.
    QString folder() const { return runtime.path() + u"/quillon-corvane"_s; }
    QString socketPath() const { return folder() + u"/handoff-v1.socket"_s; }
    QString lockPath() const { return folder() + u"/singleton-v1.lock"_s; }

    // On failure the peer's output so far is printed, joined with "|".
    void startFirst(TFirstCopy &first, const QStringList &arguments = {})
    {
        first.start(runtime.path(), arguments);
        ASSERT_TRUE(first.waitFor(u"listening"_s)) << first.lines().join(u'|').toStdString();
    }

    // The second copy gets the same runtime folder, so it finds the first copy's lock; workDir
    // matters when the request is a relative file name.
    TSecondRun runSecond(const QStringList &arguments, const QString &workDir = {})
    {
        QProcess p;
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        QElapsedTimer t;
        t.start();
        p.start(PeerProgram, QStringList{runtime.path()} + arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).trimmed(), t.elapsed()};
    }

    QTemporaryDir runtime;
};

// Sends raw bytes to the first copy and returns its reply, if it gave one before closing.
std::optional<quint32> SendRaw(const QString &path, const QList<QByteArray> &pieces)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return std::nullopt;
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(5000);
        QThread::msleep(100);
    }
    QByteArray reply;
    // Reading stops at HandoffReplyBytes, or when nothing arrives for 10 s or the peer closes, so
    // DecodeHandoffReply may get fewer bytes than a full reply.
    while (reply.size() < HandoffReplyBytes && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(10000)))
        reply += socket.read(HandoffReplyBytes - reply.size());
    return DecodeHandoffReply(reply);
}

// Builds the 8-byte frame header: the tag, then the payload count, each a little-endian 32-bit
// value.
QByteArray Header(quint32 tag, quint32 count)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(tag, bytes.data());
    qToLittleEndian<quint32>(count, bytes.data() + 4);
    return bytes;
}

// A first copy in standby takes a file, two concurrent texts and a bare start; each import is
// logged as "import N: text", with N the text's length.
TEST_F(StressInstanceTest, SecondCopyHandsOverAndEnds)
{
    TFirstCopy first;
    startFirst(first, {u"--standby"_s});
    ASSERT_TRUE(first.waitFor(u"standby"_s));

    QTemporaryDir work;
    // The relative file name is resolved against the sender's working directory, so the first copy
    // imports the absolute path.
    const TSecondRun file = runSecond({u"--JSON=ok-box.json"_s, u"--standby"_s}, work.path());
    EXPECT_EQ(file.exitCode, 0) << file.error.toStdString();
    EXPECT_TRUE(file.error.isEmpty());
    const QString path = work.path() + u"/ok-box.json"_s;
    EXPECT_TRUE(first.waitFor(u"import %1: %2"_s.arg(path.size()).arg(path)));

    // Several senders at once are served one after the other.
    QProcess a, b;
    // The leading spaces after --json are trimmed: the logged text is 9 characters, the same as
    // for b's bare argument.
    a.start(PeerProgram, {runtime.path(), u"--json"_s, u"  {\"ok\": 1}"_s});
    b.start(PeerProgram, {runtime.path(), u"{\"ok\": 2}"_s});
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);

    // Without a request the first copy only comes to the front.
    EXPECT_EQ(runSecond({u"--standby"_s}).exitCode, 0);
    ASSERT_TRUE(first.waitFor(u"import 9: {\"ok\": 2}"_s));
    QStringList calls = first.calls();
    calls.sort(); // the two concurrent senders may arrive in either order
    // Four restores for the file, a, b and the bare run; the single "standby" comes from the first
    // copy's own start.
    EXPECT_EQ(calls, (QStringList{u"import %1: %2"_s.arg(path.size()).arg(path), u"import 9: {\"ok\": 1}"_s,
                                  u"import 9: {\"ok\": 2}"_s, u"restore"_s, u"restore"_s, u"restore"_s, u"restore"_s,
                                  u"standby"_s}));
}

TEST_F(StressInstanceTest, RejectedRequestReportedOnBothSides)
{
    TFirstCopy first;
    // The first copy rejects its own startup JSON and logs the error under "startup" before any
    // hand-off.
    startFirst(first, {u"{\"bad\": 0}"_s});
    ASSERT_TRUE(first.waitFor(u"startup Ошибка входного JSON: отклонено"_s));

    // A rejected request makes the sender exit with 1 and NotAccepted, while the first copy logs
    // the same error as "status" after its "restore".
    const TSecondRun second = runSecond({u"{\"bad\": 1}"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.error, NotAccepted);
    ASSERT_TRUE(first.waitFor(u"status Ошибка входного JSON: отклонено"_s));
    EXPECT_EQ(first.calls(), (QStringList{u"import 10: {\"bad\": 0}"_s, u"startup Ошибка входного JSON: отклонено"_s,
                                          u"import 10: {\"bad\": 1}"_s, u"restore"_s,
                                          u"status Ошибка входного JSON: отклонено"_s}));
}

TEST_F(StressInstanceTest, CommandLineErrorBeforeAnything)
{
    // Two JSON arguments are refused before the lock is taken, so no lock file is left in the
    // folder.
    const TSecondRun second = runSecond({u"a.json"_s, u"--json"_s, u"b.json"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.error, u"Укажите только один JSON.");
    EXPECT_FALSE(QFile::exists(lockPath()));
}

TEST_F(StressInstanceTest, StoppedFirstCopyMakesTheSenderGiveUp)
{
    TFirstCopy first;
    startFirst(first);
    // A stopped first copy accepts the connection in the kernel but never answers, so the sender
    // gives up with Busy after at least about 4.5 s.
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGSTOP), 0);
    const TSecondRun second = runSecond({u"{\"ok\": 1}"_s});
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGCONT), 0);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.error, Busy);
    EXPECT_GE(second.elapsedMs, 4500);
    EXPECT_LT(second.elapsedMs, 30000);

    // Resumed, it takes the request that waited and serves the next one.
    EXPECT_EQ(runSecond({u"{\"ok\": 2}"_s}).exitCode, 0);
    EXPECT_TRUE(first.waitFor(u"import 9: {\"ok\": 2}"_s));
    // The request queued while the copy was stopped is still imported after SIGCONT, next to the
    // new one.
    EXPECT_TRUE(first.calls().contains(u"import 9: {\"ok\": 1}"_s));
}

TEST_F(StressInstanceTest, RequestsWaitWhileTheFirstCopyIsNotReady)
{
    // Not ready for 2 s: the sender waits and is served; its reply comes after the wait.
    {
        TFirstCopy first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With a 2000 ms busy time the sender waits instead of failing, so its run takes at least
        // 1000 ms and ends with 0.
        env.insert(u"INSTANCE_PEER_BUSY_MS"_s, u"2000"_s);
        first.start(runtime.path(), {}, env);
        ASSERT_TRUE(first.waitFor(u"listening"_s));
        const TSecondRun second = runSecond({u"{\"ok\": 1}"_s});
        EXPECT_EQ(second.exitCode, 0) << second.error.toStdString();
        EXPECT_GE(second.elapsedMs, 1000);
        ASSERT_TRUE(first.waitFor(u"restore"_s));
        EXPECT_EQ(first.calls(), (QStringList{u"import 9: {\"ok\": 1}"_s, u"restore"_s}));
    }
    // Not ready for longer than the sender waits: it reports the busy message, and its request
    // is never carried out afterwards; the next one is.
    TFirstCopy first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A 9000 ms busy time is longer than the sender waits, so this sender reports Busy.
    env.insert(u"INSTANCE_PEER_BUSY_MS"_s, u"9000"_s);
    first.start(runtime.path(), {}, env);
    ASSERT_TRUE(first.waitFor(u"listening"_s));
    const TSecondRun refused = runSecond({u"{\"ok\": 2}"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.error, Busy);
    QThread::msleep(5000); // past the 9 s
    EXPECT_EQ(runSecond({u"{\"ok\": 3}"_s}).exitCode, 0);
    ASSERT_TRUE(first.waitFor(u"restore"_s));
    // Only request 3 appears: the refused request 2 is never imported once the first copy becomes
    // ready.
    EXPECT_EQ(first.calls(), (QStringList{u"import 9: {\"ok\": 3}"_s, u"restore"_s}));
}

TEST_F(StressInstanceTest, KilledFirstCopyNeverBlocksTheNextStart)
{
    {
        TFirstCopy crashed;
        startFirst(crashed);
        // SIGKILL gives no chance to clean up, so the lock and socket files stay behind, and a new
        // first copy must still start and serve.
        crashed.process().kill();
        ASSERT_TRUE(crashed.process().waitForFinished(10000));
    }
    EXPECT_TRUE(QFile::exists(lockPath()));
    EXPECT_TRUE(QFile::exists(socketPath()));

    TFirstCopy next;
    startFirst(next);
    const TSecondRun second = runSecond({u"{\"ok\": 1}"_s});
    EXPECT_EQ(second.exitCode, 0) << second.error.toStdString();
    EXPECT_TRUE(next.waitFor(u"restore"_s));
}

TEST_F(StressInstanceTest, EndedFirstCopyLeavesNothingBehind)
{
    TFirstCopy first;
    startFirst(first);
    // SIGTERM is handled as a normal end: exit code 0 with lock and socket removed.
    first.process().terminate();
    ASSERT_TRUE(first.process().waitForFinished(10000));
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lockPath()));
    EXPECT_FALSE(QFile::exists(socketPath()));
}

TEST_F(StressInstanceTest, SenderWaitsForTheFirstCopyToListen)
{
    TFirstCopy first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The peer prints "first" before it starts listening 2 s later; a sender started in that gap
    // must wait and still be served.
    env.insert(u"INSTANCE_PEER_LISTEN_DELAY_MS"_s, u"2000"_s);
    first.start(runtime.path(), {}, env);
    ASSERT_TRUE(first.waitFor(u"first"_s));
    const TSecondRun second = runSecond({u"{\"ok\": 1}"_s});
    EXPECT_EQ(second.exitCode, 0) << second.error.toStdString();
    ASSERT_TRUE(first.waitFor(u"restore"_s));
    EXPECT_EQ(first.lines(), (QStringList{u"first"_s, u"listening"_s, u"import 9: {\"ok\": 1}"_s, u"restore"_s}));
}

TEST_F(StressInstanceTest, FirstCopyThatNeverListensIsReportedAfterTenSeconds)
{
    // The lock is held in this process but Listen is never called, so the sender finds no listener
    // and gives up after about ten seconds.
    TStressInstance holder(runtime.path());
    ASSERT_TRUE(holder.TakeLock());
    const TSecondRun second = runSecond({u"{\"ok\": 1}"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.error, NotYetRunning);
    EXPECT_GE(second.elapsedMs, 9500);
}

TEST_F(StressInstanceTest, MalformedFramesAnsweredWithZeroAndSilentClientsDropped)
{
    TFirstCopy first;
    startFirst(first);
    QElapsedTimer t;
    t.start();
    QLocalSocket silent;
    silent.connectToServer(socketPath());
    ASSERT_TRUE(silent.waitForConnected(5000));
    QLocalSocket partial;
    partial.connectToServer(socketPath());
    ASSERT_TRUE(partial.waitForConnected(5000));
    // The header announces 100 bytes but only 10 follow, so this client stays silent mid-frame.
    partial.write(Header(HandoffTag, 100) + QByteArray(10, 'a'));
    ASSERT_TRUE(partial.waitForBytesWritten(5000));

    // A wrong tag, a count of 3, an oversized count and a count of zero are each answered with
    // HandoffMalformed.
    EXPECT_EQ(SendRaw(socketPath(), {Header(0x4C4C4A32, 2) + QByteArray(2, 0)}), HandoffMalformed);
    EXPECT_EQ(SendRaw(socketPath(), {Header(HandoffTag, 3) + QByteArray(3, 'a')}), HandoffMalformed);
    // Only 1000 of the announced bytes are sent, yet a reply comes, so the size is judged from the
    // header alone.
    EXPECT_EQ(SendRaw(socketPath(), {Header(HandoffTag, 2097154) + QByteArray(1000, 'a')}), HandoffMalformed);
    EXPECT_EQ(SendRaw(socketPath(), {Header(HandoffTag, 0)}), HandoffMalformed);
    // A valid frame in pieces, the header itself split.
    const QByteArray frame = EncodeHandoff(u"{\"ok\": 3}"_s);
    // The pieces are 3, 6 and the rest, so the 8-byte header arrives across two reads and its
    // second read also brings the first payload byte.
    EXPECT_EQ(SendRaw(socketPath(), {frame.left(3), frame.mid(3, 6), frame.mid(9)}), HandoffAccepted);
    // While the silent clients hang on, a normal hand-off goes through.
    const TSecondRun second = runSecond({u"{\"ok\": 4}"_s});
    EXPECT_EQ(second.exitCode, 0) << second.error.toStdString();
    // Everything so far must finish within 4.5 s, well before the silent clients are dropped.
    EXPECT_LT(t.elapsed(), 4500) << "the silent clients held up the others";

    EXPECT_TRUE(silent.state() == QLocalSocket::UnconnectedState || silent.waitForDisconnected(20000));
    EXPECT_TRUE(partial.state() == QLocalSocket::UnconnectedState || partial.waitForDisconnected(20000));
    // Silent clients are dropped no earlier than SilenceMs after connecting, minus 100 ms of
    // slack.
    EXPECT_GE(t.elapsed(), TStressInstance::SilenceMs - 100);
    // The half-sent frame gets no reply bytes at all: the connection is just closed.
    EXPECT_TRUE(partial.readAll().isEmpty());
    EXPECT_TRUE(first.waitFor(u"import 9: {\"ok\": 4}"_s));
    // Only the two valid frames reach the hook; none of the malformed ones leaves an import.
    EXPECT_EQ(first.calls(), (QStringList{u"import 9: {\"ok\": 3}"_s, u"restore"_s, u"import 9: {\"ok\": 4}"_s, u"restore"_s}));
}

TEST_F(StressInstanceTest, AFloodOfStalledSendersNeverMakesAHandOffFail)
{
    // Twenty connections of the same user that send only the tag and then nothing: more than
    // the slots. Each hand-off waits its turn, connected, and goes through; none is told
    // "busy" while the flood goes on.
    TFirstCopy first;
    startFirst(first);
    // Twenty clients each send only the 4-byte tag and then go quiet.
    std::vector<std::unique_ptr<QLocalSocket>> flood(20);
    const auto refill = [&] {
        for (auto &socket : flood) {
            // waitForDisconnected(0) only polls; a socket that is still connected stays, and one
            // the server dropped or never connected is replaced.
            if (socket && socket->state() == QLocalSocket::ConnectedState && !socket->waitForDisconnected(0))
                continue;
            socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(socketPath());
            if (socket->waitForConnected(5000)) {
                QByteArray tag(4, Qt::Uninitialized);
                qToLittleEndian<quint32>(HandoffTag, tag.data());
                socket->write(tag);
                socket->waitForBytesWritten(5000);
            }
        }
    };
    // The flood is topped up before each of three hand-offs, so each real sender meets a full
    // flood and must still exit with 0.
    for (int i = 0; i < 3; ++i) {
        refill();
        const TSecondRun second = runSecond({u"{\"ok\": %1}"_s.arg(i)});
        EXPECT_EQ(second.exitCode, 0) << i << ": " << second.error.toStdString();
        EXPECT_TRUE(first.waitFor(u"import 9: {\"ok\": %1}"_s.arg(i)));
    }
}

TEST_F(StressInstanceTest, TheSenderTriesAgainWhenItsConnectionIsDroppedUnanswered)
{
    // A first copy that drops the first connection without a word, as one with every slot
    // taken used to, and answers the next.
    QDir().mkpath(folder());
    // The folder is made owner-only (0700), since a wider mode is refused, and a plain
    // QLocalServer plays the first copy.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLocalServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    // HandOff blocks, so it runs on its own thread while this thread drives the server.
    std::unique_ptr<QThread> sender(QThread::create([&] {
        TStressInstance second(runtime.path());
        try {
            second.HandOff(u"{\"ok\": 1}"_s);
        } catch (const EStressError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }));
    sender->start();
    ASSERT_TRUE(server.waitForNewConnection(10000));
    // The first connection is closed unanswered; the sender must connect again rather than fail.
    server.nextPendingConnection()->abort();
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QLocalSocket *again = server.nextPendingConnection();
    THandoffDecoder decoder;
    while (decoder.state() == THandoffDecoder::TState::NeedMore
           && (again->bytesAvailable() > 0 || again->waitForReadyRead(10000)))
        decoder.feed(again->read(decoder.wanted()));
    ASSERT_EQ(decoder.state(), THandoffDecoder::TState::Complete);
    EXPECT_EQ(decoder.text(), u"{\"ok\": 1}"_s);
    again->write(EncodeHandoffReply(HandoffAccepted));
    again->waitForBytesWritten(5000);
    // The accepted reply lets HandOff return without throwing; a throw would fail the test inside
    // the thread.
    ASSERT_TRUE(sender->wait(20000));
}

TEST_F(StressInstanceTest, OversizedRequestIsNotAccepted)
{
    TFirstCopy first;
    startFirst(first);
    TStressInstance sender(runtime.path());
    // The lock is held by the first copy, so this instance can only send.
    ASSERT_FALSE(sender.TakeLock());
    // The text holds HandoffMaxBytes / 2 'x' characters plus the JSON around them.
    const QString huge = u"{\"ok\": \""_s + QString(HandoffMaxBytes / 2, u'x') + u"\"}"_s;
    try {
        sender.HandOff(huge);
        FAIL() << "accepted";
    } catch (const EStressError &e) {
        // The oversized request is answered with NotAccepted, and afterwards the first copy serves
        // normally with no import of the large text.
        EXPECT_EQ(e.message(), NotAccepted);
    }
    EXPECT_EQ(runSecond({u"{\"ok\": 1}"_s}).exitCode, 0);
    EXPECT_TRUE(first.waitFor(u"restore"_s));
    EXPECT_EQ(first.calls(), (QStringList{u"import 9: {\"ok\": 1}"_s, u"restore"_s}));
}

TEST_F(StressInstanceTest, HandlerNeverEnteredTwice)
{
    // A handler that spins an event loop (a message box, say) sees the next sender only
    // after it has returned.
    TStressInstance instance(runtime.path());
    // The lock is taken before Listen; the test on private folders shows Listen without the lock
    // throwing EDataError.
    ASSERT_TRUE(instance.TakeLock());
    int depth = 0, deepest = 0;
    QStringList received;
    // depth counts how deeply the handler is entered; a second sender served during the nested
    // loop would push deepest to 2.
    instance.Listen([&](const QString &text) {
        deepest = qMax(deepest, ++depth);
        received << text;
        QEventLoop nested;
        QTimer::singleShot(300, &nested, &QEventLoop::quit);
        nested.exec();
        --depth;
        return HandoffAccepted;
    });

    QProcess a, b;
    QEventLoop loop;
    int finished = 0;
    for (QProcess *p : {&a, &b})
        QObject::connect(p, &QProcess::finished, &loop, [&] {
            if (++finished == 2)
                loop.quit();
        });
    // The 30 s timer ends the loop even if a sender never finishes.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    a.start(PeerProgram, {runtime.path(), u"a.json"_s});
    b.start(PeerProgram, {runtime.path(), u"b.json"_s});
    loop.exec();
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(deepest, 1);
}

// A second instance on the same folder cannot lock or listen, the created folder is mode 0700, and
// a folder that is group or other readable or a symlink is refused with EDataError.
TEST_F(StressInstanceTest, OneLockPerFolderAndOnlyAPrivateFolder)
{
    TStressInstance one(runtime.path());
    TStressInstance two(runtime.path());
    ASSERT_TRUE(one.TakeLock());
    EXPECT_FALSE(two.TakeLock());
    EXPECT_THROW(two.Listen([](const QString &) { return HandoffAccepted; }), EDataError);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    QTemporaryDir open;
    ASSERT_TRUE(QDir(open.path()).mkdir(u"quillon-corvane"_s));
    ::chmod(QFile::encodeName(open.path() + u"/quillon-corvane"_s).constData(), 0755);
    EXPECT_THROW(TStressInstance(open.path()).TakeLock(), EDataError);

    QTemporaryDir linked;
    ASSERT_TRUE(QFile::link(folder(), linked.path() + u"/quillon-corvane"_s));
    EXPECT_THROW(TStressInstance(linked.path()).TakeLock(), EDataError);
}

} // namespace
