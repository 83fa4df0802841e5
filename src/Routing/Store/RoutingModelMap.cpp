// What the routing map reads of the store beyond its properties.
#include "Routing/Store/RoutingModel.h"

#include <algorithm>

std::optional<RoutingResult> RoutingModel::displayResult() const
{
    if (const std::optional<RtSavedRoute> saved = selectedSavedRoute())
        return saved->result;
    return result.get();
}

int RoutingModel::selectedIsochroneInterval() const
{
    if (const std::optional<RtSavedRoute> saved = selectedSavedRoute())
        return int(std::clamp<qint64>(saved->request.options.isochroneIntervalMinutes, 0, 1 << 20));
    return settings().isochroneIntervalMinutes;
}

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
