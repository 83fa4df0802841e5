// Cutting an event stream into events: pieces, comments, blank lines, other names and bounds.

#include "Shared/SSEDecoder.h"

#include <gtest/gtest.h>

namespace {

using SSEEvent = SSEDecoder::Event;

struct SSECase
{
    std::string name;
    std::vector<QByteArray> pieces;
    std::vector<SSEEvent> events;
    friend void PrintTo(const SSECase &c, std::ostream *os) { *os << c.name; }
};

class SSEDecoderTest : public ::testing::TestWithParam<SSECase>
{
};

SSEEvent telemetryEvent(const char *data)
{
    return {"telemetry", data};
}

} // namespace

TEST_P(SSEDecoderTest, GivesTheEventsOfTheStream)
{
    SSEDecoder decoder;
    std::vector<SSEEvent> events;
    for (const QByteArray &piece : GetParam().pieces) {
        for (SSEEvent &event : decoder.feed(piece))
            events.push_back(std::move(event));
    }
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SSEDecoderTest,
    ::testing::Values(
        SSECase{"OneEvent", {"event: telemetry\ndata: {\"a\":1}\n\n"}, {telemetryEvent("{\"a\":1}")}},
        SSECase{"NoBlankLineNoEvent", {"event: telemetry\ndata: {\"a\":1}\n"}, {}},
        SSECase{"SplitAnywhere", {"ev", "ent: tele", "metry\r\nda", "ta: {\"a\"", ":1}\r", "\n", "\r\n"},
                {telemetryEvent("{\"a\":1}")}},
        SSECase{"DataLinesJoinedWithALineFeed", {"event: telemetry\ndata: {\"a\":\ndata:  1}\n\n"},
                {telemetryEvent("{\"a\":\n1}")}},
        SSECase{"EmptyDataLineStillJoins", {"data: a\ndata:\ndata: b\n\n"}, {{"", "a\n\nb"}}},
        SSECase{"NameTrimmed", {"event:telemetry\n\nevent: \t telemetry \t\n\n"},
                {telemetryEvent(""), telemetryEvent("")}},
        SSECase{"OtherNameKept", {"event: Telemetry\ndata: x\n\n"}, {{"Telemetry", "x"}}},
        SSECase{"DataWithoutName", {"data: x\n\n"}, {{"", "x"}}},
        SSECase{"CommentsAndFieldsIgnored", {": ping\nid: 4\nretry: 10\nevent: telemetry\n: mid\ndata: 1\n\n"},
                {telemetryEvent("1")}},
        SSECase{"BlankLinesAlone", {"\n\n\r\n"}, {}},
        SSECase{"NameResetAfterEvent", {"event: telemetry\ndata: 1\n\ndata: 2\n\n"}, {telemetryEvent("1"), {"", "2"}}}),
    [](const auto &info) { return info.param.name; });

TEST(SSEDecoderBoundsTest, DropsAnOverlongLineAndGoesOn)
{
    SSEDecoder decoder;
    const QByteArray huge(SSEDecoder::kLineLimit / 4 + 1, 'x');
    EXPECT_TRUE(decoder.feed("event: telemetry\ndata: ").empty());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(decoder.feed(huge).empty()) << "a line that never ends holds no more than the limit";
    EXPECT_TRUE(decoder.feed("\n\n").empty()) << "the broken line is gone, and with it the event's data";
    const auto events = decoder.feed("event: telemetry\ndata: 1\n\n");
    EXPECT_EQ(events, std::vector<SSEEvent>{telemetryEvent("1")});
}

TEST(SSEDecoderBoundsTest, DropsAnEventWhoseDataGrowsPastTheLimit)
{
    SSEDecoder decoder;
    const QByteArray line = "data: " + QByteArray(SSEDecoder::kLineLimit / 2, 'y') + '\n';
    EXPECT_TRUE(decoder.feed(QByteArray("event: telemetry\n" + line + line + line + "\n")).empty());
    EXPECT_EQ(decoder.feed("event: telemetry\ndata: 2\n\n"), std::vector<SSEEvent>{telemetryEvent("2")});
}
