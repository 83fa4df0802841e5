// The boat card's averages over a full window of recent samples (three hours at one a second):
// the card works out SOG and TWS over 30 and 60 minutes at each telemetry change, shown or not,
// so the four averages must stay far under a millisecond.
#include "Core/Clock.h"
#include "Navigation/BoatCard.h"
#include "Shared/TelemetryStore.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace {

void BM_BoatCardAveragesOverThreeHours(benchmark::State &state)
{
    const QDateTime now = Clock::shared().now();
    std::deque<BoatSample> samples;
    for (size_t i = 0; i < TelemetryStore::kRecentLimit; ++i) {
        BoatState boat;
        boat.sog = 5.0 + double(i % 20) / 10.0;
        boat.tws = 12.0 + double(i % 7);
        samples.push_back({now.addSecs(qint64(i) - qint64(TelemetryStore::kRecentLimit)), boat});
    }
    for (auto _ : state) {
        for (const int minutes : {30, 60}) {
            benchmark::DoNotOptimize(BoatCardRules::average(samples, minutes, now, &BoatState::sog));
            benchmark::DoNotOptimize(BoatCardRules::average(samples, minutes, now, &BoatState::tws));
        }
    }
}
BENCHMARK(BM_BoatCardAveragesOverThreeHours)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
