// The routing form's place blocks over a library of 20,000 waypoints in 200 lists: the
// suggestions a location field recomputes at each keystroke (its lower-case names kept from
// the last library change), for a text found early, late and nowhere; and the rows of the
// library picker when it opens (the library read from the store, then grouped).
// The goals: under 5 ms per keystroke, under 50 ms to open the picker.
#include "BenchMain.h"
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

WaypointLibrary bigLibrary()
{
    WaypointLibrary library;
    library.lists.clear();
    for (int l = 0; l < 200; ++l) {
        WaypointList list;
        list.id = QStringLiteral("list-%1").arg(l);
        list.name = QStringLiteral("Liste %1").arg(l);
        library.lists.push_back(list);
    }
    library.waypoints.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        SavedWaypoint w;
        w.id = QStringLiteral("wp-%1").arg(i);
        w.name = QStringLiteral("Mouillage Île-%1 des Glénan").arg(i);
        w.lat = 40 + (i % 1000) / 100.0;
        w.lng = -5 + (i / 1000) / 10.0;
        w.listId = QStringLiteral("list-%1").arg(i % 200);
        library.waypoints.push_back(w);
    }
    return library;
}

void BM_SuggestionsPerKeystroke(benchmark::State &state)
{
    static const WaypointLibrary library = bigLibrary();
    std::vector<QString> lower;
    for (const SavedWaypoint &w : library.waypoints)
        lower.push_back(w.name.toLower());
    const QString texts[] = {QStringLiteral("île-1"), QStringLiteral("île-19999"), QStringLiteral("brest")};
    const QString &text = texts[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(RtPlacesTexts::suggestions(lower, library.waypoints, text, QString(), true));
}
BENCHMARK(BM_SuggestionsPerKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PickerOpens(benchmark::State &state)
{
    static const WaypointLibrary library = bigLibrary();
    const std::vector<RouteLocation> added(8, RouteLocation{45.0, -3.0, QStringLiteral("Point")});
    for (auto _ : state) {
        const WaypointLibrary read = library; // what the store hands over
        benchmark::DoNotOptimize(RtPlacesTexts::pickerContent(read, QString(), added));
    }
}
BENCHMARK(BM_PickerOpens)->Unit(benchmark::kMillisecond);

void BM_PickerSearch(benchmark::State &state)
{
    static const WaypointLibrary library = bigLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(RtPlacesTexts::pickerContent(library, QStringLiteral("glénan"), {}));
}
BENCHMARK(BM_PickerSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
