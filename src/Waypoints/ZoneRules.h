#pragma once

#include "Core/JSONValue.h"
#include "Shared/WaypointLibrary.h"
#include "Waypoints/ZoneDraft.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

/**
 * What the exclusion zones panel and the zone draft editor show and how they change the
 * library: searching, the lists shown, the texts, and the library edits they make. Pure: no
 * state, any thread.
 */
namespace ZoneRules {

/** The fewest corners a zone can be saved with. */
inline constexpr qsizetype kMinCorners = 3;
/** The margin in points around a zone the map is fitted to. */
inline constexpr int kFitPadding = 60;

/** Spaces and tabs trimmed at both ends, then lower-cased; line breaks stay. */
[[nodiscard]] QString normalizedQuery(const QString &query);
/** True for an empty query, or when the lower-cased name or comment contains it. */
[[nodiscard]] bool matches(const ExclusionZone &zone, const QString &normalizedQuery);
/** The zone lists of the library, or the default list alone when it has none. */
[[nodiscard]] std::vector<ZoneList> shownLists(const WaypointLibrary &library);
/** The zones of the library, an absent array read as empty. */
[[nodiscard]] const std::vector<ExclusionZone> &zones(const WaypointLibrary &library);
/** The zone binds routing: it is shown and so is its list. */
[[nodiscard]] bool isActive(const ExclusionZone &zone, bool listVisible);

/** A typed list name: spaces and tabs trimmed, its first 60 characters; empty means refused. */
[[nodiscard]] QString listName(const QString &typed);
/** "Zones d’exclusion", "Modifier la zone" or "Nouvelle zone", by the draft. */
[[nodiscard]] QString panelTitle(const std::optional<ZoneDraft> &draft);
/** "3 zones · 1 affichée", the second count the zones' own flag whatever their list. */
[[nodiscard]] QString panelSubtitle(const WaypointLibrary &library);
/** A new zone may be drawn: the library holds fewer than its maximum. */
[[nodiscard]] bool canAddZone(const WaypointLibrary &library);
[[nodiscard]] QString newZoneText(const WaypointLibrary &library);
/** The line shown when no zone matches; empty when some do. */
[[nodiscard]] QString emptyText(const WaypointLibrary &library, const QString &normalizedQuery);
/** The second line of a zone row: its comment, else its corner count and state. */
[[nodiscard]] QString zoneDetail(const ExclusionZone &zone, bool active);

/** The box around some corners; none without any. */
struct Bounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    friend bool operator==(const Bounds &, const Bounds &) = default;
};
[[nodiscard]] std::optional<Bounds> bounds(const std::vector<ZonePoint> &points);
/** The arguments of the map command "fitBounds" for that box. */
[[nodiscard]] JSONValue fitBoundsArguments(const Bounds &box);

// Library edits, each applied inside one NavDataStore::updateLibrary().
/** Applies `change` to the zone(s) `id` and stamps them `nowMs`. */
void patchZone(WaypointLibrary &library, const QString &id, const std::function<void(ExclusionZone &)> &change,
               qint64 nowMs);
/** Applies `change` to the list(s) `id` of the shown lists, which are then stored. */
void patchList(WaypointLibrary &library, const QString &id, const std::function<void(ZoneList &)> &change);
void removeZone(WaypointLibrary &library, const QString &id);
/** Removes the list `id` and moves its zones, unchanged otherwise, to "default", which stays. */
void removeList(WaypointLibrary &library, const QString &id);
/** Appends `list` after the shown lists, which are then stored. */
void appendList(WaypointLibrary &library, const ZoneList &list);

// The draft editor.
/** What the corner row says for `count` corners. */
[[nodiscard]] QString cornerText(qsizetype count);
/** The draft holds enough corners to be saved. */
[[nodiscard]] bool hasEnoughCorners(const ZoneDraft &draft);
/** The draft would be filed as a new zone (no id, or the id of no zone of the library). */
[[nodiscard]] bool isNewZone(const ZoneDraft &draft, const WaypointLibrary &library);
/** The list the picker shows: the draft's, or "default" while it has none. */
[[nodiscard]] QString pickerValue(const ZoneDraft &draft);
[[nodiscard]] ZoneDraft withoutLastCorner(ZoneDraft draft);
[[nodiscard]] ZoneDraft withoutCorners(ZoneDraft draft);

/** A user's text shown in a menu, where "&" marks a mnemonic. */
[[nodiscard]] QString menuText(const QString &text);

} // namespace ZoneRules
