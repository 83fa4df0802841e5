#include "Navigation/NavPoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

#include <cmath>

NavPoint NavPoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lon")};
}

JSONValue NavPoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lon", lon}});
}

bool NavPoint::isUsable() const
{
    return std::isfinite(lat) && std::abs(lat) <= 90 && std::isfinite(lon);
}

size_t qHash(const NavPoint &point, size_t seed)
{
    return qHashMulti(seed, NavText::hashNumber(point.lat), NavText::hashNumber(point.lon));
}
