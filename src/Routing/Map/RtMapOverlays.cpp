#include "Routing/Map/RtMapOverlays.h"

#include "Core/Angle.h"
#include "Routing/Map/RtGeo.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RtRouteStyle.h"
#include "Shared/WaypointSymbol.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

bool mapFinite(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon);
}

void addMapPoint(std::vector<GeoFeature> &features, double lat, double lon, JSONValue::Object properties)
{
    if (mapFinite(lat, lon))
        features.push_back(GeoFeature::point(lat, lon, std::move(properties)));
}

std::vector<GeoPosition> routePositions(const std::vector<RtRoutePoint> &points)
{
    std::vector<GeoPosition> positions;
    positions.reserve(points.size());
    for (const RtRoutePoint &point : points) {
        if (mapFinite(point.lat, point.lon))
            positions.push_back({point.lat, point.lon});
    }
    return positions;
}

QString routeFeatureId(const RtOptimizedRoute &route)
{
    return u"route:"_s + route.id;
}

/** "#40b3d3" → "plk-arrow-40b3d3". */
QString arrowIcon(const QString &hex)
{
    return u"plk-arrow-"_s + hex.mid(1);
}

JSONValue::Object endpointProperties(const QString &id, int radius, const char *color, double stroke, const QString &label,
                                     bool draggable)
{
    return {{u"id"_s, id},
            {u"radius"_s, radius},
            {u"color"_s, color},
            {u"stroke"_s, stroke},
            {u"label"_s, label},
            {u"labelColor"_s, "#ffffff"},
            {u"labelSize"_s, 11},
            {u"draggable"_s, draggable}};
}

} // namespace

const RtOptimizedRoute *RtMapOverlays::selectedIn(const std::vector<RtOptimizedRoute> &routes,
                                                  const std::optional<QString> &id)
{
    if (routes.empty())
        return nullptr;
    if (id) {
        for (const RtOptimizedRoute &route : routes) {
            if (route.id == *id)
                return &route;
        }
    }
    return &routes.front();
}

std::vector<GeoFeature> RtMapOverlays::zones(const std::vector<RoutingExclusionZone> &zones)
{
    std::vector<GeoFeature> features;
    for (const RoutingExclusionZone &zone : zones) {
        std::vector<GeoPosition> ring;
        ring.reserve(zone.points.size());
        for (const RoutingZonePoint &point : zone.points) {
            if (mapFinite(point.lat, point.lon))
                ring.push_back({point.lat, point.lon});
        }
        features.push_back(GeoFeature::polygon(std::move(ring), {{u"color"_s, "#dc2626"},
                                                                 {u"fill"_s, "#dc2626"},
                                                                 {u"fillOpacity"_s, 0.18},
                                                                 {u"width"_s, 2},
                                                                 {u"label"_s, zone.name},
                                                                 {u"labelColor"_s, "#dc2626"}}));
    }
    return features;
}

const std::vector<RtRouteIsochrone> *RtMapOverlays::isochronesShown(const RtOptimizedRoute *selected,
                                                                    const RoutingResult *shown)
{
    if (selected && selected->isochrones)
        return &*selected->isochrones;
    if (shown)
        return &shown->isochrones;
    return nullptr;
}

std::vector<GeoFeature> RtMapOverlays::isochrones(const std::vector<RtRouteIsochrone> *isochrones)
{
    std::vector<GeoFeature> features;
    if (!isochrones)
        return features;
    const JSONValue::Object properties{
        {u"color"_s, "#6a727c"}, {u"width"_s, 1}, {u"opacity"_s, 0.35}, {u"dashed"_s, true}};
    const auto addPiece = [&](const std::vector<std::vector<double>> &piece) {
        if (piece.size() < 2)
            return;
        std::vector<GeoPosition> positions;
        positions.reserve(piece.size());
        for (const std::vector<double> &entry : piece) {
            if (entry.size() >= 2 && mapFinite(entry[1], entry[0]))
                positions.push_back({entry[1], entry[0]});
        }
        features.push_back(GeoFeature::line(std::move(positions), properties));
    };
    for (const RtRouteIsochrone &isochrone : *isochrones) {
        if (isochrone.segments && !isochrone.segments->empty()) {
            for (const auto &piece : *isochrone.segments)
                addPiece(piece);
        } else {
            addPiece(isochrone.points);
        }
    }
    return features;
}

