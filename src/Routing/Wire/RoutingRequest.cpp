/*
 * Reads a routing request and its parts from JSON, writes them back and hashes them.
 * RoutingRequest::decode drives the nested decodes: the small records are strict, while the
 * options, the constraints and the request itself replace a bad member by a fallback. The write
 * methods use the same key texts as the decodes, so a stored request can be read again. Because
 * most reads are forgiving, a key changed on one side only would not raise an error but quietly
 * give the fallback.
 */
#include "Routing/Wire/RoutingRequest.h"

#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QDateTime>

using namespace Qt::StringLiterals;
using RoutingWire::member;

RoutingZonePoint RoutingZonePoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lon")};
}

void RoutingZonePoint::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"lat", lat);
    member(w, u"lon", lon);
    w.endObject();
}

RtSailConfiguration RtSailConfiguration::decode(const JSONDecode::Object &o)
{
    // Filled by position: the four limits are all doubles, so minimum and maximum of the angle
    // must stay before those of the wind speed. No check is made that a minimum lies below its
    // maximum.
    return {o.required<QString>("id"),        o.required<QString>("name"),     o.required<double>("minTwaDeg"),
            o.required<double>("maxTwaDeg"), o.required<double>("minTwsKn"), o.required<double>("maxTwsKn")};
}

void RtSailConfiguration::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"id", id);
    member(w, u"name", name);
    member(w, u"minTwaDeg", minTwaDeg);
    member(w, u"maxTwaDeg", maxTwaDeg);
    member(w, u"minTwsKn", minTwsKn);
    member(w, u"maxTwsKn", maxTwsKn);
    w.endObject();
}

RoutingExclusionZone RoutingExclusionZone::decode(const JSONDecode::Object &o)
{
    // The points are strict, so one corner without "lat" or "lon" fails the whole zone. Neither
    // the number of corners nor a closed outline is checked.
    return {o.required<QString>("name"), o.required<std::vector<RoutingZonePoint>>("points")};
}

void RoutingExclusionZone::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"name", name);
    member(w, u"points", points);
    w.endObject();
}

RtAisTrackPoint RtAisTrackPoint::decode(const JSONDecode::Object &o)
{
    // Course and speed may be missing, but a point without position or time fails, and with it the
    // track that holds it.
    return {o.required<double>("lat"), o.required<double>("lon"), o.required<double>("ts"),
            o.optional<double>("cogDeg"), o.optional<double>("sogKn")};
}

void RtAisTrackPoint::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"lat", lat);
    member(w, u"lon", lon);
    member(w, u"ts", ts);
    member(w, u"cogDeg", cogDeg);
    member(w, u"sogKn", sogKn);
    w.endObject();
}

namespace {

// The interval under its current key, else under its two older ones; a number beyond the
// 64-bit range counts as none.
qint64 requestInterval(const JSONDecode::Object &o)
{
    // The order is the precedence: with "isochroneIntervalMinutes" 15 and "timeStepMinutes" 60 the
    // result is 15. An unusable value under one key does not end the search; the next key is
    // tried.
    for (const std::string_view key : {"isochroneIntervalMinutes", "timeStepMinutes", "time_step_minutes"}) {
        if (const auto whole = RoutingWire::truncatedMember(o, key))
            return *whole;
    }
    // Must match the default of RoutingOptions::isochroneIntervalMinutes, so that an object
    // without the key and a new form agree.
    return 30;
}

} // namespace

