#include "Engine/GeoFeature.h"

namespace {

JSONValue geoPair(const GeoPosition &position)
{
    return JSONValue::array({position.lon, position.lat});
}

JSONValue geoPairs(const std::vector<GeoPosition> &positions)
{
    JSONValue::Array pairs;
    pairs.reserve(positions.size() + 1);
    for (const GeoPosition &position : positions)
        pairs.push_back(geoPair(position));
    return JSONValue(std::move(pairs));
}

template <class... Ts>
struct GeoVisit : Ts...
{
    using Ts::operator()...;
};

} // namespace

GeoFeature GeoFeature::point(double lat, double lon, JSONValue::Object properties)
{
    return {Point{{lat, lon}}, std::move(properties)};
}

GeoFeature GeoFeature::line(std::vector<GeoPosition> positions, JSONValue::Object properties)
{
    return {Line{std::move(positions)}, std::move(properties)};
}

GeoFeature GeoFeature::polygon(std::vector<GeoPosition> ring, JSONValue::Object properties)
{
    return {Polygon{std::move(ring)}, std::move(properties)};
}

JSONValue GeoFeature::json() const &
{
    const JSONValue geometryObject = std::visit(
        GeoVisit{
            [](const Point &point) {
                return JSONValue::object({{"type", "Point"}, {"coordinates", geoPair(point.position)}});
            },
            [](const Line &line) {
                return JSONValue::object({{"type", "LineString"}, {"coordinates", geoPairs(line.positions)}});
            },
            [](const Polygon &polygon) {
                std::vector<GeoPosition> ring = polygon.ring;
                if (!ring.empty() && !(ring.back() == ring.front()))
                    ring.push_back(ring.front());
                return JSONValue::object(
                    {{"type", "Polygon"}, {"coordinates", JSONValue(JSONValue::Array{geoPairs(ring)})}});
            },
        },
        geometry);
    return JSONValue::object({{"type", "Feature"}, {"geometry", geometryObject}, {"properties", JSONValue(properties)}});
}

JSONValue GeoFeature::collection(const std::vector<GeoFeature> &features)
{
    JSONValue::Array list;
    list.reserve(features.size());
    for (const GeoFeature &feature : features)
        list.push_back(feature.json());
    return JSONValue::object({{"type", "FeatureCollection"}, {"features", JSONValue(std::move(list))}});
}

JSONValue GeoFeature::json() &&
{
    JSONValue::Object geometryObject;
    std::visit(GeoVisit{
                   [&](const Point &point) {
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("Point"));
                       geometryObject.emplace(QStringLiteral("coordinates"), geoPair(point.position));
                   },
                   [&](const Line &line) {
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("LineString"));
                       geometryObject.emplace(QStringLiteral("coordinates"), geoPairs(line.positions));
                   },
                   [&](Polygon &polygon) {
                       std::vector<GeoPosition> &ring = polygon.ring;
                       if (!ring.empty() && !(ring.back() == ring.front()))
                           ring.push_back(ring.front());
                       JSONValue::Array rings;
                       rings.push_back(geoPairs(ring));
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("Polygon"));
                       geometryObject.emplace(QStringLiteral("coordinates"), JSONValue(std::move(rings)));
                   },
               },
               geometry);
    JSONValue::Object feature;
    feature.emplace(QStringLiteral("type"), QStringLiteral("Feature"));
    feature.emplace(QStringLiteral("geometry"), JSONValue(std::move(geometryObject)));
    feature.emplace(QStringLiteral("properties"), JSONValue(std::move(properties)));
    return JSONValue(std::move(feature));
}

JSONValue GeoFeature::collection(std::vector<GeoFeature> &&features)
{
    JSONValue::Array list;
    list.reserve(features.size());
    for (GeoFeature &feature : features)
        list.push_back(std::move(feature).json());
    JSONValue::Object object;
    object.emplace(QStringLiteral("type"), QStringLiteral("FeatureCollection"));
    object.emplace(QStringLiteral("features"), JSONValue(std::move(list)));
    return JSONValue(std::move(object));
}
