/*
 * Feeds fixed inputs to the navigation drawing functions and the map-tap reader, and compares what
 * comes back with hand-computed values. Most checks are tables: a case struct holds one row, a
 * parameterised fixture runs it, and the row's name becomes the test's name. Features are judged
 * by their geometry, through the small span helpers, and by their text properties, so ids, order,
 * labels, lengths and bearings are all pinned. Rows with NaN, absent or misshapen input sit beside
 * the ordinary ones and state which fallback is expected.
 */
#include "Navigation/NavMapTap.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavTools.h"
#include "Navigation/RailPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Passed as a number of minutes, it asks for a vector without an end; the label then shows ∞ in
// place of the minutes and the speed source.
constexpr double kNavToolsInf = std::numeric_limits<double>::infinity();
// The common origin of the vectors and measures. Staying on one meridian keeps the numbers easy:
// 0.1° of latitude north of here is 6 NM at bearing 000°.
const NavPoint kNavToolsBoat{47, -3};

/** Distance and bearing of a feature's line, from its first to its last position. */
NavMath::RangeBearing navLineSpan(const GeoFeature &feature)
{
    // std::get throws if the feature is not a line, which fails the test; front() and back() also
    // need at least one position.
    const auto &line = std::get<GeoFeature::Line>(feature.geometry).positions;
    return *NavMath::rangeAndBearing(NavPoint{line.front().lat, line.front().lon}, NavPoint{line.back().lat, line.back().lon});
}

// Measures from a chosen origin to a point feature, which shows how far along its vector a label
// was put. The optional result is dereferenced, so both positions must be ones rangeAndBearing
// accepts.
NavMath::RangeBearing navPointSpan(NavPoint from, const GeoFeature &feature)
{
    const GeoPosition at = std::get<GeoFeature::Point>(feature.geometry).position;
    return *NavMath::rangeAndBearing(from, NavPoint{at.lat, at.lon});
}

// An absent key and a value that is not text both give a null string. A null QString equals an
// empty one, so a table can write "" for a feature that has no label.
QString navText(const GeoFeature &feature, const char *key)
{
    const auto found = feature.properties.find(QString::fromLatin1(key));
    return found == feature.properties.end() ? QString() : found->second.asString().value_or(QString());
}

// What one vector must give: a dashed line from the boat and, right after it, the point that
// carries its label.
struct NavVectorExpect
{
    const char *id;
    double lengthNm;
    double bearing;
    const char *label;
    // Measured from the boat. For a timed vector it is 0.55 of the length, for an endless one 0.55
    // of the length divided by 2.4.
    double labelNm;
};

struct NavVectorCase
{
    const char *name;
    // Rows fill these in this order, and the four share a type, so a swap would still compile.
    // std::nullopt is a value not received, while NaN is one received but unusable.
    std::optional<double> cog, sog, heading, stw;
    // A double, so that rows can give a fraction, infinity or NaN.
    double minutes;
    const char *preference;
    std::optional<NavWeatherBounds> viewport;
    // In drawing order, ground before compass; an empty list means that no feature at all may come
    // back.
    std::vector<NavVectorExpect> expected;
};

class NavVectorTest : public ::testing::TestWithParam<NavVectorCase>
{
};

