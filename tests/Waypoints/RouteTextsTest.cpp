// The texts of the routes panel and the route detail: durations, relative times, directions,
// speeds, the apparent wind, the time since the first point and the lines under a route's name.
#include "NavLayerFixture.h"

#include "Waypoints/RouteTexts.h"

#include "Core/Fmt.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// NaN fails comparisons and infinity has no minute count, so both must be caught before any
// rounding. The rows that use them expect a dash, or no text at all for the apparent wind.
constexpr double kTextsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTextsInfinity = std::numeric_limits<double>::infinity();
// GoogleTest builds the test name from this string, so within one suite the names must be unique
// and hold only ASCII letters, digits and underscores. The generic lambda fits the case structs
// here because they share a field called name.
constexpr auto kTextsName = [](const auto &row) { return std::string(row.param.name); };

struct HoursCase
{
    const char *name;
    // In hours, as a route summary stores them; the test multiplies by 3600 because Fmt::duration
    // takes seconds.
    double hours;
    const char *expected;
};

class RouteHoursTest : public ::testing::TestWithParam<HoursCase>
{
};

// The total is rounded to whole minutes first and cut into hours and minutes afterwards. 0.995 h
// is 59.7 min, which rounds to 60 and reads "1 h"; splitting first would leave 0 hours and 60
// minutes. 0.99 h is 59.4 min and stays "59 min".
TEST_P(RouteHoursTest, RoundsTheMinutesBeforeSplittingThem)
{
    EXPECT_EQ(Fmt::duration(GetParam().hours * 3600, Fmt::DurationStyle::Minutes).toStdString(), GetParam().expected);
}

// The sign is written once, before the hours: -1.5 h is -90 min and reads "-1 h 30". Minutes after
// an hour take two digits (1.05 h is 63 min, "1 h 03") and vanish when they are zero.
INSTANTIATE_TEST_SUITE_P(Rows, RouteHoursTest,
                         ::testing::Values(HoursCase{"Zero", 0, "0 min"}, HoursCase{"NegativeKeepsItsSign", -1.5, "-1 h 30"},
                                           HoursCase{"HalfAnHour", 0.5, "30 min"},
                                           HoursCase{"JustUnderTheHour", 0.99, "59 min"},
                                           HoursCase{"RoundsUpToTheHour", 0.995, "1 h"},
                                           HoursCase{"OneHour", 1.0, "1 h"}, HoursCase{"PadsMinutes", 1.05, "1 h 03"},
                                           HoursCase{"RoundsUpToTwoHours", 1.995, "2 h"},
                                           HoursCase{"Quarter", 2.25, "2 h 15"},
                                           HoursCase{"SevenAndAHalf", 7.5, "7 h 30"},
                                           HoursCase{"NaN", kTextsNaN, "—"}, HoursCase{"Infinity", kTextsInfinity, "—"}),
                         kTextsName);

struct RelativeCase
{
    const char *name;
    // Positive for a date still to come, negative for one that has passed.
    qint64 secondsFromNow;
    const char *expected;
};

class RouteRelativeTest : public ::testing::TestWithParam<RelativeCase>
{
};

// Seconds are rounded to the nearest minute, and a half minute goes away from zero in both
// directions: 29 s is "maintenant", 30 s is "dans 1 min" and -30 s is "il y a 1 min". 59 min 40 s
// rounds to 60 minutes and so reads "dans 1 h", not "dans 60 min".
TEST_P(RouteRelativeTest, CountsWholeMinutesFromNow)
{
    // A fixed instant handed in as now, so the expected texts don't depend on when the test runs.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    EXPECT_EQ(RouteTexts::relative(now.addSecs(GetParam().secondsFromNow), now).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RouteRelativeTest,
    ::testing::Values(RelativeCase{"TwentySecondsAhead", 20, "maintenant"},
                      RelativeCase{"TwentyNineSecondsAhead", 29, "maintenant"},
                      RelativeCase{"ThirtySecondsAhead", 30, "dans 1 min"},
                      RelativeCase{"ThirtySecondsAgo", -30, "il y a 1 min"},
                      RelativeCase{"FiveMinutesAhead", 300, "dans 5 min"},
                      RelativeCase{"SeventyFiveMinutesAgo", -4500, "il y a 1 h 15"},
                      RelativeCase{"TwoHoursAhead", 7200, "dans 2 h"},
                      RelativeCase{"AlmostAnHourAhead", 59 * 60 + 40, "dans 1 h"},
                      RelativeCase{"SixtyOneMinutesAhead", 61 * 60, "dans 1 h 01"}),
    kTextsName);

