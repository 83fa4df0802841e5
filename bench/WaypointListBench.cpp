// The waypoint lists of the library panel, made again on each keystroke of the search: a
// library of 10,000 waypoints in 200 lists, searched letter by letter and ordered by French name
// or by distance from the boat. The goal is under 5 ms per refresh.
#include "Waypoints/WaypointListsModel.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int kBenchWaypoints = 10'000;
constexpr int kBenchLists = 200;

WaypointLibrary benchLibrary()
{
    static const std::array<QString, 8> stems{
        QStringLiteral("Bouée"),  QStringLiteral("Écluse"), QStringLiteral("Port"),   QStringLiteral("Roche"),
        QStringLiteral("Mouillage"), QStringLiteral("Île"), QStringLiteral("Cardinale"), QStringLiteral("Épave")};
    WaypointLibrary library;
    for (int l = 1; l < kBenchLists; ++l)
        library.lists.push_back({QStringLiteral("list-%1").arg(l), QStringLiteral("Liste %1").arg(l), true});
    library.waypoints.reserve(kBenchWaypoints);
    for (int i = 0; i < kBenchWaypoints; ++i) {
        SavedWaypoint w;
        w.id = QStringLiteral("wp-%1").arg(i);
        w.name = stems[size_t(i % stems.size())] + u' ' + QString::number((i * 7919) % 10'000);
        w.lat = 46 + (i % 97) * 0.02;
        w.lng = -5 + (i % 89) * 0.03;
        w.listId = (i % kBenchLists) == 0 ? WaypointLibrary::kDefaultId : library.lists[size_t(i % kBenchLists)].id;
        library.waypoints.push_back(std::move(w));
    }
    return library;
}

/** One refresh per keystroke of "mouillage 12", then the search cleared. */
void benchKeystrokes(benchmark::State &state, WaypointLibraryRules::Sort sort)
{
    const WaypointLibrary library = benchLibrary();
    WaypointListsModel model;
    WaypointListsModel::State listState;
    listState.sort = sort;
    listState.boat.lat = 47.2;
    listState.boat.lon = -3.4;
    const QString typed = QStringLiteral("mouillage 12");
    model.update(library, listState);
    qsizetype typedLength = 0;
    for (auto _ : state) {
        typedLength = (typedLength + 1) % (typed.size() + 1);
        listState.search = typed.left(typedLength);
        model.update(library, listState);
        benchmark::DoNotOptimize(model.rows().size());
    }
}

void BM_WaypointListsByName(benchmark::State &state)
{
    benchKeystrokes(state, WaypointLibraryRules::Sort::name);
}
BENCHMARK(BM_WaypointListsByName)->Unit(benchmark::kMillisecond);

void BM_WaypointListsByDistance(benchmark::State &state)
{
    benchKeystrokes(state, WaypointLibraryRules::Sort::distance);
}
BENCHMARK(BM_WaypointListsByDistance)->Unit(benchmark::kMillisecond);

/** The first refresh of a library none of whose names was seen yet. */
void BM_WaypointListsFirstByName(benchmark::State &state)
{
    const WaypointLibrary library = benchLibrary();
    WaypointListsModel::State listState;
    listState.sort = WaypointLibraryRules::Sort::name;
    for (auto _ : state) {
        WaypointListsModel model;
        model.update(library, listState);
        benchmark::DoNotOptimize(model.rows().size());
    }
}
BENCHMARK(BM_WaypointListsFirstByName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
