// The boat-state merge of the telemetry store in virtual time: which source gives the
// position and the instruments, the history it records and the server points it takes.

#include "Shared/TelemetryStore.h"

#include "Core/Clock.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/PhoneLocation.h"

#include "Support/TestAsync.h"

#include <QtPositioning/QGeoPositionInfo>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// The feed, the phone fix and the store all read the same virtual clock, so the age of each source
// is exact and passes only when a test advances the time.
class TelemetryMergeTest : public ::testing::Test
{
protected:
    TestAsync::VirtualTime time;
    BoatDataStore local;
    PhoneLocation phone{nullptr};
    // Declared last because it points to the members above: it is built after them and destroyed
    // before them. The first and last services are null, so no server is involved and tests hand
    // server points over through takePoint().
    TelemetryStore store{{nullptr, &local, &phone, &time.clock(), nullptr}};

    // Takes one sentence as if it had just arrived: the feed is marked as alive, then the parser
    // writes the values with the same virtual time. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void feed(const char *sentence)
    {
        const QString text = QString::fromLatin1(sentence);
        local.markMessage(true, NMEAInstant::now(time.clock()));
        ASSERT_TRUE(NMEA0183Parser::parse(text, local, NMEAInstant::now(time.clock()))) << sentence;
    }

    /** A fix of this computer taken `ageSeconds` ago, at 10 m/s on 90°. */
    void phoneFix(double ageSeconds, double lat = 47.0, double lon = -4.0)
    {
        // The fix is dated back from the virtual wall clock, so an age of 14.9 gives a time 14900
        // ms before now. The altitude of 12 is what the precedence test expects from the phone.
        QGeoPositionInfo info(QGeoCoordinate(lat, lon, 12.0),
                              QDateTime::fromMSecsSinceEpoch(time.clock().epochMs() - qint64(ageSeconds * 1000), Qt::UTC));
        info.setAttribute(QGeoPositionInfo::GroundSpeed, 10.0);
        info.setAttribute(QGeoPositionInfo::Direction, 90.0);
        phone.handlePosition(info);
    }

    // A complete point whose values differ from those of the local sentences, so a result shows
    // which source it came from. Its wind angle is 250 - 200 = 50.
    static TelemetryPoint serverPoint(qint64 ts)
    {
        TelemetryPoint point;
        point.ts = ts;
        point.lat = 46.0;
        point.lng = -2.0;
        point.sog = 4;
        point.heading = 200;
        point.twd = 250;
        point.tws = 9;
        NMEAExtras extras;
        extras.depth = 40;
        extras.waterTemp = 15;
        point.nmea = extras;
        return point;
    }
};

// Position, speed and course, but neither wind nor heading: after this sentence alone the
// instruments must still come from elsewhere.
constexpr char kRMC[] = "$GPRMC,120000.00,A,4745.000,N,00356.000,W,6.2,45.0,171226,,,A";
// R marks the wind as relative, so this gives apparent wind only: 45° at 12 knots.
constexpr char kMWV[] = "$IIMWV,45.0,R,12.0,N,A";
constexpr char kDepthOnly[] = "$SDDPT,8.5,0.0";

struct PrecedenceCase
{
    std::string name;
    std::optional<double> positionAge; ///< seconds since the local feed's last position
    std::optional<double> windAge; ///< seconds since a later wind sentence (keeps the feed itself fresh)
    std::optional<double> phoneAge;
    bool server;
    std::optional<TelemetryOrigin> origin;
    friend void PrintTo(const PrecedenceCase &c, std::ostream *os) { *os << c.name; }
};

class PositionPrecedenceTest : public TelemetryMergeTest, public ::testing::WithParamInterface<PrecedenceCase>
{
};

} // namespace

