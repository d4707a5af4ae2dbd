/*
 * Tests SpreadOf, which turns a series of trial values into a histogram. It takes the values,
 * their count, a probability, a quantile value to report, an optional flag for whole-number values
 * and optional per-trial failure flags. It returns bins with counts, plus the mean, deviation,
 * extremes and largest bin count. The file also tests the exact quantile search over a series, the
 * choice of axis ticks and the tick labels.
 */
#include "StressSpread.h"

#include "StressTestEngine.h" // readable QString values in failures

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Sums the counts of all bins, which must equal the number of values when none is lost or counted
// twice.
qint32 total(const TSpread &s)
{
    return std::accumulate(s.Bins.begin(), s.Bins.end(), 0, [](qint32 n, const TSpreadBin &b) { return n + b.Count; });
}

// Failed trials are counted in the bin of their value.
TEST(Spread, FailedTrialsInTheirBins)
{
    const double values[] = {385.7, 386, 402, 415, 419};
    const bool failed[] = {true, false, true, false, true};
    const TSpread s = SpreadOf(values, 5, 0.95, 419, false, failed);
    ASSERT_EQ(s.Bins.size(), 4); // bins of 10 from 380 to 420
    EXPECT_EQ(s.Failed, 3);
    // 385.7 and 386 share the bin 380 to 390, and only the first of them failed.
    EXPECT_EQ(s.Bins[0].Count, 2);
    EXPECT_EQ(s.Bins[0].Failed, 1);
    EXPECT_EQ(s.Bins[2].Failed, 1);
    EXPECT_EQ(s.Bins[3].Failed, 1);
    // Without the failure flags the same values report no failed trials.
    EXPECT_EQ(SpreadOf(values, 5, 0.95, 419).Failed, 0);
}

TEST(Spread, ContinuousValuesFallIntoEqualNiceBins)
{
    // 1000 values 0.2 apart run from 385.7 to 585.5, a range of 199.8. The bins come out 10 wide,
    // with the first starting at 380, the multiple of 10 just below the minimum.
    std::vector<double> v(1000);
    for (int i = 0; i < 1000; ++i)
        v[size_t(i)] = 385.7 + i * 0.2;
    const TSpread s = SpreadOf(v.data(), 1000, 0.95, 575.49);
    EXPECT_EQ(s.Total, 1000);
    EXPECT_EQ(total(s), 1000);
    EXPECT_GE(s.Bins.size(), 5);
    EXPECT_LE(s.Bins.size(), 52);
    const double width = s.Bins[0].High - s.Bins[0].Low;
    EXPECT_DOUBLE_EQ(width, 10); // 199.8 over about 20 bins
    EXPECT_DOUBLE_EQ(s.Bins[0].Low, 380);
    EXPECT_LE(s.Bins.first().Low, s.Min);
    EXPECT_GT(s.Bins.last().High, s.Max);
    EXPECT_EQ(s.Bins[0].Count, 22); // 385.7 .. 389.9
    // The mean of evenly spaced values is their midpoint. The deviation, with the n − 1 divisor,
    // of n values a step apart is step × sqrt(n(n + 1) / 12).
    EXPECT_NEAR(s.Mean, 385.7 + 99.9, 1e-9);
    EXPECT_NEAR(s.Deviation, 0.2 * std::sqrt(1000.0 * 1001 / 12), 1e-9);
    EXPECT_EQ(s.Quantile, 575.49);
    // Bins 10 wide over values 0.2 apart hold 50 values each.
    EXPECT_EQ(s.LargestCount, 50);
}

