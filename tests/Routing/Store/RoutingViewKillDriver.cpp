// Saves the routing screen's view over and over, each with a 10,000-point result, and kills
// itself with SIGKILL at a random moment. Prints "asked N" just before save N is handed to the
// writer and "written N" once it is on disk.
// Usage: routing-view-kill-driver <folder> <seed>

#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Routing/Store/RoutingFiles.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

namespace {

RoutingResult resultOf(int generation)
{
    RoutingResult result;
    result.requestId = QStringLiteral("kill-%1").arg(generation);
    RtOptimizedRoute route;
    route.id = QStringLiteral("route");
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    route.arrival = QStringLiteral("2026-05-08T08:00:00.000Z");
    for (int i = 0; i < 10'000; ++i) {
        RtRoutePoint point;
        point.lat = 43 + i * 1e-4 + generation * 1e-7;
        point.lon = 5 + i * 1e-4;
        point.time = QStringLiteral("2026-05-01T08:00:00.000Z");
        point.sogKn = 6.5;
        route.points.push_back(point);
    }
    result.routes.push_back(std::move(route));
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::mt19937_64 random(std::stoull(argv[2]));
    Clock::shared().useVirtualTime();
    RoutingModel::Services services{
        Clock::shared(), {}, [] { return WaypointLibrary(); }, {}, {}, {}, {}, {},
        [] { return BoatState(); }, [] { return std::optional<TelemetryPoint>(); },
        [] { return QStringLiteral("0123abcd-0000-4000-8000-000000000000"); }, [] { return false; },
        [] { return std::optional<QString>(); }, [] { return std::optional<QString>(); },
        {}, {}, {}, {}, {},
        [folder](const QString &name) { return AtomicFile::read(folder + u'/' + name); },
        {}, {}, {}, {}, {}, {}, {}, {},
    };
    services.writeRoutingFile = [folder](QString name, RoutingFiles::Encode encode) {
        return RoutingFiles::write(folder + u'/' + name, std::move(encode));
    };
    RoutingModel store(std::move(services));
    QCoro::Task<> started = store.start();

    const auto killAfter = std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 400)(random));
    std::thread([killAfter] {
        std::this_thread::sleep_for(killAfter);
        std::raise(SIGKILL);
    }).detach();

    for (int generation = 0;; ++generation) {
        store.result.set(resultOf(generation));
        store.routeNames.set({{QStringLiteral("generation"), QString::number(generation)}});
        // told before the writer can have it: a kill never leaves a save on disk it did not tell
        std::printf("asked %d\n", generation);
        std::fflush(stdout);
        store.persist();
        Clock::shared().advance(RoutingModel::kPersistDelay);
        RoutingFiles::waitForWrites();
        std::printf("written %d\n", generation);
        std::fflush(stdout);
    }
}
