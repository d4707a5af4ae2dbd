#pragma once

#include <QString>
#include <QStringList>

// "--help" and "--version", answered the same way by all four programs: on standard output,
// exit status 0, before any application object exists (so without a display).

enum class TInfoOption { None, Help, Version };

// The arguments after the program path, as the operating system gave them; file names are
// decoded the way Qt decodes file names (QFile::decodeName). Read before the application
// object exists, because Qt takes some arguments away (-style, -platform, ...).
QStringList StartArguments(int argc, const char *const *argv);

// Option names compared with ASCII-only case folding: "--ſtandby" (long s) is a file name,
// not the option "--standby".
bool StartsWithAsciiCaseless(const QString &text, QStringView prefix);
bool EqualsAsciiCaseless(const QString &text, QStringView option);

// The first "--help" or "--version" among the arguments (the program path excluded). The value
// that follows an option named in `optionsWithValue` (compared without regard to ASCII case)
// is skipped: it is that option's value, not an option of its own.
TInfoOption RequestedInfo(const QStringList &arguments, const QStringList &optionsWithValue = {});

// The version of both programs, e.g. "1.0.0".
QString ProgramVersion();

// Writes the answer to an info option: `help` for --help, "<program> <version>" for --version.
// Returns the exit status: 0, or 1 with the reason on stderr when standard output cannot be
// written (a full disk or a closed pipe is never a silent success).
int AnswerInfoOption(TInfoOption option, const char *program, const QString &help);
