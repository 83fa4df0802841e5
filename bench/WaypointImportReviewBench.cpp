// The import review over 10,000 detected rows against a library of 10,000 waypoints: opening
// it (every row read once, the duplicates found), and one edit of a latitude with the selected
// count, the invalid flag and the row's duplicate and status read back as the view does. The
// goal for both is under 30 ms.
#include "Waypoints/WaypointImportListModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kReviewBenchRows = 10'000;

std::vector<WaypointImportRow> reviewBenchRows()
{
    std::vector<WaypointImportRow> rows;
    rows.reserve(kReviewBenchRows);
    for (int i = 0; i < kReviewBenchRows; ++i) {
        WaypointImportRow row;
        row.id = QStringLiteral("row-%1").arg(i);
        row.name = QStringLiteral("Bouée %1").arg(i);
        // a third in degrees and minutes, as documents write them
        row.lat = i % 3 == 0 ? QStringLiteral("46°%1.%2'N").arg(i % 60).arg(i % 1000, 3, 10, QLatin1Char('0'))
                             : QString::number(46 + i * 0.0003, 'f', 6);
        row.lng = QString::number(-4 + i * 0.0002, 'f', 6);
        row.source = row.name + QStringLiteral(" ") + row.lat + QStringLiteral(" ") + row.lng;
        row.selected = i % 7 != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SavedWaypoint> reviewBenchLibrary()
{
    std::vector<SavedWaypoint> waypoints;
    waypoints.reserve(kReviewBenchRows);
    for (int i = 0; i < kReviewBenchRows; ++i) {
        SavedWaypoint waypoint;
        waypoint.id = QString::number(i);
        waypoint.name = QStringLiteral("Repère %1").arg(i);
        // every other one where a row is
        waypoint.lat = 46 + i * 0.0003 + (i % 2 ? 0.5 : 0);
        waypoint.lng = -4 + i * 0.0002;
        waypoints.push_back(waypoint);
    }
    return waypoints;
}

void BM_ImportReviewOpen(benchmark::State &state)
{
    const std::vector<WaypointImportRow> rows = reviewBenchRows();
    const std::vector<SavedWaypoint> library = reviewBenchLibrary();
    for (auto _ : state) {
        WaypointImportListModel model;
        model.setLibrary(library);
        model.setRows(rows);
        benchmark::DoNotOptimize(model.selectedCount());
        benchmark::DoNotOptimize(model.invalid());
    }
}
BENCHMARK(BM_ImportReviewOpen)->Unit(benchmark::kMillisecond);

void BM_ImportReviewEditRecompute(benchmark::State &state)
{
    WaypointImportListModel model;
    model.setLibrary(reviewBenchLibrary());
    model.setRows(reviewBenchRows());
    int edit = 0;
    for (auto _ : state) {
        const int row = (edit * 7919) % kReviewBenchRows;
        // each visit of a row types the other text, so every edit changes it
        model.setLat(row, (edit / kReviewBenchRows) % 2 ? QStringLiteral("91") : QStringLiteral("47°30,5'N"));
        ++edit;
        benchmark::DoNotOptimize(model.selectedCount());
        benchmark::DoNotOptimize(model.invalid());
        benchmark::DoNotOptimize(model.duplicate(row));
        benchmark::DoNotOptimize(model.status(row));
    }
}
BENCHMARK(BM_ImportReviewEditRecompute)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
