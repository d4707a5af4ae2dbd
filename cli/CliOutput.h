#pragma once

#include <QByteArray>
#include <QString>

// Standard output of corvane-cli. Every write is checked: a full disk, a closed stream or a
// broken device ends the program with status 1 and the system's reason on stderr, never with
// a silent success.

// Prepares the standard streams before anything else runs: Qt's notice about a missing
// XDG_RUNTIME_DIR (it then uses a private folder of its own) is kept off stderr, and a closed
// standard output is noted, with its descriptor taken by /dev/null so that no file the
// program opens can take its place. Returns false when standard output is closed.
bool PrepareStandardStreams();

// Writes bytes to standard output; a failure is remembered for FinishOutput.
void WriteOutput(const QByteArray &bytes);
void WriteOutput(const QString &text); // as UTF-8

// Flushes standard output. When any write failed: prints "corvane-cli: cannot write the
// output: <reason>" on stderr and returns 1 (or `status` when that already reports a failure);
// otherwise returns `status`.
int FinishOutput(int status);
