/*
 * Tests BlankArea and Cost. BlankArea adds optional pad, sleeve and insert areas (CheckBox4/5/6)
 * to the box blank. Cost walks the TBP_GOT price table of a TStressData kept in a temporary
 * directory, matching colour, profile, print flag, box flag and normalised grade. It returns
 * (price + 2.6, plus 0.4 for white) × area × 1.2 and sets dst to quantity / (truck / area) × 8.52,
 * where truck is 18000 for profile C and 16000 otherwise. Without a match, both results are 0.
 */
#include "StressCost.h"
#include "StressData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct AreaCase
{
    bool pad, sleeve, insert;
    double area;
};

// clang-format off
const AreaCase kAreas[] = {
    {false, false, false, 0.331557},
    {true,  false, false, 0.331557 + 0.057525},
    {false, true,  false, 0.331557 + 0.19089},
    {false, false, true,  0.331557 + 0.095642},
    {true,  true,  true,  0.675614},
};
// clang-format on

TEST(BlankArea, SetParts)
{
    // The all-parts row equals the sum of the others: 0.331557 + 0.057525 + 0.19089 + 0.095642 =
    // 0.675614.
    for (const AreaCase &c : kAreas) {
        TStressEngine engine;
        engine.CheckBox4.Checked = c.pad;
        engine.CheckBox5.Checked = c.sleeve;
        engine.CheckBox6.Checked = c.insert;
        EXPECT_NEAR(engine.BlankArea(300, 200, 100), c.area, 1e-12) << c.pad << c.sleeve << c.insert;
    }
}

class StressCost : public testing::Test
{
protected:
    // engine.fdm is a plain pointer into data. Members are destroyed in reverse order, so the
    // engine goes first, then data, then the directory.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = std::make_unique<TStressData>(dir.filePath(QStringLiteral("data")),
                                             dir.filePath(QStringLiteral("userdata")));
        engine.fdm = data.get();
    }

    QTemporaryDir dir;
    std::unique_ptr<TStressData> data;
    TStressEngine engine;
};

struct CostCase
{
    QChar clr;
    QChar prf;
    bool print;
    bool isbox;
    const char16_t *grade;
    // A price of 0 means no priced row is expected, so both cost and dst must be 0.
    double price; // 0: no price
};

// clang-format off
const CostCase kCosts[] = {
    {u'К', u'B', false, true,  u"Т22",  5.212},
    {u'К', u'B', false, true,  u"т-22", 5.212},
    {u'К', u'B', false, true,  u"T 22", 5.212},
    {u'К', u'B', true,  true,  u"Т23",  5.833},
    {u'К', u'B', false, false, u"Т-23", 6.077},
    {u'Б', u'B', false, true,  u"Т22",  5.865},
    {u'Б', u'C', true,  false, u"Т23",  6.847},
    {u'К', u'C', false, true,  u"Т22",  5.128},
    {QChar(0), u'B', false, true, u"Т22", 0},  // colours other than brown and white
    {u'К', u'B', false, true,  u"Т24",  0},
    {u'К', u'E', false, true,  u"Т22",  0},
};
// clang-format on

TEST_F(StressCost, PriceWalk)
{
    const double area = engine.BlankArea(300, 200, 100);
    for (const CostCase &c : kCosts) {
        // Seeded with -1 so that a Cost that writes 0 is distinguishable from one that writes
        // nothing.
        double dst = -1;
        const double cost = engine.Cost(1000, 300, 200, 100, c.clr, c.prf, c.print, c.isbox,
                                        QString::fromUtf16(c.grade), dst);
        SCOPED_TRACE(QString::fromUtf16(c.grade).toStdString());
        if (c.price == 0) {
            EXPECT_EQ(cost, 0);
            EXPECT_EQ(dst, 0);
            continue;
        }
        const double truck = c.prf == u'C' ? 18000 : 16000;
        const double white = c.clr == u'Б' ? 0.4 : 0;
        // Example: white brown-free box at 5.865 → (5.865 + 2.6 + 0.4) × area × 1.2; exact
        // equality ties the test to this order of operations.
        EXPECT_EQ(cost, (c.price + 2.6 + white) * area * 1.2);
        EXPECT_EQ(dst, 1000 / (truck / area) * 8.52);
    }
}

TEST_F(StressCost, SetPartsEnlargeTheBlank)
{
    double dst = 0;
    const double plain = engine.Cost(500, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т22"), dst);
    engine.CheckBox4.Checked = true;
    engine.CheckBox5.Checked = true;
    engine.CheckBox6.Checked = true;
    const double full = engine.Cost(500, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т22"), dst);
    // Only the area changes, so cost and dst both scale by the ratio of the two areas.
    EXPECT_NEAR(full / plain, 0.675614 / 0.331557, 1e-6);
    EXPECT_NEAR(dst, 500 * 0.675614 / 16000 * 8.52, 1e-9);
}

TEST_F(StressCost, FirstMatchingRowInTableOrderWins)
{
    TClientDataset &prices = data->TBP_GOT;
    auto add = [&prices](const QString &mark, double price) {
        prices.Append();
        prices.FieldByName(u"Profile").SetAsString(QStringLiteral("B"));
        prices.FieldByName(u"IsBox").SetAsBoolean(true);
        prices.FieldByName(u"Mark").SetAsString(mark);
        prices.FieldByName(u"Color").SetAsString(QStringLiteral("К"));
        prices.FieldByName(u"Print").SetAsBoolean(false);
        prices.FieldByName(u"Price").SetAsFloat(price);
        prices.Post();
    };
    // Appended rows come after the seeded ones, so this duplicate loses to the seed row with the
    // same keys.
    add(QStringLiteral("Т22"), 99);      // same keys as the first seed row
    add(QStringLiteral("т24"), 0);       // a price of 0 found first ...
    add(QStringLiteral("T24"), 7.5);     // ... hides a later price
    add(QStringLiteral("t25"), 4.25);    // the table's grade is normalised as well
    const double area = engine.BlankArea(300, 200, 100);
    double dst = -1;

    EXPECT_EQ(engine.Cost(1000, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т-22"), dst),
              (5.212 + 2.6) * area * 1.2);
    // Cost leaves the table cursor on the matched row, which is the first row here.
    EXPECT_EQ(prices.RecNo(), 0); // the walk stays on the row it took

    EXPECT_EQ(engine.Cost(1000, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т24"), dst), 0);
    EXPECT_EQ(dst, 0);
    // The cursor stops on the second appended row, whose 0 price wins over the 7.5 after it.
    EXPECT_EQ(prices.RecNo(), 33);

    EXPECT_EQ(engine.Cost(1000, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т 25"), dst),
              (4.25 + 2.6) * area * 1.2);
    EXPECT_EQ(dst, 1000 / (16000 / area) * 8.52);

    engine.Cost(1000, 300, 200, 100, u'К', u'B', false, true, QStringLiteral("Т26"), dst);
    // With no matching grade, the walk runs past the last row.
    EXPECT_TRUE(prices.Eof());
}

} // namespace
