// The watch-folder duty over 200 requests, reports included, and corvane-cli batch.
#include "BenchSupport.h"
#include "StressCalcFlow.h"
#include "StressDuty.h"
#include "StressJsonInput.h"
#include "StressNumbers.h"
#include "StressTestEngine.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray boxRequest(int i)
{
    return R"({"dimensionsMm": {"length": )" + QByteArray::number(300 + i % 200)
           + R"(, "width": 300, "height": 200}, "profile": "C", "description": "box )"
           + QByteArray::number(i) + R"(", "corvane": {"netMassKg": 4.5}})";
}

// Requests through TDutyWatcher as corvane-cli duty runs them: the request on a fresh copy of
// the starting inputs, the calculation flow, a report of the given number of lines (the
// results first, then filler lines of the length of the full report's value lines), the PDF,
// the archive copy, and every file synced.
void BM_DutyRequests(benchmark::State &state)
{
    const int requests = 200;
    const int reportLines = int(state.range(0));
    QTemporaryDir dir;
    TTestEngine t;
    const TStressEngine start = t.Engine;
    TCalcFlowOptions flow;
    flow.PalletLText = NumberText(t.Engine.PalletL);
    flow.PalletBText = NumberText(t.Engine.PalletB);

    TDutySettings settings;
    settings.InputDir = u"in"_s;
    settings.ReportDir = u"reports"_s;
    settings.ArchiveDir = u"archive"_s;
    settings.Seconds = 3600;
    TDutyWatcher watcher;
    watcher.BaseDir = dir.path() + u'/';
    QDir().mkpath(dir.filePath(u"in"_s));
    watcher.Calculate = [&](const QString &request) {
        t.Engine = start;
        TBoxInput input;
        ParseBoxInput(request, input);
        ApplyBoxInputValues(input, t.Engine);
        QStringList lines{u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s, QString(), u"Результаты"_s};
        for (const TResultRow &row : RunCalculationFlow(t.Engine, flow).Rows)
            lines << row.Title + u": "_s + row.Value;
        for (int i = 0; lines.size() < reportLines; ++i)
            lines << u"Расстояние между ящиками, мм: "_s + QString::number(i) + u" (СКО: 1)"_s;
        return lines.join(u"\r\n"_s) + u"\r\n"_s;
    };
    qint64 failures = 0;
    watcher.OnProcessed = [&](const TDutyOutcome &o) { failures += !o.Error.isEmpty(); };
    watcher.Apply(settings);

    const QString request = dir.filePath(u"in/input.json"_s);
    qint64 done = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        for (int i = 0; i < requests; ++i) {
            QFile f(request);
            f.open(QIODevice::WriteOnly);
            f.write(boxRequest(i));
            f.close();
            watcher.Poll();
        }
        done += requests;
        cpu += processCpuSeconds() - cpuStart;
        state.PauseTiming();
        QDir(dir.filePath(u"reports"_s)).removeRecursively();
        QDir(dir.filePath(u"archive"_s)).removeRecursively();
        state.ResumeTiming();
    }
    if (failures)
        state.SkipWithError("a request failed");
    // Wall time per request (fsync included), and processor time per request, which a
    // busy machine does not inflate.
    state.counters["time_per_request"] = benchmark::Counter(
        double(done), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_ms_per_request"] = cpu * 1000 / double(done);
}
// 16 lines: the report corvane-cli writes today; 90 lines: the size of the full report.
BENCHMARK(BM_DutyRequests)->Arg(16)->Arg(90)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// corvane-cli batch over 20000 requests, its answers written to a file; the process start
// counts too.
void BM_CliBatch(benchmark::State &state)
{
    const int requests = 20000;
    QTemporaryDir dir;
    QFile input(dir.filePath(u"requests.jsonl"_s));
    input.open(QIODevice::WriteOnly);
    for (int i = 0; i < requests; ++i)
        input.write(boxRequest(i) + '\n');
    input.close();
    qint64 done = 0;
    const double cpuStart = childCpuSeconds();
    for (auto _ : state) {
        QProcess p;
        p.setStandardInputFile(input.fileName());
        p.setStandardOutputFile(dir.filePath(u"answers.jsonl"_s));
        p.start(QStringLiteral(CORVANE_CLI), {u"batch"_s, u"--userdata"_s, dir.filePath(u"none"_s)});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) {
            state.SkipWithError("batch failed");
            return;
        }
        done += requests;
    }
    QFile answers(dir.filePath(u"answers.jsonl"_s));
    answers.open(QIODevice::ReadOnly);
    if (answers.readAll().count('\n') != requests)
        state.SkipWithError("an answer is missing");
    // Wall rate, and the rate the program's own processor time allows (a busy machine shares
    // the processor between programs; the first figure then falls, the second does not).
    state.counters["requests_per_second"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["cpu_requests_per_second"] = double(done) / (childCpuSeconds() - cpuStart);
}
BENCHMARK(BM_CliBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The heaviest request a user can drop into the duty folder: 1 MiB, with a description and a
// board grade of 1000 characters each, answered by corvane-cli duty --once as a service runs
// it. Target: about 2 s and 100 MB for the whole process at most.
void BM_DutyLargestRequest(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"in"_s));
    QFile settings(dir.filePath(u"settings.ini"_s));
    settings.open(QIODevice::WriteOnly);
    settings.write("[Duty]\nInputDir=in\nReportDir=reports\nArchiveDir=archive\n");
    settings.close();
    QByteArray words;
    while (words.size() < 1000)
        words += "слово ";
    const QByteArray text = QString::fromUtf8(words).left(1000).toUtf8();
    QByteArray request = R"({"length": 400, "width": 300, "height": 200, "description": ")" + text
                         + R"(", "mark": ")" + text + R"(", "pad": ")";
    request += QByteArray(1048576 - request.size() - 2, 'x') + "\"}";
    for (auto _ : state) {
        QFile f(dir.filePath(u"in/input.json"_s));
        f.open(QIODevice::WriteOnly);
        f.write(request);
        f.close();
        QProcess p;
        p.start(QStringLiteral(CORVANE_CLI), {u"duty"_s, u"--once"_s, u"--settings"_s, settings.fileName(), u"--base"_s,
                                              dir.path(), u"--userdata"_s, dir.filePath(u"none"_s)});
        p.waitForFinished(-1);
        if (p.exitCode() != 0 || !p.readAllStandardOutput().startsWith("{\"ok\":true")) {
            state.SkipWithError("the request failed");
            return;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024; // the largest child so far
}
BENCHMARK(BM_DutyLargestRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
