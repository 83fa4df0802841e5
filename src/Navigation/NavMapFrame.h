#pragma once

#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"
#include "Navigation/NavPoint.h"
#include "NMEA/Model/AISTargetInfo.h"
#include "NMEA/Model/NMEAInstant.h"
#include "Shared/BoatState.h"

#include <map>
#include <optional>
#include <vector>

/**
 * What one frame of the navigation map draws and sends, from values at hand: the displayed
 * boat's smoothing, the map's orientation and centring, the boat and AIS target features, and
 * the readings of the page's events. Pure: no state, any thread. Every number it hands to the
 * page is finite; a value that is not counts as missing.
 */
namespace NavMapFrame {

inline constexpr int kBoatZ = 95;
inline constexpr int kLocalAISZ = 45;
inline constexpr double kSmoothingLimitNm = 0.5;
inline constexpr double kSmoothingShare = 0.35;
/** Older than this, in seconds, a target is drawn as stale. */
inline constexpr double kAISStaleAfter = 180;
/** The zoom the map is placed at on the boat, and the least one centring keeps. */
inline constexpr int kBoatZoom = 13;
inline constexpr double kLeastFollowZoom = 10;
/** Following the boat leaves the map where it is while the boat lies within this many pixels of its centre. */
inline constexpr double kFollowSlackPx = 8;
/** A smoothed boat closer than this many pixels to its fix is drawn on the fix. */
inline constexpr double kBoatSettlePx = 0.5;
/** A boat drawn less than this many pixels from where it is now is left as drawn. */
inline constexpr double kBoatRedrawPx = 1;
/** A turn of the boat symbol smaller than this, in degrees, leaves it drawn as it was. */
inline constexpr double kBoatTurnDeg = 1;

/** The boat's position when both coordinates are finite and the latitude within ±90. */
[[nodiscard]] std::optional<NavPoint> fix(const BoatState &boat);
/**
 * Where the boat is drawn after `fix`: moved 35 % of the way from `displayed` while live and
 * within 0.5 NM, else the fix. Across the antimeridian the shorter way is taken and the
 * longitude is brought back within [-180, 180].
 */
[[nodiscard]] NavPoint smoothed(const std::optional<NavPoint> &displayed, NavPoint fix, bool live);
/**
 * `drawn`, or the fix once the page's last camera shows them less than kBoatSettlePx apart: the
 * smoothing then stops, and with it the page's redraws for steps the eye cannot see. Without a
 * camera with bounds and size, `drawn`.
 */
[[nodiscard]] NavPoint settled(NavPoint drawn, NavPoint fix, const std::optional<JSONValue> &lastCamera);
/** The boat symbol's turn: course over ground, else heading, else 0. */
[[nodiscard]] double boatRotation(const BoatState &boat);
/** The map's bearing in heading-up mode: heading, else course over ground, else 0. */
[[nodiscard]] double headingUpBearing(const BoatState &boat);
/** An AIS target's turn: its heading below 360 (511 and more mean "not available"), else its course, else 0. */
[[nodiscard]] double aisRotation(const AISTargetInfo &target);

[[nodiscard]] GeoFeature boatFeature(NavPoint at, const BoatState &boat, bool live);

/** The boat as the page draws it: where, whether that is its fix (not a step of the smoothing), in which symbol, turned how far. */
struct DrawnBoat
{
    NavPoint at;
    bool onFix = true;
    bool live = true;
    double rotation = 0;
};
/**
 * Whether the boat drawn as `drawn` is to be drawn again as `next`: nothing drawn yet, another
 * symbol, a turn of kBoatTurnDeg or more, a step of the smoothing or the landing after one, or
 * else a step of kBoatRedrawPx or more on the page's last camera (any step without a camera with
 * bounds and size). Each drawing of the boat is a frame of the whole map: a boat on its fixes
 * creeping a fraction of a pixel a second keeps its drawing until its steps add up to a pixel,
 * so it is never drawn more than a pixel from its position.
 */
[[nodiscard]] bool boatRedrawDue(const std::optional<DrawnBoat> &drawn, const DrawnBoat &next,
                                 const std::optional<JSONValue> &lastCamera);
/** One feature per target with a usable position, in MMSI order, aged against `now`. */
[[nodiscard]] std::vector<GeoFeature> aisFeatures(const std::map<quint64, AISTargetInfo> &targets, const NMEAInstant &now);

/**
 * Whether following the boat moves the map: true unless the page's last camera (its "camera"
 * event: centre, bounds and size in pixels, at a zoom centring keeps) has `at` within
 * kFollowSlackPx of its centre. Every move costs the page a redraw of its layers and of the
 * weather, so a boat that crept a pixel is left to creep on.
 */
[[nodiscard]] bool followDue(NavPoint at, const std::optional<JSONValue> &lastCamera);
/** The "camera" payload that centres on `boat`, or none without a position. */
[[nodiscard]] std::optional<JSONValue> centerPayload(const BoatState &boat, const std::optional<JSONValue> &lastCamera,
                                                     bool animated);

/** A finite number under `key` of an object `body`, else none (a number written as text is none). */
[[nodiscard]] std::optional<double> number(const JSONValue &body, QAnyStringView key);
/** The point [x, y] of a "project" reply: the first and last members of its first point, 0 where missing. */
[[nodiscard]] std::pair<double, double> projected(const JSONValue &reply);
/**
 * The index of the measuring handle a drag event moves, when the body names "nav-measure",
 * a handle id "m<index>" within `count`, and a finite "lat" and "lon".
 */
[[nodiscard]] std::optional<int> measureHandle(const JSONValue &body, int count);

} // namespace NavMapFrame
