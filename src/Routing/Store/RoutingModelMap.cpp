// What the routing map reads of the store beyond its properties.
#include "Routing/Store/RoutingModel.h"

std::optional<SavedWaypoint> RoutingModel::libraryWaypoint(const QString &id) const
{
    m_libraryRevision.recordRead();
    if (!m_services.library)
        return std::nullopt;
    for (const SavedWaypoint &waypoint : m_services.library().waypoints) {
        if (waypoint.id == id)
            return waypoint;
    }
    return std::nullopt;
}
