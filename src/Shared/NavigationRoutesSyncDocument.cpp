/*
 * Reads and writes the synced routes together with their deletions, leaving the clean-up of the
 * deletion times to NavSyncMerge::tombstones().
 */
#include "Shared/NavigationRoutesSyncDocument.h"

#include "Core/JSONEncode.h"
#include "Shared/NavSyncMerge.h"

NavigationRoutesSyncDocument NavigationRoutesSyncDocument::decode(const JSONDecode::Object &o)
{
    std::vector<ActiveNavigationRoute> routes =
        o.required<JSONDecode::LossyArray<ActiveNavigationRoute>>("routes").items;
    // Cut after the unreadable entries are gone: 45 entries with 3 unreadable leave 42, of which
    // the last 2 are dropped.
    if (qsizetype(routes.size()) > kMaxRoutes)
        routes.resize(size_t(kMaxRoutes));
    return {std::move(routes), NavSyncMerge::tombstones(o.lenient<std::map<QString, JSONValue>>("deleted", {}))};
}

JSONValue NavigationRoutesSyncDocument::toJSON() const
{
    return JSONEncode::object({{"routes", routes}, {"deleted", deleted}});
}