TEST_P(PositionPrecedenceTest, TakesTheFirstFreshSource)
{
    const PrecedenceCase &c = GetParam();
    // Without a later wind sentence the wind age equals the position's, which makes the first
    // advance below zero and leaves the whole age to the second.
    const double windAge = c.windAge.value_or(c.positionAge.value_or(0));
    if (c.positionAge) {
        feed(kRMC);
        // The two advances add up to the position's age. For ages 4 and 1 the clock moves 3 s
        // after the position and 1 s after the wind, so the position ends up 4 s old and the wind
        // 1 s.
        time.advance(std::chrono::milliseconds(qint64((*c.positionAge - windAge) * 1000)));
    }
    if (c.windAge)
        feed(kMWV);
    time.advance(std::chrono::milliseconds(qint64(windAge * 1000)));
    // Fix and server point are dated relative to now, so they are made only after the clock has
    // reached its final time.
    if (c.phoneAge)
        phoneFix(*c.phoneAge);
    if (c.server)
        store.takePoint(serverPoint(time.clock().epochMs() - 3 * 3600 * 1000));
    // start() was not called, so no periodic merge runs and the test asks for one itself.
    store.refresh();

    const BoatState &boat = store.boat();
    EXPECT_EQ(boat.positionOrigin, c.origin);
    const qint64 now = time.clock().epochMs();
    if (c.origin == TelemetryOrigin::NMEA) {
        ASSERT_TRUE(boat.date);
        EXPECT_EQ(boat.date->toMSecsSinceEpoch(), now - qint64(*c.positionAge * 1000)) << "the position's own time";
        EXPECT_FALSE(boat.alt) << "the feed's altitude is not the boat's";
    } else if (c.origin == TelemetryOrigin::Phone) {
        ASSERT_TRUE(boat.sog);
        // 10 m/s times 1.943844 gives 19.43844 knots. The tolerance is tight enough to tell this
        // factor from the exact 3600/1852, which would give about 19.438445.
        EXPECT_NEAR(*boat.sog, 19.43844, 1e-9);
        EXPECT_EQ(boat.alt, 12.0);
    } else if (c.origin == TelemetryOrigin::Server) {
        EXPECT_EQ(boat.date->toMSecsSinceEpoch(), now - 3 * 3600 * 1000) << "an old server point still places the boat";
    } else {
        EXPECT_EQ(boat, BoatState());
        EXPECT_TRUE(store.recent().empty()) << "nothing to record";
    }
}

// A source is stale at its limit, not just past it: 5.9 s is fresh and 6 s is not for the local
// position, likewise 14.9 s and 15 s for the phone. The server point is always three hours old
// here, yet it is used when nothing fresher exists.
INSTANTIATE_TEST_SUITE_P(
    Sources, PositionPrecedenceTest,
    ::testing::Values(PrecedenceCase{"LocalAt5_9s", 5.9, {}, 1, true, TelemetryOrigin::NMEA},
                      PrecedenceCase{"LocalStaleAt6s", 6, {}, 1, true, TelemetryOrigin::Phone},
                      PrecedenceCase{"PhoneAt14_9s", {}, {}, 14.9, true, TelemetryOrigin::Phone},
                      PrecedenceCase{"PhoneStaleAt15s", {}, {}, 15, true, TelemetryOrigin::Server},
                      PrecedenceCase{"ServerWhateverItsAge", {}, {}, {}, true, TelemetryOrigin::Server},
                      PrecedenceCase{"NoSource", {}, {}, {}, false, std::nullopt},
                      // Wind keeps the feed fresh; the position's date must still be its own.
                      PrecedenceCase{"PositionDateIsItsOwn", 4, 1, {}, true, TelemetryOrigin::NMEA},
                      PrecedenceCase{"WindDoesNotKeepAnOldPosition", 10, 1, 3, true, TelemetryOrigin::Phone}),
    [](const auto &info) { return info.param.name; });

TEST_F(TelemetryMergeTest, InstrumentsComeWithTheFreshFeedWhateverGivesThePosition)
{
    store.takePoint(serverPoint(time.clock().epochMs()));
    feed(kMWV); // wind, no position
    store.refresh();
    EXPECT_EQ(store.boat().positionOrigin, TelemetryOrigin::Server);
    EXPECT_EQ(store.boat().instrumentsOrigin, TelemetryOrigin::NMEA);
    EXPECT_EQ(store.boat().aws, 12);

    // Exactly the limit of the feed, so the wind no longer counts.
    time.advance(6s); // the feed is stale now
    // Clears the old wind. Otherwise the position sentence below would make the feed fresh again
    // with that wind still in it, and the instruments would not fall to the server.
    local.reset();
    feed(kRMC); // a position only: the instruments are the server's
    store.refresh();
    EXPECT_EQ(store.boat().positionOrigin, TelemetryOrigin::NMEA);
    EXPECT_EQ(store.boat().instrumentsOrigin, TelemetryOrigin::Server);
    EXPECT_EQ(store.boat().heading, 200);
    ASSERT_TRUE(store.boat().twa);
    // Both angles are the server's: twd 250 minus heading 200.
    EXPECT_NEAR(*store.boat().twa, 50, 1e-9);
}

