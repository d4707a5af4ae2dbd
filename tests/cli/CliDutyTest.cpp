// corvane-cli duty and batch as services and scripts run them: real processes, real folders.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace {

// Path of the binary under test, fixed at build time.
const QString Cli = QStringLiteral(TEST_BINARY_DIR "/bin/corvane-cli");

// Request text with the given length, width 300, height 200 and profile C; `more` is spliced in
// before the closing brace, so it must begin with a comma. The result is compared byte for byte
// with archived copies, so boxRequest(400) must always give the same bytes.
QByteArray boxRequest(int length, const QByteArray &more = {})
{
    return R"({"dimensionsMm": {"length": )" + QByteArray::number(length)
           + R"(, "width": 300, "height": 200}, "profile": "C")" + more + "}";
}

// Waits up to a generous limit for a condition that a running process brings about.
bool eventually(const std::function<bool()> &condition, int seconds = 120)
{
    // Checks the condition at least once, then every 20 ms, and returns false once more than
    // `seconds` have passed without it holding.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Blank lines, such as the one after a final newline, give no entry; a line that is not a JSON
// object becomes an empty object instead of being dropped, so counts stay right.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

class CliDutyTest : public ::testing::Test
{
protected:
    // Only the watched folder is made here; reports and archive are left for the duty to create,
    // and files() of a missing folder is empty, so tests can count them before any run.
    void SetUp() override
    {
        QDir().mkpath(path(u"in"_s));
        writeSettings("Seconds=1\r\n");
    }

    QString path(const QString &relative) const { return work.filePath(relative); }
    // ASSERT works here because the function returns void; the QFile closes when it goes out of
    // scope, so the bytes are on disk before the CLI starts.
    void write(const QString &relative, const QByteArray &bytes)
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as "<missing>", so it never equals an expected content,
    // not even an empty one.
    QByteArray read(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden files are included so the producer's dot-named temporaries and any dot-named
    // leftovers count when a folder must be empty; names come sorted.
    QStringList files(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The three folders are relative and resolved against --base, the work folder; lines end in
    // CRLF. For example writeSettings("InputDir=none\r\n") points the watch at a folder that does
    // not exist.
    void writeSettings(const QByteArray &more)
    {
        // The first of two equal keys counts: `more` wins.
        write(u"settings.ini"_s, "[Duty]\r\n" + more + "InputDir=in\r\nReportDir=reports\r\nArchiveDir=archive\r\n");
    }
    // User data lives in its own temporary folder, outside the watched tree; extra arguments go
    // last.
    QStringList dutyArgs(const QStringList &more = {}) const
    {
        return QStringList{u"duty"_s, u"--settings"_s, path(u"settings.ini"_s), u"--base"_s, work.path(),
                           u"--userdata"_s, userDir.path()}
               + more;
    }
    // Runs to the end: exit status, stdout, stderr.
    std::tuple<int, QByteArray, QByteArray> run(const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        p.start(Cli, args);
        // Writing and then closing the channel gives the child its whole input followed by end of
        // file; with no input it sees end of file at once.
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        // A crash fails the run even when its exit code would match.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // Without --once the duty keeps polling until it is signalled; with stopAfterClaim the tests
    // expect it to stop itself right after claiming a request.
    void startDuty(QProcess &p, bool stopAfterClaim = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (stopAfterClaim)
            env.insert(u"CORVANE_DUTY_STOP_AFTER_CLAIM"_s, u"1"_s);
        p.setProcessEnvironment(env);
        p.start(Cli, dutyArgs());
        ASSERT_TRUE(p.waitForStarted());
    }
    // True only when the watched folder holds exactly one file and that file is input.json renamed
    // to a .processing- name.
    bool claimed() const
    {
        const QStringList names = files(u"in"_s);
        return names.size() == 1 && names.first().startsWith(u"input.json.processing-"_s);
    }

    QTemporaryDir work;
    QTemporaryDir userDir;
};

TEST_F(CliDutyTest, OnePollAndItsExitStatus)
{
    // An empty watched folder: exit 0 and no output at all.
    auto [status, out, err] = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 0) << err.toStdString();
    EXPECT_TRUE(out.isEmpty()); // nothing to do

    write(u"in/input.json"_s, boxRequest(400));
    std::tie(status, out, err) = run(dutyArgs({u"--once"_s, u"--language"_s, u"en"_s}));
    EXPECT_EQ(status, 0) << err.toStdString();
    QList<QJsonObject> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_TRUE(lines.first().value(u"ok").toBool());
    // The answer names the request by its original path, not by its claimed name.
    EXPECT_EQ(lines.first().value(u"request").toString(), path(u"in/input.json"_s));
    const QByteArray pictures = read(lines.first().value(u"report").toString());
    // The default report embeds JPEG images, marked by the DCTDecode filter.
    EXPECT_TRUE(pictures.startsWith("%PDF-") && pictures.contains("/DCTDecode"));
    EXPECT_EQ(read(lines.first().value(u"archive").toString()), boxRequest(400));
    // The archive holds the request's exact bytes and the watched folder is empty again.
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    // the verdict of the request, as calc gives it
    const QJsonObject verdict = lines.first().value(u"verdict").toObject();
    EXPECT_EQ(verdict.value(u"task").toString(), u"direct");
    EXPECT_TRUE(verdict.contains(u"pass"));
    EXPECT_TRUE(lines.first().value(u"stack").isObject());
    EXPECT_TRUE(lines.first().value(u"warnings").isArray());

    // The text form, with the drawings of the request.
    write(u"in/input.json"_s, boxRequest(500));
    // The text format embeds TrueType fonts (FontFile2) and no JPEG images.
    std::tie(status, out, err) = run(dutyArgs({u"--once"_s, u"--pdf-format"_s, u"text"_s}));
    EXPECT_EQ(status, 0) << err.toStdString();
    const QByteArray text = read(jsonLines(out).value(0).value(u"report").toString());
    EXPECT_TRUE(text.startsWith("%PDF-") && text.contains("/FontFile2") && !text.contains("/DCTDecode"));

    // A request that is not JSON suspends the duty: exit 1, the reason on stderr, one failed
    // answer without a verdict on stdout, and the request left in place under its own name.
    write(u"in/input.json"_s, "{oops");
    std::tie(status, out, err) = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.contains(u"Дежурство приостановлено: Ожидается корректный объект JSON."_s.toUtf8())) << err.toStdString();
    lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().value(u"ok").toBool());
    EXPECT_FALSE(lines.first().contains(u"verdict"));
    EXPECT_EQ(read(path(u"in/input.json"_s)), "{oops");

    // clang-format off
    const struct { QByteArray settings; QStringList more; QByteArray message; } bad[] = {
        {"Seconds=0\r\n",     {}, u"Интервал должен быть от 1 до 3600 секунд."_s.toUtf8()},
        {"FileName=in.txt\r\n", {}, u"Укажите имя файла JSON без пути и маски, например input.json."_s.toUtf8()},
        {"InputDir=none\r\n", {}, u"Каталог наблюдения не существует."_s.toUtf8()},
        {"Enabled=0\r\n",     {}, "Enabled=0"},
        {"Enabled=no\r\n",    {}, "Enabled=0"},
        {"Enabled=nein\r\n",  {}, u"[Duty] Enabled: ожидается 1 или 0 (true/false, yes/no, on/off), а не \"nein\"."_s.toUtf8()},
        {"Seconds=1\r\n",     {u"--language"_s, u"xx"_s}, "--language"},
        {"Seconds=1\r\n",     {u"extra"_s}, "unexpected argument"},
        {"Seconds=1\r\n",     {u"--pdf-format"_s, u"jpeg"_s}, "--pdf-format"},
    };
    // clang-format on
    for (const auto &c : bad) {
        // Each case runs without --once; a settings or argument error must stop it at once with
        // exit 2 and nothing on stdout. Seconds=1 in `more` wins over nothing, since it comes
        // first; "no" is reported as Enabled=0 just as "0" is, while "nein" is refused.
        writeSettings(c.settings);
        std::tie(status, out, err) = run(dutyArgs(c.more));
        EXPECT_EQ(status, 2) << c.settings.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST_F(CliDutyTest, KilledAfterTheClaimTheRequestComesBackOnRestart)
{
    write(u"in/input.json"_s, boxRequest(400));
    QProcess first;
    startDuty(first, true); // stops itself right after the claim
    ASSERT_TRUE(eventually([this] { return claimed(); }));
    ::kill(pid_t(first.processId()), SIGKILL);
    // SIGKILL gives the duty no chance to clean up, so the claimed file stays under its
    // .processing- name.
    ASSERT_TRUE(first.waitForFinished());
    EXPECT_TRUE(claimed()) << "killed after the claim";
    EXPECT_TRUE(files(u"reports"_s).isEmpty());

    // The restart takes up the claimed file even though its name is no longer input.json, and
    // answers it once.
    auto [status, out, err] = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 0) << err.toStdString();
    const QList<QJsonObject> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_TRUE(lines.first().value(u"ok").toBool());
    EXPECT_EQ(read(lines.first().value(u"archive").toString()), boxRequest(400));
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    EXPECT_EQ(files(u"reports"_s).size(), 1);
}

TEST_F(CliDutyTest, KilledAfterTheAnswerTheRestartFinishesItWithoutAnsweringAgain)
{
    write(u"in/input.json"_s, boxRequest(400));
    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The preloaded shim, whose path is given at build time, makes the run end in a crash at a
    // point the checks below describe.
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(UNLINK_KILL_SHIM));
    // A sanitizer build wants its runtime loaded first; the shim comes before it here.
    env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    killed.setProcessEnvironment(env);
    killed.start(Cli, dutyArgs({u"--once"_s}));
    ASSERT_TRUE(killed.waitForFinished(120000));
    // When it crashed, the report and the archive copy were written and the request had been
    // renamed to a name ending in .answered.
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
    ASSERT_EQ(files(u"reports"_s).size(), 1);
    const QString report = path(u"reports/"_s + files(u"reports"_s).first());
    EXPECT_EQ(files(u"archive"_s).size(), 1);
    ASSERT_EQ(files(u"in"_s).size(), 1);
    EXPECT_TRUE(files(u"in"_s).first().endsWith(u".answered"_s)) << files(u"in"_s).first().toStdString();

    // The restart finishes the request: no second report, no second archive copy.
    auto [status, out, err] = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 0) << err.toStdString();
    const QList<QJsonObject> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_TRUE(lines.first().value(u"ok").toBool());
    // The restart reports the first run's report instead of writing a new one.
    EXPECT_EQ(lines.first().value(u"report").toString(), report);
    EXPECT_EQ(files(u"reports"_s).size(), 1);
    EXPECT_EQ(files(u"archive"_s).size(), 1);
    EXPECT_EQ(read(path(u"archive/"_s + files(u"archive"_s).first())), boxRequest(400));
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    // A third run finds nothing left: exit 0 and empty output.
    std::tie(status, out, err) = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
}

