// The telemetry records on the wire: decoding rules, encoding, the derived wind angle and angle wrapping.

#include "Core/JSONDecode.h"
#include "Shared/TelemetryModels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One JSON text and whether it must decode. The text is kept as raw bytes, so a case can hold
// members that a TelemetryPoint could never hold itself.
struct PointDecodeCase
{
    std::string name;
    const char *json;
    bool decodes;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
    // instead of a dump of its bytes.
    friend void PrintTo(const PointDecodeCase &c, std::ostream *os) { *os << c.name; }
};

class PointDecodeTest : public ::testing::TestWithParam<PointDecodeCase>
{
};

} // namespace

TEST_P(PointDecodeTest, AcceptsOnlyWellTypedPoints)
{
    const PointDecodeCase &c = GetParam();
    // Only the outcome counts, so the decoded record is discarded. A refusal must be a
    // JSONDecodeError: another exception type fails the case too.
    if (c.decodes)
        EXPECT_NO_THROW((void)JSONDecode::record<TelemetryPoint>(QByteArray(c.json)));
    else
        EXPECT_THROW((void)JSONDecode::record<TelemetryPoint>(QByteArray(c.json)), JSONDecodeError);
}

// The cases come in contrasts. A null is fine for the optional sog but not for the required lat,
// an unknown key is ignored while a known key of the wrong type is refused, and neither "5.2" nor
// 1.5 is converted to fit. The last two show that a bad extra refuses the whole point, not just
// the extras. The lambda turns each name into part of a test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wire, PointDecodeTest,
    ::testing::Values(PointDecodeCase{"Minimal", R"({"ts":1,"lat":47.5,"lng":-3.5})", true},
                      PointDecodeCase{"NullSog", R"({"ts":1,"lat":47.5,"lng":-3.5,"sog":null})", true},
                      PointDecodeCase{"UnknownKey", R"({"ts":1,"lat":47.5,"lng":-3.5,"spin":3})", true},
                      PointDecodeCase{"SogAsString", R"({"ts":1,"lat":47.5,"lng":-3.5,"sog":"5.2"})", false},
                      PointDecodeCase{"NoTs", R"({"lat":47.5,"lng":-3.5})", false},
                      PointDecodeCase{"FractionalTs", R"({"ts":1.5,"lat":47.5,"lng":-3.5})", false},
                      PointDecodeCase{"NullLat", R"({"ts":1,"lat":null,"lng":-3.5})", false},
                      PointDecodeCase{"ExtrasNotObject", R"({"ts":1,"lat":47.5,"lng":-3.5,"nmea":3})", false},
                      PointDecodeCase{"ExtraAsString", R"({"ts":1,"lat":47.5,"lng":-3.5,"nmea":{"depth":"3"}})", false}),
    [](const auto &info) { return info.param.name; });

namespace {

// One member with a value at or past its limit. Unlike a wrong type, such a value must not make
// the decoding throw.
struct PointRangeCase
{
    std::string name;
    const char *members; ///< appended to a plausible point
    std::optional<double> TelemetryPoint::*field; ///< null: the member is `extra` of the nmea extras
    NMEAExtras::Field extra;
    // What the member must hold after decoding; nullopt when the value is out of range.
    std::optional<double> read;
    friend void PrintTo(const PointRangeCase &c, std::ostream *os) { *os << c.name; }
};

class PointRangeTest : public ::testing::TestWithParam<PointRangeCase>
{
};

} // namespace

TEST_P(PointRangeTest, ReadsAnImpossibleValueAsAbsent)
{
    const PointRangeCase &c = GetParam();
    // The literal ends in a comma and the closing brace is added last, so `members` must be bare
    // JSON members without a comma at either end: `"sog":-5` gives
    // {"ts":1,"lat":47.5,"lng":-3.5,"alt":2,"sog":-5}.
    const auto point = JSONDecode::record<TelemetryPoint>(
        QByteArray(R"({"ts":1,"lat":47.5,"lng":-3.5,"alt":2,)") + c.members + '}');
    EXPECT_EQ(point.alt, 2.0) << "the point and its other values are kept";
    if (c.field) {
        EXPECT_EQ(point.*c.field, c.read);
    } else {
        // Checked before the dereference below. It is also a rule of its own: NegativeDepth sends
        // extras whose only value is dropped, and the extras object must still be there.
        ASSERT_TRUE(point.nmea);
        EXPECT_EQ((*point.nmea).*c.extra, c.read);
    }
}

