// What the wind and compass dials show for a sample, and the copies their taps hand back.

#include "Dashboard/DialReadings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Side = DialReadings::WindSide;

// Used in the tables only as an input, since NaN compares unequal to itself and could not serve as
// an expected value.
constexpr double kDialSampleNaN = std::numeric_limits<double>::quiet_NaN();

// Leaves the other settings at their defaults, which many expectations lean on: an unset windAngle
// reads as true wind, an unset course as course over ground, and the waypoint dot and the sides
// are shown.
DashboardInstrument dialItem(InstrumentType type)
{
    DashboardInstrument item;
    item.id = QStringLiteral("d1");
    item.type = type;
    return item;
}

// The speeds are fixed, so a case varies just the angles. They also exercise the rounding to one
// decimal: 18.46 is shown as "18,5" and 6.04 as "6,0". The time is in milliseconds, large enough
// for a test to step back ten minutes and stay positive.
KpiSample windSample(std::optional<double> heading, std::optional<double> twd, std::optional<double> awa)
{
    KpiSample s;
    s.t = 1'000'000;
    s.heading = heading;
    s.twd = twd;
    s.awa = awa;
    s.tws = 14.2;
    s.aws = 18.46;
    s.sog = 6.04;
    s.stw = 5.55;
    return s;
}

// One row of the wind table. Angles are degrees off the bow, positive to starboard and negative to
// port, within half a turn either way.
struct WindCase
{
    std::string name;
    std::optional<QString> windAngle;
    // An empty sample differs from a sample with empty fields: without a sample the speed is a
    // dash too, while a sample without a wind direction still shows its speed.
    std::optional<KpiSample> sample;
    // Compass bearing of the waypoint. The dial places it relative to the heading, so without a
    // sample it gives no waypointAngle.
    std::optional<double> bearing;
    std::optional<double> angle;
    Side side;
    const char *angleText;
    const char *speedText;
    const char *speedLabel;
    std::optional<double> waypointAngle;
    // GoogleTest finds this by argument-dependent lookup and prints the case name on failure
    // instead of a dump of the struct's bytes.
    friend void PrintTo(const WindCase &c, std::ostream *os) { *os << c.name; }
};

// Marks the wind as a forecast. That adds "· prévi." to the speed label in true mode and changes
// nothing in apparent mode. Taking the sample by value lets the table wrap one call in another.
KpiSample fromWeather(KpiSample s)
{
    s.windSource = QStringLiteral("weather");
    return s;
}

// The speed is set but not finite, so the dial has to test the value itself to arrive at the dash;
// the angle and side stay as they were.
KpiSample withoutTrueWindSpeed(KpiSample s)
{
    s.tws = kDialSampleNaN;
    return s;
}

// The table's tests are registered as Table/WindReadingsTest, which lets the plain tests below use
// the same suite name without a clash.
class WindReadingsTest : public ::testing::TestWithParam<WindCase> {};

