// The stack page's share of a click on "Расчёт" (the plan from the engine and its painting at
// the page's size), the direct calculation flow it rides on for comparison, and the text form
// of a three-page report with its drawings, in memory and written to a file.
#include "BenchSupport.h"
#include "StressCalcFlow.h"
#include "StressNumbers.h"
#include "StressRandom.h"
#include "StressReport.h"
#include "StressStackPainter.h"
#include "StressTestEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void DirectCalculationFlow(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowOptions o = BenchFlowOptions(t.Engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculationFlow(t.Engine, o));
}
BENCHMARK(DirectCalculationFlow)->Unit(benchmark::kMicrosecond);

// The plan the window builds after each calculation (with the gross mass of the box).
void StackPlan(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowResult result = RunCalculationFlow(t.Engine, BenchFlowOptions(t.Engine));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildStackPlan(t.Engine, result));
}
BENCHMARK(StackPlan)->Unit(benchmark::kMicrosecond);

// The page painted at the size it has in a 1120 × 880 window (and at full HD width).
void PaintStackPage(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowResult result = RunCalculationFlow(t.Engine, BenchFlowOptions(t.Engine));
    const std::optional<TStackPlan> plan = BuildStackPlan(t.Engine, result);
    QImage page(int(state.range(0)), int(state.range(1)), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        PaintStack(p, page.rect(), *plan);
    }
}
BENCHMARK(PaintStackPage)->Args({1090, 290})->Args({1880, 600})->Unit(benchmark::kMicrosecond);

// Everything the stack page adds to the click: the report's drawings (the plan) and a paint.
void StackPageShareOfACalculation(benchmark::State &state)
{
    TTestEngine t;
    const TCalcFlowResult result = RunCalculationFlow(t.Engine, BenchFlowOptions(t.Engine));
    QImage page(1090, 290, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const TReportDrawings drawings = ReportDrawingsFor(t.Engine, result, false);
        QPainter p(&page);
        PaintStack(p, page.rect(), *drawings.Stack);
    }
}
BENCHMARK(StackPageShareOfACalculation)->Unit(benchmark::kMicrosecond);

// The report of a direct calculation (two pages of lines and the stack: three pages), or of
// a series (the spread as well: four pages), with the lines and drawings the window keeps.
struct TReport
{
    explicit TReport(bool series)
    {
        t.Engine.Edit32.Text = u"2000"_s;
        t.Engine.Edit24.Text = u"0.3"_s;
        SetRandSeed(11);
        const TCalcFlowOptions flow = BenchFlowOptions(t.Engine, series);
        const TCalcFlowResult result = RunCalculationFlow(t.Engine, flow);
        Lines = BuildReportLines(ReportInputFor(t.Engine, flow, result, QDateTime::currentDateTime()));
        Drawings = ReportDrawingsFor(t.Engine, result, series);
    }
    TTestEngine t;
    QStringList Lines;
    TReportDrawings Drawings;
};

// Layout, text, fonts and drawings of the text form in memory.
void TextReport(benchmark::State &state)
{
    const TReport report(state.range(0) != 0);
    QByteArray pdf;
    for (auto _ : state) {
        pdf = ReportPdf::BuildTextReportPdf(report.Lines, report.Drawings, false);
        benchmark::DoNotOptimize(pdf.data());
    }
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    state.counters["pages"] = double(QString::fromLatin1(pdf).count(page));
    state.counters["kilobytes"] = pdf.size() / 1024.0;
}
BENCHMARK(TextReport)->ArgName("series")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole "Отчёт" write of the three-page text form, the file included.
void SaveTextReport(benchmark::State &state)
{
    const TReport report(false);
    QTemporaryDir dir;
    for (auto _ : state)
        SaveReport(TReportDocument{report.Lines, report.Drawings}, dir.filePath(u"report.pdf"_s), TReportFormat::Text);
}
BENCHMARK(SaveTextReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture form of the same lines (two pages), for comparison.
void PictureReport(benchmark::State &state)
{
    const TReport report(false);
    QByteArray pdf;
    for (auto _ : state) {
        pdf = ReportPdf::BuildReportPdf(report.Lines, false);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["kilobytes"] = pdf.size() / 1024.0;
}
BENCHMARK(PictureReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
