// The program's routing services over the real map page in an offscreen web engine: the land the
// page draws near the coast is the router's, the weather the router reads agrees with the page's
// forecasts, the gazetteer's places lie at sea off the page's land, and the models' freshness is
// the page catalogue's.
#include "MapEngineFixture.h"

#include "Core/JSONDecode.h"
#include "Routing/Router/RouterLand.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingLandTiles.h"
#include "Routing/Service/RoutingNativeServices.h"
#include "Routing/Service/RoutingService.h"

#include <QtCore/QFile>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kRoutingPageHourMs = 3'600'000;

class RoutingPageTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        page = makeEngine(QStringLiteral("services"));
        TestAsync::await(page->ready(), 60s);
        RoutingNativeServices::install(*page);
    }

    JSONValue value(const QString &name, JSONValue arguments)
    {
        return TestAsync::await(page->serviceValue(name, std::move(arguments)), 60s);
    }

    bool landAt(double lat, double lon)
    {
        const JSONValue land =
            TestAsync::await(page->call(QStringLiteral("landAt"), JSONValue::object({{"lat", lat}, {"lon", lon}})));
        return land.asDouble().value_or(0) != 0;
    }

    /** Whether each position lies on the page's land, asked in one call. */
    std::vector<bool> landAt(const std::vector<std::pair<double, double>> &points)
    {
        JSONValue::Array list;
        for (const auto &[lat, lon] : points)
            list.push_back(JSONValue(JSONValue::Array{JSONValue(lat), JSONValue(lon)}));
        // the page reads a tile the program cuts for each few places: on a loaded machine that takes
        // longer than the usual guard, which is only there to catch a hang
        const JSONValue land = TestAsync::await(
            page->call(QStringLiteral("landAt"), JSONValue::object({{"points", JSONValue(std::move(list))}})), 120s);
        std::vector<bool> out;
        const JSONValue::Array *answers = land.asArray();
        if (!answers) {
            ADD_FAILURE() << "landAt answered " << land.data().toStdString();
            return std::vector<bool>(points.size(), true);
        }
        for (const JSONValue &v : *answers)
            out.push_back(v.asBool().value_or(false));
        EXPECT_EQ(out.size(), points.size());
        out.resize(points.size());
        return out;
    }

    std::unique_ptr<MapEngine> page;
};

struct RoutingPageIslet
{
    const char *name;
    double lat;
    double lon;
};

// The islets and shores a route once cut, and the waters beside them: about each, a grid of
// points 40 m apart, each on the page's land exactly where the router finds land (points within
// a few metres of the coast, where drawing rounds it, are not judged).
TEST_F(RoutingPageTest, ThePageDrawsTheRoutersLandAboutTheIslets)
{
    const std::shared_ptr<const RouterLand> land = RoutingLandTiles::land();
    ASSERT_TRUE(land);
    for (const RoutingPageIslet &islet : {RoutingPageIslet{"Tas de Pois", 48.251, -4.632},
                                          RoutingPageIslet{"Bananec", 47.730, -3.989},
                                          RoutingPageIslet{"Raguenès", 47.784, -3.800},
                                          RoutingPageIslet{"Île Dumet", 47.412, -2.620},
                                          RoutingPageIslet{"Goulet de Brest", 48.331, -4.573},
                                          RoutingPageIslet{"Baie de Douarnenez", 48.110, -4.417}}) {
        int ashore = 0;
        int afloat = 0;
        constexpr int kHalf = 6;
        constexpr double kStepNm = 40 / 1852.0;
        for (int i = -kHalf; i <= kHalf; ++i)
            for (int j = -kHalf; j <= kHalf; ++j) {
                const double lat = islet.lat + i * kStepNm / 60;
                const double lon = islet.lon + j * kStepNm / 60 / std::cos(islet.lat * std::numbers::pi / 180);
                if (land->coastDistanceNm(lat, lon, 0.003) < 0.003)
                    continue;
                const bool routerLand = land->onLand(lat, lon);
                EXPECT_EQ(landAt(lat, lon), routerLand) << islet.name << " " << lat << " " << lon;
                (routerLand ? ashore : afloat) += 1;
            }
        EXPECT_GT(ashore, 0) << islet.name;
        EXPECT_GT(afloat, 0) << islet.name;
    }
}

