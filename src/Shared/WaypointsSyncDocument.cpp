/*
 * Reads and writes the synced document: the library must decode, while the deletions fall back to
 * an empty map and pass through NavSyncMerge::tombstones.
 */
#include "Shared/WaypointsSyncDocument.h"

#include "Core/JSONEncode.h"
#include "Shared/NavSyncMerge.h"

WaypointsSyncDocument WaypointsSyncDocument::decode(const JSONDecode::Object &o)
{
    WaypointLibrary library = o.required<WaypointLibrary>("library");
    return {std::move(library),
            NavSyncMerge::tombstones(o.lenient<std::map<QString, JSONValue>>("deleted", {}))};
}

JSONValue WaypointsSyncDocument::toJSON() const
{
    return JSONEncode::object({{"library", library}, {"deleted", deleted}});
}