// No member is required, so a damaged one costs only its own value. The fallbacks repeat the
// struct's defaults except for the weather model, and have to be changed together with them.
RoutingOptions RoutingOptions::decode(const JSONDecode::Object &o)
{
    RoutingOptions options;
    options.useCurrents = o.lenient<bool>("useCurrents", true);
    options.useWaves = o.lenient<bool>("useWaves", true);
    options.allowEngine = o.lenient<bool>("allowEngine", true);
    options.engineStartSpeedKn = o.lenient<double>("engineStartSpeedKn", 2.5);
    options.isochroneIntervalMinutes = requestInterval(o);
    // The penalties stay empty when absent, which keeps "not given" apart from a penalty of 0.
    options.sailChangePenaltyMinutes = o.tolerant<double>("sailChangePenaltyMinutes");
    options.tackPenaltyMinutes = o.tolerant<double>("tackPenaltyMinutes");
    options.gybePenaltyMinutes = o.tolerant<double>("gybePenaltyMinutes");
    // A stored form without a model meant the engine's own choice, not the form's default.
    options.weatherModel = o.lenient<QString>("weatherModel", u"best_match"_s);
    options.waveModel = o.tolerant<QString>("waveModel");
    options.currentModel = o.tolerant<QString>("currentModel");
    options.weatherEfficiency = o.tolerant<double>("weatherEfficiency");
    options.sailConfigurationEnabled = o.lenient<bool>("sailConfigurationEnabled", false);
    // Sails are strict records, so a single incomplete one empties the whole list, while
    // sailConfigurationEnabled keeps the value read for it.
    options.sails = o.lenient<std::vector<RtSailConfiguration>>("sails", {});
    options.customPolarSpeeds = o.tolerant<std::vector<std::vector<double>>>("customPolarSpeeds");
    return options;
}

void RoutingOptions::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"useCurrents", useCurrents);
    member(w, u"useWaves", useWaves);
    member(w, u"allowEngine", allowEngine);
    member(w, u"engineStartSpeedKn", engineStartSpeedKn);
    member(w, u"sailChangePenaltyMinutes", sailChangePenaltyMinutes);
    member(w, u"tackPenaltyMinutes", tackPenaltyMinutes);
    member(w, u"gybePenaltyMinutes", gybePenaltyMinutes);
    // Written under the current key only; the older keys are understood by requestInterval but
    // disappear once a request is stored again.
    member(w, u"isochroneIntervalMinutes", isochroneIntervalMinutes);
    member(w, u"weatherModel", weatherModel);
    member(w, u"waveModel", waveModel);
    member(w, u"currentModel", currentModel);
    member(w, u"weatherEfficiency", weatherEfficiency);
    member(w, u"sailConfigurationEnabled", sailConfigurationEnabled);
    member(w, u"sails", sails);
    member(w, u"customPolarSpeeds", customPolarSpeeds);
    w.endObject();
}

RoutingConstraints RoutingConstraints::decode(const JSONDecode::Object &o)
{
    // Filled by position with six doubles, so the order must follow the struct. The numbers repeat
    // the member defaults: an empty object and a missing one give the same limits.
    return {o.lenient<double>("maxWindKn", 35),    o.lenient<double>("maxGustKn", 45),
            o.lenient<double>("maxWaveM", 4),      o.lenient<double>("coastBufferNm", 0.5),
            o.lenient<double>("minTwaDeg", 45),    o.lenient<double>("maxTwaDeg", 175)};
}

void RoutingConstraints::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"maxWindKn", maxWindKn);
    member(w, u"maxGustKn", maxGustKn);
    member(w, u"maxWaveM", maxWaveM);
    member(w, u"coastBufferNm", coastBufferNm);
    member(w, u"minTwaDeg", minTwaDeg);
    member(w, u"maxTwaDeg", maxTwaDeg);
    w.endObject();
}

std::vector<RouteWaypoint> RoutingRequest::passagePoints() const
{
    // A list that is present but empty does not hide the older single point. With both filled, the
    // list wins and the single point is ignored.
    if (waypoints && !waypoints->empty())
        return *waypoints;
    if (waypoint)
        return {*waypoint};
    return {};
}

namespace {

// Known profile texts in order, repeats kept, others dropped; none at all means sailing.
std::vector<RtRouteProfile> requestProfiles(const JSONDecode::Object &o)
{
    std::vector<RtRouteProfile> profiles;
    // An unknown text is skipped alone, but an element that is not a text makes the whole list
    // unreadable, and the fallback below then applies.
    for (const QString &text : o.lenient<std::vector<QString>>("profiles", {}))
        if (const auto profile = RoutingVocabulary::routeProfile(text))
            profiles.push_back(*profile);
    // Keeps the rule that a decoded request holds at least one profile.
    if (profiles.empty())
        profiles.push_back(RtRouteProfile::sailing);
    return profiles;
}

} // namespace

