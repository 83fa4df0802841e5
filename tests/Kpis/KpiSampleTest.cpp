// KPI samples: their true wind angle, and their making from a merged boat state and from a
// server point.

#include "Kpis/KpiSample.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

// Values a broken instrument or a bad message can leave in a double; the last test uses them to
// check that neither is taken as a reading.
constexpr double kSampleNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSampleInf = std::numeric_limits<double>::infinity();

struct WindAngleCase
{
    std::string name;
    std::optional<double> twd;
    std::optional<double> heading;
    std::optional<double> cog;
    // Signed angle in degrees, negative to port; nullopt means that no angle may come out at all.
    std::optional<double> angle;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const WindAngleCase &c, std::ostream *os) { *os << c.name; }
};

class KpiSampleWindAngleTest : public ::testing::TestWithParam<WindAngleCase> {};
TEST_P(KpiSampleWindAngleTest, FoldsTheWindAgainstTheHeading)
{
    const auto &c = GetParam();
    KpiSample sample;
    sample.twd = c.twd;
    sample.heading = c.heading;
    sample.cog = c.cog;
    const std::optional<double> angle = sample.trueWindAngle();
    // Presence is asserted first, so the two dereferences below run only when both sides hold a
    // value.
    ASSERT_EQ(angle.has_value(), c.angle.has_value());
    if (angle) {
        EXPECT_NEAR(*angle, *c.angle, 1e-9);
    }
}
// The expected angle is the wind direction less the reference, folded into -180 (included) to 180
// (excluded): 10 - 350 = -340 becomes 20, and 180 - 0 becomes -180. The heading wins over the
// course: with 100, 90 and 0 the answer is 10, not 100.
INSTANTIATE_TEST_SUITE_P(KpiSample, KpiSampleWindAngleTest, ::testing::Values(
    WindAngleCase{"StarboardAcrossNorth", 10, 350, std::nullopt, 20},
    WindAngleCase{"PortAcrossNorth", 350, 10, std::nullopt, -20},
    WindAngleCase{"DeadAheadOfTheSternIsPort", 180, 0, std::nullopt, -180},
    WindAngleCase{"HeadingBeforeCourse", 100, 90, 0, 10},
    WindAngleCase{"CourseWithoutHeading", 0, std::nullopt, 90, -90},
    WindAngleCase{"NoWindDirection", std::nullopt, 90, 90, std::nullopt},
    WindAngleCase{"NoReference", 90, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &row) { return row.param.name; });

TEST(KpiSample, TheWindAngleOfAMagneticFeedIsTakenAgainstTheTrueHeading)
{
    TestAsync::VirtualTime time;
    BoatDataStore local;
    // Takes the addresses of the local store and the clock, so it is declared after them and
    // destroyed before them.
    TelemetryStore store{{nullptr, &local, nullptr, &time.clock(), nullptr}};
    // HDG gives 12° magnetic with a variation of 2° W, hence 12 - 2 = 10° true. MWD gives the wind
    // both ways, 350° true and 352° magnetic.
    for (const char *sentence : {"$IIHDG,12.0,,,2.0,W", "$IIMWD,350.0,T,352.0,M,12.0,N,6.2,M"}) {
        local.markMessage(true, NMEAInstant::now(time.clock()));
        ASSERT_TRUE(NMEA0183Parser::parse(QString::fromLatin1(sentence), local, NMEAInstant::now(time.clock())));
    }
    // Refreshed after both sentences are parsed, so that boat() below reflects the heading
    // together with the wind.
    store.refresh();
    ASSERT_EQ(local.heading(), 12) << "the feed's heading is magnetic";
    const KpiSample sample = KpiSample::fromState(store.boat(), time.clock().now());
    ASSERT_TRUE(sample.heading);
    EXPECT_NEAR(*sample.heading, 10, 1e-9);
    EXPECT_EQ(sample.headingMagnetic, 12) << "the compass's own heading, for the \"heading\" row";
    ASSERT_TRUE(sample.trueWindAngle());
    // 350 - 10 = 340 folds to -20; taking the magnetic heading would give -22.
    EXPECT_NEAR(*sample.trueWindAngle(), -20, 1e-9) << "350° true against 10° true, not against 12° magnetic";
}

TEST(KpiSample, FromAStateCopiesTheValuesButNotTheWindAngleNorAServerWindSource)
{
    BoatState state;
    state.lat = 47.5;
    state.lon = -3.9;
    state.sog = 6;
    state.cog = 200;
    state.heading = 210;
    state.headingMagnetic = 211;
    state.stw = 5.5;
    state.tws = 14;
    state.twd = 260;
    state.twa = 99; // not carried: the sample computes its own
    state.aws = 18;
    state.awa = 40;
    state.sats = 9;
    state.hdop = 0.9;
    state.alt = 3;
    state.extras.depth = 12;
    // Marks the instruments as coming from the server; expected sets no wind source, so the
    // comparison fails if this origin leaks into one.
    state.instrumentsOrigin = TelemetryOrigin::Server;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'123'456, Qt::UTC);
    const KpiSample sample = KpiSample::fromState(state, at);
    KpiSample expected;
    expected.t = 1'700'000'123'456;
    expected.lat = 47.5;
    expected.lon = -3.9;
    expected.sog = 6;
    expected.cog = 200;
    expected.heading = 210;
    expected.headingMagnetic = 211;
    expected.stw = 5.5;
    expected.tws = 14;
    expected.twd = 260;
    expected.aws = 18;
    expected.awa = 40;
    expected.sats = 9;
    expected.hdop = 0.9;
    expected.alt = 3;
    expected.extras.depth = 12;
    // Whole samples are compared, so a field that fromState() fills without being listed above
    // fails here too.
    EXPECT_EQ(sample, expected);
    EXPECT_EQ(sample.date(), at);
    // 260 - 210 = 50, worked out from the copied wind and heading; the 99 stored in the state
    // plays no part.
    EXPECT_NEAR(*sample.trueWindAngle(), 50, 1e-9);
}

