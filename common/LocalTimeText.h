#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A time as the user's desktop writes it: the locale's short date, one blank and its long
// time. Report date lines of both programs use it.
QString LocalDateTimeText(const QDateTime &time, const QLocale &locale);
// The same formats, with the names of months, days and AM/PM of `names` (the language of the
// text the time stands in), so that a Russian report under an English desktop says "янв.".
QString LocalDateTimeText(const QDateTime &time, const QLocale &format, const QLocale &names);

// A time format without its time-zone field ("t", outside quotes), which desktop long times
// do not show; blanks left behind are folded.
QString WithoutTimeZoneField(const QString &format);
