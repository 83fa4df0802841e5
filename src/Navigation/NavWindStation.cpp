/*
 * Converts wind stations, their catalogue and their history between JSON objects and plain
 * structs. Each decode fills its struct by position, so the values must come in the order in which
 * the header declares the fields, while toJSON writes the same key names back so that its output
 * can be decoded again. A new field therefore has to be added in three places: the struct, decode
 * and toJSON.
 */
#include "Navigation/NavWindStation.h"

#include "Core/JSONEncode.h"

// Neighbouring fields often share a type: swapping "lat" and "lon" here would still compile and
// put the station elsewhere. The speed is required but the direction is not, so code using a
// station must cope with a wind that has no direction.
NavWindStation NavWindStation::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("provider"),
            o.required<QString>("id"),
            o.required<QString>("name"),
            o.required<double>("lat"),
            o.required<double>("lon"),
            o.optional<double>("altitude"),
            o.required<double>("observedAt"),
            o.optional<double>("ageMinutes"),
            o.optional<double>("cadenceMinutes"),
            o.optional<QString>("freshness"),
            o.required<double>("speedMs"),
            o.optional<double>("direction"),
            o.optional<double>("gustMs"),
            o.optional<double>("gustDirection"),
            o.optional<double>("pressureHpa")};
}

JSONValue NavWindStation::toJSON() const
{
    return JSONEncode::object({{"provider", provider},
                               {"id", id},
                               {"name", name},
                               {"lat", lat},
                               {"lon", lon},
                               {"altitude", altitude},
                               {"observedAt", observedAt},
                               {"ageMinutes", ageMinutes},
                               {"cadenceMinutes", cadenceMinutes},
                               {"freshness", freshness},
                               {"speedMs", speedMs},
                               {"direction", direction},
                               {"gustMs", gustMs},
                               {"gustDirection", gustDirection},
                               {"pressureHpa", pressureHpa}});
}

// Only the id and name are required; a provider without a licence or url still decodes.
NavWindStationCatalog::Provider NavWindStationCatalog::Provider::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name"), o.optional<QString>("licence"),
            o.optional<QString>("url")};
}

JSONValue NavWindStationCatalog::Provider::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"licence", licence}, {"url", url}});
}

// An absent provider list stays distinct from an empty one, because the member is optional. The
// station list has no such default and must be present.
NavWindStationCatalog NavWindStationCatalog::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<NavWindStation>>("stations"), o.optional<std::vector<Provider>>("providers")};
}

JSONValue NavWindStationCatalog::toJSON() const
{
    return JSONEncode::object({{"stations", stations}, {"providers", providers}});
}

// The time key is "at" here, where a station uses "observedAt", so the two objects cannot be
// decoded in place of each other.
NavWindStationHistory::Point NavWindStationHistory::Point::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("at"), o.required<double>("speedMs"), o.optional<double>("direction"),
            o.optional<double>("gustMs"), o.optional<double>("pressureHpa")};
}

JSONValue NavWindStationHistory::Point::toJSON() const
{
    return JSONEncode::object(
        {{"at", at}, {"speedMs", speedMs}, {"direction", direction}, {"gustMs", gustMs}, {"pressureHpa", pressureHpa}});
}

// The points come last because the struct declares them last, though they are the one required
// part.
NavWindStationHistory NavWindStationHistory::decode(const JSONDecode::Object &o)
{
    return {o.optional<double>("hours"), o.optional<double>("cadenceMinutes"), o.required<std::vector<Point>>("points")};
}

JSONValue NavWindStationHistory::toJSON() const
{
    return JSONEncode::object({{"hours", hours}, {"cadenceMinutes", cadenceMinutes}, {"points", points}});
}
