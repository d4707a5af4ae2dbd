#include "StressErrors.h"
#include "StressPallet.h"
#include "StressTestEngine.h"
#include "StressValidation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct PalletCase
{
    double PL, PB, S, L, W, H;
    qint64 boxes;
    double rows;
};

// clang-format off
const PalletCase kPallets[] = {
    // pallet       stack  box               boxes rows
    {1200, 1000, 1950, 590,  190, 190, 100, 2},
    {1200, 800,  1000, 400,  300, 200, 40,  0},
    {1200, 800,  300,  600,  400, 100, 12,  2},
    {1500, 800,  100,  400,  300, 100, 10,  0},
    {1200, 800,  1000, 1300, 300, 100, 0,   0},
    {1200, 800,  1000, 400,  300, 0,   0,   0},
    {1200, 800,  199,  400,  300, 200, 0,   0},   // less than one layer
    {1200, 1000, 1000, 1100, 1100, 100, 0,  0},   // wider than the pallet
    {1200, 1000, 300,  610,  230, 100, 18,  1},   // e = 4 gives as many: the smaller e stays
    {1200, 800,  400,  320,  210, 200, 24,  2},   // the end block makes 12 a layer, not 11
    {1200, 800,  1000, 400,  0,   100, 0,   0},   // no width: no count rather than an endless loop
    {1200, 800,  1000, 0,    300, 100, 0,   0},
};
// clang-format on

TEST(PalletBoxCount, Table)
{
    for (const PalletCase &c : kPallets) {
        double rows = -1;
        EXPECT_EQ(PalletBoxCount(c.PL, c.PB, c.S, c.L, c.W, c.H, rows), c.boxes)
            << c.PL << "x" << c.PB << " box " << c.L << "x" << c.W << "x" << c.H;
        EXPECT_EQ(rows, c.rows) << c.PL << "x" << c.PB << " box " << c.L << "x" << c.W;
    }
}

// The count as the pattern definition reads: every number of lengthwise rows tried in turn.
qint64 walkEveryRow(double PL, double PB, double L, double W, double &rows)
{
    const auto count = [](double x) { return qint64(std::trunc(x)); };
    const auto boxes = [&](qint64 e) {
        const qint64 along = count(PL / L);
        qint64 total = 0;
        if (PB >= W)
            total += e * along;
        if (PB >= L)
            total += count((PB - e * W) / L) * count(PL / W);
        if (std::min(W, L) <= PB)
            total += count((PL - along * L) / W) * count(e * W / L);
        return total;
    };
    qint64 best = boxes(0), bestRows = 0;
    for (qint64 e = 1; e <= count(PB / W); ++e)
        if (boxes(e) > best) {
            best = boxes(e);
            bestRows = e;
        }
    rows = double(bestRows);
    return best;
}

TEST(PalletBoxCount, SameAsWalkingEveryRow)
{
    // Footprints from pallet-sized down to a few hundred rows each way, where the steps of
    // equal crosswise rows are many and short, and sizes that divide the pallet exactly.
    std::mt19937 random(9142);
    const double sizes[] = {1, 2.5, 7, 19, 40, 95, 190, 230, 300, 400, 590, 600, 1000, 1300};
    std::uniform_real_distribution<double> any(0.3, 1500);
    std::uniform_int_distribution<int> pick(0, std::size(sizes) - 1);
    for (int i = 0; i < 4000; ++i) {
        const double PL = i % 3 ? std::round(any(random)) : 1200;
        const double PB = i % 3 ? std::round(any(random)) : 800 + 200 * (i % 2);
        const double L = i % 2 ? sizes[pick(random)] : any(random) / (1 + i % 50);
        const double W = i % 5 ? sizes[pick(random)] : any(random) / (1 + i % 70);
        double rows = -1, expectedRows = -2;
        const qint64 expected = walkEveryRow(PL, PB, L, W, expectedRows);
        ASSERT_EQ(PalletLayerBoxCount(PL, PB, L, W, rows), expected) << PL << "x" << PB << " box " << L << "x" << W;
        ASSERT_EQ(rows, expectedRows) << PL << "x" << PB << " box " << L << "x" << W;
    }
}

