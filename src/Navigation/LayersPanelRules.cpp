/*
 * Holds the wording and the stepping limits of the layers panel as functions of their arguments
 * alone. LayersPanelModel reads the live state and passes it in, so the choices between texts can
 * be tested without a model or a store.
 */
#include "Navigation/LayersPanelRules.h"

#include "Core/Fmt.h"
#include "Navigation/NavMarineChartSettings.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace LayersPanelRules {

QString forecastDetail(bool showWeather, const std::vector<NavWeatherField> &fields)
{
    if (!showWeather)
        return QStringLiteral("Masquées");
    QStringList labels;
    // With the forecasts shown but no field chosen, the result is an empty text.
    for (const NavWeatherField field : fields)
        labels.append(field.label());
    return labels.join(QStringLiteral(" · "));
}

bool observedOn(bool showWeather, bool showObservations)
{
    return showWeather && showObservations;
}

QString aisDetail(bool aisAvailable)
{
    return aisAvailable ? QStringLiteral("AISHub · indicatif, pas pour la navigation")
                        : QStringLiteral("En attente d’un accès AISHub");
}

QString laylinesDetail(bool hasActiveWaypoint, bool manOverboard)
{
    // Tested first, so an alert wins over an active waypoint.
    if (manOverboard)
        return QStringLiteral("Vers le MOB");
    return hasActiveWaypoint ? QStringLiteral("Vers le waypoint actif") : QStringLiteral("Activez un GOTO pour les afficher");
}

QString waypointsDetail(qsizetype count, bool shown)
{
    if (count == 0)
        return QStringLiteral("Aucun waypoint");
    return QString::number(count) + (shown ? QStringLiteral(" sur la carte") : QStringLiteral(" masqués"));
}

double stepMetres(double value, int tenths)
{
    // counted in whole tenths, so repeated steps never drift off the 0.1 grid
    const double moved = (std::round(value * 10) + tenths) / 10;
    return std::clamp(moved, 0.0, 10.0);
}

QString metresText(double metres)
{
    return Fmt::depth(metres);
}

QString isobathText(const NavMarineChartSettings &settings)
{
    return QStringLiteral("Isobathe de sécurité : ") + Fmt::depth(settings.safetyDepth());
}

} // namespace LayersPanelRules