TEST_P(NavVectorTest, LinesAndLabelsFromTheBoat)
{
    const NavVectorCase &c = GetParam();
    NavTools::Dynamic input;
    input.boat.lat = kNavToolsBoat.lat;
    input.boat.lon = kNavToolsBoat.lon;
    input.boat.cog = c.cog;
    input.boat.sog = c.sog;
    input.boat.heading = c.heading;
    input.boat.stw = c.stw;
    input.vectorMinutes = c.minutes;
    input.vectorPreference = QString::fromLatin1(c.preference);
    input.viewport = c.viewport;
    input.mapWidth = 1000;
    const std::vector<GeoFeature> features = NavTools::dynamicFeatures(input);
    // Each vector takes two consecutive slots, the line at 2i and its label at 2i + 1. The size is
    // asserted, not just expected, because the loop indexes on the strength of it.
    ASSERT_EQ(features.size(), 2 * c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        const NavVectorExpect &e = c.expected[i];
        const GeoFeature &line = features[2 * i];
        const GeoFeature &label = features[2 * i + 1];
        EXPECT_EQ(navText(line, "id"), u"vector-" + QString::fromLatin1(e.id));
        EXPECT_EQ(line.properties.at(u"width"_qs), JSONValue(2));
        EXPECT_EQ(line.properties.at(u"dashed"_qs), JSONValue(true));
        EXPECT_NEAR(navLineSpan(line).distanceNm, e.lengthNm, 1e-6);
        EXPECT_NEAR(navLineSpan(line).bearing, e.bearing, 1e-6);
        EXPECT_EQ(navText(label, "id"), u"vector-label-" + QString::fromLatin1(e.id));
        EXPECT_EQ(navText(label, "label"), QString::fromUtf8(e.label));
        EXPECT_EQ(navText(label, "labelColor"), navText(line, "color"));
        EXPECT_NEAR(navPointSpan(kNavToolsBoat, label).distanceNm, e.labelNm, 1e-6);
    }
}

// 1.1 times the distance from the boat to the viewport's farthest corner (46.5, -4).
const NavWeatherBounds kNavToolsView{46.5, -4, 47.2, -2.9};
// From 47, -3 the view reaches 0.5° south and 1° west, but only 0.2° north and 0.1° east, which
// makes the south-west corner the farthest. Changing the view or the boat means choosing the
// corner again.
const double kNavToolsRay = 1.1 * *NavMath::distanceNm(kNavToolsBoat, NavPoint{46.5, -4});

