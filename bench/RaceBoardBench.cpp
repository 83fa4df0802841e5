// The race screen's leaderboard and boat card at each poll of a 133-boat fleet (every 3 s):
// the list model rebuilt from a new race state whose boats changed places and figures, and
// the card's four means over the most points a boat holds (1,200).
#include "Regatta/RaceMath.h"
#include "Regatta/UI/RaceBoatCard.h"
#include "Regatta/UI/RaceLeaderboardModel.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

constexpr int kFleet = 133;
constexpr double kStart = 1'783'238'400'000; // 2026-07-05 08:00 UTC

RaceState fleet(int poll)
{
    RaceState state;
    state.regatta.startsAt = kStart;
    for (int i = 0; i < kFleet; ++i) {
        RegattaBoat boat;
        boat.vesselId = QStringLiteral("vessel-%1").arg(i, 3, 10, QLatin1Char('0'));
        boat.name = QStringLiteral("Bateau %1").arg(i);
        boat.skipper = QStringLiteral("Skipper %1").arg(i);
        boat.timestamp = qint64(kStart + poll * 3000);
        boat.sog = 5 + (i + poll) % 30 * 0.1;
        boat.cog = (i * 7 + poll) % 360 + 0.4;
        boat.online = i % 4 != 0;
        boat.gapToLeaderNm = i * 0.137 + poll * 0.001;
        state.boats.push_back(std::move(boat));
    }
    // a poll moves a few boats up the ranking
    std::rotate(state.boats.begin() + poll % 10, state.boats.begin() + poll % 10 + 3, state.boats.begin() + 40);
    for (size_t i = 0; i < state.boats.size(); ++i)
        state.boats[i].rank = qint64(i + 1);
    return state;
}

void BM_LeaderboardPoll(benchmark::State &bench)
{
    std::vector<RaceState> polls;
    for (int poll = 0; poll < 8; ++poll)
        polls.push_back(fleet(poll));
    QStringList ids;
    for (const RegattaBoat &boat : polls.front().boats)
        ids.append(boat.vesselId);
    const QSet<QString> hidden{ids[5], ids[50]};
    RaceLeaderboardModel model;
    size_t poll = 0;
    for (auto _ : bench) {
        // the colours as the store gives them, worked out at each poll
        const QHash<QString, QString> colors = RaceMath::colors(ids);
        model.update(polls[poll++ % polls.size()], hidden, colors, kStart + 3'600'000);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_LeaderboardPoll)->Unit(benchmark::kMicrosecond);

void BM_BoatCardMeans(benchmark::State &bench)
{
    RaceTrack track{QStringLiteral("vessel-000"), {}};
    for (int i = 0; i < 1200; ++i)
        track.points.push_back({kStart + i * 10'000.0, 47.8, -3.9, 6 + i % 20 * 0.1, double(i * 3 % 360)});
    RegattaBoat boat;
    boat.vesselId = track.vesselId;
    boat.name = QStringLiteral("Bateau 0");
    boat.sog = 6.2;
    boat.cog = 214.5;
    const double until = track.points.back().timestamp;
    for (auto _ : bench) {
        const RaceBoatCard card = RaceBoatCard::of(boat, &track, {}, until, 0);
        benchmark::DoNotOptimize(card.cog60.size());
    }
}
BENCHMARK(BM_BoatCardMeans)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
