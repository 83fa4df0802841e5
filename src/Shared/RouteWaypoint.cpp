#include "Shared/RouteWaypoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

RouteWaypoint RouteWaypoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lon"), o.required<QString>("name"),
            o.optional<QString>("kind"), o.optional<double>("radiusNm")};
}

JSONValue RouteWaypoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lon", lon}, {"name", name}, {"kind", kind}, {"radiusNm", radiusNm}});
}

bool operator==(const RouteWaypoint &a, const RouteWaypoint &b)
{
    return a.lat == b.lat && a.lon == b.lon && NavText::same(a.name, b.name) && NavText::same(a.kind, b.kind)
        && a.radiusNm == b.radiusNm;
}

size_t qHash(const RouteWaypoint &p, size_t seed)
{
    return qHashMulti(seed, NavText::hashNumber(p.lat), NavText::hashNumber(p.lon), NavText::hash(p.name),
                      p.kind.has_value(), NavText::hash(p.kind.value_or(QString())), p.radiusNm.has_value(),
                      NavText::hashNumber(p.radiusNm.value_or(0)));
}

namespace PassageKindText {

QString name(bool soft)
{
    return soft ? QStringLiteral("Zone de passage") : QStringLiteral("Passage exact");
}

QString inSentence(bool soft)
{
    return name(soft).toLower();
}

QString label(bool soft)
{
    return name(soft) + (soft ? QStringLiteral(" · autour du point") : QStringLiteral(" · sur le point"));
}

} // namespace PassageKindText
