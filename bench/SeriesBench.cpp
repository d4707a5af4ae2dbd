// A 10000-trial series from the window against the same series through the calculation flow
// that corvane-cli runs: the window may take at most 1.5 times as long, its progress bar
// painting, results list and spread page included. Runs offscreen unless a display is named
// (run it under Xvfb for the X11 figures).
//
// The verdict of a series (its lower capacity quantile, the failed trials) and the warnings may
// add at most 5 % to the flow: BM_SeriesFlow against BM_SeriesWithoutVerdict, the same steps
// without them; BM_SeriesVerdict is that part alone.
//
// Both start every iteration with the upper halves of the vector registers cleared where the
// processor has them: SSE code (the engine, libm's callers) runs several times slower while
// another piece of code has left them dirty, and which piece does so differs from process to
// process. Without this the comparison measures that, not the window.

#include "BenchSupport.h"
#include "StressCalcFlow.h"
#include "StressData.h"
#include "StressDefaults.h"
#include "StressMain.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressRandom.h"
#include "StressResultView.h"
#include "StressValidation.h"
#include "StressVerdict.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr qint32 Seed = 42;

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}
void cleanVectorState()
{
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpper();
}
#else
void cleanVectorState() {}
#endif

// Every spread of the load inputs non-zero (the overhang gets room to vary), 10000 trials.
const QList<QPair<QString, QString>> &seriesInputs()
{
    static const QList<QPair<QString, QString>> inputs{
        {u"Edit12"_s, u"30"_s},   {u"Edit26"_s, u"3"_s},    {u"Edit19"_s, u"5"_s},     {u"Edit24"_s, u"0.3"_s},
        {u"Edit22"_s, u"1"_s},    {u"Edit30"_s, u"0.1"_s},  {u"Edit27"_s, u"0.01"_s},  {u"Edit29"_s, u"0.1"_s},
        {u"Edit28"_s, u"0.05"_s}, {u"Edit25"_s, u"1"_s},    {u"Edit23"_s, u"1"_s},     {u"Edit9"_s, u"1000"_s},
        {u"Edit20"_s, u"10"_s},   {u"Edit21"_s, u"1"_s},    {u"Edit32"_s, u"10000"_s},
    };
    return inputs;
}

// An engine on the seed tables with the series inputs.
struct TSeriesSetup
{
    TSeriesSetup() : store(dir.filePath(u"data"_s), dir.filePath(u"userdata"_s))
    {
        engine.fdm = &store;
        ApplyDefaults(engine);
        store.Raw.SetFilter(u"Sel = True"_s);
        store.Raw.SetFiltered(true);
        for (const auto &[name, text] : seriesInputs())
            engine.Slot(name)->Text = text;
        options.Series = true;
        options.PalletLText = NumberText(engine.PalletL);
        options.PalletBText = NumberText(engine.PalletB);
    }
    QTemporaryDir dir;
    TStressData store;
    TStressEngine engine;
    TCalcFlowOptions options;
};

void BM_SeriesFlow(benchmark::State &state)
{
    TSeriesSetup s;
    for (auto _ : state) {
        cleanVectorState();
        SetRandSeed(Seed);
        benchmark::DoNotOptimize(RunCalculationFlow(s.engine, s.options));
    }
}
BENCHMARK(BM_SeriesFlow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The steps of the flow as they were before the verdict: controls, validation, the series and
// the result rows.
void BM_SeriesWithoutVerdict(benchmark::State &state)
{
    TSeriesSetup s;
    for (auto _ : state) {
        cleanVectorState();
        SetRandSeed(Seed);
        ControlsToEngine(s.engine, s.options.PalletLText, s.options.PalletBText);
        ValidateInputs(s.engine, true);
        TCalcFlowResult result;
        result.Seed = RandSeed();
        s.engine.Statistics(result.Seed);
        result.Rows = BuildResultRows(s.engine, result, s.options.GostLoadEdition);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SeriesWithoutVerdict)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The verdict and the warnings of a completed series alone.
void BM_SeriesVerdict(benchmark::State &state)
{
    TSeriesSetup s;
    SetRandSeed(Seed);
    const TCalcFlowResult result = RunCalculationFlow(s.engine, s.options);
    for (auto _ : state) {
        cleanVectorState();
        benchmark::DoNotOptimize(BuildVerdict(s.engine, result, s.options.GostLoadEdition, true));
        benchmark::DoNotOptimize(BuildWarnings(s.engine, result, s.options.GostLoadEdition));
    }
}
BENCHMARK(BM_SeriesVerdict)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

void BM_SeriesClick(benchmark::State &state)
{
    QTemporaryDir dir;
    TCorvaneOptions options;
    options.Paths = ProgramPathsFor(dir.path(), dir.filePath(u"appdata"_s));
    options.ShowMessage = [&state](QMessageBox::Icon, const QString &text) { state.SkipWithError(qPrintable(text)); };
    TFStackingStrength window(options);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("window not exposed");
    for (const auto &[name, text] : seriesInputs())
        window.findChild<QLineEdit *>(name)->setText(text);
    // The spread page in front, so that its charts are drawn with the results.
    window.PageControl1->setCurrentIndex(window.PageControl1->count() - 1);
    QTest::qWait(50);
    QPushButton *button = window.findChild<QPushButton *>(u"Button9"_s);
    for (auto _ : state) {
        cleanVectorState();
        SetRandSeed(Seed);
        button->click();
        window.ResultList->repaint();
        window.PageControl1->currentWidget()->repaint();
    }
    if (window.ResultList->rowCount() != 11 || window.ProgressBar1->value() != 100)
        state.SkipWithError("no series results");
}
BENCHMARK(BM_SeriesClick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
