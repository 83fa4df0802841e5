/*
 * Checks how a waypoint being edited turns typed text into coordinates and saved coordinates back
 * into text. The work has two levels: parse reads a plain number and accepts infinity and NaN,
 * while coordinates reads both fields of a draft, understands degrees, minutes, seconds and
 * hemisphere letters too, and gives a pair only if both are within range. In the other direction,
 * coordinate writes a rounded number that parse must read back exactly, and from uses the same
 * precision to fill a draft from a saved waypoint.
 */
#include "Waypoints/WaypointDraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

// Texts are UTF-8: "\u00A0" is the no-break space, "\u2212" the minus sign, "\u00B0" the degree sign.

namespace {

struct ParseCase
{
    std::string name;
    // A std::string and not a C string, because one row holds a NUL that would end a C string
    // early.
    std::string text;
    std::optional<double> expected;
    // GoogleTest finds this friend through the argument's type and prints the row's name in place
    // of its contents, some of which are invisible characters.
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
};

class CoordinateParseTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(CoordinateParseTest, Reads)
{
    // The size is passed explicitly so that the embedded NUL and what follows reach the parser.
    const auto value = WaypointDraft::parse(QString::fromUtf8(GetParam().text.data(), qsizetype(GetParam().text.size())));
    // Must stop the test on a mismatch, since both optionals are dereferenced below.
    ASSERT_EQ(value.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (!value)
        return;
    // NaN is not equal to itself, so an equality check would fail even when the parser is right.
    if (std::isnan(*GetParam().expected)) {
        EXPECT_TRUE(std::isnan(*value));
    } else {
        EXPECT_EQ(*value, *GetParam().expected);
    }
}
// Spaces, tabs and both no-break spaces around the number are ignored, and a comma serves as
// decimal point. Hexadecimal floats are read as well: 0x1p3 is 1 × 2³ = 8. Infinity and NaN pass
// here and are stopped later by the range check in coordinates.
INSTANTIATE_TEST_SUITE_P(Accepted, CoordinateParseTest, ::testing::Values(
    ParseCase{"Decimal", "43.5", 43.5},
    ParseCase{"CommaWithSpacesAround", " 43,5 ", 43.5},
    ParseCase{"NoBreakSpaceAndTab", "\u00A043,5\t", 43.5},
    ParseCase{"NarrowNoBreakSpace", "\u202F-4,49", -4.49},
    ParseCase{"NegativeDecimal", "-48.1173", -48.1173},
    ParseCase{"NegativeWithComma", "-48,1173", -48.1173},
    ParseCase{"ExplicitPlus", "+48.1173", 48.1173},
    ParseCase{"Exponent", "1e1", 10},
    ParseCase{"HexadecimalFloat", "0x1p3", 8},
    ParseCase{"LeadingPoint", ".5", 0.5},
    ParseCase{"TrailingPoint", "5.", 5},
    ParseCase{"Infinity", "inf", HUGE_VAL},
    ParseCase{"NotANumber", "nan", std::nan("")}),
    [](const auto &row) { return row.param.name; });
// The text must be one number from end to end. Line breaks are not trimmed as spaces are, a comma
// together with a point is refused, and neither the typographic minus nor non-Latin digits count.
// Notations with degrees or a hemisphere belong to coordinates, not to this function. The NUL row
// needs its length of 5, four characters plus the NUL.
INSTANTIATE_TEST_SUITE_P(Refused, CoordinateParseTest, ::testing::Values(
    ParseCase{"Empty", "", std::nullopt},
    ParseCase{"OnlySpaces", " \u00A0\t", std::nullopt},
    ParseCase{"LeadingLineBreak", "\n43.5", std::nullopt},
    ParseCase{"TrailingLineBreak", "43.5\n", std::nullopt},
    ParseCase{"DegreesAndDecimalMinutes", "48\u00B007.038'N", std::nullopt},
    ParseCase{"DegreesMinutesWithSpaces", "48 7.038 N", std::nullopt},
    ParseCase{"HemisphereFirst", "N48.1173", std::nullopt},
    ParseCase{"HemisphereLast", "48.1173N", std::nullopt},
    ParseCase{"HemisphereAfterSpace", "43.5 N", std::nullopt},
    ParseCase{"DegreesAndMinutes", "43\u00B030'", std::nullopt},
    ParseCase{"TwoNumbers", "43 30", std::nullopt},
    ParseCase{"TwoCommas", "43,5,1", std::nullopt},
    ParseCase{"GroupedThousands", "1,234.5", std::nullopt},
    ParseCase{"MinusSign", "\u221248.1173", std::nullopt},
    ParseCase{"ArabicIndicDigits", "\u0664\u0663", std::nullopt},
    ParseCase{"EmbeddedNul", std::string("43.5\0", 5), std::nullopt},
    ParseCase{"Word", "quarante", std::nullopt},
    ParseCase{"LoneSign", "-", std::nullopt},
    ParseCase{"LonePoint", ".", std::nullopt}),
    [](const auto &row) { return row.param.name; });

struct CoordinatesCase
{
    std::string name;
    QString lat;
    QString lng;
    // Latitude then longitude; no value as soon as one of the two can't be used.
    std::optional<std::pair<double, double>> expected;
    friend void PrintTo(const CoordinatesCase &c, std::ostream *os) { *os << c.name; }
};

class DraftCoordinatesTest : public ::testing::TestWithParam<CoordinatesCase> {};
TEST_P(DraftCoordinatesTest, Reads)
{
    WaypointDraft draft;
    draft.lat = GetParam().lat;
    draft.lng = GetParam().lng;
    EXPECT_EQ(draft.coordinates(), GetParam().expected);
}
// The limits themselves are valid, and 90.0000001 is already outside. 48°07.038'N is 48 + 7.038 /
// 60 = 48.1173; the W makes 4°29.4' into -4.49, and O, for ouest, does the same. The pairs are
// compared exactly, so the expected sums spell out the zero seconds and follow the order degrees,
// minutes, seconds; rearranging them could change the last bit. An E on the latitude is refused
// instead of being ignored.
INSTANTIATE_TEST_SUITE_P(WaypointDraft, DraftCoordinatesTest, ::testing::Values(
    CoordinatesCase{"Typed", QStringLiteral(" 43,5 "), QStringLiteral("-1.25"), std::pair{43.5, -1.25}},
    CoordinatesCase{"NorthPoleAndAntimeridian", QStringLiteral("90"), QStringLiteral("180"), std::pair{90.0, 180.0}},
    CoordinatesCase{"SouthPoleAndWestLimit", QStringLiteral("-90"), QStringLiteral("-180"), std::pair{-90.0, -180.0}},
    CoordinatesCase{"PastTheNorthPole", QStringLiteral("90.0000001"), QStringLiteral("0"), std::nullopt},
    CoordinatesCase{"PastTheAntimeridian", QStringLiteral("0"), QStringLiteral("180.000001"), std::nullopt},
    CoordinatesCase{"Infinite", QStringLiteral("inf"), QStringLiteral("0"), std::nullopt},
    CoordinatesCase{"NotANumber", QStringLiteral("0"), QStringLiteral("nan"), std::nullopt},
    CoordinatesCase{"EmptyLongitude", QStringLiteral("43.5"), QString(), std::nullopt},
    CoordinatesCase{"SailorsNotation", QStringLiteral("48°07.038'N"), QStringLiteral("4°29.4'W"),
                    std::pair{48 + 7.038 / 60 + 0.0 / 3600, -(4 + 29.4 / 60 + 0.0 / 3600)}},
    CoordinatesCase{"SpacedWithLetters", QStringLiteral("46° 12.5' N"), QStringLiteral("3° 20' O"),
                    std::pair{46 + 12.5 / 60 + 0.0 / 3600, -(3 + 20.0 / 60 + 0.0 / 3600)}},
    CoordinatesCase{"SecondsAndLetterFirst", QStringLiteral("S 33 51 35.9"), QStringLiteral("E 151 12 40"),
                    std::pair{-(33 + 51.0 / 60 + 35.9 / 3600), 151 + 12.0 / 60 + 40.0 / 3600}},
    CoordinatesCase{"LongitudeLetterOnTheLatitude", QStringLiteral("46° 12.5' E"), QStringLiteral("3"), std::nullopt},
    CoordinatesCase{"AWordForTheHemisphere", QStringLiteral("46° 12.5' Nord"), QStringLiteral("3"), std::nullopt}),
    [](const auto &row) { return row.param.name; });

struct WriteCase
{
    std::string name;
    double degrees;
    std::string expected;
    friend void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }
};

class CoordinateWriteTest : public ::testing::TestWithParam<WriteCase> {};
TEST_P(CoordinateWriteTest, WritesAndReadsBack)
{
    const QString text = WaypointDraft::coordinate(GetParam().degrees);
    EXPECT_EQ(text.toStdString(), GetParam().expected);
    const auto back = WaypointDraft::parse(text);
    ASSERT_TRUE(back);
    // Exact equality is meant: the text must lose nothing beyond the rounding to a millionth of a
    // degree.
    EXPECT_EQ(*back, std::round(GetParam().degrees * 1e6) / 1e6);
}
// After rounding, the shortest text that reads back is written, with ".0" added to whole numbers.
// Below 0.0001 it switches to an exponent, so 0.00005 is "5e-05". Halves go away from zero:
// -0.0000025 is -2.5 millionths and becomes -3e-06. -1e-7 rounds to zero but keeps its sign, hence
// "-0.0".
INSTANTIATE_TEST_SUITE_P(WaypointDraft, CoordinateWriteTest, ::testing::Values(
    WriteCase{"RoundedToTheMicroDegree", 43.1234567, "43.123457"},
    WriteCase{"CameraLatitudeRounded", 47.1234567, "47.123457"},
    WriteCase{"ShortestText", 47.25, "47.25"},
    WriteCase{"WholeLatitude", 47, "47.0"},
    WriteCase{"OneMicroDegreeInExponentForm", 0.000001, "1e-06"},
    WriteCase{"WholeGetsAPointZero", 45, "45.0"},
    WriteCase{"Negative", -4.49, "-4.49"},
    WriteCase{"Zero", 0, "0.0"},
    WriteCase{"TinyNegativeIsMinusZero", -1e-7, "-0.0"},
    WriteCase{"ExponentBelowATenThousandth", 0.00005, "5e-05"},
    WriteCase{"TenThousandthStaysDecimal", 0.0001, "0.0001"},
    WriteCase{"HalfMicroDegreeAwayFromZero", -0.0000025, "-3e-06"},
    WriteCase{"Antimeridian", 180, "180.0"}),
    [](const auto &row) { return row.param.name; });

TEST(WaypointDraftTest, FromASavedWaypoint)
{
    SavedWaypoint waypoint;
    waypoint.id = QStringLiteral("wp-1");
    waypoint.name = QStringLiteral("Les Pierres Noires");
    waypoint.lat = 48.3123456789;
    waypoint.lng = -4.9;
    waypoint.symbol = WaypointSymbol::Danger;
    waypoint.listId = QStringLiteral("iroise");
    const WaypointDraft draft = WaypointDraft::from(waypoint);
    EXPECT_EQ(draft, (WaypointDraft{QStringLiteral("wp-1"), QStringLiteral("Les Pierres Noires"),
                                    QStringLiteral("48.312346"), QStringLiteral("-4.9"), WaypointSymbol::Danger,
                                    QStringLiteral("iroise")}));
    // The draft reads back the rounded 48.312346, not the saved 48.3123456789, so passing through
    // a draft costs the digits after the sixth decimal.
    EXPECT_EQ(draft.coordinates(), (std::pair{48.312346, -4.9}));
}

TEST(WaypointDraftTest, DefaultsToANewPinInTheDefaultList)
{
    const WaypointDraft draft;
    // No id marks a waypoint that has not been saved yet, as opposed to the draft made from "wp-1"
    // above.
    EXPECT_FALSE(draft.id);
    EXPECT_EQ(draft.symbol, WaypointSymbol::Pin);
    EXPECT_EQ(draft.listId, u"default");
    // Both fields start empty, and empty text is no coordinate; a fresh draft does not stand for
    // the point 0, 0.
    EXPECT_FALSE(draft.coordinates());
}

} // namespace
