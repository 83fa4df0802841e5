/*
 * Compares the colours, labels and image names used to draw routes, wind, speed, current, sailing
 * angles and waypoint symbols with values written out by hand. In the parameterised groups a row
 * holds a case name, the input and the expected text, and one short test body passes the input to
 * a NavStyle function. Results are turned into standard strings where needed, so that both sides
 * compare by content. The tests share no changing state and can run in any order. The last one
 * ties two tables together by looking up each symbol's image name in PLSymbols.
 */
#include "Waypoints/NavStyle.h"

#include "Design/PLSymbols.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

// Every ordered comparison with NaN is false, so it shows where a chain of limits ends up when
// none of them matches.
constexpr double kStyleNaN = std::numeric_limits<double>::quiet_NaN();

// One conversion from hue in degrees, with saturation and lightness as fractions, to hex text. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct HslCase
{
    std::string name;
    double h, s, l;
    std::string expected;
    // GoogleTest finds this by argument lookup and prints the row's name in its messages instead
    // of the raw bytes of the struct.
    friend void PrintTo(const HslCase &c, std::ostream *os) { *os << c.name; }
};

class HslHexTest : public ::testing::TestWithParam<HslCase> {};
TEST_P(HslHexTest, Converts)
{
    EXPECT_EQ(NavStyle::hslHex(GetParam().h, GetParam().s, GetParam().l).toStdString(), GetParam().expected);
}
// Half grey is 0.5 × 255 = 127.5, rounded up to 128, or 80 in hex. In the last row the chroma is
// (1 - |2 × 1.5 - 1|) × 2 = -2 and the base is 1.5 + 1 = 2.5. That gives red 0.5, green 1.5 and
// blue 2.5, and limiting each to 1 gives 80, ff, ff.
INSTANTIATE_TEST_SUITE_P(NavStyle, HslHexTest, ::testing::Values(
    HslCase{"GreyHalfRoundsUp", 0, 0, 0.5, "#808080"},
    HslCase{"Green", 120, 1, 0.5, "#00ff00"},
    HslCase{"FullTurnFallsInTheLastSector", 360, 1, 0.5, "#ff0000"},
    HslCase{"Blue", 240, 1, 0.5, "#0000ff"},
    HslCase{"Black", 200, 0.5, 0, "#000000"},
    HslCase{"White", 200, 0.5, 1, "#ffffff"},
    HslCase{"OutOfRangeClampsEachChannel", 30, 2, 1.5, "#80ffff"}),
    [](const auto &row) { return row.param.name; });

struct RouteColorCase
{
    std::string name;
    QString id;
    std::string expected;
    friend void PrintTo(const RouteColorCase &c, std::ostream *os) { *os << c.name; }
};

// Expected colours computed apart from the code: the 31-multiplier hash of the UTF-16 units
// modulo 2^32, its signed magnitude modulo 330 plus 15 as hue, HSL(hue, 0.42, 0.58).
class RouteColorTest : public ::testing::TestWithParam<RouteColorCase> {};
TEST_P(RouteColorTest, IsStable) { EXPECT_EQ(NavStyle::routeColorHex(GetParam().id).toStdString(), GetParam().expected); }
// For "abc" the hash is 96354, which leaves 324 modulo 330, so the hue is 339. An empty id hashes
// to 0 and gets hue 15. The wave emoji takes two UTF-16 units, and each of them enters the hash.
// Changing the formula would recolour existing routes.
INSTANTIATE_TEST_SUITE_P(NavStyle, RouteColorTest, ::testing::Values(
    RouteColorCase{"Empty", QString(), "#c17d67"},
    RouteColorCase{"Abc", QStringLiteral("abc"), "#c16786"},
    RouteColorCase{"Long", QStringLiteral("route-2024-05-01-abcdef"), "#67c18f"},
    RouteColorCase{"NegativeHashUsesItsMagnitude", QStringLiteral("Traversée Açores"), "#67c1b3"},
    RouteColorCase{"OutsideTheBasicPlane", QStringLiteral("Traversée → Açores 🌊"), "#6789c1"}),
    [](const auto &row) { return row.param.name; });

