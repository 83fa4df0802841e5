#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/WaypointLibrary.h"
#include "Shared/WaypointRoutePlan.h"

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

/**
 * What the form's place blocks show and match: the library picker's groups, the suggestions
 * of a location field, the places found, the passage points' cards and the route plans'
 * names and summaries. Pure: no state, any thread.
 */
namespace RtPlacesTexts {

inline constexpr int kMaxSuggestions = 5;
inline constexpr int kMaxPassagePoints = 8;
/** Two positions closer than this on both axes are the same place. */
inline constexpr double kSamePlaceDegrees = 1e-6;

inline const QString kEmptyLibraryText =
    QStringLiteral("Aucun waypoint enregistré. Créez-en depuis Navigation › Waypoints.");
inline const QString kNoResultText = QStringLiteral("Aucun résultat.");

/** Without the horizontal white space at both ends (space separators and tabs; line breaks stay). */
[[nodiscard]] QString trimmedHorizontal(const QString &text);
/** The search key of a typed text: trimmed as above and in lower case (accents kept). */
[[nodiscard]] QString searchKey(const QString &text);
/** A finite latitude within ±90° and longitude within ±180°. */
[[nodiscard]] bool isOfferable(double lat, double lon);
/** Some location lies within kSamePlaceDegrees of the position on both axes. */
[[nodiscard]] bool isAlreadyAdded(double lat, double lon, const std::vector<RouteLocation> &added);
/** The position as every position shows (Fmt::coordinate). */
[[nodiscard]] QString position(double lat, double lon);

/** One row of the library picker: a list's caption or one of its waypoints. */
struct PickerRow
{
    bool caption = false;
    QString id;
    QString name;
    double lat = 0;
    double lon = 0;
    bool added = false;

    bool operator==(const PickerRow &) const = default;
};

/** The rows of the picker and, when there are none, the hint shown instead. */
struct PickerContent
{
    std::vector<PickerRow> rows;
    QString hint;

    bool operator==(const PickerContent &) const = default;
};

/**
 * The library's lists in order, each with its offerable waypoints whose lower-case name holds
 * the search key, lists left empty dropped; visibility plays no part and a waypoint of no list
 * of the library is never shown.
 */
[[nodiscard]] PickerContent pickerContent(const WaypointLibrary &library, const QString &query,
                                          const std::vector<RouteLocation> &added);

/**
 * Library order, whatever the list: the first kMaxSuggestions offerable waypoints whose
 * lower-case name (given in `lowerNames`, one per waypoint) holds the search key; none without
 * focus, for an empty key or a key that is the current value's own name.
 */
[[nodiscard]] std::vector<int> suggestions(const std::vector<QString> &lowerNames, const std::vector<SavedWaypoint> &waypoints,
                                           const QString &query, const QString &valueName, bool focused);

/** The place's name, and its region after a comma when it has one. */
[[nodiscard]] QString placeName(const RtGeocodingResult &place);
/** Its region and country, those present, joined by " · ". */
[[nodiscard]] QString placeSubtitle(const RtGeocodingResult &place);

// ---- Passage points ----
/** "3/8", or "Facultatif" for none. */
[[nodiscard]] QString passageCounter(int count);
[[nodiscard]] QString passageHint(int count);
/** Only the exact text "soft" makes a zone. */
[[nodiscard]] bool isSoft(const RouteWaypoint &point);
/** "0,5 NM" in the current locale, from the point's shown radius. */
[[nodiscard]] QString radiusText(const RouteWaypoint &point);
/** The radius to one decimal, halves away from zero. */
[[nodiscard]] double roundedRadius(double radiusNm);
/**
 * Where the point a card was drawn from stands in the current list: at its drawn position when
 * the same place and name is still there, else the first point of that place and name; none
 * when it is gone.
 */
[[nodiscard]] std::optional<size_t> locate(const std::vector<RouteWaypoint> &current, size_t drawnIndex,
                                           const RouteWaypoint &drawn);

// ---- Route plans ----
/** The text before the first comma; the whole name without one. */
[[nodiscard]] QString firstPart(const QString &name);
/** The length of the broken line through the points, great circles; 0 below two points, NaN for an unusable point. */
[[nodiscard]] double legsNm(const std::vector<std::pair<double, double>> &points);
/** "48,27", "—" when not finite. */
[[nodiscard]] QString distanceText(double nauticalMiles);
/** "1 point", "3 points"; `none` for zero when given. */
[[nodiscard]] QString pointsText(int count, const QString &none = {});
/** Newest first by update time; plans of the same time keep their order. */
[[nodiscard]] std::vector<WaypointRoutePlan> newestFirst(std::vector<WaypointRoutePlan> plans);
/** "Marseille → Porquerolles · 1 point · 34,10 NM", "Depuis la position → Porquerolles · direct". */
[[nodiscard]] QString planSummary(const WaypointRoutePlan &plan);
/** "2 points · 48,27 NM direct" over the form's start, passage points and arrival. */
[[nodiscard]] QString saveSummary(const RouteLocation &origin, const std::vector<RouteWaypoint> &points,
                                  const RouteLocation &destination);
/** "Position → Porquerolles" while the start is the boat's live position, else "Marseille → Porquerolles". */
[[nodiscard]] QString defaultPlanName(bool originIsLive, const QString &originName, const QString &destinationName);
/** How many plans bear exactly this name. */
[[nodiscard]] int plansNamed(const std::vector<WaypointRoutePlan> &plans, const QString &name);
/** "Remplacer le parcours « … » ?", or "Remplacer les 2 parcours « … » ?". */
[[nodiscard]] QString replaceQuestion(const QString &name, int count);

} // namespace RtPlacesTexts
