// The logbook screen over "Tout": 4,000 sailed days, their totals, record and the month
// sections of the first six with the whole months' totals. The goal is under 3 ms.
#include "Logbook/LogbookScreenTexts.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

std::vector<LogbookOuting> screenBenchOutings()
{
    std::vector<LogbookOuting> outings;
    const qint64 start = 1'400'000'000'000;
    for (int i = 0; i < 4'000; ++i) {
        LogbookOuting outing;
        outing.startTs = start + qint64(i) * 86'400'000;
        outing.endTs = outing.startTs + 6 * 3'600'000;
        outing.day = QStringLiteral("day-%1").arg(i);
        outing.distanceNm = 10 + i % 17;
        outing.maxSog = 5 + (i % 31) * 0.1;
        outings.push_back(outing);
    }
    return outings;
}

void BM_LogbookScreenTexts(benchmark::State &state)
{
    const std::vector<LogbookOuting> outings = screenBenchOutings();
    for (auto _ : state) {
        const std::optional<LogbookSummary> summary = LogbookSummary::of(outings);
        benchmark::DoNotOptimize(LogbookScreenTexts::tiles(*summary, LogbookMode::days));
        benchmark::DoNotOptimize(LogbookScreenTexts::recordId(summary));
        benchmark::DoNotOptimize(LogbookScreenTexts::sections(outings, LogbookScreenTexts::kPageStep));
    }
}
BENCHMARK(BM_LogbookScreenTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
