#pragma once

#include "StressModel.h"

// Interpolating cubic spline of Forsythe, Malcolm and Moler (SPLINE to fit, SEVAL to
// evaluate). Nodes run from index 1 to Count; index 0 is not used. Fitting once and
// evaluating many times gives exactly the values of fitting afresh on every call.
class TSplineCurve
{
public:
    TSplineCurve() = default;
    TSplineCurve(const TSplineData &nx, const TSplineData &ny, quint8 nnodes) { Fit(nx, ny, nnodes); }

    // Nodes beyond index 100 do not exist; a larger count is cut to 100.
    void Fit(const TSplineData &nx, const TSplineData &ny, quint8 nnodes);
    // The spline at u; the end pieces extend beyond the first and last node. With fewer
    // than two nodes the result is u itself.
    double Eval(double u) const;
    // The spline at u held to the nodes' range: an argument below the first node or above
    // the last one counts as that node's argument (a factor table ends there).
    double EvalWithin(double u) const;
    // Arguments of the first and the last node (0 without nodes).
    double FirstNode() const { return FCount >= 1 ? FX[1] : 0; }
    double LastNode() const { return FCount >= 1 ? FX[FCount] : 0; }

private:
    int FCount = 0;
    TSplineData FX{}, FY{}, FB{}, FC{}, FD{};
};
