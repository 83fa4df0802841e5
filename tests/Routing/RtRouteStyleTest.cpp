/*
 * Checks the colours, band keys and French labels that routes are shown with. Some tests pin exact
 * hex values or words at the limits between bands; others measure contrast, where a colour may
 * change as long as it reaches 3:1 against its ground. The band functions share a convention the
 * cases rely on: a value equal to a limit belongs to the band above it, and NaN ends in the last
 * band. The last test ties the colour map's keys to the vocabulary's band tables, so the two have
 * to change together.
 */
#include "Design/PLPalette.h"
#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/RtRouteStyle.h"
#include "Routing/Results/RtRoadbook.h"

#include "Support/Contrast.h"

#include <QtCore/QSet>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRtNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRtInf = std::numeric_limits<double>::infinity();

// The units 0x915 0x9 0x1e 0xc 0x2 hash to exactly -2^31 in signed 32-bit arithmetic.
const QString kMostNegativeHash = QString(QList<QChar>{QChar(0x915), QChar(0x9), QChar(0x1e), QChar(0xc), QChar(0x2)}.data(), 5);

struct TraceCase
{
    const char *name;
    QString id;
    double hue;
    const char *color; // HSL(hue, 0.42, 0.58), from Python's colorsys
};

void PrintTo(const TraceCase &row, std::ostream *os) { *os << row.name; }

class RtTraceColorTest : public ::testing::TestWithParam<TraceCase>
{
};

TEST_P(RtTraceColorTest, HueAndColour)
{
    EXPECT_EQ(RtRouteStyle::traceHue(GetParam().id), GetParam().hue);
    EXPECT_EQ(RtRouteStyle::hslHex(RtRouteStyle::traceHue(GetParam().id), 0.42, 0.58), QLatin1String(GetParam().color));
}

namespace {

double rtTestContrast(const QString &color, const QString &ground)
{
    return TestQuick::contrast(QColor::fromString(color), QColor::fromString(ground));
}

} // namespace

// The traces stand out on the map's sea and land of their look, and from each other: no two
// share a colour, and the first six keep different roles when night red recolours them by hue.
TEST(RtTracePaletteTest, ApartAndAtLeastThreeToOneOnTheMapsGrounds)
{
    // Both arrays need the same length: the ?: in the loop below picks between them, and arrays of
    // different sizes would turn into pointers that a range-for can't walk.
    const QString light[] = {u"#a7c8de"_s, u"#efe9dc"_s};
    const QString dark[] = {u"#10222f"_s, u"#2a3138"_s};
    // Holds the light and the dark colours together, so a slot's two looks must differ as well,
    // not only the slots.
    QSet<QString> seen;
    // Colours after the night-red change; two that turn out alike would leave fewer than six
    // entries.
    QSet<QRgb> night;
    for (size_t slot = 0; slot < RtRouteStyle::kTraceColorCount; ++slot) {
        for (const bool isDark : {false, true}) {
            const QString color = RtRouteStyle::traceHex(slot, isDark);
            EXPECT_FALSE(seen.contains(color)) << qPrintable(color);
            seen.insert(color);
            for (const QString &ground : isDark ? dark : light)
                EXPECT_GE(rtTestContrast(color, ground), 3.0) << qPrintable(color) << " on " << qPrintable(ground);
        }
        if (slot < 6)
            night.insert(PLPalette::resolve(PLPalette::Theme::NightRed).nightOf(QColor(RtRouteStyle::traceHex(slot, false))).rgb());
    }
    EXPECT_EQ(night.size(), 6);
    // A slot past the palette starts over: slot kTraceColorCount has slot 0's colour.
    EXPECT_EQ(RtRouteStyle::traceHex(RtRouteStyle::kTraceColorCount, false), RtRouteStyle::traceHex(0, false));
}

// Each id keeps its colour while it stays; new ids take the colours least used, lowest first.
TEST(RtTracePaletteTest, SlotsStayWithTheirIdsAndNewOnesTakeTheFreeColours)
{
    auto slots = RtRouteStyle::traceSlots({u"a"_s, u"b"_s, u"c"_s}, {});
    EXPECT_EQ(slots, (std::map<QString, size_t>{{u"a"_s, 0}, {u"b"_s, 1}, {u"c"_s, 2}}));
    // "b" went and "d", "e" came: "a" and "c" keep theirs, "d" takes the one "b" left
    slots = RtRouteStyle::traceSlots({u"a"_s, u"c"_s, u"d"_s, u"e"_s}, slots);
    // After b leaves, slot 1 and the slots from 3 up are free: d comes first and takes 1, e takes
    // 3.
    EXPECT_EQ(slots, (std::map<QString, size_t>{{u"a"_s, 0}, {u"c"_s, 2}, {u"d"_s, 1}, {u"e"_s, 3}}));
    // past the palette every colour is used once before any twice
    std::vector<QString> many;
    for (int i = 0; i < int(RtRouteStyle::kTraceColorCount) + 2; ++i)
        many.push_back(QString::number(i));
    slots = RtRouteStyle::traceSlots(many, {});
    EXPECT_EQ(slots.at(QString::number(RtRouteStyle::kTraceColorCount)), 0u);
    EXPECT_EQ(slots.at(QString::number(RtRouteStyle::kTraceColorCount + 1)), 1u);
}