TEST_F(CliDutyTest, KilledBeforeOrAfterAnyStepTheRequestIsAnsweredExactlyOnce)
{
    // Every rename, link, unlink and sync duty makes for one request, as a run that only logs
    // them shows; then, for each, a run killed just before it and one killed just after it,
    // each followed by plain runs until the request is gone. Once with renameat2, once on a
    // file system without it (renames by link and unlink).
    const QString folder = work.path() + u'/';
    // Clears the three folders and writes one request, so each killed run starts from the same
    // state; settings.ini and steps.log sit in the work root and stay.
    const auto fresh = [&] {
        for (const QString &sub : {u"in"_s, u"reports"_s, u"archive"_s})
            QDir(path(sub)).removeRecursively();
        QDir().mkpath(path(u"in"_s));
        write(u"in/input.json"_s, boxRequest(400));
    };
    for (const bool withRenameat2 : {true, false}) {
        // Environment with the step shim preloaded, the step folder, the switch that takes
        // renameat2 away when withRenameat2 is false, and one more variable: CORVANE_STEP_LOG for
        // the logging run or CORVANE_STEP_KILL for a killed run.
        const auto shimmed = [&](const QString &variable, const QString &value) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"LD_PRELOAD"_s, QStringLiteral(STEP_KILL_SHIM));
            env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
            env.insert(u"CORVANE_STEP_FOLDER"_s, folder);
            if (!withRenameat2)
                env.insert(u"CORVANE_STEP_NO_RENAMEAT2"_s, u"1"_s);
            env.insert(variable, value);
            return env;
        };
        fresh();
        const QString log = path(u"steps.log"_s);
        // Removed first so the log holds this run's steps only.
        QFile::remove(log);
        QProcess logged;
        logged.setProcessEnvironment(shimmed(u"CORVANE_STEP_LOG"_s, log));
        logged.start(Cli, dutyArgs({u"--once"_s}));
        ASSERT_TRUE(logged.waitForFinished(120000));
        ASSERT_EQ(logged.exitCode(), 0) << logged.readAllStandardError().toStdString();
        // One step per non-empty log line; the step numbers used for the kills are positions in
        // this list.
        const QStringList steps = QString::fromUtf8(read(log)).split(u'\n', Qt::SkipEmptyParts);
        const QString calls = steps.join(u'\n');
        // Makes sure the logged run really used the calls this mode is meant to cover.
        for (const QString &call : withRenameat2 ? QStringList{u"renameat2 "_s, u"unlink "_s, u"fsync "_s}
                                                 : QStringList{u"link "_s, u"unlink "_s, u"fsync "_s})
            ASSERT_TRUE(calls.contains(call)) << call.toStdString() << "missing in:\n" << calls.toStdString();

        // Two killed runs per logged step: with 12 steps that is 24 runs in each mode.
        for (qsizetype step = 0; step < steps.size(); ++step) {
            for (const QString &phase : {u"before"_s, u"after"_s}) {
                const std::string where = QString::number(step).toStdString() + ' ' + phase.toStdString() + ' '
                                          + steps.at(step).toStdString();
                fresh();
                QProcess killed;
                // The kill point is "step:phase", e.g. "3:after".
                killed.setProcessEnvironment(shimmed(u"CORVANE_STEP_KILL"_s, u"%1:%2"_s.arg(step).arg(phase)));
                killed.start(Cli, dutyArgs({u"--once"_s}));
                ASSERT_TRUE(killed.waitForFinished(120000)) << where;
                // A crash exit shows the kill really happened, i.e. the run got as far as that
                // step.
                ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << where;
                // Up to three plain runs, stopping as soon as the watched folder is empty; a kill
                // that left nothing to do needs none.
                for (int restart = 0; restart < 3 && !files(u"in"_s).isEmpty(); ++restart) {
                    auto [status, out, err] = run(dutyArgs({u"--once"_s}));
                    EXPECT_EQ(status, 0) << where << ": " << err.toStdString();
                }
                EXPECT_TRUE(files(u"in"_s).isEmpty()) << where << ": " << files(u"in"_s).join(u' ').toStdString();
                EXPECT_EQ(files(u"reports"_s).size(), 1)
                    << where << ": " << files(u"reports"_s).join(u' ').toStdString();
                // ASSERT rather than EXPECT because the next line reads the first archive file.
                ASSERT_EQ(files(u"archive"_s).size(), 1)
                    << where << ": " << files(u"archive"_s).join(u' ').toStdString();
                EXPECT_EQ(read(path(u"archive/"_s + files(u"archive"_s).first())), boxRequest(400)) << where;
            }
        }
    }
}

