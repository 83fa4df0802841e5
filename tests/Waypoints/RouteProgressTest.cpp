#include "Waypoints/RouteProgress.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Hand-worked fixtures on the equator, where a great-circle leg is its longitude span and one
// degree is 3440.065 × π / 180 = 60.04046073261873 NM.

namespace {

constexpr double kProgressDegreeNm = 60.04046073261873;
constexpr double kProgressNaN = std::numeric_limits<double>::quiet_NaN();

QDateTime progressTime(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second), QTimeZone::utc());
}

NavigationRouteWaypoint progressPoint(double lat, double lng, const QDateTime &eta)
{
    NavigationRouteWaypoint p;
    p.lat = lat;
    p.lng = lng;
    p.eta = eta.toString(Qt::ISODate);
    return p;
}

/** Three points along the equator, at 0°, 1° and 2° east, an hour apart from noon. */
std::vector<NavigationRouteWaypoint> equatorRoute()
{
    return {progressPoint(0, 0, progressTime(12, 0)), progressPoint(0, 1, progressTime(13, 0)),
            progressPoint(0, 2, progressTime(14, 0))};
}

TEST(RouteProgressTest, BoatBesideTheFirstLeg)
{
    const auto p = RouteProgress::compute(equatorRoute(), {0.1, 0.5}, 6, progressTime(12, 40));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, 0.1 * kProgressDegreeNm, 1e-9);
    EXPECT_NEAR(p->remainingNm, 1.5 * kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 30));
    EXPECT_NEAR(p->delayMin, 10, 1e-9);
    EXPECT_EQ(p->plannedArrival, progressTime(14, 0));
    ASSERT_TRUE(p->arrivalAtSog);
    // 90.0606911 NM at 6 kn: 54,036.415 s after 12:40.
    EXPECT_EQ(*p->arrivalAtSog, progressTime(12, 40).addMSecs(54'036'415));
    EXPECT_EQ(p->nextIndex, 1);
}

TEST(RouteProgressTest, BoatOnAMiddlePointTakesTheEndOfTheFirstLeg)
{
    const auto p = RouteProgress::compute(equatorRoute(), {0, 1}, std::nullopt, progressTime(12, 50));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->crossTrackNm, 0);
    EXPECT_EQ(p->plannedAtBoat, progressTime(13, 0)); // leg 0 at its end, not leg 1 at its start
    EXPECT_NEAR(p->delayMin, -10, 1e-9);
    EXPECT_NEAR(p->remainingNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->nextIndex, 2);
    EXPECT_FALSE(p->arrivalAtSog);
}

TEST(RouteProgressTest, BoatPastTheLastPoint)
{
    const auto p = RouteProgress::compute(equatorRoute(), {0, 3}, 5, progressTime(14, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->remainingNm, 0);
    EXPECT_EQ(p->nextIndex, 2);
    EXPECT_EQ(p->arrivalAtSog, progressTime(14, 0));
}

TEST(RouteProgressTest, LegAcrossTheAntimeridianIsMeasuredTheShortWay)
{
    const std::vector<NavigationRouteWaypoint> route{progressPoint(10, 179.5, progressTime(0, 0)),
                                                     progressPoint(10, -179.5, progressTime(1, 0))};
    const auto p = RouteProgress::compute(route, {10, 179.9}, std::nullopt, progressTime(0, 30));
    ASSERT_TRUE(p);
    EXPECT_LT(p->crossTrackNm, 1e-6); // the boat is on the leg, not 24 NM off it
    EXPECT_LT(std::abs(p->plannedAtBoat.msecsTo(progressTime(0, 24))), 2);
    EXPECT_EQ(p->nextIndex, 1);
}

TEST(RouteProgressTest, SingleWaypoint)
{
    const auto p = RouteProgress::compute({progressPoint(0, 0, progressTime(12, 0))}, {1, 0}, 6, progressTime(11, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, kProgressDegreeNm, 1e-9);
    EXPECT_NEAR(p->remainingNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 0));
    EXPECT_NEAR(p->delayMin, -60, 1e-9);
    EXPECT_EQ(p->nextIndex, 0);
}

struct ArrivalSogCase
{
    std::string name;
    std::optional<double> sog;
    bool present;
    friend void PrintTo(const ArrivalSogCase &c, std::ostream *os) { *os << c.name; }
};

class ArrivalAtSogTest : public ::testing::TestWithParam<ArrivalSogCase> {};
TEST_P(ArrivalAtSogTest, NeedsHalfAKnot)
{
    const auto p = RouteProgress::compute(equatorRoute(), {0, 0.5}, GetParam().sog, progressTime(12, 0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->arrivalAtSog.has_value(), GetParam().present);
}
INSTANTIATE_TEST_SUITE_P(RouteProgress, ArrivalAtSogTest, ::testing::Values(
    ArrivalSogCase{"Absent", std::nullopt, false},
    ArrivalSogCase{"JustBelow", 0.4, false},
    ArrivalSogCase{"Threshold", 0.5, true},
    ArrivalSogCase{"NaN", kProgressNaN, false},
    ArrivalSogCase{"Infinite", std::numeric_limits<double>::infinity(), false}),
    [](const auto &row) { return row.param.name; });

TEST(RouteProgressTest, EtasThatGoBackGiveFiniteFigures)
{
    auto route = equatorRoute();
    route[0].eta = progressTime(13, 0).toString(Qt::ISODate);
    route[1].eta = progressTime(12, 0).toString(Qt::ISODate);
    const auto p = RouteProgress::compute(route, {0.1, 0.5}, 6, progressTime(12, 40));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 30));
    EXPECT_TRUE(std::isfinite(p->delayMin));
    EXPECT_TRUE(std::isfinite(p->crossTrackNm));
    EXPECT_TRUE(std::isfinite(p->remainingNm));
}

