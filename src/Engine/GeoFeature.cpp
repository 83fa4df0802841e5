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

JSONValue GeoFeature::json() const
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
