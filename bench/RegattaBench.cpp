// The race maths' merge after a poll of a 133-boat fleet (it runs every 3 s), from the 1,200
// points a boat may hold and from the 300 it keeps in such a fleet, and the stand-in server's
// live state of 133 boats: the boats read from the database, sailed, ranked and written.
#include "Regatta/RaceMath.h"

#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/Regattas.h"
#include "devserver/Schema.h"

#include <benchmark/benchmark.h>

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
