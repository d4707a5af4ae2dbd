// The board choice on the default box of the built-in reference tables: all 17 three-layer
// grades (the target is at most 10 ms) and the 8 five-layer grades.
#include "BenchSupport.h"
#include "StressGradeChoice.h"
#include "StressNumbers.h"
#include "StressTestEngine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void CompareThreeLayerGrades(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareGrades(t.Engine, o, 0));
}
BENCHMARK(CompareThreeLayerGrades)->Unit(benchmark::kMicrosecond);

void CompareFiveLayerGrades(benchmark::State &state)
{
    TTestEngine t;
    t.Engine.RadioGroup6.ItemIndex = 1;
    t.Engine.RadioGroup3.ItemIndex = 3;
    t.Engine.Edit4.Text = QStringLiteral("7");
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareGrades(t.Engine, o, 0));
}
BENCHMARK(CompareFiveLayerGrades)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
