// The program's routing services over the real map page in an offscreen web engine: the weather
// the router reads agrees with the page's forecasts, the gazetteer's places lie at sea off the
// page's land, and the models' freshness is the page catalogue's.
#include "MapEngineFixture.h"

#include "Core/JSONDecode.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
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

    std::unique_ptr<MapEngine> page;
};

TEST_F(RoutingPageTest, EveryGazetteerPlaceLiesAtSeaHalfAMileOffTheLand)
{
    QFile file(QStringLiteral(":/PelorinLink/Routing/routing/gazetteer.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<RtGeocodingResult> places = JSONDecode::decode<std::vector<RtGeocodingResult>>(file.readAll());
    ASSERT_FALSE(places.empty());
    for (const RtGeocodingResult &place : places) {
        EXPECT_FALSE(landAt(place.lat, place.lon)) << place.name.toStdString();
        // the ring half a mile round it, every 30°
        for (int bearing = 0; bearing < 360; bearing += 30) {
            const double a = bearing * std::numbers::pi / 180;
            const double lat = place.lat + 0.5 / 60 * std::cos(a);
            const double lon = place.lon + 0.5 / 60 * std::sin(a) / std::cos(place.lat * std::numbers::pi / 180);
            EXPECT_FALSE(landAt(lat, lon)) << place.name.toStdString() << " at " << bearing << "°";
        }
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
