/*
 * Cleans and reads short texts pasted from outside. OneLineText blanks control characters in a
 * copy. ParseBoxSizes turns the three multiplication signs into blanks, splits the text on blanks
 * into parts and reads exactly three positive sizes through ReadNumber.
 */
#include "StressInputText.h"

#include "StressErrors.h"
#include "StressNumbers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString OneLineText(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return result;
}

TBoxSizes ParseBoxSizes(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c == QChar(0x00D7) || c == u'x' || c == QChar(0x0445))
            c = u' ';

    QStringList parts;
    QString part;
    for (const QChar c : s) {
        // Any code 32 or below ends a part, not only the space, so tabs and line breaks also
        // separate sizes; a run of them gives no empty part.
        if (c.unicode() <= 0x20) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        parts << part;
    if (parts.size() != 3)
        throw EInvalidArgument(u"Скопируйте три размера: длина × ширина × высота."_s);

    TBoxSizes sizes;
    sizes.Length = ReadNumber(parts[0]);
    sizes.Width = ReadNumber(parts[1]);
    sizes.Height = ReadNumber(parts[2]);
    // The negated form also refuses NaN, for which every comparison is false.
    if (!(sizes.Length > 0 && sizes.Width > 0 && sizes.Height > 0))
        throw EInvalidArgument(u"Размеры должны быть положительными."_s);
    return sizes;
}