// Limits are inclusive where a case sits on one: a heading of 360, an awa of -180 and a stw of 0
// are read as sent. The huge values such as 1e308 are finite doubles, so a check for infinity
// alone would let them through. The last case drops a depth of -3 yet still reads the waterTemp of
// 14 beside it.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PointRangeTest,
    ::testing::Values(
        PointRangeCase{"NegativeSog", R"("sog":-5)", &TelemetryPoint::sog, nullptr, std::nullopt},
        PointRangeCase{"HugeSog", R"("sog":1e308)", &TelemetryPoint::sog, nullptr, std::nullopt},
        PointRangeCase{"TopSog", R"("sog":100)", &TelemetryPoint::sog, nullptr, 100.0},
        PointRangeCase{"NegativeStw", R"("stw":-1e300)", &TelemetryPoint::stw, nullptr, std::nullopt},
        PointRangeCase{"StoppedStw", R"("stw":0)", &TelemetryPoint::stw, nullptr, 0.0},
        PointRangeCase{"CogPastAFullTurn", R"("cog":720)", &TelemetryPoint::cog, nullptr, std::nullopt},
        PointRangeCase{"HeadingNegative", R"("heading":-400)", &TelemetryPoint::heading, nullptr, std::nullopt},
        PointRangeCase{"HeadingNorthAs360", R"("heading":360)", &TelemetryPoint::heading, nullptr, 360.0},
        PointRangeCase{"HugeTwd", R"("twd":1e300)", &TelemetryPoint::twd, nullptr, std::nullopt},
        PointRangeCase{"NegativeTws", R"("tws":-8)", &TelemetryPoint::tws, nullptr, std::nullopt},
        PointRangeCase{"AwaPastHalfATurn", R"("awa":999)", &TelemetryPoint::awa, nullptr, std::nullopt},
        PointRangeCase{"AwaFullToPort", R"("awa":-180)", &TelemetryPoint::awa, nullptr, -180.0},
        PointRangeCase{"HugeAws", R"("aws":200.5)", &TelemetryPoint::aws, nullptr, std::nullopt},
        PointRangeCase{"NegativeSats", R"("sats":-3)", &TelemetryPoint::sats, nullptr, std::nullopt},
        PointRangeCase{"ManySats", R"("sats":255)", &TelemetryPoint::sats, nullptr, 255.0},
        PointRangeCase{"NegativeHdop", R"("hdop":-0.5)", &TelemetryPoint::hdop, nullptr, std::nullopt},
        PointRangeCase{"NegativeDepth", R"("nmea":{"depth":-1e308})", nullptr, &NMEAExtras::depth, std::nullopt},
        PointRangeCase{"DeepestSea", R"("nmea":{"depth":12000})", nullptr, &NMEAExtras::depth, 12000.0},
        PointRangeCase{"HumidityPastFull", R"("nmea":{"humidity":101})", nullptr, &NMEAExtras::humidity, std::nullopt},
        PointRangeCase{"ExtrasKeepTheirOthers", R"("nmea":{"depth":-3,"waterTemp":14})", nullptr,
                       &NMEAExtras::waterTemp, 14.0}),
    [](const auto &info) { return info.param.name; });

TEST(TelemetryPointTest, ReadsEveryMemberAndWritesOnlyPresentOnes)
{
    // The adjacent raw strings are joined by the compiler into one JSON object, so each piece
    // carries its own commas.
    const auto point = JSONDecode::record<TelemetryPoint>(QByteArray(
        R"({"ts":1700000000250,"lat":47.7,"lng":-3.9,"sog":6.1,"stw":5.9,"cog":40,"alt":2,"sats":11,"hdop":0.8,)"
        R"("heading":38,"tws":14,"twd":280,"awa":-60,"aws":17,"windSource":"nmea","windModelName":"m",)"
        R"("nmea":{"depth":22.5,"waterTemp":14.2,"crossTrack":0.1},"source":"tracker","provider":"p"})"));
    // The time is in milliseconds and far above the 32-bit range, so it needs a 64-bit integer all
    // the way; the trailing 250 shows that the part below a second is not lost.
    EXPECT_EQ(point.ts, 1700000000250);
    EXPECT_EQ(point.date().toMSecsSinceEpoch(), 1700000000250);
    ASSERT_TRUE(point.nmea);
    EXPECT_EQ(point.nmea->depth, 22.5);
    EXPECT_EQ(point.nmea->crossTrack, 0.1);
    EXPECT_FALSE(point.nmea->rpm);
    EXPECT_EQ(point.windModelName, QStringLiteral("m"));
    EXPECT_EQ(JSONDecode::record<TelemetryPoint>(point.toJSON()), point) << "a round trip keeps every member";

    TelemetryPoint bare;
    bare.ts = 5;
    bare.lat = 1;
    bare.lng = 2;
    // The comparison is byte for byte: keys come out sorted, whole numbers have no decimal point,
    // and absent members leave no key at all rather than a null.
    EXPECT_EQ(bare.toJSON().data(), QByteArray(R"({"lat":1,"lng":2,"ts":5})"));
}

