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

/** The keys of a route analysis' bands, each band below its upper bound, the last one above all. */
struct BandTable
{
    struct Band
    {
        /** Exclusive. */
        double upper;
        const char *key;
    };
    std::array<Band, 5> bands;
    /** The key past every band, and of a value that is not a number. */
    const char *last;
    /** How many of `bands` are used. */
    size_t count;

    /** The key of a value's band. */
    [[nodiscard]] QString key(double value) const;
    /** Every key in order, the last one included. */
    [[nodiscard]] std::vector<QString> keys() const;
};

/** Points of sail by true wind angle in degrees, taken as it is: "close_hauled" … "running". */
inline constexpr BandTable kSailingBands{
    {{{60, "close_hauled"}, {85, "close_reach"}, {110, "beam_reach"}, {140, "broad_reach"}, {170, "deep_reach"}}},
    "running",
    5};
/** Wind bands by true wind speed in knots: "calm" … "near_gale". */
inline constexpr BandTable kWindBands{
    {{{4, "calm"}, {8, "light"}, {15, "moderate"}, {22, "fresh"}, {30, "strong"}}}, "near_gale", 5};
/** Speed bands by speed over ground in knots: "sog_0_2" … "sog_8_plus". */
inline constexpr BandTable kSogBands{
    {{{2, "sog_0_2"}, {4, "sog_2_4"}, {6, "sog_4_6"}, {8, "sog_6_8"}, {0, ""}}}, "sog_8_plus", 4};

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
