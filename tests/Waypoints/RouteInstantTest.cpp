/*
 * Checks what RouteInstant::at reports for a route at a given moment: position, course, speed,
 * sail and wind. The helpers build waypoints whose ETAs are whole minutes after one fixed noon,
 * and the tests then ask for moments counted from that same noon, so a leg of 60 minutes turns
 * minutes directly into a fraction. Numbers are interpolated between the two ends of the leg,
 * while engine, sail and manoeuvre are taken whole from one end. The last tests cover ETAs that
 * cannot be read or run backwards, and input that gives no result.
 */
#include "Waypoints/RouteInstant.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QDateTime kInstantStart = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

NavigationRouteWaypoint instantPoint(double lat, double lng, int minutes, double heading = 0, double sog = 5)
{
    NavigationRouteWaypoint p;
    p.lat = lat;
    p.lng = lng;
    // The ETA is stored as text, as a waypoint carries it, so these tests go through the parsing
    // as well.
    p.eta = kInstantStart.addSecs(minutes * 60).toString(Qt::ISODateWithMs);
    p.headingDeg = heading;
    p.sogKn = sog;
    return p;
}

/** Two points an hour apart whose leg records differ in every field read from the leg. */
std::vector<NavigationRouteWaypoint> instantLeg()
{
    auto a = instantPoint(10, 20, 0, 350, 4);
    a.engine = false;
    a.sail = QStringLiteral("Génois");
    a.manoeuvre = QStringLiteral("virement");
    auto b = instantPoint(12, 22, 60, 10, 8);
    b.engine = true;
    b.sail = QStringLiteral("Spi");
    b.manoeuvre = QStringLiteral("empannage");
    return {a, b};
}

QDateTime instantAt(double minutes)
{
    // Rounded to a whole millisecond, because a product such as 0.49 * 60 may fall just under the
    // intended value and a plain cast would then lose one.
    return kInstantStart.addMSecs(qint64(std::llround(minutes * 60'000)));
}

TEST(RouteInstantTest, HalfwayTakesTheLaterLeg)
{
    // The fraction is exactly 0.5, the first at which the later point's engine, sail and manoeuvre
    // apply.
    const auto r = RouteInstant::at(instantLeg(), instantAt(30));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 11);
    EXPECT_DOUBLE_EQ(r->lng, 21);
    EXPECT_NEAR(r->cogDeg, 0, 1e-12); // 350 and 10 meet at north, not at 180
    EXPECT_DOUBLE_EQ(r->sogKn, 6);
    EXPECT_TRUE(r->engine);
    EXPECT_EQ(r->sail, QStringLiteral("Spi"));
    EXPECT_EQ(r->manoeuvre, QStringLiteral("empannage"));
    EXPECT_EQ(r->date, instantAt(30));
}

TEST(RouteInstantTest, JustBeforeHalfwayKeepsTheEarlierLeg)
{
    // 29.4 minutes of 60 is a fraction of 0.49, just under the switch.
    const auto r = RouteInstant::at(instantLeg(), instantAt(0.49 * 60));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->engine);
    EXPECT_EQ(r->sail, QStringLiteral("Génois"));
    EXPECT_EQ(r->manoeuvre, QStringLiteral("virement"));
}

TEST(RouteInstantTest, LongitudesInterpolateAcrossTheAntimeridian)
{
    const auto r = RouteInstant::at({instantPoint(0, 179, 0), instantPoint(0, -179, 60)}, instantAt(30));
    ASSERT_TRUE(r);
    // From 179 to -179 the short way is 2 degrees east, so halfway is 179 + 1 = 180; a plain
    // average would give 0, on the other side of the world.
    EXPECT_DOUBLE_EQ(r->lng, 180);
}

TEST(RouteInstantTest, BeforeTheFirstEtaGivesTheFirstPoint)
{
    auto route = instantLeg();
    route[1].capDeg = 15; // only the second point has it: it is taken as it stands
    // Ninety minutes early clamps to the start of the first leg, not to an extrapolated position.
    const auto r = RouteInstant::at(route, instantAt(-90));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 10);
    EXPECT_DOUBLE_EQ(r->cogDeg, 350);
    EXPECT_DOUBLE_EQ(r->sogKn, 4);
    EXPECT_EQ(r->sail, QStringLiteral("Génois"));
    EXPECT_EQ(r->capDeg, 15);
}

TEST(RouteInstantTest, AfterTheLastEtaGivesTheLastPoint)
{
    const auto r = RouteInstant::at(instantLeg(), instantAt(600));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 12);
    EXPECT_DOUBLE_EQ(r->lng, 22);
    EXPECT_DOUBLE_EQ(r->cogDeg, 10);
    EXPECT_EQ(r->sail, QStringLiteral("Spi"));
}

