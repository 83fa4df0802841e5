/*
 * Converts a computed route and the request behind it into the values navigation stores, in two
 * steps that the caller joins. A settings() overload first packs the request into JSON, and its
 * result is then passed to make(), which copies it unchanged beside the waypoints and the summary.
 * Request records become JSON trees by being written as text and parsed back, so a part that
 * cannot be written drops out alone. The flag for left-out exclusion zones travels from settings()
 * through make() to the caller. Nothing is kept between calls.
 */
#include "Routing/RtNavigationRouteBuilder.h"

#include "Core/Clock.h"
#include "Core/JSONWriter.h"
#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/Wire/RoutingWire.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Halves round away from zero, so -42.5 gives -43. An angle is not wrapped: 359.6 gives 360, not
// 0.
double builderWhole(double value)
{
    return std::round(value);
}

// One decimal by scaling: 12.34 becomes 123.4, then 123, then 12.3.
double builderTenth(double value)
{
    return std::round(value * 10) / 10;
}

// An absent measurement stays absent instead of turning into 0.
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

// None when there is no text, and also when the parser gives no value for it.
std::optional<JSONValue> builderTree(const std::optional<QByteArray> &text)
{
    return text ? JSONValue::from(*text) : std::nullopt;
}

// One number that is not finite loses the whole record, not just its own field, because the
// writer's failure discards all the text.
template<typename Record>
std::optional<JSONValue> recordTree(const Record &record)
{
    return builderTree(builderText([&record](JSONWriter &writer) { record.write(writer); }));
}

/** "WP 01" … "WP 99", "WP 100" …: the number with at least two digits. */
QString numberedName(size_t number)
{
    // Written by hand: a long route names tens of thousands of points at once.
    char16_t text[24] = {u'W', u'P', u' '};
    // Twenty digits hold the largest 64-bit number; with the three characters of the prefix they
    // still fit in the 24 of `text`.
    char16_t digits[20];
    int count = 0;
    // Digits come out lowest first, and the count test pads with a zero: 7 gives '7' then '0',
    // which the next loop reverses into "WP 07".
    for (; number > 0 || count < 2; number /= 10)
        digits[count++] = char16_t(u'0' + number % 10);
    for (int i = 0; i < count; ++i)
        text[3 + i] = digits[count - 1 - i];
    return QString(reinterpret_cast<const QChar *>(text), 3 + count);
}

} // namespace

