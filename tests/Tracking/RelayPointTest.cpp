// The relay point's wire form, line by line as the queue and the upload write it.

#include "Core/APIError.h"
#include "NMEA/Model/NMEAInstruments.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Tracking/RelayIngest.h"
#include "Tracking/RelayPoint.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN never equals itself, so a row holding it could not pass the round-trip comparison; such rows
// expect no bytes and never get that far.
constexpr double kRelayNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRelayInf = std::numeric_limits<double>::infinity();

// The time needs more than 32 bits and ends in odd milliseconds, so narrowing or rounding to
// seconds would show. Both coordinates are exact in binary and print with few digits.
RelayPoint relayBase()
{
    return RelayPoint::make(1'700'000'000'123, 47.5, -3.25);
}

struct RelayWriteCase
{
    const char *name;
    RelayPoint point;
    std::optional<QByteArray> expected; ///< none: the point has no JSON form
};

/** Rows print as their names, not as bytes. */
void PrintTo(const RelayWriteCase &row, std::ostream *out)
{
    *out << row.name;
}

// Takes a plain function pointer, so a lambda in the table must not capture anything. The change
// is made to a fresh copy of the base point, and rows cannot affect one another.
RelayPoint relayWith(void (*change)(RelayPoint &))
{
    RelayPoint point = relayBase();
    change(point);
    return point;
}

class RelayPointWriteTest : public ::testing::TestWithParam<RelayWriteCase>
{
};

// Keys are compared byte for byte, order included. Whole numbers carry no fraction: an altitude of
// 12.0 is written as 12. A single non-finite number refuses the whole point instead of leaving
// that member out.
const RelayWriteCase kRelayWriteCases[] = {
    {"OnlyTimeAndPosition", relayBase(), QByteArray(R"({"ts":1700000000123,"lat":47.5,"lng":-3.25})")},
    {"EveryMemberInTableOrder", relayWith([](RelayPoint &p) {
         p.sog = 6.2, p.cog = 271, p.stw = 5.9, p.alt = 12.0, p.sats = 9, p.hdop = 0.8, p.heading = 268.5;
         p.tws = 14.1, p.twd = 300, p.awa = -35, p.aws = 18.25;
         // The extras are optional and must exist before a member is set through the arrow; going
         // through an empty optional is undefined behaviour.
         p.nmea = NMEAExtras{};
         p.nmea->depth = 8.4;
     }),
     QByteArray(R"({"ts":1700000000123,"lat":47.5,"lng":-3.25,"sog":6.2,"cog":271,"stw":5.9,"alt":12,"sats":9,)"
                R"("hdop":0.8,"heading":268.5,"tws":14.1,"twd":300,"awa":-35,"aws":18.25,"nmea":{"depth":8.4}})")},
    {"EmptyExtrasLeftOut", relayWith([](RelayPoint &p) { p.nmea = NMEAExtras{}; }),
     QByteArray(R"({"ts":1700000000123,"lat":47.5,"lng":-3.25})")},
    {"ShortestRoundTripFraction", relayWith([](RelayPoint &p) { p.sog = 0.1 + 0.2; }),
     QByteArray(R"({"ts":1700000000123,"lat":47.5,"lng":-3.25,"sog":0.30000000000000004})")},
    {"NegativeTime", relayWith([](RelayPoint &p) { p.ts = -5; }), QByteArray(R"({"ts":-5,"lat":47.5,"lng":-3.25})")},
    {"NaNLatitudeRefused", relayWith([](RelayPoint &p) { p.lat = kRelayNaN; }), std::nullopt},
    {"InfiniteLongitudeRefused", relayWith([](RelayPoint &p) { p.lng = -kRelayInf; }), std::nullopt},
    {"NaNSpeedRefused", relayWith([](RelayPoint &p) { p.sog = kRelayNaN; }), std::nullopt},
    {"InfiniteWindRefused", relayWith([](RelayPoint &p) { p.aws = kRelayInf; }), std::nullopt},
    {"NaNExtraRefused", relayWith([](RelayPoint &p) {
         p.nmea = NMEAExtras{};
         // The bad number sits one level down, in the nested object, and must still refuse the
         // point around it.
         p.nmea->pressure = kRelayNaN;
     }),
     std::nullopt},
};

} // namespace