TEST(PalletBoxCount, ARowWalkOfBillionsEndsWithTheSameCount)
{
    // A width of 0.000001 mm allows 10^9 lengthwise rows (a walk over them took seconds);
    // 410 mm of lengthwise rows leave one crosswise row of 590 mm, as many boxes as 10^9 rows.
    double rows = 0;
    EXPECT_EQ(PalletBoxCount(1200, 1000, 1950, 590, 0.000001, 190, rows), qint64(20200000000));
    EXPECT_EQ(rows, 410000000);
}

TEST(PalletBoxCount, PastAnyRealPalletTheCountIsRefused)
{
    // clang-format off
    const double cases[][6] = {
        {1200, 1e308, 1950, 590, 190, 190},        // rows beyond a 64-bit count
        {1e30, 1000, 1950, 1, 190, 190},           // boxes along the pallet beyond it
        {1200, 1000, 1e30, 590, 190, 1e-20},       // layers beyond it
        {1200, 1000, 1950, 0.000001, 0.000001, 1}, // a billion rows both ways
    };
    // clang-format on
    for (const auto &c : cases) {
        double rows = 0;
        try {
            PalletBoxCount(c[0], c[1], c[2], c[3], c[4], c[5], rows);
            ADD_FAILURE() << c[0] << "x" << c[1] << " box " << c[3] << "x" << c[4];
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), PalletCountTooLargeMessage());
        }
    }
}

TEST(PalletBoxCount, ValidationCalculationAndSeriesCountOnce)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    e.PalletL = 1200;
    e.PalletB = 1000;
    e.Edit2.Text = QStringLiteral("0.000001");
    ValidateInputs(e, false);
    e.Calculate();
    EXPECT_EQ(e.PalletCounter.Searches(), 1);

    e.Edit2.Text = QStringLiteral("190");
    e.Edit22.Text = QStringLiteral("2"); // the layer count drawn anew in every trial
    e.Edit32.Text = QStringLiteral("300");
    ValidateInputs(e, true);
    e.Statistics(1);
    EXPECT_EQ(e.PalletCounter.Searches(), 2);

    e.PalletB = 1e308;
    try {
        ValidateInputs(e, false);
        FAIL();
    } catch (const EInvalidArgument &x) {
        EXPECT_EQ(x.message(), PalletCountTooLargeMessage());
    }
}


// The boxes of a layer pattern stand on the pallet, apart from each other (a sweep along the
// pallet length compares each box with those that begin before it ends), and are as many
// as the count.
void expectPlacementsFit(const TLayerPattern &p)
{
    const double slack = 1e-9 * std::max({p.PalletL, p.PalletB, 1.0});
    QList<TBoxPlacement> boxes = p.Placements;
    ASSERT_EQ(boxes.size(), p.Boxes) << p.PalletL << "x" << p.PalletB << " box " << p.BoxL << "x" << p.BoxW;
    for (const TBoxPlacement &b : std::as_const(boxes)) {
        ASSERT_GE(b.X, -slack);
        ASSERT_GE(b.Y, -slack);
        ASSERT_LE(b.X + b.SizeX, p.PalletL + slack) << p.PalletL << "x" << p.PalletB << " box " << p.BoxL << "x" << p.BoxW;
        ASSERT_LE(b.Y + b.SizeY, p.PalletB + slack) << p.PalletL << "x" << p.PalletB << " box " << p.BoxL << "x" << p.BoxW;
        const bool turned = b.Block != TPatternBlock::Lengthwise;
        ASSERT_EQ(b.SizeX, turned ? p.BoxW : p.BoxL);
        ASSERT_EQ(b.SizeY, turned ? p.BoxL : p.BoxW);
    }
    std::sort(boxes.begin(), boxes.end(), [](const TBoxPlacement &a, const TBoxPlacement &b) { return a.X < b.X; });
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size() && boxes[j].X < boxes[i].X + boxes[i].SizeX - slack; ++j) {
            const bool apartAcross = boxes[j].Y >= boxes[i].Y + boxes[i].SizeY - slack
                                     || boxes[i].Y >= boxes[j].Y + boxes[j].SizeY - slack;
            ASSERT_TRUE(apartAcross) << "overlap at " << boxes[i].X << "," << boxes[i].Y << " and " << boxes[j].X
                                     << "," << boxes[j].Y << " on " << p.PalletL << "x" << p.PalletB;
        }
}