TEST_F(RoutingPageTest, EveryGazetteerPlaceLiesAtSeaHalfAMileOffTheLand)
{
    QFile file(QStringLiteral(":/PelorinLink/Routing/routing/gazetteer.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<RtGeocodingResult> places = JSONDecode::decode<std::vector<RtGeocodingResult>>(file.readAll());
    ASSERT_FALSE(places.empty());
    // the place and the ring half a mile round it, every 30°
    std::vector<std::pair<double, double>> points;
    for (const RtGeocodingResult &place : places) {
        points.emplace_back(place.lat, place.lon);
        for (int bearing = 0; bearing < 360; bearing += 30) {
            const double a = bearing * std::numbers::pi / 180;
            points.emplace_back(place.lat + 0.5 / 60 * std::cos(a),
                                place.lon + 0.5 / 60 * std::sin(a) / std::cos(place.lat * std::numbers::pi / 180));
        }
    }
    const std::vector<bool> land = landAt(points);
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_FALSE(land[i * 13]) << places[i].name.toStdString();
        for (int k = 1; k < 13; ++k)
            EXPECT_FALSE(land[i * 13 + size_t(k)]) << places[i].name.toStdString() << " at " << (k - 1) * 30 << "°";
    }
}

TEST_F(RoutingPageTest, ModelUpdatesAreTheRunsOfThePageCatalogue)
{
    const RtWeatherModelUpdates updates = JSONDecode::decode<RtWeatherModelUpdates>(
        value(QStringLiteral("weatherModelUpdates"), JSONValue(JSONValue::Object{})).data());
    const JSONValue catalog = *value(QStringLiteral("weatherCatalog"), JSONValue(JSONValue::Object{}))["catalog"];
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        ASSERT_TRUE(updates.contains(id) && updates.at(id)) << id.toStdString();
        const QString layer = RoutingCatalog::mapModelId(id);
        const JSONValue *model = nullptr;
        for (const JSONValue &record : *catalog["models"]->asArray())
            if (record["id"]->asString() == layer)
                model = &record;
        ASSERT_TRUE(model) << layer.toStdString();
        EXPECT_EQ(updates.at(id)->runTime, *(*model)["runAt"]->asDouble() / 1000) << id.toStdString();
        EXPECT_EQ(updates.at(id)->updateIntervalSeconds,
                  (*(*model)["nextRunAt"]->asDouble() - *(*model)["runAt"]->asDouble()) / 1000)
            << id.toStdString();
    }
}

/** The page's forecast at a place, linearly between its steps, as speed and the direction it comes from. */
std::pair<double, double> pointWind(const JSONValue &forecast, qint64 timeMs)
{
    const JSONValue::Array &times = *forecast["time"]->asArray();
    const JSONValue::Array &speeds = *forecast["windSpeed"]->asArray();
    const JSONValue::Array &froms = *forecast["windDirection"]->asArray();
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        const double t0 = *times[i].asDouble();
        const double t1 = *times[i + 1].asDouble();
        if (timeMs < t0 || timeMs > t1)
            continue;
        const double f = (timeMs - t0) / (t1 - t0);
        // on the vectors, as the router interpolates
        const auto u = [&](size_t k) { return *speeds[k].asDouble() * std::sin(*froms[k].asDouble() * std::numbers::pi / 180); };
        const auto v = [&](size_t k) { return *speeds[k].asDouble() * std::cos(*froms[k].asDouble() * std::numbers::pi / 180); };
        const double ui = u(i) + f * (u(i + 1) - u(i));
        const double vi = v(i) + f * (v(i + 1) - v(i));
        return {std::hypot(ui, vi), std::fmod(std::atan2(ui, vi) * 180 / std::numbers::pi + 360, 360)};
    }
    return {std::nan(""), std::nan("")};
}

TEST_F(RoutingPageTest, TheWindsOfARouteAreThePageForecasts)
{
    // The page's runs follow its own clock, and its weather moves with the hour: some hours leave
    // no route between the two places. The page tells the program's (virtual) time; leave at its
    // next whole hour.
    const qint64 nowMs = time.clock().epochMs();
    runScript(*page, QStringLiteral("Date.now = () => %1;").arg(nowMs));
    const qint64 departureMs = (nowMs / kRoutingPageHourMs + 1) * kRoutingPageHourMs;
    RoutingRequest request;
    request.origin = {47.60, -3.55, QStringLiteral("Groix")};
    request.destination = {46.70, -2.40, QStringLiteral("Île d’Yeu")};
    request.departure = RtISO8601::string(departureMs);
    request.boat = RouterPolars::routingBoats().front().id;
    request.options.weatherModel = QStringLiteral("gfs");
    request.options.isochroneIntervalMinutes = 30;
    const RoutingResult result = JSONDecode::decode<RoutingResult>(
        value(QStringLiteral("route"), JSONValue::object({{"request", RoutingWire::tree(request)}})).data());
    ASSERT_FALSE(result.routes.empty());
    const std::vector<RtRoutePoint> &points = result.routes.front().points;
    ASSERT_GE(points.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const RtRoutePoint &point = points[k * (points.size() - 1) / 4];
        const JSONValue forecast = value(QStringLiteral("weatherPoint"),
                                         JSONValue::object({{"model", RoutingCatalog::mapModelId(QStringLiteral("gfs"))},
                                                            {"lat", point.lat},
                                                            {"lon", point.lon}}));
        const auto [speed, from] = pointWind(forecast, *RtISO8601::epochMs(point.time));
        ASSERT_TRUE(std::isfinite(speed)) << point.time.toStdString();
        // the router reads a grid of 0,125° between the page's nodes
        EXPECT_NEAR(point.twsKn, speed, std::max(1.0, 0.08 * speed)) << point.time.toStdString();
        if (speed > 4) {
            const double gap = std::fmod(point.twdFromDeg - from + 540, 360) - 180;
            EXPECT_LT(std::abs(gap), 8) << point.time.toStdString();
        }
    }
}

} // namespace
