/*
 * Translates the sheet's pages to and from their raw text and gives their titles; reading compares
 * with what rawValue writes, so the two directions cannot drift apart.
 */
#include "Routing/UI/RoutingPreferencesSheet.h"

namespace RoutingPreferencesSheets {

QString rawValue(RoutingPreferencesSheet sheet)
{
    switch (sheet) {
    case RoutingPreferencesSheet::sails:
        return QStringLiteral("sails");
    case RoutingPreferencesSheet::polar:
        return QStringLiteral("polar");
    case RoutingPreferencesSheet::weatherModels:
        // Leaves the switch so that the return below serves this page and ends the function on
        // every path.
        break;
    }
    return QStringLiteral("weatherModels");
}

std::optional<RoutingPreferencesSheet> fromRawValue(const QString &raw)
{
    // A new page must be added to this list too, or its raw value is written but not read back.
    for (const RoutingPreferencesSheet sheet :
         {RoutingPreferencesSheet::sails, RoutingPreferencesSheet::polar, RoutingPreferencesSheet::weatherModels}) {
        if (raw == rawValue(sheet))
            return sheet;
    }
    return std::nullopt;
}

QString title(RoutingPreferencesSheet sheet)
{
    switch (sheet) {
    case RoutingPreferencesSheet::sails:
        return QStringLiteral("Configuration des voiles");
    case RoutingPreferencesSheet::polar:
        return QStringLiteral("Polaire personnalisée");
    case RoutingPreferencesSheet::weatherModels:
        break;
    }
    return QStringLiteral("Modèles météo affichés");
}

} // namespace RoutingPreferencesSheets