TEST_P(RelayPointWriteTest, WritesCompactOrderedJSONOrRefuses)
{
    const RelayWriteCase &row = GetParam();
    const std::optional<QByteArray> bytes = row.point.encoded();
    // Two empty optionals compare equal, so a refusing row passes here and skips the block below.
    EXPECT_EQ(bytes, row.expected);
    if (bytes) {
        // Reading back would not notice a written null, because the reader takes null for absent.
        // This check does.
        EXPECT_FALSE(bytes->contains("null"));
        const std::optional<RelayPoint> back = RelayPoint::fromLine(*bytes);
        ASSERT_TRUE(back);
        // An empty extras set reads back as absent: that is how it was written.
        RelayPoint expected = row.point;
        // An extras set equal to a default one is dropped from the expectation; one with a depth
        // of 8.4 stays.
        if (expected.nmea && *expected.nmea == NMEAExtras{})
            expected.nmea.reset();
        // Exact equality, also for the fractions: 0.1 + 0.2 has to come back as the same double,
        // which the shorter text 0.3 would not give.
        EXPECT_EQ(*back, expected);
    }
}

// The names become part of the test names, so they must be unique and hold letters, digits or
// underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, RelayPointWriteTest, ::testing::ValuesIn(kRelayWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct RelayReadCase
{
    const char *name;
    QByteArray line;
    bool readable;
};

/** Rows print as their names, not as bytes. */
void PrintTo(const RelayReadCase &row, std::ostream *out)
{
    *out << row.name;
}

class RelayPointReadTest : public ::testing::TestWithParam<RelayReadCase>
{
};

// Time, latitude and longitude are required, so null there fails, while null in an optional member
// counts as absent. A wrong type fails even in an optional member. The time must be a whole number
// that fits: 1.5 is not rounded, and 1e19 lies above the signed 64-bit limit of about 9.22e18.
const RelayReadCase kRelayReadCases[] = {
    {"AnyMemberOrder", R"({"lng":2,"sog":3,"ts":10,"lat":1})", true},
    {"NullIsAbsent", R"({"ts":10,"lat":1,"lng":2,"sog":null,"nmea":null})", true},
    {"UnknownKeysIgnored", R"({"ts":10,"lat":1,"lng":2,"extra":[1,2]})", true},
    {"FractionalTime", R"({"ts":1.5,"lat":1,"lng":2})", false},
    {"TimeBeyond64Bits", R"({"ts":1e19,"lat":1,"lng":2})", false},
    {"MissingTime", R"({"lat":1,"lng":2})", false},
    {"NullLatitude", R"({"ts":10,"lat":null,"lng":2})", false},
    {"TextSpeed", R"({"ts":10,"lat":1,"lng":2,"sog":"6"})", false},
    {"Array", R"([10,1,2])", false},
    {"CutShort", R"({"ts":10,"lat":1,"l)", false},
    {"Empty", "", false},
};

} // namespace

// Checks whether a line is accepted; the values read are compared in the write test's round trip.
TEST_P(RelayPointReadTest, ReadsOnlyWellFormedPoints)
{
    const RelayReadCase &row = GetParam();
    EXPECT_EQ(RelayPoint::fromLine(row.line).has_value(), row.readable);
}

