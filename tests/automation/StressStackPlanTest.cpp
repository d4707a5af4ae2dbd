/*
 * Tests BuildStackPlan, which lays out one layer of boxes and the stack of layers and pallets for
 * a finished calculation. The plan is checked against the stack the verdict was computed with.
 * Each case fills a fresh test engine's inputs, runs the calculation flow on a 1200 × 800 pallet
 * and builds the plan from the engine and the flow's result. The file also checks the spread
 * charts drawn for a series.
 */
#include "StressTestEngine.h"

#include "StressCalcFlow.h"
#include "StressGost2014.h"
#include "StressRandom.h"
#include "StressSpreadCharts.h"
#include "StressStackPlan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pallet size is passed as text, the way the input fields hold it.
TCalcFlowResult runFlow(TStressEngine &e, bool series = false, int edition = 1990)
{
    TCalcFlowOptions o;
    o.Series = series;
    o.GostLoadEdition = edition;
    o.PalletLText = u"1200"_s;
    o.PalletBText = u"800"_s;
    return RunCalculationFlow(e, o);
}

TEST(StackPlan, TheStackTheLoadWasComputedWith)
{
    // clang-format off
    const struct { const char16_t *L, *B, *H; int vertical; const char16_t *pallets; int edition; qint64 layerBoxes; int layers; double layerHeight; } cases[] = {
        {u"400", u"300", u"200", 2, u"1", 1990, 8, 9,  200},  // every box turned
        {u"600", u"400", u"100", 2, u"2", 2014, 4, 19, 100},  // two lengthwise rows, two pallets
        {u"320", u"210", u"400", 0, u"1", 1990, 12, 6, 320},  // the length stands upright
    };
    // clang-format on
    for (const auto &c : cases) {
        // A fresh engine for each case, so inputs from one case do not carry into the next.
        TTestEngine t;
        TStressEngine &e = t.Engine;
        e.Edit1.Text = QString::fromUtf16(c.L);
        e.Edit2.Text = QString::fromUtf16(c.B);
        e.Edit3.Text = QString::fromUtf16(c.H);
        e.RadioGroup1.ItemIndex = c.vertical;
        e.Edit34.Text = QString::fromUtf16(c.pallets);
        const TCalcFlowResult result = runFlow(e, false, c.edition);
        const std::optional<TStackPlan> plan = BuildStackPlan(e, result);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->Layer.Boxes, c.layerBoxes) << QString::fromUtf16(c.L).toStdString();
        EXPECT_EQ(plan->Layer.Placements.size(), c.layerBoxes);
        // With the length standing upright the third case has a layer height of 320, giving 6
        // layers of 12 boxes.
        EXPECT_EQ(plan->Stack.LayersPerPallet, c.layers) << QString::fromUtf16(c.L).toStdString();
        // the engine's stack, the verdict's stack and the drawing agree
        EXPECT_EQ(plan->Stack.BoxesPerPallet, plan->Layer.Boxes * c.layers);
        EXPECT_EQ(plan->Stack.BoxesPerPallet, result.Verdict->Stack.BoxesPerPallet);
        EXPECT_EQ(plan->Stack.Pallets, e.Edit34.Text.toInt());
        EXPECT_EQ(plan->BoxHeightMm, c.layerHeight);
        EXPECT_DOUBLE_EQ(plan->StackHeightMm, c.layerHeight * c.layers * plan->Stack.Pallets);
        // the gross mass of the GOST 9142-2014 document, the pallet's own mass on top
        EXPECT_DOUBLE_EQ(plan->GrossBoxMassKg, EngineGost2014Inputs(e).GrossMassKg);
        EXPECT_GT(plan->GrossBoxMassKg, 2.5);
        // The pallet's own 20 kg is added once, on top of the gross mass of all its boxes.
        EXPECT_DOUBLE_EQ(plan->PalletLoadKg, double(plan->Stack.BoxesPerPallet) * plan->GrossBoxMassKg + 20);
        EXPECT_EQ(plan->Verdict->RequiredN, result.Verdict->RequiredN);
    }
}

TEST(StackPlan, ASeriesHasOneTheInverseTaskNone)
{
    TTestEngine t;
    TStressEngine &e = t.Engine;
    e.Edit32.Text = u"200"_s;
    // A fixed seed makes the 200 trials of the series repeatable.
    SetRandSeed(3);
    const TCalcFlowResult series = runFlow(e, true);
    const std::optional<TStackPlan> plan = BuildStackPlan(e, series);
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(plan->Verdict->Series);
    EXPECT_EQ(plan->Stack.BoxesPerPallet, series.Verdict->Stack.BoxesPerPallet);
    // the charts of that series: the trials, the verdict's lower quantile
    const TSeriesSpreadCharts charts = SeriesSpreadCharts(e.LastTrials().get(), series.Verdict);
    EXPECT_EQ(charts.Compression.Spread.Total, 200);
    EXPECT_TRUE(charts.Compression.Spread.HasLowerQuantile);
    // The compression chart's lower quantile is the verdict's capacity, and the stack chart is
    // discrete.
    EXPECT_EQ(charts.Compression.Spread.LowerQuantile, series.Verdict->CapacityN);
    EXPECT_TRUE(charts.Stack.Spread.Discrete);
    // With neither trials nor a verdict, the stack chart carries a placeholder text instead.
    EXPECT_FALSE(SeriesSpreadCharts(nullptr, std::nullopt).Stack.Placeholder.isEmpty());

    // CheckBox8 selects the inverse task, for which no plan is built.
    e.CheckBox8.Checked = true;
    EXPECT_FALSE(BuildStackPlan(e, runFlow(e)).has_value());
}

} // namespace
