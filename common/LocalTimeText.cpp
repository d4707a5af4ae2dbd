#include "LocalTimeText.h"

QString WithoutTimeZoneField(const QString &format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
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
    const QString timeFormat = WithoutTimeZoneField(locale.timeFormat(QLocale::LongFormat));
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' + locale.toString(time.time(), timeFormat);
}