namespace RtNavigationRouteBuilder {

Settings settings(SettingsParts parts)
{
    JSONValue::Object object{{u"profile"_s, std::move(parts.profile)}};
    for (auto [key, part] : {std::pair{u"boat"_s, &parts.boat}, std::pair{u"efficiency"_s, &parts.efficiency},
                             std::pair{u"constraints"_s, &parts.constraints}}) {
        if (*part)
            object[key] = std::move(**part);
    }
    if (parts.options) {
        // Options that are not an object are stored as they came, and the weather model is then
        // dropped.
        if (parts.weatherModel && parts.options->asObject()) {
            JSONValue::Object options = *parts.options->asObject();
            options[u"weatherModel"_s] = std::move(*parts.weatherModel);
            parts.options = JSONValue(std::move(options));
        }
        object[u"options"_s] = std::move(*parts.options);
    }
    bool zonesLeftOut = false;
    // An absent, empty or non-list value is skipped without raising the flag, since no zones are
    // lost. A list of exactly 4000 bytes is kept; one of 4001 is left out and reported.
    if (const JSONValue *zones = parts.exclusionZones ? &*parts.exclusionZones : nullptr;
        zones && zones->asArray() && !zones->asArray()->empty()) {
        if (zones->data().size() <= kMaxExclusionZonesBytes)
            object[u"exclusionZones"_s] = *zones;
        else
            zonesLeftOut = true;
    }
    return {JSONValue(std::move(object)), zonesLeftOut};
}

Settings settings(const RoutingRequest &request, const RtOptimizedRoute &route)
{
    SettingsParts parts;
    parts.boat = JSONValue(request.boat);
    parts.profile = JSONValue(route.profile == RtRouteProfile::sailing ? u"sailing"_s : u"fastest"_s);
    if (std::isfinite(request.efficiency)) // else the whole stored route would be written as null
        parts.efficiency = JSONValue(request.efficiency);
    parts.constraints = recordTree(request.constraints);
    parts.options = recordTree(request.options);
    if (route.weatherModel)
        parts.weatherModel = JSONValue(*route.weatherModel);
    // Remembers zones that were requested but could not be written. The other overload sees them
    // merely as absent and would report nothing left out.
    bool unwritable = false;
    if (request.exclusionZones && !request.exclusionZones->empty()) {
        parts.exclusionZones = builderTree(builderText(
            [&request](JSONWriter &writer) { RoutingWire::writeValue(writer, *request.exclusionZones); }));
        unwritable = !parts.exclusionZones;
    }
    Settings made = settings(std::move(parts));
    // Either cause is enough: too large, found by the call above, or not writable, found here.
    made.exclusionZonesLeftOut = made.exclusionZonesLeftOut || unwritable;
    return made;
}

NavigationRouteSummary summary(const RtOptimizedRoute &route)
{
    const RtRouteAnalysis &analysis = route.analysis;
    // Starting from 0 makes a route without points report a top speed of 0.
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
    // Only the speeds and averages from here to the current are rounded; the values above are
    // copied as the route gives them.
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
    // Missing sail usage and usage with no positive row both end as an empty list.
    summary.sailUsage = analysis.sailUsage ? used(*analysis.sailUsage) : std::vector<RouteDistributionItem>{};
    return summary;
}

// With three points the names are "WP 01", "WP 02" and the destination's; a single point takes the
// destination's name.
QString waypointName(size_t index, size_t count, const QString &destinationName)
{
    return index + 1 == count ? destinationName : numberedName(index + 1);
}

NavigationRouteWaypoint waypoint(const RtRoutePoint &point, QString name)
{
    NavigationRouteWaypoint waypoint;
    waypoint.name = std::move(name);
    waypoint.lat = point.lat;
    waypoint.lng = point.lon;
    waypoint.eta = point.time;
    // The course `cogDeg` goes into `headingDeg` unrounded, while the point's own `headingDeg`
    // goes into `capDeg` as a whole number. Swapping them would change what both fields mean to
    // their readers.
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
    // An empty sail name is treated like an absent one, so the field stays unset.
    if (point.sail && !point.sail->isEmpty())
        waypoint.sail = point.sail;
    return waypoint;
}

Made make(const QString &id, const QString &name, const RouteLocation &origin, const RouteLocation &destination,
          const RtOptimizedRoute &route, const std::optional<std::vector<RouteWaypoint>> &passagePoints,
          const Settings &settings, const Clock &clock)
{
    // The clock is read once here; the overload below does the rest from a fixed time.
    return make(id, name, origin, destination, route, passagePoints, settings, clock.epochMs());
}

Made make(const QString &id, const QString &name, const RouteLocation &origin, const RouteLocation &destination,
          const RtOptimizedRoute &route, const std::optional<std::vector<RouteWaypoint>> &passagePoints,
          const Settings &settings, qint64 createdAtMs)
{
    ActiveNavigationRoute made;
    made.id = id;
    made.name = name;
    made.createdAt = createdAtMs;
    made.origin = origin;
    made.destination = destination;
    made.waypoints.reserve(route.points.size());
    for (size_t i = 0; i < route.points.size(); ++i)
        made.waypoints.push_back(waypoint(route.points[i], waypointName(i, route.points.size(), destination.name)));
    made.summary = summary(route);
    // An empty list is stored as absent, so a reader has a single form of "no passage points" to
    // handle.
    if (passagePoints && !passagePoints->empty())
        made.passagePoints = passagePoints;
    made.settings = settings.json;
    return {std::move(made), settings.exclusionZonesLeftOut};
}

} // namespace RtNavigationRouteBuilder
