/*
 * Reads the engine's routing result and the saved route around it from JSON, writes them back and
 * hashes them. RoutingResult::decode builds the routes, each of which builds its points, analysis,
 * isochrones and passages. Results, routes, points and isochrones accept missing members, while
 * waypoint passages, isochrone vectors, resolved endpoints and saved routes are strict. A failed
 * strict record therefore costs only the member that holds it, except in a saved route, which then
 * fails as a whole. The write methods use the keys the decodes read.
 */
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

using RoutingWire::member;

namespace {

// Absent and damaged numbers both become 0, so a caller cannot tell them from a real 0. Members
// where that difference counts are read with tolerant instead and stay empty.
double resultNumber(const JSONDecode::Object &o, std::string_view key)
{
    return o.lenient<double>(key, 0);
}

// A missing text becomes an empty one, so date-time members read this way have to be checked
// before they are parsed.
QString resultText(const JSONDecode::Object &o, std::string_view key)
{
    return o.lenient<QString>(key, QString());
}

// A count read as a number and truncated toward zero; one beyond 64 bits counts as 0.
qint64 resultCount(const JSONDecode::Object &o, std::string_view key)
{
    // For example 3.9 gives 3 and -1.5 gives -1; a negative count is not raised to 0.
    return RoutingWire::truncatedMember(o, key).value_or(0);
}

// Falls back to an empty object, so whoever looks members up in the forecast or the diagnostics
// finds an object even if the reply had none.
JSONValue resultJSON(const JSONDecode::Object &o, std::string_view key)
{
    return o.lenient<JSONValue>(key, JSONValue(JSONValue::Object()));
}

} // namespace

// Has no required member, so an incomplete point does not take the route's whole list of points
// with it.
RtRoutePoint RtRoutePoint::decode(const JSONDecode::Object &o)
{
    RtRoutePoint p;
    p.lat = resultNumber(o, "lat");
    p.lon = resultNumber(o, "lon");
    p.time = resultText(o, "time");
    p.headingDeg = resultNumber(o, "headingDeg");
    p.cogDeg = resultNumber(o, "cogDeg");
    p.stwKn = resultNumber(o, "stwKn");
    p.sogKn = resultNumber(o, "sogKn");
    p.twsKn = resultNumber(o, "twsKn");
    p.twdFromDeg = resultNumber(o, "twdFromDeg");
    p.twaDeg = resultNumber(o, "twaDeg");
    // Gusts, waves and current stay empty when the reply has none, because a 0 would read as calm
    // conditions.
    p.gustKn = o.tolerant<double>("gustKn");
    p.waveM = o.tolerant<double>("waveM");
    p.currentKn = o.tolerant<double>("currentKn");
    p.currentDirectionToDeg = o.tolerant<double>("currentDirectionToDeg");
    p.engine = o.lenient<bool>("engine", false);
    p.manoeuvre = o.tolerant<QString>("manoeuvre");
    p.sail = o.tolerant<QString>("sail");
    return p;
}

// The keys must stay those of the decode above: as reading is forgiving, a misspelt one would come
// back as 0 or empty without an error.
void RtRoutePoint::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"lat", lat);
    member(w, u"lon", lon);
    member(w, u"time", time);
    member(w, u"headingDeg", headingDeg);
    member(w, u"cogDeg", cogDeg);
    member(w, u"stwKn", stwKn);
    member(w, u"sogKn", sogKn);
    member(w, u"twsKn", twsKn);
    member(w, u"twdFromDeg", twdFromDeg);
    member(w, u"twaDeg", twaDeg);
    member(w, u"gustKn", gustKn);
    member(w, u"waveM", waveM);
    member(w, u"currentKn", currentKn);
    member(w, u"currentDirectionToDeg", currentDirectionToDeg);
    member(w, u"engine", engine);
    member(w, u"manoeuvre", manoeuvre);
    member(w, u"sail", sail);
    w.endObject();
}

RtRouteAnalysis RtRouteAnalysis::decode(const JSONDecode::Object &o)
{
    using Rows = std::vector<RouteDistributionItem>;
    RtRouteAnalysis a;
    a.sailH = resultNumber(o, "sailH");
    a.motorH = resultNumber(o, "motorH");
    a.sailPercent = resultNumber(o, "sailPercent");
    a.motorPercent = resultNumber(o, "motorPercent");
    a.averageTwsKn = resultNumber(o, "averageTwsKn");
    a.averageGustKn = resultNumber(o, "averageGustKn");
    a.averageWaveM = resultNumber(o, "averageWaveM");
    a.averageCurrentKn = resultNumber(o, "averageCurrentKn");
    a.averageStwKn = resultNumber(o, "averageStwKn");
    // These three lists become empty when missing. The sail usage below stays unset instead, so
    // "not reported" and "no rows" remain distinct.
    a.pointOfSail = o.lenient<Rows>("pointOfSail", {});
    a.windBands = o.lenient<Rows>("windBands", {});
    a.sogBands = o.lenient<Rows>("sogBands", {});
    a.sailUsage = o.tolerant<Rows>("sailUsage");
    return a;
}