// Fails only when the origin or the destination is missing or damaged. Values are taken as read,
// without range checks: an efficiency of 0 or a negative limit passes through.
RoutingRequest RoutingRequest::decode(const JSONDecode::Object &o)
{
    RoutingRequest request;
    request.origin = o.required<RouteLocation>("origin");
    request.destination = o.required<RouteLocation>("destination");
    request.waypoints = o.tolerant<std::vector<RouteWaypoint>>("waypoints");
    request.waypoint = o.tolerant<RouteWaypoint>("waypoint");
    request.exclusionZones = o.tolerant<std::vector<RoutingExclusionZone>>("exclusionZones");
    request.aisTrack = o.tolerant<std::vector<RtAisTrackPoint>>("aisTrack");
    // Without a departure the request starts now, in UTC, so decoding the same JSON at two moments
    // can give requests that differ in value and hash. An empty text counts as present and is
    // kept.
    if (auto departure = o.tolerant<QString>("departure"))
        request.departure = std::move(*departure);
    else
        request.departure = RtISO8601::string(QDateTime::currentDateTimeUtc());
    request.boat = o.lenient<QString>("boat", u"cruiser_40ft"_s);
    request.efficiency = o.lenient<double>("efficiency", 1.0);
    request.profiles = requestProfiles(o);
    // Without "options" the form's defaults apply, with the weather model "ecmwf_ifs"; an object
    // that merely lacks "weatherModel" gets "best_match" from RoutingOptions::decode.
    request.options = o.lenient<RoutingOptions>("options", RoutingOptions());
    request.constraints = o.lenient<RoutingConstraints>("constraints", RoutingConstraints());
    return request;
}

void RoutingRequest::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"origin", origin);
    member(w, u"destination", destination);
    // Both the list and the older single point are written, so passagePoints makes the same choice
    // after a request has been stored and read again.
    member(w, u"waypoints", waypoints);
    member(w, u"waypoint", waypoint);
    member(w, u"exclusionZones", exclusionZones);
    member(w, u"aisTrack", aisTrack);
    member(w, u"departure", departure);
    member(w, u"boat", boat);
    member(w, u"efficiency", efficiency);
    member(w, u"profiles", profiles);
    member(w, u"options", options);
    member(w, u"constraints", constraints);
    w.endObject();
}

size_t qHash(const RoutingZonePoint &p, size_t seed)
{
    return RoutingWire::hashOf(seed, p.lat, p.lon);
}

size_t qHash(const RtSailConfiguration &s, size_t seed)
{
    return RoutingWire::hashOf(seed, s.id, s.name, s.minTwaDeg, s.maxTwaDeg, s.minTwsKn, s.maxTwsKn);
}

size_t qHash(const RoutingExclusionZone &z, size_t seed)
{
    return RoutingWire::hashOf(seed, z.name, z.points);
}

size_t qHash(const RtAisTrackPoint &p, size_t seed)
{
    return RoutingWire::hashOf(seed, p.lat, p.lon, p.ts, p.cogDeg, p.sogKn);
}

size_t qHash(const RoutingOptions &o, size_t seed)
{
    return RoutingWire::hashOf(seed, o.useCurrents, o.useWaves, o.allowEngine, o.engineStartSpeedKn,
                               o.isochroneIntervalMinutes, o.sailChangePenaltyMinutes, o.tackPenaltyMinutes,
                               o.gybePenaltyMinutes, o.weatherModel, o.waveModel, o.currentModel,
                               o.weatherEfficiency, o.sailConfigurationEnabled, o.sails, o.customPolarSpeeds);
}

size_t qHash(const RoutingConstraints &c, size_t seed)
{
    return RoutingWire::hashOf(seed, c.maxWindKn, c.maxGustKn, c.maxWaveM, c.coastBufferNm, c.minTwaDeg, c.maxTwaDeg);
}

// Covers every member of the request, including the departure: two requests that differ only in
// their start time are different keys.
size_t qHash(const RoutingRequest &r, size_t seed)
{
    return RoutingWire::hashOf(seed, r.origin, r.destination, r.waypoints, r.waypoint, r.exclusionZones, r.aisTrack,
                               r.departure, r.boat, r.efficiency, r.profiles, r.options, r.constraints);
}
