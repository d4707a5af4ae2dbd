/*
 * Converts between the window's geometry bytes or a grid's column fields and the texts stored in
 * the settings file's [Interface] section, with reads that fall back to empty or nullopt when
 * nothing usable is stored.
 */
#include "StressWindowSettings.h"

#include "StressIniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString Interface = u"Interface"_s;

QString columnsKey(const QString &grid)
{
    return u"Columns."_s + grid;
}

} // namespace

QByteArray ReadWindowGeometry(const TIniFile &ini)
{
    // Any invalid base64 aborts the decode, so a damaged value gives an empty array rather than
    // partial bytes.
    const auto result = QByteArray::fromBase64Encoding(ini.value(Interface, u"Geometry"_s, QString()).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

void WriteWindowGeometry(TIniFile &ini, const QByteArray &geometry)
{
    ini.setValue(Interface, u"Geometry"_s, QString::fromLatin1(geometry.toBase64()));
}

std::optional<QStringList> ReadColumnChoice(const TIniFile &ini, const QString &grid)
{
    QStringList fields;
    // Fields are trimmed and blank ones dropped, so " A, ,B," reads as [A, B].
    for (const QString &field : ini.value(Interface, columnsKey(grid), QString()).split(u','))
        if (!field.trimmed().isEmpty())
            fields << field.trimmed();
    // A missing key or one with only commas or blanks yields nullopt, not an empty list.
    if (fields.isEmpty())
        return std::nullopt;
    return fields;
}

void WriteColumnChoice(TIniFile &ini, const QString &grid, const std::optional<QStringList> &fields)
{
    // Both nullopt and an empty list join to an empty text, which ReadColumnChoice reads back as
    // nullopt.
    ini.setValue(Interface, columnsKey(grid), fields ? fields->join(u',') : QString());
}
