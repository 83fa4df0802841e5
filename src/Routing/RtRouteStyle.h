#pragma once

#include "Routing/Wire/RoutingResult.h"
#include "Shared/RouteDistributionItem.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <map>
#include <vector>

/**
 * The colours ("#rrggbb") and French labels every routing view shares: a route's own trace
 * colour, the wind, speed and point-of-sail bands of a route analysis and their labels.
 * Pure: constant tables and functions, any thread.
 */
namespace RtRouteStyle {

/** The hue, 15 to 344 degrees, of a route's trace: the same for an id in every run and on every machine. */
[[nodiscard]] double traceHue(const QString &routeId);
/**
 * An HSL colour as "#rrggbb": the hue in degrees (taken modulo 360), saturation and lightness
 * in 0…1; channels round half away from zero. A hue that is not finite counts as 0; a
 * saturation or lightness that is not finite gives black channels.
 */
[[nodiscard]] QString hslHex(double hue, double saturation, double lightness);

/**
 * A colour of that hue (degrees) for a lane or band drawn on a panel: saturation 0.6, and the
 * HSL lightness whose relative luminance is 0.21, so that it stands 3:1 or more against white
 * and against the dark panels alike.
 */
[[nodiscard]] QString laneHex(double hue);
/** How many trace colours the palette holds. */
inline constexpr size_t kTraceColorCount = 7;
/**
 * The trace colour of a palette slot (taken modulo the count) on a light or a dark map: hues
 * apart from each other and from the selected route's green, whose night-red colours differ
 * too, each at least 3:1 against the map's sea and land of that look.
 */
[[nodiscard]] QString traceHex(size_t slot, bool dark);
/**
 * The palette slot of each of `ids`: one `held` gave it while it is still among them, else the
 * lowest slot none of them holds, taken in the order of `ids` (past the palette, the slots wrap).
 */
[[nodiscard]] std::map<QString, size_t> traceSlots(const std::vector<QString> &ids,
                                                   const std::map<QString, size_t> &held);
/** The colour of a current's speed in knots, by the wind bands' six colours; not a number falls in the last. */
[[nodiscard]] QString currentHex(double knots);

/** The point-of-sail key of a true wind angle taken as it is (no absolute value); "running" when not a number. */
[[nodiscard]] QString sailingKey(double twa);
/** The colour of a wind speed's band; a value that is not a number falls in the last band. */
[[nodiscard]] QString windHex(double knots);
/** The colour of a speed over ground's band; a value that is not a number falls in the last band. */
[[nodiscard]] QString sogHex(double knots);

/** "Près" … "Vent arrière" for a point-of-sail key; "Vent arrière" for any other key. */
[[nodiscard]] QString sailingKeyLabel(const QString &key);
/** "Moteur" under engine, else the label of the point's true wind angle. */
[[nodiscard]] QString sailingPointLabel(const RtRoutePoint &point);
/** The label of a route analysis row by its key; the item's own label for any other key. */
[[nodiscard]] QString distributionLabel(const RouteDistributionItem &item);
/** The colour of each band key (17 entries). */
[[nodiscard]] const QHash<QString, QString> &distributionColors();

} // namespace RtRouteStyle
