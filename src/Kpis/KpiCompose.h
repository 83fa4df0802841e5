#pragma once

#include "Kpis/KpiDisplay.h"
#include "Kpis/KpiSample.h"
#include "Kpis/KpiSettings.h"
#include "Kpis/KpiTrend.h"
#include "Kpis/KpiValues.h"
#include "NMEA/Model/PlotterWaypoint.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/SavedWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

/** The point the waypoint KPIs navigate to. */
struct KpiWaypointTarget
{
    QString name;
    double lat = 0;
    double lon = 0;
    friend bool operator==(const KpiWaypointTarget &, const KpiWaypointTarget &) = default;
};

/** Navigation from the boat towards the KPI target. */
struct KpiWaypointNavigation
{
    QString name;
    double distanceNm = 0;
    /** Degrees true, [0, 360). */
    double bearing = 0;
    /** Knots made good towards the target. */
    std::optional<double> vmg;
    std::optional<double> durationMinutes;
    std::optional<QDateTime> eta;
    friend bool operator==(const KpiWaypointNavigation &, const KpiWaypointNavigation &) = default;
};

/** Everything a KPI display is made of, gathered by the engine from the stores. */
struct KpiDisplayInputs
{
    const KpiSettings *settings = nullptr;
    KpiValueInputs values;
    const std::vector<KpiSample> *history = nullptr;
    std::optional<KpiWaypointTarget> target;
    std::optional<KpiWaypointNavigation> navigation;
};

/** How KPI displays, targets, navigation and trends are made from their inputs. Pure. */
namespace KpiCompose {

/** The speed KPIs whose trend rises or falls. */
[[nodiscard]] bool isSpeedTrendId(QStringView id);

/**
 * The library's active waypoint, else the active route's waypoint nearest to the boat (the
 * next one when the nearest is within 0.25 NM and not the last), else the plotter's waypoint
 * ("Traceur" when it has no name), else none.
 */
[[nodiscard]] std::optional<KpiWaypointTarget>
waypointTarget(const std::optional<SavedWaypoint> &active, const std::vector<ActiveNavigationRoute> &routes,
               std::optional<double> boatLat, std::optional<double> boatLon,
               const std::optional<PlotterWaypoint> &plotter);

/** Distance, bearing, speed made good and arrival towards the target; none without a target or a position. */
[[nodiscard]] std::optional<KpiWaypointNavigation> navigation(const std::optional<KpiWaypointTarget> &target,
                                                              const std::optional<KpiSample> &point);

/**
 * The trend arrow of a speed or angle KPI: its value now against the history sample nearest
 * to `minutes` back (at least 15 s, within a quarter of that); none under 0.1 kn or 2°.
 */
[[nodiscard]] std::optional<KpiTrend> trend(QStringView id, const KpiSample &point,
                                            const std::vector<KpiSample> *history, double minutes);

/** The display of one KPI for the sample (none when there is no current sample). */
[[nodiscard]] KpiDisplay display(QStringView id, const std::optional<KpiSample> &point, const KpiDisplayInputs &inputs);

} // namespace KpiCompose
