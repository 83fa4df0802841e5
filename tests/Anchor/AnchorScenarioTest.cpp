#include "AnchorFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>
#include <map>
#include <set>
#include <numbers>

namespace {

constexpr int kScenarioHours = 6;
constexpr double kScenarioRadius = 25;
constexpr double kScenarioWindLimit = 25;

/**
 * Six hours at anchor, second by second from the arming: the boat swings 12 m from the
 * anchor; the wind rises past the limit in the third hour and falls again; the network is
 * lost from 3 h to 4 h; the anchor drags from 3 h 30 (1.5 m/min, out of the circle near
 * 3 h 39) and holds again at 40 m; the program is killed at 3 h 45 and started again.
 */
struct AnchorBoatPlan
{
    static double distance(int t)
    {
        const int dragStart = 3 * 3600 + 1800;
        return t < dragStart ? 12 : std::min(12 + 0.025 * (t - dragStart), 40.0);
    }
    static double bearing(int t) { return 200 + 40 * std::sin(2 * std::numbers::pi * t / 900); }
    static double tws(int t)
    {
        const double rise = 2 * 3600, peak = 2 * 3600 + 2400, fall = 3 * 3600;
        if (t < rise)
            return 12;
        if (t < peak)
            return 12 + 16 * (t - rise) / (peak - rise);
        if (t < fall)
            return 28 - 13 * (t - peak) / (fall - peak);
        return 15;
    }
    static bool networkUp(int t) { return t < 3 * 3600 || t >= 4 * 3600; }
};

using AnchorScenarioTest = AnchorFixture;

/** The first second (since arming) at which `holds` has held for `count` consecutive seconds. */
std::optional<int> firstStreak(const std::function<bool(int)> &holds, int count)
{
    int streak = 0;
    for (int t = 1; t <= kScenarioHours * 3600; ++t) {
        streak = holds(t) ? streak + 1 : 0;
        if (streak >= count)
            return t;
    }
    return std::nullopt;
}

TEST_F(AnchorScenarioTest, SixHoursAtAnchorRaiseEveryAlarmInTimeAndSurviveARestart)
{
    const qint64 armedAt = Clock::shared().epochMs();
    const auto second = [armedAt] { return int((Clock::shared().epochMs() - armedAt) / 1000); };
    boatSource = [&] {
        const int t = second();
        const AnchorPoint p =
            AnchorWatchRules::destinationPoint(kFixtureAnchor, AnchorBoatPlan::bearing(t), AnchorBoatPlan::distance(t));
        BoatState state;
        state.lat = p.lat;
        state.lon = p.lng;
        state.tws = AnchorBoatPlan::tws(t);
        state.date = Clock::shared().now();
        return state;
    };
    auto watch = makeWatch();
    watch->start();
    watch->placeAnchor(kFixtureAnchor);
    watch->changeSettings({{QStringLiteral("radiusM"), kScenarioRadius}});
    watch->changeSettings({{QStringLiteral("windAlarmKn"), kScenarioWindLimit}});
    watch->arm();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    ASSERT_TRUE(watch->watch()) << watch->errorText().toStdString();

    // What the watch showed, second by second: each alarm and warning as it first appears.
    std::map<QString, int> firstSeen;
    std::set<int> secondsOutsideWithoutAlarm;
    const auto observe = [&](AnchorWatch *w) {
        QObject::connect(w, &AnchorWatch::evaluationChanged, w, [&, w] {
            const auto &e = w->evaluation();
            if (!e)
                return;
            const int t = second();
            if (e->alarm)
                firstSeen.try_emplace(AnchorKinds::rawValue(e->alarm->kind), t);
            if (e->warning)
                firstSeen.try_emplace(AnchorKinds::rawValue(*e->warning), t);
        });
    };
    observe(watch.get());

    constexpr int kChunk = 20; // seconds run at once; the server's clock is set at each
    const int restartAt = 3 * 3600 + 2700;
    const auto outsideDue = firstStreak([](int t) { return AnchorBoatPlan::distance(t) > kScenarioRadius; }, 2);
    const auto windDue = firstStreak([](int t) { return AnchorBoatPlan::tws(t) >= kScenarioWindLimit; }, 1);
    ASSERT_TRUE(outsideDue && windDue);
    QJsonArray pending;
    for (int t = 0; t < kScenarioHours * 3600; t += kChunk) {
        const bool up = AnchorBoatPlan::networkUp(t);
        proxy.setUp(up);
        if (t == restartAt) {
            ASSERT_TRUE(watch->evaluation()->alarm);
            watch.reset(); // killed: nothing of it runs any more
            watch = makeWatch();
            observe(watch.get());
            watch->start();
            ASSERT_TRUE(watch->evaluation() && watch->evaluation()->alarm) << "the restarted program sounds at once";
            EXPECT_EQ(watch->evaluation()->alarm->kind, AnchorAlarmKind::Outside);
            EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
            EXPECT_TRUE(watch->showsAlarmOverlay());
        }
        if (up)
            syncServerClock();
        time.advance(std::chrono::seconds(kChunk));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->isPolling(); }));
        // the tracker sends a point a minute while it has a network
        if (t % 60 == 0) {
            const BoatState state = boatSource();
            pending.append(QJsonObject{{QStringLiteral("ts"), Clock::shared().epochMs()},
                                       {QStringLiteral("lat"), *state.lat},
                                       {QStringLiteral("lng"), *state.lon},
                                       {QStringLiteral("tws"), *state.tws}});
            if (up) {
                uploadPoints(pending);
                pending = {};
            }
        }
        if (firstSeen.contains(QStringLiteral("outside"))) {
            ASSERT_TRUE(watch->evaluation()->alarm) << "the outside alarm holds at t=" << t;
            ASSERT_EQ(sounds.sounding, AnchorSiren::Level::Alarm) << "t=" << t;
        }
    }
    EXPECT_EQ(firstSeen[QStringLiteral("wind")], *windDue) << "the wind alarm comes with the first reading at the limit";
    ASSERT_TRUE(firstSeen.contains(QStringLiteral("dragging")));
    EXPECT_LT(firstSeen[QStringLiteral("dragging")], *outsideDue) << "the drag is announced before the boat leaves the circle";
    EXPECT_EQ(firstSeen[QStringLiteral("outside")], *outsideDue) << "raised at the second fix outside, network or not";
    EXPECT_LT(*outsideDue, restartAt);
    EXPECT_FALSE(firstSeen.contains(QStringLiteral("gps_lost"))) << "no false position-lost alarm, not even at the restart";
    EXPECT_FALSE(watch->isOffline());
    EXPECT_TRUE(watch->evaluation()->alarm);
    QStringList titles;
    for (const QString &line : notifications.posted)
        titles << line.section(QStringLiteral(" | "), 0, 0);
    EXPECT_TRUE(titles.contains(QStringLiteral("Alarme de mouillage · Vent au-dessus du seuil")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Alarme de mouillage · Sortie du cercle de mouillage")));
}

} // namespace
