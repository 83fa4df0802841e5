/*
 * Checks the sunrise, sunset and solar noon that KpiMath::sunTimes() gives for a position and an
 * instant. A table of places and dates is compared with reference instants in UTC, and a shorter
 * one passes the result through KpiMath::clock() to check the local time shown around the Paris
 * clock changes. Two further tests cover which solar day an instant belongs to and the inputs that
 * give no result. Comparisons of instants allow a margin in seconds, those of clock texts one
 * minute.
 */
#include "Kpis/KpiMath.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

// Reference times computed with an independent implementation of the NOAA solar position
// equations (Meeus: apparent longitude with nutation, obliquity, equation of time), the
// instants found by bisection on the sun's altitude for -0.833° (refraction and semi-diameter)
// to the second. Not derived from the code under test.

namespace {

// A place, a day and the reference instants for it. Latitude is positive to the north and
// longitude to the east, in degrees, so Brest has -4.49 and Hobart -42.8821.
struct SunCase
{
    // Place and date joined by an underscore, as GoogleTest accepts no spaces or hyphens in a case
    // name.
    std::string name;
    double lat;
    double lon;
    /** The local solar noon of the day, used as the instant asked about. */
    const char *noon;
    // Absent together with sunset on a day when the sun does not cross the horizon. The test looks
    // at sunrise alone to decide, so a row must give both or neither.
    std::optional<const char *> sunrise;
    std::optional<const char *> sunset;
    friend void PrintTo(const SunCase &c, std::ostream *os) { *os << c.name; }
};

// Expects a full ISO date and time; the trailing Z makes the result UTC, so comparisons do not
// depend on the time zone of the machine. Text that cannot be parsed gives an invalid QDateTime.
QDateTime sunInstant(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Rise, set and noon are each computed from the sun's position at that moment; measured
// against these rows they differ from the reference by less than a second. One minute is
// the agreement an almanac gives.
constexpr int kSunToleranceSeconds = 60;

class SunTimesAlmanacTest : public ::testing::TestWithParam<SunCase> {};
TEST_P(SunTimesAlmanacTest, AgreesWithTheReference)
{
    const auto &c = GetParam();
    // Asking at solar noon puts the instant in the middle of its solar day, so the day chosen is
    // not in doubt. Rise and set may still fall on another UTC date: for Hobart on 20 June the sun
    // rises on 19 June at 21:41:50Z, and for Honolulu it sets on 21 June at 05:16:11Z.
    const auto times = KpiMath::sunTimes(sunInstant(c.noon), c.lat, c.lon);
    // Tromso on 20 June and 21 December takes this path: the whole result must be absent, not a
    // noon with empty rise and set.
    if (!c.sunrise) {
        EXPECT_FALSE(times) << "polar day or night has no sunrise";
        return;
    }
    // Stops the case here when there is no result, before the pointer-like accesses below.
    ASSERT_TRUE(times);
    // secsTo() is signed, so the absolute value accepts a sunrise up to a minute early or late.
    // The computed time is printed on failure to be set against the row.
    EXPECT_LE(std::abs(times->sunrise.secsTo(sunInstant(*c.sunrise))), kSunToleranceSeconds) << times->sunrise.toString(Qt::ISODate).toStdString();
    EXPECT_LE(std::abs(times->sunset.secsTo(sunInstant(*c.sunset))), kSunToleranceSeconds) << times->sunset.toString(Qt::ISODate).toStdString();
    // Noon is checked in its own right because it is not simply halfway between rise and set. For
    // Tromso on 30 March the halfway point of 03:55:57 and 17:43:29 is 10:49:43, which is 75
    // seconds after the reference 10:48:28 and outside the margin.
    EXPECT_LE(std::abs(times->solarNoon.secsTo(sunInstant(c.noon))), kSunToleranceSeconds) << times->solarNoon.toString(Qt::ISODate).toStdString();
}
// Eight places on the same eight days: near both solstices, either side of the two Paris clock
// changes, and 10 February and 5 November, when solar noon at longitude 0 is the latest and
// earliest of the table, 12:14:13 and 11:43:33. Noon moves four minutes per degree of longitude:
// Paris at 2.3522° E is 9 min 25 s ahead of longitude 0, so 12:01:42 becomes 11:52:17 on 20 June.
INSTANTIATE_TEST_SUITE_P(KpiMath, SunTimesAlmanacTest, ::testing::Values(
    SunCase{"Equator_20240620", 0, 0, "2024-06-20T12:01:42Z", "2024-06-20T05:58:01Z", "2024-06-20T18:05:23Z"},
    SunCase{"Equator_20241221", 0, 0, "2024-12-21T11:58:19Z", "2024-12-21T05:54:33Z", "2024-12-21T18:02:04Z"},
    SunCase{"Equator_20240330", 0, 0, "2024-03-30T12:04:17Z", "2024-03-30T06:01:01Z", "2024-03-30T18:07:33Z"},
    SunCase{"Equator_20240331", 0, 0, "2024-03-31T12:03:59Z", "2024-03-31T06:00:43Z", "2024-03-31T18:07:15Z"},
    SunCase{"Equator_20241026", 0, 0, "2024-10-26T11:43:52Z", "2024-10-26T05:40:29Z", "2024-10-26T17:47:15Z"},
    SunCase{"Equator_20241027", 0, 0, "2024-10-27T11:43:46Z", "2024-10-27T05:40:23Z", "2024-10-27T17:47:10Z"},
    SunCase{"Equator_20240210", 0, 0, "2024-02-10T12:14:13Z", "2024-02-10T06:10:46Z", "2024-02-10T18:17:39Z"},
    SunCase{"Equator_20241105", 0, 0, "2024-11-05T11:43:33Z", "2024-11-05T05:40:05Z", "2024-11-05T17:47:01Z"},
    SunCase{"Brest_20240620", 48.39, -4.49, "2024-06-20T12:19:40Z", "2024-06-20T04:16:25Z", "2024-06-20T20:22:55Z"},
    SunCase{"Brest_20241221", 48.39, -4.49, "2024-12-21T12:16:17Z", "2024-12-21T08:06:51Z", "2024-12-21T16:25:43Z"},
    SunCase{"Brest_20240330", 48.39, -4.49, "2024-03-30T12:22:14Z", "2024-03-30T05:59:20Z", "2024-03-30T18:46:05Z"},
    SunCase{"Brest_20240331", 48.39, -4.49, "2024-03-31T12:21:56Z", "2024-03-31T05:57:16Z", "2024-03-31T18:47:33Z"},
    SunCase{"Brest_20241026", 48.39, -4.49, "2024-10-26T12:01:49Z", "2024-10-26T06:55:01Z", "2024-10-26T17:07:56Z"},
    SunCase{"Brest_20241027", 48.39, -4.49, "2024-10-27T12:01:44Z", "2024-10-27T06:56:34Z", "2024-10-27T17:06:13Z"},
    SunCase{"Brest_20240210", 48.39, -4.49, "2024-02-10T12:32:10Z", "2024-02-10T07:34:24Z", "2024-02-10T17:30:37Z"},
    SunCase{"Brest_20241105", 48.39, -4.49, "2024-11-05T12:01:31Z", "2024-11-05T07:10:36Z", "2024-11-05T16:51:49Z"},
    SunCase{"Paris_20240620", 48.8566, 2.3522, "2024-06-20T11:52:17Z", "2024-06-20T03:46:49Z", "2024-06-20T19:57:46Z"},
    SunCase{"Paris_20241221", 48.8566, 2.3522, "2024-12-21T11:48:54Z", "2024-12-21T07:41:30Z", "2024-12-21T15:56:18Z"},
    SunCase{"Paris_20240330", 48.8566, 2.3522, "2024-03-30T11:54:52Z", "2024-03-30T05:31:39Z", "2024-03-30T18:19:03Z"},
    SunCase{"Paris_20240331", 48.8566, 2.3522, "2024-03-31T11:54:34Z", "2024-03-31T05:29:34Z", "2024-03-31T18:20:32Z"},
    SunCase{"Paris_20241026", 48.8566, 2.3522, "2024-10-26T11:34:27Z", "2024-10-26T06:28:33Z", "2024-10-26T16:39:39Z"},
    SunCase{"Paris_20241027", 48.8566, 2.3522, "2024-10-27T11:34:22Z", "2024-10-27T06:30:08Z", "2024-10-27T16:37:54Z"},
    SunCase{"Paris_20240210", 48.8566, 2.3522, "2024-02-10T12:04:48Z", "2024-02-10T07:08:09Z", "2024-02-10T17:02:08Z"},
    SunCase{"Paris_20241105", 48.8566, 2.3522, "2024-11-05T11:34:08Z", "2024-11-05T06:44:25Z", "2024-11-05T16:23:14Z"},
    SunCase{"Reykjavik_20240620", 64.1466, -21.9426, "2024-06-20T13:29:29Z", "2024-06-20T02:55:03Z", "2024-06-21T00:03:58Z"},
    SunCase{"Reykjavik_20241221", 64.1466, -21.9426, "2024-12-21T13:26:07Z", "2024-12-21T11:22:36Z", "2024-12-21T15:29:38Z"},
    SunCase{"Reykjavik_20240330", 64.1466, -21.9426, "2024-03-30T13:32:02Z", "2024-03-30T06:51:17Z", "2024-03-30T20:14:36Z"},
    SunCase{"Reykjavik_20240331", 64.1466, -21.9426, "2024-03-31T13:31:44Z", "2024-03-31T06:47:43Z", "2024-03-31T20:17:35Z"},
    SunCase{"Reykjavik_20241026", 64.1466, -21.9426, "2024-10-26T13:11:38Z", "2024-10-26T08:53:22Z", "2024-10-26T17:28:44Z"},
    SunCase{"Reykjavik_20241027", 64.1466, -21.9426, "2024-10-27T13:11:32Z", "2024-10-27T08:56:32Z", "2024-10-27T17:25:24Z"},
    SunCase{"Reykjavik_20240210", 64.1466, -21.9426, "2024-02-10T13:41:59Z", "2024-02-10T09:41:19Z", "2024-02-10T17:43:45Z"},
    SunCase{"Reykjavik_20241105", 64.1466, -21.9426, "2024-11-05T13:11:19Z", "2024-11-05T09:25:26Z", "2024-11-05T16:56:12Z"},
    SunCase{"Tromso_20240620", 69.6492, 18.9553, "2024-06-20T10:45:52Z", std::nullopt, std::nullopt},
    SunCase{"Tromso_20241221", 69.6492, 18.9553, "2024-12-21T10:42:28Z", std::nullopt, std::nullopt},
    SunCase{"Tromso_20240330", 69.6492, 18.9553, "2024-03-30T10:48:28Z", "2024-03-30T03:55:57Z", "2024-03-30T17:43:29Z"},
    SunCase{"Tromso_20240331", 69.6492, 18.9553, "2024-03-31T10:48:10Z", "2024-03-31T03:51:20Z", "2024-03-31T17:47:31Z"},
    SunCase{"Tromso_20241026", 69.6492, 18.9553, "2024-10-26T10:28:03Z", "2024-10-26T06:44:39Z", "2024-10-26T14:10:01Z"},
    SunCase{"Tromso_20241027", 69.6492, 18.9553, "2024-10-27T10:27:57Z", "2024-10-27T06:49:13Z", "2024-10-27T14:05:17Z"},
    SunCase{"Tromso_20240210", 69.6492, 18.9553, "2024-02-10T10:58:23Z", "2024-02-10T07:41:28Z", "2024-02-10T14:16:39Z"},
    SunCase{"Tromso_20241105", 69.6492, 18.9553, "2024-11-05T10:27:44Z", "2024-11-05T07:32:41Z", "2024-11-05T13:21:33Z"},
    SunCase{"Hobart_20240620", -42.8821, 147.3272, "2024-06-20T02:12:18Z", "2024-06-19T21:41:50Z", "2024-06-20T06:42:46Z"},
    SunCase{"Hobart_20241221", -42.8821, 147.3272, "2024-12-21T02:08:48Z", "2024-12-20T18:28:14Z", "2024-12-21T09:49:22Z"},
    SunCase{"Hobart_20240330", -42.8821, 147.3272, "2024-03-30T02:15:05Z", "2024-03-29T20:24:49Z", "2024-03-30T08:04:40Z"},
    SunCase{"Hobart_20240331", -42.8821, 147.3272, "2024-03-31T02:14:48Z", "2024-03-30T20:25:57Z", "2024-03-31T08:02:56Z"},
    SunCase{"Hobart_20241026", -42.8821, 147.3272, "2024-10-26T01:54:36Z", "2024-10-25T19:02:29Z", "2024-10-26T08:47:30Z"},
    SunCase{"Hobart_20241027", -42.8821, 147.3272, "2024-10-27T01:54:30Z", "2024-10-26T19:01:01Z", "2024-10-27T08:48:47Z"},
    SunCase{"Hobart_20240210", -42.8821, 147.3272, "2024-02-10T02:24:54Z", "2024-02-09T19:23:51Z", "2024-02-10T09:25:10Z"},
    SunCase{"Hobart_20241105", -42.8821, 147.3272, "2024-11-05T01:54:14Z", "2024-11-04T18:48:48Z", "2024-11-05T09:00:24Z"},
    SunCase{"Ushuaia_20240620", -54.8019, -68.303, "2024-06-20T16:34:57Z", "2024-06-20T12:58:44Z", "2024-06-20T20:11:10Z"},
    SunCase{"Ushuaia_20241221", -54.8019, -68.303, "2024-12-21T16:31:37Z", "2024-12-21T07:51:39Z", "2024-12-22T01:11:35Z"},
    SunCase{"Ushuaia_20240330", -54.8019, -68.303, "2024-03-30T16:37:26Z", "2024-03-30T10:54:44Z", "2024-03-30T22:19:05Z"},
    SunCase{"Ushuaia_20240331", -54.8019, -68.303, "2024-03-31T16:37:08Z", "2024-03-31T10:56:39Z", "2024-03-31T22:16:34Z"},
    SunCase{"Ushuaia_20241026", -54.8019, -68.303, "2024-10-26T16:17:04Z", "2024-10-26T08:56:31Z", "2024-10-26T23:38:55Z"},
    SunCase{"Ushuaia_20241027", -54.8019, -68.303, "2024-10-27T16:16:58Z", "2024-10-27T08:54:17Z", "2024-10-27T23:40:59Z"},
    SunCase{"Ushuaia_20240210", -54.8019, -68.303, "2024-02-10T16:47:26Z", "2024-02-10T09:15:12Z", "2024-02-11T00:18:18Z"},
    SunCase{"Ushuaia_20241105", -54.8019, -68.303, "2024-11-05T16:16:46Z", "2024-11-05T08:35:05Z", "2024-11-05T23:59:46Z"},
    SunCase{"Honolulu_20240620", 21.3069, -157.8583, "2024-06-20T22:33:14Z", "2024-06-20T15:50:16Z", "2024-06-21T05:16:11Z"},
    SunCase{"Honolulu_20241221", 21.3069, -157.8583, "2024-12-21T22:29:58Z", "2024-12-21T17:04:50Z", "2024-12-22T03:55:05Z"},
    SunCase{"Honolulu_20240330", 21.3069, -157.8583, "2024-03-30T22:35:35Z", "2024-03-30T16:25:36Z", "2024-03-31T04:45:53Z"},
    SunCase{"Honolulu_20240331", 21.3069, -157.8583, "2024-03-31T22:35:17Z", "2024-03-31T16:24:41Z", "2024-04-01T04:46:11Z"},
    SunCase{"Honolulu_20241026", 21.3069, -157.8583, "2024-10-26T22:15:15Z", "2024-10-26T16:31:53Z", "2024-10-27T03:58:22Z"},
    SunCase{"Honolulu_20241027", 21.3069, -157.8583, "2024-10-27T22:15:10Z", "2024-10-27T16:32:21Z", "2024-10-28T03:57:44Z"},
    SunCase{"Honolulu_20240210", 21.3069, -157.8583, "2024-02-10T22:45:39Z", "2024-02-10T17:04:51Z", "2024-02-11T04:26:42Z"},
    SunCase{"Honolulu_20241105", 21.3069, -157.8583, "2024-11-05T22:15:00Z", "2024-11-05T16:36:53Z", "2024-11-06T03:52:53Z"}), [](const auto &row) { return row.param.name; });

// The clock changes of Europe/Paris (31 March and 27 October 2024) move the local sunrise
// text by an hour while the instant moves by a couple of minutes; a text may differ from the
// reference's by the minute the agreement above allows.
struct SunClockCase
{
    std::string name;
    // An instant in UTC, unlike the two texts below, which are local times.
    const char *noon;
    // Hours and minutes in Paris, with the seconds cut off and not rounded: 05:31:39Z on 30 March
    // is 06:31:39 there and is written 06:31.
    const char *sunriseText;
    const char *sunsetText;
    friend void PrintTo(const SunClockCase &c, std::ostream *os) { *os << c.name; }
};

// Minutes since midnight from a text with two digits for the hour, one separator and two digits
// for the minute: 07:29 gives 7 * 60 + 29 = 449. There is no wrap at midnight, so 23:59 and 00:00
// count as 1439 minutes apart; the rows used here stay well away from it.
int sunMinutesOfText(const QString &text)
{
    return text.left(2).toInt() * 60 + text.mid(3, 2).toInt();
}

class SunTimesParisClockTest : public ::testing::TestWithParam<SunClockCase> {};
TEST_P(SunTimesParisClockTest, ShowsTheLocalTimeOfTheDay)
{
    const auto &c = GetParam();
    // The named zone supplies the offset valid at each instant, one hour on 30 March and two on 31
    // March; a fixed offset could not satisfy both rows.
    const QTimeZone paris("Europe/Paris");
    const auto times = KpiMath::sunTimes(sunInstant(c.noon), 48.8566, 2.3522);
    ASSERT_TRUE(times);
    // Compared as minutes, not as text, so that 07:29 and 07:30 agree although a computed time a
    // second or two away may fall in the next minute.
    EXPECT_LE(std::abs(sunMinutesOfText(KpiMath::clock(times->sunrise, paris)) - sunMinutesOfText(QString::fromLatin1(c.sunriseText))), 1);
    EXPECT_LE(std::abs(sunMinutesOfText(KpiMath::clock(times->sunset, paris)) - sunMinutesOfText(QString::fromLatin1(c.sunsetText))), 1);
}
// The reference instants above, written in Europe/Paris time.
INSTANTIATE_TEST_SUITE_P(KpiMath, SunTimesParisClockTest, ::testing::Values(
    SunClockCase{"LastWinterDay", "2024-03-30T11:54:52Z", "06:31", "19:19"},
    SunClockCase{"FirstSummerDay", "2024-03-31T11:54:34Z", "07:29", "20:20"},
    SunClockCase{"LastSummerDay", "2024-10-26T11:34:27Z", "08:28", "18:39"},
    SunClockCase{"FirstWinterDay", "2024-10-27T11:34:22Z", "07:30", "17:37"}), [](const auto &row) { return row.param.name; });

// A solar day runs between two solar midnights, not between two UTC ones. On the Greenwich
// meridian in late June noon is at about 12:02 UTC, so the day changes at about 00:02.
TEST(SunTimes, PicksTheSolarDayNearestTheInstant)
{
    // Already 21 June in UTC, but still slightly nearer the noon of 20 June, so the times of the
    // 20th are expected.
    const QDateTime midnight = sunInstant("2024-06-21T00:00:00Z");
    const auto before = KpiMath::sunTimes(midnight, 0, 0);
    // Two minutes later the instant is just past solar midnight and the noon of 21 June has become
    // the nearer one.
    const auto after = KpiMath::sunTimes(midnight.addSecs(120), 0, 0);
    ASSERT_TRUE(before);
    ASSERT_TRUE(after);
    // The times of 20 June at the origin, to the couple of minutes the solar day is known to.
    EXPECT_LE(std::abs(before->sunrise.secsTo(sunInstant("2024-06-20T05:59:00Z"))), 120);
    // The margin of 120 seconds is wide for an almanac but still decisive here: picking the wrong
    // day would put the sunset about 86,400 seconds off.
    EXPECT_LE(std::abs(before->sunset.secsTo(sunInstant("2024-06-20T18:07:00Z"))), 120);
    EXPECT_LE(std::abs(before->solarNoon.secsTo(sunInstant("2024-06-20T12:03:00Z"))), 120);
    // The date alone tells the days apart, since sunrise at the origin comes near 06:00 UTC, far
    // from a change of date.
    EXPECT_EQ(after->sunrise.date(), QDate(2024, 6, 21));
}

TEST(SunTimes, NoResultWithoutAUsableInput)
{
    // A valid instant shared by the first four checks, so that the coordinates alone are the cause
    // of the missing result.
    const QDateTime noon = sunInstant("2024-06-21T12:00:00Z");
    // At 80° north the June sun stays above the horizon and at 80° south below it; both give no
    // result, as there is no crossing to report.
    EXPECT_FALSE(KpiMath::sunTimes(noon, 80, 0)) << "midnight sun";
    EXPECT_FALSE(KpiMath::sunTimes(noon, -80, 0)) << "polar night";
    // NaN makes every ordered comparison false, so a latitude check written as a plain range test
    // can let it through; this case guards against that.
    EXPECT_FALSE(KpiMath::sunTimes(noon, std::nan(""), 0));
    EXPECT_FALSE(KpiMath::sunTimes(noon, 0, std::numeric_limits<double>::infinity()));
    // A default-constructed QDateTime is invalid and names no day, so even a good position gives
    // nothing.
    EXPECT_FALSE(KpiMath::sunTimes(QDateTime(), 0, 0));
}

} // namespace
