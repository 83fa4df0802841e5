/*
 * Checks the drift model with plain values, without a server or a running clock. The velocity rows
 * look at one instant, where wind and current are added up and each counts only while it is valid.
 * The episode tests turn a list of such samples into a track, a position and a radius, from the
 * fall up to a given time. Others settle when a boat's own wind may serve as a sample, and measure
 * the search pattern leg by leg. Expected values are worked out by hand or with GeographicLib on a
 * sphere of the model's own radius.
 */
#include "Anchor/MobDrift.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDriftFall = 1'765'000'000'000;

// The default end, 1e15 ms, lies far beyond the times used here, so a vector expires only where a
// test gives it an earlier end.
DriftVector driftVector(double speed, double direction, double validUntil = 1e15, const QString &source = u"s"_s)
{
    return {speed, direction, source, validUntil};
}

struct MobVelocityCase
{
    const char *name;
    MobConditions sample;
    double t;
    std::optional<double> speed;
    std::optional<double> direction;
    QStringList sources;
    bool partial;
    double uncertainty;
    friend void PrintTo(const MobVelocityCase &c, std::ostream *os) { *os << c.name; }
};

class MobVelocityTest : public ::testing::TestWithParam<MobVelocityCase>
{
};

// Wind directions say where the wind comes from, current directions where the water goes. In
// "westerlyWindOnly", 20 kn from 270° gives 0.03 × 20 = 0.6 kn towards 90°, and 0.15 + 0.6 × sin
// 10° + 1.0 = 1.254 kn of uncertainty. The end of validity is inclusive: a wind valid until 100
// still counts at 100 and is gone at 101.
TEST_P(MobVelocityTest, LeewayPlusCurrent)
{
    const auto &c = GetParam();
    const MobDrift::Velocity v = MobDrift::velocity(c.sample, c.t);
    // Both sides must agree on whether there is a value before either is read. A calm wind yields
    // speed 0 but no direction, so the two are checked apart.
    ASSERT_EQ(v.speedKn.has_value(), c.speed.has_value());
    if (c.speed) {
        EXPECT_NEAR(*v.speedKn, *c.speed, 1e-5);
    }
    ASSERT_EQ(v.direction.has_value(), c.direction.has_value());
    if (c.direction) {
        EXPECT_NEAR(*v.direction, *c.direction, 1e-3);
    }
    EXPECT_EQ(v.sources, c.sources);
    EXPECT_EQ(v.partial, c.partial);
    EXPECT_NEAR(v.uncertaintyKn, c.uncertainty, 1e-9);
}

// By hand: a wind of W kn moves the person 0.03 W downwind; the uncertainty is
// 0.15 + 0.03 W sin 10° with a wind (0.6 without) plus 0.3 with a current (1.0 without).
INSTANTIATE_TEST_SUITE_P(
    Rows, MobVelocityTest,
    ::testing::Values(
        MobVelocityCase{"westerlyWindOnly", {0, driftVector(20, 270, 1e15, u"w"_s), {}}, 1, 0.6, 90, {u"w"_s}, true, 1.2541889066},
        // (x, y) = (1, −0.3): 1.044031 kn towards atan2(1, −0.3) = 106.699°.
        MobVelocityCase{"northerlyWindAndEastCurrent",
                        {0, driftVector(10, 0, 1e15, u"w"_s), driftVector(1, 90, 1e15, u"c"_s)},
                        1, 1.0440307, 106.6992, {u"w"_s, u"c"_s}, false, 0.5020944533},
        MobVelocityCase{"nothing", {0, {}, {}}, 1, std::nullopt, std::nullopt, {}, true, 1.6},
        MobVelocityCase{"calmHasNoDirection", {0, driftVector(0, 0, 1e15, u"w"_s), {}}, 1, 0, std::nullopt, {u"w"_s}, true, 1.15},
        MobVelocityCase{"expiredWindAtItsEnd", {0, driftVector(20, 270, 100), {}}, 100, 0.6, 90, {u"s"_s}, true, 1.2541889066},
        MobVelocityCase{"expiredWindJustAfter", {0, driftVector(20, 270, 100), {}}, 101, std::nullopt, std::nullopt, {}, true, 1.6}),
    [](const auto &info) { return std::string(info.param.name); });

// Leaving out the latitude keeps the longitude, so std::nullopt gives an entry with half a
// position.
MobJournalEntry driftEntry(std::optional<double> lat = 47.5, MobDetails details = {})
{
    MobJournalEntry e;
    e.id = u"m"_s;
    e.category = u"safety"_s;
    e.action = u"mob"_s;
    e.occurredAt = kDriftFall;
    e.lat = lat;
    e.lng = -3.2;
    e.details = std::move(details);
    return e;
}

const MobDetails kDriftInstrumentDetails{{u"twsKn"_s, JSONValue(12)},
                                         {u"twdDeg"_s, JSONValue(250)},
                                         {u"mobWindInstrument"_s, JSONValue(true)}};