struct BandCase
{
    std::string name;
    // A function pointer lets one test body cover the wind, speed and current scales, which share
    // the same signature.
    QString (*function)(double);
    double value;
    std::string expected;
    friend void PrintTo(const BandCase &c, std::ostream *os) { *os << c.name; }
};

class BandColorTest : public ::testing::TestWithParam<BandCase> {};
TEST_P(BandColorTest, Colours) { EXPECT_EQ(GetParam().function(GetParam().value).toStdString(), GetParam().expected); }
// A limit belongs to the band above it: 3.99 is still calm, while 4 is already light. NaN passes
// none of the limits and so ends in the strongest wind band.
INSTANTIATE_TEST_SUITE_P(NavStyle, BandColorTest, ::testing::Values(
    BandCase{"WindJustCalm", NavStyle::windColor, 3.99, "#878f98"},
    BandCase{"WindLightFromFour", NavStyle::windColor, 4, "#0277f8"},
    BandCase{"WindModerate", NavStyle::windColor, 14.9, "#2586a0"},
    BandCase{"WindFresh", NavStyle::windColor, 15, "#3b8963"},
    BandCase{"WindStrong", NavStyle::windColor, 29.9, "#a77027"},
    BandCase{"WindNearGaleFromThirty", NavStyle::windColor, 30, "#e13b5e"},
    BandCase{"WindNaNTakesTheLastBand", NavStyle::windColor, kStyleNaN, "#e13b5e"},
    BandCase{"SogSlow", NavStyle::sogColor, 1.99, "#767f8a"},
    BandCase{"SogEightPlus", NavStyle::sogColor, 8, "#658934"},
    BandCase{"CurrentWeak", NavStyle::currentColor, 0.24, "#878f98"},
    BandCase{"CurrentFromAQuarter", NavStyle::currentColor, 0.25, "#92c5fe"},
    BandCase{"CurrentOneAndAHalf", NavStyle::currentColor, 1.5, "#d39541"},
    BandCase{"CurrentStrong", NavStyle::currentColor, 2, "#eb7c93"}),
    [](const auto &row) { return row.param.name; });

TEST(NavStyleSailingTest, ColoursTheAngleOrTheEngine)
{
    EXPECT_EQ(NavStyle::sailingColor(false, 59.9), u"#0c78f0");
    EXPECT_EQ(NavStyle::sailingColor(false, 60), u"#2586a0");
    EXPECT_EQ(NavStyle::sailingColor(false, 170), u"#c2601f");
    // With the engine on, the angle no longer matters: 60 and 175 give the same colour, although
    // they fall in different bands under sail.
    EXPECT_EQ(NavStyle::sailingColor(true, 60), u"#d39541");
    EXPECT_EQ(NavStyle::sailingColor(true, 175), u"#d39541");
}

struct PointOfSailCase
{
    std::string name;
    // No value means the engine's state is unknown, which is handled as sailing: the row with -100
    // still gets its point of sail.
    std::optional<bool> engine;
    std::optional<double> twa;
    std::optional<std::string> expected;
    friend void PrintTo(const PointOfSailCase &c, std::ostream *os) { *os << c.name; }
};

class PointOfSailTest : public ::testing::TestWithParam<PointOfSailCase> {};
TEST_P(PointOfSailTest, Labels)
{
    const auto label = NavStyle::pointOfSailLabel(GetParam().engine, GetParam().twa);
    // The label is read only when there is one. Both branches then have the same optional type as
    // the expected value, so a missing label differs from an empty one.
    EXPECT_EQ(label ? std::optional(label->toStdString()) : std::nullopt, GetParam().expected);
}
// The sign only tells the side, so -100 is labelled like 100. A missing angle gives no label even
// under engine, and NaN counts as a missing angle.
INSTANTIATE_TEST_SUITE_P(NavStyle, PointOfSailTest, ::testing::Values(
    PointOfSailCase{"EngineWithoutAngle", true, std::nullopt, std::nullopt},
    PointOfSailCase{"Engine", true, 45, "Moteur"},
    PointOfSailCase{"PortBeamWithoutEngineFlag", std::nullopt, -100, "Travers"},
    PointOfSailCase{"CloseHauled", false, 40, "Près"},
    PointOfSailCase{"CloseReach", false, 60, "Bon plein"},
    PointOfSailCase{"BroadReach", false, 110, "Largue"},
    PointOfSailCase{"DeepReach", false, -140, "Grand largue"},
    PointOfSailCase{"Running", false, 170, "Vent arrière"},
    PointOfSailCase{"NaNAngle", false, kStyleNaN, std::nullopt}),
    [](const auto &row) { return row.param.name; });

