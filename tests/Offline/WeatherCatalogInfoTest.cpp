// The weather catalogue and the summary of the stored weather: which models a layer offers, how
// far a model covers the zones, broken documents, the end of the stored weather and its runs.
#include "Offline/WeatherCatalogInfo.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace WeatherCatalogInfoTests {

WeatherModelInfo model(const char *id, std::optional<std::vector<QString>> layers,
                       std::optional<QString> attribution = std::nullopt, std::optional<bool> available = std::nullopt)
{
    WeatherModelInfo m;
    m.id = QString::fromUtf8(id);
    m.name = u"Modèle "_s + m.id;
    m.layers = std::move(layers);
    m.attribution = std::move(attribution);
    m.available = available;
    return m;
}

QStringList ids(const std::vector<WeatherModelInfo> &models)
{
    QStringList list;
    for (const WeatherModelInfo &m : models)
        list.append(m.id);
    return list;
}

TEST(WeatherCatalogInfoTest, ChoicesPerLayer)
{
    WeatherCatalogInfo catalog;
    catalog.models = {
        model("point", std::vector{u"wind"_s}, u"Data for INDIVIDUAL Spatial Coordinates only"_s),
        model("icon", std::vector{u"wind"_s}, u"DWD"_s),
        model("gfs", std::vector{u"wind"_s, u"gust"_s}, std::nullopt, true),
        model("off", std::vector{u"wind"_s, u"gust"_s}, std::nullopt, false),
        model("bare", std::nullopt),
    };
    EXPECT_EQ(ids(catalog.choices(OfflineLayer::Wind)), (QStringList{u"icon"_s, u"gfs"_s}));
    EXPECT_EQ(ids(catalog.choices(OfflineLayer::Gust)), (QStringList{u"gfs"_s}));
    EXPECT_TRUE(catalog.choices(OfflineLayer::Waves).empty()); // no marine models at all
    EXPECT_EQ(catalog.model(u"off"_s, OfflineLayer::Gust)->id, u"off"); // found, though not offered
    EXPECT_EQ(catalog.model(u"off"_s, OfflineLayer::Swell), nullptr);

    catalog.marineModels = std::map<QString, std::vector<WeatherModelInfo>>{
        {u"waves"_s, {model("mfwam", std::vector{u"waves"_s, u"swell"_s})}}};
    EXPECT_EQ(ids(catalog.choices(OfflineLayer::Waves)), (QStringList{u"mfwam"_s}));
    EXPECT_TRUE(catalog.choices(OfflineLayer::Swell).empty()); // its family has no entry
    EXPECT_EQ(ids(catalog.modelsFor(OfflineLayer::Wind)).size(), 5);
}

struct CoverageCase
{
    const char *name;
    std::vector<ZoneBounds> zones;
    const char *expected;
};

