// The Corvane program as users and scripts start it: real processes, each test with its own
// program folder (a copy of the program, its userdata beside it) and its own runtime folder.
// The program runs under the test switch CORVANE_TEST_MESSAGES_TO_STDERR: no box is shown,
// box texts and status lines come on stderr ("box: ...", "status: ...").

#include "StressHandoff.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Google Test finds this by argument lookup when an assertion fails on a QString, and prints the
// value as quoted UTF-8 text instead of raw bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The built executable in the build tree; it is never run in place, because each test links or
// copies it into its own program folder.
const QString Program = QStringLiteral(TEST_BINARY_DIR "/bin/corvane");
// The sending copy prints these whole lines on stderr for a busy reply and for a refusal; tests
// look for an exact match.
const QString Busy = u"Программа занята. Повторите передачу JSON после завершения расчёта."_s;
const QString NotAccepted = u"Данные не приняты. Причина указана в окне программы."_s;

// A request where only the length varies, so the saved Edit1 value shows which box the window took
// last; for example, 512 gives a 512 × 300 × 200 box.
QByteArray BoxRequest(int length)
{
    return R"({"dimensionsMm": {"length": )" + QByteArray::number(length) + R"(, "width": 300, "height": 200}})";
}

// Checks the condition every 50 ms until it holds; once more than the given seconds have passed it
// gives false, even if the condition would have turned true a moment later.
bool Eventually(const std::function<bool()> &condition, int seconds = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so a path such as elsewhere/box2.json can be written into a
    // fresh root.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Inside this helper an ASSERT returns only from the helper; the calling test records the
    // failure and goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A producer's way to drop a request: written under another name, then renamed.
void DropRequest(const QString &path, const QByteArray &bytes)
{
    // The temporary file sits in the target's own folder, so the rename moves no data and the
    // final name only ever names a complete file; QFile::rename will not replace an existing file,
    // so any earlier request must already be gone.
    const QString temporary = QFileInfo(path).path() + u"/.incoming"_s;
    WriteFile(temporary, bytes);
    ASSERT_TRUE(QFile::rename(temporary, path));
}

QByteArray Header(quint32 tag, quint32 count)
{
    // Eight bytes: the tag, then the count, each a 32-bit little-endian word; leaving the buffer
    // uninitialized is harmless because both words overwrite it.
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(tag, bytes.data());
    qToLittleEndian<quint32>(count, bytes.data() + 4);
    return bytes;
}

// Sends raw bytes to a running copy; its reply, if it gave one.
std::optional<quint32> SendRaw(const QString &socketPath, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // If no connection is made within 5 s there is no reply to decode, and the result is nullopt.
    if (!socket.waitForConnected(5000))
        return std::nullopt;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    QByteArray reply;
    // Buffered bytes are read before any further wait, until HandoffReplyBytes have come; a peer
    // that stays silent for 10 s ends the loop, and the short reply goes to DecodeHandoffReply as
    // it is.
    while (reply.size() < HandoffReplyBytes && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(10000)))
        reply += socket.read(HandoffReplyBytes - reply.size());
    return DecodeHandoffReply(reply);
}

// The result of running one copy to its end: the exit code, the stderr lines with empty lines
// dropped, and the time from start to finish.
struct TRun
{
    int exitCode = -1;
    QStringList errorLines;
    qint64 elapsedMs = 0;
};

