/*
 * Checks the two position records: a trace point has to carry its time and readings unchanged into
 * a BoatState, and a NavPoint has to survive a round trip through JSON. Both groups of tests also
 * pin the edges: missing readings, signed zeros, a wrong key, and coordinates that are out of
 * range or not finite.
 */
#include "Navigation/NavPoint.h"
#include "Navigation/NavTracePoint.h"

#include "Core/JSONDecode.h"

#include <QtCore/QHashFunctions>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NavTracePointTest, BecomesAServerBoatState)
{
    // The readings all have different numbers, so two swapped fields, such as cog 212 and heading
    // 208, would fail the comparison.
    NavTracePoint point;
    point.ts = 1'700'000'000'123;
    point.lat = 47.5;
    point.lon = -3.25;
    point.sog = 6.1;
    point.cog = 212;
    point.heading = 208;
    point.stw = 5.9;
    point.tws = 14;
    point.twd = 250;
    point.aws = 17;
    point.awa = -35;
    point.source = QStringLiteral("nmea");
    point.provider = QStringLiteral("gateway");

    const BoatState boat = point.boatState();
    ASSERT_TRUE(boat.date);
    EXPECT_EQ(boat.date->toMSecsSinceEpoch(), 1'700'000'000'123);
    EXPECT_EQ(boat.positionOrigin, TelemetryOrigin::Server);
    EXPECT_EQ(boat.lat, 47.5);
    EXPECT_EQ(boat.lon, -3.25);
    EXPECT_EQ(boat.sog, 6.1);
    EXPECT_EQ(boat.cog, 212);
    EXPECT_EQ(boat.heading, 208);
    EXPECT_EQ(boat.stw, 5.9);
    EXPECT_EQ(boat.tws, 14);
    EXPECT_EQ(boat.twd, 250);
    EXPECT_EQ(boat.aws, 17);
    EXPECT_EQ(boat.awa, -35);
}

TEST(NavTracePointTest, AbsentValuesStayAbsent)
{
    NavTracePoint point;
    point.ts = 0;
    const BoatState boat = point.boatState();
    EXPECT_FALSE(boat.sog || boat.cog || boat.heading || boat.stw || boat.tws || boat.twd || boat.aws || boat.awa);
    EXPECT_TRUE(boat.hasPosition());
}

TEST(NavTracePointTest, AnAbsentValueDiffersFromAnyPresentOne)
{
    NavTracePoint a;
    NavTracePoint b;
    b.sog = 0;
    EXPECT_NE(a, b);
    // -0.0 equals 0 but has a different sign bit, so a hash taken over the raw bytes would break
    // the rule that equal keys hash alike.
    a.sog = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b)); // 0 and -0 are equal, so they hash alike
    b.provider = QStringLiteral("x");
    EXPECT_NE(a, b);
}

TEST(NavPointTest, ReadsAndWritesLatAndLon)
{
    const NavPoint point = JSONDecode::decode<NavPoint>(QByteArrayLiteral(R"({"lat":47.5,"lon":-3.25})"));
    EXPECT_EQ(point, (NavPoint{47.5, -3.25}));
    EXPECT_EQ(point.toJSON().data(), QByteArrayLiteral(R"({"lat":47.5,"lon":-3.25})"));
}

TEST(NavPointTest, RefusesTheLngKey)
{
    EXPECT_THROW((void)JSONDecode::decode<NavPoint>(QByteArrayLiteral(R"({"lat":47.5,"lng":-3.25})")),
                 JSONDecodeError);
}

TEST(NavPointTest, UsableWithinThePolesAndAnyFiniteLongitude)
{
    EXPECT_TRUE((NavPoint{90, 540}.isUsable()));
    EXPECT_TRUE((NavPoint{-90, -180}.isUsable()));
    EXPECT_FALSE((NavPoint{90.000001, 0}.isUsable()));
    // NaN compares false with every number, so a check written only as lat < -90 || lat > 90 would
    // let it through.
    EXPECT_FALSE((NavPoint{std::numeric_limits<double>::quiet_NaN(), 0}.isUsable()));
    EXPECT_FALSE((NavPoint{0, std::numeric_limits<double>::infinity()}.isUsable()));
}

} // namespace
