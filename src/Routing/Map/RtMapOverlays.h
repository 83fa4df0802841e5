#pragma once

#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/RtRouteSampling.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/SavedWaypoint.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

/**
 * The routing map's overlays built from the routing store's values: zones, isochrones, the
 * planned passage, the routes, the arrows and markers along the selected route, the library's
 * waypoints, the form's endpoints and soft passage zones, the search animation's frames, the
 * playback boat and the camera's fit box. A position that is not finite is left out, so
 * nothing the page cannot draw is ever written. Pure: any thread.
 */
namespace RtMapOverlays {

inline constexpr int kZonesZ = 10;
inline constexpr int kIsoZ = 20;
inline constexpr int kPreviewZ = 22;
inline constexpr int kSearchZ = 26;
inline constexpr int kRoutesZ = 30;
inline constexpr int kSoftZ = 35;
inline constexpr int kVectorsZ = 40;
inline constexpr int kLibraryZ = 45;
inline constexpr int kMarkersZ = 50;
inline constexpr int kEndpointsZ = 60;
inline constexpr int kBoatZ = 70;
/** The closest the camera fit zooms in. */
inline constexpr int kFitMaxZoom = 10;
/** The search animation draws one frame this often. */
inline constexpr int kSearchFrameMs = 450;

/** The route of `routes` with `id`, else the first; none without routes. */
[[nodiscard]] const RtOptimizedRoute *selectedIn(const std::vector<RtOptimizedRoute> &routes,
                                                 const std::optional<QString> &id);

/** One polygon per binding exclusion zone, labelled with its name. */
[[nodiscard]] std::vector<GeoFeature> zones(const std::vector<RoutingExclusionZone> &zones);
/** The selected route's own isochrones when it carries them (even none), else those of the result shown. */
[[nodiscard]] const std::vector<RtRouteIsochrone> *isochronesShown(const RtOptimizedRoute *selected,
                                                                   const RoutingResult *shown);
/** One dashed line per isochrone piece of two entries or more. */
[[nodiscard]] std::vector<GeoFeature> isochrones(const std::vector<RtRouteIsochrone> *isochrones);
/** The straight passage from the start through the passage points to the arrival, while no result is shown. */
[[nodiscard]] std::vector<GeoFeature> preview(const RouteLocation &origin, const std::vector<RouteWaypoint> &waypoints,
                                              const std::optional<RouteLocation> &destination, bool resultShown);
/** A route's trace colour by its id. */
using RouteColor = std::function<QString(const QString &routeId)>;
/**
 * The other routes (another profile first) dashed in their colours, then the selected route's
 * casing and its sail segments, solid, and engine segments, dashed: told apart in night red too.
 */
[[nodiscard]] std::vector<GeoFeature> routes(const std::vector<RtOptimizedRoute> &shown, const RtOptimizedRoute *selected,
                                             bool dark, const RouteColor &colorOf);
/** Where a point's current sets towards, degrees; none when it cannot be told. */
[[nodiscard]] std::optional<double> currentDirection(const RtRoutePoint &point);
/** Wind and current arrows at the sampled points. */
[[nodiscard]] std::vector<GeoFeature> vectors(const std::vector<RtRouteTimeMarker> &samples, bool wind, bool current);
/** Time markers (not while picking), then the selected route's manoeuvre markers. */
[[nodiscard]] std::vector<GeoFeature> markers(const RtOptimizedRoute *selected,
                                              const std::vector<RtRouteTimeMarker> &samples, bool picking, bool dark,
                                              const RouteColor &colorOf);
/** The library's waypoints not lying on a point of the form; none while picking. */
[[nodiscard]] std::vector<GeoFeature> library(const std::vector<SavedWaypoint> &waypoints,
                                              const std::vector<GeoPosition> &occupied, bool picking);

/** What the endpoints overlay shows. */
struct EndpointsInput
{
    GeoPosition origin;
    /** Drawn only when the form has an arrival. */
    std::optional<GeoPosition> destination;
    std::vector<RouteWaypoint> waypoints;
    bool endsDraggable = false;
    bool passagesDraggable = false;
};
/** The start "origin", the arrival "destination", then "wp:0", "wp:1" … */
[[nodiscard]] std::vector<GeoFeature> endpoints(const EndpointsInput &input);
/** A dashed 48-vertex circle around each soft passage point. */
[[nodiscard]] std::vector<GeoFeature> softZones(const std::vector<RouteWaypoint> &waypoints);

/** The search animation's ring count: one per 11 NM, 8 to 18. */
[[nodiscard]] int searchRings(double distanceNm);
/** The animation colour: "#5ea7f7" dark, "#0072cc" light. */
[[nodiscard]] QString searchColor(bool dark);
/** One frame of the search animation `elapsedSeconds` after the calculation started. */
[[nodiscard]] std::vector<GeoFeature> searchFrame(GeoPosition start, GeoPosition arrival, double elapsedSeconds,
                                                  const QString &color);

/** The boat's heading at `index` (clamped): along the leg through it, else its course, else 0. */
[[nodiscard]] double boatRotation(const std::vector<RtRoutePoint> &points, int index);
/** The playback boat on the route at `index` (clamped); none for a route without points. */
[[nodiscard]] std::vector<GeoFeature> boat(const RtOptimizedRoute *route, int index);

struct FitBox
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    friend bool operator==(const FitBox &, const FitBox &) = default;
};
/** The positions to frame: the fit route, else every route, else the form's points. */
[[nodiscard]] std::vector<GeoPosition> fitPositions(const std::vector<RtOptimizedRoute> &routes,
                                                    const std::optional<QString> &fitRouteId, const RouteLocation &origin,
                                                    const std::vector<RouteWaypoint> &waypoints,
                                                    const std::optional<RouteLocation> &destination);
/** The box of the finite positions, each side under 0.02° widened by 0.05° both ways; none without one. */
[[nodiscard]] std::optional<FitBox> fitBox(const std::vector<GeoPosition> &positions);
/** The "fitBounds" arguments: the box, the padding around the insets, the zoom limit. */
[[nodiscard]] JSONValue fitArguments(const FitBox &box, double bottomInset, double leftInset, double rightInset);

} // namespace RtMapOverlays
