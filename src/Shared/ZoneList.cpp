/*
 * Reads and writes a zone list as a JSON object with three required keys, and hashes the same
 * fields that equality compares.
 */
#include "Shared/ZoneList.h"

#include "Core/JSONEncode.h"

#include <QtCore/QHashFunctions>

ZoneList ZoneList::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name"), o.required<bool>("visible")};
}

JSONValue ZoneList::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"visible", visible}});
}

size_t qHash(const ZoneList &list, size_t seed)
{
    return qHashMulti(seed, list.id, list.name, list.visible);
}
