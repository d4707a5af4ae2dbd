/*
 * Computes what a series histogram shows. SpreadOf gathers the minimum, maximum, mean and sample
 * deviation, picks a bin width and start, and counts the values and their failed flags per bin.
 * ExactQuantile finds the α quantile on a sorted copy of the values. AxisTicks, TickText and
 * FigureDecimals choose axis steps, tick labels and decimals. The functions share no state;
 * SpreadOf and AxisTicks both round widths and steps up with niceAtLeast.
 */
#include "StressSpread.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest of m × 10^k (m in `mantissas`, ascending) that is not below x (x > 0).
double niceAtLeast(double x, std::initializer_list<double> mantissas)
{
    // power is 10^floor(log10 x), so x/power lies in [1, 10). For x = 0.37 with {1, 2, 5}: power
    // 0.1, and 0.1 and 0.2 fall short, so 0.5 is returned. The second round covers x/power above
    // the largest mantissa, e.g. 7 gives 1 × 10·power. The 1e-12 slack keeps an x that equals a
    // candidate from losing it to rounding.
    double power = std::pow(10.0, std::floor(std::log10(x)));
    for (int round = 0; round < 2; ++round, power *= 10)
        for (const double m : mantissas)
            if (m * power >= x * (1 - 1e-12))
                return m * power;
    return 10 * power;
}

} // namespace

TSpread SpreadOf(const double *values, qint32 count, double alpha, double quantile, bool discrete,
                 const bool *failed)
{
    // Alpha, Quantile and Discrete are set before the empty check, so an empty spread still
    // carries them.
    TSpread s;
    s.Alpha = alpha;
    s.Quantile = quantile;
    s.Discrete = discrete;
    if (!values || count <= 0)
        return s;
    s.Total = count;
    s.Min = s.Max = values[0];
    double sum = 0;
    for (qint32 i = 0; i < count; ++i) {
        s.Min = std::min(s.Min, values[i]);
        s.Max = std::max(s.Max, values[i]);
        sum += values[i];
    }
    s.Mean = sum / count;
    if (count > 1) {
        double squares = 0;
        for (qint32 i = 0; i < count; ++i)
            squares += (values[i] - s.Mean) * (values[i] - s.Mean);
        // The divisor is n − 1, for the sample deviation; a single value leaves Deviation at 0.
        s.Deviation = std::sqrt(squares / (count - 1));
    }
    // An infinite or NaN value makes the range or the mean non-finite; the figures are kept but no
    // bins are made.
    if (!std::isfinite(s.Max - s.Min) || !std::isfinite(s.Mean))
        return s; // nothing a scale could show

    double low = 0, width = 1;
    int bins = 1;
    if (discrete) {
        // This counts the whole numbers covered. Min 3, Max 9: 7 numbers, width 1, low 2.5, bins
        // floor(6.5) + 1 = 7, centred on 3..9. With 200 numbers, 200/40 = 5 gives bins of five
        // numbers each, 40 in all.
        const double numbers = std::round(s.Max) - std::round(s.Min) + 1;
        width = numbers <= 60 ? 1 : niceAtLeast(numbers / 40, {1, 2, 5});
        low = std::round(s.Min) - 0.5;
        bins = int(std::floor((s.Max - low) / width)) + 1;
    } else if (s.Max == s.Min) {
        // One bin around the single value, wide enough to be seen on the axis.
        width = niceAtLeast(std::max(std::abs(s.Max) * 0.01, 1e-9), {1, 2, 2.5, 5});
        low = s.Min - width / 2;
    } else {
        // This aims at 2·∛count bins, clamped to 5..50: count 1000 gives 20, and count 10 gives 4,
        // raised to 5.
        const int target = std::clamp(int(std::lround(2 * std::cbrt(double(count)))), 5, 50);
        width = niceAtLeast((s.Max - s.Min) / target, {1, 2, 2.5, 5});
        // Min 103, Max 187, 1000 values: 84/20 = 4.2 → width 5, low floor(103/5)·5 = 100, bins
        // floor(87/5) + 1 = 18.
        low = std::floor(s.Min / width) * width;
        bins = int(std::floor((s.Max - low) / width)) + 1;
    }
    bins = std::max(bins, 1);
    s.Bins.resize(bins);
    for (int b = 0; b < bins; ++b) {
        s.Bins[b].Low = low + b * width;
        s.Bins[b].High = low + (b + 1) * width;
    }
    for (qint32 i = 0; i < count; ++i) {
        // The clamp folds a value on the last High, or one pushed out by rounding, into an end
        // bin, so the index stays in range.
        const int b = std::clamp(int(std::floor((values[i] - low) / width)), 0, bins - 1);
        ++s.Bins[b].Count;
        // There is one flag per value; each failed value counts in its bin and in the total.
        if (failed && failed[i]) {
            ++s.Bins[b].Failed;
            ++s.Failed;
        }
    }
    for (const TSpreadBin &bin : std::as_const(s.Bins))
        s.LargestCount = std::max(s.LargestCount, bin.Count);
    return s;
}