// Length is speed times minutes over 60: 6 kn for 10 min is 1 NM. Under 0.1 kn, or with a NaN
// speed, a fixed 0.2 NM line shows the direction alone. Truncation touches the label only: 7.9 min
// reads "7 min", yet the line is 6 × 7.9 / 60 = 0.79 NM long.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavVectorTest,
    ::testing::Values(
        NavVectorCase{"GroundTenMinutes", 45, 6, 10, std::nullopt, 10, "ground", std::nullopt,
                      {{"ground", 1, 45, "Route fond · 045° · 10 min · SOG", 0.55}}},
        NavVectorCase{"BelowATenthOfAKnotShowsTheDirection", 45, 0.05, std::nullopt, std::nullopt, 10, "ground",
                      std::nullopt, {{"ground", 0.2, 45, "Route fond · 045° · direction seule", 0.11}}},
        NavVectorCase{"CompassWithoutSTWUsesSOG", 10, 4, 350, std::nullopt, 10, "compass", std::nullopt,
                      {{"compass", 4.0 * 10 / 60, 350, "Cap compas · 350° · 10 min · SOG", 0.55 * 4.0 * 10 / 60}}},
        NavVectorCase{"MinutesAreTruncated", 90, 6, std::nullopt, std::nullopt, 7.9, "auto", std::nullopt,
                      {{"ground", 0.79, 90, "Route fond · 090° · 7 min · SOG", 0.55 * 0.79}}},
        NavVectorCase{"BothGroundFirst", 200, 5, 190, 4.5, 60, "auto", std::nullopt,
                      {{"ground", 5, 200, "Route fond · 200° · 60 min · SOG", 0.55 * 5},
                       {"compass", 4.5, 190, "Cap compas · 190° · 60 min · STW", 0.55 * 4.5}}},
        NavVectorCase{"InfiniteIsARayPastTheView", 45, 6, std::nullopt, std::nullopt, kNavToolsInf, "ground",
                      kNavToolsView, {{"ground", kNavToolsRay, 45, "Route fond · 045° · ∞", 0.55 * kNavToolsRay / 2.4}}},
        NavVectorCase{"ZeroMinutesHidesThem", 45, 6, 40, 5, 0, "auto", std::nullopt, {}},
        NavVectorCase{"NaNMinutesHidesThem", 45, 6, 40, 5, std::nan(""), "auto", std::nullopt, {}},
        NavVectorCase{"NoCourseNoGroundVector", std::nan(""), 6, std::nullopt, std::nullopt, 10, "auto", std::nullopt, {}},
        NavVectorCase{"NaNSpeedShowsTheDirection", 45, std::nan(""), std::nullopt, std::nullopt, 10, "ground",
                      std::nullopt, {{"ground", 0.2, 45, "Route fond · 045° · direction seule", 0.11}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavToolsTest, APositionOnlyDrawsOnceTheBoatHasOne)
{
    NavTools::Dynamic input;
    // The optional is set but holds NaN, which must count as having no position. Course, speed and
    // minutes are all valid, so nothing else can explain the empty result.
    input.boat.lat = std::nan("");
    input.boat.lon = -3;
    input.boat.cog = 45;
    input.boat.sog = 6;
    input.vectorMinutes = 10;
    EXPECT_TRUE(NavTools::dynamicFeatures(input).empty());
    input.boat.lat = 47;
    // Placed 0.01° north of the raw position, so the line's first point tells which of the two was
    // used.
    input.displayed = NavPoint{47.01, -3};
    const std::vector<GeoFeature> features = NavTools::dynamicFeatures(input);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(std::get<GeoFeature::Line>(features[0].geometry).positions.front(), (GeoPosition{47.01, -3}))
        << "the vectors start from the smoothed boat";
}

// Lines and status are judged apart: without wind there is nothing to draw but a message is due,
// without a waypoint there is neither.
struct NavLaylineCase
{
    const char *name;
    std::optional<double> twd;
    bool waypoint;
    // Both are set or both are empty; the test looks at the red one alone to decide whether lines
    // are expected.
    std::optional<double> redBearing, greenBearing;
    std::optional<QString> status;
};

class NavLaylineTest : public ::testing::TestWithParam<NavLaylineCase>
{
};

TEST_P(NavLaylineTest, LinesFromTheWaypointAndTheStatus)
{
    const NavLaylineCase &c = GetParam();
    NavTools::Dynamic input;
    input.boat.lat = kNavToolsBoat.lat;
    input.boat.lon = kNavToolsBoat.lon;
    input.boat.twd = c.twd;
    input.showLaylines = true;
    // The mark lies due north of the boat, so a true wind from 0 makes it an upwind mark and one
    // from 180 a downwind mark.
    if (c.waypoint)
        input.waypoint = SavedWaypoint{u"w1"_qs, u"Bouée"_qs, 47.1, -3};
    const std::vector<GeoFeature> features = NavTools::dynamicFeatures(input);
    EXPECT_EQ(NavTools::laylinesStatus(true, input.waypoint, input.boat), c.status);
    // With the laylines switched off there is no status, whatever the wind and the waypoint.
    EXPECT_EQ(NavTools::laylinesStatus(false, input.waypoint, input.boat), std::nullopt);
    if (!c.redBearing) {
        EXPECT_TRUE(features.empty());
        return;
    }
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(navText(features[0], "id"), u"layline-#ef4444"_qs);
    EXPECT_EQ(navText(features[1], "id"), u"layline-#10b981"_qs);
    EXPECT_EQ(std::get<GeoFeature::Line>(features[0].geometry).positions.front(), (GeoPosition{47.1, -3}));
    // The line starts at the mark, so this is the bearing from the mark outwards, not the course
    // to steer towards it.
    EXPECT_NEAR(navLineSpan(features[0]).bearing, *c.redBearing, 1e-6);
    EXPECT_NEAR(navLineSpan(features[1]).bearing, *c.greenBearing, 1e-6);
    // No viewport was given, hence the default length.
    EXPECT_NEAR(navLineSpan(features[0]).distanceNm, NavTools::kDefaultRayNm, 1e-6);
}

// The red bearing is wind + 180 + angle, the green one wind + 180 - angle. Upwind, 0 + 180 ± 45
// gives 225 and 135; downwind, 180 + 180 ± 135 gives 495, that is 135, and 225.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavLaylineTest,
    ::testing::Values(
        NavLaylineCase{"UpwindMark", 0, true, 225, 135,
                       u"Laylines vers Bouée : ±45,0° (indicatif, sans polaire), hors courant."_qs},
        NavLaylineCase{"DownwindMark", 180, true, 135, 225,
                       u"Laylines vers Bouée : ±135,0° (indicatif, sans polaire), hors courant."_qs},
        NavLaylineCase{"NoWind", std::nullopt, true, std::nullopt, std::nullopt,
                       u"Laylines : direction du vent réel indisponible."_qs},
        NavLaylineCase{"NaNWind", std::nan(""), true, std::nullopt, std::nullopt,
                       u"Laylines : direction du vent réel indisponible."_qs},
        NavLaylineCase{"NoWaypoint", 0, false, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct NavBoatWindCase
{
    const char *name;
    const char *mode;
    const char *theme;
    std::optional<NavPoint> displayed;
    std::optional<double> twd, tws;
    const char *payload;
};

class NavBoatWindTest : public ::testing::TestWithParam<NavBoatWindCase>
{
};

TEST_P(NavBoatWindTest, Payload)
{
    const NavBoatWindCase &c = GetParam();
    BoatState boat;
    boat.twd = c.twd;
    boat.tws = c.tws;
    // Both sides are compared as parsed JSON, not as text. The expected payload is dereferenced
    // unchecked, so each row must hold valid JSON.
    EXPECT_EQ(NavTools::boatWind(QString::fromLatin1(c.mode), QString::fromLatin1(c.theme), c.displayed, boat),
              *JSONValue::from(c.payload));
}

// Without a smoothed position, a direction or a speed the mode falls to "off" and the position and
// wind keys are left out, but "dark" is still sent. Both "dark" and "nightRed" count as dark.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavBoatWindTest,
    ::testing::Values(
        NavBoatWindCase{"BubbleLight", "bubble", "light", NavPoint{47, -3}, 270, 12,
                        R"({"mode":"bubble","dark":false,"lat":47,"lon":-3,"twd":270,"tws":12})"},
        NavBoatWindCase{"ArrowNightRed", "arrow", "nightRed", NavPoint{47, -3}, 270, 12,
                        R"({"mode":"arrow","dark":true,"lat":47,"lon":-3,"twd":270,"tws":12})"},
        NavBoatWindCase{"NoSpeed", "bubble", "light", NavPoint{47, -3}, 270, std::nullopt, R"({"mode":"off","dark":false})"},
        NavBoatWindCase{"NaNDirection", "bubble", "dark", NavPoint{47, -3}, std::nan(""), 12, R"({"mode":"off","dark":true})"},
        NavBoatWindCase{"NoSmoothedPosition", "arrow", "light", std::nullopt, 270, 12, R"({"mode":"off","dark":false})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Stored texts match exactly, case included: "Arrow" is not "arrow" and falls back to "off", just
// as an absent value does. Letters end at Z, after which index 26 is shown as its rank, 27.
TEST(NavToolsTest, StoredTextsAndLetters)
{
    EXPECT_EQ(NavTools::boatWindMode(u"bubble"_qs), u"bubble"_qs);
    EXPECT_EQ(NavTools::boatWindMode(u"Arrow"_qs), u"off"_qs);
    EXPECT_EQ(NavTools::boatWindMode(std::nullopt), u"off"_qs);
    EXPECT_EQ(NavTools::measureKind(u"distance"_qs), u"distance"_qs);
    EXPECT_EQ(NavTools::measureKind(u"Distance"_qs), u"bearing"_qs);
    EXPECT_EQ(NavTools::measureKind(std::nullopt), u"bearing"_qs);
    EXPECT_EQ(NavTools::letter(0), u"A"_qs);
    EXPECT_EQ(NavTools::letter(25), u"Z"_qs);
    EXPECT_EQ(NavTools::letter(26), u"27"_qs);
}

TEST(NavToolsTest, ViewportLengths)
{
    EXPECT_EQ(NavTools::viewportRayNm(std::nullopt, kNavToolsBoat), 50);
    EXPECT_NEAR(NavTools::viewportRayNm(kNavToolsView, kNavToolsBoat), kNavToolsRay, 1e-9);
    EXPECT_EQ(NavTools::pixelsToNm(std::nullopt, 800, 100), 0.2);
    EXPECT_EQ(NavTools::pixelsToNm(kNavToolsView, 0, 100), 0.2);
    // The view's width is taken at its middle latitude, (46.5 + 47.2) / 2 = 46.85. 100 of 800
    // pixels is an eighth of it.
    const double across = *NavMath::distanceNm(NavPoint{46.85, -4}, NavPoint{46.85, -2.9});
    EXPECT_NEAR(NavTools::pixelsToNm(kNavToolsView, 800, 100), across / 8, 1e-9);
    const NavWeatherBounds broken{std::nan(""), -4, 47, -3};
    // A NaN corner must not spread into the length: the ray stays finite, and the pixel scale
    // falls back to the 0.2 it gives without a view or with a zero width.
    EXPECT_TRUE(std::isfinite(NavTools::viewportRayNm(broken, kNavToolsBoat)));
    EXPECT_EQ(NavTools::pixelsToNm(broken, 800, 100), 0.2);
}

// The ids and labels run in parallel, one of each per feature, with "" for the legs since only
// their label points carry text.
struct NavMeasureCase
{
    const char *name;
    const char *kind;
    std::vector<NavPoint> points;
    bool boatKnown;
    std::vector<const char *> ids;
    std::vector<const char *> labels;
};

class NavMeasureTest : public ::testing::TestWithParam<NavMeasureCase>
{
};

TEST_P(NavMeasureTest, LegsThenHandles)
{
    const NavMeasureCase &c = GetParam();
    BoatState boat;
    if (c.boatKnown) {
        boat.lat = kNavToolsBoat.lat;
        boat.lon = kNavToolsBoat.lon;
    }
    const std::vector<GeoFeature> features = NavTools::measureFeatures(QString::fromLatin1(c.kind), c.points, boat);
    QStringList ids, labels;
    for (const GeoFeature &feature : features) {
        ids << navText(feature, "id");
        labels << navText(feature, "label");
        // Handle ids begin with "m" and leg ids with "leg", so the first letter separates what can
        // be dragged from what cannot.
        if (navText(feature, "id").startsWith(u'm')) {
            EXPECT_EQ(feature.properties.at(u"draggable"_qs), JSONValue(true));
        }
    }
    QStringList expectedIds, expectedLabels;
    for (const char *id : c.ids)
        expectedIds << QString::fromLatin1(id);
    for (const char *label : c.labels)
        expectedLabels << QString::fromUtf8(label);
    // Comparing whole lists checks the order as well: the legs come first, then the handles.
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(labels, expectedLabels);
}

// Computed from the boat, so that the leg reads 045° and 0,85 NM.
const NavPoint kNavMeasureNE = *NavMath::destination(kNavToolsBoat, 45, 0.85);

// "distance" joins successive points, and two equal points still make a leg, of 000° and 0,00 NM.
// "bearing" draws one leg, from the boat to the first point, so the second point gets a handle
// only.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMeasureTest,
    ::testing::Values(
        NavMeasureCase{"DistanceThreePoints", "distance", {{47, -3}, {47.1, -3}, {47.1, -3}}, true,
                       {"leg-1", "leg-1-label", "leg-2", "leg-2-label", "m0", "m1", "m2"},
                       {"", "000° · 6,0 NM", "", "000° · 0,00 NM", "A", "B", "C"}},
        NavMeasureCase{"DistanceOnePoint", "distance", {{47, -3}}, true, {"m0"}, {"A"}},
        NavMeasureCase{"BearingFromTheBoat", "bearing", {kNavMeasureNE, {46, -3}}, true,
                       {"leg-boat", "leg-boat-label", "m0", "m1"}, {"", "045° · 0,85 NM", "A", "B"}},
        NavMeasureCase{"BearingWithoutBoat", "bearing", {kNavMeasureNE}, false, {"m0"}, {"A"}},
        NavMeasureCase{"OtherModeOnlyHandles", "area", {{47, -3}, {47.1, -3}}, true, {"m0", "m1"}, {"A", "B"}},
        NavMeasureCase{"NoPoints", "bearing", {}, true, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Walks the whole list of panels, so one added there that closes on a tap changes this result.
TEST(NavToolsTest, WhichPanelsCloseOnAMapTap)
{
    QStringList closing;
    for (RailPanel panel : RailPanels::kAll) {
        if (RailPanels::closesOnMapTap(panel))
            closing << RailPanels::id(panel);
    }
    EXPECT_EQ(closing, (QStringList{u"layers"_qs, u"routes"_qs, u"offline"_qs}));
}

struct NavTapReadCase
{
    const char *name;
    const char *body;
    // False when the whole tap is refused; the counts and entries of such a row are then not
    // looked at.
    bool read;
    size_t hits;
    /** Title, subtitle ("-" for none) and rows joined by "|" of each entry. */
    std::vector<const char *> entries;
};

class NavTapReadTest : public ::testing::TestWithParam<NavTapReadCase>
{
};

TEST_P(NavTapReadTest, Reads)
{
    const NavTapReadCase &c = GetParam();
    const std::optional<NavMapTap> tap = NavMapTap::read(*JSONValue::from(c.body));
    ASSERT_EQ(tap.has_value(), c.read);
    if (!tap)
        return;
    EXPECT_EQ(tap->hits.size(), c.hits);
    QStringList entries, expected;
    for (const NavChartFeature &feature : tap->chart) {
        QStringList parts{feature.title, feature.subtitle.value_or(u"-"_qs)};
        for (const auto &[label, value] : feature.rows)
            parts << label + u'=' + value;
        entries << parts.join(u'|');
        // The bodies give chart entries no id, so the reader has to supply one.
        EXPECT_FALSE(feature.id.isNull());
    }
    for (const char *entry : c.entries)
        expected << QString::fromUtf8(entry);
    EXPECT_EQ(entries, expected);
}

// Only a numeric lat and lon are required. Past that, a misshapen part costs only itself: hits
// that are not an array count as none, a bad row is dropped from its entry, and an entry without a
// usable title is skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavTapReadTest,
    ::testing::Values(
        NavTapReadCase{"NoLat", R"({"lon":1,"hits":[{"overlay":"nav-boat","id":"boat"}]})", false, 0, {}},
        NavTapReadCase{"LatAsText", R"({"lat":"47","lon":1})", false, 0, {}},
        NavTapReadCase{"NotAnObject", R"([47,1])", false, 0, {}},
        NavTapReadCase{"HitsNotAnArray", R"({"lat":47,"lon":1,"hits":{"overlay":"nav-boat"},"chart":3})", true, 0, {}},
        NavTapReadCase{"HitsOfAnyShapeCount", R"({"lat":47,"lon":1,"hits":[{"overlay":"a","id":"x"},5,{"id":2}]})", true, 3, {}},
        NavTapReadCase{"EmptyTitleGivesNoEntry",
                       R"({"lat":47,"lon":1,"chart":[{"description":{"title":""}},{"description":{"title":"Bouée"}}]})",
                       true, 0, {"Bouée|-"}},
        NavTapReadCase{"OnlyPairsOfTextsAreRows",
                       R"({"lat":47,"lon":1,"chart":[{"description":{"title":"Feu","subtitle":"Fl(2) W",
                           "rows":[["Période","6 s"],["seul"],[1,2],["a","b","c"],"x"]}}]})",
                       true, 0, {"Feu|Fl(2) W|Période=6 s"}},
        NavTapReadCase{"SubtitleMustBeText",
                       R"({"lat":47,"lon":1,"chart":[{"description":{"title":"Sonde","subtitle":12,"rows":"x"}}]})",
                       true, 0, {"Sonde|-"}},
        NavTapReadCase{"MalformedElementsAreSkipped",
                       R"({"lat":47,"lon":1,"chart":[null,{"description":"Bouée"},{"description":{"title":7}},{}]})",
                       true, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
