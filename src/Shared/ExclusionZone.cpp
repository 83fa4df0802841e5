/*
 * Turns a zone's JSON into a bounded value and back, and derives its centre and hash. Decoding
 * insists on an id and enough valid corners, while the other fields fall back to defaults when
 * absent. Encoding uses the same keys that decoding reads.
 */
#include "Shared/ExclusionZone.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHashFunctions>

#include <limits>

ExclusionZone ExclusionZone::decode(const JSONDecode::Object &o)
{
    ExclusionZone zone;
    zone.id = o.required<QString>("id");
    for (const ZonePoint &point : o.required<JSONDecode::LossyArray<ZonePoint>>("points").items) {
        // The cap counts accepted corners only: if 2 of 102 points are out of range, the other 100
        // are all kept.
        if (qsizetype(zone.points.size()) == kMaxPoints)
            break;
        if (NavText::isPosition(point.lat, point.lng, kMaxLatitude))
            zone.points.push_back(point);
    }
    // Checked after the filter, so four points with two out of range leave 2 and decoding fails.
    if (qsizetype(zone.points.size()) < kMinPoints)
        o.fail("points", QStringLiteral("points"));
    zone.name = NavText::trimmedLeft(o.lenient<QString>("name", {}), kMaxNameLength);
    if (zone.name.isEmpty())
        zone.name = QCoreApplication::translate("ExclusionZone", "Zone d’exclusion");
    zone.comment = NavText::left(o.lenient<QString>("comment", {}), kMaxCommentLength);
    zone.visible = o.lenient<bool>("visible", true);
    zone.listId = o.lenient<QString>("listId", QStringLiteral("default"));
    zone.updatedAt =
        NavText::truncatedTime(o.lenient<double>("updatedAt", std::numeric_limits<double>::quiet_NaN()));
    return zone;
}

JSONValue ExclusionZone::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"comment", comment},
                               {"visible", visible},
                               {"listId", listId},
                               {"points", points},
                               {"updatedAt", updatedAt}});
}

ZonePoint ExclusionZone::center() const
{
    double lat = 0;
    double lng = 0;
    for (const ZonePoint &point : points) {
        lat += point.lat;
        lng += point.lng;
    }
    // Dividing by 1 when there are no corners avoids 0/0, which would give NaN.
    const double count = points.empty() ? 1 : double(points.size());
    return {lat / count, lng / count};
}

size_t qHash(const ExclusionZone &zone, size_t seed)
{
    size_t hash = qHashMulti(seed, zone.id, zone.name, zone.comment, zone.visible, zone.listId, zone.updatedAt);
    // Each corner is chained onto the running hash, so their order counts, as it does in the
    // equality operator.
    for (const ZonePoint &point : zone.points)
        hash = qHashMulti(hash, point);
    return hash;
}
