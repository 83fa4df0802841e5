/*
 * Reads and writes a waypoint list as a JSON object with three required keys, and hashes the same
 * three fields that equality compares.
 */
#include "Shared/WaypointList.h"

#include "Core/JSONEncode.h"

#include <QtCore/QHashFunctions>

WaypointList WaypointList::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name"), o.required<bool>("visible")};
}

JSONValue WaypointList::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"visible", visible}});
}

size_t qHash(const WaypointList &list, size_t seed)
{
    return qHashMulti(seed, list.id, list.name, list.visible);
}
