// Duty mode of the main window against real folders; the polls are called directly, so no
// test waits for the timer.

#include "StressDutyHost.h"

#include "StressControls.h"
#include "StressDuty.h"
#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressMain.h"
#include "StressPaths.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test gets a fresh temporary tree with bin/userdata, so the window uses the portable layout;
// ShowMessage collects the texts into Messages instead of showing boxes.
class WindowDuty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Path(u"bin/userdata"_s)); // a portable copy: the user folder beside the program
        TCorvaneOptions options;
        options.Paths = ProgramPathsFor(Path(u"bin"_s), Path(u"appdata"_s));
        options.ShowMessage = [this](QMessageBox::Icon, const QString &text) { Messages << text; };
        FWindow = std::make_unique<TFStackingStrength>(options);
    }

    QString Path(const QString &name) const { return FDir.filePath(name); }
    QString Duty(const QString &name) const { return Path(u"bin/userdata/duty/"_s + name); }
    QStringList Files(const QString &folder) const { return QDir(Duty(folder)).entryList(QDir::Files); }
    // Writes input.json straight in, with no rename, because the polls here run only when the test
    // calls them; duty/in must already exist, as StartDuty makes it.
    void Drop(const QByteArray &request)
    {
        QFile f(Duty(u"in/input.json"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(request);
    }
    QString Length() const { return FWindow->Controls.Edit(u"Edit1"_s)->text(); }

    QTemporaryDir FDir;
    std::unique_ptr<TFStackingStrength> FWindow;
    QStringList Messages;
};

TEST_F(WindowDuty, RequestsAreCalculatedByTheWindowOutsideModalDialogs)
{
    TFStackingStrength &w = *FWindow;
    w.StartDuty();
    ASSERT_TRUE(w.DutyWatcher);
    EXPECT_TRUE(w.DutyMode);
    EXPECT_TRUE(w.DutyItem && w.DutyItem->isChecked());
    EXPECT_FALSE(w.isVisible()) << "duty leaves the window as it is";
    // The defaults are written down and their folders made at the first start.
    const TIniFile ini = TIniFile::load(w.Paths().SettingsFile());
    EXPECT_EQ(ini.value(u"Duty"_s, u"InputDir"_s), u"userdata/duty/in"_s);
    EXPECT_EQ(ini.value(u"Input"_s, u"Edit1"_s).has_value(), true) << "the file is written whole";
    // BaseDir is the program folder with a trailing slash; relative settings such as
    // userdata/duty/in are read against it.
    EXPECT_EQ(w.DutyWatcher->BaseDir, Path(u"bin/"_s));

    Drop(R"({"dimensionsMm": {"length": 499, "width": 300, "height": 200}})");
    {
        QDialog dialog(&w);
        dialog.setModal(true);
        dialog.show();
        // While a modal dialog is open the poll leaves the request where it is; the next poll,
        // after the dialog closes, takes it.
        w.DutyWatcher->Poll();
        EXPECT_EQ(Files(u"in"_s), QStringList{u"input.json"_s}) << "polled inside a modal dialog";
    }
    w.DutyWatcher->Poll();
    EXPECT_TRUE(Files(u"in"_s).isEmpty());
    ASSERT_EQ(Files(u"reports"_s).size(), 1);
    EXPECT_EQ(Files(u"archive"_s).size(), 1);
    EXPECT_EQ(Length(), u"499");
    // The report text is LastReport joined with CRLF, with a CRLF at the end.
    EXPECT_EQ(w.CalculationReport(), w.LastReport.join(u"\r\n"_s) + u"\r\n"_s);

    // A failing request: duty stops, and the message comes once the poll has returned.
    Drop(R"({"dimensionsMm": {"length": 400}})");
    w.DutyWatcher->Poll();
    EXPECT_TRUE(Messages.isEmpty());
    // qWait runs the event loop for 50 ms, which is what delivers the message held back during the
    // poll.
    QTest::qWait(50);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"Дежурство приостановлено: "_s)) << Messages[0].toStdString();
    // The status line shows the same text as the message.
    EXPECT_EQ(w.Status(), Messages[0]);
    EXPECT_FALSE(w.DutyItem->isChecked());
    EXPECT_TRUE(w.isVisible()) << "without a notification area the window comes up";
    EXPECT_EQ(Files(u"in"_s), QStringList{u"input.json"_s});

    // The menu item resumes duty; switched off, duty leaves the request alone.
    QFile::remove(Duty(u"in/input.json"_s));
    // The first trigger resumes duty after the stop, and the second turns it off with its own
    // status line.
    w.DutyItem->trigger();
    EXPECT_TRUE(w.DutyWatcher->Settings.Enabled);
    w.DutyItem->trigger();
    EXPECT_FALSE(w.DutyWatcher->Settings.Enabled);
    EXPECT_EQ(w.Status(), u"Дежурство выключено.");
    Drop(R"({"dimensionsMm": {"length": 511, "width": 300, "height": 200}})");
    w.DutyWatcher->Poll();
    // With duty off, even a valid request stays in the folder.
    EXPECT_EQ(Files(u"in"_s), QStringList{u"input.json"_s});
}

TEST_F(WindowDuty, CloseKeepsTheProgramRunningAndExitEndsIt)
{
    TFStackingStrength &w = *FWindow;
    w.show();
    w.StartDuty();
    QSignalSpy closed(&w, &TFStackingStrength::ClosedForGood);
    // Without a notification area the window goes to the task bar instead of vanishing.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(QFile::exists(w.Paths().SettingsFile()));
    // With a notification area the window hides; without one it is minimized.
    EXPECT_TRUE(w.Tray ? !w.isVisible() : w.isMinimized());
    EXPECT_EQ(closed.count(), 0);
    // ExitClick is the path that really ends: the window hides and ClosedForGood is emitted once.
    w.ExitClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(WindowDuty, BadSettingsKeepDutyOff)
{
    QDir().mkpath(Path(u"bin/userdata"_s));
    TIniFile ini;
    ini.setValue(u"Duty"_s, u"Seconds"_s, u"0"_s);
    ini.save(FWindow->Paths().SettingsFile());
    // Seconds=0 is outside 1 to 3600, so StartDuty throws EStressError with the range message, and
    // DutyMode stays false.
    try {
        FWindow->StartDuty();
        FAIL() << "started";
    } catch (const EStressError &e) {
        EXPECT_EQ(e.message(), u"Интервал должен быть от 1 до 3600 секунд.");
    }
    EXPECT_FALSE(FWindow->DutyMode);
}

} // namespace
