/*
 * Runs TCatalogPicker against shell scripts written into a temporary folder in place of the
 * catalogue program. Each script appends its argument count, first argument and working folder to
 * a log, then waits until a release file exists. If it is meant to answer, it then writes a fixed
 * box JSON to the path given after --select-box-json=. The tests start the picker, release the
 * script with letGo and poll until the run ends. They check that the answer reaches the apply
 * callback and is then deleted, that failures still end the run, that the catalogue survives the
 * picker, and the error messages.
 */
#include "StressCatalogPicker.h"

#include "StressErrors.h"
#include "StressJsonInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for the GOST catalogue: records its arguments and working folder, waits until
// the test lets it go (the user picking), answers or not, and ends.
class CatalogPickerTest : public ::testing::Test
{
protected:
    // ${1#--select-box-json=} strips the option prefix, leaving only the answer path. Each log
    // line holds three fields joined by |, which is the form compared in
    // APickIsAppliedThenDeleted.
    QString catalogue(const QString &name, bool answers)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "printf '%s|%s|%s\\n' \"$#\" \"$1\" \"$(pwd)\" >> '" + log().toUtf8() + "'\n"
                "answer=\"${1#--select-box-json=}\"\n"
                "while [ ! -e '" + release().toUtf8() + "' ]; do sleep 0.05; done\n");
        // A script without an answer exits after release without writing the file, which is how a
        // cancelled pick looks to the picker.
        if (answers)
            f.write("printf '%s' '{\"gost\": \"9142\", \"boxNumber\": \"17\", \"length\": 380, "
                    "\"width\": 285, \"height\": 270, \"profile\": \"C\"}' > \"$answer\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString log() const { return dir.filePath(u"calls.log"_s); }
    QString release() const { return dir.filePath(u"release"_s); }
    // The empty release file ends every waiting script. Once created it stays, so scripts started
    // later do not wait at all.
    void letGo()
    {
        QFile f(release());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A missing log, because no script has run yet, yields an empty list.
    QStringList calls() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The window's 150 ms timer, with a generous limit; the number of results handed over.
    bool pollUntilEnded(TCatalogPicker &picker, const std::function<void(const QString &)> &apply)
    {
        // 400 polls 150 ms apart give about a minute. The loop returns true as soon as Poll
        // reports that the run has ended.
        for (int i = 0; i < 400; ++i) {
            if (picker.Poll(apply))
                return true;
            QThread::msleep(150);
        }
        return false;
    }

    // Holds the scripts, the log and the release file, and is removed with all of them when the
    // fixture ends.
    QTemporaryDir dir;
    // A user folder with a blank and quotes in its name: the argument must arrive whole.
    QString userDir = dir.filePath(u"user \"data\""_s);
};

TEST_F(CatalogPickerTest, APickIsAppliedThenDeleted)
{
    const QString exe = catalogue(u"Standards"_s, true);
    TCatalogPicker picker;
    ASSERT_TRUE(picker.Start(exe, userDir));
    ASSERT_TRUE(picker.IsRunning());
    // The answer path is fixed as soon as Start returns, before the script has written anything.
    const QString answer = picker.ResultFile();
    EXPECT_EQ(QFileInfo(answer).absolutePath(), QDir(userDir).filePath(u"integrations"_s));
    // The file name is selected-box- followed by an upper-case GUID in braces and .json, so each
    // run gets its own file.
    EXPECT_TRUE(QRegularExpression(u"^selected-box-\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.json$"_s)
                    .match(QFileInfo(answer).fileName())
                    .hasMatch())
        << answer.toStdString();
    EXPECT_FALSE(picker.Start(exe, userDir)); // one run at a time
    EXPECT_FALSE(picker.Poll({}));           // the user has not picked yet

    letGo();
    QString applied;
    TBoxInput box;
    // The callback parses the answer the way the application would. Per the expectations below,
    // the description joins the gost and box number with a space.
    ASSERT_TRUE(pollUntilEnded(picker, [&](const QString &file) {
        applied = file;
        ParseBoxInput(file, box);
    }));
    EXPECT_EQ(applied, answer);
    EXPECT_EQ(box.LengthMm, u"380");
    EXPECT_EQ(box.Description, u"9142 17");
    EXPECT_FALSE(QFileInfo::exists(answer));
    EXPECT_FALSE(picker.IsRunning());
    EXPECT_FALSE(picker.Poll({}));
    // Exactly one call, with one argument, and the catalogue's working folder is the test folder
    // that holds its script.
    EXPECT_EQ(calls(), QStringList{u"1|--select-box-json="_s + answer + u'|' + dir.path()});
}

TEST_F(CatalogPickerTest, NoAnswerAndAFailingApplyBothEndTheRun)
{
    TCatalogPicker picker;
    // Released before Start, so the first script ends at once without waiting.
    letGo();
    ASSERT_TRUE(picker.Start(catalogue(u"cancelled"_s, false), userDir));
    bool called = false;
    // The run ends and Poll returns true although nothing was written, and apply is never called.
    ASSERT_TRUE(pollUntilEnded(picker, [&](const QString &) { called = true; }));
    EXPECT_FALSE(called);

    ASSERT_TRUE(picker.Start(catalogue(u"picked"_s, true), userDir));
    const QString answer = picker.ResultFile();
    // The exception from apply passes out through Poll and pollUntilEnded. Even so, the answer
    // file is deleted and the picker is idle afterwards.
    EXPECT_THROW(pollUntilEnded(picker, [](const QString &) { throw EInvalidArgument(u"bad box"_s); }),
                 EInvalidArgument);
    EXPECT_FALSE(QFileInfo::exists(answer));
    EXPECT_FALSE(picker.IsRunning());
}

TEST_F(CatalogPickerTest, TheCatalogueOutlivesThePicker)
{
    // Held in a unique_ptr so the picker can be destroyed while its catalogue is still waiting.
    auto picker = std::make_unique<TCatalogPicker>();
    ASSERT_TRUE(picker->Start(catalogue(u"Standards"_s, true), userDir));
    const qint64 pid = picker->ProcessId();
    const QString answer = picker->ResultFile();
    picker.reset();
    QThread::msleep(300);
    // Signal 0 only tests whether the process exists. It sends nothing, so the catalogue keeps
    // running.
    EXPECT_EQ(::kill(pid_t(pid), 0), 0) << "the catalogue was ended with the picker";
    letGo();
    // Up to 400 checks 50 ms apart for the answer the orphaned catalogue writes once released.
    for (int i = 0; i < 400 && !QFileInfo::exists(answer); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(answer)); // the user still made a pick
}

TEST_F(CatalogPickerTest, Messages)
{
    TCatalogPicker picker;
    try {
        picker.Start(dir.filePath(u"missing"_s), userDir);
        FAIL() << "no error";
    } catch (const EStressError &e) {
        EXPECT_EQ(e.message(), u"Справочник ГОСТов не найден. Обновите список программ.");
    }
    // A program that cannot start: the system's message, and the picker stays idle.
    const QString broken = dir.filePath(u"broken"_s);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A program whose interpreter line points at a path that does not exist, so it fails to start.
    // Only a non-empty system message is required, not its wording.
    f.write("#!/nonexistent/interpreter\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    try {
        picker.Start(broken, userDir);
        FAIL() << "no error";
    } catch (const EStressError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(picker.IsRunning());
}

} // namespace