// It walks the sorted copy one distinct value at a time, with share (last + 1)/count. For {1, 2,
// 2, 3} and α 0.5: 1 gives 0.25, then 2 gives 0.75 ≥ 0.5, so the result is 2.
double ExactQuantile(const double *values, qint32 count, double alpha)
{
    if (!values || count <= 0)
        return 0;
    std::vector<double> sorted(values, values + count);
    std::sort(sorted.begin(), sorted.end());
    for (qint32 i = 0; i < count; ++i) {
        // the values not greater than this one: up to the last of its equals
        qint32 last = i;
        while (last + 1 < count && sorted[size_t(last + 1)] == sorted[size_t(i)])
            ++last;
        if (double(last + 1) / count >= alpha)
            return sorted[size_t(i)];
        // This jumps past the equals, so each distinct value is tested once.
        i = last;
    }
    return sorted.back();
}

TAxisTicks AxisTicks(double lo, double hi, int most, double minimumStep)
{
    TAxisTicks t;
    // An empty or reversed range, or room for fewer than two ticks, gives a single tick at lo with
    // a step of at least 1.
    if (!(hi > lo) || most < 2) {
        t.Values << lo;
        t.Step = std::max(minimumStep, 1.0);
    } else {
        // For lo 0, hi 37, most 5: 7.4 → 10, which gives ticks 0, 10, 20, 30.
        t.Step = std::max(niceAtLeast((hi - lo) / most, {1, 2, 5}), minimumStep);
        // a step of 1, 2 or 5 may still give one tick too many at awkward ends
        for (;;) {
            t.Values.clear();
            // The −1e-9 lets a lo that is a multiple up to rounding keep its own tick; near zero
            // the value snaps to exactly 0.
            const double first = std::ceil(lo / t.Step - 1e-9) * t.Step;
            for (double v = first; v <= hi + t.Step * 1e-9; v += t.Step)
                t.Values << (std::abs(v) < t.Step * 1e-9 ? 0.0 : v);
            if (t.Values.size() <= most)
                break;
            // The step grows to the next nice value above 1.5 times itself: 2 → 3 → 5, and 5 → 7.5
            // → 10.
            t.Step = niceAtLeast(t.Step * 1.5, {1, 2, 5});
        }
    }
    // A step of 0.2 gives ceil(0.699) = 1 decimal, and 0.05 gives 2.
    t.Decimals = t.Step >= 1 ? 0 : int(std::ceil(-std::log10(t.Step) - 1e-9));
    return t;
}

QString TickText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    bool onlyZeros = true;
    for (const QChar c : text)
        if (c != u'-' && c != u'0' && c != u'.')
            onlyZeros = false;
    // A value such as −0.001 at two decimals reads "-0.00" and shows as "0.00".
    if (onlyZeros && text.startsWith(u'-'))
        text.remove(0, 1);
    return text;
}

int FigureDecimals(double size)
{
    if (!(size > 0) || !std::isfinite(size))
        return 0;
    // This keeps about four significant digits: 1234 gives 0 decimals, 12.5 gives 2, and 0.0123
    // gives 5, capped at 4.
    return std::clamp(3 - int(std::floor(std::log10(size))), 0, 4);
}
