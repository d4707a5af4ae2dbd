/*
 * Tests how companion programs are launched. LaunchCompanion writes the request JSON built from
 * the engine's box into userdata/integrations under a fresh file name, then starts the executable
 * with that file as its only argument, in the executable's own folder. The fixture writes small
 * shell scripts that log their argument count, first argument and working folder, and the tests
 * poll for that log. Failure cases check the exact error texts, and that nothing is written or
 * started when the program is missing or the box is invalid.
 */
#include "StressIntegrations.h"

#include "StressTestEngine.h"

#include "Gost2014Formula.h"
#include "StressErrors.h"
#include "StressJsonInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// An unreadable or missing file yields an empty array, so comparisons fail with a visible
// difference instead of aborting.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits (generously) for a file a started process writes.
bool waitForFile(const QString &path)
{
    // 600 polls of 50 ms give a started process up to 30 seconds.
    for (int i = 0; i < 600 && !QFileInfo::exists(path); ++i)
        QThread::msleep(50);
    return QFileInfo::exists(path);
}

// Returns the message of an EStressError thrown by the call, or "(no error)" so a failed EXPECT_EQ
// shows that nothing was thrown; other exception types pass through.
QString launchError(const std::function<void()> &launch)
{
    try {
        launch();
    } catch (const EStressError &e) {
        return e.message();
    }
    return u"(no error)"_s;
}

class IntegrationsTest : public ::testing::Test
{
protected:
    // A companion stand-in that records its arguments and working folder.
    QString companion(const QString &relative, const QByteArray &body)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        // The owner-only execute bit lets the system run the script through its shebang line.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString recorder(const QString &relative)
    {
        // The script writes to a .tmp file and renames it, so the log appears with its whole
        // content and waitForFile never reads half a line. With one argument the log reads
        // "1|<request file>|<working folder>".
        return companion(relative, "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > '"
                                       + log().toUtf8() + ".tmp'\nmv '" + log().toUtf8() + ".tmp' '"
                                       + log().toUtf8() + "'\n");
    }
    QString log() const { return dir.filePath(u"companion.log"_s); }

    // Declared before userDir, so the folder exists when userDir is built from it.
    QTemporaryDir dir;
    QString userDir = dir.filePath(u"userdata"_s);
    TTestEngine t;
};

TEST_F(IntegrationsTest, ALaunchWritesTheBoxAndStartsTheCompanionInItsFolder)
{
    // The space in the folder name checks that the path reaches the process as one argument.
    const QString exe = recorder(u"Quillon Apps/palletizer"_s);
    const TCompanionLaunch launch = LaunchCompanion(cpPalletizer, t.Engine, exe, userDir);
    EXPECT_GT(launch.ProcessId, 0);
    EXPECT_EQ(QFileInfo(launch.RequestFile).absolutePath(), QDir(userDir).filePath(u"integrations"_s));
    // The name is "Palletizer-" and an upper-case GUID in braces.
    EXPECT_TRUE(QRegularExpression(u"^Palletizer-\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.json$"_s)
                    .match(QFileInfo(launch.RequestFile).fileName())
                    .hasMatch())
        << launch.RequestFile.toStdString();
    EXPECT_EQ(readAll(launch.RequestFile), BuildCompanionJson(cpPalletizer, t.Engine));

    ASSERT_TRUE(waitForFile(log()));
    // One argument, the request path, and the working folder is the executable's folder, not the
    // test's.
    EXPECT_EQ(QString::fromUtf8(readAll(log())), u"1|"_s + launch.RequestFile + u'|' + dir.filePath(u"Quillon Apps"_s));
    EXPECT_TRUE(QFileInfo::exists(launch.RequestFile)); // requests are kept

    // Every launch has its own file.
    EXPECT_NE(LaunchCompanion(cpPalletizer, t.Engine, exe, userDir).RequestFile, launch.RequestFile);
}

