#include "Shared/RoutePlanPoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The radius of a soft point, snapped to tenths within its bounds.
double softRadius(double value)
{
    if (!std::isfinite(value) || value < RoutePlanPoint::kMinRadiusNm)
        return RoutePlanPoint::kMinRadiusNm;
    return std::round(std::min(value, RoutePlanPoint::kMaxRadiusNm) * 10) / 10;
}
} // namespace

RoutePlanPoint RoutePlanPoint::decode(const JSONDecode::Object &o)
{
    RoutePlanPoint point;
    point.name = o.required<QString>("name");
    point.lat = o.required<double>("lat");
    point.lon = o.required<double>("lon");
    if (!NavText::isPosition(point.lat, point.lon))
        o.fail("lat", QStringLiteral("position"));
    if (o.lenient<QString>("kind", {}) == u"soft") {
        point.kind = QStringLiteral("soft");
        point.radiusNm = softRadius(o.lenient<double>("radiusNm", std::numeric_limits<double>::quiet_NaN()));
    }
    return point;
}

JSONValue RoutePlanPoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lon", lon}, {"name", name}, {"kind", kind}, {"radiusNm", radiusNm}});
}

size_t qHash(const RoutePlanPoint &p, size_t seed)
{
    return qHashMulti(seed, NavText::hashNumber(p.lat), NavText::hashNumber(p.lon), p.name, p.kind.has_value(),
                      p.kind.value_or(QString()), p.radiusNm.has_value(), NavText::hashNumber(p.radiusNm.value_or(0)));
}
