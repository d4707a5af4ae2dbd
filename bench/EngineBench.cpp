/*
 * Times single engine routines, the GOST 9142-2014 force and the pallet box count, each called
 * repeatedly in a tight loop. The LBR, humif, StorTime and Gost2014Force loops change their
 * argument every iteration and wrap it, so each run sweeps a range of inputs instead of one fixed
 * value. The McKee, LabComp and BoxPerf loops each start from a fresh copy of the loadModeEngine
 * settings and pass fixed arguments.
 */
#include "Gost2014Formula.h"
#include "StressModel.h"
#include "StressPallet.h"
#include "StressRandom.h"

#include <benchmark/benchmark.h>

namespace {

// An engine for a three-layer B-flute board taken from the load.
TStressEngine loadModeEngine()
{
    TStressEngine engine;
    engine.Edit4.Text = QStringLiteral("3");
    engine.RadioGroup6.ItemIndex = 0;
    engine.RadioGroup3.ItemIndex = 0;
    engine.CheckBox3.Checked = false;
    return engine;
}

void BM_LBR(benchmark::State &state)
{
    TStressEngine engine;
    double x = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.LBR(x));
        // x climbs from 1.0 by 0.013 until it reaches 11 (about 770 calls), then restarts at 0.9.
        x = x < 11 ? x + 0.013 : 0.9;
    }
}
BENCHMARK(BM_LBR);

void BM_humif(benchmark::State &state)
{
    TStressEngine engine;
    double x = 30;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.humif(x));
        // x climbs from 30 by 0.37 until it reaches 105, then restarts at 30.
        x = x < 105 ? x + 0.37 : 30;
    }
}
BENCHMARK(BM_humif);

void BM_StorTime(benchmark::State &state)
{
    TStressEngine engine;
    qint32 d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.StorTime(d));
        // d runs 0, 3, … 399, 402, then -1, 2, 5, …, so -1 is passed once in every cycle.
        d = d < 400 ? d + 3 : -1;
    }
}
BENCHMARK(BM_StorTime);

void BM_CubicSplineFresh100(benchmark::State &state)
{
    TStressEngine engine;
    TSplineData x{};
    TSplineData y{};
    // The points are filled from index 1 up to the count 100: x runs 1.0 to 10.9 in steps of 0.1,
    // and y is a step function, e.g. i=15 gives (2.4, 0.95) and i=16 gives (2.5, 0.8), around the
    // evaluated 2.45.
    for (int i = 1; i <= 100; ++i) {
        x[i] = 1 + (i - 1) / 10.0;
        y[i] = 1.05 - 0.05 * (i > 3) - 0.05 * (i > 8) - 0.15 * (i > 15);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.CubicSpline(2.45, x, y, 100));
}
BENCHMARK(BM_CubicSplineFresh100);

void BM_NormRand(benchmark::State &state)
{
    TStressEngine engine;
    // Seeded once before the loop, so each run of this benchmark draws the same sequence.
    SetRandSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.NormRand(10, 2));
}
BENCHMARK(BM_NormRand);

void BM_Gost2014Force(benchmark::State &state)
{
    double m = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Gost2014Force(8, false, false, true, m));
        // m grows by 0.001 each call.
        m += 0.001;
    }
}
BENCHMARK(BM_Gost2014Force);

void BM_McKeeLoadMode(benchmark::State &state)
{
    TStressEngine engine = loadModeEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.McKee(0, -1, 0, 5, 10, 590, 190, 0.1, 3));
}
BENCHMARK(BM_McKeeLoadMode);

void BM_LabCompLoadMode(benchmark::State &state)
{
    TStressEngine engine = loadModeEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.LabComp(0, -1, 0, 5, 10, 590, 190, 190, 0.1, 3, u'H', u'Q', 1));
}
BENCHMARK(BM_LabCompLoadMode);

void BM_BoxPerfLoadMode(benchmark::State &state)
{
    TStressEngine engine = loadModeEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.BoxPerf(0, 45, 0, 5, 10, 590, 190, 190, 0.1, 3, u'H', u'Q', 1, 0, 10, 55,
                                                5, 100, 0));
}
BENCHMARK(BM_BoxPerfLoadMode);

void BM_PalletBoxCount(benchmark::State &state)
{
    for (auto _ : state) {
        // rows is declared inside the loop, so every call starts from 0.
        double rows = 0;
        benchmark::DoNotOptimize(PalletBoxCount(1200, 1000, 1950, 590, 190, 190, rows));
    }
}
BENCHMARK(BM_PalletBoxCount);

} // namespace

// Unlike the other benchmark programs, this one creates no Qt application object.
BENCHMARK_MAIN();
