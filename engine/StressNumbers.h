#pragma once

#include <QString>

// Number and grade text shared by every part of the program.

// Reads a finite decimal number: blanks and control characters around it are ignored, a
// comma counts as the decimal point, no thousands separators; an optional sign, digits with
// at most one point and an optional exponent. Fails with EConvertError
// "Введите конечное число: " followed by the text as passed in.
double ReadNumber(const QString &text);

// The general format with 15 significant digits and a point: plain notation for magnitudes
// from 0.00001 up to 15 integer digits (and for 0), otherwise mantissa "E" exponent
// (1E-6, 1.79769313486232E308); trailing zeros and a trailing point dropped.
// Not-a-number and infinities are written "NAN", "INF" and "-INF".
QString NumberText(long double value);

// Brings a board grade text to its canonical form: "т22", " t-22 ", "Т 22" give "Т-22",
// "п322" gives "П-322"; anything that is not a Т or П followed by digits only keeps its
// letters (without blanks and dashes).
void NormalizeGrade(const QString &text, QString &result);
