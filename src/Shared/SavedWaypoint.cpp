/*
 * Reads a waypoint of the library from JSON, writes it back under the same member names and hashes
 * it for Qt's hash containers. Id, name and position are required, while the remaining members
 * fall back to defaults.
 */
#include "Shared/SavedWaypoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

SavedWaypoint SavedWaypoint::decode(const JSONDecode::Object &o)
{
    SavedWaypoint waypoint;
    waypoint.id = o.required<QString>("id");
    waypoint.name = o.required<QString>("name");
    waypoint.lat = o.required<double>("lat");
    waypoint.lng = o.required<double>("lng");
    // Both coordinates are tested together, so a longitude out of range is also reported on "lat".
    if (!NavText::isPosition(waypoint.lat, waypoint.lng))
        o.fail("lat", QStringLiteral("position"));
    waypoint.active = o.lenient<bool>("active", false);
    // Only a text names a symbol; anything else takes the default like a missing one.
    waypoint.symbol = WaypointSymbols::fromText(o.lenient<QString>("symbol", QStringLiteral("pin")));
    waypoint.listId = o.lenient<QString>("listId", QStringLiteral("default"));
    waypoint.visible = o.lenient<bool>("visible", true);
    return waypoint;
}

JSONValue SavedWaypoint::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"lat", lat},
                               {"lng", lng},
                               {"active", active},
                               {"symbol", WaypointSymbols::text(symbol)},
                               {"listId", listId},
                               {"visible", visible}});
}

size_t qHash(const SavedWaypoint &w, size_t seed)
{
    // Equal waypoints must hash alike, so whatever is mixed in here has to be a member that the
    // defaulted operator== compares too.
    return qHashMulti(seed, w.id, w.name, NavText::hashNumber(w.lat), NavText::hashNumber(w.lng), w.active,
                      int(w.symbol), w.listId, w.visible);
}
