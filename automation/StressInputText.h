#pragma once

#include <QString>

// Texts that arrive in one-line text boxes from outside (the clipboard, a box document).

// The text with every control character (below U+0020, and U+007F) replaced by a space, so
// that a line break can never reach a one-line box or a line of the settings file.
QString OneLineText(const QString &text);

// Box dimensions pasted from the clipboard, in mm.
struct TBoxSizes
{
    double Length = 0;
    double Width = 0;
    double Height = 0;
};

// Reads "300×200×150", "300 x 200 x 150" or "300х200х150" (Cyrillic х): the signs ×, x and х
// separate like blanks (not their capitals). Fails with EInvalidArgument "Скопируйте три
// размера: длина × ширина × высота." unless there are exactly three parts, with the number
// reader's EConvertError for a part that is no number, and with EInvalidArgument "Размеры
// должны быть положительными." for a size of zero or less.
TBoxSizes ParseBoxSizes(const QString &text);
