#pragma once

// The Corvane command line: which box request the program starts with and whether it starts
// hidden in duty mode. Read from argv before the application object exists, because Qt takes
// some arguments away (-style, -platform, ...) that may as well be file names here.

#include "ProgramInfo.h"

#include <QString>
#include <QStringList>

struct TStartOptions
{
    QString Request;      // empty, a JSON object text (first character "{") or an absolute path
    bool Standby = false; // start hidden in duty mode
};

// Reads the arguments (program path excluded), in order:
//   "--standby"          Standby, may be repeated;
//   "--json" X           X is the request;
//   "--json=X"           X is the request;
//   anything else        the whole argument is the request.
// Option names are compared with ASCII-only case folding. Raises EInvalidArgument with
// "После --json нужен файл или объект JSON." ("--json" last), "Укажите только один JSON."
// (a second request through "--json") or "Укажите один файл JSON или параметр --standby."
// (a second request otherwise, or an empty one). The request is then trimmed of spaces and
// control characters; unless it begins with "{" it is a path and is made absolute against
// currentDir.
TStartOptions ReadCommandLine(const QStringList &arguments, const QString &currentDir);

// What "corvane --help" prints: the command line, the files and the exit status.
QString StartUsageText();
