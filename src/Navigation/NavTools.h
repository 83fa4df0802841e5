#pragma once

#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"
#include "Navigation/NavPoint.h"
#include "Navigation/NavigationWeatherModels.h"
#include "Shared/BoatState.h"
#include "Shared/SavedWaypoint.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The navigation aids drawn around the boat and the measuring tool: the motion vectors and
 * laylines of the overlay "nav-tools", the boat-wind command and the legs and handles of the
 * overlay "nav-measure". Lengths in nautical miles, angles in degrees true. Pure: no state,
 * any thread. Every number handed to the page is finite: what is not counts as missing.
 */
namespace NavTools {

inline constexpr int kToolsZ = 60;
/** "navigationVectorSource" when the account has none: both headings. */
inline constexpr char16_t kDefaultVectorSource[] = u"auto";
inline constexpr int kMeasureZ = 80;
/** The ray without a viewport, in NM. */
inline constexpr double kDefaultRayNm = 50;
/** What a screen point is taken for without a viewport or a map width, in NM. */
inline constexpr double kDefaultPointNm = 0.2;
/** Below this speed, in knots, a vector shows only its direction. */
inline constexpr double kLeastVectorSpeed = 0.1;
/** The screen length, in points, of a vector without a usable speed. */
inline constexpr double kDirectionOnlyPoints = 100;

/** The boat-wind display modes; any other stored text reads as "off". */
[[nodiscard]] QString boatWindMode(const std::optional<QString> &stored);
/** "distance" only for exactly that text; anything else is "bearing". */
[[nodiscard]] QString measureKind(const std::optional<QString> &stored);

/** 1.1 times the great-circle distance to the farthest corner of the viewport; 50 without one. */
[[nodiscard]] double viewportRayNm(const std::optional<NavWeatherBounds> &viewport, NavPoint from);
/** `px` screen points in NM across the viewport's middle latitude; 0.2 without a viewport or a width. */
[[nodiscard]] double pixelsToNm(const std::optional<NavWeatherBounds> &viewport, double mapWidth, double px);

/** What the overlay "nav-tools" is drawn from. */
struct Dynamic
{
    BoatState boat;
    /** The smoothed boat position on the map, if any. */
    std::optional<NavPoint> displayed;
    /** 0 or less hides the vectors; positive infinity draws them as rays past the view. */
    double vectorMinutes = 0;
    /** "ground", "compass" or anything else for both. */
    QString vectorPreference;
    bool showLaylines = false;
    std::optional<SavedWaypoint> waypoint;
    std::optional<NavWeatherBounds> viewport;
    double mapWidth = 0;
};

/** The vector lines with their labels, then the two laylines from the waypoint; empty without a boat position. */
[[nodiscard]] std::vector<GeoFeature> dynamicFeatures(const Dynamic &input);
/**
 * The "boatWind" command's payload: the mode and the theme's darkness, with the smoothed
 * position and the true wind; the mode "off" alone while either is unknown.
 */
[[nodiscard]] JSONValue boatWind(const QString &mode, const QString &theme, const std::optional<NavPoint> &displayed,
                                 const BoatState &boat);
/** The French text under the laylines switch; none while it is off or no waypoint is active. */
[[nodiscard]] std::optional<QString> laylinesStatus(bool showLaylines, const std::optional<SavedWaypoint> &waypoint,
                                                    const BoatState &boat);

/** A measuring point's label: "A" to "Z", then the index plus one ("27"). */
[[nodiscard]] QString letter(int index);
/** The legs (line, label) then one draggable handle per point, as "bearing" or "distance" mode draws them. */
[[nodiscard]] std::vector<GeoFeature> measureFeatures(const QString &kind, const std::vector<NavPoint> &points,
                                                      const BoatState &boat);

} // namespace NavTools