// Points share the texts they repeat; a text that changes, comes back or is mistyped is still read as it stands.
TEST(TelemetryPointTest, ReadsTheTextsOfAListAsEachPointHasThem)
{
    // "tracke" is a prefix of the text before it, so a comparison that stopped at the shorter
    // length would wrongly reuse "tracker". The two spellings of été, escaped and plain UTF-8,
    // must end up as the same string.
    const auto points = JSONDecode::list<TelemetryPoint>(QByteArray(
        R"([{"ts":1,"lat":0,"lng":0,"source":"tracker","provider":"p"},)"
        R"({"ts":2,"lat":0,"lng":0,"source":"tracker","provider":"p2","windSource":"nmea"},)"
        R"({"ts":3,"lat":0,"lng":0,"source":"tracke","windModelName":"\u00e9t\u00e9"},)"
        R"({"ts":4,"lat":0,"lng":0,"source":"tracker","windModelName":"été"}])"));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].source, QStringLiteral("tracker"));
    EXPECT_EQ(points[1].provider, QStringLiteral("p2"));
    EXPECT_EQ(points[2].source, QStringLiteral("tracke"));
    // The third point has no provider, so the "p2" of the second must not carry over to it.
    EXPECT_FALSE(points[2].provider);
    EXPECT_EQ(points[3].source, QStringLiteral("tracker"));
    EXPECT_EQ(points[2].windModelName, QString::fromUtf8("été"));
    EXPECT_EQ(points[3].windModelName, points[2].windModelName);
    // The second point's source is a number. The good text read just before must not stand in for
    // it, and one bad point refuses the whole list.
    EXPECT_THROW((void)JSONDecode::list<TelemetryPoint>(QByteArray(R"([{"ts":1,"lat":0,"lng":0,"source":"a"},)"
                                                                   R"({"ts":2,"lat":0,"lng":0,"source":7}])")),
                 JSONDecodeError);
}

TEST(TelemetryPointTest, ExtrasAreEmptyOnlyWithoutAnyValue)
{
    NMEAExtras extras;
    EXPECT_TRUE(NMEAExtrasCoding::isEmpty(extras));
    // Zero is used because a test for truth instead of presence would take it for no value, and an
    // empty tank would vanish from the extras.
    extras.fuelLevel = 0;
    EXPECT_FALSE(NMEAExtrasCoding::isEmpty(extras)) << "a zero is a value";
    EXPECT_EQ(NMEAExtrasCoding::toJSON(extras).data(), QByteArray(R"({"fuelLevel":0})"));
}

TEST(VesselStatusTest, OnlyOnlineIsRequired)
{
    const auto status = JSONDecode::record<VesselStatusFull>(QByteArray(R"({"online":true})"));
    EXPECT_TRUE(status.online);
    EXPECT_FALSE(status.vesselId);
    EXPECT_FALSE(status.status);
    // Another valid member does not make up for the missing `online`.
    EXPECT_THROW((void)JSONDecode::record<VesselStatusFull>(QByteArray(R"({"vesselId":"v1"})")), JSONDecodeError);
    const auto full = JSONDecode::record<VesselStatusFull>(
        QByteArray(R"({"online":false,"status":{"operator":"Orange F","queue":3,"csq":20}})"));
    ASSERT_TRUE(full.status);
    // The JSON key is "operator", a reserved word in C++, so the member it is read into has a
    // different name.
    EXPECT_EQ(full.status->operatorName, u"Orange F"_qs);
    EXPECT_EQ(full.status->queue, 3);
}

namespace {

// Angles in degrees; an empty optional stands for a direction the point does not have.
struct WindAngleCase
{
    std::string name;
    std::optional<double> twd, heading, cog;
    std::optional<double> twa;
    friend void PrintTo(const WindAngleCase &c, std::ostream *os) { *os << c.name; }
};

class WindAngleTest : public ::testing::TestWithParam<WindAngleCase>
{
};

} // namespace

TEST_P(WindAngleTest, SignedAgainstHeadingElseCourse)
{
    const WindAngleCase &c = GetParam();
    TelemetryPoint point;
    point.twd = c.twd;
    point.heading = c.heading;
    point.cog = c.cog;
    const auto twa = point.twa();
    // Presence is compared first and ends the test on a mismatch, so both optionals are known to
    // be set when they are dereferenced below.
    ASSERT_EQ(twa.has_value(), c.twa.has_value());
    if (twa) {
        EXPECT_NEAR(*twa, *c.twa, 1e-9);
    }
}

// The angle is twd minus the heading, or minus the course without a heading, wrapped to a half
// turn either side. FromStarboard: 10 - 350 = -340, plus 360 gives 20. FromPort: 350 - 10 = 340,
// minus 360 gives -20. DeadAft stays at +180, not -180, and CourseWithoutHeading gives 45 - 90 =
// -45.
INSTANTIATE_TEST_SUITE_P(Angles, WindAngleTest,
                         ::testing::Values(WindAngleCase{"FromStarboard", 10, 350, {}, 20},
                                           WindAngleCase{"FromPort", 350, 10, {}, -20},
                                           WindAngleCase{"DeadAft", 190, 10, {}, 180},
                                           WindAngleCase{"CourseWithoutHeading", 45, {}, 90, -45},
                                           WindAngleCase{"NoDirection", {}, 10, 10, {}},
                                           WindAngleCase{"NoReference", 45, {}, {}, {}}),
                         [](const auto &info) { return info.param.name; });