void RtRouteAnalysis::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"sailH", sailH);
    member(w, u"motorH", motorH);
    member(w, u"sailPercent", sailPercent);
    member(w, u"motorPercent", motorPercent);
    member(w, u"averageTwsKn", averageTwsKn);
    member(w, u"averageGustKn", averageGustKn);
    member(w, u"averageWaveM", averageWaveM);
    member(w, u"averageCurrentKn", averageCurrentKn);
    member(w, u"averageStwKn", averageStwKn);
    member(w, u"pointOfSail", pointOfSail);
    member(w, u"windBands", windBands);
    member(w, u"sogBands", sogBands);
    member(w, u"sailUsage", sailUsage);
    w.endObject();
}

RtWaypointPassage RtWaypointPassage::decode(const JSONDecode::Object &o)
{
    // Strict and filled by position. A passage without its radius, closest approach or time is
    // refused, which leaves the route's waypointPassage unset, or its whole waypointPassages list
    // when the passage is one of several.
    return {o.required<double>("lat"),      o.required<double>("lon"),
            o.optional<QString>("name"),    o.optional<QString>("kind"),
            o.required<double>("radiusNm"), o.required<double>("closestApproachNm"),
            o.required<QString>("time")};
}

void RtWaypointPassage::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"lat", lat);
    member(w, u"lon", lon);
    member(w, u"name", name);
    member(w, u"kind", kind);
    member(w, u"radiusNm", radiusNm);
    member(w, u"closestApproachNm", closestApproachNm);
    member(w, u"time", time);
    w.endObject();
}

RtIsochroneVector RtIsochroneVector::decode(const JSONDecode::Object &o)
{
    // Wind is required, current is not. Six values of the same kind follow each other, so the
    // order must stay that of the struct.
    return {o.required<double>("lat"),         o.required<double>("lon"),
            o.required<double>("twsKn"),       o.required<double>("twdFromDeg"),
            o.optional<double>("currentKn"),   o.optional<double>("currentDirectionToDeg")};
}

void RtIsochroneVector::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"lat", lat);
    member(w, u"lon", lon);
    member(w, u"twsKn", twsKn);
    member(w, u"twdFromDeg", twdFromDeg);
    member(w, u"currentKn", currentKn);
    member(w, u"currentDirectionToDeg", currentDirectionToDeg);
    w.endObject();
}

RtRouteIsochrone RtRouteIsochrone::decode(const JSONDecode::Object &o)
{
    using Line = std::vector<std::vector<double>>;
    // A line is a list of number lists; their lengths are not checked here, so code that takes
    // coordinates out of one must check first. "points" falls back to an empty line, while
    // "segments" and "vectors" stay unset. One damaged vector drops all vectors but keeps the
    // isochrone.
    return {resultText(o, "time"), o.lenient<Line>("points", {}), o.tolerant<std::vector<Line>>("segments"),
            o.tolerant<std::vector<RtIsochroneVector>>("vectors")};
}

void RtRouteIsochrone::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"time", time);
    member(w, u"points", points);
    member(w, u"segments", segments);
    member(w, u"vectors", vectors);
    w.endObject();
}

// Highest speed over ground along the route, rounded to one decimal. It is worked out from the
// points at each call and neither stored nor written, so it follows any change to them. Points
// under engine count as well.
double RtOptimizedRoute::maxSogKn() const
{
    // An empty list has no largest element to dereference, so the result is 0.
    if (points.empty())
        return 0;
    // the element itself: ranges::max would copy every point it passes
    const auto fastest = std::ranges::max_element(points, {}, &RtRoutePoint::sogKn);
    // With speeds of 6.2, 7.46 and 7.1 the fastest is 7.46; times ten and rounded that is 75, so
    // 7.5 is returned.
    return std::round(fastest->sogKn * 10) / 10; // std::round takes halves away from zero
}

