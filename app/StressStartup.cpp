/*
 * Links the program's start to the window. Start errors always go to stderr. Under the test
 * variable, boxes are replaced by "box:" lines, questions get no answer, and status lines are
 * mirrored. ListenForHandoffs connects the instance's channel to the window through lambdas that
 * hold the window by reference, so the window must outlive the listening.
 */
#include "StressStartup.h"

#include "StressInstance.h"

#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void WriteLine(const QString &text)
{
    // Flushing after each line lets a test reading the process's stderr see it at once.
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool MessagesToStderrForTests()
{
    return qEnvironmentVariableIsSet("CORVANE_TEST_MESSAGES_TO_STDERR");
}

void ShowStartError(QWidget *parent, const QString &text)
{
    WriteLine(text);
    if (MessagesToStderrForTests())
        return;
    QMessageBox box(QMessageBox::Critical, u"Предельная нагрузка"_s, text, QMessageBox::Ok, parent);
    box.exec();
}

TCorvaneOptions ProgramWindowOptions()
{
    TCorvaneOptions options;
    if (MessagesToStderrForTests()) {
        options.ShowMessage = [](QMessageBox::Icon, const QString &text) { WriteLine(u"box: "_s + text); };
        // An empty optional answers every text question as if it were cancelled, so no dialog
        // waits for input.
        options.AskText = [](const QString &, const QString &, const QString &) { return std::optional<QString>(); };
    }
    return options;
}

void MirrorStatusForTests(TFStackingStrength &window)
{
    if (!MessagesToStderrForTests())
        return;
    // The current status line is written at once, and each later change of Edit37 follows through
    // the connection.
    WriteLine(u"status: "_s + window.Status());
    QObject::connect(window.Edit37, &QLineEdit::textChanged, &window,
                         [](const QString &text) { WriteLine(u"status: "_s + text); });
}

THandoffHooks WindowHandoffHooks(TFStackingStrength &window)
{
    return THandoffHooks{
        [&window](const QString &request) { window.ImportRequest(request); },
        [&window] { window.RestoreWindow(); },
        [&window](const QString &text) { window.SetStatus(text); },
    };
}

void ListenForHandoffs(TStressInstance &instance, TFStackingStrength &window)
{
    // A hand-off is taken only while no modal dialog of the window is open.
    instance.SetReadyCheck([&window] { return !window.ModalDialogOpen(); });
    instance.Listen([&window](const QString &text) { return ReceiveHandoff(text, WindowHandoffHooks(window)); });
}
