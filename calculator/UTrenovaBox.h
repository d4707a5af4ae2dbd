#pragma once

// The box that enters the Trenova window from outside: the selected-box document of the
// GOST catalogue (or of the command line) and where the catalogue program is found.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

#include "UTrenovaCalc.h"

// What a selected-box document sets; members that are absent or unreadable stay empty.
struct TSelectedBox
{
    QString Length, Width, Height;     // number texts with the locale's decimal separator
    std::optional<QString> GrossMass;  // formatted "0.00" in the locale
    std::optional<int> StackCount;     // >= 1
    std::optional<int> BoardType;      // 0 three-layer, 1 five-layer
    std::optional<bool> HeightCutouts;
    std::optional<bool> ProductSupportsStack;
    std::optional<bool> HighHumidityStorage;
};

inline const QString SelectedBoxUnreadable = TrenovaText::SelectedBoxUnreadable.Russian;
inline const QString SelectedBoxTooLarge = TrenovaText::SelectedBoxTooLarge.Russian;
inline const QString SelectedBoxNotUtf8 = TrenovaText::SelectedBoxNotUtf8.Russian;
// Box documents are a few hundred bytes; larger ones are refused before they are read.
inline constexpr qint64 MaxSelectedBoxSize = 1048576;

// Reads a selected-box document. Empty when it is not a JSON object or lacks a readable
// dimension (a number text holding a control character counts as no number); raises
// ETrenovaError for a negative gross mass, a bad stack count, more than MaxSelectedBoxSize
// bytes or bytes that are no UTF-8. When empty, `why` (if given) receives the reason.
std::optional<TSelectedBox> ReadSelectedBox(const QByteArray &bytes, const QLocale &locale,
                                            std::optional<ETrenovaError> *why = nullptr);
// The same for a file; empty when the file does not exist, cannot be read or is no regular
// file (a FIFO or device is never waited on).
std::optional<TSelectedBox> ReadSelectedBoxFile(const QString &fileName, const QLocale &locale,
                                                std::optional<ETrenovaError> *why = nullptr);

// Whether the first program argument names a box document (extension ".json", any case).
bool IsJsonArgument(const QStringList &arguments);

// Full path of the GOST catalogue program, or empty: QUILLON_STANDARDS, then beside the
// program, then the per-user install folders.
QString FindStandardsExe(const QProcessEnvironment &environment, const QString &programDir);

// The user's own temporary folder: TMPDIR when set; on Linux otherwise the per-user runtime
// folder, since /tmp is shared by every user of the machine.
QString UserTempDir(const QProcessEnvironment &environment);

// Answer file of one catalogue run: "<temp>/Quillon/Gost9142-Standards/selected-box-<stamp>-<ticks>.json".
QString StandardsResultFileName(const QString &tempDir, const QDateTime &now, qint64 ticks);

// The answer file of one catalogue run, ready for the catalogue: the name above with a random
// part before ".json", so that nobody can foresee it, in folders created with mode 0700. A
// folder of the path that is a link, not a folder, or another user's is refused with
// ETrenovaError (a shared temporary folder must not let another user swap the answer); one of
// ours open to others is closed. The name is checked to be new by creating the file
// exclusively, then left free for the catalogue.
QString CreateStandardsResultFile(const QString &tempDir, const QDateTime &now, qint64 ticks);

// The one argument that tells the catalogue where to answer.
QString StandardsSelectArgument(const QString &resultFile);
