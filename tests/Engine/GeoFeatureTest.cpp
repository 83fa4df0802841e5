/*
 * Checks the GeoJSON text of map features through every route that produces it. The first
 * parameterized suite compares single geometries with literal text, then holds the copying,
 * consuming and streaming forms of a collection to the same bytes. A plain test covers properties
 * and collections, and the second suite compares the overlay arguments with the text of an
 * equivalent JSON tree.
 */
#include "Engine/GeoFeature.h"

#include "Core/JSONWriter.h"
#include "Engine/MapEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct GeoFeatureCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters and digits.
    const char *name;
    GeoFeature feature;
    const char *geometry; ///< the expected geometry object as JSON text
};

// Latitude comes first here and longitude first in the output: kGeoA is written as [-3.2,47.5].
const GeoPosition kGeoA{47.5, -3.2};
const GeoPosition kGeoB{48.0, -3.0};
const GeoPosition kGeoC{47.8, -2.5};

class GeoFeatureJSONTest : public ::testing::TestWithParam<GeoFeatureCase>
{
};

TEST_P(GeoFeatureJSONTest, WritesGeoJSONWithLongitudeFirst)
{
    const GeoFeatureCase &row = GetParam();
    const JSONValue json = row.feature.json();
    EXPECT_EQ(json["type"]->asString(), QStringLiteral("Feature"));
    // Compared as bytes, so member order and number format count too: -3.0 has to appear as -3.
    EXPECT_EQ(json["geometry"]->data(), QByteArray(row.geometry));
    // No id appears at the top level of the feature; an id given as a property stays under
    // "properties".
    EXPECT_EQ(json["id"], nullptr);
    // the consuming form writes the same
    GeoFeature consumed = row.feature;
    // The table's features carry no properties, so one is added to bring them into the comparisons
    // below.
    consumed.properties[QStringLiteral("id")] = "f";
    // The copy has to be taken before the move below, which leaves nothing dependable in consumed;
    // it then serves as the reference for both comparisons.
    const std::vector<GeoFeature> kept{consumed};
    EXPECT_EQ(GeoFeature::collection(std::vector{std::move(consumed)}).data(), GeoFeature::collection(kept).data());
    // and so does the writer straight to text
    JSONWriter writer;
    GeoFeature::writeCollection(writer, kept);
    EXPECT_EQ(writer.take(), GeoFeature::collection(kept).data());
}