TEST(RouteInstantTest, SinglePointForAnyDate)
{
    const auto r = RouteInstant::at({instantPoint(5, 6, 0, 45, 7)}, instantAt(-1000));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 5);
    EXPECT_DOUBLE_EQ(r->lng, 6);
    EXPECT_DOUBLE_EQ(r->cogDeg, 45);
    EXPECT_DOUBLE_EQ(r->sogKn, 7);
}

TEST(RouteInstantTest, ApparentWindFromTrueWindAndStw)
{
    auto p = instantPoint(0, 0, 0);
    p.twsKn = 10;
    p.twaDeg = 90;
    p.stwKn = 5;
    const auto r = RouteInstant::at({p}, kInstantStart);
    // Asserted together because the lines below dereference both optionals.
    ASSERT_TRUE(r && r->awaDeg && r->awsKn);
    // With the true wind abeam, the components are 5 kn from ahead (the boat's own speed) and 10
    // kn from the side: atan2(10, 5) = 63.43° and sqrt(125) = 11.18 kn.
    EXPECT_NEAR(*r->awaDeg, 63.43494882292201, 1e-9);
    EXPECT_NEAR(*r->awsKn, 11.180339887498949, 1e-9);
    EXPECT_TRUE(r->detailed);

    // The point still has a sogKn of 5, so this also shows that speed over ground does not stand
    // in for a missing stwKn.
    p.stwKn.reset();
    const auto withoutStw = RouteInstant::at({p}, kInstantStart);
    ASSERT_TRUE(withoutStw);
    EXPECT_FALSE(withoutStw->awaDeg);
    EXPECT_FALSE(withoutStw->awsKn);
}

TEST(RouteInstantTest, OptionalValuesInterpolateOrFallBack)
{
    auto route = instantLeg();
    route[0].twsKn = 10;
    route[1].twsKn = 20;
    route[0].twdFromDeg = 350;
    route[1].twdFromDeg = 30;
    route[1].waveM = 2;
    // A quarter of the way: 10 + 0.25 * 10 = 12.5 kn. The direction turns the short way, 40
    // degrees from 350 to 30, so a quarter gives 360, which must be written as 0. A wave height
    // known at one end only is used unscaled, and a gust known at neither stays absent.
    const auto r = RouteInstant::at(route, instantAt(15));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(*r->twsKn, 12.5);
    EXPECT_DOUBLE_EQ(*r->twdFromDeg, 0);
    EXPECT_EQ(r->waveM, 2);
    EXPECT_FALSE(r->gustKn);
    EXPECT_TRUE(r->detailed);
}

TEST(RouteInstantTest, UnreadableEtaStopsTheWalkAtTheEarlierPoint)
{
    auto route = instantLeg();
    route.push_back(instantPoint(14, 24, 120));
    route[1].eta = QStringLiteral("bientôt");
    // The third point's ETA, at 120 minutes, has already passed, but the walk does not jump over
    // the unreadable one to reach it.
    const auto r = RouteInstant::at(route, instantAt(150));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 10);
    EXPECT_DOUBLE_EQ(r->lng, 20);
}

TEST(RouteInstantTest, EtasThatGoBackStayFinite)
{
    // ETAs run 60, 0, 30, 30: one leg goes backwards and the last takes no time, which would
    // divide by zero in a naive fraction. The latitude bounds below are those of the route, so
    // nothing may be extrapolated either.
    std::vector<NavigationRouteWaypoint> route{instantPoint(0, 0, 60), instantPoint(1, 1, 0), instantPoint(2, 2, 30),
                                               instantPoint(3, 3, 30)};
    for (const double minutes : {-10.0, 0.0, 15.0, 30.0, 45.0, 90.0}) {
        const auto r = RouteInstant::at(route, instantAt(minutes));
        ASSERT_TRUE(r);
        EXPECT_TRUE(std::isfinite(r->lat) && std::isfinite(r->lng) && std::isfinite(r->cogDeg) && std::isfinite(r->sogKn))
            << minutes;
        EXPECT_GE(r->lat, 0);
        EXPECT_LE(r->lat, 3);
    }
}

TEST(RouteInstantTest, NoResultWithoutAUsableRouteOrDate)
{
    EXPECT_FALSE(RouteInstant::at({}, kInstantStart));
    EXPECT_FALSE(RouteInstant::at(instantLeg(), QDateTime()));
    auto route = instantLeg();
    // The moment asked for is the first point's own ETA, yet a bad coordinate on the second still
    // refuses the whole route.
    route[1].lat = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(RouteInstant::at(route, kInstantStart));
    route[1].lat = -90.5;
    EXPECT_FALSE(RouteInstant::at(route, kInstantStart));
}

} // namespace
