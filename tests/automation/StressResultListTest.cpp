/*
 * Tests the helpers behind the results list. SplitNumber splits a text into its leading number and
 * the rest. DifferenceText and DifferenceColour give the signed difference between a new and a
 * previous value. TResultComparison keeps the last completed calculation as the basis for those
 * differences. ResultColumnWidths and FitResultColumns size the four columns. The comparison is
 * driven as Begin, one AddRow per row, then Commit, and only a committed run becomes the basis for
 * a later run.
 */
#include "StressResultList.h"
#include "StressTestEngine.h" // readable QString values in failures

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The difference texts use U+2212 for a negative sign and U+2014 where no difference can be given,
// so the expected values are built from these and not from ASCII characters.
const QString Minus = u"\u2212"_s;
const QString Dash = u"\u2014"_s;

} // namespace

// A comma counts as a decimal separator, and an exponent is not read, so "1E-6" leaves "E-6" as
// the rest. A lone sign or a second separator fails, but what was read still comes back as the
// number.
TEST(StressResultList, SplitNumberReadsTheLeadingNumber)
{
    // clang-format off
    struct Case { const char *text; bool ok; const char *number; const char *rest; } cases[] = {
        {"469.592",      true,  "469.592", ""},
        {"5,21 $",       true,  "5,21",    " $"},
        {"12 дин.",      true,  "12",      " дин."},
        {"-3.5",         true,  "-3.5",    ""},
        {"Т-22",         false, "",        "Т-22"},
        {"",             false, "",        ""},
        {"-",            false, "-",       ""},
        {"1.2.3",        false, "1.2.3",   ""},
        {"1E-6",         true,  "1",       "E-6"},
    };
    // clang-format on
    for (const Case &c : cases) {
        QString number, rest;
        EXPECT_EQ(SplitNumber(QString::fromUtf8(c.text), number, rest), c.ok) << c.text;
        EXPECT_EQ(number, QString::fromUtf8(c.number)) << c.text;
        EXPECT_EQ(rest, QString::fromUtf8(c.rest)) << c.text;
    }
}

// The difference keeps the new value's decimal places and separator: 12.50 − 10.25 gives +2.25 and
// 469.592 − 469.59 gives +0.002. At those places 10 − 10.4 and 2.5 − 2.46 round to zero and print
// a plain 0. The previous value is read with either separator, so 3,5 against 3.5 is 0.
TEST(StressResultList, DifferenceKeepsTheNewValuesPlacesAndSeparator)
{
    // clang-format off
    struct Case { const char *next; const char *previous; QString difference; } cases[] = {
        {"12.50",  "10.25",  u"+2.25"_s},
        {"1250",   "1300.4", Minus + u"50"_s},
        {"3,5",    "3,0",    u"+0,5"_s},
        {"3,5",    "3.5",    u"0"_s},
        {"10",     "10.4",   u"0"_s},      // rounds to zero: no sign
        {"2.5",    "2.46",   u"0"_s},
        {"7",      "-2",     u"+9"_s},
        {"469.592","469.59", u"+0.002"_s},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(DifferenceText(QString::fromUtf8(c.next), QString::fromUtf8(c.previous)), c.difference)
            << c.next << " - " << c.previous;

    // A leading plus is Positive and the minus sign Negative; a plain zero and the dash stay
    // Normal.
    EXPECT_EQ(DifferenceColour(u"+2.25"_s), TDifferenceColour::Positive);
    EXPECT_EQ(DifferenceColour(Minus + u"50"_s), TDifferenceColour::Negative);
    EXPECT_EQ(DifferenceColour(u"0"_s), TDifferenceColour::Normal);
    EXPECT_EQ(DifferenceColour(Dash), TDifferenceColour::Normal);
}

TEST(StressResultList, ComparisonWithTheLastCompletedCalculation)
{
    // The first run has no basis, so its rows carry no previous value, no difference and
    // HasPrevious false.
    TResultComparison c;
    c.Begin();
    EXPECT_EQ(c.AddRow(u"ECT, кН/м"_s, u"5.5"_s, true, u"ECT, кН/м"_s),
              (TResultListRow{u"ECT, кН/м"_s, u"5.5"_s, QString(), QString(), false}));
    c.AddRow(u"Марка картона"_s, u"Т-22"_s, false, u"Марка картона"_s);
    c.AddRow(u"Итого"_s, u"10 $"_s, true, u"Итого"_s);
    c.Commit();

    // A calculation that never completes leaves the basis as it was.
    c.Begin();
    // This run is begun but never committed, so its 99 must not replace the committed 5.5.
    c.AddRow(u"ECT, кН/м"_s, u"99"_s, true, u"ECT, кН/м"_s);

    c.Begin();
    // Rows are matched by the last argument regardless of letter case: "ect, кн/м" finds the
    // committed "ECT, кН/м", and 6.25 − 5.5 gives +0.75.
    EXPECT_EQ(c.AddRow(u"ECT, кН/м"_s, u"6.25"_s, true, u"ect, кн/м"_s).Difference, u"+0.75"_s);
    // Т-22 is not a number, so its difference is the dash even though the previous value is the
    // same text.
    EXPECT_EQ(c.AddRow(u"Марка картона"_s, u"Т-22"_s, false, u"Марка картона"_s).Difference, Dash);
    const TResultListRow cost = c.AddRow(u"Итого"_s, u"12 €"_s, true, u"Итого"_s);
    EXPECT_EQ(cost.Previous, u"10 $"_s);
    EXPECT_EQ(cost.Difference, Dash); // other unit
    // An empty key matches nothing, so this row has no previous value; NextValues still records it
    // as caption and value joined by a tab.
    EXPECT_FALSE(c.AddRow(u"Новое"_s, u"1"_s, true, QString()).HasPrevious);
    EXPECT_EQ(c.NextValues().last(), u"Новое\t1"_s);
    // Still three entries, the rows of the committed run, because the current run has not been
    // committed.
    EXPECT_EQ(c.SuccessfulValues().size(), 3);
}

TEST(StressResultList, ColumnWidthsKeepTheirMinimums)
{
    // At 1104 the four widths add up to 1100. At 300 the columns keep their minimums 260, 150, 170
    // and 110, although their sum of 690 is wider than the room.
    EXPECT_EQ(ResultColumnWidths(1104, 0), (QList<int>{440, 220, 253, 187}));
    EXPECT_EQ(ResultColumnWidths(300, 17), (QList<int>{260, 150, 170, 110}));
}

// Each column as wide as its share or its longest text; what does not fit comes out of the
// room beyond the texts, then the previous values, the captions, the values, down to the titles.
TEST(StressResultList, ColumnsFitTheirTexts)
{
    // When every text fits its share, the widths equal ResultColumnWidths. In the second case the
    // 400-wide value text takes its width and the first column gives up room: 367 + 400 + 150 +
    // 187 = 1104. In the third, 600 is too narrow for the texts; the first and third columns fall
    // back to 100 and 150 from the last list and the second gets 270.
    EXPECT_EQ(FitResultColumns(1104, {200, 100, 100, 60}, {80, 60, 140, 70}), ResultColumnWidths(1104, 0));
    EXPECT_EQ(FitResultColumns(1104, {300, 400, 150, 60}, {80, 60, 140, 70}), (QList<int>{367, 400, 150, 187}));
    EXPECT_EQ(FitResultColumns(600, {300, 370, 370, 80}, {100, 80, 150, 90}), (QList<int>{100, 270, 150, 80}));
}
