/*
 * Fits a cubic spline through up to 100 nodes, whose arguments the bisection assumes ascend, and
 * evaluates it. Fit solves a tridiagonal system and turns the solution into coefficients b, c and
 * d for each node. Eval picks the piece by bisection and evaluates it in nested form. EvalWithin
 * clamps the argument first, and CubicSpline fits afresh for a single value.
 */
#include "StressSpline.h"

#include <algorithm>

void TSplineCurve::Fit(const TSplineData &nx, const TSplineData &ny, quint8 nnodes)
{
    const int n = std::min<int>(nnodes, 100);
    FCount = n;
    FX = nx;
    FY = ny;
    FB.fill(0);
    FC.fill(0);
    FD.fill(0);
    if (n < 2)
        return;
    const TSplineData &x = FX;
    const TSplineData &y = FY;
    TSplineData &b = FB;
    TSplineData &c = FC;
    TSplineData &d = FD;
    // Two nodes give a straight line, and both pieces carry the same slope. With x = 0, 10 and y =
    // 0, 5, Eval(12) is 5 + 2 × 0.5 = 6.
    if (n < 3) {
        b[1] = (y[2] - y[1]) / (x[2] - x[1]);
        c[1] = 0;
        d[1] = 0;
        b[2] = b[1];
        c[2] = 0;
        d[2] = 0;
        return;
    }
    const int nm1 = n - 1;
    // Tridiagonal system: b diagonal, d off-diagonal, c right-hand side.
    d[1] = x[2] - x[1];
    c[2] = (y[2] - y[1]) / d[1];
    for (int i = 2; i <= nm1; ++i) {
        d[i] = x[i + 1] - x[i];
        b[i] = 2.0 * (d[i - 1] + d[i]);
        c[i + 1] = (y[i + 1] - y[i]) / d[i];
        c[i] = c[i + 1] - c[i];
    }
    // End conditions: third derivatives at both ends from divided differences.
    b[1] = -d[1];
    b[n] = -d[n - 1];
    c[1] = 0;
    c[n] = 0;
    // The end estimates read x[4], so with three nodes both end terms stay 0.
    if (n > 3) {
        c[1] = c[3] / (x[4] - x[2]) - c[2] / (x[3] - x[1]);
        c[n] = c[n - 1] / (x[n] - x[n - 2]) - c[n - 2] / (x[n - 1] - x[n - 3]);
        c[1] = c[1] * (d[1] * d[1]) / (x[4] - x[1]);
        c[n] = -c[n] * (d[n - 1] * d[n - 1]) / (x[n] - x[n - 3]);
    }
    // Forward elimination.
    for (int i = 2; i <= n; ++i) {
        const double t = d[i - 1] / b[i - 1];
        b[i] = b[i] - t * d[i - 1];
        c[i] = c[i] - t * c[i - 1];
    }
    // Back substitution.
    c[n] = c[n] / b[n];
    for (int i = nm1; i >= 1; --i)
        c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
    // Polynomial coefficients.
    b[n] = (y[n] - y[nm1]) / d[nm1] + d[nm1] * (c[nm1] + 2.0 * c[n]);
    for (int i = 1; i <= nm1; ++i) {
        b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0 * c[i]);
        d[i] = (c[i + 1] - c[i]) / d[i];
        c[i] = 3.0 * c[i];
    }
    c[n] = 3.0 * c[n];
    // Piece n then continues the last cubic past the final node.
    d[n] = d[n - 1];
}

double TSplineCurve::Eval(double u) const
{
    if (FCount < 2)
        return u;
    // Bisection: piece 1 below the first node, piece n from the last node on.
    int i = 1;
    // j starts one past the last node so that i can settle on it. k always lies strictly between i
    // and j, so FX[FCount + 1] is never read. With nodes 1, 2, 3 and u = 2.5, k = 2 moves i to 2,
    // then k = 3 moves j to 3, and the piece is 2.
    int j = FCount + 1;
    while (j > i + 1) {
        const int k = (i + j) / 2;
        if (u < FX[k])
            j = k;
        else
            i = k; // also ends the search for a NaN argument
    }
    const double t = u - FX[i];
    return FY[i] + t * (FB[i] + t * (FC[i] + t * FD[i]));
}

double TSplineCurve::EvalWithin(double u) const
{
    if (FCount >= 1) {
        if (u < FX[1])
            u = FX[1];
        if (u > FX[FCount])
            u = FX[FCount];
    }
    return Eval(u);
}

// Each call repeats the whole fit for one value.
double TStressEngine::CubicSpline(double x, const TSplineData &nx, const TSplineData &ny, quint8 nnodes)
{
    return TSplineCurve(nx, ny, nnodes).Eval(x);
}