INSTANTIATE_TEST_SUITE_P(Rows, RelayPointReadTest, ::testing::ValuesIn(kRelayReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The input values all differ, so two members swapped in apply() would show.
TEST(RelayPointTest, InstrumentsGiveTrueHeadingWindAndExtras)
{
    NMEAInstruments instruments;
    instruments.heading = 181;
    instruments.stw = 5.5;
    instruments.trueWindSpeed = 12;
    instruments.trueWindDirection = 250;
    instruments.apparentWindAngle = 40;
    instruments.apparentWindSpeed = 16;
    instruments.extras.depth = 4;
    RelayPoint point = relayBase();
    point.apply(instruments);
    // An empty optional is unequal to any number, so this also checks that the heading is present.
    EXPECT_EQ(point.heading, 181);
    EXPECT_EQ(point.stw, 5.5);
    EXPECT_EQ(point.tws, 12);
    EXPECT_EQ(point.twd, 250);
    EXPECT_EQ(point.awa, 40);
    EXPECT_EQ(point.aws, 16);
    ASSERT_TRUE(point.nmea);
    EXPECT_EQ(point.nmea->depth, 4);
}

TEST(RelayPointTest, HeadingFromTheFeedIsTrueEvenWhenTheFeedGivesAMagneticOne)
{
    TestAsync::VirtualTime time;
    BoatDataStore local;
    // The empty fields are the deviation; 2.0,W is a westerly variation, which is subtracted from
    // the magnetic heading: 12 - 2 = 10 true.
    const QString sentence = QStringLiteral("$IIHDG,12.0,,,2.0,W");
    ASSERT_TRUE(NMEA0183Parser::parse(sentence, local, NMEAInstant::now(time.clock())));
    ASSERT_EQ(local.heading(), 12); // the store's own heading is magnetic
    RelayPoint point = relayBase();
    point.apply(local.instruments());
    ASSERT_TRUE(point.heading);
    EXPECT_NEAR(*point.heading, 10, 1e-9);
}

TEST(RelayIngestBodyTest, WritesPointsLiveStatusAndFirmwareInOrder)
{
    IngestStatus status;
    status.operatorName = QStringLiteral("Orange");
    status.queue = 2;
    // With nothing queued, the points stay as an empty array and the status as an empty object.
    EXPECT_EQ(RelayIngest::body({}, relayBase(), IngestStatus{}, QStringLiteral("pl-1.0")),
              QByteArray(R"({"points":[],"live":{"ts":1700000000123,"lat":47.5,"lng":-3.25},"status":{},"fw":"pl-1.0"})"));
    // Without a live point its key is left out altogether. Two identical points are both written,
    // not merged.
    EXPECT_EQ(RelayIngest::body({relayBase(), relayBase()}, std::nullopt, status, QStringLiteral("x")),
              QByteArray(R"({"points":[{"ts":1700000000123,"lat":47.5,"lng":-3.25},{"ts":1700000000123,"lat":47.5,)"
                         R"("lng":-3.25}],"status":{"operator":"Orange","queue":2},"fw":"x"})"));
}

TEST(RelayIngestBodyTest, NonFiniteNumberAnywhereFailsTheWholeBody)
{
    RelayPoint bad = relayBase();
    bad.cog = kRelayNaN;
    IngestStatus badStatus;
    badStatus.hdop = kRelayInf;
    // Gives the error's text, or an empty string if nothing was thrown or the error has no
    // description; neither matches the expected text. Another exception type would pass through
    // and fail the test.
    const auto refusal = [](auto &&make) {
        try {
            (void)make();
        } catch (const APIError &error) {
            return error.errorDescription().value_or(QString());
        }
        return QString();
    };
    const QString text = QStringLiteral("Requête impossible à encoder.");
    // The good point ahead of the bad one does not save the body: the bad one is not skipped.
    EXPECT_EQ(refusal([&] { return RelayIngest::body({relayBase(), bad}, std::nullopt, {}, {}); }), text);
    EXPECT_EQ(refusal([&] { return RelayIngest::body({}, bad, {}, {}); }), text);
    EXPECT_EQ(refusal([&] { return RelayIngest::body({}, std::nullopt, badStatus, {}); }), text);
}
