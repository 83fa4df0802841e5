// What the routing map and the views read of the waypoint library through the store.
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QSet>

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

WaypointLibrary RoutingModel::library() const
{
    m_libraryRevision.recordRead();
    return m_services.library ? m_services.library() : WaypointLibrary{};
}

std::vector<SavedWaypoint> RoutingModel::visibleLibraryWaypoints() const
{
    m_libraryRevision.recordRead();
    std::vector<SavedWaypoint> kept;
    if (!m_services.library)
        return kept;
    const WaypointLibrary library = m_services.library();
    QSet<QString> hidden;
    for (const WaypointList &list : library.lists) {
        if (!list.visible)
            hidden.insert(list.id);
    }
    for (const SavedWaypoint &waypoint : library.waypoints) {
        if (waypoint.visible && !hidden.contains(waypoint.listId))
            kept.push_back(waypoint);
    }
    return kept;
}