TEST(RouteProgressTest, NoResultForUnusableInput)
{
    EXPECT_FALSE(RouteProgress::compute({}, {0, 0}, 6, progressTime(12, 0)));
    auto unreadable = equatorRoute();
    unreadable[2].eta = QStringLiteral("2024-05-01 14:00");
    EXPECT_FALSE(RouteProgress::compute(unreadable, {0, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {kProgressNaN, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {0, std::numeric_limits<double>::infinity()}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {91, 0}, 6, progressTime(12, 0)));
    auto beyondPole = equatorRoute();
    beyondPole[1].lat = 95;
    EXPECT_FALSE(RouteProgress::compute(beyondPole, {0, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {0, 0}, 6, QDateTime()));
}

struct DelayCase
{
    std::string name;
    double delayMin;
    std::string label;
    std::optional<bool> late;
    friend void PrintTo(const DelayCase &c, std::ostream *os) { *os << c.name; }
};

class FormatDelayTest : public ::testing::TestWithParam<DelayCase> {};
TEST_P(FormatDelayTest, Writes)
{
    const auto delay = RouteProgress::formatDelay(GetParam().delayMin);
    EXPECT_EQ(delay.label.toStdString(), GetParam().label);
    EXPECT_EQ(delay.late, GetParam().late);
}
INSTANTIATE_TEST_SUITE_P(RouteProgress, FormatDelayTest, ::testing::Values(
    DelayCase{"Zero", 0, "dans les temps", std::nullopt},
    DelayCase{"JustOnTime", 4.4, "dans les temps", std::nullopt},
    DelayCase{"JustOnTimeAhead", -4.4, "dans les temps", std::nullopt},
    DelayCase{"HalfRoundsAwayFromZero", 4.5, "5 min de retard", true},
    DelayCase{"Ahead", -4.6, "5 min d’avance", false},
    DelayCase{"MinutesLate", 59.4, "59 min de retard", true},
    DelayCase{"RoundsToAnHour", 59.5, "1 h de retard", true},
    DelayCase{"HourAndAMinute", 61, "1 h 01 de retard", true},
    DelayCase{"HourAndFive", 65, "1 h 05 de retard", true},
    DelayCase{"HourAndAQuarter", 75, "1 h 15 de retard", true},
    DelayCase{"TwoHours", 120, "2 h de retard", true},
    DelayCase{"HoursAhead", -135, "2 h 15 d’avance", false},
    DelayCase{"NaN", kProgressNaN, "—", std::nullopt},
    DelayCase{"Infinite", -std::numeric_limits<double>::infinity(), "—", std::nullopt}),
    [](const auto &row) { return row.param.name; });

} // namespace
