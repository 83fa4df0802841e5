#include "Shared/RouteLocation.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

RouteLocation RouteLocation::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lon"), o.required<QString>("name")};
}

JSONValue RouteLocation::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lon", lon}, {"name", name}});
}

bool operator==(const RouteLocation &a, const RouteLocation &b)
{
    return a.lat == b.lat && a.lon == b.lon && NavText::same(a.name, b.name);
}

size_t qHash(const RouteLocation &l, size_t seed)
{
    return qHashMulti(seed, NavText::hashNumber(l.lat), NavText::hashNumber(l.lon), NavText::hash(l.name));
}
