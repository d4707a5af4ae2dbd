/*
 * Checks Gost2014Force against a table of inputs and expected forces in newtons. It also checks
 * that the product is formed in long double in one fixed factor order and rounded to double only
 * once at the end.
 */
#include "Gost2014Formula.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ForceCase
{
    qint32 n;
    bool cutouts;
    bool carries;
    bool humid;
    double mass;
    double expected;
};

// clang-format off
const ForceCase kCases[] = {
    // n   cut    carries humid  mass  force, N
    {8,  false, false, false, 5.0,  1029.0},
    {8,  true,  false, false, 5.0,  205.8},
    {8,  true,  false, true,  5.0,  382.788},
    {8,  false, false, true,  5.0,  1913.94},
    {1,  false, false, false, 12.5, 0.0},
    {0,  false, false, false, 5.0,  -147.0},
    {8,  false, true,  true,  5.0,  0.0},
    {300, true, true,  false, 99.0, 0.0},
    {2,  false, false, false, 0.0,  0.0},
};
// clang-format on

TEST(Gost2014Force, Table)
{
    for (const ForceCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " cut=" << c.cutouts
                                        << " carries=" << c.carries << " humid=" << c.humid);
        // The tolerance is relative, 1e-9 times one plus the expected magnitude, so the zero-force
        // rows get an absolute bound of 1e-9.
        EXPECT_NEAR(Gost2014Force(c.n, c.cutouts, c.carries, c.humid, c.mass), c.expected,
                    1e-9 * (1 + std::abs(c.expected)));
    }
}

TEST(Gost2014Force, ProductOrderInExtendedPrecision)
{
    const double m = 3.3333333333333335;
    const long double p = 9.8L * 0.6L * 1.86L * static_cast<long double>(m) * 41.0L;
    // EXPECT_EQ, not EXPECT_NEAR: the result must equal this long double product, taken in this
    // order and rounded once. Double intermediates or another order can change the last bit.
    EXPECT_EQ(Gost2014Force(42, true, false, true, m), static_cast<double>(p));
}

} // namespace
