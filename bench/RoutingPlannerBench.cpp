// The routing planner form's three card summaries for presets with twelve selected weather
// models and a list of six offered boats, as the form computes them after every edit.
// The goal: all three under 50 µs.
#include "Routing/UI/RoutingPlannerTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <benchmark/benchmark.h>

namespace {

void BM_PlannerSummaries(benchmark::State &state)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.selectedWeatherModels.clear();
    const std::vector<QString> &catalogue = RoutingCatalog::selectableWeatherModels();
    for (size_t i = 0; i < 12; ++i)
        presets.selectedWeatherModels.push_back(catalogue[i % catalogue.size()]);
    presets.boat = RoutingCatalog::defaultBoats().back().id;
    presets.minTwa = 42.7;
    const std::vector<RtBoatPolarMetadata> &boats = RoutingCatalog::defaultBoats();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoutingPlannerTexts::weatherSummary(presets));
        benchmark::DoNotOptimize(RoutingPlannerTexts::advancedSummary(presets, boats));
        benchmark::DoNotOptimize(RoutingPlannerTexts::preferencesSummary(presets));
    }
}
BENCHMARK(BM_PlannerSummaries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
