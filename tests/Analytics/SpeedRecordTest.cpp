// The speed records decode strictly: no "daily", or one record short of a key, fails the whole
// reply; absent records stay absent through the device copy's encoding.

#include "Analytics/SpeedRecord.h"

#include "Core/APIClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase
{
    std::string name;
    QByteArray json;
    bool decodes;
};

class SpeedRecordDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SpeedRecordDecodeTest, DecodesOnlyCompleteReplies)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(SpeedRecordsSummary::fromBytes(c.json).has_value(), c.decodes);
}

INSTANTIATE_TEST_SUITE_P(SpeedRecord, SpeedRecordDecodeTest, ::testing::Values(
    DecodeCase{"Complete", R"({"vesselId":"v1","allTime":{"sog":7.1,"ts":1700000000000,"day":"2023-11-14"},
                "last24Hours":{"sog":6,"ts":1700000005000,"day":"2023-11-14"},
                "daily":[{"sog":7.1,"ts":1700000000000,"day":"2023-11-14"}]})", true},
    DecodeCase{"NothingButDaily", R"({"daily":[]})", true},
    DecodeCase{"NullOptionals", R"({"vesselId":null,"allTime":null,"daily":[]})", true},
    DecodeCase{"NoDaily", R"({"allTime":{"sog":7.1,"ts":1,"day":"d"}})", false},
    DecodeCase{"DailyNull", R"({"daily":null})", false},
    DecodeCase{"RecordWithoutDay", R"({"daily":[{"sog":7.1,"ts":1}]})", false},
    DecodeCase{"RecordWithFractionalTime", R"({"daily":[{"sog":7.1,"ts":1.5,"day":"d"}]})", false},
    DecodeCase{"AllTimeWithoutSpeed", R"({"allTime":{"ts":1,"day":"d"},"daily":[]})", false},
    DecodeCase{"Truncated", R"({"daily":[{"sog":7.1,)", false},
    DecodeCase{"NotAnObject", R"([])", false}),
    [](const auto &row) { return row.param.name; });

TEST(SpeedRecord, TheDeviceCopyReadsBackAsReceivedWithAbsentRecordsLeftOut)
{
    SpeedRecordsSummary summary;
    summary.last24Hours = SpeedRecord{12.345, 1'700'000'000'000, QStringLiteral("2023-11-14")};
    summary.daily = {*summary.last24Hours, SpeedRecord{3, 1'699'900'000'000, QStringLiteral("2023-11-13")}};
    const QByteArray bytes = APIClient::encode(summary.toJSON());
    EXPECT_FALSE(bytes.contains("allTime"));
    EXPECT_FALSE(bytes.contains("vesselId"));
    EXPECT_EQ(SpeedRecordsSummary::fromBytes(bytes), summary);
}

TEST(SpeedRecord, TenThousandDaysDecode)
{
    QByteArray json = R"({"daily":[)";
    for (int i = 0; i < 10'000; ++i)
        json += (i ? "," : "") + QByteArray(R"({"sog":5.5,"ts":)") + QByteArray::number(1'700'000'000'000 + qint64(i) * 86'400'000)
                + R"(,"day":"d"})";
    json += "]}";
    const auto summary = SpeedRecordsSummary::fromBytes(json);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->daily.size(), 10'000u);
}

} // namespace
