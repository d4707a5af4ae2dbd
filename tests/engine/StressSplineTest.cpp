#include "StressModel.h"
#include "StressSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CubicSpline, FewNodes)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    x[1] = 2;
    y[1] = 7;
    EXPECT_EQ(engine.CubicSpline(3.5, x, y, 0), 3.5);
    EXPECT_EQ(engine.CubicSpline(3.5, x, y, 1), 3.5);
    x[2] = 4;
    y[2] = 11;
    EXPECT_EQ(engine.CubicSpline(3, x, y, 2), 9);
    EXPECT_EQ(engine.CubicSpline(6, x, y, 2), 15);  // beyond the last node
    EXPECT_EQ(engine.CubicSpline(0, x, y, 2), 3);   // before the first node
}

TEST(CubicSpline, ReproducesACubicExactlyEnough)
{
    // The end conditions match third differences, so a cubic comes back as itself.
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    auto f = [](double t) { return 0.5 * t * t * t - 2 * t * t + t + 3; };
    for (int i = 1; i <= 6; ++i) {
        x[i] = i * 1.5 - (i == 3 ? 0.4 : 0);
        y[i] = f(x[i]);
    }
    for (double t : {-1.0, 1.2, 2.9, 4.4, 7.7, 10.0})
        EXPECT_NEAR(engine.CubicSpline(t, x, y, 6), f(t), 1e-9) << t;
}

TEST(CubicSpline, NodesGiveTheirValuesAndNaNPassesThrough)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    for (int i = 1; i <= 5; ++i) {
        x[i] = i * i;
        y[i] = std::sin(i);
    }
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(engine.CubicSpline(x[i], x, y, 5), y[i]);
    EXPECT_TRUE(std::isnan(engine.CubicSpline(std::nan(""), x, y, 5)));
}

TEST(CubicSpline, CachedCurvesEqualFreshFits)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    for (int i = 1; i <= 100; ++i) {
        x[i] = 1 + (i - 1) / 10.0;
        y[i] = 1.05 - 0.05 * (i > 3) - 0.05 * (i > 8) - 0.15 * (i > 15);
    }
    for (double r = 0.3; r < 12; r += 0.0137)
        EXPECT_EQ(engine.LBR(r), engine.CubicSpline(r, x, y, 100)) << r;

    TSplineData sx{};
    TSplineData sy{};
    const double days[] = {0, 3, 10, 30, 61, 92, 182, 365};
    const double factor[] = {1.0, 0.7, 0.65, 0.6, 0.57, 0.55, 0.52, 0.5};
    for (int i = 0; i < 8; ++i) {
        sx[i + 1] = days[i];
        sy[i + 1] = factor[i];
    }
    for (qint32 d = 0; d < 800; d += 7)
        EXPECT_EQ(engine.StorTime(d), engine.CubicSpline(d, sx, sy, 8)) << d;
}

} // namespace