// Each test gets a fresh temporary root: bin holds the program and its userdata, run is the
// runtime folder, and home holds the other XDG folders, so no test sees another test's settings or
// socket.
class CorvaneProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir().mkpath(ProgramDir() + u"/userdata"_s)); // a portable copy
        ASSERT_TRUE(QDir().mkpath(RuntimeDir()));
        // Owner-only access, 0700, as the XDG base directory rules require of a runtime folder;
        // the hand-off socket is made under it.
        ASSERT_EQ(::chmod(QFile::encodeName(RuntimeDir()).constData(), 0700), 0);
        // The program folder is the executable's: a link where the file system allows one.
        if (::link(QFile::encodeName(Program).constData(), QFile::encodeName(Executable()).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(Program, Executable()));
        }
    }

    void TearDown() override
    {
        // A copy left stopped by SIGSTOP is continued first, then killed and waited for up to 10
        // s; every process in FRunning is deleted here, running or not.
        for (QProcess *p : std::as_const(FRunning)) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished(10000);
            }
            delete p;
        }
    }

    QString Path(const QString &name) const { return FRoot.filePath(name); }
    QString ProgramDir() const { return Path(u"bin"_s); }
    QString Executable() const { return Path(u"bin/corvane"_s); }
    QString UserFile(const QString &name) const { return Path(u"bin/userdata/"_s + name); }
    QString RuntimeDir() const { return Path(u"run"_s); }
    // The socket sits under this test's own XDG_RUNTIME_DIR, so copies started by different tests
    // never find each other.
    QString SocketPath() const { return RuntimeDir() + u"/quillon-corvane/handoff-v1.socket"_s; }

    // Every XDG folder points inside the root; the offscreen platform needs no display, and the
    // test switch sends box texts and status lines to stderr.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, RuntimeDir());
        env.insert(u"XDG_CONFIG_HOME"_s, Path(u"home/config"_s));
        env.insert(u"XDG_DATA_HOME"_s, Path(u"home/data"_s));
        env.insert(u"XDG_CACHE_HOME"_s, Path(u"home/cache"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"CORVANE_TEST_MESSAGES_TO_STDERR"_s, u"1"_s);
        return env;
    }

    // A first copy; it can take hand-offs once its first status line is out.
    QProcess *StartFirst(const QStringList &arguments)
    {
        // FRunning owns the process rather than the caller; TearDown kills it if needed and
        // deletes it.
        auto *p = new QProcess;
        FRunning << p;
        p->setProcessEnvironment(Environment());
        p->setWorkingDirectory(FRoot.path());
        p->start(Executable(), arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        // Hand-offs are sent only after the first "status: " line, once the first copy can take
        // them.
        EXPECT_TRUE(WaitForError(p, [](const QString &line) { return line.startsWith(u"status: "); }))
            << ErrorLines(p).join(u'|').toStdString();
        return p;
    }

    QStringList ErrorLines(QProcess *p)
    {
        // stderr collects in FErrors, so each call returns every line so far, not just the new
        // ones; a line still being written may come back cut short.
        FErrors[p] += p->readAllStandardError();
        return QString::fromUtf8(FErrors[p]).split(u'\n', Qt::SkipEmptyParts);
    }

    bool WaitForError(QProcess *p, const std::function<bool(const QString &)> &match, int seconds = 60)
    {
        QElapsedTimer clock;
        clock.start();
        // The lines are checked before the process state, so a match that came just before an exit
        // still counts; a copy that has ended without a match stops the wait early.
        for (;;) {
            for (const QString &line : ErrorLines(p))
                if (match(line))
                    return true;
            if (clock.elapsed() > seconds * 1000 || p->state() == QProcess::NotRunning)
                return false;
            // Waits at most 200 ms for more stderr, so the deadline and the process state are
            // checked again at that rate.
            p->waitForReadyRead(200);
        }
    }
    bool WaitForLine(QProcess *p, const QString &line, int seconds = 60)
    {
        return WaitForError(p, [&line](const QString &l) { return l == line; }, seconds);
    }

    // Ends a first copy as a logout does; its exit code.
    int Terminate(QProcess *p)
    {
        ::kill(pid_t(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(60000));
        // The last stderr is read after the exit, so later ErrorLines calls include it.
        ErrorLines(p);
        // A crash gives -1, so a test that expects 0 passes only on a normal exit with code 0.
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }

    // Runs a copy to its end, in workDir or else the root; its stderr is read in one piece after
    // it finishes.
    TRun Run(const QStringList &arguments, const QString &workDir = {})
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.setWorkingDirectory(workDir.isEmpty() ? FRoot.path() : workDir);
        QElapsedTimer clock;
        clock.start();
        p.start(Executable(), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts),
                clock.elapsed()};
    }

    // Plain text matching of "name=" in any section; the first matching line wins, and a missing
    // file or key gives an empty QString.
    QString SavedValue(const QString &name)
    {
        QFile f(UserFile(u"settings.ini"_s));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (line.trimmed().startsWith(name + u'='))
                return line.trimmed().mid(name.size() + 1);
        return {};
    }

    QStringList Files(const QString &folder) const
    {
        // Hidden files are listed too, so a leftover .incoming would show up; names come sorted.
        return QDir(Path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Removed with everything in it when the fixture is destroyed, which happens after TearDown
    // has stopped the processes.
    QTemporaryDir FRoot;
    QList<QProcess *> FRunning;
    // The stderr bytes read so far from each process, kept across ErrorLines calls.
    QHash<QProcess *, QByteArray> FErrors;
};

// A second copy that starts with a box hands it to the running first copy and exits 0; the value
// saved at SIGTERM is the handed-over length.
TEST_F(CorvaneProgram, SecondCopyHandsItsBoxToTheFirst)
{
    WriteFile(Path(u"box1.json"_s), BoxRequest(411));
    QProcess *first = StartFirst({u"--json"_s, u"box1.json"_s});
    // Before anything is sent, the test waits for the status line that begins with "Марка".
    ASSERT_TRUE(WaitForError(first, [](const QString &l) { return l.startsWith(u"status: Марка"); }))
        << ErrorLines(first).join(u'|').toStdString();

    // A relative path is the second copy's own: the first copy runs elsewhere.
    WriteFile(Path(u"elsewhere/box2.json"_s), BoxRequest(512));
    // The second copy runs in elsewhere, where box2.json exists; the first copy's folder has no
    // such file.
    const TRun second = Run({u"box2.json"_s}, Path(u"elsewhere"_s));
    EXPECT_EQ(second.exitCode, 0) << second.errorLines.join(u'|').toStdString();

    // A box that cannot be read: refused on both sides, the window keeps the last box.
    const TRun refused = Run({u"--json={\"dimensionsMm\": 5}"_s});
    // The inline JSON gives dimensionsMm as a number, so the sender exits 1 with NotAccepted, and
    // the first copy reports the JSON error in its status line.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errorLines.contains(NotAccepted)) << refused.errorLines.join(u'|').toStdString();
    EXPECT_TRUE(WaitForError(first, [](const QString &l) { return l.startsWith(u"status: Ошибка входного JSON: "); }));

    EXPECT_EQ(Terminate(first), 0);
    // The value is 512, not 411: the second box replaced the start-up box, and the refused one
    // changed nothing.
    EXPECT_EQ(SavedValue(u"Edit1"_s), u"512");
}

// SIGSTOP leaves the first copy's socket in place, but nothing answers on it; the sender waits and
// then gives up with Busy and exit code 1.
TEST_F(CorvaneProgram, StoppedFirstCopyMakesTheSenderReportBusy)
{
    QProcess *first = StartFirst({});
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    WriteFile(Path(u"box.json"_s), BoxRequest(420));
    const TRun second = Run({u"box.json"_s});
    // The copy is continued at once, so Terminate can end it normally.
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errorLines.contains(Busy)) << second.errorLines.join(u'|').toStdString();
    // Only a lower bound is checked: the sender does not give up before about 4.5 s.
    EXPECT_GE(second.elapsedMs, 4500);
    EXPECT_EQ(Terminate(first), 0);
}

