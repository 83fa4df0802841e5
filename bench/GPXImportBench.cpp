// Importing a 10,000-waypoint GPX file as the import does it: the file read through the
// extraction (XML pass, 500 rows kept) and the rows marked against a library of 10,000
// waypoints. The goal is under 1 s.
#include "Waypoints/GPXWriter.h"
#include "Waypoints/WaypointFileReader.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBenchGPXWaypoints = 10'000;

std::vector<SavedWaypoint> benchWaypoints(double offset)
{
    std::vector<SavedWaypoint> waypoints;
    waypoints.reserve(kBenchGPXWaypoints);
    for (int i = 0; i < kBenchGPXWaypoints; ++i) {
        SavedWaypoint waypoint;
        waypoint.id = QString::number(i);
        waypoint.name = QStringLiteral("Bouée %1 & co").arg(i);
        waypoint.lat = 46 + i * 0.0003 + offset;
        waypoint.lng = -4 + i * 0.0002;
        waypoint.symbol = WaypointSymbol::Buoy;
        waypoints.push_back(waypoint);
    }
    return waypoints;
}

void BM_GPXImportWithDuplicates(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.gpx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(GPXWriter::document(QStringLiteral("Banc"), benchWaypoints(0), {}, QDateTime::currentDateTimeUtc())
                   .toUtf8());
    file.close();
    // Half of the library sits where the file's points are, so marking finds duplicates.
    std::vector<SavedWaypoint> library = benchWaypoints(0);
    library.resize(kBenchGPXWaypoints / 2);
    const std::vector<SavedWaypoint> others = benchWaypoints(0.5);
    library.insert(library.end(), others.begin(), others.begin() + kBenchGPXWaypoints / 2);
    for (auto _ : state) {
        const auto extracted = WaypointFileReader::extract(path, {});
        auto rows = WaypointImportParser::markDuplicates(*extracted.rows, library);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_GPXImportWithDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
