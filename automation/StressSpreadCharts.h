#pragma once

// What the two charts of a series show, as plain data: the spread of the box compression of
// the trials (box performance in the stack with the verdict's lower quantile and the trials
// that failed, or the laboratory or McKee compression) and the spread of the boxes in the
// stack. The page "Разброс серии", the text report and corvane-cli draw these.

#include "StressSpread.h"
#include "StressVerdict.h"

#include <optional>

// One chart: the spread, its title (a program text, translated when drawn; the part after its
// last ", " is the unit of the value axis), the quantile as the results list shows it, and
// for a spread that has one the lower quantile's text. Without bins the chart shows the
// placeholder (a program text) under its title.
struct TSpreadChart
{
    TSpread Spread;
    QString Title;
    QString QuantileText;
    QString LowerQuantileText;
    QString Placeholder;
};

struct TSeriesSpreadCharts
{
    TSpreadChart Compression;
    TSpreadChart Stack;
};

// The chart of one compression sequence (sBox, sLab or sMcKee) of the trials; the box in the
// stack, which the verdict judges, carries the verdict's lower quantile and failed trials.
// No trials: the empty chart with its placeholder.
TSpreadChart CompressionSpreadChart(const TSeriesTrials *trials, const std::optional<TVerdict> &verdict,
                                    TSeriesTrials::TSequence sequence = TSeriesTrials::sBox);
// The chart of the boxes in the stack of the trials.
TSpreadChart StackSpreadChart(const TSeriesTrials *trials);
// Both, as the page shows them first (box performance in the stack).
TSeriesSpreadCharts SeriesSpreadCharts(const TSeriesTrials *trials, const std::optional<TVerdict> &verdict);
