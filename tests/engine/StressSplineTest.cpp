/*
 * Tests the engine's cubic spline over 1-based node arrays and the factor curves built on it. With
 * fewer than two nodes the argument comes back unchanged, and with two nodes the fit is a line
 * that extends past both ends. LBR and StorTime are checked against fresh spline fits on tables
 * rebuilt here, with arguments clamped to the table's ends. Other curve values are compared with
 * values from a separate implementation.
 */
#include "StressModel.h"
#include "StressSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TEST(CubicSpline, FewNodes)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    x[1] = 2;
    y[1] = 7;
    // With zero or one node the result is the argument itself (3.5), not y[1].
    EXPECT_EQ(engine.CubicSpline(3.5, x, y, 0), 3.5);
    EXPECT_EQ(engine.CubicSpline(3.5, x, y, 1), 3.5);
    x[2] = 4;
    y[2] = 11;
    // The line through (2,7) and (4,11) has slope 2, so 3 gives 9; it is not clamped, so 6 gives
    // 15 and 0 gives 3.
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
        // Node 3 moves to 4.1, which spaces the nodes unevenly: 1.5, 3, 4.1, 6, 7.5, 9.
        x[i] = i * 1.5 - (i == 3 ? 0.4 : 0);
        y[i] = f(x[i]);
    }
    // Points of -1, 1.2, 10 lie outside the nodes, so extrapolation by the end cubics is checked
    // as well.
    for (double t : {-1.0, 1.2, 2.9, 4.4, 7.7, 10.0})
        EXPECT_NEAR(engine.CubicSpline(t, x, y, 6), f(t), 1e-9) << t;
}

TEST(CubicSpline, NodesGiveTheirValuesAndNaNPassesThrough)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    for (int i = 1; i <= 5; ++i) {
        // Squared positions give ever wider gaps between nodes.
        x[i] = i * i;
        y[i] = std::sin(i);
    }
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(engine.CubicSpline(x[i], x, y, 5), y[i]);
    // A NaN argument comes back as NaN.
    EXPECT_TRUE(std::isnan(engine.CubicSpline(std::nan(""), x, y, 5)));
}

TEST(CubicSpline, CachedCurvesEqualFreshFits)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    for (int i = 1; i <= 100; ++i) {
        // Nodes run from 1 to 10.9 in steps of 0.1, with y stepping down at nodes 4, 9 and 16.
        // Exact equality holds only if LBR uses these hundred nodes.
        x[i] = 1 + (i - 1) / 10.0;
        y[i] = 1.05 - 0.05 * (i > 3) - 0.05 * (i > 8) - 0.15 * (i > 15);
    }
    // Within the table the curve is the spline; beyond it, the value at its end.
    for (double r = 0.3; r < 12; r += 0.0137)
        EXPECT_EQ(engine.LBR(r), engine.CubicSpline(std::clamp(r, x[1], x[100]), x, y, 100)) << r;

    TSplineData sx{};
    TSplineData sy{};
    const double days[] = {0, 3, 10, 30, 61, 92, 182, 365};
    const double factor[] = {1.0, 0.7, 0.65, 0.6, 0.57, 0.55, 0.52, 0.5};
    for (int i = 0; i < 8; ++i) {
        sx[i + 1] = days[i];
        sy[i + 1] = factor[i];
    }
    // Days past 365 are held at 365, so StorTime keeps its last table value.
    for (qint32 d = 0; d < 800; d += 7)
        EXPECT_EQ(engine.StorTime(d), engine.CubicSpline(std::min(d, 365), sx, sy, 8)) << d;
}

// Values of the factor curves between their nodes, from a separate implementation of the same
// spline on the same nodes, and beyond both ends, where a curve keeps its end value. Each value
// between nodes depends on every node of its curve, so a mistyped node shows here.
struct CurvePoint
{
    const char *curve;
    double x;
    double value;
};

// clang-format off
const CurvePoint kCurvePoints[] = {
    {"FlapGap", -10.0, 1.0},
    {"FlapGap", 25.0, 0.9840491165738429},
    {"FlapGap", 75.4, 0.9588862204724409},
    {"FlapGap", 150.0, 0.95},
    {"PalSpac", -5.0, 1.0},
    {"PalSpac", 1.27, 1.0000239688597232},
    {"PalSpac", 39.37, 0.9815272518331252},
    {"PalSpac", 138.1, 0.8643870674252423},
    {"PalSpac", 300.0, 0.85},
    {"StorTime", 1, 0.872565937269759},
    {"StorTime", 6, 0.6102134309405853},
    {"StorTime", 20, 0.6799503195457884},
    {"StorTime", 45, 0.5523616308633875},
    {"StorTime", 76, 0.5688705789256892},
    {"StorTime", 137, 0.5201364944842296},
    {"StorTime", 273, 0.5242070555767329},
    {"StorTime", 400, 0.5},
    {"StorTime", 730, 0.5},
    {"humif", 37.5, 1.0977238626460615},
    {"humif", 42.5, 1.0539272747078772},
    {"humif", 47.5, 1.0153170385224304},
    {"humif", 52.5, 0.9748045712024015},
    {"humif", 57.5, 0.9354646766679636},
    {"humif", 62.5, 0.8920867221257441},
    {"humif", 67.5, 0.8336884348290599},
    {"humif", 72.5, 0.7831595385580166},
    {"humif", 77.5, 0.709923410938874},
    {"humif", 82.5, 0.6358968176864874},
    {"humif", 87.5, 0.5514893183151764},
    {"humif", 92.5, 0.3831459090528067},
    {"humif", 97.5, 0.23592704547359664},
    {"LBR", 0.5, 1.05},
    {"LBR", 1.05, 1.045507119200211},
    {"LBR", 1.15, 1.055860761599578},
    {"LBR", 1.25, 1.0247998344014766},
    {"LBR", 1.75, 0.9749799925364581},
    {"LBR", 1.85, 0.9449619903691923},
    {"LBR", 2.45, 0.8749981431560312},
    {"LBR", 2.55, 0.784928355465591},
    {"LBR", 5.05, 0.8},
    {"LBR", 10.85, 0.7999999999999999},
    {"LBR", 11.5, 0.7999999999999999},
};
// clang-format on

TEST(CubicSpline, FactorCurvesBetweenNodes)
{
    TStressEngine engine;
    for (const CurvePoint &p : kCurvePoints) {
        // Any name not matched below falls through to LBR.
        const std::string curve = p.curve;
        double v = 0;
        if (curve == "FlapGap")
            v = engine.FlapGap(p.x);
        else if (curve == "PalSpac")
            v = engine.PalSpac(p.x);
        else if (curve == "StorTime")
            v = engine.StorTime(qint32(p.x));
        else if (curve == "humif")
            v = engine.humif(p.x);
        else
            v = engine.LBR(p.x);
        // EXPECT_DOUBLE_EQ allows a few units of rounding, since the expected values come from a
        // separate implementation.
        EXPECT_DOUBLE_EQ(v, p.value) << curve << "(" << p.x << ")";
    }
}

} // namespace
