#pragma once

#include "Shared/WaypointRoutePlan.h"
#include "Waypoints/RoutingRelaunch.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>

#include <optional>

/**
 * The mailbox from navigation to the routing screen: at most one pending relaunch and at
 * most one pending route plan, kept in memory only. Writing a value equal to the one held
 * notifies nothing. Main thread only.
 */
class RoutingHandoff : public QObject
{
    Q_OBJECT

public:
    /** A relaunch older than this (seconds) is dropped rather than handed out. */
    static constexpr qint64 kFreshSeconds = 600;

    explicit RoutingHandoff(QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static RoutingHandoff &shared();

    [[nodiscard]] const std::optional<RoutingRelaunch> &pending() const { return m_pending; }
    void setPending(std::optional<RoutingRelaunch> relaunch);

    [[nodiscard]] const std::optional<WaypointRoutePlan> &pendingPlan() const { return m_pendingPlan; }
    void setPendingPlan(std::optional<WaypointRoutePlan> plan);

    /**
     * The pending relaunch when it was made at most kFreshSeconds before `now` (a relaunch
     * dated after `now` passes too), else none; the slot is emptied in every case. The
     * pending plan is left alone.
     */
    std::optional<RoutingRelaunch> take(const QDateTime &now);

Q_SIGNALS:
    void pendingChanged();
    void pendingPlanChanged();

private:
    std::optional<RoutingRelaunch> m_pending;
    std::optional<WaypointRoutePlan> m_pendingPlan;
};