TEST(Spread, WholeNumbersGetABinEachOrRunsOfThem)
{
    // Whole-number values get bins of width 1 centred on each integer, 8.5 to 9.5 for 9, and the
    // three 10s fill the second bin.
    const std::vector<double> layers{9, 10, 10, 11, 10, 12};
    const TSpread s = SpreadOf(layers.data(), 6, 0.5, 10, true);
    ASSERT_EQ(s.Bins.size(), 4);
    EXPECT_DOUBLE_EQ(s.Bins[0].Low, 8.5);
    EXPECT_DOUBLE_EQ(s.Bins[0].High, 9.5);
    EXPECT_EQ(s.Bins[1].Count, 3);
    EXPECT_EQ(s.LargestCount, 3);

    // The 200 distinct whole numbers are too many for a bin each, so they are grouped into runs of
    // 5.
    std::vector<double> wide(200);
    std::iota(wide.begin(), wide.end(), 1.0);
    const TSpread w = SpreadOf(wide.data(), 200, 0.5, 100, true);
    EXPECT_DOUBLE_EQ(w.Bins[0].High - w.Bins[0].Low, 5);
    EXPECT_EQ(total(w), 200);

    // A single value still gets one bin around it and a deviation of 0. No values at all give no
    // bins.
    const double one = 7;
    const TSpread single = SpreadOf(&one, 1, 0.95, 7);
    ASSERT_EQ(single.Bins.size(), 1);
    EXPECT_LT(single.Bins[0].Low, 7);
    EXPECT_GT(single.Bins[0].High, 7);
    EXPECT_EQ(single.Deviation, 0);
    EXPECT_TRUE(SpreadOf(nullptr, 0, 0.95, 0).Bins.isEmpty());
}

TEST(Spread, ExactQuantileIsWhereTheSeriesBisectionEnds)
{
    // The result is always one of the values, and the values need not be sorted: {2, 1} gives 1.
    // With the ties 5, 5, 5, 7, a share of 0.75 is met by 5 while 0.8 needs 7. A share above 1
    // gives the largest value.
    std::vector<double> v(1000);
    std::iota(v.begin(), v.end(), 0.0);
    EXPECT_EQ(ExactQuantile(v.data(), 1000, 0.95), 949); // the bisection stops within 0.01 below
    const std::vector<double> two{2, 1};
    EXPECT_EQ(ExactQuantile(two.data(), 2, 0.5), 1);
    const std::vector<double> ties{5, 7, 5, 5};
    EXPECT_EQ(ExactQuantile(ties.data(), 4, 0.75), 5);
    EXPECT_EQ(ExactQuantile(ties.data(), 4, 0.8), 7);
    EXPECT_EQ(ExactQuantile(ties.data(), 4, 1.5), 7); // none qualifies: the largest
}

TEST(Spread, AxisTicks)
{
    // clang-format off
    const struct { double lo, hi; int most; double minimum; double step; double first, last; int decimals; } cases[] = {
        {0,     1000,  6, 0, 200, 0,   1000, 0},
        {385.7, 587.4, 8, 0, 50,  400, 550,  0},
        {0.1,   0.95,  5, 0, 0.2, 0.2, 0.8,  1},
        {6.5,   13.5, 20, 1, 1,   7,   13,   0},
        {4.2,   4.31,  4, 0, 0.05, 4.2, 4.3, 2},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The step is a round value that keeps at most the given number of ticks, and the ticks
        // lie on its multiples within the range, so 385.7 to 587.4 gets 400 to 550 in steps of 50.
        // The fourth argument holds the step at 1 or more, so 6.5 to 13.5 gets whole steps though
        // 20 ticks were allowed. Decimals is the number of places the step needs.
        const TAxisTicks t = AxisTicks(c.lo, c.hi, c.most, c.minimum);
        EXPECT_DOUBLE_EQ(t.Step, c.step) << c.lo << ".." << c.hi;
        ASSERT_FALSE(t.Values.isEmpty());
        EXPECT_NEAR(t.Values.first(), c.first, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_NEAR(t.Values.last(), c.last, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_LE(t.Values.size(), c.most);
        EXPECT_EQ(t.Decimals, c.decimals) << c.lo << ".." << c.hi;
    }
    // TickText rounds to the given places and drops the sign of a value that rounds to zero, so
    // −0.0001 at 2 places prints 0.00.
    EXPECT_EQ(TickText(0.45, 1), u"0.5");
    EXPECT_EQ(TickText(-0.0001, 2), u"0.00");
    EXPECT_EQ(TickText(-2, 0), u"-2");
}

} // namespace