TEST_F(TelemetryMergeTest, LocalExtrasOverrideTheServersFieldByField)
{
    store.takePoint(serverPoint(time.clock().epochMs()));
    feed(kDepthOnly);
    store.refresh();
    // The server's point says 40, so 8.5 can only come from the local sentence.
    EXPECT_EQ(store.boat().extras.depth, 8.5);
    EXPECT_EQ(store.boat().extras.waterTemp, 15) << "the server's where the feed has none";
}

TEST_F(TelemetryMergeTest, HeadingAndWindAngleAreTrue)
{
    // A magnetic heading of 12 with a variation of 2 West, which is subtracted: 12 - 2 = 10 true.
    feed("$IIHDG,12.0,,,2.0,W");
    feed("$IIMWD,350.0,T,352.0,M,12.0,N,6.2,M");
    store.refresh();
    EXPECT_EQ(local.heading(), 12) << "the store's own heading is magnetic";
    ASSERT_TRUE(store.boat().heading);
    EXPECT_NEAR(*store.boat().heading, 10, 1e-9) << "the boat state's heading is true";
    ASSERT_TRUE(store.boat().twa);
    // True wind against true heading: 350 - 10 = 340, wrapped to -20. Mixing the true wind with
    // the magnetic heading would give -22.
    EXPECT_NEAR(*store.boat().twa, -20, 1e-9);
}

TEST_F(TelemetryMergeTest, TrueWindFromApparentWind)
{
    // The values are set directly, without a sentence, so the feed has to be marked as alive here
    // for the merge to use them.
    local.markMessage(true, NMEAInstant::now(time.clock()));
    local.setApparentWindSpeed(10);
    local.setApparentWindAngle(90);
    local.setStw(5);
    local.setHeadingTrue(300);
    local.refreshHeading();
    store.refresh();
    const BoatState &boat = store.boat();
    ASSERT_TRUE(boat.tws && boat.twa && boat.twd);
    // Taking the boat's 5 knots off the apparent wind leaves 10·cos 90° - 5 = -5 along the boat
    // and 10 across it: a speed of √(25 + 100) and an angle of atan2(10, -5) = 116.565°. Added to
    // the heading, 300 + 116.565 wraps to 56.565°.
    EXPECT_NEAR(*boat.tws, std::sqrt(125.0), 1e-9);
    EXPECT_NEAR(*boat.twa, 116.56505, 1e-5);
    EXPECT_NEAR(*boat.twd, 56.56505, 1e-5);
    EXPECT_EQ(store.recent().size(), 1u) << "a state with true wind and no position is recorded";
}

TEST_F(TelemetryMergeTest, RecordsAtMostOneSampleEvery0_9sAndNotifiesOnlyChanges)
{
    feed(kRMC);
    // Watches from before the first merge, so the one signal counted below is that merge's own
    // change.
    QSignalSpy changed(&store, &TelemetryStore::boatChanged);
    store.refresh();
    time.advance(500ms);
    store.refresh();
    EXPECT_EQ(store.recent().size(), 1u);
    EXPECT_EQ(changed.count(), 1) << "an unchanged state notifies nobody";
    // Brings the time since the first sample to exactly 900 ms, which is already enough. The state
    // has not changed, so samples follow the time and not the changes.
    time.advance(400ms);
    store.refresh();
    EXPECT_EQ(store.recent().size(), 2u);
}

