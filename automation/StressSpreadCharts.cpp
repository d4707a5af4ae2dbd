/*
 * Turns the trials of a series into chart data. CompressionSpreadChart takes one compression
 * sequence's values and quantile. For the box-in-stack sequence under a series verdict, it also
 * flags each trial that TrialFailed finds failed and marks the verdict's lower quantile.
 * StackSpreadChart turns the stack counts into doubles, takes their exact quantile and makes a
 * discrete spread. With no trials, each chart gets only its title and the placeholder.
 */
#include "StressSpreadCharts.h"

#include "StressModel.h"
#include "StressNumbers.h"
#include "StressValidation.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString NoSeries = u"Выполните серию стат. испытаний: здесь появится разброс её результатов."_s;

QString compressionTitle(TSeriesTrials::TSequence sequence)
{
    switch (sequence) {
    case TSeriesTrials::sLab:
        return u"Лабораторное сжатие, Н"_s;
    case TSeriesTrials::sMcKee:
        return u"Предельное сжатие по МакКи, Н"_s;
    default:
        return u"Несущая способность ящика, Н"_s;
    }
}

} // namespace

TSpreadChart CompressionSpreadChart(const TSeriesTrials *trials, const std::optional<TVerdict> &verdict,
                                    TSeriesTrials::TSequence sequence)
{
    TSpreadChart chart;
    chart.Title = compressionTitle(sequence);
    if (!trials) {
        chart.Placeholder = NoSeries;
        return chart;
    }
    const TStatArray &values = trials->Values[sequence];
    const double quantile = trials->Quantile[sequence];
    // Failed trials and the lower quantile belong only to sBox, the sequence whose values the
    // verdict compares with the load.
    const bool judged = verdict && verdict->Series && sequence == TSeriesTrials::sBox;
    QList<bool> failed;
    if (judged) {
        // There is one flag per trial, in trial order, matching the value indices that SpreadOf
        // reads.
        failed.reserve(trials->Count);
        for (qint32 t = 0; t < trials->Count; ++t)
            failed << TrialFailed(*trials, t, *verdict);
    }
    chart.Spread = SpreadOf(values.data(), trials->Count, trials->Alpha, quantile, false,
                            judged ? failed.constData() : nullptr);
    if (judged) {
        chart.Spread.HasLowerQuantile = true;
        chart.Spread.LowerAlpha = verdict->LowerAlpha;
        // For a series, BuildVerdict sets CapacityN to the sBox quantile at LowerAlpha, so the
        // marked lower quantile is the capacity the verdict judged.
        chart.Spread.LowerQuantile = verdict->CapacityN;
        chart.LowerQuantileText = StepText(verdict->CapacityN, 0.001);
    }
    // The quantile reads as the results list shows it (the caption of the result label).
    chart.QuantileText = StepText(quantile, 0.001);
    return chart;
}

TSpreadChart StackSpreadChart(const TSeriesTrials *trials)
{
    TSpreadChart chart;
    chart.Title = u"Число ящиков в штабеле"_s;
    if (!trials) {
        chart.Placeholder = NoSeries;
        return chart;
    }
    // The counts are copied into doubles because SpreadOf and ExactQuantile read double arrays.
    std::vector<double> counts(size_t(trials->Count));
    for (qint32 i = 0; i < trials->Count; ++i)
        counts[size_t(i)] = trials->StackCount[size_t(i)];
    // This quantile is always one of the counts, so it is a whole number of boxes.
    const double quantile = ExactQuantile(counts.data(), trials->Count, trials->Alpha);
    chart.Spread = SpreadOf(counts.data(), trials->Count, trials->Alpha, quantile, true);
    // The quantile is shown as an integer, with no decimals.
    chart.QuantileText = QString::number(qint64(quantile));
    return chart;
}

TSeriesSpreadCharts SeriesSpreadCharts(const TSeriesTrials *trials, const std::optional<TVerdict> &verdict)
{
    // The compression chart uses the default sequence, sBox.
    return {CompressionSpreadChart(trials, verdict), StackSpreadChart(trials)};
}