std::vector<GeoFeature> RtMapOverlays::preview(const RouteLocation &origin, const std::vector<RouteWaypoint> &waypoints,
                                               const std::optional<RouteLocation> &destination, bool resultShown)
{
    if (!destination || resultShown)
        return {};
    std::vector<GeoPosition> positions;
    positions.reserve(waypoints.size() + 2);
    const auto add = [&](double lat, double lon) {
        if (mapFinite(lat, lon))
            positions.push_back({lat, lon});
    };
    add(origin.lat, origin.lon);
    for (const RouteWaypoint &waypoint : waypoints)
        add(waypoint.lat, waypoint.lon);
    add(destination->lat, destination->lon);
    return {GeoFeature::line(std::move(positions),
                             {{u"color"_s, "#9a6401"}, {u"width"_s, 3.5}, {u"opacity"_s, 0.95}, {u"dashed"_s, true}})};
}

std::vector<GeoFeature> RtMapOverlays::routes(const std::vector<RtOptimizedRoute> &shown, const RtOptimizedRoute *selected,
                                              bool dark, const RouteColor &colorOf)
{
    std::vector<GeoFeature> features;
    if (!selected)
        return features;
    std::vector<const RtOptimizedRoute *> order;
    order.reserve(shown.size());
    for (const RtOptimizedRoute &route : shown) {
        if (route.profile != selected->profile)
            order.push_back(&route);
    }
    for (const RtOptimizedRoute &route : shown) {
        if (route.profile == selected->profile)
            order.push_back(&route);
    }
    for (const RtOptimizedRoute *route : order) {
        if (route->id == selected->id)
            continue;
        features.push_back(GeoFeature::line(routePositions(route->points), {{u"id"_s, routeFeatureId(*route)},
                                                                            {u"color"_s, colorOf(route->id)},
                                                                            {u"width"_s, 3.5},
                                                                            {u"opacity"_s, 0.95},
                                                                            {u"dashed"_s, true}}));
    }
    const QString id = routeFeatureId(*selected);
    features.push_back(GeoFeature::line(routePositions(selected->points), {{u"id"_s, id},
                                                                           {u"color"_s, dark ? "#5cb98b" : "#028657"},
                                                                           {u"width"_s, 6},
                                                                           {u"casing"_s, true}}));
    // each leg takes the propulsion of the point it ends at; neighbouring segments share their joint
    const std::vector<RtRoutePoint> &points = selected->points;
    std::optional<bool> engine;
    std::vector<GeoPosition> segment;
    const auto close = [&] {
        if (engine && segment.size() >= 2) {
            features.push_back(GeoFeature::line(std::move(segment),
                                                {{u"id"_s, id},
                                                 {u"color"_s, *engine ? (dark ? "#fbbf24" : "#92400e") : (dark ? "#4ade80" : "#166534")},
                                                 {u"width"_s, 6},
                                                 {u"dashed"_s, *engine}}));
        }
        segment.clear();
    };
    const auto add = [&](const RtRoutePoint &point) {
        if (mapFinite(point.lat, point.lon))
            segment.push_back({point.lat, point.lon});
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const RtRoutePoint &next = points[i + 1];
        if (!engine || *engine != next.engine) {
            close();
            engine = next.engine;
            add(points[i]);
        }
        add(next);
    }
    close();
    return features;
}

