/*
 * Joins the locale's short date and long time formats with one blank, after stripping the
 * time-zone field from the time format. One locale can supply the formats and another the month,
 * day and AM/PM names.
 */
#include "LocalTimeText.h"

QString WithoutTimeZoneField(const QString &format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // A quote flips the quoted state and is kept, so a literal "t" inside quotes, such as in
        // 'at', survives; only an unquoted t is dropped.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u't' && !quoted)
            continue;
        out += c;
    }
    return out.simplified();
}

QString LocalDateTimeText(const QDateTime &time, const QLocale &locale)
{
    return LocalDateTimeText(time, locale, locale);
}

QString LocalDateTimeText(const QDateTime &time, const QLocale &format, const QLocale &names)
{
    const QString timeFormat = WithoutTimeZoneField(format.timeFormat(QLocale::LongFormat));
    return names.toString(time.date(), format.dateFormat(QLocale::ShortFormat)) + u' '
           + names.toString(time.time(), timeFormat);
}
