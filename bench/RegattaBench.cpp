// The race maths' merge after a poll of a 133-boat fleet (it runs every 3 s), from the 1,200
// points a boat may hold and from the 300 it keeps in such a fleet; the store's main-thread
// half of a refresh of such a fleet (both replies decoded, merged, published), with boats that
// moved and with nothing new; and the stand-in server's live state of 133 boats: the boats
// read from the database, sailed, ranked and written.
#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RegattaStore.h"

#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/Regattas.h"
#include "devserver/Schema.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

constexpr int kFleet = 133;
constexpr double kRaceStartMs = 1'783'238'400'000; // 2026-07-05 08:00 UTC

/** `points` fixes 10 s apart per boat, ending at `until`. */
std::vector<RaceTrack> fleetTracks(int points, double until)
{
    std::vector<RaceTrack> tracks;
    for (int boat = 0; boat < kFleet; ++boat) {
        RaceTrack track{QStringLiteral("v-%1").arg(boat), {}};
        track.points.reserve(size_t(points));
        for (int i = points; i > 0; --i)
            track.points.push_back({until - (i - 1) * 10'000.0, 47.8 + i * 1e-5, -3.9 - boat * 1e-4, 5.5, 270.0});
        tracks.push_back(std::move(track));
    }
    return tracks;
}

void BM_MergeAPoll(benchmark::State &state)
{
    const double until = kRaceStartMs + 4 * 3'600'000.0;
    const std::vector<RaceTrack> held = fleetTracks(int(state.range(0)), until);
    const std::vector<RaceTrack> fresh = fleetTracks(1, until + 10'000);
    for (auto _ : state) {
        std::vector<RaceTrack> merged = RaceMath::merge(held, fresh);
        benchmark::DoNotOptimize(merged.data());
    }
}
BENCHMARK(BM_MergeAPoll)->Arg(1'200)->Arg(300)->Unit(benchmark::kMillisecond);

/** The replies of one poll of the fleet at `at`: the state of 133 boats and their last 20 s of track, as bytes. */
std::pair<QByteArray, QByteArray> pollReplies(double at)
{
    RaceState state;
    state.regatta.id = QStringLiteral("r-1");
    state.regatta.code = QStringLiteral("ABCDEF");
    state.regatta.name = QStringLiteral("Régate");
    state.regatta.startsAt = kRaceStartMs;
    state.regatta.course = {{{47.80, -3.94}, {47.80, -3.933}}, {{47.80, -3.94}, {47.80, -3.933}}, true, false, {}};
    JSONValue::Array tracks;
    for (int boat = 0; boat < kFleet; ++boat) {
        RegattaBoat row;
        row.vesselId = QStringLiteral("v-%1").arg(boat);
        row.name = QStringLiteral("Voilier %1").arg(boat);
        row.timestamp = qint64(at);
        row.lat = 47.8 + at * 1e-9;
        row.lng = -3.9 - boat * 1e-4;
        row.sog = 5.5;
        row.cog = 270;
        row.online = true;
        row.progressIndex = 1;
        row.rank = boat + 1;
        state.boats.push_back(row);
        JSONValue::Array points;
        for (double t : {at - 10'000, at})
            points.push_back(JSONValue(JSONValue::Array{JSONValue(t), JSONValue(47.8 + t * 1e-9), JSONValue(-3.9 - boat * 1e-4),
                                                        JSONValue(5.5), JSONValue(270.0)}));
        tracks.push_back(JSONEncode::object({{"vesselId", row.vesselId}, {"points", JSONValue(std::move(points))}}));
    }
    return {state.toJSON().data(), JSONEncode::object({{"tracks", JSONValue(std::move(tracks))}}).data()};
}

/** A regatta store following a race of 133 boats that each hold the 300 points such a fleet keeps. */
struct FollowedFleet
{
    APIClient client;
    NetworkMonitor network;
    AuthStore auth{{client, Clock::shared(), network, {}}};
    RegattaStore store{{client, Clock::shared(), auth, network, {}}};
    double at = kRaceStartMs + 4 * 3'600'000.0;

    FollowedFleet()
    {
        store.adoptRefresh(JSONDecode::record<RaceState>(pollReplies(at).first), fleetTracks(300, at));
    }
};

/** Decode both replies, merge, publish: a poll where every boat moved on 10 s, or one where nothing moved. */
void BM_RefreshCycle(benchmark::State &state)
{
    static const auto fleet = std::make_unique<FollowedFleet>();
    const bool moved = state.range(0) != 0;
    std::vector<std::pair<QByteArray, QByteArray>> replies;
    for (int i = 1; i <= 64; ++i)
        replies.push_back(pollReplies(fleet->at + (moved ? i * 10'000.0 : 0)));
    if (!moved)
        fleet->store.adoptRefresh(JSONDecode::record<RaceState>(replies.front().first),
                                  JSONDecode::decode<RaceTracksEnvelope>(replies.front().second).tracks);
    int published = 0;
    const auto counting = QObject::connect(&fleet->store, &RegattaStore::tracksChanged, [&] { ++published; });
    const auto countingState = QObject::connect(&fleet->store, &RegattaStore::stateChanged, [&] { ++published; });
    size_t next = 0;
    for (auto _ : state) {
        const auto &[stateBytes, trackBytes] = replies[next++ % replies.size()];
        fleet->store.adoptRefresh(JSONDecode::record<RaceState>(stateBytes),
                                  JSONDecode::decode<RaceTracksEnvelope>(trackBytes).tracks);
        if (moved && next == replies.size()) {
            state.PauseTiming();
            fleet->at += 64 * 10'000.0;
            replies.clear();
            for (int i = 1; i <= 64; ++i)
                replies.push_back(pollReplies(fleet->at + i * 10'000.0));
            next = 0;
            state.ResumeTiming();
        }
    }
    QObject::disconnect(counting);
    QObject::disconnect(countingState);
    state.counters["published"] = benchmark::Counter(published, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshCycle)->ArgName("moved")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/** A server's database holding one race of 133 boats, each of its own account. */
struct FleetDatabase
{
    Database db;
    std::string raceId;

    FleetDatabase()
    {
        Crypto::setPasswordIterations(1);
        db.migrate(Schema::migrations());
        raceId = Regattas::create(db, {"Régate", std::nullopt, RegattaFleet::demoCourse(), std::int64_t(kRaceStartMs),
                                       std::nullopt, ""});
        for (int boat = 0; boat < kFleet; ++boat) {
            const std::string userId = Accounts::createUser(
                db, {"barreur-" + std::to_string(boat) + "@example.test", "Brise-de-mer-1", "Barreur", "Test", ""});
            Regattas::addMember(db, raceId, userId, Accounts::addVessel(db, userId, "Voilier " + std::to_string(boat)));
        }
    }
};

void BM_ServerStateOfAFleet(benchmark::State &state)
{
    static const auto fleet = std::make_unique<FleetDatabase>();
    const std::int64_t now = std::int64_t(kRaceStartMs) + state.range(0) * 60'000;
    for (auto _ : state) {
        const Regattas::Race race = *Regattas::find(fleet->db, fleet->raceId);
        const Json::Value reply{{"regatta", Regattas::detail(race, now)},
                                {"boats", RegattaFleet::rankedBoats(race.id, race.course, race.startsMs,
                                                                    Regattas::boats(fleet->db, race.id), now)}};
        std::string text = Json::write(reply);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ServerStateOfAFleet)->Arg(45)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keep freed memory in the process, so that every merge writes into warm pages and the
    // figures measure the merge rather than how fast this machine maps fresh pages
    // (--fresh-pages leaves glibc's defaults, which give memory back after each merge).
    bool freshPages = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--fresh-pages") {
            freshPages = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    if (!freshPages) {
        mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