// A copy killed with SIGKILL gets no chance to clean up; the next start must still become the
// first copy and accept the 433 box.
TEST_F(CorvaneProgram, KilledFirstCopyNeverBlocksTheNextStart)
{
    QProcess *crashed = StartFirst({});
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(10000));

    WriteFile(Path(u"box.json"_s), BoxRequest(433));
    QProcess *next = StartFirst({});
    const TRun second = Run({u"box.json"_s});
    EXPECT_EQ(second.exitCode, 0) << second.errorLines.join(u'|').toStdString();
    EXPECT_EQ(Terminate(next), 0);
    EXPECT_EQ(SavedValue(u"Edit1"_s), u"433");
}

// Each malformed frame gets HandoffMalformed while a silent client stays connected; a real
// hand-off afterwards still works, so neither of them holds up the listener.
TEST_F(CorvaneProgram, RawFramesAreRefusedAndTheWindowStaysResponsive)
{
    QProcess *first = StartFirst({});
    QLocalSocket silent; // connects and never sends: dropped after a while, blocks nobody
    silent.connectToServer(SocketPath());
    ASSERT_TRUE(silent.waitForConnected(5000));

    // Any tag other than HandoffTag is refused.
    EXPECT_EQ(SendRaw(SocketPath(), Header(0x4C4C4A32, 2) + QByteArray(2, 0)), HandoffMalformed); // wrong tag
    EXPECT_EQ(SendRaw(SocketPath(), Header(HandoffTag, 3) + QByteArray(3, 'a')), HandoffMalformed); // odd count
    // No payload follows: the header alone is refused because of its count.
    EXPECT_EQ(SendRaw(SocketPath(), Header(HandoffTag, 2097154)), HandoffMalformed);                // oversize

    WriteFile(Path(u"box.json"_s), BoxRequest(444));
    const TRun second = Run({u"box.json"_s});
    EXPECT_EQ(second.exitCode, 0) << second.errorLines.join(u'|').toStdString();
    // The silent client has either been dropped already or is dropped within 30 s.
    EXPECT_TRUE(silent.state() == QLocalSocket::UnconnectedState || silent.waitForDisconnected(30000));
    EXPECT_EQ(Terminate(first), 0);
    EXPECT_EQ(SavedValue(u"Edit1"_s), u"444");
}

// Each bad argument list ends with exit code 1 and its message on stderr, before a window exists.
TEST_F(CorvaneProgram, CommandLineErrorsEndTheStartWithTheirMessage)
{
    struct TCase
    {
        QStringList Arguments;
        QString Message;
    };
    // clang-format off
    const TCase cases[] = {
        {{u"--json"_s},                              u"После --json нужен файл или объект JSON."_s},
        {{u"a.json"_s, u"--JSON"_s, u"b.json"_s},    u"Укажите только один JSON."_s},
        {{u"a.json"_s, u"b.json"_s},                 u"Укажите один файл JSON или параметр --standby."_s},
        {{u"--json="_s},                             u"Укажите один файл JSON или параметр --standby."_s},
    };
    // clang-format on
    for (const TCase &c : cases) {
        // All cases share one root; none of them gets far enough to write settings, so the single
        // check after the loop covers all four.
        const TRun run = Run(c.Arguments);
        EXPECT_EQ(run.exitCode, 1) << c.Arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errorLines.contains(c.Message)) << run.errorLines.join(u'|').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(UserFile(u"settings.ini"_s))) << "no window was created";
}