// The lanes' colours, every band's (points of sail, wind, speed, current) and the roadbook's engine stand 3:1 or more on white and on the dark panels.
TEST(RtLaneColorTest, LanesAndSpeedBandsReadOnLightAndDarkPanels)
{
    std::vector<QString> colors;
    // A sample every five degrees round the circle, 72 colours in all.
    for (int hue = 0; hue < 360; hue += 5)
        colors.push_back(RtRouteStyle::laneHex(hue));
    for (const QString &band : RtRouteStyle::distributionColors())
        colors.push_back(band);
    // One speed from each of the six current bands, whose limits are 0.25, 0.5, 1, 1.5 and 2
    // knots.
    for (const double knots : {0.0, 0.3, 0.6, 1.2, 1.8, 3.0})
        colors.push_back(RtRouteStyle::currentHex(knots));
    colors.push_back(RtRoadbook::kEngineHex);
    colors.push_back(RtRoadbook::kNoBandHex);
    colors.push_back(RtRoadbook::kOutOfRangeHex);
    for (const QString &color : colors) {
        // One colour serves both looks, so it has to be dark enough for white and light enough for
        // the dark panels at once.
        for (const QString &ground : {u"#ffffff"_s, PLPalette::resolve(PLPalette::Theme::Dark).panel.name(),
                                     PLPalette::resolve(PLPalette::Theme::Dark).panelAlt.name()})
            EXPECT_GE(rtTestContrast(color, ground), 3.0) << qPrintable(color) << " on " << qPrintable(ground);
    }
}

// 0.249 and 0.25 straddle the first limit: the limit itself belongs to the faster band. From 2
// knots on the colour is the one wind has from 30 knots, and NaN gets it too.
TEST(RtCurrentColorTest, CurrentsTakeTheWindBandsColoursAtTheirOwnSpeeds)
{
    const std::pair<double, const char *> rows[] = {{0, "#878f98"},    {0.249, "#878f98"}, {0.25, "#0277f8"},
                                                    {0.5, "#2586a0"},  {1.0, "#3b8963"},   {1.5, "#a77027"},
                                                    {2.0, "#e13b5e"},  {9, "#e13b5e"},
                                                    {std::numeric_limits<double>::quiet_NaN(), "#e13b5e"}};
    for (const auto &[knots, color] : rows)
        EXPECT_EQ(RtRouteStyle::currentHex(knots), QLatin1String(color)) << knots;
}

