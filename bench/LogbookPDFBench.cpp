// The logbook document of a three-week outing (500 entries, 500 periodic positions, 200
// corrections, about 30 pages): the whole build (fingerprint, counting pass, drawing pass and
// information), and the counting pass alone. Goal: the build under 1.5 s on one core, its
// peak memory flat from one document to the next.
#include "BenchMain.h"
#include "Logbook/LogbookPDFDocument.h"
#include "Logbook/tools/LogbookPDFSample.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const LogbookPDFInput &benchInput()
{
    static const LogbookPDFInput input = LogbookPDFSample::input({500, 500, 200, 21});
    return input;
}

/** Peak resident memory of the process so far, in megabytes. */
double benchPeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_LogbookPDFBuild(benchmark::State &state)
{
    const LogbookPDFInput &input = benchInput();
    (void)LogbookPDF::build(input); // fonts and formatters loaded once
    const double peakBefore = benchPeakMB();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const LogbookPDFDocument document = LogbookPDF::build(input);
        bytes = document.data.size();
        benchmark::DoNotOptimize(document.data.constData());
    }
    state.counters["kB"] = double(bytes) / 1024.0;
    state.counters["peakMB_first"] = peakBefore;
    state.counters["peakMB_last"] = benchPeakMB();
}
BENCHMARK(BM_LogbookPDFBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LogbookPDFCountingPass(benchmark::State &state)
{
    const LogbookPDFInput &input = benchInput();
    LogbookPDFNullCanvas canvas;
    int pages = 0;
    for (auto _ : state)
        pages = LogbookPDF::render(canvas, input, QStringLiteral("0"), std::nullopt);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LogbookPDFCountingPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