// Has no required member: a route with gaps is still read, with zeros, empty texts and unset
// optionals in their place.
RtOptimizedRoute RtOptimizedRoute::decode(const JSONDecode::Object &o)
{
    RtOptimizedRoute r;
    if (auto id = o.tolerant<QString>("id"))
        r.id = std::move(*id);
    else
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const auto profile = o.tolerant<QString>("profile");
    // Two fallbacks in a row: a missing profile is looked up as an empty text, and a text the
    // vocabulary does not know becomes sailing.
    r.profile = RoutingVocabulary::routeProfile(profile.value_or(QString())).value_or(RtRouteProfile::sailing);
    r.departure = resultText(o, "departure");
    r.arrival = resultText(o, "arrival");
    r.durationH = resultNumber(o, "durationH");
    r.distanceNm = resultNumber(o, "distanceNm");
    r.engineH = resultNumber(o, "engineH");
    r.maxTwsKn = resultNumber(o, "maxTwsKn");
    r.maxGustKn = resultNumber(o, "maxGustKn");
    r.maxWaveM = resultNumber(o, "maxWaveM");
    r.averageSogKn = resultNumber(o, "averageSogKn");
    r.comfortScore = resultNumber(o, "comfortScore");
    r.riskScore = resultNumber(o, "riskScore");
    // Counts go through truncation because the reply may carry them as fractional numbers.
    r.tackCount = resultCount(o, "tackCount");
    r.gybeCount = resultCount(o, "gybeCount");
    r.points = o.lenient<std::vector<RtRoutePoint>>("points", {});
    r.explanation = o.lenient<std::vector<QString>>("explanation", {});
    // The analysis decode forgives its members, so this default serves when the analysis itself is
    // missing or is not an object.
    r.analysis = o.lenient<RtRouteAnalysis>("analysis", RtRouteAnalysis());
    // The members from here on stay unset when absent. An unset "incomplete" means that the reply
    // said nothing, which is not the same as false.
    r.incomplete = o.tolerant<bool>("incomplete");
    r.incompleteReason = o.tolerant<QString>("incompleteReason");
    r.remainingDistanceNm = o.tolerant<double>("remainingDistanceNm");
    r.weatherAvailableUntil = o.tolerant<QString>("weatherAvailableUntil");
    r.weatherRunAt = o.tolerant<QString>("weatherRunAt");
    r.weatherModelRunAt = o.tolerant<QString>("weatherModelRunAt");
    r.waypointPassage = o.tolerant<RtWaypointPassage>("waypointPassage");
    r.waypointPassages = o.tolerant<std::vector<RtWaypointPassage>>("waypointPassages");
    r.weatherModel = o.tolerant<QString>("weatherModel");
    r.isochrones = o.tolerant<std::vector<RtRouteIsochrone>>("isochrones");
    return r;
}

// Writes the id too, including one made up while decoding, so a stored route keeps its id when it
// is read again.
void RtOptimizedRoute::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"id", id);
    member(w, u"profile", profile);
    member(w, u"departure", departure);
    member(w, u"arrival", arrival);
    member(w, u"durationH", durationH);
    member(w, u"distanceNm", distanceNm);
    member(w, u"engineH", engineH);
    member(w, u"maxTwsKn", maxTwsKn);
    member(w, u"maxGustKn", maxGustKn);
    member(w, u"maxWaveM", maxWaveM);
    member(w, u"averageSogKn", averageSogKn);
    member(w, u"comfortScore", comfortScore);
    member(w, u"riskScore", riskScore);
    member(w, u"tackCount", tackCount);
    member(w, u"gybeCount", gybeCount);
    member(w, u"points", points);
    member(w, u"explanation", explanation);
    member(w, u"analysis", analysis);
    member(w, u"incomplete", incomplete);
    member(w, u"incompleteReason", incompleteReason);
    member(w, u"remainingDistanceNm", remainingDistanceNm);
    member(w, u"weatherAvailableUntil", weatherAvailableUntil);
    member(w, u"weatherRunAt", weatherRunAt);
    member(w, u"weatherModelRunAt", weatherModelRunAt);
    member(w, u"waypointPassage", waypointPassage);
    member(w, u"waypointPassages", waypointPassages);
    member(w, u"weatherModel", weatherModel);
    member(w, u"isochrones", isochrones);
    w.endObject();
}

RoutingResult::ResolvedEndpoints RoutingResult::ResolvedEndpoints::decode(const JSONDecode::Object &o)
{
    // Both ends are required. If one is missing the pair is refused, and RoutingResult::decode
    // leaves resolvedEndpoints unset rather than half filled.
    return {o.required<RoutingZonePoint>("origin"), o.required<RoutingZonePoint>("destination")};
}

void RoutingResult::ResolvedEndpoints::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"origin", origin);
    member(w, u"destination", destination);
    w.endObject();
}

// Has no required member, so an empty object gives a result without routes instead of a failure.
// Callers have to look at the routes themselves to know whether anything was found.
RoutingResult RoutingResult::decode(const JSONDecode::Object &o)
{
    RoutingResult r;
    r.requestId = resultText(o, "requestId");
    // Forecast and diagnostics are carried as plain JSON and written back as such; their content
    // is not interpreted here.
    r.forecast = resultJSON(o, "forecast");
    r.routes = o.lenient<std::vector<RtOptimizedRoute>>("routes", {});
    // Isochrones can arrive here for the whole result and also inside each route; the two lists
    // are read separately and not merged.
    r.isochrones = o.lenient<std::vector<RtRouteIsochrone>>("isochrones", {});
    r.diagnostics = resultJSON(o, "diagnostics");
    r.warnings = o.lenient<std::vector<QString>>("warnings", {});
    r.resolvedEndpoints = o.tolerant<ResolvedEndpoints>("resolvedEndpoints");
    return r;
}

