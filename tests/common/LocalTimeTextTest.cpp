#include "LocalTimeText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LocalDateTimeText, ShortDateAndLongTimeWithoutTimeZone)
{
    const QDateTime time(QDate(2025, 1, 31), QTime(14, 25, 7));
    // clang-format off
    const struct { const char *locale; QString expected; } cases[] = {
        {"ru_RU", u"31.01.2025 14:25:07"_s},
        {"de_DE", u"31.01.25 14:25:07"_s},
        {"en_US", u"1/31/25 2:25:07 PM"_s},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(LocalDateTimeText(time, QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
}

TEST(LocalDateTimeText, NamesInTheLanguageOfTheText)
{
    // The desktop's formats (here the C locale's "d MMM yyyy" and "HH:mm:ss"), the month named
    // in the report's language.
    const QDateTime time(QDate(2025, 1, 31), QTime(14, 25, 7));
    // clang-format off
    const struct { const char *names; QString expected; } cases[] = {
        {"ru", u"31 янв. 2025 14:25:07"_s},
        {"en", u"31 Jan 2025 14:25:07"_s},
        {"de", u"31 Jan. 2025 14:25:07"_s},
        {"he", u"31 ינו׳ 2025 14:25:07"_s},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(LocalDateTimeText(time, QLocale::c(), QLocale(QString::fromLatin1(c.names))), c.expected) << c.names;
    // A numeric format stays numeric whatever the language; AM and PM follow the language.
    EXPECT_EQ(LocalDateTimeText(time, QLocale(u"ru_RU"_s), QLocale(u"en"_s)), u"31.01.2025 14:25:07"_s);
    EXPECT_EQ(LocalDateTimeText(time, QLocale(u"en_US"_s), QLocale(u"en"_s)), u"1/31/25 2:25:07 PM"_s);
}

TEST(WithoutTimeZoneField, DropsTheFieldButNotQuotedLetters)
{
    // clang-format off
    const struct { QString format; QString expected; } cases[] = {
        {u"HH:mm:ss t"_s,          u"HH:mm:ss"_s},
        {u"h:mm:ss AP t"_s,        u"h:mm:ss AP"_s},
        {u"t HH:mm"_s,             u"HH:mm"_s},
        {u"HH 'o''clock' t"_s,     u"HH 'o''clock'"_s},
        {u"HH'h'mm 'at' ss t"_s,   u"HH'h'mm 'at' ss"_s},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(WithoutTimeZoneField(c.format), c.expected) << c.format.toStdString();
}

} // namespace
