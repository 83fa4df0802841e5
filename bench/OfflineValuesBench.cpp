// The offline weather values on the paths the screens take often: the comparison of two sets of
// choices of 50 zones and 25 fields (goal: under 50 µs) and the tolerant reading of a 1 MB
// download library (goal: under 20 ms; the parse of the stored text is measured apart), and the download rules with
// their facts held (goal: under 1 µs each).
#include "Offline/DownloadLibrary.h"
#include "Offline/OfflineModels.h"

#include "Core/JSONValue.h"
#include "Engine/DownloadPolicy.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

OfflineSettings choices(int zones, int fields)
{
    OfflineSettings settings;
    for (int i = 0; i < zones; ++i) {
        const double south = -60 + i * 2.1;
        settings.zones.push_back({QStringLiteral("zone-%1-0b5e5c2e-8a4f").arg(i), QStringLiteral("Zone côtière %1").arg(i),
                                  {south, -40.25 + i, south + 1.75, -30.5 + i}, QStringLiteral("coastal")});
    }
    for (int i = 0; i < fields; ++i)
        settings.fields.push_back({OfflineLayers::allCases[size_t(i) % 5], QStringLiteral("model-%1").arg(i / 5)});
    settings.bundleName = QStringLiteral("  Transat d’automne ");
    return settings;
}

void BM_SameChoicesFiftyZonesTwentyFiveFields(benchmark::State &state)
{
    const OfflineSettings a = choices(50, 25);
    OfflineSettings b = a;
    std::reverse(b.zones.begin(), b.zones.end());
    std::reverse(b.fields.begin(), b.fields.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(a.sameChoices(b));
}
BENCHMARK(BM_SameChoicesFiftyZonesTwentyFiveFields)->Unit(benchmark::kMicrosecond);

QByteArray megabyteLibrary()
{
    DownloadLibrary library = DownloadLibrary::builtIn();
    for (int i = 0; library.json().size() < 1'000'000; ++i) {
        OfflineSettings settings = choices(20, 10);
        settings.hours = 72;
        library.bundles.push_back({QStringLiteral("bundle-%1").arg(i), QStringLiteral("Bundle numéro %1").arg(i),
                                   std::move(settings), 1.7e12 + i});
        for (int p = 0; p < 4; ++p)
            library.presets.push_back({QStringLiteral("preset-%1-%2").arg(i).arg(p), QStringLiteral("Réglage %1").arg(p),
                                       std::vector{OfflineLayer::Wind, OfflineLayer::Waves}, 48, 3, QStringLiteral("all")});
    }
    return library.json();
}

void BM_NormalizeOneMegabyteLibrary(benchmark::State &state)
{
    const QByteArray json = megabyteLibrary();
    const std::optional<JSONValue> value = JSONValue::from(json);
    for (auto _ : state)
        benchmark::DoNotOptimize(DownloadLibrary::normalize(&*value));
    state.counters["bytes"] = double(json.size());
}
BENCHMARK(BM_NormalizeOneMegabyteLibrary)->Unit(benchmark::kMillisecond);

// The read of the stored entry before normalize(), for comparison.
void BM_ParseOneMegabyteLibrary(benchmark::State &state)
{
    const QByteArray json = megabyteLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONValue::from(json));
}
BENCHMARK(BM_ParseOneMegabyteLibrary)->Unit(benchmark::kMillisecond);

const DownloadPolicy::Facts kFacts{true, true, false, true, 1'500'000'000};

void BM_BlockReasonAllowed(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DownloadPolicy::blockReason(qint64(900'000'000), true, false, kFacts));
}
BENCHMARK(BM_BlockReasonAllowed)->Unit(benchmark::kNanosecond);

void BM_BlockReasonWifiOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DownloadPolicy::blockReason(qint64(900'000'000), true, true, kFacts));
}
BENCHMARK(BM_BlockReasonWifiOnly)->Unit(benchmark::kNanosecond);

void BM_WarningsThree(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DownloadPolicy::warnings(qint64(900'000'000), kFacts));
}
BENCHMARK(BM_WarningsThree)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
