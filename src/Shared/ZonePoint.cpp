/*
 * Reads and writes a vertex as two required JSON numbers, and hashes it.
 */
#include "Shared/ZonePoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

ZonePoint ZonePoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lng")};
}

JSONValue ZonePoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lng", lng}});
}

size_t qHash(const ZonePoint &point, size_t seed)
{
    // Equality treats 0.0 and -0.0 as the same coordinate, so hashNumber must give both one hash.
    return qHashMulti(seed, NavText::hashNumber(point.lat), NavText::hashNumber(point.lng));
}
