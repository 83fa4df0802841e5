// The tracker pane's rules as tables: the value each control shows from the draft and the
// stored configuration, the numbers held to their rows' ranges, the SMS number's form, the
// revision line and the chart's days.

#include "Settings/TrackerRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;

struct CommitCase
{
    std::string name;
    QString key;
    QString typed;
    // The number left after holding it to the row's range, or empty when the text gives no number
    // to keep.
    std::optional<double> kept;
    friend void PrintTo(const CommitCase &c, std::ostream *os) { *os << c.name; }
};

class CommitTest : public ::testing::TestWithParam<CommitCase>
{
};

TEST_P(CommitTest, HoldsTheNumberToItsRow)
{
    EXPECT_EQ(TrackerRules::commit(GetParam().key, GetParam().typed), GetParam().kept);
}

// A number outside its range is moved to the nearest bound, not refused: 0 becomes 1, 5000 becomes
// 3600 and 50 becomes 100. Text that is no finite number keeps nothing. "1e400" is beyond what a
// double can hold and is not brought down to the row's maximum. A key without a row keeps nothing
// either, even for a valid number.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommitTest,
    ::testing::Values(CommitCase{"SamplingZeroIsOne", u"sampleIntervalSec"_s, u"0"_s, 1.0},
                      CommitCase{"SendingPastAnHour", u"sendIntervalSec"_s, u"5000"_s, 3600.0},
                      CommitCase{"CacheBelowItsFloor", u"cacheMaxPoints"_s, u"50"_s, 100.0},
                      CommitCase{"FractionWithAComma", u"sampleIntervalSec"_s, u"2,5"_s, 2.5},
                      CommitCase{"FractionWithAPoint", u"sampleIntervalSec"_s, u"2.5"_s, 2.5},
                      CommitCase{"SpacesAround", u"sendIntervalSec"_s, u" 60 "_s, 60.0},
                      CommitCase{"NotANumber", u"sendIntervalSec"_s, u"vite"_s, std::nullopt},
                      CommitCase{"Emptied", u"cacheMaxPoints"_s, QString(), std::nullopt},
                      CommitCase{"Infinite", u"cacheMaxPoints"_s, u"1e400"_s, std::nullopt},
                      CommitCase{"KeyWithoutARow", u"gnssMode"_s, u"5"_s, std::nullopt}),
    [](const auto &info) { return info.param.name; });

struct ShownCase
{
    std::string name;
    JSONValue::Object draft;
    // Empty means no configuration was read; a default TrackerConfig means one was read with no
    // value in it. The table expects the same shown values for both.
    std::optional<TrackerConfig> config;
    std::optional<double> sampling;
    int gnss;
    bool recording;
    QString phone;
    friend void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }
};

class ShownTest : public ::testing::TestWithParam<ShownCase>
{
};

// All four readers get the same draft and configuration. With neither source, value() stays empty,
// while the others fall back to 15, true and an empty number.
TEST_P(ShownTest, TheDraftWinsOverTheStoredConfiguration)
{
    const ShownCase &c = GetParam();
    EXPECT_EQ(TrackerRules::value(c.draft, c.config, u"sampleIntervalSec"_s), c.sampling);
    EXPECT_EQ(TrackerRules::gnssMode(c.draft, c.config), c.gnss);
    EXPECT_EQ(TrackerRules::recording(c.draft, c.config), c.recording);
    EXPECT_EQ(TrackerRules::smsPhone(c.draft, c.config), c.phone);
}

// Filled by position, so the order must follow the fields of TrackerConfig. Its mode, recording
// flag and phone differ from the fallbacks, so a reader that skipped the stored value would be
// caught.
const TrackerConfig kStored{10, 60, 5000, false, 5, u"+33612345678"_s, 4};