TEST_F(IntegrationsTest, Failures)
{
    const QString gone = dir.filePath(u"gone"_s);
    EXPECT_EQ(launchError([&] { LaunchCompanion(cpTechcard, t.Engine, gone, userDir); }),
              u"Программа больше не найдена. Кнопка будет скрыта.");
    // The missing program is detected before any request folder is created.
    EXPECT_FALSE(QFileInfo::exists(QDir(userDir).filePath(u"integrations"_s))) << "a request was left behind";

    const QString broken = companion(u"broken"_s, "#!/nonexistent/interpreter\n");
    // The script's interpreter does not exist, so the start fails and the message carries the code
    // and the path.
    EXPECT_EQ(launchError([&] { StartCompanion(broken, dir.filePath(u"x.json"_s)); }),
              u"Не удалось запустить программу (код 2): "_s + broken);

    // The box is checked first: an invalid box starts nothing.
    const QString exe = recorder(u"techcard"_s);
    // A zero dimension makes the box invalid; the check runs before anything is started.
    t.Engine.Edit3.Text = u"0"_s;
    EXPECT_EQ(launchError([&] { LaunchCompanion(cpTechcard, t.Engine, exe, userDir); }),
              u"Размеры должны быть положительными.");
    // Gives a wrongly started script time to write its log before its absence is checked.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(log()));
}

TEST_F(IntegrationsTest, WriteUtf8FileReplacesAtomically)
{
    const QString path = dir.filePath(u"a.json"_s);
    WriteUtf8File(path, "{\"a\":\"старое\"}");
    WriteUtf8File(path, "{\"a\":\"новое\"}");
    EXPECT_EQ(readAll(path), QByteArray("{\"a\":\"новое\"}"));
    // Only the target file remains, so the second write leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"a.json"_s});
    EXPECT_THROW(WriteUtf8File(dir.filePath(u"no/such/folder/a.json"_s), "{}"), EDataError);
}

#ifdef WITH_TRENOVA
// The real Trenova as the Gost companion: it starts with the request file in its own folder,
// and its reader calculates the box it was given.
TEST_F(IntegrationsTest, TrenovaTakesTheGostRequest)
{
    const QString bin = QStringLiteral(TEST_BINARY_DIR "/bin");
    const TCompanionLaunch launch = LaunchCompanion(cpGost, t.Engine, bin + u"/trenova"_s, userDir);
    ASSERT_GT(launch.ProcessId, 0);
    // Gives the process time to start; /proc is then read for its NUL-separated argument list and
    // its working folder.
    QThread::msleep(1500);
    const QString proc = u"/proc/"_s + QString::number(launch.ProcessId);
    EXPECT_EQ(readAll(proc + u"/cmdline"_s), (bin + u"/trenova"_s).toUtf8() + '\0' + launch.RequestFile.toUtf8() + '\0')
        << "Trenova is not running";
    EXPECT_EQ(QFileInfo(proc + u"/cwd"_s).symLinkTarget(), bin);
    ::kill(pid_t(launch.ProcessId), SIGTERM);

    // The command-line reader is run on the same request file, and its JSON answer is checked.
    QProcess cli;
    cli.start(bin + u"/trenova-cli"_s, {u"--request"_s, launch.RequestFile});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    EXPECT_TRUE(answer.value(u"ok").toBool());
    // Trenova's force (to 0.1 N) is the one of the box in the request.
    const QJsonObject request = QJsonDocument::fromJson(readAll(launch.RequestFile)).object();
    // The expected force is recomputed from the request's stack count and gross mass; the 0.05
    // tolerance allows for rounding to 0.1 N.
    const double force = Gost2014Force(request.value(u"stackCount").toInt(), false, false, false,
                                       request.value(u"grossMassKg").toDouble());
    EXPECT_GT(force, 0);
    EXPECT_NEAR(answer.value(u"labels").toObject().value(u"Label10").toDouble(), force, 0.05);
}
#endif

} // namespace
