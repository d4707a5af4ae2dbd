// The main window's two speed targets: the window is on the screen within 300 ms after the
// splash ends (creation, first show and first paint), and a click on "Расчёт" has the results
// list updated and drawn within 50 ms. Runs offscreen unless a display is named (run it under
// Xvfb for the X11 figures).

#include "BenchSupport.h"
#include "StressMain.h"
#include "StressResultView.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

TCorvaneOptions options(const QTemporaryDir &dir)
{
    TCorvaneOptions o;
    o.Paths = ProgramPathsFor(dir.path(), dir.filePath(u"appdata"_s));
    o.ShowMessage = [](QMessageBox::Icon, const QString &) {};
    return o;
}

void BM_WindowShown(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        auto window = std::make_unique<TFStackingStrength>(options(dir));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            state.SkipWithError("window not exposed");
        window->repaint();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalculateClick(benchmark::State &state)
{
    QTemporaryDir dir;
    TFStackingStrength window(options(dir));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("window not exposed");
    QPushButton *button = window.findChild<QPushButton *>(u"Button1"_s);
    for (auto _ : state) {
        button->click();
        window.ResultList->repaint();
        benchmark::DoNotOptimize(window.ResultList->rowCount());
    }
    if (window.ResultList->rowCount() != 11)
        state.SkipWithError("no results");
}
BENCHMARK(BM_CalculateClick)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