std::optional<double> RtMapOverlays::currentDirection(const RtRoutePoint &point)
{
    if (point.currentDirectionToDeg)
        return std::isfinite(*point.currentDirectionToDeg) ? point.currentDirectionToDeg : std::nullopt;
    if (!point.currentKn || !(*point.currentKn >= 0.01))
        return std::nullopt;
    constexpr double radians = std::numbers::pi / 180.0;
    const double x = point.sogKn * std::sin(point.cogDeg * radians) - point.stwKn * std::sin(point.headingDeg * radians);
    const double y = point.sogKn * std::cos(point.cogDeg * radians) - point.stwKn * std::cos(point.headingDeg * radians);
    const double direction = Angle::normalized(std::atan2(x, y) / radians + 360.0);
    if (!std::isfinite(direction))
        return std::nullopt;
    return direction;
}

std::vector<GeoFeature> RtMapOverlays::vectors(const std::vector<RtRouteTimeMarker> &samples, bool wind, bool current)
{
    std::vector<GeoFeature> features;
    if (!wind && !current)
        return features;
    for (const RtRouteTimeMarker &sample : samples) {
        const RtRoutePoint &p = sample.point;
        if (wind) {
            const double rotation = Angle::normalized(p.twdFromDeg + 180.0);
            if (std::isfinite(rotation)) {
                addMapPoint(features, p.lat, p.lon,
                            {{u"icon"_s, arrowIcon(RtRouteStyle::windHex(p.twsKn))}, {u"rotation"_s, rotation}, {u"size"_s, 0.9}});
            }
        }
        if (current && p.currentKn) {
            if (const std::optional<double> direction = currentDirection(p)) {
                addMapPoint(features, p.lat, p.lon,
                            {{u"icon"_s, arrowIcon(RtRouteStyle::currentHex(*p.currentKn))},
                             {u"rotation"_s, *direction},
                             {u"size"_s, 0.7},
                             {u"opacity"_s, 0.9}});
            }
        }
    }
    return features;
}

std::vector<GeoFeature> RtMapOverlays::markers(const RtOptimizedRoute *selected,
                                               const std::vector<RtRouteTimeMarker> &samples, bool picking, bool dark,
                                               const RouteColor &colorOf)
{
    std::vector<GeoFeature> features;
    if (!selected)
        return features;
    if (!picking) {
        const QString color = colorOf(selected->id);
        for (const RtRouteTimeMarker &sample : samples) {
            addMapPoint(features, sample.point.lat, sample.point.lon,
                        {{u"id"_s, u"time:"_s + sample.point.time}, {u"radius"_s, 4}, {u"color"_s, color}, {u"stroke"_s, 2}});
        }
    }
    for (const RtRoutePoint &point : selected->points) {
        if (!point.manoeuvre)
            continue;
        addMapPoint(features, point.lat, point.lon,
                    {{u"id"_s, u"man:"_s + point.time},
                     {u"radius"_s, 3},
                     {u"color"_s, dark ? "#fafbfd" : "#121821"},
                     {u"stroke"_s, 1}});
    }
    return features;
}

std::vector<GeoFeature> RtMapOverlays::library(const std::vector<SavedWaypoint> &waypoints,
                                               const std::vector<GeoPosition> &occupied, bool picking)
{
    std::vector<GeoFeature> features;
    if (picking)
        return features;
    for (const SavedWaypoint &waypoint : waypoints) {
        const bool taken = std::any_of(occupied.begin(), occupied.end(), [&](const GeoPosition &at) {
            return std::abs(at.lat - waypoint.lat) < 0.000001 && std::abs(at.lon - waypoint.lng) < 0.000001;
        });
        if (taken)
            continue;
        addMapPoint(features, waypoint.lat, waypoint.lng,
                    {{u"id"_s, u"lib:"_s + waypoint.id},
                     {u"icon"_s, u"wp-"_s + WaypointSymbols::text(waypoint.symbol)},
                     {u"opacity"_s, 0.85},
                     {u"label"_s, waypoint.name},
                     {u"labelSize"_s, 10}});
    }
    return features;
}

