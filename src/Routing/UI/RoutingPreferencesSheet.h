#pragma once

#include <QtCore/QString>

#include <optional>

/** The page of the routing preference sheet; its raw value is the case name. */
enum class RoutingPreferencesSheet { sails, polar, weatherModels };

/** The pages' raw values and titles. Pure: any thread. */
namespace RoutingPreferencesSheets {

/** "sails", "polar", "weatherModels". */
[[nodiscard]] QString rawValue(RoutingPreferencesSheet sheet);
/** Exactly one of the three raw values (case included); none for any other text. */
[[nodiscard]] std::optional<RoutingPreferencesSheet> fromRawValue(const QString &raw);
/** "Configuration des voiles", "Polaire personnalisée", "Modèles météo affichés". */
[[nodiscard]] QString title(RoutingPreferencesSheet sheet);

} // namespace RoutingPreferencesSheets
