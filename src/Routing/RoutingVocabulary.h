#pragma once

#include "Core/JSONDecode.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>
#include <vector>

/** A route profile the engine computes, one route each: "fastest" (engine allowed) or "sailing". */
enum class RtRouteProfile { fastest, sailing };

/** The propulsion choice of the routing form: "engine_sail", "sail" or "both". */
enum class RoutingPropulsionMode { engineSail, sail, both };

/** Which departure of a best-start sweep is best: "shortest" or "arrive_by". */
enum class RtBestStartObjective { shortest, arriveBy };

/** The small vocabulary the routing records share: texts of the enumerations and the modes. Pure. */
namespace RoutingVocabulary {

inline constexpr std::array kRouteProfiles{RtRouteProfile::fastest, RtRouteProfile::sailing};
inline constexpr std::array kPropulsionModes{RoutingPropulsionMode::engineSail, RoutingPropulsionMode::sail,
                                             RoutingPropulsionMode::both};
inline constexpr std::array kBestStartObjectives{RtBestStartObjective::shortest, RtBestStartObjective::arriveBy};

[[nodiscard]] QString text(RtRouteProfile profile);
[[nodiscard]] QString text(RoutingPropulsionMode mode);
[[nodiscard]] QString text(RtBestStartObjective objective);

/** The case of a text, compared exactly (case included); none for any other text. */
[[nodiscard]] std::optional<RtRouteProfile> routeProfile(QStringView text);
[[nodiscard]] std::optional<RoutingPropulsionMode> propulsionMode(QStringView text);
[[nodiscard]] std::optional<RtBestStartObjective> bestStartObjective(QStringView text);

/** The request profiles a mode stands for; "both" is [sailing, fastest], the two side by side. */
[[nodiscard]] std::vector<RtRouteProfile> profiles(RoutingPropulsionMode mode);

/**
 * The mode a profile list came from: both with fastest and sailing, engine_sail with fastest
 * only, else sail (the empty list too); order and repeats play no part.
 */
[[nodiscard]] RoutingPropulsionMode propulsionModeOf(const std::vector<RtRouteProfile> &profiles);

/**
 * The radius within which a passage point counts as passed, in nautical miles: 1 for a hard
 * point, a soft point's own radius (0.2 when absent or not a number) kept in 0.2…3.0 on a 0.1 grid.
 */
[[nodiscard]] double waypointRadiusNm(const RouteWaypoint &waypoint);

} // namespace RoutingVocabulary

/** Strict readers: any text but the enumeration's own fails. */
template<>
struct JSONDecode::Reader<RtRouteProfile>
{
    static RtRouteProfile read(const Element &element);
};

template<>
struct JSONDecode::Reader<RtBestStartObjective>
{
    static RtBestStartObjective read(const Element &element);
};
