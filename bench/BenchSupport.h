// What the benchmark programs share: the flow options of an engine's own pallet, and a main
// that runs the registered benchmarks inside the Qt application they need.
#pragma once

#include "StressCalcFlow.h"
#include "StressNumbers.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <type_traits>

inline TCalcFlowOptions BenchFlowOptions(const TStressEngine &engine, bool series = false)
{
    TCalcFlowOptions o;
    o.Series = series;
    o.PalletLText = NumberText(engine.PalletL);
    o.PalletBText = NumberText(engine.PalletB);
    return o;
}

// App is QCoreApplication for the engine alone; one that paints (QGuiApplication, QApplication)
// runs offscreen unless a platform or a display is given, since nothing is ever shown.
template <class App>
int RunBenchmarks(int argc, char **argv)
{
    if constexpr (!std::is_same_v<App, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
