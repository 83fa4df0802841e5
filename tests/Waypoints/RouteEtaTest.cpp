/*
 * Checks which ISO 8601 texts RouteEta reads as an ETA and which it refuses. Both tables run
 * through one parameterised body, which compares the seconds since the epoch as an optional. A
 * refused text must give an empty optional and not zero, since zero is the right answer for the
 * start of 1970. A separate test covers the way back, from seconds to a QDateTime.
 */
#include "Waypoints/RouteEta.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

struct EtaCase
{
    std::string name;
    std::string text;
    std::optional<double> seconds;
    // GoogleTest finds this friend by argument-dependent lookup; without it a failing row would be
    // printed as raw bytes.
    friend void PrintTo(const EtaCase &c, std::ostream *os) { *os << c.name; }
};

constexpr double kEtaNoon = 1714564800; // 2024-05-01T12:00:00Z

class RouteEtaTest : public ::testing::TestWithParam<EtaCase> {};
TEST_P(RouteEtaTest, Reads)
{
    const auto seconds = RouteEta::seconds(QString::fromStdString(GetParam().text));
    // Presence is compared first: once it matches, a value in seconds means the expected one
    // exists too, so both can be dereferenced.
    ASSERT_EQ(seconds.has_value(), GetParam().seconds.has_value());
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *GetParam().seconds);
    }
}
// An offset is subtracted to reach UTC: 14:00+02:00 and 07:30-04:30 are both noon. Doubles of this
// size lie about 0.24 µs apart, so the nine-digit row holds to about a microsecond, which still
// rules out a reader that stops at milliseconds.
INSTANTIATE_TEST_SUITE_P(Accepted, RouteEtaTest, ::testing::Values(
    EtaCase{"Utc", "2024-05-01T12:00:00Z", kEtaNoon},
    EtaCase{"Milliseconds", "2024-05-01T12:00:00.250Z", kEtaNoon + 0.25},
    EtaCase{"OneFractionDigit", "2024-05-01T12:00:00.5Z", kEtaNoon + 0.5},
    EtaCase{"NineFractionDigits", "2024-05-01T12:00:00.123456789Z", kEtaNoon + 0.123456789},
    EtaCase{"EastOffset", "2024-05-01T14:00:00+02:00", kEtaNoon},
    EtaCase{"WestOffsetWithMinutes", "2024-05-01T07:30:00-04:30", kEtaNoon},
    EtaCase{"LowerCaseSeparators", "2024-05-01t12:00:00z", kEtaNoon},
    EtaCase{"Epoch", "1970-01-01T00:00:00Z", 0},
    EtaCase{"LeapDay", "2000-02-29T00:00:00Z", 951782400},
    EtaCase{"BeforeTheEpoch", "1600-03-01T00:00:00Z", -11670912000},
    EtaCase{"LastSecondOfYear9999", "9999-12-31T23:59:59Z", 253402300799}),
    [](const auto &row) { return row.param.name; });
INSTANTIATE_TEST_SUITE_P(Refused, RouteEtaTest, ::testing::Values(
    EtaCase{"Empty", "", std::nullopt},
    EtaCase{"Garbage", "demain midi", std::nullopt},
    EtaCase{"NoZone", "2024-05-01T12:00:00", std::nullopt},
    EtaCase{"SpaceForT", "2024-05-01 12:00:00Z", std::nullopt},
    EtaCase{"DateOnly", "2024-05-01", std::nullopt},
    EtaCase{"NoLeapDay", "2023-02-29T00:00:00Z", std::nullopt},
    EtaCase{"Month13", "2024-13-01T12:00:00Z", std::nullopt},
    EtaCase{"Day31InApril", "2024-04-31T12:00:00Z", std::nullopt},
    EtaCase{"Hour24", "2024-05-01T24:00:00Z", std::nullopt},
    EtaCase{"Minute60", "2024-05-01T12:60:00Z", std::nullopt},
    EtaCase{"Second60", "2024-05-01T12:00:60Z", std::nullopt},
    EtaCase{"PointWithoutDigits", "2024-05-01T12:00:00.Z", std::nullopt},
    EtaCase{"OffsetWithoutColon", "2024-05-01T14:00:00+0200", std::nullopt},
    EtaCase{"TrailingSpace", "2024-05-01T12:00:00Z ", std::nullopt},
    EtaCase{"LeadingSpace", " 2024-05-01T12:00:00Z", std::nullopt},
    EtaCase{"ShortYear", "24-05-01T12:00:00Z", std::nullopt},
    EtaCase{"NonAsciiDigit", "2024-05-01T12:00:0\u0661Z", std::nullopt}),
    [](const auto &row) { return row.param.name; });

TEST(RouteEtaDateTest, RoundsToTheMillisecondAndRefusesWhatNoDateHolds)
{
    // 1.0006 s is 1000.6 ms, so truncation would give 1000 here.
    EXPECT_EQ(RouteEta::date(1.0006).toMSecsSinceEpoch(), 1001);
    EXPECT_FALSE(RouteEta::date(1e300).isValid());
    EXPECT_FALSE(RouteEta::date(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(RouteEta::seconds(QDateTime()));
}

} // namespace
