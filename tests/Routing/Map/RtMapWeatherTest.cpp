// The routing map's weather layer from the page's catalogue: the model, the frame held inside
// its range, availability, the message and the "weather" arguments.
#include "Routing/Map/RtMapWeather.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace RtMapWeather;

constexpr double kNoonMs = 1'780'488'000'000.0; // 2026-06-03T12:00:00Z

JSONValue weatherCatalog(JSONValue::Object model, std::optional<JSONValue> offline = std::nullopt)
{
    JSONValue::Object inner{{u"snapshot"_s, "s1"}, {u"models"_s, JSONValue::array({1, JSONValue(std::move(model))})}};
    if (offline)
        inner[u"offline"_s] = *offline;
    return JSONValue::object({{"catalog", JSONValue(std::move(inner))}});
}

JSONValue::Object weatherModel()
{
    return {{u"id"_s, "ecmwf_ifs025"},
            {u"name"_s, "ECMWF"},
            {u"runAt"_s, kNoonMs - 12 * kHourMs},
            {u"dataStartAt"_s, kNoonMs - 6 * kHourMs},
            {u"endAt"_s, kNoonMs + 48 * kHourMs},
            {u"available"_s, true}};
}

TEST(RtMapWeatherTest, TheFrameIsTheNearestHourInsideTheRange)
{
    EXPECT_EQ(frameTime(kNoonMs + 29 * 60'000 + 59'999, 0, 1e15), kNoonMs);
    EXPECT_EQ(frameTime(kNoonMs + 30 * 60'000, 0, 1e15), kNoonMs + kHourMs);
    EXPECT_EQ(frameTime(kNoonMs, kNoonMs + 5, 1e15), kNoonMs + 5);
    EXPECT_EQ(frameTime(kNoonMs, 0, kNoonMs - 5), kNoonMs - 5);
}

TEST(RtMapWeatherTest, TheLayerShowsOnlyAnAvailableModelInRange)
{
    const QString outside = u"Cette date est hors des prévisions disponibles pour ce modèle."_s;
    const QString unavailable = u"Modèle indisponible pour la carte. Choisissez un autre modèle."_s;
    struct Case
    {
        const char *name;
        std::function<void(JSONValue::Object &)> change;
        double time;
        bool show;
        bool displayed;
        QString message;
        std::optional<double> frame;
    };
    const Case cases[] = {
        {"in range", {}, kNoonMs, true, true, {}, kNoonMs},
        {"switched off", {}, kNoonMs, false, false, {}, kNoonMs},
        {"before the data", {}, kNoonMs - 7 * kHourMs, true, false, outside, kNoonMs - 6 * kHourMs},
        {"no end", [](JSONValue::Object &m) { m.erase(u"endAt"_s); }, kNoonMs, true, false, outside, kNoonMs - 6 * kHourMs},
        {"starts at the run", [](JSONValue::Object &m) { m.erase(u"dataStartAt"_s); }, kNoonMs - 11 * kHourMs, true, true, {},
         kNoonMs - 11 * kHourMs},
        {"layers without wind", [](JSONValue::Object &m) { m[u"layers"_s] = JSONValue::array({"gust"}); }, kNoonMs, true,
         false, unavailable, kNoonMs},
        {"layers with wind", [](JSONValue::Object &m) { m[u"layers"_s] = JSONValue::array({1, "wind"}); }, kNoonMs, true, true,
         {}, kNoonMs},
        {"available as text", [](JSONValue::Object &m) { m[u"available"_s] = "true"; }, kNoonMs, true, false, unavailable,
         kNoonMs},
        {"available absent", [](JSONValue::Object &m) { m.erase(u"available"_s); }, kNoonMs, true, false, unavailable, kNoonMs},
        {"another model", [](JSONValue::Object &m) { m[u"id"_s] = "dwd_icon"; }, kNoonMs, true, false, unavailable,
         std::nullopt},
        {"unreadable time", {}, -62'135'596'800'000.0, true, false, outside, kNoonMs - 6 * kHourMs},
    };
    for (const Case &c : cases) {
        JSONValue::Object model = weatherModel();
        if (c.change)
            c.change(model);
        const Layer layer = RtMapWeather::layer(weatherCatalog(model), u"ecmwf_ifs"_s, c.time, c.show);
        EXPECT_TRUE(layer.catalogued) << c.name;
        EXPECT_EQ(layer.displayed, c.displayed) << c.name;
        EXPECT_EQ(layer.message, c.message) << c.name;
        EXPECT_EQ(layer.frameTime, c.frame) << c.name;
        EXPECT_EQ(*layer.arguments["active"], JSONValue(c.displayed)) << c.name;
        EXPECT_EQ(*layer.arguments["visible"], JSONValue(c.displayed)) << c.name;
        EXPECT_EQ(*layer.arguments["time"], c.frame ? JSONValue(*c.frame) : JSONValue()) << c.name;
        EXPECT_EQ(*layer.arguments["model"], JSONValue("ecmwf_ifs025")) << c.name;
    }
}

TEST(RtMapWeatherTest, WithoutACatalogueTheLayerWaits)
{
    const Layer layer = RtMapWeather::layer(std::nullopt, u"gfs"_s, kNoonMs, true);
    EXPECT_FALSE(layer.catalogued);
    EXPECT_EQ(layer.message, u"Chargement des modèles…"_s);
    EXPECT_EQ(layer.arguments,
              JSONValue::object({{"snapshot", ""}, {"layer", "wind"}, {"time", nullptr}, {"active", false}}));
    for (const JSONValue &odd : {JSONValue(3), JSONValue::object({{"models", JSONValue::array({})}}),
                                 JSONValue::object({{"catalog", "x"}})}) {
        const Layer missing = RtMapWeather::layer(odd, u"gfs"_s, kNoonMs, true);
        EXPECT_TRUE(missing.catalogued);
        EXPECT_FALSE(missing.displayed);
        EXPECT_EQ(missing.message, u"Modèle indisponible pour la carte. Choisissez un autre modèle."_s);
        EXPECT_EQ(*missing.arguments["model"], JSONValue("ncep_gfs_global"));
        EXPECT_EQ(*missing.arguments["snapshot"], JSONValue(""));
    }
}

TEST(RtMapWeatherTest, OfflineCataloguesCarryTheirDownloadKey)
{
    struct Case
    {
        const char *name;
        std::optional<JSONValue> offline;
        std::optional<QString> key;
    };
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"null", JSONValue(), std::nullopt},
        {"empty", JSONValue(JSONValue::Object{}), u"0"_s},
        {"downloaded", JSONValue::object({{"downloadedAt", 1234.9}}), u"1234"_s},
        {"not an object", JSONValue(true), u"0"_s},
    };
    for (const Case &c : cases) {
        const Layer layer = RtMapWeather::layer(weatherCatalog(weatherModel(), c.offline), u"ecmwf_ifs"_s, kNoonMs, true);
        EXPECT_EQ(layer.arguments["offline"] != nullptr, c.key.has_value()) << c.name;
        if (c.key) {
            EXPECT_EQ(*layer.arguments["offlineKey"], JSONValue(*c.key)) << c.name;
        }
        EXPECT_EQ(*layer.arguments["snapshot"], JSONValue("s1")) << c.name;
    }
}

TEST(RtMapWeatherTest, TheRoutingModelComesFromTheRouteThenTheSavedRoutingThenTheSettings)
{
    RtOptimizedRoute route;
    EXPECT_EQ(routingModelId(nullptr, std::nullopt, {}), u"ecmwf_ifs"_s);
    EXPECT_EQ(routingModelId(&route, std::nullopt, {u"gfs"_s, u"icon"_s}), u"gfs"_s);
    EXPECT_EQ(routingModelId(&route, u"arome_hd"_s, {u"gfs"_s}), u"arome_hd"_s);
    route.weatherModel = u"icon"_s;
    EXPECT_EQ(routingModelId(&route, u"arome_hd"_s, {u"gfs"_s}), u"icon"_s);
}

} // namespace