TEST_P(WindReadingsTest, ShowsTheWindOfTheMode)
{
    const auto &c = GetParam();
    DashboardInstrument item = dialItem(InstrumentType::wind);
    item.windAngle = c.windAngle;
    // Angles are the direction minus the heading, wrapped into half a turn. With heading 720 and
    // wind from 40, -680 wraps to 40, and a bearing of 350 gives -370, then -10, so taking off a
    // single turn would not do. An apparent angle is already relative to the bow and is just
    // wrapped: 200 becomes -160.
    const auto r = DialReadings::wind(item, c.sample, {}, c.bearing);
    // Has to be an ASSERT: it ends the test before an empty optional is dereferenced below. The
    // values are then compared with a tolerance because 317.6 - 360 is not exactly -42.4 in
    // floating point.
    ASSERT_EQ(r.angle.has_value(), c.angle.has_value());
    if (c.angle) {
        EXPECT_NEAR(*r.angle, *c.angle, 1e-9);
    }
    // Close to the bow or stern there is no side: 0.3 and 179.8 give none, and their texts are a
    // bare "0°" and "180°" without BÂB or TRIB.
    EXPECT_EQ(r.side, c.side);
    EXPECT_EQ(r.angleText, QString::fromUtf8(c.angleText));
    EXPECT_EQ(r.speedText, QString::fromUtf8(c.speedText));
    EXPECT_EQ(r.speedLabel, QString::fromUtf8(c.speedLabel));
    ASSERT_EQ(r.waypointAngle.has_value(), c.waypointAngle.has_value());
    if (c.waypointAngle) {
        EXPECT_NEAR(*r.waypointAngle, *c.waypointAngle, 1e-9);
    }
    // Checked for every row, including the one whose speed label carries the forecast note: the
    // note is shown but not spoken.
    EXPECT_FALSE(r.accessibilityLabel.contains(u"prévi"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WindReadingsTest, ::testing::Values(
    WindCase{"NoSample", std::nullopt, std::nullopt, 90.0, std::nullopt, Side::none, "TWA —", "—", "TWS", std::nullopt},
    WindCase{"NoSampleApparent", QStringLiteral("apparent"), std::nullopt, std::nullopt, std::nullopt, Side::none, "AWA —", "—", "AWS", std::nullopt},
    WindCase{"NearlyOnTheBowHasNoSide", std::nullopt, windSample(0.0, 0.3, std::nullopt), std::nullopt, 0.3, Side::none, "0°", "14,2", "TWS", std::nullopt},
    WindCase{"NearlyAsternHasNoSide", std::nullopt, windSample(0.0, 179.8, std::nullopt), std::nullopt, 179.8, Side::none, "180°", "14,2", "TWS", std::nullopt},
    WindCase{"TrueWindToPort", std::nullopt, windSample(0.0, 317.6, std::nullopt), std::nullopt, -42.4, Side::port, "42° BÂB", "14,2", "TWS", std::nullopt},
    WindCase{"ApparentWindToStarboard", QStringLiteral("apparent"), windSample(0.0, 317.6, 137.5), std::nullopt, 137.5, Side::starboard, "138° TRIB", "18,5", "AWS", std::nullopt},
    WindCase{"ApparentAngleAboveAHalfTurnIsSigned", QStringLiteral("apparent"), windSample(0.0, 0.0, 200.0), std::nullopt, -160.0, Side::port, "160° BÂB", "18,5", "AWS", std::nullopt},
    WindCase{"ForecastWindIsNotedInTrueMode", QStringLiteral("true"), fromWeather(windSample(0.0, 90.0, std::nullopt)), std::nullopt, 90.0, Side::starboard, "90° TRIB", "14,2", "TWS · prévi.", std::nullopt},
    WindCase{"ForecastWindIsNotNotedInApparentMode", QStringLiteral("apparent"), fromWeather(windSample(0.0, 90.0, 30.0)), std::nullopt, 30.0, Side::starboard, "30° TRIB", "18,5", "AWS", std::nullopt},
    WindCase{"NonFiniteSpeedIsADash", std::nullopt, withoutTrueWindSpeed(windSample(0.0, 90.0, std::nullopt)), std::nullopt, 90.0, Side::starboard, "90° TRIB", "—", "TWS", std::nullopt},
    WindCase{"NonFiniteDirectionPlacesNoMarker", std::nullopt, windSample(0.0, kDialSampleNaN, std::nullopt), std::nullopt, std::nullopt, Side::none, "TWA —", "14,2", "TWS", std::nullopt},
    WindCase{"WaypointAcrossNorthFromHeadingZero", std::nullopt, windSample(0.0, std::nullopt, std::nullopt), 350.0, std::nullopt, Side::none, "TWA —", "14,2", "TWS", -10.0},
    WindCase{"HeadingOfTwoTurns", std::nullopt, windSample(720.0, 40.0, std::nullopt), 350.0, 40.0, Side::starboard, "40° TRIB", "14,2", "TWS", -10.0}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(WindReadingsTest, NoSampleLeavesEveryReadingADash)
{
    const auto r = DialReadings::wind(dialItem(InstrumentType::wind), std::nullopt, {}, 90.0);
    EXPECT_FALSE(r.boatHeading);
    EXPECT_FALSE(r.otherAngle);
    EXPECT_EQ(r.boatText, u"—");
    EXPECT_EQ(r.otherText, u"—");
    EXPECT_EQ(r.gust5Text, u"—");
    EXPECT_EQ(r.gust60Text, u"—");
    // The sides come from the item's setting, not from the sample, so they stay on when there is
    // nothing to show.
    EXPECT_TRUE(r.sides);
}

TEST(WindReadingsTest, CornersAndSpokenLabel)
{
    KpiSample older = windSample(0.0, 42.0, std::nullopt);
    older.t -= 10 * 60'000; // past the 5-minute gust, inside the hour
    older.tws = 22.6;
    // One minute old, so it falls inside both gust windows, while the older sample counts for the
    // hour alone. The five-minute gust is therefore 17.4, shown as "17", and the hourly one 22.6,
    // shown as "23". Mixing up the windows would change one of the texts.
    KpiSample recent = windSample(0.0, 42.0, std::nullopt);
    recent.t -= 60'000;
    recent.tws = 17.4;
    const std::vector<KpiSample> history{older, recent};
    DashboardInstrument item = dialItem(InstrumentType::wind);
    item.boatSpeed = QStringLiteral("STW"); // any text but "stw" shows speed over ground
    item.sectors = false;
    // The item is in true mode, so the apparent angle of 10 and the 18.46 knots belong in the
    // corner for the other wind.
    const auto current = windSample(0.0, 42.0, 10.0);
    const auto r = DialReadings::wind(item, current, history, std::nullopt);
    EXPECT_EQ(r.boatText, u"6,0");
    EXPECT_EQ(r.boatLabel, u"SOG");
    EXPECT_EQ(r.otherText, u"18,5");
    EXPECT_EQ(r.otherLabel, u"AWS");
    EXPECT_EQ(r.gust5Text, u"17");
    EXPECT_EQ(r.gust60Text, u"23");
    EXPECT_NEAR(*r.otherAngle, 10.0, 1e-9);
    EXPECT_FALSE(r.sides);
    EXPECT_EQ(r.accessibilityLabel, QStringLiteral("Cadran de vent : TWA 42° TRIB, TWS 14,2 nœuds"));
    // Switch labels name the mode a tap leads to, not the one on display.
    EXPECT_EQ(r.windSwitchLabel, QStringLiteral("Basculer vers le vent apparent (AWA)"));
    EXPECT_EQ(r.speedSwitchLabel, QStringLiteral("Basculer vers la vitesse surface (STW)"));
    // "STW" counts as speed over ground, so the tap leads to surface speed and writes the
    // lowercase text that the dial recognises.
    EXPECT_EQ(DialReadings::withOtherBoatSpeed(item).boatSpeed, QStringLiteral("stw"));
}

TEST(WindReadingsTest, WaypointDotOnlyWhenAsked)
{
    // Heading and bearing are both present and would put the dot at 90, so the setting alone
    // accounts for its absence.
    DashboardInstrument item = dialItem(InstrumentType::wind);
    item.waypointMarker = false;
    EXPECT_FALSE(DialReadings::wind(item, windSample(0.0, 42.0, std::nullopt), {}, 90.0).waypointAngle);
}

TEST(WindReadingsTest, TapsHandBackTheOtherMode)
{
    DashboardInstrument item = dialItem(InstrumentType::wind);
    // Comparing whole items shows that a tap changes the one setting and leaves the id and type
    // alone. From an unset mode the first tap writes "apparent"; the next writes "true" rather
    // than going back to unset.
    DashboardInstrument expected = item;
    expected.windAngle = QStringLiteral("apparent");
    EXPECT_EQ(DialReadings::withOtherWind(item), expected);
    item.windAngle = QStringLiteral("apparent");
    expected.windAngle = QStringLiteral("true");
    EXPECT_EQ(DialReadings::withOtherWind(item), expected);
    item.boatSpeed = QStringLiteral("stw");
    EXPECT_EQ(DialReadings::withOtherBoatSpeed(item).boatSpeed, QStringLiteral("sog"));
    // The switch labels depend on the item alone, so they are filled in even without a sample.
    const auto r = DialReadings::wind(item, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(r.windSwitchLabel, QStringLiteral("Basculer vers le vent réel (TWA)"));
    EXPECT_EQ(r.speedSwitchLabel, QStringLiteral("Basculer vers la vitesse fond (SOG)"));
}

// One row of the compass table. Missing figures are expected as dashes, but a missing bearing is
// an empty optional, so the two cases stay distinct.
struct CompassCase
{
    std::string name;
    std::optional<QString> course;
    std::optional<KpiSample> sample;
    std::optional<double> bearing;
    // Not optional: without a usable course the rose is north up, which is 0. The value is not
    // wrapped either, so a course of 720 stays 720 here while its text reads "000°".
    double roseCourse;
    const char *primary;
    const char *centreLabel;
    const char *secondary;
    const char *secondaryCaption;
    const char *twd;
    // Relative to the displayed course: wind from 200 on a course of 180 gives 20. Without a
    // finite course there is no marker, even when the wind direction is known.
    std::optional<double> windMarkerAngle;
    std::optional<double> waypointAngle;
    std::optional<QString> bearingText;
    friend void PrintTo(const CompassCase &c, std::ostream *os) { *os << c.name; }
};

KpiSample compassSample(std::optional<double> cog, std::optional<double> heading, std::optional<double> twd)
{
    KpiSample s;
    s.cog = cog;
    s.heading = heading;
    s.twd = twd;
    return s;
}

class CompassReadingsTest : public ::testing::TestWithParam<CompassCase> {};

TEST_P(CompassReadingsTest, ShowsTheCourseOfTheMode)
{
    const auto &c = GetParam();
    DashboardInstrument item = dialItem(InstrumentType::compass);
    item.course = c.course;
    // A missing course is not replaced by the heading: with a NaN course and a heading of 10 the
    // main figure is a dash and the rose stays north up. The mode text is matched exactly, so
    // "Heading" with a capital still means course over ground.
    const auto r = DialReadings::compass(item, c.sample, c.bearing);
    EXPECT_DOUBLE_EQ(r.roseCourse, c.roseCourse);
    EXPECT_EQ(r.primaryText, QString::fromUtf8(c.primary));
    EXPECT_EQ(r.centreLabel, QString::fromUtf8(c.centreLabel));
    EXPECT_EQ(r.secondaryText, QString::fromUtf8(c.secondary));
    EXPECT_EQ(r.secondaryCaption, QString::fromUtf8(c.secondaryCaption));
    EXPECT_EQ(r.twdText, QString::fromUtf8(c.twd));
    // Exact comparison works because the rows use whole degrees, such as 90 - 60 = 30; a row with
    // fractions may need a tolerance.
    EXPECT_EQ(r.windMarkerAngle, c.windMarkerAngle);
    EXPECT_EQ(r.waypointAngle, c.waypointAngle);
    EXPECT_EQ(r.bearingText, c.bearingText);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CompassReadingsTest, ::testing::Values(
    CompassCase{"NoSampleNorthUp", std::nullopt, std::nullopt, std::nullopt, 0, "—", "COG", "—", "HDG", "—", std::nullopt, std::nullopt, std::nullopt},
    CompassCase{"NoSampleStillShowsTheBearing", std::nullopt, std::nullopt, 90.0, 0, "—", "COG", "—", "HDG", "—", std::nullopt, std::nullopt, QStringLiteral("090°")},
    CompassCase{"HeadingWithoutCourseOverGround", QStringLiteral("heading"), compassSample(std::nullopt, 123.4, std::nullopt), std::nullopt, 123.4, "123°", "HDG", "—", "COG", "—", std::nullopt, std::nullopt, std::nullopt},
    CompassCase{"WindRightOfTheBow", std::nullopt, compassSample(180.0, 170.0, 200.0), std::nullopt, 180, "180°", "COG", "170°", "HDG", "200°", 20.0, std::nullopt, std::nullopt},
    CompassCase{"CogTextIsCourseOverGround", QStringLiteral("cog"), compassSample(180.0, 170.0, 200.0), std::nullopt, 180, "180°", "COG", "170°", "HDG", "200°", 20.0, std::nullopt, std::nullopt},
    CompassCase{"AnyOtherTextIsCourseOverGround", QStringLiteral("Heading"), compassSample(180.0, 170.0, 200.0), std::nullopt, 180, "180°", "COG", "170°", "HDG", "200°", 20.0, std::nullopt, std::nullopt},
    CompassCase{"WaypointAhead", std::nullopt, compassSample(60.0, std::nullopt, std::nullopt), 90.0, 60, "060°", "COG", "—", "HDG", "—", std::nullopt, 30.0, QStringLiteral("090°")},
    CompassCase{"CourseOfTwoTurns", std::nullopt, compassSample(720.0, -10.0, std::nullopt), std::nullopt, 720, "000°", "COG", "350°", "HDG", "—", std::nullopt, std::nullopt, std::nullopt},
    CompassCase{"NonFiniteCourseIsNorthUp", std::nullopt, compassSample(kDialSampleNaN, 10.0, 200.0), 90.0, 0, "—", "COG", "010°", "HDG", "200°", std::nullopt, std::nullopt, QStringLiteral("090°")}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(CompassReadingsTest, WaypointDotFollowsTheSettingButTheBearingDoesNot)
{
    DashboardInstrument item = dialItem(InstrumentType::compass);
    item.waypointMarker = false;
    // With the setting on, the dot would sit at 90 - 60 = 30. The bearing figure is kept because
    // it does not depend on the marker.
    const auto r = DialReadings::compass(item, compassSample(60.0, std::nullopt, std::nullopt), 90.0);
    EXPECT_FALSE(r.waypointAngle);
    EXPECT_EQ(r.bearingText, QStringLiteral("090°"));
}

TEST(CompassReadingsTest, SpokenLabelAndTap)
{
    DashboardInstrument item = dialItem(InstrumentType::compass);
    EXPECT_EQ(DialReadings::compass(item, compassSample(45.0, std::nullopt, std::nullopt), std::nullopt).accessibilityLabel,
              QStringLiteral("Compas : route fond 045°"));
    // An unset course counts as course over ground, so the first tap leads to the heading, and a
    // tap from there writes "cog" explicitly.
    EXPECT_EQ(DialReadings::withOtherCourse(item).course, QStringLiteral("heading"));
    item.course = QStringLiteral("heading");
    EXPECT_EQ(DialReadings::compass(item, compassSample(std::nullopt, 45.0, std::nullopt), std::nullopt).accessibilityLabel,
              QStringLiteral("Compas : cap 045°"));
    EXPECT_EQ(DialReadings::withOtherCourse(item).course, QStringLiteral("cog"));
}

} // namespace