TEST(PalletLayerPattern, DocumentedPatternsBlockByBlock)
{
    // clang-format off
    const struct { double PL, PB, L, W; qint64 boxes, rows, rowBoxes, crossRows, crossRowBoxes, endColumns, endColumnBoxes; } cases[] = {
        // two rows of two along 1200 and one turned row of six beside them
        {1200, 1000, 590, 190, 10, 2, 2, 1, 6, 0, 0},
        {1200, 800,  400, 300, 8,  0, 3, 2, 4, 0, 0},   // every box turned
        {1500, 800,  400, 300, 10, 0, 3, 2, 5, 2, 0},   // turned, not 7 in two rows with an end block
        {1200, 800,  600, 400, 4,  2, 2, 0, 3, 0, 1},
        {1200, 800,  320, 210, 12, 2, 3, 1, 5, 1, 1},   // the end block makes 12, not 11
    };
    // clang-format on
    for (const auto &c : cases) {
        const TLayerPattern p = PalletLayerPattern(c.PL, c.PB, c.L, c.W);
        double rows = 0;
        EXPECT_EQ(p.Boxes, PalletLayerBoxCount(c.PL, c.PB, c.L, c.W, rows));
        EXPECT_EQ(p.Boxes, c.boxes);
        EXPECT_EQ(p.Rows, qint64(rows));
        EXPECT_EQ(p.Rows, c.rows);
        EXPECT_EQ(p.RowBoxes * p.Rows + p.CrossRows * p.CrossRowBoxes + p.EndColumns * p.EndColumnBoxes, p.Boxes);
        EXPECT_EQ(p.RowBoxes, c.rowBoxes);
        EXPECT_EQ(p.CrossRows, c.crossRows);
        EXPECT_EQ(p.CrossRowBoxes, c.crossRowBoxes);
        EXPECT_EQ(p.EndColumns * p.EndColumnBoxes, c.endColumns * c.endColumnBoxes);
        expectPlacementsFit(p);
    }
    EXPECT_NEAR(PalletLayerPattern(1200, 1000, 590, 190).AreaShare(), 10 * 590.0 * 190 / 1200000, 1e-12);
}

TEST(PalletLayerPattern, EveryFootprintPlacesItsCount)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> pallet(300, 1500), box(5, 1400);
    for (int i = 0; i < 3000; ++i) {
        const double PL = i % 4 ? std::round(pallet(random)) : 1200;
        const double PB = i % 4 ? std::round(pallet(random)) : 800;
        const double L = i % 3 ? std::round(box(random)) : box(random) / 7;
        const double W = i % 5 ? std::round(box(random)) : box(random) / 9;
        const TLayerPattern p = PalletLayerPattern(PL, PB, L, W);
        double rows = 0;
        ASSERT_EQ(p.Boxes, PalletLayerBoxCount(PL, PB, L, W, rows));
        if (p.Boxes <= MaxListedPlacements) {
            expectPlacementsFit(p);
        } else {
            EXPECT_TRUE(p.Placements.isEmpty());
        }
    }
    // Nothing fits: no boxes; too many to list: the count without a list.
    EXPECT_TRUE(PalletLayerPattern(1200, 800, 1300, 900).Placements.isEmpty());
    const TLayerPattern fine = PalletLayerPattern(1200, 1000, 2, 2);
    EXPECT_EQ(fine.Boxes, 300000);
    EXPECT_TRUE(fine.Placements.isEmpty());
}

} // namespace
