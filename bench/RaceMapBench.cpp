// The race map of a 133-boat fleet whose boats each hold the points such a fleet keeps, on a
// ready map page (offscreen, without drawing, as in CI): a whole drawing of the three overlays
// after the page forgot them (the goal: under 5 ms, one overlay text each), and a replay tick,
// the loop's step and the drawing it causes (the goal: under 1 ms), between two track points
// (the boats stand where they stood: the page is sent nothing) and onto the next one (every boat
// moves on a point: the boats go whole, the tracks their new points). Counters: overlay texts
// written per iteration.
#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Regatta/RaceMapController.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RaceReplay.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"

#include <QtCore/QElapsedTimer>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kRaceFleet = 133;
constexpr double kRaceStart = 1'783'238'400'000; // 2026-07-05 08:00 UTC
constexpr double kFixEvery = 10'000;

std::unique_ptr<MapEngine> gRaceEngine;

bool runRaceTask(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> inner, bool *flag) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        *flag = true;
    }(std::move(task), &done);
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done;
}

/** Waits until the page has taken every command sent before: its answers come in order. */
bool racePageCaughtUp(MapEngine &engine)
{
    return runRaceTask([](MapEngine &page) -> QCoro::Task<> {
        QString name = QStringLiteral("getCamera");
        (void)co_await page.call(std::move(name), JSONValue::object({}));
    }(engine));
}

/** A followed race of 133 boats tacking south of the Glénan, each with 1,200 fixes 10 s apart. */
struct RaceFleet
{
    APIClient client;
    NetworkMonitor network;
    AuthStore auth{{client, Clock::shared(), network, {}}};
    RegattaStore store{{client, Clock::shared(), auth, network, {}}};
    RaceScreenModel screen{{store, Clock::shared(), [] { return APIClient::shared().weatherModels(); }}};
    std::unique_ptr<RaceMapController> map;

    RaceFleet()
    {
        RaceState state;
        state.regatta.id = QStringLiteral("race");
        state.regatta.name = QStringLiteral("Régate des Glénan");
        state.regatta.startsAt = kRaceStart;
        state.regatta.course = {{{47.80, -3.94}, {47.80, -3.93}}, {{47.80, -3.94}, {47.80, -3.93}}, true, false,
                                {{QStringLiteral("m1"), QStringLiteral("Bouée au vent"), 47.90, -4.0, QStringLiteral("port")},
                                 {QStringLiteral("m2"), QStringLiteral("Bouée des Glénan"), 47.70, -3.95, QStringLiteral("port")}}};
        std::vector<RaceTrack> tracks;
        for (int boat = 0; boat < kRaceFleet; ++boat) {
            const QString id = QStringLiteral("v-%1").arg(boat, 3, 10, QChar(u'0'));
            RaceTrack track{id, {}};
            for (int i = 0; i < 1200; ++i) {
                const double leg = std::fmod(i / 90.0, 2.0) < 1 ? 1 : -1;
                track.points.push_back({kRaceStart + i * kFixEvery, 47.80 + i * 2e-5 + boat * 1e-4,
                                        -3.94 + leg * std::fmod(i, 90.0) * 3e-5 - boat * 1e-4, 5.5 + boat * 0.01,
                                        leg > 0 ? 45.0 : 315.0});
            }
            RegattaBoat reported;
            reported.vesselId = id;
            reported.name = QStringLiteral("Voilier %1").arg(boat);
            reported.lat = track.points.back().lat;
            reported.lng = track.points.back().lng;
            reported.cog = track.points.back().cog;
            reported.timestamp = qint64(track.points.back().timestamp);
            reported.online = true;
            state.boats.push_back(reported);
            tracks.push_back(std::move(track));
        }
        map = std::make_unique<RaceMapController>(screen, std::move(gRaceEngine));
        store.adoptRefresh(std::move(state), tracks);
        map->setup();
    }
};

RaceFleet &raceFleet()
{
    static const auto fleet = std::make_unique<RaceFleet>();
    return *fleet;
}

void BM_RaceMapWholeDrawing(benchmark::State &state)
{
    RaceFleet &fleet = raceFleet();
    MapEngine &engine = *fleet.map->engine();
    fleet.store.setPlaybackAt(std::nullopt);
    const int before = fleet.map->overlayTexts();
    for (auto _ : state) {
        state.PauseTiming();
        engine.tell({QStringLiteral("styleLoaded"), JSONValue::object({{"type", "styleLoaded"}})});
        state.ResumeTiming();
        fleet.map->draw();
        state.PauseTiming();
        if (!racePageCaughtUp(engine)) {
            state.SkipWithError("the page did not answer");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["texts"] = benchmark::Counter(fleet.map->overlayTexts() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceMapWholeDrawing)->Unit(benchmark::kMillisecond);

// The part before the web channel: the three overlays built and written to text.
void BM_RaceMapOverlayTexts(benchmark::State &state)
{
    RaceFleet &fleet = raceFleet();
    const RegattaStore &store = fleet.store;
    QStringList ids;
    for (const RegattaBoat &boat : store.state()->boats)
        ids.append(boat.vesselId);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QHash<QString, QString> colors = RaceMath::colors(ids);
        bytes += MapEngine::overlayArguments(QStringLiteral("regatta-course"), 20,
                                             RaceMapRules::courseFeatures(store.state()->regatta.course)).size();
        std::vector<GeoFeature> tracks = RaceMapRules::trackFeatures(store.tracks(), std::nullopt, {}, std::nullopt, colors);
        bytes += MapEngine::tableOverlayArguments(QStringLiteral("regatta-tracks"), 30, tracks).size();
        bytes += MapEngine::tableOverlayArguments(QStringLiteral("regatta-boats"), 40,
                                             RaceMapRules::boatFeatures(fleet.screen.displayedBoats(), std::nullopt, colors)).size();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_RaceMapOverlayTexts)->Unit(benchmark::kMillisecond);

/**
 * One tick of the replay as the loop makes it: the end and step over every track, then the new
 * replay time drawn. With "moved" 0 the tick moves the replay time by a millisecond within the
 * same fix (what a slower replay's tick does); with 1 by the loop's own step, which in this race
 * (33 minutes of fixes) passes two fixes of every boat.
 */
void BM_RaceReplayTick(benchmark::State &state)
{
    RaceFleet &fleet = raceFleet();
    MapEngine &engine = *fleet.map->engine();
    const bool moved = state.range(0) != 0;
    const double start = fleet.store.state()->regatta.startsAt;
    int texts = 0;
    int fix = 100;
    for (auto _ : state) {
        state.PauseTiming();
        fix = fix >= 1000 ? 100 : fix + 3;
        fleet.store.setPlaybackAt(start + fix * kFixEvery + 1);
        if (!racePageCaughtUp(engine)) {
            state.SkipWithError("the page did not answer");
            return;
        }
        const int written = fleet.map->overlayTexts();
        state.ResumeTiming();
        const double end = RaceReplay::end(start, fleet.store.tracks());
        const double step = moved ? RaceReplay::step(start, end) : 1;
        fleet.store.setPlaybackAt(*fleet.store.playbackAt() + step);
        texts += fleet.map->overlayTexts() - written;
    }
    state.counters["texts"] = benchmark::Counter(texts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceReplayTick)->ArgName("moved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium's sandbox cannot start as root
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    gRaceEngine = std::make_unique<MapEngine>(QStringLiteral("regatta"), MapEngine::Surface::Page, MapEngine::Options{});
    if (!runRaceTask(gRaceEngine->ready()) || !gRaceEngine->isReady())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
