#pragma once

#include "Navigation/NavMath.h"
#include "Shared/BoatState.h"
#include "Shared/WaypointLibrary.h"

#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The rules of the waypoint library panel: its tabs and orders, the search, the order of the
 * waypoints, the distance and bearing from the boat, and the texts of the header, the rows and
 * the plans. Pure: no state, any thread (WaypointNameKeys aside, which one owner keeps).
 */
namespace WaypointLibraryRules {

/** The tabs of the panel, in their order. */
enum class Section { waypoints, zones, plans };
/** The orders of the waypoints. */
enum class Sort { distance, name };

/** The document name of the whole library's GPX file. */
inline const QString kLibraryDocumentName = QStringLiteral("Mes waypoints");

/** `text` without spaces and tabs at both ends (line breaks stay). */
[[nodiscard]] QString trimBlanks(const QString &text);
/** The search text as it is matched: blanks trimmed at both ends, lower-cased, without accents. */
[[nodiscard]] QString searchQuery(const QString &search);

/** Distance and bearing from the boat to a point; none while the boat's position is unknown or the point unusable. */
[[nodiscard]] std::optional<NavMath::RangeBearing> navRange(const BoatState &boat, double lat, double lng);
/** The boat's position is known: both its latitude and longitude are there. */
[[nodiscard]] bool boatKnown(const BoatState &boat);

/**
 * The lower-cased names without accents and the French collation keys (case-insensitive, numbers by value)
 * of the names it met, kept so that a search or a sort on each keystroke reads them rather
 * than computes them again. Main thread only.
 */
class WaypointNameKeys
{
public:
    WaypointNameKeys();
    [[nodiscard]] const QString &lowered(const QString &name);
    [[nodiscard]] const QCollatorSortKey &key(const QString &name);
    /** Forgets the names no waypoint of `waypoints` carries any more. */
    void keepOnly(const std::vector<SavedWaypoint> &waypoints);

private:
    QCollator m_collator;
    QHash<QString, QString> m_lowered;
    QHash<QString, QCollatorSortKey> m_keys;
};

/**
 * The waypoints whose lower-cased name without accents holds `query` (searchQuery(); all for an empty one), in
 * library order, then stably sorted: by distance from the boat when `sort` is distance and the
 * boat's position is known (points without a usable position after the others), else by name.
 */
[[nodiscard]] std::vector<const SavedWaypoint *> sorted(const std::vector<SavedWaypoint> &waypoints,
                                                        const QString &query, Sort sort, const BoatState &boat,
                                                        WaypointNameKeys &keys);

/** The header's title. */
[[nodiscard]] QString title(Section section, const std::optional<std::optional<QString>> &zoneDraftId,
                            const std::optional<std::optional<QString>> &waypointDraftId);
/**
 * The header's subtitle: the zones summary, the draft's list name, the plan count or the
 * waypoint summary ("12 repère(s) · 1 en GOTO").
 */
[[nodiscard]] QString subtitle(const WaypointLibrary &library, Section section, bool zoneDraftOpen,
                               const std::optional<QString> &waypointDraftListId);

/** "-12.5000, 3.2500"; "—" for a position that is not a number. */
[[nodiscard]] QString coordinatesText(double lat, double lng);
/** "3 points de passage · → Belle-Île". */
[[nodiscard]] QString planDetail(const WaypointRoutePlan &plan);
/** The line under the lists. */
[[nodiscard]] QString footer(bool boatKnown);
/** "Waypoints", "Zones d’exclusion", "Plans de route". */
[[nodiscard]] QString sectionLabel(Section section);

} // namespace WaypointLibraryRules