TEST(RouteTextsTest, RelativeTimeOfAnUnknownDateIsADash)
{
    // An invalid date has no distance to anything, so the reference may be the real clock here
    // without making the result vary.
    EXPECT_EQ(RouteTexts::relative(QDateTime(), QDateTime::currentDateTimeUtc()), u"—"_s);
}

struct DegCase
{
    const char *name;
    double degrees;
    const char *expected;
};

class RouteDegTest : public ::testing::TestWithParam<DegCase>
{
};

// The angle must still be below 360 after rounding. 359.5 rounds to 360 and has to come out as
// "000°"; wrapping only before the rounding would print "360°". -0.4 becomes a plain zero without
// a sign, and -10 wraps to 350.
TEST_P(RouteDegTest, WrapsIntoWholeDegreesBelow360)
{
    EXPECT_EQ(Fmt::bearing(GetParam().degrees).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RouteDegTest,
                         ::testing::Values(DegCase{"Zero", 0, "000°"}, DegCase{"Five", 5, "005°"},
                                           DegCase{"Negative", -10, "350°"}, DegCase{"JustUnder360", 359.4, "359°"},
                                           DegCase{"HalfRoundsTo360", 359.5, "000°"},
                                           DegCase{"RoundsTo360", 359.6, "000°"},
                                           DegCase{"SmallNegative", -0.4, "000°"}, DegCase{"TwoTurns", 720, "000°"},
                                           DegCase{"NaN", kTextsNaN, "—"}),
                         kTextsName);

struct AwaCase
{
    const char *name;
    std::optional<double> tws;
    std::optional<double> twa;
    std::optional<double> stw;
    // No value means no text at all, which differs from the dash the other formatters give for an
    // unknown number.
    std::optional<QString> expected;
};

class RouteAwaTest : public ::testing::TestWithParam<AwaCase>
{
};

// The boat's speed adds to the part of the true wind that comes from ahead. With 10 kn at 90° and
// 5 kn through the water, 10 kn come from the side and 5 from ahead, and atan2(10, 5) is 63.4°,
// shown as 63°. The sign of the true angle picks the side. At 180° the parts are about 0 and 5 -
// 10 = -5, so the wind stays dead aft and is named starboard. The triangle needs all three inputs;
// if one is missing or NaN there is no result.
TEST_P(RouteAwaTest, ComesFromTheWindTriangle)
{
    NavigationRouteWaypoint point;
    point.twsKn = GetParam().tws;
    point.twaDeg = GetParam().twa;
    point.stwKn = GetParam().stw;
    EXPECT_EQ(RouteTexts::awa(point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RouteAwaTest,
                         ::testing::Values(AwaCase{"Starboard", 10, 90, 5, u"63° tribord"_s},
                                           AwaCase{"Port", 10, -90, 5, u"63° bâbord"_s},
                                           AwaCase{"Running", 10, 180, 5, u"180° tribord"_s},
                                           AwaCase{"NoSTW", 10, 90, std::nullopt, std::nullopt},
                                           AwaCase{"NoTWA", 10, std::nullopt, 5, std::nullopt},
                                           AwaCase{"NoTWS", std::nullopt, 90, 5, std::nullopt},
                                           AwaCase{"NaN", kTextsNaN, 90, 5, std::nullopt}),
                         kTextsName);

struct ElapsedCase
{
    const char *name;
    // Both times are seconds on the same scale; only their difference counts, so the rows can
    // start from 1000.
    std::optional<double> eta;
    std::optional<double> first;
    const char *expected;
};

class RouteElapsedTest : public ::testing::TestWithParam<ElapsedCase>
{
};

// The text carries a plus sign and never goes below zero: 100 against a first point at 1000 is
// -900 s and still reads "+0 min". A missing time on either side also gives "+0 min" rather than a
// dash. 89.9 s, about 1.5 min, stays at "+1 min".
TEST_P(RouteElapsedTest, CountsWholeMinutesSinceTheFirstPoint)
{
    EXPECT_EQ(RouteTexts::elapsed(GetParam().eta, GetParam().first).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RouteElapsedTest,
                         ::testing::Values(ElapsedCase{"FirstPoint", 1000, 1000, "+0 min"},
                                           ElapsedCase{"FiftyNineMinutes", 1000 + 59 * 60, 1000, "+59 min"},
                                           ElapsedCase{"OneHour", 1000 + 3600, 1000, "+1 h"},
                                           ElapsedCase{"SixtyOneMinutes", 1000 + 61 * 60, 1000, "+1 h 01"},
                                           ElapsedCase{"HourAndAHalf", 1000 + 90 * 60, 1000, "+1 h 30"},
                                           ElapsedCase{"TwoHoursFive", 1000 + 125 * 60, 1000, "+2 h 05"},
                                           ElapsedCase{"TruncatesSeconds", 1089.9, 1000, "+1 min"},
                                           ElapsedCase{"BeforeTheFirst", 100, 1000, "+0 min"},
                                           ElapsedCase{"NoEta", std::nullopt, 1000, "+0 min"},
                                           ElapsedCase{"NoFirstEta", 5000, std::nullopt, "+0 min"}),
                         kTextsName);

// The argument is optional. A missing speed and a NaN give the same dash, with no unit after it,
// whereas a true zero keeps its decimal and unit.
TEST(RouteTextsTest, SpeedsKeepOneDecimalWithAComma)
{
    EXPECT_EQ(Fmt::speed(0), u"0,0 kn"_s);
    EXPECT_EQ(Fmt::speed(12.46), u"12,5 kn"_s);
    EXPECT_EQ(Fmt::speed(std::nullopt), u"—"_s);
    EXPECT_EQ(Fmt::speed(kTextsNaN), u"—"_s);
}

TEST(RouteTextsTest, TheLinesUnderARouteNameUseTheSameDuration)
{
    ActiveNavigationRoute route = eastboundRoute(u"a"_s, 7);
    // With no summary there is nothing to measure, so the line falls back on the number of points
    // and the subtitle on the generic names of the two ends.
    EXPECT_EQ(RouteTexts::summaryLine(route), u"7 points"_s);
    EXPECT_EQ(RouteTexts::subtitle(route), u"Départ → Arrivée"_s);

    // The summary is optional and must hold a value before its fields are set through the arrow.
    route.summary = NavigationRouteSummary{};
    route.summary->distanceNm = 12.4;
    route.summary->durationH = 0.5;
    route.summary->sailPercent = 79.6;
    EXPECT_EQ(RouteTexts::summaryLine(route), u"12 NM · 30 min · 80\u00A0% voile"_s);
    // 1.995 h is 119.7 min, rounded to 120 and shown as "2 h", the same rule as in the duration
    // rows above.
    route.summary->durationH = 1.995;
    EXPECT_EQ(RouteTexts::summaryLine(route), u"12 NM · 2 h · 80\u00A0% voile"_s);

    // The subtitle keeps a place name only up to its first comma, so the town and country after
    // "Port-Louis" are left out. Once a summary exists, the rounded distance and the duration
    // follow the names.
    route.origin.name = u"Port-Louis, Lorient, France"_s;
    route.destination.name = u"Belle-Île"_s;
    route.summary->distanceNm = 41.6;
    route.summary->durationH = 7.5;
    EXPECT_EQ(RouteTexts::subtitle(route), u"Port-Louis → Belle-Île · 42 NM · 7 h 30"_s);
    // A value that is not finite is replaced on its own: its unit stays and the 7.5 h set earlier
    // still reads "7 h 30".
    route.summary->distanceNm = kTextsNaN;
    route.summary->sailPercent = kTextsInfinity;
    EXPECT_EQ(RouteTexts::summaryLine(route), u"— NM · 7 h 30 · —\u00A0% voile"_s);
}

} // namespace
