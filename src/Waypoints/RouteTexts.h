#pragma once

#include "Shared/ActiveNavigationRoute.h"
#include "Shared/NavigationRouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

/**
 * The texts of the routes panel, the route detail, its roadbook and its summary: planned,
 * relative and elapsed times and the apparent wind, with the figures of Fmt; every text is
 * "—" where its value is missing or not finite. Pure: no state, main thread (the planned time reads the French date formats).
 */
namespace RouteTexts {

inline const QString kDash = QStringLiteral("—");

/** The planned time: abbreviated weekday, day and month in digits, hours and minutes. */
[[nodiscard]] QString when(const QDateTime &date);
/** "maintenant", "dans 5 min", "il y a 1 h 15", "dans 2 h", by whole minutes from `now`. */
[[nodiscard]] QString relative(const QDateTime &date, const QDateTime &now);
/**
 * The apparent wind of a planned point from its TWS, TWA and STW: "63° tribord" or
 * "63° bâbord"; none when one of them is missing or not finite.
 */
[[nodiscard]] std::optional<QString> awa(const NavigationRouteWaypoint &point);
/**
 * The time since the route's first point: "+0 min", "+45 min", "+1 h", "+2 h 05"; whole
 * minutes towards zero, negative or unknown counts as 0. Times in seconds since 1970.
 */
[[nodiscard]] QString elapsed(std::optional<double> etaSeconds, std::optional<double> firstEtaSeconds);
/** The routes panel's line under a route's name: "12 NM · 30 min · 80 % voile", or "7 points". */
[[nodiscard]] QString summaryLine(const ActiveNavigationRoute &route);
/** The detail's subtitle: "La Rochelle → Belle-Île · 42 NM · 7 h 30" (the summary part when there is one). */
[[nodiscard]] QString subtitle(const ActiveNavigationRoute &route);
/** How a leg is sailed: "Moteur" under engine, else the sail's name, else "Voile". */
[[nodiscard]] QString propulsion(std::optional<bool> engine, const std::optional<QString> &sail);
/** "Virement" for a tack, "Empannage" for any other manoeuvre. */
[[nodiscard]] QString manoeuvre(const QString &manoeuvre);
/** A value rounded to a whole number, halves away from zero, as "%lld"; "—" when not finite. */
[[nodiscard]] QString whole(double value);
/** A share in percent, whole (halves away from zero), as Fmt writes it: "62 %"; "— %" when not finite. */
[[nodiscard]] QString percent(double value);

} // namespace RouteTexts
