#pragma once

#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QString>

#include <vector>

struct NavMarineChartSettings;

/** The texts and limits of the layers panel and its marine chart options. Pure functions. */
namespace LayersPanelRules {

/** The labels of the shown fields in their own order, joined by " · "; "Masquées" while hidden. */
[[nodiscard]] QString forecastDetail(bool showWeather, const std::vector<NavWeatherField> &fields);
/** The "Vent observé" switch reads on only while the forecasts are shown too. */
[[nodiscard]] bool observedOn(bool showWeather, bool showObservations);
[[nodiscard]] QString aisDetail(bool aisAvailable);
/** During a man-overboard alert the laylines head for the person, whatever the GOTO. */
[[nodiscard]] QString laylinesDetail(bool hasActiveWaypoint, bool manOverboard = false);
/** "Aucun waypoint", "<n> sur la carte" or "<n> masqués". */
[[nodiscard]] QString waypointsDetail(qsizetype count, bool shown);
/** A stepper's value moved by `tenths` tenths of a metre, within 0 … 10 m. */
[[nodiscard]] double stepMetres(double value, int tenths);
/** "%.1f m" with a point whatever the locale. */
[[nodiscard]] QString metresText(double metres);
/** "Isobathe de sécurité : <depth> m". */
[[nodiscard]] QString isobathText(const NavMarineChartSettings &settings);

} // namespace LayersPanelRules