void RoutingResult::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"requestId", requestId);
    member(w, u"forecast", forecast);
    member(w, u"routes", routes);
    member(w, u"isochrones", isochrones);
    member(w, u"diagnostics", diagnostics);
    member(w, u"warnings", warnings);
    member(w, u"resolvedEndpoints", resolvedEndpoints);
    w.endObject();
}

RtSavedRoute RtSavedRoute::decode(const JSONDecode::Object &o)
{
    // The outer record is strict, the inner ones are not: it fails without an id, a name or a time
    // stamp, or when the request lacks its origin or destination, while gaps inside the result are
    // filled by fallbacks.
    return {o.required<QString>("id"),         o.required<QString>("name"),     o.required<RoutingRequest>("request"),
            o.required<RoutingResult>("result"), o.required<double>("createdAt"), o.required<double>("updatedAt")};
}

void RtSavedRoute::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"id", id);
    member(w, u"name", name);
    member(w, u"request", request);
    member(w, u"result", result);
    member(w, u"createdAt", createdAt);
    member(w, u"updatedAt", updatedAt);
    w.endObject();
}

size_t qHash(const RtRoutePoint &p, size_t seed)
{
    return RoutingWire::hashOf(seed, p.lat, p.lon, p.time, p.headingDeg, p.cogDeg, p.stwKn, p.sogKn, p.twsKn,
                               p.twdFromDeg, p.twaDeg, p.gustKn, p.waveM, p.currentKn, p.currentDirectionToDeg,
                               p.engine, p.manoeuvre, p.sail);
}

size_t qHash(const RtRouteAnalysis &a, size_t seed)
{
    return RoutingWire::hashOf(seed, a.sailH, a.motorH, a.sailPercent, a.motorPercent, a.averageTwsKn,
                               a.averageGustKn, a.averageWaveM, a.averageCurrentKn, a.averageStwKn, a.pointOfSail,
                               a.windBands, a.sogBands, a.sailUsage);
}

size_t qHash(const RtWaypointPassage &p, size_t seed)
{
    return RoutingWire::hashOf(seed, p.lat, p.lon, p.name, p.kind, p.radiusNm, p.closestApproachNm, p.time);
}

size_t qHash(const RtIsochroneVector &v, size_t seed)
{
    return RoutingWire::hashOf(seed, v.lat, v.lon, v.twsKn, v.twdFromDeg, v.currentKn, v.currentDirectionToDeg);
}

size_t qHash(const RtRouteIsochrone &i, size_t seed)
{
    return RoutingWire::hashOf(seed, i.time, i.points, i.segments, i.vectors);
}

size_t qHash(const RtOptimizedRoute &r, size_t seed)
{
    // The hash is built in two steps. The first result becomes the seed of the second, so the
    // members of both groups count; passing the original seed again below would lose the first
    // group.
    seed = RoutingWire::hashOf(seed, r.id, r.profile, r.departure, r.arrival, r.durationH, r.distanceNm, r.engineH,
                               r.maxTwsKn, r.maxGustKn, r.maxWaveM, r.averageSogKn, r.comfortScore, r.riskScore,
                               r.tackCount, r.gybeCount);
    return RoutingWire::hashOf(seed, r.points, r.explanation, r.analysis, r.incomplete, r.incompleteReason,
                               r.remainingDistanceNm, r.weatherAvailableUntil, r.weatherRunAt, r.weatherModelRunAt,
                               r.waypointPassage, r.waypointPassages, r.weatherModel, r.isochrones);
}

size_t qHash(const RoutingResult::ResolvedEndpoints &e, size_t seed)
{
    return RoutingWire::hashOf(seed, e.origin, e.destination);
}

size_t qHash(const RoutingResult &r, size_t seed)
{
    // Walks the complete result, with all routes and their points, so its cost grows with the size
    // of the reply.
    return RoutingWire::hashOf(seed, r.requestId, r.forecast, r.routes, r.isochrones, r.diagnostics, r.warnings,
                               r.resolvedEndpoints);
}

size_t qHash(const RtSavedRoute &s, size_t seed)
{
    // Includes both time stamps, so a route saved again with a new updatedAt normally hashes
    // differently even if nothing else changed.
    return RoutingWire::hashOf(seed, s.id, s.name, s.request, s.result, s.createdAt, s.updatedAt);
}
