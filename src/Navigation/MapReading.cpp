/*
 * Converts map readings and their layout between JSON objects and structs, and orientations to and
 * from their texts. Decoding is positional, so it leans on the field order of the structs.
 */
#include "Navigation/MapReading.h"

#include "Core/JSONEncode.h"

namespace MapOrientations {

QString rawValue(MapOrientation orientation)
{
    return orientation == MapOrientation::portrait ? QStringLiteral("portrait") : QStringLiteral("landscape");
}

MapOrientation fromRaw(const QString &raw)
{
    return raw == u"portrait" ? MapOrientation::portrait : MapOrientation::landscape;
}

} // namespace MapOrientations

MapReading MapReading::decode(const JSONDecode::Object &o)
{
    // The values fill the fields in declaration order: x, y and size are all double, so a swap
    // here would still compile and silently misplace the reading.
    return {o.required<QString>("id"),   o.required<QString>("kpi"),  o.required<double>("x"),
            o.required<double>("y"),     o.required<double>("size"), o.optional<QString>("color")};
}

JSONValue MapReading::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"kpi", kpi}, {"x", x}, {"y", y}, {"size", size}, {"color", color}});
}

MapReadingsLayout MapReadingsLayout::decode(const JSONDecode::Object &o)
{
    // Landscape comes before portrait as in the struct; both share one type, so the compiler would
    // not notice an exchange.
    return {o.required<int>("version"), o.optional<std::vector<MapReading>>("landscape"),
            o.optional<std::vector<MapReading>>("portrait"), o.optional<bool>("hidden")};
}

JSONValue MapReadingsLayout::toJSON() const
{
    return JSONEncode::object(
        {{"version", version}, {"landscape", landscape}, {"portrait", portrait}, {"hidden", hidden}});
}