TEST_F(CorvaneProgram, StandbyAnswersTheWatchedFolder)
{
    // The start-up box is calculated while the window stays hidden; duty creates its
    // settings and folders.
    WriteFile(Path(u"box.json"_s), BoxRequest(455));
    // With --standby and a box, the box is calculated at start, then duty begins with its default
    // settings.
    QProcess *first = StartFirst({u"--standby"_s, u"box.json"_s});
    ASSERT_TRUE(WaitForError(first, [](const QString &l) { return l.startsWith(u"status: Дежурство включено."); }))
        << ErrorLines(first).join(u'|').toStdString();
    // Duty's settings at the first start include a poll interval of 5 seconds.
    EXPECT_EQ(SavedValue(u"Seconds"_s), u"5");
    const QString in = u"bin/userdata/duty/in/"_s;
    ASSERT_TRUE(QFileInfo(Path(in)).isDir());

    DropRequest(Path(in + u"input.json"_s), BoxRequest(466));
    // The claimed request is deleted last, once its report and archive copy are safe.
    ASSERT_TRUE(Eventually([&] { return Files(in).isEmpty(); })) << Files(in).join(u' ').toStdString();
    // One archive copy and one report, whose name starts with the request's name "input-" and ends
    // in .pdf.
    EXPECT_EQ(Files(u"bin/userdata/duty/archive"_s).size(), 1);
    const QStringList reports = Files(u"bin/userdata/duty/reports"_s);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().startsWith(u"input-"_s) && reports.first().endsWith(u".pdf"_s));

    // A request that cannot be calculated suspends duty; without a notification area the
    // window comes up with the message, and the request keeps its name.
    DropRequest(Path(in + u"input.json"_s), R"({"dimensionsMm": {"length": 400}})");
    // This request has a length but no width or height.
    ASSERT_TRUE(WaitForError(first, [](const QString &l) { return l.startsWith(u"box: Дежурство приостановлено: "); }))
        << ErrorLines(first).join(u'|').toStdString();
    EXPECT_EQ(Files(in), QStringList{u"input.json"_s});

    EXPECT_EQ(Terminate(first), 0);
    // The value is 466, from the good duty request; the failed request never reached the inputs.
    EXPECT_EQ(SavedValue(u"Edit1"_s), u"466");
    // Still one report: the failed request produced none.
    EXPECT_EQ(Files(u"bin/userdata/duty/reports"_s).size(), 1);
}

TEST_F(CorvaneProgram, StandbyWithBadDutySettingsEndsWithTheMessage)
{
    WriteFile(UserFile(u"settings.ini"_s), "[Duty]\r\nInputDir=no-such-folder\r\n");
    // Here duty's input folder is given as a relative path to a folder that does not exist; with
    // --standby the start ends with exit 1 and the duty message.
    const TRun run = Run({u"--standby"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorLines.contains(u"Дежурство приостановлено: Каталог наблюдения не существует."_s))
        << run.errorLines.join(u'|').toStdString();
}

// A logout while the start-up error box is open: the box is a real one here (no test switch),
// and the signal closes it, then the window as "Выход" does.
TEST_F(CorvaneProgram, TerminationClosesTheStartUpErrorBox)
{
    // Started by hand rather than with StartFirst, because the test switch must be off and no
    // "status: " line is awaited.
    auto *p = new QProcess;
    FRunning << p;
    QProcessEnvironment env = Environment();
    env.remove(u"CORVANE_TEST_MESSAGES_TO_STDERR"_s);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(FRoot.path());
    p->start(Executable(), {u"missing.corvane.json"_s});
    // Even without the switch, the error text reaches stderr, which is what the test waits for.
    ASSERT_TRUE(WaitForError(p, [](const QString &l) { return l.startsWith(u"Ошибка входного JSON: "); }))
        << ErrorLines(p).join(u'|').toStdString();
    // A fixed pause, not a check: nothing tells the test that the box is on screen.
    QThread::msleep(300); // the box is up
    ASSERT_EQ(p->state(), QProcess::Running);

    ::kill(pid_t(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(10000)) << "still running 10 s after SIGTERM";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    // settings.ini is written only if the close took the normal exit path, which saves the inputs.
    EXPECT_TRUE(QFileInfo::exists(UserFile(u"settings.ini"_s))) << "closed as Выход does, with the inputs saved";
}

} // namespace