std::vector<GeoFeature> RtMapOverlays::endpoints(const EndpointsInput &input)
{
    std::vector<GeoFeature> features;
    addMapPoint(features, input.origin.lat, input.origin.lon,
                endpointProperties(u"origin"_s, 11, "#5ea7f7", 3, u"D"_s, input.endsDraggable));
    if (input.destination) {
        addMapPoint(features, input.destination->lat, input.destination->lon,
                    endpointProperties(u"destination"_s, 11, "#eb7c93", 3, u"A"_s, input.endsDraggable));
    }
    for (size_t i = 0; i < input.waypoints.size(); ++i) {
        const RouteWaypoint &waypoint = input.waypoints[i];
        addMapPoint(features, waypoint.lat, waypoint.lon,
                    endpointProperties(u"wp:"_s + QString::number(i), 10, "#9a6401", 1.5, QString::number(i + 1),
                                       input.passagesDraggable));
    }
    return features;
}

std::vector<GeoFeature> RtMapOverlays::softZones(const std::vector<RouteWaypoint> &waypoints)
{
    std::vector<GeoFeature> features;
    for (const RouteWaypoint &waypoint : waypoints) {
        if (waypoint.kind != u"soft"_s || !mapFinite(waypoint.lat, waypoint.lon))
            continue;
        features.push_back(GeoFeature::polygon(
            RtGeo::circle(waypoint.lat, waypoint.lon, RoutingCatalog::waypointRadiusNm(waypoint), 48),
            {{u"color"_s, "#9a6401"}, {u"fill"_s, "#9a6401"}, {u"fillOpacity"_s, 0.05}, {u"width"_s, 1.5}, {u"dashed"_s, true}}));
    }
    return features;
}

int RtMapOverlays::searchRings(double distanceNm)
{
    const double rings = std::ceil(std::max(distanceNm, 1.0) / 11.0);
    if (!(rings >= 8))
        return 8;
    return rings > 18 ? 18 : int(rings);
}

QString RtMapOverlays::searchColor(bool dark)
{
    return dark ? u"#5ea7f7"_s : u"#0072cc"_s;
}

std::vector<GeoFeature> RtMapOverlays::searchFrame(GeoPosition start, GeoPosition arrival, double elapsedSeconds,
                                                   const QString &color)
{
    std::vector<GeoFeature> features;
    if (!mapFinite(start.lat, start.lon) || !mapFinite(arrival.lat, arrival.lon) || !std::isfinite(elapsedSeconds))
        return features;
    const double d = RtGeo::distanceNm(start.lat, start.lon, arrival.lat, arrival.lon);
    const double b = RtGeo::bearing(start.lat, start.lon, arrival.lat, arrival.lon);
    const int rings = searchRings(d);
    const double reach = std::max(d, 1.0);
    const double p = 1.0 - std::exp(-elapsedSeconds * 1000.0 / 7000.0);
    const int n = std::clamp(int(std::round(p * rings)), 1, rings);
    constexpr double radians = std::numbers::pi / 180.0;
    features.reserve(size_t(n) + 1);
    for (int k = 0; k < n; ++k) {
        const double r = p * 0.88 * (k + 1) / n * reach;
        std::vector<GeoPosition> arc;
        arc.reserve(29);
        for (int j = 0; j <= 28; ++j) {
            const double a = j * 5.857142857142857 - 82.0;
            const double rho = (1.0 + 0.025 * std::sin(1.7 * k + 0.55 * j)) * r * (0.76 + 0.24 * std::cos(a * radians));
            arc.push_back(RtGeo::destination(start.lat, start.lon, b + a, rho));
        }
        const bool outer = k == n - 1;
        features.push_back(GeoFeature::line(std::move(arc),
                                            {{u"color"_s, color},
                                             {u"width"_s, outer ? 2.5 : 1.5},
                                             {u"opacity"_s, outer ? 0.9 : std::max(0.48 - 0.018 * (n - k), 0.16)},
                                             {u"dashed"_s, true}}));
    }
    features.push_back(GeoFeature::point(start.lat, start.lon,
                                         {{u"color"_s, color}, {u"opacity"_s, 0.12}, {u"radius"_s, 12}, {u"stroke"_s, 2}}));
    return features;
}

