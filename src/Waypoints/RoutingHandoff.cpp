/*
 * Holds the two handoff slots, which notify their listeners only on a real change; taking the
 * relaunch goes through the same setter as writing it.
 */
#include "Waypoints/RoutingHandoff.h"

#include <utility>

RoutingHandoff::RoutingHandoff(QObject *parent)
    : QObject(parent)
{
}

RoutingHandoff &RoutingHandoff::shared()
{
    static auto *instance = new RoutingHandoff; // lives as long as the process
    return *instance;
}

void RoutingHandoff::setPending(std::optional<RoutingRelaunch> relaunch)
{
    // Compared before the move, which leaves the argument's content unspecified; the signal
    // follows the store, so listeners read the new value.
    const bool changed = m_pending != relaunch;
    m_pending = std::move(relaunch);
    if (changed)
        Q_EMIT pendingChanged();
}

void RoutingHandoff::setPendingPlan(std::optional<WaypointRoutePlan> plan)
{
    const bool changed = m_pendingPlan != plan;
    m_pendingPlan = std::move(plan);
    if (changed)
        Q_EMIT pendingPlanChanged();
}

std::optional<RoutingRelaunch> RoutingHandoff::take(const QDateTime &now)
{
    // Copied out before the slot is cleared.
    std::optional<RoutingRelaunch> result;
    if (m_pending && m_pending->at.isValid() && now.isValid()
        && m_pending->at.msecsTo(now) <= kFreshSeconds * 1000)
        result = m_pending;
    setPending(std::nullopt);
    return result;
}
