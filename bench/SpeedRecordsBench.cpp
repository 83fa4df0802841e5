// The stand-in server's speed records over 30 days of the simulated voyage (518,400 points
// every 5 s), walked as its endpoint walks them, with an empty upload table beside them.
#include "devserver/Database.h"
#include "devserver/Schema.h"
#include "devserver/SpeedRecords.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::int64_t kBenchNowMs = 1'718'841'600'000; // 2024-06-20T00:00:00Z
constexpr std::int64_t kThirtyDaysMs = 30LL * 86'400'000;

void BM_SpeedRecordsThirtyDays(benchmark::State &state)
{
    Database db;
    db.migrate(Schema::migrations());
    std::size_t days = 0;
    for (auto _ : state) {
        const SpeedRecords::Summary summary =
            SpeedRecords::compute(db, "v-bench", kBenchNowMs, kBenchNowMs - kThirtyDaysMs, true);
        days = summary.daily.size();
        benchmark::DoNotOptimize(summary.allTime);
    }
    state.counters["days"] = double(days);
}
BENCHMARK(BM_SpeedRecordsThirtyDays)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
