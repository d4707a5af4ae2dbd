#pragma once

// The spread of a series for its histogram: equal bins over the trial values, the figures an
// engineer reads beside them, and the ticks of the axes. The window only draws what this
// computes.

#include <QList>
#include <QString>

struct TSpreadBin
{
    double Low = 0;  // the bin holds Low <= value < High (the last bin also its High)
    double High = 0;
    qint32 Count = 0;
    qint32 Failed = 0; // of Count: values of trials that failed
};

struct TSpread
{
    QList<TSpreadBin> Bins; // adjacent, of equal width, from below Min to above Max
    qint32 Total = 0;       // values
    double Min = 0;
    double Max = 0;
    double Mean = 0;
    double Deviation = 0;   // sample standard deviation (0 for fewer than two values)
    double Alpha = 0;       // significance level of the marked quantile
    double Quantile = 0;    // the value marked: the series result
    qint32 LargestCount = 0;
    bool Discrete = false;  // whole numbers: bins centred on them
    // A second quantile to mark, the lower tail: when HasLowerQuantile.
    bool HasLowerQuantile = false;
    double LowerAlpha = 0;
    double LowerQuantile = 0;
    qint32 Failed = 0;      // values of trials that failed
};

// The spread of `count` values with the quantile to mark. Continuous values get about
// 2 × count^(1/3) bins (5 to 50) of a width of 1, 2, 2.5 or 5 times a power of ten, starting
// at a multiple of the width; whole numbers (discrete) get one bin per number, or per run of
// numbers of such a width when there are more than 60 of them. No values: no bins. `failed`,
// when given, flags the values of trials that failed (one flag per value), counted per bin.
TSpread SpreadOf(const double *values, qint32 count, double alpha, double quantile, bool discrete = false,
                 const bool *failed = nullptr);

// The α quantile as the series defines it, taken exactly: the smallest value v of which at
// least the share α of the values are not greater (count(x <= v) / count >= alpha); the
// largest value when no value qualifies. For whole numbers, where the series' bisection would
// stop just below such a value.
double ExactQuantile(const double *values, qint32 count, double alpha);

// Ticks of an axis from lo to hi: a step of 1, 2 or 5 times a power of ten (at least
// minimumStep) giving at most `most` ticks, the multiples of the step within lo..hi, and the
// decimals that tell them apart.
struct TAxisTicks
{
    double Step = 1;
    QList<double> Values;
    int Decimals = 0;
};
TAxisTicks AxisTicks(double lo, double hi, int most, double minimumStep = 0);
// A tick value with that many decimals and a point ("-0" shows as "0").
QString TickText(double value, int decimals);
// Decimals that show a figure of this size to about four significant digits.
int FigureDecimals(double size);
