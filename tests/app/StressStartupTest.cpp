// The window's side of the hand-off: a request from a later copy (a real process) reaches the
// window, but never while a modal dialog runs its own event loop.

#include "StressStartup.h"

#include "StressControls.h"
#include "StressInstance.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest print QString values as quoted text, so failed comparisons of field texts stay
// readable.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString Program = QStringLiteral(TEST_BINARY_DIR "/bin/corvane");

class WindowHandoff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path(u"run"_s)));
        // The folder becomes the sender's XDG_RUNTIME_DIR in StartSender, and runtime directories
        // are expected to be owner-only.
        QFile::setPermissions(Path(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(Path(u"bin/userdata"_s)); // a portable copy: the user folder beside the program
        TCorvaneOptions options;
        options.Paths = ProgramPathsFor(Path(u"bin"_s), Path(u"appdata"_s));
        // Message boxes are silenced so that none can block the test's event loop.
        options.ShowMessage = [](QMessageBox::Icon, const QString &) {};
        FWindow = std::make_unique<TFStackingStrength>(options);
        FWindow->show();
        FInstance = std::make_unique<TStressInstance>(Path(u"run"_s));
        // Holding the lock makes this window the running copy, so a process started later with the
        // same run folder hands its request over.
        ASSERT_TRUE(FInstance->TakeLock());
        ListenForHandoffs(*FInstance, *FWindow);
    }
    void TearDown() override
    {
        // The instance goes first, so no hand-off can reach a window that has already been
        // destroyed.
        FInstance.reset();
        FWindow.reset();
    }

    QString Path(const QString &name) const { return FDir.filePath(name); }
    QString Length() const { return FWindow->Controls.Edit(u"Edit1"_s)->text(); }

    // A later copy of the program handing `request` over; runs while the test's event loop
    // serves the window.
    void StartSender(QProcess &sender, const QString &request)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same run folder lets the sender find the lock taken in SetUp.
        env.insert(u"XDG_RUNTIME_DIR"_s, Path(u"run"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // Sends the program's messages to stderr, where the second test looks for the busy
        // message.
        env.insert(u"CORVANE_TEST_MESSAGES_TO_STDERR"_s, u"1"_s);
        sender.setProcessEnvironment(env);
        sender.start(Program, {request});
        ASSERT_TRUE(sender.waitForStarted(10000));
    }
    bool WaitForEnd(QProcess &sender)
    {
        return QTest::qWaitFor([&sender] { return sender.state() == QProcess::NotRunning; }, 60000);
    }

    QTemporaryDir FDir;
    std::unique_ptr<TFStackingStrength> FWindow;
    std::unique_ptr<TStressInstance> FInstance;
};

// The length is filled in per test and shows up in Edit1 once the request is applied.
const QString Box = uR"({"dimensionsMm": {"length": %1, "width": 300, "height": 200}})"_s;

TEST_F(WindowHandoff, RequestWaitsForTheModalDialogToClose)
{
    QDialog dialog(FWindow.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(FWindow->ModalDialogOpen());
    const QString before = Length();

    QProcess sender;
    StartSender(sender, Box.arg(477));
    // Two seconds with the dialog open: the length must not change, and the sender keeps waiting.
    QTest::qWait(2000);
    EXPECT_EQ(Length(), before) << "calculated inside the dialog";
    EXPECT_EQ(sender.state(), QProcess::Running);

    dialog.close();
    ASSERT_TRUE(WaitForEnd(sender));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    // The waiting request is carried out once the dialog closes, and the sender ends with code 0.
    EXPECT_EQ(Length(), u"477");
}

TEST_F(WindowHandoff, SenderThatGaveUpDuringTheDialogIsNotCarriedOut)
{
    QDialog dialog(FWindow.get());
    dialog.setModal(true);
    dialog.show();
    const QString before = Length();

    QProcess sender;
    StartSender(sender, Box.arg(488));
    // Here the dialog stays open until the sender quits on its own, with code 1 and the busy
    // message.
    ASSERT_TRUE(WaitForEnd(sender));
    EXPECT_EQ(sender.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(sender.readAllStandardError())
                    .contains(u"Программа занята. Повторите передачу JSON после завершения расчёта."_s));

    dialog.close();
    // Half a second after the dialog closes, the abandoned request must still not have been
    // applied.
    QTest::qWait(500);
    EXPECT_EQ(Length(), before);
}

} // namespace
