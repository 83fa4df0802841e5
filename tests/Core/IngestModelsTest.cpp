// The tracker ingest records: every status field optional, the "operator" key, and the
// forgiving reading of the GNSS mode.

#include "Core/APIClient.h"
#include "Core/IngestModels.h"

#include <gtest/gtest.h>

TEST(IngestStatusTest, OperatorTravelsUnderItsWireKey)
{
    IngestStatus status;
    // A field that is not set is left out of the object, not written as null, so a fresh status
    // encodes as {}.
    EXPECT_EQ(status.toJSON(), JSONValue(JSONValue::Object{}));
    status.queue = 3;
    EXPECT_EQ(status.toJSON(), JSONValue::object({{"queue", 3}}));
    status.operatorName = QStringLiteral("Orange F");
    EXPECT_EQ(*status.toJSON()["operator"], JSONValue("Orange F"));
    // The member's own name is not a key in either direction: it is absent from the output, and on
    // input it is passed over without an error, leaving operatorName empty.
    EXPECT_EQ(status.toJSON()["operatorName"], nullptr);
    EXPECT_FALSE(APIClient::decode<IngestStatus>(R"({"operatorName":"SFR"})").operatorName);
    EXPECT_EQ(APIClient::decode<IngestStatus>(status.toJSON().data()).operatorName, QStringLiteral("Orange F"));
    // queue takes whole numbers, so 2.5 is refused rather than rounded, and the failure reaches
    // the caller as an APIError.
    EXPECT_THROW((void)APIClient::decode<IngestStatus>(R"({"queue":2.5})"), APIError);
}

struct GnssCase
{
    std::string name;
    // Raw JSON, pasted into the document as it stands, so a text value has to bring its own
    // quotes.
    QByteArray value;
    std::optional<QString> mode;
    friend void PrintTo(const GnssCase &c, std::ostream *os) { *os << c.name; }
};

class DeviceConfigGnssTest : public ::testing::TestWithParam<GnssCase>
{
};

TEST_P(DeviceConfigGnssTest, ReadsTextOrIntegerAndKeepsTheOtherFields)
{
    // The mode comes last, so its value and a closing brace complete the text: the Integer case
    // ends in "gnssMode":3}.
    const DeviceConfig config = APIClient::decode<DeviceConfig>(
        R"({"revision":4,"sampleIntervalSec":5,"sendIntervalSec":30,"recording":true,"gnssMode":)" + GetParam().value + "}");
    EXPECT_EQ(config.gnssMode, GetParam().mode);
    EXPECT_EQ(config.revision, 4);
    EXPECT_EQ(config.sendIntervalSec, 30);
    EXPECT_EQ(config.recording, true);
    // Encoding goes by what was decoded, not by the source text: the integer 3 was kept as the
    // text "3" and is written back as a string, while a mode that could not be read leaves no key.
    const JSONValue json = config.toJSON();
    if (GetParam().mode)
        EXPECT_EQ(*json["gnssMode"], JSONValue(*GetParam().mode));
    else
        EXPECT_EQ(json["gnssMode"], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Values, DeviceConfigGnssTest,
                         ::testing::Values(GnssCase{"Text", "\"gps+glonass\"", QStringLiteral("gps+glonass")},
                                           GnssCase{"Integer", "3", QStringLiteral("3")},
                                           GnssCase{"NegativeInteger", "-2", QStringLiteral("-2")},
                                           GnssCase{"Fraction", "3.5", std::nullopt},
                                           GnssCase{"Boolean", "true", std::nullopt},
                                           GnssCase{"Null", "null", std::nullopt},
                                           GnssCase{"Object", "{}", std::nullopt}),
                         [](const auto &info) { return info.param.name; });

struct ResponseCase
{
    std::string name;
    QByteArray json;
    bool decodes;
    // Looked at only when decodes is true.
    bool hasConfig;
    friend void PrintTo(const ResponseCase &c, std::ostream *os) { *os << c.name; }
};

class IngestResponseTest : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P(IngestResponseTest, Decodes)
{
    if (!GetParam().decodes) {
        EXPECT_THROW((void)APIClient::decode<IngestResponse>(GetParam().json), APIError);
        return;
    }
    const IngestResponse response = APIClient::decode<IngestResponse>(GetParam().json);
    EXPECT_EQ(response.config.has_value(), GetParam().hasConfig);
    EXPECT_EQ(APIClient::decode<IngestResponse>(response.toJSON().data()).accepted, response.accepted);
}

// A null config counts as absent, and accepted may be 0 or -1 but has to be there. An error inside
// a config that is present fails the whole reply: "revision":"2" is text where a number is
// expected, and the config being optional does not soften that.
INSTANTIATE_TEST_SUITE_P(
    Replies, IngestResponseTest,
    ::testing::Values(ResponseCase{"Plain", R"({"ok":true,"accepted":12,"serverTime":99})", true, false},
                      ResponseCase{"NullConfig", R"({"ok":true,"accepted":0,"serverTime":99,"config":null})", true, false},
                      ResponseCase{"WithConfig", R"({"ok":true,"accepted":-1,"serverTime":99,"config":{"revision":2}})", true, true},
                      ResponseCase{"WithoutAccepted", R"({"ok":true,"serverTime":99})", false, false},
                      ResponseCase{"NullOk", R"({"ok":null,"accepted":1,"serverTime":99})", false, false},
                      ResponseCase{"ConfigRevisionAsText",
                                   R"({"ok":true,"accepted":1,"serverTime":99,"config":{"revision":"2"}})", false, false}),
    [](const auto &info) { return info.param.name; });