// The polygon rows fix how a ring is closed: A, B, C gives four positions with A repeated at the
// end, while A, B, C, A stays at four. A single point is not doubled, and no points still give one
// empty ring. A latitude of 95 passes through unchanged, since building a feature checks no
// ranges.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GeoFeatureJSONTest,
    ::testing::Values(
        GeoFeatureCase{"Point", GeoFeature::point(47.5, -3.2), R"({"coordinates":[-3.2,47.5],"type":"Point"})"},
        GeoFeatureCase{"LineOfOne", GeoFeature::line({kGeoA}), R"({"coordinates":[[-3.2,47.5]],"type":"LineString"})"},
        GeoFeatureCase{"LineKeepsOrder", GeoFeature::line({kGeoB, kGeoA}),
                       R"({"coordinates":[[-3,48],[-3.2,47.5]],"type":"LineString"})"},
        GeoFeatureCase{"OpenPolygonIsClosed", GeoFeature::polygon({kGeoA, kGeoB, kGeoC}),
                       R"({"coordinates":[[[-3.2,47.5],[-3,48],[-2.5,47.8],[-3.2,47.5]]],"type":"Polygon"})"},
        GeoFeatureCase{"ClosedPolygonStays", GeoFeature::polygon({kGeoA, kGeoB, kGeoC, kGeoA}),
                       R"({"coordinates":[[[-3.2,47.5],[-3,48],[-2.5,47.8],[-3.2,47.5]]],"type":"Polygon"})"},
        GeoFeatureCase{"PolygonOfOne", GeoFeature::polygon({kGeoA}), R"({"coordinates":[[[-3.2,47.5]]],"type":"Polygon"})"},
        GeoFeatureCase{"EmptyPolygon", GeoFeature::polygon({}), R"({"coordinates":[[]],"type":"Polygon"})"},
        GeoFeatureCase{"CoordinatesUnchecked", GeoFeature::point(95, 200), R"({"coordinates":[200,95],"type":"Point"})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GeoFeatureTest, PropertiesAndCollectionsKeepEverything)
{
    const GeoFeature feature = GeoFeature::point(1, 2, {{QStringLiteral("id"), "wp-1"}, {QStringLiteral("size"), 3}});
    EXPECT_EQ(feature.json()["properties"]->data(), QByteArray(R"({"id":"wp-1","size":3})"));
    EXPECT_EQ(GeoFeature::collection({}).data(), QByteArray(R"({"features":[],"type":"FeatureCollection"})"));
    const JSONValue two = GeoFeature::collection({GeoFeature::point(1, 2), GeoFeature::line({kGeoA})});
    // An assertion rather than an expectation, because the next line reads the second element.
    ASSERT_EQ(two["features"]->asArray()->size(), 2u);
    EXPECT_EQ(two["features"]->asArray()->at(1)["geometry"]->data(), GeoFeature::line({kGeoA}).json()["geometry"]->data());
}

} // namespace

namespace {

struct GeoTextCase
{
    const char *name;
    std::vector<GeoFeature> features;
};

class GeoFeatureTextTest : public ::testing::TestWithParam<GeoTextCase>
{
};

// The overlay's text is what the page reads: the same bytes as the tree the overlays were written from.
TEST_P(GeoFeatureTextTest, OverlayArgumentsAreTheTreesText)
{
    const std::vector<GeoFeature> &features = GetParam().features;
    // The expected text is computed from the tree rather than spelled out, so each case pins that
    // the two routes agree byte for byte, including escapes and number format.
    const QByteArray tree =
        JSONValue::object({{"id", u"nav-trace"_qs}, {"z", 20}, {"data", GeoFeature::collection(features)}}).data();
    EXPECT_EQ(MapEngine::overlayArguments(u"nav-trace"_qs, 20, features), tree);
}

// An e followed by the combining accent U+0301: it looks the same as the single character U+00E9
// but is a different string until normalized. One case below uses both spellings as keys of the
// same feature, with values 1 and 2.
const QString kGeoDecomposedKey = QStringLiteral("cafe\u0301"); // written by a decomposing keyboard

// The mixed case gathers values where two writers could easily differ: negative zero, 1e-7, quotes
// and a newline in a string, and a nested array with null. JSON has no spelling for NaN, so the
// last two cases put one in a coordinate and one in a property.
INSTANTIATE_TEST_SUITE_P(
    Overlays, GeoFeatureTextTest,
    ::testing::Values(
        GeoTextCase{"Empty", {}},
        GeoTextCase{"Mixed",
                    {GeoFeature::line({kGeoA, kGeoB}, {{u"id"_qs, "trace-0"}, {u"opacity"_qs, 0.8}, {u"width"_qs, 3}}),
                     GeoFeature::point(-0.0, 1e-7, {{u"label"_qs, "a \"b\"\n"}, {u"dashed"_qs, true}}),
                     GeoFeature::polygon({kGeoA, kGeoB, kGeoC}, {{u"nested"_qs, JSONValue::array({1, "x", nullptr})}})}},
        GeoTextCase{"KeysInTheirCanonicalForm",
                    {GeoFeature::point(1, 2, {{kGeoDecomposedKey, 1}, {u"caf\u00e9"_qs, 2}, {u"d"_qs, 3}})}},
        GeoTextCase{"ANaNPositionLeavesNoText", {GeoFeature::point(1, 2), GeoFeature::line({kGeoA, {std::nan(""), 2}})}},
        GeoTextCase{"ANaNPropertyLeavesNoText", {GeoFeature::point(1, 2, {{u"rotation"_qs, std::nan("")}})}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
