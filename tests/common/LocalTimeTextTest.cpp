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
