#pragma once

#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Store/RoutingPresets.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The texts of the routing planner form: the one-line summaries of its three settings cards,
 * the counts, steps, thresholds and ranges of their headers, the rows of weather models, and
 * the changes a click on a model or a boat makes to the presets. Numbers follow the current
 * locale. Pure: no state, main thread or any.
 */
namespace RoutingPlannerTexts {

/** "moteur + voile", "voile seule" or "voile et moteur". */
[[nodiscard]] QString propulsionLabel(RoutingPropulsionMode mode);
/** The short names of the selected models in selection order, the isochrone step and the propulsion. */
[[nodiscard]] QString weatherSummary(const RoutingUserPresets &presets);
/** The boat's name (its id when not offered), the polar percentage and the marine data switched on. */
[[nodiscard]] QString advancedSummary(const RoutingUserPresets &presets, const std::vector<RtBoatPolarMetadata> &boats);
/** "TWA 45–175° · vent ≤ 35 kn · rafales ≤ 45 kn". */
[[nodiscard]] QString preferencesSummary(const RoutingUserPresets &presets);

/** The offered polar of the presets' boat; none before the boats come or for an id not offered. */
[[nodiscard]] const RtBoatPolarMetadata *selectedBoat(const RoutingUserPresets &presets,
                                                      const std::vector<RtBoatPolarMetadata> &boats);
/** "1 modèle sélectionné", "3 modèles sélectionnés". */
[[nodiscard]] QString selectedCount(size_t count);
/** "30 min". */
[[nodiscard]] QString stepText(int minutes);
/** "< 2,5 kn". */
[[nodiscard]] QString engineThreshold(double knots);
/** "45° – 175°", both truncated toward zero. */
[[nodiscard]] QString twaRange(const RoutingUserPresets &presets);
/** "Désactivée", "1 voile configurée" or the count and " voiles configurées". */
[[nodiscard]] QString sailStatus(const RoutingUserPresets &presets);

/** The catalogue's models that are visible, in catalogue order (a visible id outside it has no row). */
[[nodiscard]] std::vector<QString> visibleModels(const RoutingUserPresets &presets);
/** "Maille 1,3 km - 0,01° - portée 2 jours" (no "portée " when compact). */
[[nodiscard]] QString gridLine(const RtWeatherModelMeta &meta, bool compact);
/** The model's run served, or why it is not known yet. */
[[nodiscard]] QString runLine(const std::optional<RtWeatherModelUpdates> &updates, const QString &id);
/**
 * The selection after a click on a model: appended when not selected, taken out (every time it
 * occurs) when selected, unless it is the last one; none when nothing changes.
 */
[[nodiscard]] std::optional<std::vector<QString>> toggledModel(const std::vector<QString> &selected, const QString &id);
/** The presets with the boat picked: `minTwa` raised to the polar's upwind limit, never lowered. */
[[nodiscard]] RoutingUserPresets withBoat(RoutingUserPresets presets, const QString &id,
                                          const std::vector<RtBoatPolarMetadata> &boats);

} // namespace RoutingPlannerTexts
