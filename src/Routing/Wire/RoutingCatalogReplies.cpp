/*
 * Turns JSON objects of the catalogue, weather and Windy replies into plain structs, and tells
 * whether a newer weather run exists than the one a route used. Each decode fills its struct by
 * position, so its arguments must follow the order in which the members are declared. The hashes
 * cover the same members as the defaulted equality, so a member that is compared also takes part
 * in the hash.
 */
#include "Routing/Wire/RoutingCatalogReplies.h"

#include "Routing/Wire/RoutingWire.h"

#include <cmath>

RtBoatPolarMetadata RtBoatPolarMetadata::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),
            o.required<QString>("name"),
            o.optional<double>("lengthFt"),
            o.optional<QString>("type"),
            o.optional<std::vector<QString>>("examples"),
            o.optional<double>("minUpwindTwaDeg"),
            o.optional<double>("motorSpeedKn"),
            o.optional<std::vector<double>>("twsKn"),
            o.optional<std::vector<double>>("twaDeg"),
            o.optional<std::vector<std::vector<double>>>("speeds")};
}

RtGeocodingResult RtGeocodingResult::decode(const JSONDecode::Object &o)
{
    // Latitude comes before longitude as in the struct; both are doubles, so a swap would still
    // compile.
    return {o.optional<JSONValue>("id"),   o.required<QString>("name"), o.optional<QString>("admin1"),
            o.optional<QString>("country"), o.required<double>("lat"),  o.required<double>("lon")};
}

RtWeatherModelUpdate RtWeatherModelUpdate::decode(const JSONDecode::Object &o)
{
    return {o.optional<double>("lastAvailabilityTime"), o.optional<double>("runTime"), o.optional<bool>("late"),
            o.optional<double>("updateIntervalSeconds")};
}

RtOfflineRoutingStatus RtOfflineRoutingStatus::decode(const JSONDecode::Object &o)
{
    // The last three are all bools, so only their order ties each key to its member.
    return {o.required<double>("downloadedAt"), o.required<qint64>("zones"), o.required<std::vector<QString>>("models"),
            o.required<bool>("waves"),          o.required<bool>("currents"), o.required<bool>("online")};
}

RtWindyConfig RtWindyConfig::decode(const JSONDecode::Object &o)
{
    return {o.optional<bool>("enabled"), o.optional<QString>("installUrl")};
}

size_t qHash(const RtBoatPolarMetadata &b, size_t seed)
{
    return RoutingWire::hashOf(seed, b.id, b.name, b.lengthFt, b.type, b.examples, b.minUpwindTwaDeg, b.motorSpeedKn,
                               b.twsKn, b.twaDeg, b.speeds);
}

size_t qHash(const RtGeocodingResult &p, size_t seed)
{
    return RoutingWire::hashOf(seed, p.id, p.name, p.admin1, p.country, p.lat, p.lon);
}

size_t qHash(const RtWeatherModelUpdate &u, size_t seed)
{
    return RoutingWire::hashOf(seed, u.lastAvailabilityTime, u.runTime, u.late, u.updateIntervalSeconds);
}

size_t qHash(const RtOfflineRoutingStatus &s, size_t seed)
{
    return RoutingWire::hashOf(seed, s.downloadedAt, s.zones, s.models, s.waves, s.currents, s.online);
}

bool hasNewerRun(const RtWeatherModelUpdates &updates, const std::optional<QString> &weatherModel,
                 std::optional<qint64> routeRunMs)
{
    // A route without a known run is never reported as outdated.
    if (!routeRunMs)
        return false;
    const auto found = updates.find(weatherModel.value_or(QStringLiteral("best_match")));
    // The model may be unlisted, listed with null, or without a usable run time; each must be
    // ruled out before the value is read.
    if (found == updates.end() || !found->second || !found->second->runTime || !std::isfinite(*found->second->runTime))
        return false;
    // Seconds become milliseconds first. For a route run of 1700000000000, a known run of
    // 1700000001 is exactly one second later and not newer; 1700000002 is.
    return double(*routeRunMs) + 1000 < *found->second->runTime * 1000;
}