TEST(KpiSample, FromAPointKeepsTheWindSourceAndDropsSourceAndProvider)
{
    TelemetryPoint point;
    point.ts = 1'700'000'000'500;
    point.lat = 47.7;
    point.lng = -4.0;
    point.sog = 6.5;
    point.heading = 30;
    point.twd = 300;
    point.windSource = QStringLiteral("model");
    point.windModelName = QStringLiteral("AROME");
    point.source = QStringLiteral("tracker");
    point.provider = QStringLiteral("gsm");
    const KpiSample sample = KpiSample::fromPoint(point);
    EXPECT_EQ(sample.t, 1'700'000'000'500);
    EXPECT_EQ(sample.lat, 47.7);
    EXPECT_EQ(sample.lon, -4.0);
    EXPECT_EQ(sample.sog, 6.5);
    EXPECT_FALSE(sample.stw);
    EXPECT_EQ(sample.windSource, QStringLiteral("model"));
    EXPECT_EQ(sample.windModelName, QStringLiteral("AROME"));
    EXPECT_EQ(sample.extras, NMEAExtras{}) << "no nmea member: every extra absent";
    // 300 - 30 = 270, which folds to -90.
    EXPECT_NEAR(*sample.trueWindAngle(), -90, 1e-9);
    EXPECT_FALSE(sample.headingMagnetic) << "a true heading without variation";
    // The optional has to hold a value before its members can be set through the arrow.
    point.nmea = NMEAExtras{};
    point.nmea->waterTemp = 14;
    point.nmea->magVariation = -1.5;
    EXPECT_EQ(KpiSample::fromPoint(point).extras.waterTemp, 14);
    // West variation is negative, and magnetic is true less variation: 30 - (-1.5) = 31.5.
    EXPECT_EQ(KpiSample::fromPoint(point).headingMagnetic, 31.5) << "30° true less 1.5° W";
}

TEST(KpiSample, ValuesThatAreNotFiniteAreAbsent)
{
    TelemetryPoint point;
    point.ts = 1;
    point.lat = kSampleNaN;
    point.lng = 2;
    point.sog = kSampleInf;
    point.twd = kSampleNaN;
    point.heading = 10;
    point.nmea = NMEAExtras{};
    point.nmea->depth = -kSampleInf;
    point.nmea->rpm = 1200;
    const KpiSample fromPoint = KpiSample::fromPoint(point);
    EXPECT_FALSE(fromPoint.lat);
    // Each value is judged alone: the longitude stays although the latitude beside it is dropped.
    EXPECT_EQ(fromPoint.lon, 2);
    EXPECT_FALSE(fromPoint.sog);
    // The heading of 10 is usable, but the wind direction was NaN and counts as absent, so there
    // is nothing to fold.
    EXPECT_FALSE(fromPoint.trueWindAngle());
    EXPECT_FALSE(fromPoint.extras.depth);
    EXPECT_EQ(fromPoint.extras.rpm, 1200);

    BoatState state;
    state.heading = kSampleNaN;
    state.cog = 90;
    state.twd = 0;
    state.stw = -kSampleInf;
    const KpiSample fromState = KpiSample::fromState(state, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_FALSE(fromState.heading);
    EXPECT_FALSE(fromState.stw);
    // With the NaN heading dropped, the course of 90 is the reference: 0 - 90 = -90.
    EXPECT_NEAR(*fromState.trueWindAngle(), -90, 1e-9) << "a broken heading gives way to the course";
}

} // namespace