TEST_F(CliDutyTest, AStoredPalletSizeThatIsNoNumberSuspendsAsAFailedCalculation)
{
    // The pallet length sits in [Input] of the same settings file that holds [Duty].
    write(u"settings.ini"_s, "[Input]\r\nPalletL=abc\r\n[Duty]\r\nSeconds=1\r\nInputDir=in\r\nReportDir=reports\r\n"
                             "ArchiveDir=archive\r\n");
    write(u"in/input.json"_s, boxRequest(400));
    auto [status, out, err] = run(dutyArgs({u"--once"_s}));
    EXPECT_EQ(status, 1);
    // A calculation that fails on stored inputs suspends the duty just as a broken request does:
    // exit 1, the exact reason on stderr, the request untouched.
    EXPECT_EQ(err, u"Дежурство приостановлено: Введите конечное число: abc\n"_s.toUtf8());
    const QList<QJsonObject> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_FALSE(lines.first().value(u"ok").toBool());
    EXPECT_EQ(read(path(u"in/input.json"_s)), boxRequest(400));
}

TEST_F(CliDutyTest, TerminationFinishesTheRequestAtHand)
{
    write(u"in/input.json"_s, boxRequest(400));
    QProcess duty;
    startDuty(duty, true);
    ASSERT_TRUE(eventually([this] { return claimed(); }));
    // The stat line puts the state after the command name in parentheses, so ") T " means the duty
    // has stopped itself.
    ASSERT_TRUE(eventually([&] { // stopped in the middle of the request
        QFile stat(u"/proc/%1/stat"_s.arg(duty.processId()));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T ");
    }));
    ::kill(pid_t(duty.processId()), SIGTERM);
    ::kill(pid_t(duty.processId()), SIGCONT);
    // The SIGTERM is pending while the duty is stopped and takes effect once SIGCONT resumes it;
    // it must still finish the request, exit 0 and print one answer.
    ASSERT_TRUE(duty.waitForFinished(120000));
    EXPECT_EQ(duty.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(duty.exitCode(), 0) << duty.readAllStandardError().toStdString();
    EXPECT_EQ(jsonLines(duty.readAllStandardOutput()).size(), 1);
    EXPECT_TRUE(files(u"in"_s).isEmpty());
    EXPECT_EQ(files(u"reports"_s).size(), 1);
    EXPECT_EQ(files(u"archive"_s).size(), 1);
}

TEST_F(CliDutyTest, TwoWatchersAnswerEveryRequestOfAProducer)
{
    QProcess a, b;
    startDuty(a);
    startDuty(b);
    // The producer's rule: write under another name, rename to the watched name once free.
    QSet<QByteArray> sent;
    for (int i = 0; i < 50; ++i) {
        // Each request differs in length and description, so the set comparison at the end catches
        // any lost, duplicated or mixed-up request.
        const QByteArray request = boxRequest(300 + i, R"(, "description": "box )" + QByteArray::number(i) + '"');
        // The temporary name starts with a dot and is not input.json.
        const QString temporary = u"in/.producer-%1.tmp"_s.arg(i);
        write(temporary, request);
        sent.insert(request);
        const QByteArray from = QFile::encodeName(path(temporary)), to = QFile::encodeName(path(u"in/input.json"_s));
        // RENAME_NOREPLACE fails while input.json still exists, so each request waits, for at most
        // 120 seconds, until a watcher has claimed the previous one.
        ASSERT_TRUE(eventually([&] {
            return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
        })) << "request " << i << " never found the name free";
    }
    // Up to 300 seconds for all 50 to be archived, with no file at all left in the watched folder.
    ASSERT_TRUE(eventually([this] { return files(u"archive"_s).size() == 50 && files(u"in"_s).isEmpty(); }, 300))
        << files(u"archive"_s).size() << " archived";
    for (QProcess *p : {&a, &b}) {
        ::kill(pid_t(p->processId()), SIGTERM);
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    QSet<QByteArray> archived;
    for (const QString &name : files(u"archive"_s))
        archived.insert(read(path(u"archive/"_s + name)));
    // Every request archived exactly as sent, 50 reports, and 50 answer lines across both
    // watchers, each ok: none answered twice, none lost.
    EXPECT_EQ(archived, sent);
    EXPECT_EQ(files(u"reports"_s).size(), 50);
    const QList<QJsonObject> answers = jsonLines(a.readAllStandardOutput()) + jsonLines(b.readAllStandardOutput());
    EXPECT_EQ(answers.size(), 50);
    for (const QJsonObject &answer : answers)
        EXPECT_TRUE(answer.value(u"ok").toBool());
}

TEST_F(CliDutyTest, BatchAnswersEveryLineInOrder)
{
    const QByteArray good = boxRequest(400, R"(, "currency": "руб")");
    // Seven lines: a good one, broken JSON, an empty line, a path read as JSON text, flat sizes
    // with a zero height and CRLF, a humidity of 101, and a last one with no final newline. The
    // empty line gets no answer, so six come back.
    const QByteArray input = good + "\n"
                             "{oops\n"
                             "\n"
                             "/etc/passwd\n"
                             R"({"length": 400, "width": 300, "height": 0})" "\r\n"
                             + boxRequest(400, R"(, "corvane": {"humidityPercent": 101})") + "\n"
                             + boxRequest(500); // no final line break
    auto [status, out, err] = run({u"batch"_s, u"--userdata"_s, userDir.path()}, input);
    // Exit 1 because at least one line failed.
    EXPECT_EQ(status, 1) << err.toStdString();
    // Trimmed before splitting so the final newline does not add an empty entry.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6) << out.toStdString();

    // A good line answers exactly as calc does.
    auto [calcStatus, calcOut, calcErr] = run({u"calc"_s, u"--userdata"_s, userDir.path(), u"--request"_s, QString::fromUtf8(good)});
    EXPECT_EQ(lines.at(0), calcOut.trimmed());
    EXPECT_EQ(lines.at(1), u"{\"ok\":false,\"error\":\"Ошибка входного JSON: Ожидается корректный объект JSON.\"}"_s.toUtf8());
    EXPECT_EQ(lines.at(2), u"{\"ok\":false,\"error\":\"Ошибка входного JSON: Ожидается корректный объект JSON.\"}"_s.toUtf8());
    EXPECT_EQ(lines.at(3), u"{\"ok\":false,\"error\":\"Ошибка входного JSON: Размер должен быть положительным: height\"}"_s.toUtf8());
    EXPECT_EQ(lines.at(4), u"{\"ok\":false,\"error\":\"Расчёт не выполнен: Влажность, %: допустимый диапазон 0 .. 100\"}"_s.toUtf8());
    // Each request starts from the same inputs: the currency of the first does not stay.
    const QJsonObject last = QJsonDocument::fromJson(lines.at(5)).object();
    EXPECT_TRUE(last.value(u"ok").toBool());
    // The last answer's label ends in " $", not the first line's currency.
    EXPECT_TRUE(last.value(u"labels").toObject().value(u"Label65").toString().endsWith(u" $"))
        << lines.at(5).toStdString();
    std::tie(calcStatus, calcOut, calcErr) = run({u"calc"_s, u"--userdata"_s, userDir.path(), u"--request"_s, QString::fromUtf8(boxRequest(500))});
    EXPECT_EQ(lines.at(5), calcOut.trimmed());

    // Two good lines: exit 0, and each answer ends in its own newline.
    std::tie(status, out, err) = run({u"batch"_s, u"--userdata"_s, userDir.path()}, good + "\n" + good + "\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.count('\n'), 2);

    // Bytes that are no UTF-8 are refused as a file request's are, never read as U+FFFD.
    std::tie(status, out, err) = run({u"batch"_s, u"--userdata"_s, userDir.path()},
                                     boxRequest(400, ", \"description\": \"\xC0\xAF\"") + "\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, u"{\"ok\":false,\"error\":\"Ошибка входного JSON: JSON не в кодировке UTF-8.\"}\n"_s.toUtf8());
}

TEST_F(CliDutyTest, ManyRequestsAnswerAsOneAtATime)
{
    // Enough lines for the batch to answer on every processor: the answers keep the order of
    // the lines, each exactly as calc gives it, failed ones among them.
    const QByteArray requests[] = {boxRequest(400), boxRequest(450, R"(, "corvane": {"netMassKg": 9})"), "{oops"};
    QList<QByteArray> expected;
    for (const QByteArray &request : requests) {
        auto [status, out, err] = run({u"calc"_s, u"--userdata"_s, userDir.path(), u"--request"_s, QString::fromUtf8(request)});
        // For the broken request the expected line is the batch's fixed parse error, not calc's
        // output.
        expected << (request.startsWith("{o") ? u"{\"ok\":false,\"error\":\"Ошибка входного JSON: Ожидается корректный объект JSON.\"}"_s.toUtf8()
                                              : out.trimmed());
    }
    QByteArray input;
    for (int i = 0; i < 600; ++i)
        input += requests[(i * 7) % 3] + '\n';
    auto [status, out, err] = run({u"batch"_s, u"--userdata"_s, userDir.path()}, input);
    EXPECT_EQ(status, 1) << err.toStdString();
    const QList<QByteArray> lines = out.split('\n');
    // 601 parts because the newline after the 600th answer leaves an empty part at the end.
    ASSERT_EQ(lines.size(), 601);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(lines.at(i), expected.at((i * 7) % 3)) << "line " << i;
}

// A request with "chooseGrade" gets the board choice of its box besides the calc answer; its
// own margin wins over --margin, and a choice that cannot be made fails the request.
TEST_F(CliDutyTest, BatchChoosesTheBoardOnRequest)
{
    const QByteArray plain = boxRequest(400);
    const QByteArray input = plain + "\n"
                             + boxRequest(400, R"(, "chooseGrade": true)") + "\n"
                             + boxRequest(400, R"(, "chooseGrade": true, "requiredMarginPercent": 1000000)") + "\n"
                             + boxRequest(400, R"(, "chooseGrade": "yes")") + "\n"
                             + boxRequest(400, R"(, "chooseGrade": true, "requiredMarginPercent": -1)") + "\n";
    // --margin 5 applies to every request that names no margin of its own.
    auto [status, out, err] = run({u"batch"_s, u"--userdata"_s, userDir.path(), u"--margin"_s, u"5"_s}, input);
    EXPECT_EQ(status, 1) << err.toStdString();
    const QList<QJsonObject> answers = jsonLines(out);
    ASSERT_EQ(answers.size(), 5) << out.toStdString();
    EXPECT_FALSE(answers[0].contains(u"gradeChoice"));

    const QJsonObject choice = answers[1].value(u"gradeChoice").toObject();
    // This request names no margin, so the choice uses the 5 from --margin, and its requiredN
    // matches the verdict's.
    EXPECT_EQ(choice.value(u"requiredMarginPercent").toDouble(), 5);
    EXPECT_EQ(choice.value(u"requiredN").toDouble(), answers[1].value(u"verdict").toObject().value(u"requiredN").toDouble());
    EXPECT_EQ(choice.value(u"grades").toArray().size(), 17);
    // The calc answer itself is the plain request's.
    QJsonObject calc = answers[1];
    // Without gradeChoice the answer equals the plain request's, so asking for a choice leaves the
    // calculation itself unchanged.
    calc.remove(u"gradeChoice"_s);
    EXPECT_EQ(calc, answers[0]);

    // With a margin of 1000000 no grade qualifies: the grade is null and the strongest one is
    // named instead.
    const QJsonObject none = answers[2].value(u"gradeChoice").toObject().value(u"choice").toObject();
    EXPECT_TRUE(none.value(u"grade").isNull());
    EXPECT_EQ(none.value(u"strongest").toString(), u"Т-273");

    // "yes" is refused because only a JSON boolean is accepted.
    EXPECT_EQ(answers[3].value(u"error").toString(), u"Ошибка входного JSON: Ожидается true или false: chooseGrade");
    // A negative margin fails the request; the range's upper end is the largest double as the CLI
    // prints it.
    EXPECT_EQ(answers[4].value(u"error").toString(),
              u"Подбор картона не выполнен: Требуемый запас, %: допустимый диапазон 0 .. 1.79769313486232E308");
}

} // namespace
