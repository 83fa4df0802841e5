// The roadbook of a computed route of 50,000 points, one a minute (near 35 days): its rows every
// 5 minutes (goal: under 20 ms), the sixteen cell texts of a screenful of rows, and the CSV of
// the whole route.
#include "BenchMain.h"
#include "Routing/Results/RtRoadbook.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRoadbookCsv.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRoadbookBenchPoints = 50'000;
constexpr int kRoadbookBenchMinutes = 5;
constexpr int kRoadbookBenchScreenRows = 40;

std::vector<RtRoutePoint> roadbookBenchPoints()
{
    const qint64 start = *RtISO8601::epochMs(QStringLiteral("2026-05-01T08:00:00.000Z"));
    std::vector<RtRoutePoint> points;
    points.reserve(kRoadbookBenchPoints);
    for (int i = 0; i < kRoadbookBenchPoints; ++i) {
        RtRoutePoint point;
        point.lat = 46 + i * 1e-4;
        point.lon = -2 - i * 1.3e-4;
        point.time = RtISO8601::string(start + qint64(i) * 60'000);
        point.headingDeg = 250 + (i % 7);
        point.cogDeg = 251.5;
        point.stwKn = 6.25;
        point.sogKn = 6.4 + (i % 5) * 0.1;
        point.twsKn = 14.2;
        point.twdFromDeg = 310;
        point.twaDeg = 60 + (i % 90);
        point.gustKn = 18.3;
        point.waveM = 1.2;
        point.engine = i % 97 == 0;
        if (i % 50 == 0)
            point.manoeuvre = QStringLiteral("tack");
        point.sail = QStringLiteral("Génois");
        points.push_back(std::move(point));
    }
    return points;
}

void BM_RoadbookMarkers(benchmark::State &state)
{
    const std::vector<RtRoutePoint> points = roadbookBenchPoints();
    for (auto _ : state) {
        std::vector<RtRouteTimeMarker> markers = RtRoadbook::markers(points, kRoadbookBenchMinutes);
        benchmark::DoNotOptimize(markers.data());
    }
}
BENCHMARK(BM_RoadbookMarkers)->Unit(benchmark::kMillisecond);

// The columns' widths, measured over every row at each new result.
void BM_RoadbookColumnWidths(benchmark::State &state)
{
    const std::vector<RtRouteTimeMarker> markers = RtRoadbook::markers(roadbookBenchPoints(), kRoadbookBenchMinutes);
    for (auto _ : state)
        benchmark::DoNotOptimize(RtRoadbook::columnChars(markers));
}
BENCHMARK(BM_RoadbookColumnWidths)->Unit(benchmark::kMillisecond);

void BM_RoadbookScreenOfCells(benchmark::State &state)
{
    const std::vector<RtRouteTimeMarker> markers = RtRoadbook::markers(roadbookBenchPoints(), kRoadbookBenchMinutes);
    for (auto _ : state) {
        for (int row = 0; row < kRoadbookBenchScreenRows; ++row) {
            auto cells = RtRoadbook::cells(markers[size_t(row) * 97]);
            benchmark::DoNotOptimize(cells.data());
        }
    }
}
BENCHMARK(BM_RoadbookScreenOfCells)->Unit(benchmark::kMillisecond);

// The CSV of the whole route, as "CSV" makes it before the save panel opens.
void BM_RoadbookCsvText(benchmark::State &state)
{
    RtOptimizedRoute route;
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    route.points = roadbookBenchPoints();
    for (auto _ : state) {
        RtRoadbookCsv::Roadbook roadbook = RtRoadbookCsv::make(route);
        benchmark::DoNotOptimize(roadbook.text.data());
    }
}
BENCHMARK(BM_RoadbookCsvText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
