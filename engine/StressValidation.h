#pragma once

#include <QString>
#include <QtGlobal>

class TStressEngine;

// Range checks of one input text. `name` is shown in the message.
// Fails with EInvalidArgument "<name>: требуется число." or
// "<name>: допустимый диапазон <low> .. <high>" (bounds inclusive).
void CheckInRange(const QString &text, const QString &name, double low, double high);
void CheckNotNegative(const QString &text, const QString &name);

// Free texts of a box (its description, its board grade) hold at most this many characters:
// more never describes a box, and a report of them would run to thousands of pages.
constexpr qsizetype MaxBoxTextLength = 1000;
// Fails with EInvalidArgument "<name> длиннее 1000 символов." when the text is longer.
void CheckTextLength(const QString &text, const QString &name);

// Checks every input slot of the engine before a calculation (Series = false) or a series
// (Series = true), stopping at the first broken rule with its message (EInvalidArgument).
// Sets UpDown1.Position to the layer count of Edit5. In composition mode it walks the
// paper catalogue as the caller exposes it (the selected rows).
void ValidateInputs(TStressEngine &engine, bool Series);

// A decimal 32-bit integer: blanks around it and a sign are allowed, nothing else.
bool TryReadInteger(const QString &text, qint32 &value);
// As TryReadInteger; fails with EConvertError "'<text>' is not a valid integer value".
qint32 ReadInteger(const QString &text);

// x rounded to a multiple of step, halves to the even neighbour.
double RoundToStep(double x, double step);
// x rounded to a multiple of step and written as number text.
QString StepText(double x, double step);
// x rounded to an integer, halves to even, in decimal.
QString RoundedIntegerText(double x);
