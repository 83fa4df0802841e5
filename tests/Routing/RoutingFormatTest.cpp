#include "Routing/RoutingFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

struct DurationCase
{
    const char *name;
    double hours;
    QString shortText;
    QString longText;
};

void PrintTo(const DurationCase &row, std::ostream *os) { *os << row.name; }

class RoutingDurationTest : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(RoutingDurationTest, Writes)
{
    EXPECT_EQ(RoutingFormat::shortDuration(GetParam().hours), GetParam().shortText);
    EXPECT_EQ(RoutingFormat::duration(GetParam().hours), GetParam().longText);
}

INSTANTIATE_TEST_SUITE_P(
    Hours, RoutingDurationTest,
    ::testing::Values(DurationCase{"HourAndAHalf", 1.5, u"1 h 30"_s, u"1 h 30"_s},
                      DurationCase{"SixMinutes", 0.1, u"0 h 06"_s, u"0 h 06"_s},
                      // 59.94 minutes: the total rounds to an hour before it is split.
                      DurationCase{"RoundsTheTotalFirst", 0.999, u"1 h 00"_s, u"1 h 00"_s},
                      DurationCase{"OneDay", 24, u"24 h 00"_s, u"1 jour"_s},
                      DurationCase{"DayHoursAndMinutes", 26.5, u"26 h 30"_s, u"1 jour et 2 heures 30 min"_s},
                      DurationCase{"DayAndOneHour", 25, u"25 h 00"_s, u"1 jour et 1 heure"_s},
                      DurationCase{"TwoDays", 48, u"48 h 00"_s, u"2 jours"_s},
                      DurationCase{"DaysAndMinutes", 48 + 10.0 / 60, u"48 h 10"_s, u"2 jours et 10 min"_s},
                      DurationCase{"TrillionHours", 1e12, u"1000000000000 h 00"_s, u"41666666666 jours et 16 heures"_s},
                      DurationCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), u"—"_s, u"—"_s},
                      DurationCase{"Infinite", std::numeric_limits<double>::infinity(), u"—"_s, u"—"_s},
                      DurationCase{"PastCountableMinutes", 1e300, u"—"_s, u"—"_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct ElapsedCase
{
    const char *name;
    qint64 minutes;
    QString expected;
};

void PrintTo(const ElapsedCase &row, std::ostream *os) { *os << row.name; }

class RoutingElapsedTest : public ::testing::TestWithParam<ElapsedCase>
{
};

TEST_P(RoutingElapsedTest, Writes) { EXPECT_EQ(RoutingFormat::elapsed(GetParam().minutes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Minutes, RoutingElapsedTest,
                         ::testing::Values(ElapsedCase{"UnderAnHour", 45, u"45 min"_s}, ElapsedCase{"JustUnder", 59, u"59 min"_s},
                                           ElapsedCase{"OneHour", 60, u"1 h"_s}, ElapsedCase{"WholeHours", 120, u"2 h"_s},
                                           ElapsedCase{"HoursAndMinutes", 135, u"2 h 15 min"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
