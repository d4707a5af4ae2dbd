#pragma once

// What the program start lends the window: the hand-off of box requests from later copies,
// the start-up messages, and the options of the window as the running program uses them.

#include "StressHandoff.h"
#include "StressMain.h"

class QWidget;
class TStressInstance;

// TEST SWITCH, for the tests that run the program as a process: with the environment variable
// CORVANE_TEST_MESSAGES_TO_STDERR set, no message box is shown (a modal box would hang the
// test); the text of a window's box goes to stderr as "box: <text>" (a start error's text
// goes there anyway), and every status line as "status: <text>". Nothing else changes.
bool MessagesToStderrForTests();

// An error of the start (command line, single copy, window creation, start-up request): a box
// titled "Предельная нагрузка" with the error icon, the text as it stands; the text also goes
// to stderr, since the program may have been started from a terminal or a script.
void ShowStartError(QWidget *parent, const QString &text);

// The window's options in the running program (boxes to stderr under the test switch).
TCorvaneOptions ProgramWindowOptions();
// Under the test switch, every status line text goes to stderr too.
void MirrorStatusForTests(TFStackingStrength &window);

// The window's side of a received hand-off: its import, restore and status line.
THandoffHooks WindowHandoffHooks(TFStackingStrength &window);

// From now on other copies hand their requests to this window. A request that arrives while
// a modal dialog is open waits until it has closed (a calculation inside the dialog would see
// its half-done state); the sender gives up after its 5 s with the busy message. Raises
// EDataError when the channel cannot be opened.
void ListenForHandoffs(TStressInstance &instance, TFStackingStrength &window);
