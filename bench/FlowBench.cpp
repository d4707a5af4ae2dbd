// One direct calculation, and 10000-trial series in load and composition mode, on the
// default box of the built-in reference tables.
#include "BenchSupport.h"
#include "StressCalcFlow.h"
#include "StressNumbers.h"
#include "StressRandom.h"
#include "StressTestEngine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Every spread of the load inputs non-zero (the overhang gets room to vary).
void spreadEverything(TStressEngine &e)
{
    // Each pair gives one engine input its new text, as a user would type it; fifteen inputs are
    // set.
    const std::pair<TCalcValue *, const char16_t *> values[] = {
        {&e.Edit12, u"30"},   {&e.Edit26, u"3"},    {&e.Edit19, u"5"},     {&e.Edit24, u"0.3"},
        {&e.Edit22, u"1"},    {&e.Edit30, u"0.1"},  {&e.Edit27, u"0.01"},  {&e.Edit29, u"0.1"},
        {&e.Edit28, u"0.05"}, {&e.Edit25, u"1"},    {&e.Edit23, u"1"},     {&e.Edit9, u"1000"},
        {&e.Edit20, u"10"},   {&e.Edit21, u"1"},    {&e.Edit32, u"10000"},
    };
    // The literals are UTF-16, so they are converted with fromUtf16.
    for (const auto &[slot, text] : values)
        slot->Text = QString::fromUtf16(text);
}

void DirectCalculation(benchmark::State &state)
{
    // Only Calculate is timed here; the next benchmark runs the whole RunCalculationFlow for
    // comparison.
    TTestEngine t;
    for (auto _ : state)
        t.Engine.Calculate();
}
BENCHMARK(DirectCalculation);

void DirectCalculationFlow(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculationFlow(t.Engine, o));
}
BENCHMARK(DirectCalculationFlow);

void SeriesLoadMode(benchmark::State &state)
{
    TTestEngine t;
    spreadEverything(t.Engine);
    // true makes the flow run a series.
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine, true);
    for (auto _ : state) {
        // Reseeding on every iteration makes each iteration draw the same trials, so the timings
        // compare like with like.
        SetRandSeed(42);
        benchmark::DoNotOptimize(RunCalculationFlow(t.Engine, o));
    }
}
BENCHMARK(SeriesLoadMode)->Unit(benchmark::kMillisecond);

void SeriesCompositionMode(benchmark::State &state)
{
    TTestEngine t;
    spreadEverything(t.Engine);
    // Two flutings and three liners with ring crush and its spread.
    for (const int id : {30, 34, 79, 123, 106}) {
        t.SetPaper(id, u"RCT", 180.0);
        t.SetPaper(id, u"RCTvar", 15.0);
        t.SetPaper(id, u"WUvar", 5.0);
    }
    t.SelectPapers({30, 34, 79, 123, 106});
    t.Store->Raw.SetFiltered(false);
    // Checked here, whereas SeriesLoadMode keeps the test engine's default.
    t.Engine.CheckBox3.Checked = true;
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine, true);
    for (auto _ : state) {
        SetRandSeed(42);
        benchmark::DoNotOptimize(RunCalculationFlow(t.Engine, o));
    }
}
BENCHMARK(SeriesCompositionMode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is enough, since these benchmarks run the engine alone and paint nothing.
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
