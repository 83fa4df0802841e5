#pragma once

#include "Routing/RoutingResult.h"
#include "Shared/RouteDistributionItem.h"

#include <QtCore/QHash>
#include <QtCore/QString>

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

/** A route's trace colour: hslHex(traceHue(id), 0.42, 0.58). */
[[nodiscard]] QString traceHex(const QString &routeId);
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
