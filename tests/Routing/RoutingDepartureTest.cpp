/*
 * Checks how a departure time is chosen: moving on to the next whole local hour, and reusing a
 * saved departure while it still lies ahead. Table rows pair an input with its expected value, and
 * a parameterised test runs once per row. Times are written with their UTC offset and compared as
 * instants, so landing on the wrong side of a clock change shows up as an hour's difference. The
 * last test passes a virtual clock instead of a time and moves it forward between calls.
 */
#include "Routing/RoutingDeparture.h"

#include "Support/TestAsync.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

// The process runs with TZ=Europe/Paris: the rows cross both changes of daylight-saving time.
namespace {

QDateTime departureUtc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs).toUTC();
}

struct NextHourCase
{
    const char *name;
    QString instant;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failing row then prints its name.
void PrintTo(const NextHourCase &row, std::ostream *os) { *os << row.name; }

class RoutingNextHourTest : public ::testing::TestWithParam<NextHourCase>
{
};

TEST_P(RoutingNextHourTest, StartsAtTheNextWholeLocalHour)
{
    EXPECT_EQ(RoutingDeparture::nextHour(departureUtc(GetParam().instant)), departureUtc(GetParam().expected));
}

// In UTC, SpringForward and FallBack both go from 00:20 to 01:00, although local time reads 03:00
// in one and 02:00 in the other. A time exactly on the hour still moves on by a full hour.
INSTANTIATE_TEST_SUITE_P(
    Instants, RoutingNextHourTest,
    ::testing::Values(NextHourCase{"MidHour", u"2024-07-05T10:20:00+02:00"_s, u"2024-07-05T11:00:00+02:00"_s},
                      NextHourCase{"OnTheHour", u"2024-07-05T10:00:00+02:00"_s, u"2024-07-05T11:00:00+02:00"_s},
                      NextHourCase{"JustBeforeTheHour", u"2024-07-05T10:59:59.999+02:00"_s,
                                   u"2024-07-05T11:00:00+02:00"_s},
                      NextHourCase{"IntoTheNextDay", u"2024-12-31T23:40:00+01:00"_s, u"2025-01-01T00:00:00+01:00"_s},
                      // 01:20 winter time: an hour later it is 03:20 summer time.
                      NextHourCase{"SpringForward", u"2025-03-30T01:20:00+01:00"_s, u"2025-03-30T03:00:00+02:00"_s},
                      // 02:20 summer time: an hour later it is 02:20 winter time, whose hour began at
                      // 02:00 winter time, not at the first 02:00 (before the departure asked).
                      NextHourCase{"FallBack", u"2025-10-26T02:20:00+02:00"_s, u"2025-10-26T02:00:00+01:00"_s},
                      NextHourCase{"SecondHourOfTheFallBack", u"2025-10-26T02:20:00+01:00"_s,
                                   u"2025-10-26T03:00:00+01:00"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingNextHourTest, InvalidStaysInvalid)
{
    EXPECT_FALSE(RoutingDeparture::nextHour(QDateTime()).isValid());
}

struct RestoredCase
{
    const char *name;
    // Empty means nothing was saved; a held but invalid QDateTime is a separate case with the same
    // outcome.
    std::optional<QDateTime> saved;
    QDateTime expected;
};

void PrintTo(const RestoredCase &row, std::ostream *os) { *os << row.name; }

const QDateTime kDepartureNow = departureUtc(u"2024-07-05T10:20:00+02:00"_s);

class RoutingRestoredTest : public ::testing::TestWithParam<RestoredCase>
{
};

TEST_P(RoutingRestoredTest, KeepsOnlyADepartureStillAhead)
{
    EXPECT_EQ(RoutingDeparture::restored(GetParam().saved, kDepartureNow), GetParam().expected);
}

// The limit is inclusive: a departure equal to now is kept, while one a millisecond earlier gives
// way to 11:00, the next whole hour after 10:20.
INSTANTIATE_TEST_SUITE_P(
    Saved, RoutingRestoredTest,
    ::testing::Values(RestoredCase{"Ahead", kDepartureNow.addDays(2), kDepartureNow.addDays(2)},
                      RestoredCase{"Now", kDepartureNow, kDepartureNow},
                      RestoredCase{"Past", kDepartureNow.addMSecs(-1), departureUtc(u"2024-07-05T11:00:00+02:00"_s)},
                      RestoredCase{"None", std::nullopt, departureUtc(u"2024-07-05T11:00:00+02:00"_s)},
                      RestoredCase{"Invalid", QDateTime(), departureUtc(u"2024-07-05T11:00:00+02:00"_s)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingDepartureClockTest, ReadsTheProgramsClock)
{
    TestAsync::VirtualTime time(kDepartureNow.toMSecsSinceEpoch());
    EXPECT_EQ(RoutingDeparture::nextHour(time.clock()), departureUtc(u"2024-07-05T11:00:00+02:00"_s));
    time.advance(std::chrono::hours(1));
    EXPECT_EQ(RoutingDeparture::nextHour(time.clock()), departureUtc(u"2024-07-05T12:00:00+02:00"_s));
    // The clock now reads 11:20, so a departure saved for 10:50 has passed and 12:00 replaces it.
    EXPECT_EQ(RoutingDeparture::restored(kDepartureNow.addSecs(1800), time.clock()),
              departureUtc(u"2024-07-05T12:00:00+02:00"_s));
    // 12:20 is still ahead and comes back as saved, without rounding to a whole hour.
    EXPECT_EQ(RoutingDeparture::restored(kDepartureNow.addSecs(7200), time.clock()), kDepartureNow.addSecs(7200));
}

} // namespace