double RtMapOverlays::boatRotation(const std::vector<RtRoutePoint> &points, int index)
{
    if (points.empty())
        return 0;
    const size_t i = size_t(std::clamp(index, 0, int(points.size()) - 1));
    const RtRoutePoint &at = points[i];
    double rotation = std::isfinite(at.cogDeg) ? at.cogDeg : 0.0;
    const auto elsewhere = [&](const RtRoutePoint &other) { return other.lat != at.lat || other.lon != at.lon; };
    bool found = false;
    for (size_t back = i; back-- > 0;) {
        if (elsewhere(points[back])) {
            rotation = RtGeo::bearing(points[back].lat, points[back].lon, at.lat, at.lon);
            found = true;
            break;
        }
    }
    for (size_t ahead = i + 1; !found && ahead < points.size(); ++ahead) {
        if (elsewhere(points[ahead])) {
            rotation = RtGeo::bearing(at.lat, at.lon, points[ahead].lat, points[ahead].lon);
            found = true;
        }
    }
    return std::isfinite(rotation) ? rotation : 0.0;
}

std::vector<GeoFeature> RtMapOverlays::boat(const RtOptimizedRoute *route, int index)
{
    std::vector<GeoFeature> features;
    if (!route || route->points.empty())
        return features;
    const RtRoutePoint &at = route->points[size_t(std::clamp(index, 0, int(route->points.size()) - 1))];
    addMapPoint(features, at.lat, at.lon,
                {{u"icon"_s, "boat"}, {u"rotation"_s, boatRotation(route->points, index)}, {u"size"_s, 1}});
    return features;
}

std::vector<GeoPosition> RtMapOverlays::fitPositions(const std::vector<RtOptimizedRoute> &routes,
                                                     const std::optional<QString> &fitRouteId,
                                                     const RouteLocation &origin,
                                                     const std::vector<RouteWaypoint> &waypoints,
                                                     const std::optional<RouteLocation> &destination)
{
    if (fitRouteId) {
        for (const RtOptimizedRoute &route : routes) {
            if (route.id == *fitRouteId && !route.points.empty())
                return routePositions(route.points);
        }
    }
    std::vector<GeoPosition> positions;
    for (const RtOptimizedRoute &route : routes) {
        std::vector<GeoPosition> more = routePositions(route.points);
        positions.insert(positions.end(), more.begin(), more.end());
    }
    if (!positions.empty())
        return positions;
    positions.push_back({origin.lat, origin.lon});
    for (const RouteWaypoint &waypoint : waypoints)
        positions.push_back({waypoint.lat, waypoint.lon});
    if (destination)
        positions.push_back({destination->lat, destination->lon});
    return positions;
}

std::optional<RtMapOverlays::FitBox> RtMapOverlays::fitBox(const std::vector<GeoPosition> &positions)
{
    std::optional<FitBox> box;
    for (const GeoPosition &at : positions) {
        if (!mapFinite(at.lat, at.lon))
            continue;
        if (!box) {
            box = FitBox{at.lat, at.lon, at.lat, at.lon};
            continue;
        }
        box->south = std::min(box->south, at.lat);
        box->north = std::max(box->north, at.lat);
        box->west = std::min(box->west, at.lon);
        box->east = std::max(box->east, at.lon);
    }
    if (!box)
        return box;
    if (box->north - box->south < 0.02) {
        box->south -= 0.05;
        box->north += 0.05;
    }
    if (box->east - box->west < 0.02) {
        box->west -= 0.05;
        box->east += 0.05;
    }
    return box;
}

JSONValue RtMapOverlays::fitArguments(const FitBox &box, double bottomInset, double leftInset, double rightInset)
{
    const auto side = [](double inset) { return (std::isfinite(inset) ? inset : 0.0) + 24.0; };
    return JSONValue::object({{"south", box.south},
                              {"west", box.west},
                              {"north", box.north},
                              {"east", box.east},
                              {"padding", JSONValue::object({{"top", 60},
                                                             {"bottom", side(bottomInset)},
                                                             {"left", side(leftInset)},
                                                             {"right", side(rightInset)}})},
                              {"maxZoom", kFitMaxZoom}});
}