TEST_F(TelemetryMergeTest, TakesOnlyPointsAtLeastAsNewAsTheHeldOne)
{
    const qint64 now = time.clock().epochMs();
    QSignalSpy point(&store, &TelemetryStore::serverPointChanged);
    store.takePoint(serverPoint(now - 1000));
    store.takePoint(serverPoint(now - 2000));
    EXPECT_EQ(store.serverPoint()->ts, now - 1000) << "an older point is dropped";
    // Same time as the held point but another latitude, which is the only way to see that it
    // replaced the first.
    TelemetryPoint moved = serverPoint(now - 1000);
    moved.lat = 46.5;
    store.takePoint(moved);
    EXPECT_EQ(store.serverPoint()->lat, 46.5) << "an equal time is taken again";

    store.takePoint(serverPoint(now + 24 * 3600 * 1000));
    EXPECT_EQ(store.serverPoint()->ts, now - 1000) << "a point from the far future would hide every later one";
    // Its time is newer than the held one and not in the future, so the NaN speed is the only
    // reason left to refuse it.
    TelemetryPoint broken = serverPoint(now);
    broken.sog = std::nan("");
    store.takePoint(broken);
    EXPECT_EQ(store.serverPoint()->ts, now - 1000);
    // One signal for the first point and one for the moved one; the three refused points notify
    // nobody.
    EXPECT_EQ(point.count(), 2);
    EXPECT_EQ(store.boat().lat, 46.5) << "a taken point is merged at once";
}

struct ClockStepCase
{
    std::string name;
    std::chrono::milliseconds step; ///< the wall clock's jump, back when negative
    friend void PrintTo(const ClockStepCase &c, std::ostream *os) { *os << c.name; }
};

class ServerPointsAcrossAClockStepTest : public TelemetryMergeTest, public ::testing::WithParamInterface<ClockStepCase>
{
};

TEST_P(ServerPointsAcrossAClockStepTest, KeepFlowingButAnAbsurdOneIsStillDropped)
{
    // The server's clock runs half a minute ahead of this computer's, which is fine; this
    // computer's wall clock is then corrected between two points.
    const qint64 start = time.clock().epochMs() + 30'000;
    store.start(QStringLiteral("v1"));
    store.takePoint(serverPoint(start));
    time.advance(1s);
    // After a step back of one hour the next point is 1 h 30 s ahead of the local wall clock, and
    // it must still be taken. After a step forward it is 59 min 30 s behind.
    time.clock().stepWallClock(GetParam().step);
    // Starts at 2 because one second passed before the step and each round first advances by
    // another, so the points keep pace with the server's clock.
    for (qint64 second = 2; second <= 5; ++second) {
        time.advance(1s);
        TelemetryPoint point = serverPoint(start + second * 1000);
        // A new latitude for each point, 46.002 and so on, so an unmerged point would show in the
        // boat's position.
        point.lat = 46.0 + double(second) / 1000;
        store.takePoint(point);
        ASSERT_TRUE(store.serverPoint());
        EXPECT_EQ(store.serverPoint()->ts, start + second * 1000) << "point " << second;
        EXPECT_EQ(store.boat().lat, point.lat) << "the boat moves on, point " << second;
    }

    store.takePoint(serverPoint(start + 5000 + 24 * 3600 * 1000));
    EXPECT_EQ(store.serverPoint()->ts, start + 5000) << "a point a day ahead is still refused";
    store.stop();
}

INSTANTIATE_TEST_SUITE_P(Steps, ServerPointsAcrossAClockStepTest,
                         ::testing::Values(ClockStepCase{"BackTenMinutes", -10min}, ClockStepCase{"BackOneHour", -1h},
                                           ClockStepCase{"ForwardOneHour", 1h}),
                         [](const auto &info) { return info.param.name; });

TEST_F(TelemetryMergeTest, RunsTheMergeEverySecondUntilStopped)
{
    store.start(QStringLiteral("v1"));
    feed(kRMC);
    // No refresh() here: the timer set by start() has to do the merge.
    time.advance(1s);
    EXPECT_EQ(store.boat().positionOrigin, TelemetryOrigin::NMEA);
    store.stop();
    // Longer than the 6 s for which a local position is fresh, so a merge that still ran would
    // have dropped the NMEA origin.
    time.advance(7s);
    EXPECT_EQ(store.boat().positionOrigin, TelemetryOrigin::NMEA) << "no merge after stop";
    // stop() leaves the last state in place; only reset() clears the boat and its history.
    store.reset();
    EXPECT_EQ(store.boat(), BoatState());
    EXPECT_TRUE(store.recent().empty());
}
