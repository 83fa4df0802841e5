// Routes a demo passage through the weather router (Lorient's approaches to Concarneau past the
// Glénan, a westerly veering through the morning) and writes its chartplotter GPX and roadbook
// CSV into the folder given, printing what it wrote. Run by hand:
//   routing_export_demo [folder]
#include "Routing/Router/WeatherRouter.h"
#include "Routing/RoutingFailure.h"
#include "Routing/RtChartplotterGpx.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRoadbookCsv.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

/** A westerly of 12 kn at the start, veering by 10° and freshening by 1 kn an hour. */
RouterWeatherSample demoWind(double, double, qint64 epochMs, qint64 startMs)
{
    // Dividing as double keeps fractions of an hour, so the wind changes smoothly rather than in
    // hourly steps.
    const double hours = double(epochMs - startMs) / 3'600'000.0;
    // After 90 minutes this gives 13.5 kn from 275°. The fmod matters from the tenth hour, when
    // 260 + 100 reaches 360 and must become 0.
    return RouterWeatherSample::wind(12 + hours, std::fmod(260 + 10 * hours, 360), 17 + hours);
}

// Replaces an existing file of the same name. The text is written as UTF-8 with its line endings
// untouched.
bool demoWrite(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers its output, so a write can succeed before the data reaches the disk. Flushing
    // here brings a late error into the result; the destructor could not report it.
    return file.write(text.toUtf8()) >= 0 && file.flush();
}

void demoPrintHead(const QString &title, const QString &text, int lines)
{
    std::printf("%s\n", title.toUtf8().constData());
    const QStringList all = text.split(u'\n');
    // Stops at the end of the text if it has fewer lines than asked for.
    for (int i = 0; i < std::min<qsizetype>(lines, all.size()); ++i)
        std::printf("  %s\n", all[i].toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The folder must already exist: opening a file does not create directories, so a missing one
    // ends in the write error below.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    RoutingRequest request;
    request.origin = {47.680, -3.400, u"Coureaux de Groix"_s};
    request.destination = {47.820, -3.930, u"Baie de la Forêt"_s};
    request.waypoints = {RouteWaypoint{47.700, -3.700, u"Passage à l’est des Glénan"_s, u"soft"_s, 0.5}};
    request.departure = u"2026-07-05T06:00:00.000Z"_s;
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 2;
    request.constraints.coastBufferNm = 0.3;

    // Read back from the request's own text, so the wind's hour zero and the GPX time match the
    // departure exactly.
    const qint64 startMs = *RtISO8601::epochMs(request.departure);
    const RouterAnalyticWeather weather(
        [startMs](double lat, double lon, qint64 epochMs) { return demoWind(lat, lon, epochMs, startMs); });
    const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    RouterContext context;
    // The context holds plain pointers, so weather and land must outlive the call to route(); land
    // stays owned by the shared_ptr above.
    context.weather = &weather;
    context.land = land.get();
    context.modelRunAt = u"2026-07-05T00:00:00.000Z"_s;

    const auto outcome = WeatherRouter::route(request, context);
    // The failure has to be ruled out first, because std::get throws if the variant does not hold
    // a RoutingResult.
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        std::fprintf(stderr, "routing failed: %s %s\n", failure->code.toUtf8().constData(),
                     failure->message.toUtf8().constData());
        return 1;
    }
    // Refers into outcome, which therefore has to stay alive until the exports are done.
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    std::printf("route: %zu points, %.1f NM in %.2f h, %lld tacks, %lld gybes, arrival %s\n", route.points.size(),
                route.distanceNm, route.durationH, static_cast<long long>(route.tackCount),
                static_cast<long long>(route.gybeCount), route.arrival.toUtf8().constData());

    try {
        // Built from the route and the requested waypoints together, then handed to the GPX
        // builder beside the origin and destination.
        const std::vector<RouteLocation> anchors = RtChartplotterGpx::passageAnchors(route, *request.waypoints);
        const RtChartplotterGpx::Output gpx =
            RtChartplotterGpx::build(route, u"Lorient – Concarneau par les Glénan"_s, request.origin,
                                     request.destination, anchors, QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC));
        const RtRoadbookCsv::Roadbook roadbook = RtRoadbookCsv::make(route);
        // Both texts are complete before anything is written, so a failed export leaves no file
        // behind. The GPX goes first, and if it cannot be written the CSV is not attempted.
        if (!demoWrite(folder.filePath(gpx.fileName), gpx.text) || !demoWrite(folder.filePath(roadbook.fileName), roadbook.text)) {
            std::fprintf(stderr, "cannot write into %s\n", folder.path().toUtf8().constData());
            return 1;
        }
        std::printf("gpx: %s, %lld route points\n", folder.filePath(gpx.fileName).toUtf8().constData(),
                    static_cast<long long>(gpx.pointCount));
        // Line breaks separate lines, so in a text that does not end with one their count equals
        // the lines after the header.
        std::printf("csv: %s, %lld lines after the header\n", folder.filePath(roadbook.fileName).toUtf8().constData(),
                    static_cast<long long>(roadbook.text.count(u'\n')));
        demoPrintHead(u"first lines of the GPX:"_s, gpx.text, 18);
        demoPrintHead(u"first lines of the CSV:"_s, roadbook.text, 6);
    } catch (const RoutingFailure &failure) {
        std::fprintf(stderr, "export failed: %s\n", failure.message.toUtf8().constData());
        return 1;
    }
    return 0;
}