// The expected hues fit 15 plus the remainder by 330 of the magnitude of a 32-bit hash that
// multiplies by 31 and adds each UTF-16 unit, so they lie between 15 and 344. The text 0 is unit
// 48, giving 63; abc hashes to 96354, remainder 324, giving 339. The magnitude of -2^31 doesn't
// fit in 32 signed bits, so it has to be taken in a wider or unsigned type: 2147483648 leaves 68,
// giving 83.
INSTANTIATE_TEST_SUITE_P(Ids, RtTraceColorTest,
                         ::testing::Values(TraceCase{"Empty", QString(), 15, "#c17d67"},
                                           TraceCase{"MostNegativeHashTakesItsMagnitude", kMostNegativeHash, 83, "#9ec167"},
                                           TraceCase{"Abc", u"abc"_s, 339, "#c16786"},
                                           TraceCase{"TenThousandUnits", QString(10'000, u'x'), 289, "#b067c1"},
                                           TraceCase{"ZeroDigit", u"0"_s, 63, "#bcc167"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct HslCase
{
    const char *name;
    // Hue in degrees, the other two as fractions from 0 to 1.
    double hue, saturation, lightness;
    const char *expected; // Python's colorsys.hls_to_rgb, channels × 255 rounded half up
};

void PrintTo(const HslCase &row, std::ostream *os) { *os << row.name; }

class RtHslHexTest : public ::testing::TestWithParam<HslCase>
{
};

TEST_P(RtHslHexTest, Converts)
{
    const HslCase &row = GetParam();
    EXPECT_EQ(RtRouteStyle::hslHex(row.hue, row.saturation, row.lightness), QLatin1String(row.expected));
}

// Hue is taken modulo a full turn: -30 counts as 330 and 390 as 30. For Magenta, saturation 0.5 at
// lightness 0.25 spreads the channels from 0.125 to 0.375, which times 255 gives 31.9 and 95.6,
// rounded to 0x20 and 0x60. A half rounds up: the grey's 76.5 becomes 77, 0x4d. A NaN hue or an
// infinite lightness still has to give a valid colour.
INSTANTIATE_TEST_SUITE_P(Colours, RtHslHexTest,
                         ::testing::Values(HslCase{"Red", 0, 1, 0.5, "#ff0000"}, HslCase{"Yellow", 60, 1, 0.5, "#ffff00"},
                                           HslCase{"Green", 120, 1, 0.5, "#00ff00"}, HslCase{"Blue", 240, 1, 0.5, "#0000ff"},
                                           HslCase{"Magenta", 300, 0.5, 0.25, "#602060"},
                                           HslCase{"GreyHasEqualPairs", 200, 0, 0.3, "#4d4d4d"},
                                           HslCase{"TraceOrange", 30, 0.42, 0.58, "#c19467"},
                                           HslCase{"TraceBlue", 210, 0.42, 0.58, "#6794c1"},
                                           HslCase{"TraceLastHue", 344, 0.42, 0.58, "#c1677f"},
                                           HslCase{"NegativeHueTurnsBack", -30, 1, 0.5, "#ff0080"},
                                           HslCase{"HuePastAFullTurn", 390, 1, 0.5, "#ff8000"},
                                           HslCase{"HueNotANumberCountsAsZero", kRtNaN, 1, 0.5, "#ff0000"},
                                           HslCase{"LightnessInfinite", 30, 1, kRtInf, "#000000"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct BandCase
{
    const char *name;
    // A pointer, so one table can drive the wind, speed and sailing functions, which share this
    // signature.
    QString (*function)(double);
    double value;
    const char *expected;
};

void PrintTo(const BandCase &row, std::ostream *os) { *os << row.name; }

class RtBandTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(RtBandTest, Bands)
{
    EXPECT_EQ(GetParam().function(GetParam().value), QString::fromUtf8(GetParam().expected));
}

// Each lower limit is inclusive: wind 3.99 is calm and 4 is the next band, and 60° is already
// close reach. A negative angle is not turned into its magnitude: -120 lies below the first limit
// and counts as close-hauled, so the sign matters to callers.
INSTANTIATE_TEST_SUITE_P(
    Bands, RtBandTest,
    ::testing::Values(BandCase{"WindJustCalm", RtRouteStyle::windHex, 3.99, "#878f98"},
                      BandCase{"WindLightFromFour", RtRouteStyle::windHex, 4, "#0277f8"},
                      BandCase{"WindNearGaleFromThirty", RtRouteStyle::windHex, 30, "#e13b5e"},
                      BandCase{"WindNotANumber", RtRouteStyle::windHex, kRtNaN, "#e13b5e"},
                      BandCase{"SogSlow", RtRouteStyle::sogHex, 1.5, "#767f8a"},
                      BandCase{"SogSixToEight", RtRouteStyle::sogHex, 6, "#2f8e5f"},
                      BandCase{"SogEightAndMore", RtRouteStyle::sogHex, 8, "#658934"},
                      BandCase{"SogNotANumber", RtRouteStyle::sogHex, kRtNaN, "#658934"},
                      BandCase{"SailingSixtyIsCloseReach", RtRouteStyle::sailingKey, 60, "close_reach"},
                      BandCase{"SailingOneSeventyIsRunning", RtRouteStyle::sailingKey, 170, "running"},
                      BandCase{"SailingNegativeIsCloseHauled", RtRouteStyle::sailingKey, -120, "close_hauled"},
                      BandCase{"SailingBeam", RtRouteStyle::sailingKey, 85, "beam_reach"},
                      BandCase{"SailingNotANumber", RtRouteStyle::sailingKey, kRtNaN, "running"}),
    [](const auto &info) { return std::string(info.param.name); });

struct PointLabelCase
{
    const char *name;
    // Takes precedence over the angle: the Engine case has 45°, which would otherwise be Près.
    bool engine;
    double twa;
    QString expected;
};

void PrintTo(const PointLabelCase &row, std::ostream *os) { *os << row.name; }

class RtSailingPointLabelTest : public ::testing::TestWithParam<PointLabelCase>
{
};

TEST_P(RtSailingPointLabelTest, Labels)
{
    RtRoutePoint point;
    point.engine = GetParam().engine;
    point.twaDeg = GetParam().twa;
    EXPECT_EQ(RtRouteStyle::sailingPointLabel(point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Points, RtSailingPointLabelTest,
                         ::testing::Values(PointLabelCase{"Engine", true, 45, u"Moteur"_s},
                                           PointLabelCase{"CloseHauled", false, 45, u"Près"_s},
                                           PointLabelCase{"CloseReach", false, 70, u"Bon plein"_s},
                                           PointLabelCase{"Beam", false, 90, u"Travers"_s},
                                           PointLabelCase{"Broad", false, 120, u"Largue"_s},
                                           PointLabelCase{"Deep", false, 150, u"Grand largue"_s},
                                           PointLabelCase{"Running", false, 175, u"Vent arrière"_s},
                                           PointLabelCase{"NegativeAngleAsItIs", false, -150, u"Près"_s},
                                           PointLabelCase{"NotANumber", false, kRtNaN, u"Vent arrière"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

struct DistributionCase
{
    const char *name;
    QString key;
    QString expected;
};

void PrintTo(const DistributionCase &row, std::ostream *os) { *os << row.name; }

class RtDistributionLabelTest : public ::testing::TestWithParam<DistributionCase>
{
};

TEST_P(RtDistributionLabelTest, Labels)
{
    // Its own label is the fallback for keys without a fixed text; the two numbers play no part in
    // the expected labels.
    const RouteDistributionItem item{GetParam().key, u"engine label"_s, 1, 10};
    EXPECT_EQ(RtRouteStyle::distributionLabel(item), GetParam().expected);
}

// The ranges repeat the band limits, such as 170° for running and 4 knots for calm, so a changed
// limit needs its label changed too. A key starting with sail: shows what follows it. sog_2_4 has
// no fixed text and keeps the item's own label, although sog_8_plus has one.
INSTANTIATE_TEST_SUITE_P(Rows, RtDistributionLabelTest,
                         ::testing::Values(DistributionCase{"CloseHauled", u"close_hauled"_s, u"Près · < 60°"_s},
                                           DistributionCase{"Running", u"running"_s, u"Vent arrière · 170–180°"_s},
                                           DistributionCase{"Calm", u"calm"_s, u"Calme · 0–4 kn"_s},
                                           DistributionCase{"NearGale", u"near_gale"_s, u"Fort · 30 kn et +"_s},
                                           DistributionCase{"FastSog", u"sog_8_plus"_s, u"8 kn et +"_s},
                                           DistributionCase{"OutOfRange", u"sail:Hors plage"_s, u"Hors plage"_s},
                                           DistributionCase{"OtherSogKeepsItsLabel", u"sog_2_4"_s, u"engine label"_s},
                                           DistributionCase{"UnknownKeepsItsLabel", u"other"_s, u"engine label"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtDistributionColorsTest, EveryBandKeyHasAColour)
{
    const auto &colors = RtRouteStyle::distributionColors();
    EXPECT_EQ(colors.size(), 17);
    // The factors stretch one list over each scale: 0 to 180° for the sailing angle, 0 to 40 knots
    // of wind and 0 to 10 knots of speed.
    for (const double value : {0.0, 5.0, 10.0, 20.0, 25.0, 40.0}) {
        EXPECT_TRUE(colors.contains(RtRouteStyle::sailingKey(value * 4.5))) << value;
        EXPECT_FALSE(RtRouteStyle::windHex(value).isEmpty()) << value;
        EXPECT_FALSE(RtRouteStyle::sogHex(value / 4).isEmpty()) << value;
    }
}

TEST(RtDistributionColorsTest, TheBandTablesKeysAreTheColouredOnes)
{
    const auto &colors = RtRouteStyle::distributionColors();
    QSet<QString> keys;
    for (const RoutingVocabulary::BandTable *table :
         {&RoutingVocabulary::kSailingBands, &RoutingVocabulary::kWindBands, &RoutingVocabulary::kSogBands})
        for (const QString &key : table->keys()) {
            EXPECT_TRUE(colors.contains(key)) << key.toStdString();
            keys.insert(key);
        }
    // With every table key coloured, equal sizes also rule out a colour whose key no table has. A
    // key used by two tables would count once.
    EXPECT_EQ(keys.size(), colors.size());
}

} // namespace