TEST(MobDriftTest, FirstSampleOnlyWindForTwoMinutesThenStillness)
{
    const MobJournalEntry entry = driftEntry(47.5, kDriftInstrumentDetails);
    const MobConditions first = MobDrift::initial(entry);
    ASSERT_TRUE(first.wind);
    EXPECT_EQ(first.wind->validUntil, kDriftFall + 120'000);
    const auto estimate = MobDrift::estimate(entry, {first}, kDriftFall + 600'000);
    ASSERT_TRUE(estimate);
    // 12 kn × 0.03 = 0.36 kn towards 70° for 2 min = 0.012 NM.
    EXPECT_NEAR(MobRules::distanceNm(47.5, -3.2, estimate->position.lat, estimate->position.lng), 0.012, 1e-9);
    EXPECT_NEAR(MobRules::bearingDeg(47.5, -3.2, estimate->position.lat, estimate->position.lng), 70, 1e-6);
    // 50 + (2/60 × 1.2125133 + 8/60 × 1.6) × 1852 m.
    EXPECT_NEAR(estimate->radiusM, 519.9459, 1e-3);
    // Two periods but only two points: the eight minutes without wind add nothing to the track,
    // though they do widen the radius.
    EXPECT_EQ(estimate->track.size(), 2u);
    EXPECT_EQ(estimate->track.front(), (AnchorPoint{47.5, -3.2}));
    EXPECT_EQ(estimate->track.back(), estimate->position);
    // Speed, direction and sources describe the moment asked for, ten minutes after the fall, when
    // the wind has expired, not the movement made before it.
    EXPECT_FALSE(estimate->speedKn || estimate->direction);
    EXPECT_TRUE(estimate->sources.isEmpty());
    EXPECT_TRUE(estimate->partial);
}

TEST(MobDriftTest, SegmentsFollowTheirSamplesAndIgnoreThoseOutsideTheEpisode)
{
    const MobJournalEntry entry = driftEntry();
    // 10 min of a 1 kn current east, then 10 min of a 2 kn current north; samples before the
    // fall and after now are left out.
    const std::vector<MobConditions> history{{kDriftFall + 600'000, {}, driftVector(2, 0)},
                                             {kDriftFall - 1, {}, driftVector(9, 180)},
                                             {kDriftFall, {}, driftVector(1, 90)},
                                             {kDriftFall + 1'300'000, {}, driftVector(9, 270)}};
    // The history is handed over out of order, with the 600 s sample first, so the estimate has to
    // go by the samples' times. Each sample used here holds until the next one begins.
    const auto estimate = MobDrift::estimate(entry, history, kDriftFall + 1'200'000);
    ASSERT_TRUE(estimate);
    // Flattening 0 makes a sphere, and a radius in nautical miles gives distances in nautical
    // miles: 1 kn for 10 min is 1.0 / 6 NM.
    static const GeographicLib::Geodesic sphere(MobRules::kEarthRadiusNm, 0);
    double midLat = 0, midLng = 0, endLat = 0, endLng = 0;
    sphere.Direct(47.5, -3.2, 90, 1.0 / 6, midLat, midLng);
    sphere.Direct(midLat, midLng, 0, 2.0 / 6, endLat, endLng);
    ASSERT_EQ(estimate->track.size(), 3u);
    EXPECT_NEAR(estimate->track[1].lat, midLat, 1e-9);
    EXPECT_NEAR(estimate->track[1].lng, midLng, 1e-9);
    EXPECT_NEAR(estimate->position.lat, endLat, 1e-9);
    EXPECT_NEAR(estimate->position.lng, endLng, 1e-9);
    // No wind, a current: 0.6 + 0.3 kn of uncertainty for 20 min.
    EXPECT_NEAR(estimate->radiusM, 50 + 0.9 * 1852 / 3, 1e-6);
    EXPECT_EQ(estimate->speedKn, std::optional(2.0));
    EXPECT_NEAR(*estimate->direction, 0, 1e-9);
}

TEST(MobDriftTest, NoPositionNoEstimateAndNoTimeNoMovement)
{
    EXPECT_FALSE(MobDrift::estimate(driftEntry(std::nullopt), {}, kDriftFall + 1000));
    // A time before the fall counts as no time elapsed: the radius stays at its starting 50 m and
    // the track holds just the fall point.
    const auto early = MobDrift::estimate(driftEntry(), {}, kDriftFall - 5000);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->radiusM, 50);
    EXPECT_EQ(early->track, std::vector<AnchorPoint>{(AnchorPoint{47.5, -3.2})});
}

TEST(MobDriftTest, FirstSampleHasAWindOnlyFromInstruments)
{
    MobDetails notInstrument = kDriftInstrumentDetails;
    notInstrument[u"mobWindInstrument"_s] = JSONValue(false);
    MobDetails textSpeed = kDriftInstrumentDetails;
    textSpeed[u"twsKn"_s] = JSONValue(u"12"_s);
    EXPECT_FALSE(MobDrift::initial(driftEntry(47.5, notInstrument)).wind);
    EXPECT_FALSE(MobDrift::initial(driftEntry(47.5, textSpeed)).wind);
    EXPECT_EQ(MobDrift::initial(driftEntry(47.5, kDriftInstrumentDetails)).wind,
              driftVector(12, 250, kDriftFall + 120'000, u"Vent instruments"_s));
}

struct MobInstrumentCase
{
    const char *name;
    double ageMs;
    double distanceNm;
    std::optional<TelemetryOrigin> origin;
    std::optional<QString> serverWindSource;
    double twd;
    bool found;
    friend void PrintTo(const MobInstrumentCase &c, std::ostream *os) { *os << c.name; }
};

class MobInstrumentTest : public ::testing::TestWithParam<MobInstrumentCase>
{
};

TEST_P(MobInstrumentTest, BoatWindNearAndRecent)
{
    const auto &c = GetParam();
    const AnchorPoint point{47.5, -3.2};
    const AnchorPoint boatAt = MobRules::vectorDestination(point, 0, c.distanceNm, 60);
    BoatState boat;
    boat.lat = boatAt.lat;
    boat.lon = boatAt.lng;
    boat.tws = 14;
    boat.twd = c.twd;
    boat.instrumentsOrigin = c.origin;
    // Age counts back from the fall: 119,000 puts the reading 119 s before it, while −9000 puts it
    // 9 s after.
    const double stamp = kDriftFall - c.ageMs;
    boat.date = QDateTime::fromMSecsSinceEpoch(qint64(stamp));
    // The rows bracket the limits: 119 s old passes and 121 s fails, 1.9 NM passes and 2.1 NM
    // fails, 9 s ahead passes and 11 s fails. With the server as origin, the wind is taken when
    // its source is "nmea" and refused when it is "weather".
    const auto wind = MobDrift::instrumentWind(boat, c.serverWindSource, point, kDriftFall);
    EXPECT_EQ(wind.has_value(), c.found);
    if (wind && c.found) {
        // Validity runs two minutes from the reading, not from the fall: a reading 119 s old is
        // good for just one more second.
        EXPECT_EQ(*wind, driftVector(14, c.twd, stamp + 120'000, u"Vent instruments"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MobInstrumentTest,
    ::testing::Values(MobInstrumentCase{"recentAndNear", 119'000, 1.9, TelemetryOrigin::NMEA, {}, 250, true},
                      MobInstrumentCase{"tooOld", 121'000, 1.9, TelemetryOrigin::NMEA, {}, 250, false},
                      MobInstrumentCase{"tooFar", 1000, 2.1, TelemetryOrigin::NMEA, {}, 250, false},
                      MobInstrumentCase{"slightlyAhead", -9000, 0.1, TelemetryOrigin::NMEA, {}, 250, true},
                      MobInstrumentCase{"farAhead", -11'000, 0.1, TelemetryOrigin::NMEA, {}, 250, false},
                      MobInstrumentCase{"noOrigin", 1000, 0.1, std::nullopt, {}, 250, false},
                      MobInstrumentCase{"directionOutOfRange", 1000, 0.1, TelemetryOrigin::NMEA, {}, 361, false},
                      MobInstrumentCase{"serverModelWind", 1000, 0.1, TelemetryOrigin::Server, u"weather"_s, 250, false},
                      MobInstrumentCase{"serverInstrumentWind", 1000, 0.1, TelemetryOrigin::Server, u"nmea"_s, 250, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MobDriftTest, SearchSquareLegsAgainstTheExpandingSquare)
{
    const AnchorPoint center{47.5, -3.2};
    const auto points = MobDrift::searchSquare(center, 45, 0.1);
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points.front(), center);
    // Expanding square: each leg turns 90° right; lengths 1, 1, 2, 2 … 6, 6 track spacings.
    static const GeographicLib::Geodesic sphere(MobRules::kEarthRadiusNm, 0);
    for (size_t k = 0; k < 12; ++k) {
        double length = 0, azimuth = 0, back = 0;
        sphere.Inverse(points[k].lat, points[k].lng, points[k + 1].lat, points[k + 1].lng, length, azimuth, back);
        // k / 2 is an integer division, so the legs come in pairs: k = 0 and 1 give 1 spacing, k =
        // 10 and 11 give 6, or 0.6 NM.
        EXPECT_NEAR(length, 0.1 * double(k / 2 + 1), 1e-9) << "leg " << k;
        // The expected bearing grows past 360° while Inverse answers within ±180°, so the
        // remainder folds whole turns away. For k = 3, −45 − 315 = −360 folds to 0.
        EXPECT_NEAR(std::remainder(azimuth - (45.0 + 90.0 * double(k)), 360.0), 0, 1e-6) << "leg " << k;
    }
}

TEST(MobDriftTest, InstrumentSourceShowsShort)
{
    EXPECT_EQ(MobDrift::localizedSource(u"Vent instruments"_s), u"Instruments"_s);
    EXPECT_EQ(MobDrift::localizedSource(u"Vent météo · AROME"_s), u"Vent météo · AROME"_s);
}

} // namespace
