#pragma once

#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Shared/ExclusionZone.h"
#include "Shared/MobTargetStore.h"
#include "Shared/SavedWaypoint.h"
#include "Shared/WaypointLibrary.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/RouteInstant.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * What the target bar over the navigation map shows: the choice of its target, the target
 * card, the metric strip of the followed route, the long-press menu and the cards of what was
 * clicked on the map (waypoint, zone, route point, planned position). Figures in C-style
 * formats keep a decimal point; a value that cannot be shown is "—". Pure: no state, main
 * thread (clock times read the French formats).
 */
namespace TargetBarTexts {

/** What the target card heads for. */
struct Target
{
    QString name;
    double lat = 0;
    double lng = 0;
    /** The active GOTO waypoint; false for the next point of the followed route. */
    bool isGoto = false;
    /** The followed route's name, for a route point only. */
    std::optional<QString> routeName;
    friend bool operator==(const Target &, const Target &) = default;
};

/** A caption over a value. */
struct Reading
{
    QString label;
    QString value;
    friend bool operator==(const Reading &, const Reading &) = default;
};

struct TargetCard
{
    /** "GOTO" or "Point visé". */
    QString caption;
    QString name;
    /** Empty for a GOTO waypoint. */
    QString routeName;
    /** BRG, DTW, ETA, then VMG unless compact. */
    std::vector<Reading> readings;
    /** How long ago the boat's position behind the readings was measured, once it is old ("il y a 2 min"); else empty. */
    QString age;
    friend bool operator==(const TargetCard &, const TargetCard &) = default;
};

/** One chip of the metric strip. */
struct MetricChip
{
    QString key;
    QString label;
    /** "—" when the instant lacks the value. */
    QString value;
    /** Empty when the value is missing. */
    QString unit;
    /** "#rrggbb" of the value's band; empty for the theme's ink. */
    QString color;
    friend bool operator==(const MetricChip &, const MetricChip &) = default;
};

struct WaypointCard
{
    /** The name, or "Waypoint" when it has none. */
    QString title;
    bool isGoto = false;
    /** Distance and bearing from the boat; empty without a boat position. */
    std::vector<Reading> range;
    /** "Position du bateau inconnue." without a boat position, else empty. */
    QString noRangeText;
    QString position;
    /** The time to go of the GOTO waypoint, else the symbol's name. */
    QString corner;
    /** "GOTO" or "Stop GOTO". */
    QString gotoLabel;
    friend bool operator==(const WaypointCard &, const WaypointCard &) = default;
};

struct ZoneCard
{
    QString title;
    /** The comment, or "Pas de commentaire." (shown muted) when it is empty. */
    QString comment;
    bool commentMissing = false;
    /** Empty when the zone's list is not found. */
    QString listName;
    QString corners;
    friend bool operator==(const ZoneCard &, const ZoneCard &) = default;
};

struct RoutePointCard
{
    /** The point's number, from 1. */
    QString badge;
    QString name;
    QString routeName;
    bool isTarget = false;
    QString when;
    QString relative;
    /** Cap, SOG, Vent. */
    std::vector<Reading> readings;
    /** The details line; empty when the point has no true wind (the hint shows instead). */
    QString details;
    /** "Aller à ce point" or "Point visé". */
    QString actionLabel;
    friend bool operator==(const RoutePointCard &, const RoutePointCard &) = default;
};

struct ShadowCard
{
    QString title;
    QString when;
    /** Two cells a row: one row, or four when the instant is detailed. */
    std::vector<Reading> cells;
    /** Empty when the instant is not detailed (the hint shows instead). */
    QString details;
    friend bool operator==(const ShadowCard &, const ShadowCard &) = default;
};

inline const QString kDash = QStringLiteral("—");
inline const QString kLongPressTitle = QStringLiteral("Sur la carte");
inline const QString kPickingText = QStringLiteral("Cliquez sur la carte pour déposer le waypoint");
inline const QString kNoBoatText = QStringLiteral("Position du bateau inconnue.");
inline const QString kPointHint =
    QStringLiteral("Renvoyez le routage dans Navigation pour voir vent, allure et voiles à chaque point.");
inline const QString kShadowHint = QStringLiteral("Renvoyez le routage dans Navigation pour voir vent, allure et voiles.");

/** The man-overboard target as the card heads for it: "GOTO" "MOB", as the chart labels it. */
[[nodiscard]] Target mobTarget(const MobTarget &mob);
/**
 * The active GOTO waypoint; else point `targetIndex` of the followed route when it lies
 * inside it; else none.
 */
[[nodiscard]] std::optional<Target> chooseTarget(const std::optional<SavedWaypoint> &gotoWaypoint,
                                                 const ActiveNavigationRoute *followed,
                                                 std::optional<int> targetIndex);
/**
 * The card of `target` seen from `boat` at `now`; every reading "—" without a boat position.
 * `readingAgeMs` is how long ago the boat's position was measured, reckoned by the caller on a
 * clock a wall-clock step does not move; none when unknown.
 */
[[nodiscard]] TargetCard targetCard(const Target &target, const BoatState &boat, const QDateTime &now, bool compact,
                                    std::optional<qint64> readingAgeMs);
/** "42m · 14:05": the time to go and the clock time of arrival; "—" without an arrival. */
[[nodiscard]] QString minutesLabel(const std::optional<NavGeo::WaypointNavigation> &nav);
/** The chips of `keys` (already validated) at `instant`, in order. */
[[nodiscard]] std::vector<MetricChip> metricChips(const RouteInstant &instant, const QStringList &keys);
/** The chips of `keys` with no value: the route is not under way at that moment. */
[[nodiscard]] std::vector<MetricChip> emptyMetricChips(const QStringList &keys);
/**
 * What the metric strip says of a moment outside the route's timed span, when the plan has no
 * figures to give: "Avant le départ prévu à 10:12" before the first point's ETA, "Route
 * terminée : arrivée prévue à 16:39" after the last one's; none within the span, or when the
 * route's first or last ETA does not read.
 */
[[nodiscard]] std::optional<QString> metricsNote(const std::vector<NavigationRouteWaypoint> &waypoints,
                                                 const QDateTime &date);

/** A position in decimal degrees, "%.5f, %.5f". */
[[nodiscard]] QString position(double lat, double lng);
/** The long-press menu offers a new zone while the library holds fewer than its maximum of zones. */
[[nodiscard]] bool offersZone(const WaypointLibrary &library);

[[nodiscard]] WaypointCard waypointCard(const SavedWaypoint &waypoint, const BoatState &boat, const QDateTime &now);
[[nodiscard]] ZoneCard zoneCard(const ExclusionZone &zone, const WaypointLibrary &library);
/** Point `index` (inside the route) of `route`; `isTarget` when it is the followed route's next point. */
[[nodiscard]] RoutePointCard routePointCard(const ActiveNavigationRoute &route, int index, bool isTarget,
                                            const QDateTime &now);
[[nodiscard]] ShadowCard shadowCard(const ActiveNavigationRoute &route, const RouteInstant &instant);

} // namespace TargetBarTexts