// An empty phone in the draft is an edit and hides the stored number. A draft value of the wrong
// kind is ignored: the text "3" leaves the stored 10, and the number 1 for recording leaves the
// stored false.
INSTANTIATE_TEST_SUITE_P(
    Sources, ShownTest,
    ::testing::Values(
        ShownCase{"NothingYet", {}, std::nullopt, std::nullopt, 15, true, QString()},
        ShownCase{"EmptyConfiguration", {}, TrackerConfig{}, std::nullopt, 15, true, QString()},
        ShownCase{"Stored", {}, kStored, 10.0, 5, false, u"+33612345678"_s},
        ShownCase{"Edited",
                  {{u"sampleIntervalSec"_s, JSONValue(2.5)}, {u"gnssMode"_s, JSONValue(9)},
                   {u"recording"_s, JSONValue(true)}, {u"smsPhone"_s, JSONValue(QString())}},
                  kStored, 2.5, 9, true, QString()},
        ShownCase{"EditedKindsOtherThanTheirs",
                  {{u"sampleIntervalSec"_s, JSONValue(u"3"_s)}, {u"recording"_s, JSONValue(1)}}, kStored, 10.0, 5,
                  false, u"+33612345678"_s}),
    [](const auto &info) { return info.param.name; });

} // namespace

TEST(TrackerRulesTest, FieldTextsAndTheRevisionLine)
{
    // Written with a decimal comma, which commit() reads back, and rounded to at most three
    // decimals: 1.23456 gives "1,235".
    EXPECT_EQ(TrackerRules::fieldText(2.5), u"2,5"_s);
    EXPECT_EQ(TrackerRules::fieldText(200000), u"200000"_s) << "no grouping the field could not read back";
    EXPECT_EQ(TrackerRules::fieldText(1.23456), u"1,235"_s);
    EXPECT_EQ(TrackerRules::fieldText(std::nullopt), QString());
    TrackerConfig config;
    EXPECT_EQ(TrackerRules::revisionText(config), u"—"_s);
    // The fraction is cut, not rounded, so 7.9 shows 7. A value too large for an integer, such as
    // 1e300, shows the same dash as a missing revision.
    config.revision = 7.9;
    EXPECT_EQ(TrackerRules::revisionText(config), u"révision 7"_s);
    config.revision = 1e300;
    EXPECT_EQ(TrackerRules::revisionText(config), u"—"_s);
    config.revision = -3;
    EXPECT_EQ(TrackerRules::revisionText(config), u"révision -3"_s);
}

TEST(TrackerRulesTest, OnlyAnInternationalNumberOrNoneMayDriveTheTracker)
{
    for (const QString &allowed : {QString(), u"+33612345678"_s, u"+1555"_s, u"+123456789012345"_s})
        EXPECT_TRUE(TrackerRules::isSmsPhoneAllowed(allowed)) << qPrintable(allowed);
    // The refusals mark the edges: no plus sign, a zero right after it, spaces, sixteen digits
    // where fifteen pass, a full-width digit among ASCII ones, and too few digits.
    for (const QString &refused : {u"0612345678"_s, u"+0612345678"_s, u"+33 6 12 34 56 78"_s, u"+1234567890123456"_s,
                                   u"+33６12345678"_s, u"+"_s, u"+3"_s})
        EXPECT_FALSE(TrackerRules::isSmsPhoneAllowed(refused)) << qPrintable(refused);
}

TEST(TrackerRulesTest, TheChartShowsTheLastFourteenDaysInTheServersOrder)
{
    // Each day's sent bytes equal its number, so the value tells which day was kept. Of days 1 to
    // 20 the last fourteen begin at 20 - 14 + 1 = 7. The padding gives "01" and not "1", to keep
    // the day's form.
    std::vector<CellularUsage::Period> daily;
    for (int d = 1; d <= 20; ++d)
        daily.push_back({double(d), 0, double(d), std::nullopt, u"2024-05-%1"_s.arg(d, 2, 10, QChar(u'0'))});
    const auto days = TrackerRules::chartDays(daily);
    // Fatal, because front() and back() below need a vector that is not empty.
    ASSERT_EQ(days.size(), 14u);
    EXPECT_EQ(days.front().txBytes, 7);
    EXPECT_EQ(TrackerRules::dayLabel(days.back()), u"20/05"_s);
    EXPECT_EQ(TrackerRules::chartDays({}).size(), 0u);
    EXPECT_EQ(TrackerRules::dayLabel(CellularUsage::Period{}), QString());
}
