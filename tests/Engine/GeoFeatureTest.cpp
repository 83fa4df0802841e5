#include "Engine/GeoFeature.h"

#include <gtest/gtest.h>

namespace {

struct GeoFeatureCase
{
    const char *name;
    GeoFeature feature;
    const char *geometry; ///< the expected geometry object as JSON text
};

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
    EXPECT_EQ(json["geometry"]->data(), QByteArray(row.geometry));
    EXPECT_EQ(json["id"], nullptr);
    // the consuming form writes the same
    GeoFeature consumed = row.feature;
    consumed.properties[QStringLiteral("id")] = "f";
    const std::vector<GeoFeature> kept{consumed};
    EXPECT_EQ(GeoFeature::collection(std::vector{std::move(consumed)}).data(), GeoFeature::collection(kept).data());
}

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
    ASSERT_EQ(two["features"]->asArray()->size(), 2u);
    EXPECT_EQ(two["features"]->asArray()->at(1)["geometry"]->data(), GeoFeature::line({kGeoA}).json()["geometry"]->data());
}

} // namespace
