/*
 * Reads a vessel's position settings from JSON and writes them back in two forms: toJSON gives the
 * whole record with its nested AIS part, writeBody only the three members of a change. Both decode
 * functions fill their struct by position, so the order of the reads must match the order of the
 * fields.
 */
#include "Core/VesselPositionConfig.h"

#include "Core/JSONEncode.h"

VesselPositionConfig::AIS VesselPositionConfig::AIS::decode(const JSONDecode::Object &o)
{
    return {o.optional<bool>("available"), o.optional<double>("lastPositionAt"), o.optional<bool>("pelyrAvailable"),
            o.optional<bool>("aisstreamAvailable"), o.optional<std::vector<QString>>("attributions")};
}

JSONValue VesselPositionConfig::AIS::toJSON() const
{
    std::optional<JSONValue> texts;
    // An absent list stays an absent optional, while a list without entries becomes an empty
    // array, so the two cases remain distinct.
    if (attributions) {
        JSONValue::Array list;
        for (const QString &text : *attributions)
            list.emplace_back(text);
        texts = JSONValue(std::move(list));
    }
    return JSONEncode::object({{"available", available},
                               {"lastPositionAt", lastPositionAt},
                               {"pelyrAvailable", pelyrAvailable},
                               {"aisstreamAvailable", aisstreamAvailable},
                               {"attributions", texts}});
}

VesselPositionConfig VesselPositionConfig::decode(const JSONDecode::Object &o)
{
    // The source is taken as whatever text arrives; it is not compared with the known names here.
    return {o.optional<QString>("mmsi"), o.required<QString>("positionSource"), o.required<double>("fallbackAgeSec"),
            o.optional<AIS>("ais")};
}

JSONValue VesselPositionConfig::toJSON() const
{
    return JSONEncode::object({{"mmsi", mmsi},
                               {"positionSource", positionSource},
                               {"fallbackAgeSec", fallbackAgeSec},
                               {"ais", ais ? std::optional<JSONValue>(ais->toJSON()) : std::optional<JSONValue>()}});
}

JSONValue VesselPositionConfig::writeBody(const std::optional<QString> &mmsi, const QString &source,
                                          double fallbackAgeSec)
{
    // the member stays without an MMSI: null clears the one stored
    return JSONValue::object({{u"mmsi", mmsi ? JSONValue(*mmsi) : JSONValue()},
                              {u"positionSource", JSONValue(source)},
                              {u"fallbackAgeSec", JSONValue(fallbackAgeSec)}});
}
