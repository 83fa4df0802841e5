// When a reading turns old, what its age says, and when those words next change.

#include "Shared/ReadingAge.h"

#include "Core/Fmt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr qint64 kMeasured = 1'718'884'800'000; // 2024-06-20T12:00:00Z

struct AgeCase
{
    const char *name;
    qint64 ageMs;
    std::optional<const char *> text; // none: fresh; nullptr: the moment's date and time
    std::optional<qint64> nextChangeMs;
};

class ReadingAgeTest : public ::testing::TestWithParam<AgeCase>
{
};

TEST_P(ReadingAgeTest, OldPastTheLimitWithWordsThatMoveOnEachMinute)
{
    const AgeCase &c = GetParam();
    const qint64 now = kMeasured + c.ageMs;
    const auto text = ReadingAge::staleText(kMeasured, now);
    if (!c.text) {
        EXPECT_FALSE(text.has_value());
        EXPECT_FALSE(ReadingAge::staleSeconds(kMeasured, now).has_value());
    } else {
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, *c.text ? QString::fromUtf8(*c.text) : Fmt::dateTime(kMeasured));
        EXPECT_DOUBLE_EQ(*ReadingAge::staleSeconds(kMeasured, now), double(c.ageMs) / 1000.0);
    }
    EXPECT_EQ(ReadingAge::nextChangeIn(kMeasured, now), c.nextChangeMs);
}

INSTANTIATE_TEST_SUITE_P(
    Ages, ReadingAgeTest,
    ::testing::Values(AgeCase{"JustMeasured", 0, std::nullopt, 90'001},
                      AgeCase{"AheadOfTheClock", -5'000, std::nullopt, 95'001},
                      AgeCase{"AtTheLimit", 90'000, std::nullopt, 1},
                      AgeCase{"JustPastTheLimit", 90'001, "il y a 1 min", 29'999},
                      AgeCase{"TwoMinutes", 120'000, "il y a 2 min", 60'000},
                      AgeCase{"LastMinuteOfTheHour", 3'599'500, "il y a 59 min", 500},
                      AgeCase{"AnHour", 3'600'000, nullptr, std::nullopt},
                      AgeCase{"ADay", 86'400'000, nullptr, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadingAgeNever, NothingMeasuredIsNeitherOldNorFollowed)
{
    EXPECT_FALSE(ReadingAge::staleText(std::nullopt, kMeasured).has_value());
    EXPECT_FALSE(ReadingAge::nextChangeIn(std::nullopt, kMeasured).has_value());
}

} // namespace
