#pragma once

// Starting a companion program with the current box, and the files and processes that takes.

#include "StressDiscovery.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TStressEngine;

// The prefix of a companion's request files: its key ("Gost", "Palletizer", ...).
QString CompanionFilePrefix(TCompanion kind);

// "<userDir>/integrations": companion requests and catalogue answers.
QString IntegrationsDir(const QString &userDir);
// Creates IntegrationsDir when missing; EDataError when that fails. Returns the folder.
QString EnsureIntegrationsDir(const QString &userDir);
// A new GUID in its 38-character braced form, upper case: "{0F1E...}".
QString NewGuidText();
// "<userDir>/integrations/<Prefix>-{GUID}.json" with a new GUID.
QString CompanionRequestFileName(const QString &userDir, TCompanion kind);

// Writes the bytes (UTF-8 text, no byte-order mark) atomically, replacing any file of that
// name; EDataError with the reason on failure.
void WriteUtf8File(const QString &path, const QByteArray &text);

// A program started so that it outlives this one: an argument list (never a shell), its own
// folder as working folder, standard streams on the null device.
struct TDetachedStart
{
    bool Started = false;
    qint64 ProcessId = 0; // 0 when the system gave none
    int ErrorCode = 0;    // the system's error number when known, else QProcess's error
    QString ErrorText;    // the system's message
};
TDetachedStart StartDetachedProgram(const QString &executable, const QStringList &arguments);

// Starts a companion with the document as its only argument and returns its process id.
// Fails (EStressError) with "Программа больше не найдена. Кнопка будет скрыта." when the
// executable is gone and "Не удалось запустить программу (код N): <path>" when it does not start.
qint64 StartCompanion(const QString &executable, const QString &documentPath);

// The companion document a button writes, written to `path` (BuildCompanionJson of the
// engine's values, which must already hold the window's inputs).
void WriteCompanionRequest(TCompanion kind, TStressEngine &engine, const QString &path);

struct TCompanionLaunch
{
    QString RequestFile; // never deleted: the companion reads it when it likes
    qint64 ProcessId = 0;
};
// The launch of a companion button after the window has copied its controls into the engine:
// builds the document, writes it to a new request file under <userDir>/integrations and
// starts `executable` with it. Any failure propagates with its message (the window then shows
// it and starts a new search); the executable is checked before anything is written.
TCompanionLaunch LaunchCompanion(TCompanion kind, TStressEngine &engine, const QString &executable,
                                 const QString &userDir);
