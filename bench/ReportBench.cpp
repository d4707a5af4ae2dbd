#include "BenchSupport.h"
#include "StressPdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Lines that fill the given number of pages with value lines, headings and wrapped paragraphs.
QStringList reportLines(int pages)
{
    QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s};
    const int perPage = 42;
    for (int i = 0; lines.size() < pages * perPage; ++i) {
        if (i % 15 == 0) {
            lines.append(QString());
            lines.append(u"Раздел отчёта "_s + QString::number(i / 15 + 1));
        } else if (i % 7 == 0) {
            lines.append(u"Примечание: длинная строка, которую писатель переносит по словам, "
                         u"потому что она шире текстового поля страницы; значение "_s
                         + QString::number(i * 1.25));
        } else {
            lines.append(u"Показатель номер "_s + QString::number(i) + u", Н: "_s
                         + QString::number(1000 + i * 3.5) + u" (СКО: 12.5)"_s);
        }
    }
    return lines;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Layout, raster, JPEG and file layout in memory.
void BM_BuildReport(benchmark::State &state)
{
    const QStringList lines = reportLines(int(state.range(0)));
    qint64 pages = 0;
    for (auto _ : state) {
        const QByteArray pdf = ReportPdf::BuildReportPdf(lines, false);
        benchmark::DoNotOptimize(pdf.data());
        pages += pdf.count("/Type /Page ");
    }
    // Wall time per page (shown with its unit, e.g. "15ms").
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pages"] = double(pages) / double(state.iterations());
}
BENCHMARK(BM_BuildReport)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole call with the file write; peak resident memory of the process so far.
void BM_SaveReport20Pages(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList lines = reportLines(20);
    for (auto _ : state)
        SaveReportPdf(lines, dir.filePath(u"report.pdf"_s));
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_SaveReport20Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
