#pragma once

#include "Shared/RouteDistributionItem.h"
#include "Shared/WaypointSymbol.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

/**
 * The colours ("#rrggbb") and French labels of navigation: wind, speed and current bands,
 * points of sail, route summary buckets, route colours and waypoint symbols. Pure: constant
 * tables and functions, any thread.
 */
namespace NavStyle {

/** The colour under engine (the same as the "strong" wind band). */
inline constexpr char16_t kEngineColor[] = u"#d39541";

/** An HSL colour (hue in degrees, saturation and lightness 0…1) as "#rrggbb". */
[[nodiscard]] QString hslHex(double hue, double saturation, double lightness);
/** A colour of its own for a route, the same for an id in every run and on every machine. */
[[nodiscard]] QString routeColorHex(const QString &routeId);

/** Band colours; a value that is not a number falls in the last band. */
[[nodiscard]] QString windColor(double knots);
[[nodiscard]] QString sogColor(double knots);
[[nodiscard]] QString currentColor(double knots);
/** The engine colour under engine, else the colour of the band of the unsigned TWA. */
[[nodiscard]] QString sailingColor(bool engine, double twa);

/**
 * "Près" … "Vent arrière" by the band of |TWA|, "Moteur" under engine (absent counts as
 * false); none without a finite TWA, even under engine.
 */
[[nodiscard]] std::optional<QString> pointOfSailLabel(std::optional<bool> engine, std::optional<double> twa);
/** The label of a route summary bucket by its key; the item's own label for any other key. */
[[nodiscard]] QString distributionLabel(const RouteDistributionItem &item);
/** The colour of each band key (17 entries). */
[[nodiscard]] const QHash<QString, QString> &distributionColors();

[[nodiscard]] QString symbolColorHex(WaypointSymbol symbol);
/** The French name of a waypoint symbol. */
[[nodiscard]] QString symbolLabel(WaypointSymbol symbol);
/** The name of the symbol image drawn for a waypoint symbol. */
[[nodiscard]] QString symbolImage(WaypointSymbol symbol);

} // namespace NavStyle
