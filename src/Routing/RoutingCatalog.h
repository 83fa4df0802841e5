#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Wire/RoutingVocabulary.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

/** How the routing screens show one weather model; all six texts as shown. */
struct RtWeatherModelMeta
{
    QString label;
    /** The short name (`short` in the model's own words). */
    QString shortName;
    QString region;
    QString gridKm;
    QString gridDeg;
    QString horizon;

    friend bool operator==(const RtWeatherModelMeta &, const RtWeatherModelMeta &) = default;
};

/**
 * The routing module's fixed vocabulary: the weather, wave and current models the engine
 * takes and how they are shown, the map layer of a routing model, the boats offered before
 * the engine's list arrives, the model recommendations by region and scenario, the isochrone
 * intervals, the passage radius of a passage point, the label of a route profile and the
 * warnings that ask the user to act. Ids compare exactly (case-sensitive). Pure: constant
 * tables built once, any thread.
 */
namespace RoutingCatalog {

/** An id and its French label, in display order. */
struct Choice
{
    QString id;
    QString label;
    friend bool operator==(const Choice &, const Choice &) = default;
};

/** Model ids in order of preference. */
struct Recommendation
{
    std::vector<QString> weather;
    std::vector<QString> waves;
    std::vector<QString> currents;
    friend bool operator==(const Recommendation &, const Recommendation &) = default;
};

[[nodiscard]] const std::vector<QString> &selectableWeatherModels();
[[nodiscard]] const std::vector<QString> &defaultWeatherModels();
[[nodiscard]] const std::vector<QString> &waveModels();
[[nodiscard]] const std::vector<QString> &currentModels();
/** Minutes: 5, 15, 30, 45, 60, 90. */
[[nodiscard]] const std::vector<int> &isochroneIntervals();
[[nodiscard]] const std::vector<Choice> &recommendationRegions();
[[nodiscard]] const std::vector<Choice> &recommendationScenarios();
/** The boats the routing form offers until the engine's own list has come. */
[[nodiscard]] const std::vector<RtBoatPolarMetadata> &defaultBoats();

/** A weather model's display texts; an absent or unknown id ("best_match" too) gives the automatic "Open-Meteo" row. */
[[nodiscard]] RtWeatherModelMeta weatherMeta(const std::optional<QString> &id);
/** The map weather layer that shows the same model; "ecmwf_ifs025" for any id not listed. */
[[nodiscard]] QString mapModelId(const QString &id);
/** A wave model's label and detail; MFWAM for any id not listed. */
[[nodiscard]] std::pair<QString, QString> waveMeta(const QString &id);
/** A current model's label and detail; SMOC for any id but "best_match". */
[[nodiscard]] std::pair<QString, QString> currentMeta(const QString &id);
/** "Full voile" for the sailing profile, "Voile + moteur" for the fastest. */
[[nodiscard]] QString profileLabel(RtRouteProfile profile);
/**
 * The radius in NM within which a passage point counts as passed: 1.0 unless its kind is
 * exactly "soft"; else its radius (0.2 when absent or not finite), at least 0.2, at most 3.0,
 * to a tenth (halves away from zero).
 */
[[nodiscard]] double waypointRadiusNm(const RouteWaypoint &waypoint);
/** The models to suggest for a sailing region and a scenario (ids of recommendationRegions() and recommendationScenarios()). */
[[nodiscard]] Recommendation recommended(const QString &region, const QString &scenario);
/**
 * The warnings of a routing result that ask the user to act, in their order, each text once.
 * Any text is safe, however long, lone surrogates included.
 */
[[nodiscard]] std::vector<QString> actionableWarnings(const std::vector<QString> &warnings);

} // namespace RoutingCatalog
