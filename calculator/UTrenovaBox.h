#pragma once

// The box that enters the Trenova window from outside: the selected-box document of the
// GOST catalogue (or of the command line) and where the catalogue program is found.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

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

inline const QString SelectedBoxUnreadable = QStringLiteral("Не удалось прочитать размеры выбранного ящика.");

// Reads a selected-box document. Empty when it is not a JSON object or lacks a readable
// dimension; raises ETrenovaError for a negative gross mass or a bad stack count.
std::optional<TSelectedBox> ReadSelectedBox(const QByteArray &bytes, const QLocale &locale);
// The same for a file; empty when the file does not exist or cannot be read.
std::optional<TSelectedBox> ReadSelectedBoxFile(const QString &fileName, const QLocale &locale);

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

// The one argument that tells the catalogue where to answer.
QString StandardsSelectArgument(const QString &resultFile);
