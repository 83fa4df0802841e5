/*
 * Computes what the waypoint library panel shows: which waypoints are found, their order, and the
 * French texts around them. The search text goes through searchQuery() and each name through
 * WaypointNameKeys::lowered(), which fold case and accents alike, so sorted() can match with a
 * plain substring test. The name cache is the only state that lives between calls: the caller owns
 * it, hands it to sorted() and prunes it with keepOnly(). The pointers sorted() returns lead into
 * the caller's own vector, so they hold only while that vector stays unchanged.
 */
#include "Waypoints/WaypointLibraryRules.h"

#include "Core/Fmt.h"
#include "Waypoints/ZoneRules.h"

#include <QtCore/QLocale>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

namespace WaypointLibraryRules {

QString trimBlanks(const QString &text)
{
    // The second loop stops at `begin`, so a text made only of blanks ends with both at its size
    // and gives an empty result. For " a b" plus a tab, begin is 1 and end is 4, which keeps "a b"
    // with its inner space.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

QString searchQuery(const QString &search)
{
    // accent-blind, as the names are read: "bouee" finds "Bouée WP10"
    return Fmt::foldDiacritics(trimBlanks(search).toLower());
}

bool boatKnown(const BoatState &boat)
{
    return boat.lat.has_value() && boat.lon.has_value();
}

std::optional<NavMath::RangeBearing> navRange(const BoatState &boat, double lat, double lng)
{
    // Guards the two dereferences below: an absent latitude or longitude ends here.
    if (!boatKnown(boat))
        return std::nullopt;
    return NavMath::rangeAndBearing(NavPoint{*boat.lat, *boat.lon}, NavPoint{lat, lng});
}

WaypointNameKeys::WaypointNameKeys() : m_collator(QLocale(QLocale::French, QLocale::France))
{
    // Both settings go in before the first key is made, since keys cached under other settings
    // would not compare consistently with new ones. Numeric mode puts "WP2" before "WP10".
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

const QString &WaypointNameKeys::lowered(const QString &name)
{
    // Waypoints of the same name share one entry. The returned reference leads into the hash,
    // where a later insertion or removal may move it, so it must be read or copied before then.
    auto found = m_lowered.find(name);
    if (found == m_lowered.end())
        found = m_lowered.insert(name, Fmt::foldDiacritics(name.toLower()));
    return *found;
}

const QCollatorSortKey &WaypointNameKeys::key(const QString &name)
{
    auto found = m_keys.find(name);
    if (found == m_keys.end())
        found = m_keys.insert(name, m_collator.sortKey(name));
    return *found;
}

void WaypointNameKeys::keepOnly(const std::vector<SavedWaypoint> &waypoints)
{
    // Without this pruning, each rename would leave its old name in both hashes. A name carried by
    // two waypoints stays until neither has it.
    QSet<QString> names;
    names.reserve(qsizetype(waypoints.size()));
    for (const SavedWaypoint &waypoint : waypoints)
        names.insert(waypoint.name);
    m_lowered.removeIf([&names](const auto &entry) { return !names.contains(entry.key()); });
    m_keys.removeIf([&names](const auto &entry) { return !names.contains(entry.key()); });
}

std::vector<const SavedWaypoint *> sorted(const std::vector<SavedWaypoint> &waypoints, const QString &query,
                                          Sort sort, const BoatState &boat, WaypointNameKeys &keys)
{
    std::vector<const SavedWaypoint *> kept;
    kept.reserve(waypoints.size());
    // An empty query short-circuits, so no lower-cased name is made for it. The library order kept
    // here is what both stable sorts below fall back on for equal elements.
    for (const SavedWaypoint &waypoint : waypoints)
        if (query.isEmpty() || keys.lowered(waypoint.name).contains(query))
            kept.push_back(&waypoint);
    // Distance order without a boat position falls through to the name order.
    if (sort == Sort::distance && boatKnown(boat)) {
        struct Ranged
        {
            double distance;
            const SavedWaypoint *waypoint;
        };
        std::vector<Ranged> ranged;
        ranged.reserve(kept.size());
        for (const SavedWaypoint *waypoint : kept) {
            const auto range = navRange(boat, waypoint->lat, waypoint->lng);
            // A point without a usable position has no distance: it goes after the others.
            const double distance = range && std::isfinite(range->distanceNm) ? range->distanceNm : HUGE_VAL;
            ranged.push_back({distance, waypoint});
        }
        // Infinity rather than NaN stands for a missing distance because NaN compares false with
        // everything, which breaks the strict ordering the sort requires. Distances 3.2, infinite,
        // 0.5 come out as 0.5, 3.2, infinite, and several infinite ones stay in library order.
        std::stable_sort(ranged.begin(), ranged.end(),
                         [](const Ranged &a, const Ranged &b) { return a.distance < b.distance; });
        for (size_t i = 0; i < ranged.size(); ++i)
            kept[i] = ranged[i].waypoint;
        return kept;
    }
    // Each name's key looked up once, not at every comparison: a keystroke over thousands of
    // waypoints sorts them again. New keys go in first; the later look-ups insert nothing, so the
    // keys stay where the cache holds them.
    for (const SavedWaypoint *waypoint : kept)
        (void)keys.key(waypoint->name);
    struct Named
    {
        const QCollatorSortKey *key;
        const SavedWaypoint *waypoint;
    };
    std::vector<Named> named;
    named.reserve(kept.size());
    for (const SavedWaypoint *waypoint : kept)
        named.push_back({&keys.key(waypoint->name), waypoint});
    // Names that collate as equal, such as "Port" and "port", keep their library order.
    std::stable_sort(named.begin(), named.end(), [](const Named &a, const Named &b) { return a.key->compare(*b.key) < 0; });
    for (size_t i = 0; i < named.size(); ++i)
        kept[i] = named[i].waypoint;
    return kept;
}

QString sectionLabel(Section section)
{
    switch (section) {
    case Section::waypoints:
        return QStringLiteral("Waypoints");
    case Section::zones:
        return QStringLiteral("Zones d’exclusion");
    case Section::plans:
        return QStringLiteral("Plans de route");
    }
    return {};
}

QString title(Section section, const std::optional<std::optional<QString>> &zoneDraftId,
              const std::optional<std::optional<QString>> &waypointDraftId)
{
    // The outer optional tells whether a draft is open, the inner one whether it has an id: an
    // open draft without an id is a new item. A zone draft wins over a waypoint draft, as in
    // subtitle().
    if (zoneDraftId)
        return zoneDraftId->has_value() ? QStringLiteral("Modifier la zone") : QStringLiteral("Nouvelle zone");
    if (waypointDraftId)
        return waypointDraftId->has_value() ? QStringLiteral("Modifier le waypoint")
                                            : QStringLiteral("Nouveau waypoint");
    return sectionLabel(section);
}

QString subtitle(const WaypointLibrary &library, Section section, bool zoneDraftOpen,
                 const std::optional<QString> &waypointDraftListId)
{
    if (zoneDraftOpen || section == Section::zones)
        return ZoneRules::panelSubtitle(library);
    if (waypointDraftListId) {
        // A draft whose list id matches no list of the library shows the library's own name
        // instead.
        for (const WaypointList &list : library.lists)
            if (list.id == *waypointDraftListId)
                return list.name;
        return kLibraryDocumentName;
    }
    if (section == Section::plans)
        return Fmt::count(library.routes ? qint64(library.routes->size()) : 0, QStringLiteral("plan"), QStringLiteral("plans"));
    // Looks at every waypoint, so an active one counts even when it or its list is hidden.
    const bool goTo = std::any_of(library.waypoints.begin(), library.waypoints.end(),
                                  [](const SavedWaypoint &w) { return w.active; });
    return Fmt::count(qint64(library.waypoints.size()), QStringLiteral("repère"), QStringLiteral("repères")) + (goTo ? QStringLiteral(" · 1 en GOTO") : QString());
}

QString coordinatesText(double lat, double lng)
{
    // One unusable number, infinite or NaN, is enough to replace the whole pair.
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return QStringLiteral("—");
    return Fmt::coordinate(lat, lng);
}

QString planDetail(const WaypointRoutePlan &plan)
{
    // The count is that of the plan's waypoints alone; the destination is named but not added to
    // it.
    return Fmt::count(qint64(plan.waypoints.size()), QStringLiteral("point"), QStringLiteral("points")) + u" de passage · → " + plan.destination.name;
}

QString footer(bool boatKnown)
{
    // Here `boatKnown` is the parameter, which hides the function of that name.
    return QStringLiteral("Synchronisés avec votre compte. ")
           + (boatKnown ? QStringLiteral("Distances et relèvements depuis la position du bateau. ") : QString())
           + QStringLiteral("Un appui long sur la carte crée un repère.");
}

} // namespace WaypointLibraryRules