TEST(NavStyleDistributionTest, LabelsKnownKeysAndKeepsOthers)
{
    // The entry's own label is "x" wherever the key should decide, so an "x" in the result would
    // show that the key was not recognised.
    const auto label = [](const char *key, const char *own) {
        return NavStyle::distributionLabel({QString::fromUtf8(key), QString::fromUtf8(own), 1, 10}).toStdString();
    };
    EXPECT_EQ(label("close_hauled", "x"), "Près · < 60°");
    EXPECT_EQ(label("running", "x"), "Vent arrière · 170–180°");
    EXPECT_EQ(label("near_gale", "x"), "Fort · 30 kn et +");
    EXPECT_EQ(label("sog_8_plus", "x"), "8 kn et +");
    EXPECT_EQ(label("sail:Hors plage", "x"), "Hors plage");
    EXPECT_EQ(label("sog_2_4", "2–4 kn"), "2–4 kn");
    EXPECT_EQ(label("sail:Génois", "Génois"), "Génois");
}

TEST(NavStyleDistributionTest, EveryBandHasAColour)
{
    const auto &colors = NavStyle::distributionColors();
    // The exact count means that adding or removing a band requires a change here as well.
    EXPECT_EQ(colors.size(), 17);
    EXPECT_EQ(colors.value(QStringLiteral("strong")), u"#a77027");
    EXPECT_EQ(colors.value(QStringLiteral("deep_reach")), u"#917930");
}

TEST(NavStyleSymbolTest, EverySymbolHasItsColourLabelAndImage)
{
    // The rows are listed by hand, so a new symbol needs its own row here. The symbol table test
    // further down goes through `kAll` instead.
    const struct
    {
        WaypointSymbol symbol;
        const char *color, *label, *image;
    } rows[] = {
        {WaypointSymbol::Pin, "#005ca8", "Repère", "mappin"},
        {WaypointSymbol::Anchor, "#3e4db9", "Mouillage", "anchor"},
        {WaypointSymbol::Harbor, "#6141b1", "Port", "sailboat"},
        {WaypointSymbol::Flag, "#006e46", "Étape", "flag"},
        {WaypointSymbol::Buoy, "#8f4401", "Bouée", "cone"},
        {WaypointSymbol::Danger, "#aa181e", "Danger", "exclamationmark.triangle"},
        {WaypointSymbol::Fish, "#046a6a", "Pêche", "fish"},
        {WaypointSymbol::Star, "#715901", "Favori", "star"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(NavStyle::symbolColorHex(row.symbol).toStdString(), row.color);
        EXPECT_EQ(NavStyle::symbolLabel(row.symbol).toStdString(), row.label);
        EXPECT_EQ(NavStyle::symbolImage(row.symbol).toStdString(), row.image);
    }
}

} // namespace

namespace {

// Every waypoint symbol is drawn from the symbol table, never as its placeholder square.
TEST(NavStyleSymbolTest, EverySymbolImageIsInTheSymbolTable)
{
    // A failed expectation doesn't stop the loop, so one run reports all missing images, each by
    // its name.
    for (WaypointSymbol symbol : WaypointSymbols::kAll)
        EXPECT_TRUE(PLSymbols::codepoint(NavStyle::symbolImage(symbol))) << qPrintable(NavStyle::symbolImage(symbol));
}

} // namespace
