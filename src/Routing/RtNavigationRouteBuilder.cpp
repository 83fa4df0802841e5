#include "Routing/RtNavigationRouteBuilder.h"

#include "Core/Clock.h"
#include "Core/JSONWriter.h"
#include "Routing/RoutingVocabulary.h"
#include "Routing/RoutingWire.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double builderWhole(double value)
{
    return std::round(value);
}

double builderTenth(double value)
{
    return std::round(value * 10) / 10;
}

std::optional<double> builderTenth(const std::optional<double> &value)
{
    return value ? std::optional(builderTenth(*value)) : std::nullopt;
}

/** The rows that took some of the route; a percentage that is not a number counts as none. */
std::vector<RouteDistributionItem> used(const std::vector<RouteDistributionItem> &items)
{
    std::vector<RouteDistributionItem> kept;
    for (const RouteDistributionItem &item : items) {
        if (item.percent > 0)
            kept.push_back(item);
    }
    return kept;
}

/** The JSON text `write` gives; none when a number in it is not finite. */
template<typename Write>
std::optional<QByteArray> builderText(Write write)
{
    JSONWriter writer;
    write(writer);
    if (writer.failed())
        return std::nullopt;
    return writer.take();
}

std::optional<JSONValue> builderTree(const std::optional<QByteArray> &text)
{
    return text ? JSONValue::from(*text) : std::nullopt;
}

template<typename Record>
std::optional<JSONValue> recordTree(const Record &record)
{
    return builderTree(builderText([&record](JSONWriter &writer) { record.write(writer); }));
}

/** "WP 01" … "WP 99", "WP 100" …: the number with at least two digits. */
QString waypointName(size_t number)
{
    // Written by hand: a long route names tens of thousands of points at once.
    char16_t text[24] = {u'W', u'P', u' '};
    char16_t digits[20];
    int count = 0;
    for (; number > 0 || count < 2; number /= 10)
        digits[count++] = char16_t(u'0' + number % 10);
    for (int i = 0; i < count; ++i)
        text[3 + i] = digits[count - 1 - i];
    return QString(reinterpret_cast<const QChar *>(text), 3 + count);
}

NavigationRouteWaypoint navigationWaypoint(const RtRoutePoint &point, QString name)
{
    NavigationRouteWaypoint waypoint;
    waypoint.name = std::move(name);
    waypoint.lat = point.lat;
    waypoint.lng = point.lon;
    waypoint.eta = point.time;
    waypoint.headingDeg = point.cogDeg;
    waypoint.sogKn = point.sogKn;
    waypoint.capDeg = builderWhole(point.headingDeg);
    waypoint.stwKn = builderTenth(point.stwKn);
    waypoint.twsKn = builderTenth(point.twsKn);
    waypoint.twdFromDeg = builderWhole(point.twdFromDeg);
    waypoint.twaDeg = builderWhole(point.twaDeg);
    waypoint.gustKn = builderTenth(point.gustKn);
    waypoint.waveM = builderTenth(point.waveM);
    waypoint.currentKn = builderTenth(point.currentKn);
    if (point.engine)
        waypoint.engine = true;
    waypoint.manoeuvre = point.manoeuvre;
    if (point.sail && !point.sail->isEmpty())
        waypoint.sail = point.sail;
    return waypoint;
}

std::vector<NavigationRouteWaypoint> navigationWaypoints(const RtOptimizedRoute &route, const QString &destinationName)
{
    std::vector<NavigationRouteWaypoint> list;
    list.reserve(route.points.size());
    const size_t last = route.points.size() - 1;
    for (size_t i = 0; i < route.points.size(); ++i) {
        list.push_back(navigationWaypoint(route.points[i], i == last ? destinationName : waypointName(i + 1)));
    }
    return list;
}

} // namespace

namespace RtNavigationRouteBuilder {

Settings settings(const RoutingRequest &request, const RtOptimizedRoute &route)
{
    RoutingOptions options = request.options;
    if (route.weatherModel)
        options.weatherModel = *route.weatherModel;
    JSONValue::Object object{
        {u"boat"_s, JSONValue(request.boat)},
        {u"profile"_s, JSONValue(route.profile == RtRouteProfile::sailing ? u"sailing"_s : u"fastest"_s)},
    };
    if (std::isfinite(request.efficiency)) // else the whole stored route would be written as null
        object[u"efficiency"_s] = JSONValue(request.efficiency);
    if (std::optional<JSONValue> constraints = recordTree(request.constraints))
        object[u"constraints"_s] = std::move(*constraints);
    if (std::optional<JSONValue> tree = recordTree(options))
        object[u"options"_s] = std::move(*tree);
    bool zonesLeftOut = false;
    if (request.exclusionZones && !request.exclusionZones->empty()) {
        const std::optional<QByteArray> text = builderText(
            [&request](JSONWriter &writer) { RoutingWire::writeValue(writer, *request.exclusionZones); });
        std::optional<JSONValue> zones;
        if (text && text->size() <= kMaxExclusionZonesBytes)
            zones = builderTree(text);
        if (zones)
            object[u"exclusionZones"_s] = std::move(*zones);
        else
            zonesLeftOut = true;
    }
    return {JSONValue(std::move(object)), zonesLeftOut};
}

NavigationRouteSummary summary(const RtOptimizedRoute &route)
{
    const RtRouteAnalysis &analysis = route.analysis;
    double maxSog = 0;
    for (const RtRoutePoint &point : route.points) {
        if (point.sogKn > maxSog) // a speed that is not a number never raises it
            maxSog = point.sogKn;
    }
    NavigationRouteSummary summary;
    summary.distanceNm = route.distanceNm;
    summary.durationH = route.durationH;
    summary.sailPercent = analysis.sailPercent;
    summary.motorPercent = analysis.motorPercent;
    summary.averageTwsKn = analysis.averageTwsKn;
    summary.maxTwsKn = route.maxTwsKn;
    summary.maxGustKn = route.maxGustKn;
    summary.maxWaveM = route.maxWaveM;
    summary.averageSogKn = builderTenth(route.averageSogKn);
    summary.maxSogKn = builderTenth(maxSog);
    summary.averageGustKn = builderTenth(analysis.averageGustKn);
    summary.averageWaveM = builderTenth(analysis.averageWaveM);
    summary.averageCurrentKn = builderTenth(analysis.averageCurrentKn);
    summary.tackCount = route.tackCount;
    summary.gybeCount = route.gybeCount;
    summary.pointOfSail = used(analysis.pointOfSail);
    summary.windBands = used(analysis.windBands);
    summary.sogBands = used(analysis.sogBands);
    summary.sailUsage = analysis.sailUsage ? used(*analysis.sailUsage) : std::vector<RouteDistributionItem>{};
    return summary;
}

Made make(const QString &id, const QString &name, const RouteLocation &origin, const RouteLocation &destination,
          const RtOptimizedRoute &route, const std::optional<std::vector<RouteWaypoint>> &passagePoints,
          const Settings &settings, const Clock &clock)
{
    ActiveNavigationRoute made;
    made.id = id;
    made.name = name;
    made.createdAt = clock.epochMs();
    made.origin = origin;
    made.destination = destination;
    made.waypoints = navigationWaypoints(route, destination.name);
    made.summary = summary(route);
    if (passagePoints && !passagePoints->empty())
        made.passagePoints = passagePoints;
    made.settings = settings.json;
    return {std::move(made), settings.exclusionZonesLeftOut};
}

} // namespace RtNavigationRouteBuilder
