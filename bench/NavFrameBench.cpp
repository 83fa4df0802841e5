// One frame of the navigation map with 500 AIS targets around a moving boat: the frame of a
// 25th tick, which draws the boat, follows it, turns the map and rebuilds the AIS overlay,
// and the average frame of a whole cycle of 25 ticks. Each frame changes the boat and the
// targets, so every overlay is built, written and sent. The goal: the frames of one second
// (5 at 0.2 s) under 5 % of a core, that is the average frame under 10 ms.
#include "BenchMain.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Navigation/NavigationModel.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBenchTargets = 500;

struct NavFrameBench
{
    NetworkMonitor network;
    BoatDataStore boatData;
    TelemetryStore telemetry{TelemetryStore::Services{nullptr, &boatData, nullptr, &Clock::shared(), &network}};
    NavigationReplay replay;
    MapEngine engine{QStringLiteral("navigation")};
    std::unique_ptr<NavigationModel> model;
    int step = 0;

    NavFrameBench()
    {
        engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        engine.setReady(true);
        NavigationModel::Services services;
        services.engine = &engine;
        services.telemetry = &telemetry;
        services.boatData = &boatData;
        services.replay = &replay;
        services.network = &network;
        model = std::make_unique<NavigationModel>(services);
        model->setHeadingUp(true);
    }

    void move()
    {
        ++step;
        BoatState boat;
        boat.lat = 47 + step * 1e-5;
        boat.lon = -3 + step * 1e-5;
        boat.cog = 45;
        boat.heading = 40;
        telemetry.setBoat(boat);
        const NMEAInstant now = NMEAInstant::now(Clock::shared());
        for (int i = 0; i < kBenchTargets; ++i)
            boatData.upsertAIS(AISTargetInfo(227000000 + i, QStringLiteral("Navire %1").arg(i),
                                             46.5 + (i % 25) * 0.04 + step * 1e-6, -3.5 + (i / 25) * 0.05, 6,
                                             (i * 7) % 360, i % 3 ? std::optional<double>((i * 11) % 360) : 511, now));
    }
};

void BM_NavFrameWithAIS(benchmark::State &state)
{
    NavFrameBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.move();
        state.ResumeTiming();
        bench.model->frame(0);
        state.PauseTiming();
        QCoreApplication::processEvents(); // the engine's sends, outside the frame's cost
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavFrameWithAIS)->Unit(benchmark::kMillisecond);

void BM_NavFrameCycleAverage(benchmark::State &state)
{
    NavFrameBench bench;
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.move();
        state.ResumeTiming();
        bench.model->frame(tick++);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavFrameCycleAverage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