class CoverageTest : public ::testing::TestWithParam<CoverageCase> {};
TEST_P(CoverageTest, Tells)
{
    WeatherModelInfo m = model("m", std::nullopt);
    m.coverage = ZoneBounds{40, -10, 50, 0};
    std::vector<OfflineZone> zones;
    for (const ZoneBounds &b : GetParam().zones)
        zones.push_back({u"z"_s, u"Z"_s, b, std::nullopt});
    EXPECT_EQ(m.coverageOf(zones).toStdString(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(WeatherModelInfo, CoverageTest, ::testing::Values(
    CoverageCase{"Inside", {{45, -5, 46, -4}}, "all"},
    CoverageCase{"InsideAndFarOutside", {{45, -5, 46, -4}, {60, -5, 61, -4}}, "partial"},
    CoverageCase{"OnlyOutside", {{60, -5, 61, -4}}, "none"},
    CoverageCase{"TouchingTheSouthEdge", {{35, -5, 40, -4}}, "none"},
    CoverageCase{"Overlapping", {{45, -15, 46, -5}}, "partial"},
    CoverageCase{"SameRectangle", {{40, -10, 50, 0}}, "all"},
    CoverageCase{"NoZones", {}, "all"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WeatherModelInfoTest, WithoutCoverageCoversAll)
{
    const std::vector<OfflineZone> far{{u"z"_s, u"Z"_s, {60, 170, 61, 180}, std::nullopt}};
    EXPECT_EQ(model("m", std::nullopt).coverageOf(far), u"all");
}

TEST(WeatherCatalogInfoTest, ReadsAndWritesBack)
{
    const QByteArray json(
        R"({"snapshot":"s1","models":[{"id":"icon","name":"ICON","provider":"DWD","attribution":"CC","available":true,)"
        R"("layers":["wind","gust"],"coverage":{"south":-80,"west":-180,"north":80,"east":180},"runAt":1700000000000,)"
        R"("late":false}],"marineModels":{"current":[],"waves":[{"id":"mfwam","name":"MFWAM"}]}})");
    const auto catalog = JSONDecode::record<WeatherCatalogInfo>(json);
    ASSERT_EQ(catalog.models.size(), 1u);
    EXPECT_EQ(catalog.models[0].coverage, (ZoneBounds{-80, -180, 80, 180}));
    EXPECT_EQ(catalog.models[0].runAt, 1.7e12);
    EXPECT_EQ(catalog.models[0].resolution, std::nullopt);
    EXPECT_EQ(catalog.json(), json);
    const auto again = JSONDecode::record<WeatherCatalogInfo>(catalog.json());
    EXPECT_EQ(again.models, catalog.models);
    EXPECT_EQ(qHash(again.models[0]), qHash(catalog.models[0]));
}

struct BadCatalog
{
    const char *name;
    const char *json;
    bool reads;
};

class CatalogReadTest : public ::testing::TestWithParam<BadCatalog> {};
TEST_P(CatalogReadTest, ReadsOrFailsWhole)
{
    const QByteArray json(GetParam().json);
    if (GetParam().reads)
        EXPECT_NO_THROW((void)JSONDecode::record<WeatherCatalogInfo>(json));
    else
        EXPECT_THROW((void)JSONDecode::record<WeatherCatalogInfo>(json), JSONDecodeError);
}
INSTANTIATE_TEST_SUITE_P(WeatherCatalogInfo, CatalogReadTest, ::testing::Values(
    BadCatalog{"NullOptionals", R"({"snapshot":"s","models":[{"id":"a","name":"A","layers":null,"coverage":null,"runAt":null}],"marineModels":null})", true},
    BadCatalog{"NoSnapshot", R"({"models":[]})", false},
    BadCatalog{"ModelsNull", R"({"snapshot":"s","models":null})", false},
    BadCatalog{"ModelWithoutName", R"({"snapshot":"s","models":[{"id":"a"}]})", false},
    BadCatalog{"IdAsNumber", R"({"snapshot":"s","models":[{"id":3,"name":"A"}]})", false},
    BadCatalog{"AvailableAsText", R"({"snapshot":"s","models":[{"id":"a","name":"A","available":"yes"}]})", false},
    BadCatalog{"CoverageMissingAnEdge", R"({"snapshot":"s","models":[{"id":"a","name":"A","coverage":{"south":1,"west":2,"north":3}}]})", false},
    BadCatalog{"LayersOfNumbers", R"({"snapshot":"s","models":[{"id":"a","name":"A","layers":[1]}]})", false},
    BadCatalog{"MarineModelsAsList", R"({"snapshot":"s","models":[],"marineModels":[]})", false},
    BadCatalog{"BrokenMarineModel", R"({"snapshot":"s","models":[],"marineModels":{"waves":[{"name":"W"}]}})", false}),
    [](const auto &info) { return std::string(info.param.name); });

OfflineManifestSummary manifest(const char *tileCatalog)
{
    return JSONDecode::record<OfflineManifestSummary>(
        QByteArray(R"({"snapshot":"s","downloadedAt":1700000000000,"bytes":1234,)"
                   R"("settings":{"zones":[],"fields":[{"layer":"wind","model":"A"},{"layer":"gust","model":"A"},)"
                   R"({"layer":"waves","model":"B"},{"layer":"swell","model":"C"}],"hours":48,"stepHours":3},)"
                   R"("catalog":{"snapshot":"s","models":[{"id":"A","name":"Arpège","runAt":1700000000000,"available":false}]},)")
        + QByteArray(tileCatalog) + "}");
}

TEST(OfflineManifestSummaryTest, EndAndExpiry)
{
    const auto summary = manifest(
        R"("tileCatalog":{"models":[{"id":"A","endTime":1700200000},{"id":"B","startTime":1700003600,"endTime":1700100000}]})");
    EXPECT_EQ(summary.endsAt(), 1700200000.0); // the latest, not the last listed
    EXPECT_FALSE(summary.isExpired(1700199999));
    EXPECT_FALSE(summary.isExpired(1700200000));
    EXPECT_TRUE(summary.isExpired(1700200001));

    const auto empty = manifest(R"("tileCatalog":{"models":[]})");
    EXPECT_EQ(empty.endsAt(), std::nullopt);
    EXPECT_TRUE(empty.isExpired(0));
    EXPECT_TRUE(manifest(R"("tileCatalog":null)").isExpired(-1e300));
}

TEST(OfflineManifestSummaryTest, RunsOncePerModelInFieldOrder)
{
    const auto summary = manifest(
        R"("tileCatalog":{"models":[{"id":"B","startTime":1700003600,"endTime":1700100000},{"id":"C","endTime":1}]})");
    const std::vector<OfflineManifestSummary::Run> expected{
        {u"Arpège"_s, 1700000000.0}, // from the catalogue, though not offered
        {u"B"_s, 1700003600.0},      // only in the tile catalogue
        {u"C"_s, std::nullopt},      // a tile model without start
    };
    EXPECT_EQ(summary.runs(), expected);

    auto bare = manifest(R"("warnings":null)");
    bare.catalog.reset();
    EXPECT_EQ(bare.runs(), (std::vector<OfflineManifestSummary::Run>{
                               {u"A"_s, std::nullopt}, {u"B"_s, std::nullopt}, {u"C"_s, std::nullopt}}));
}

TEST(OfflineManifestSummaryTest, RequiredKeys)
{
    EXPECT_THROW((void)JSONDecode::record<OfflineManifestSummary>(QByteArray(R"({"snapshot":"s","downloadedAt":1,"bytes":1})")),
                 JSONDecodeError);
    EXPECT_THROW((void)manifest(R"("tileCatalog":{"models":[{"id":"A"}]})"), JSONDecodeError);
    EXPECT_THROW((void)manifest(R"("warnings":"one")"), JSONDecodeError);
}

} // namespace WeatherCatalogInfoTests
