/*
 * Flattens the library's lists and waypoints into rows for a QML view, and answers the view's
 * questions role by role. Each update() checks the waypoints against the last snapshot with see(),
 * takes the complete order from fullOrder(), filters it by the search, deals the result out by
 * list and passes the new rows to replaceRows(). The snapshot m_seen and the indexes in m_order
 * both follow positions in library.waypoints, so see() must run before either is used. Between
 * updates these caches spare the sorting and text formatting whose inputs did not change.
 */
#include "Waypoints/WaypointListsModel.h"

#include "Core/Fmt.h"

#include "Waypoints/NavGeo.h"
#include "Waypoints/NavStyle.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

WaypointListsModel::WaypointListsModel(QObject *parent) : SectionedRowsModel(parent) {}

QVariant WaypointListsModel::data(const QModelIndex &index, int role) const
{
    const Row *found = rowAt(index);
    // An index that leads to no row gives an invalid QVariant.
    if (!found)
        return {};
    const Row &row = *found;
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case Row::Kind::header:
            return QStringLiteral("header");
        case Row::Kind::waypoint:
            return QStringLiteral("waypoint");
        case Row::Kind::empty:
            return QStringLiteral("empty");
        }
        return {};
    case ListIdRole:
        return row.listId;
    case TitleRole:
        return row.title;
    case CountTextRole:
        return row.countText;
    case FoldedRole:
        return row.folded;
    case ListVisibleRole:
        return row.listVisible;
    case DeletableRole:
        return row.deletable;
    // The labels are composed on reading from the row's flag and title, so no field can fall out
    // of step with them. They name the action offered, not the state: a folded list "Été" gives
    // "Déplier la liste Été".
    case FoldLabelRole:
        return QString((row.folded ? QStringLiteral("Déplier") : QStringLiteral("Replier"))
                       + QStringLiteral(" la liste ") + row.title);
    case ListMenuLabelRole:
        return QString(QStringLiteral("Actions de la liste ") + row.title);
    case ListVisibilityLabelRole:
        return QString((row.listVisible ? QStringLiteral("Masquer") : QStringLiteral("Afficher"))
                       + QStringLiteral(" la liste ") + row.title);
    case WaypointIdRole:
        return row.waypointId;
    case DetailRole:
        return row.detail;
    case ShownRole:
        return row.shown;
    case ActiveRole:
        return row.active;
    case WaypointVisibleRole:
        return row.waypointVisible;
    case SymbolImageRole:
        return NavStyle::symbolImage(row.symbol);
    case SymbolColorRole:
        return NavStyle::symbolColorHex(row.symbol);
    case HasRangeRole:
        return row.hasRange;
    case DistanceTextRole:
        return row.distanceText;
    case BearingTextRole:
        return row.bearingText;
    case GotoLabelRole:
        return QString((row.active ? QStringLiteral("Arrêter le GOTO vers ") : QStringLiteral("GOTO vers "))
                       + row.title);
    case VisibilityLabelRole:
        return QString((row.waypointVisible ? QStringLiteral("Masquer ") : QStringLiteral("Afficher ")) + row.title);
    default:
        return {};
    }
}

QHash<int, QByteArray> WaypointListsModel::roleNames() const
{
    // These are the names QML binds to. A new role needs an entry here as well as a case in
    // data().
    return {{KindRole, "kind"},
            {ListIdRole, "listId"},
            {TitleRole, "title"},
            {CountTextRole, "countText"},
            {FoldedRole, "folded"},
            {ListVisibleRole, "listVisible"},
            {DeletableRole, "deletable"},
            {FoldLabelRole, "foldLabel"},
            {ListMenuLabelRole, "listMenuLabel"},
            {ListVisibilityLabelRole, "listVisibilityLabel"},
            {WaypointIdRole, "waypointId"},
            {DetailRole, "detail"},
            {ShownRole, "shown"},
            {ActiveRole, "active"},
            {WaypointVisibleRole, "waypointVisible"},
            {SymbolImageRole, "symbolImage"},
            {SymbolColorRole, "symbolColor"},
            {HasRangeRole, "hasRange"},
            {DistanceTextRole, "distanceText"},
            {BearingTextRole, "bearingText"},
            {GotoLabelRole, "gotoLabel"},
            {VisibilityLabelRole, "visibilityLabel"}};
}

namespace {

// The same number, a NaN (a waypoint without a usable position) counting as itself.
bool sameNumber(double a, double b)
{
    // NaN is unequal to itself, so a plain comparison would make a single such waypoint look
    // changed at each update and drop every cache.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

void WaypointListsModel::see(const std::vector<SavedWaypoint> &waypoints)
{
    // The size is compared first because std::equal gets no end for m_seen and would read past it.
    // The comparison goes position by position: a mere reordering counts as a change, since
    // m_order holds indexes.
    const bool same = m_seen.size() == waypoints.size()
                      && std::equal(waypoints.begin(), waypoints.end(), m_seen.begin(), [](const SavedWaypoint &w, const Seen &s) {
                             // Only what the order and the cached texts depend on is compared.
                             // Visibility, activity, symbol and list are read from the library at
                             // each update, so changing them keeps the caches.
                             return sameNumber(w.lat, s.lat) && sameNumber(w.lng, s.lng) && w.id == s.id && w.name == s.name;
                         });
    if (same)
        return;
    // Names still in use keep their lowered text and sort key, so renaming one waypoint does not
    // cost new keys for the others.
    m_keys.keepOnly(waypoints);
    std::vector<Seen> seen;
    seen.reserve(waypoints.size());
    // One changed waypoint renews all the entries; their texts are written again only when a
    // search or a row asks for them.
    for (const SavedWaypoint &waypoint : waypoints)
        seen.push_back({waypoint.id, waypoint.name, waypoint.lat, waypoint.lng, {}, {}, {}, false, {}, {}});
    m_seen = std::move(seen);
    // The old indexes may point beyond a shorter library, so the next fullOrder() must rebuild
    // them.
    m_orderFor.reset();
}

const std::vector<size_t> &WaypointListsModel::fullOrder(const std::vector<SavedWaypoint> &waypoints, const State &state)
{
    namespace Rules = WaypointLibraryRules;
    // By distance only while the boat's position is known, else by name: the boat matters then only.
    const bool byDistance = state.sort == Rules::Sort::distance && Rules::boatKnown(state.boat);
    // The key leaves the boat out when ordering by name, so a moving boat does not cause a new
    // sort. Distance order without a boat position gets the same key as name order, because
    // sorted() gives the same result for both.
    const auto orderFor = byDistance ? std::make_tuple(state.sort, state.boat.lat, state.boat.lon)
                                     : std::make_tuple(Rules::Sort::name, std::optional<double>(), std::optional<double>());
    if (m_orderFor == orderFor)
        return m_order;
    // Ordering all of them and then keeping the found ones gives what ordering the found ones
    // would: the sort is stable, so equal ones stay in library order either way.
    const std::vector<const SavedWaypoint *> ordered = Rules::sorted(waypoints, QString(), state.sort, state.boat, m_keys);
    m_order.clear();
    m_order.reserve(ordered.size());
    // The pointers lead into `waypoints`, so subtracting its start gives the index: the third
    // element gives 2. Indexes outlive this call even if the library's vector has moved by the
    // next update, which pointers would not.
    for (const SavedWaypoint *waypoint : ordered)
        m_order.push_back(size_t(waypoint - waypoints.data()));
    m_orderFor = orderFor;
    return m_order;
}

void WaypointListsModel::update(const WaypointLibrary &library, const State &state)
{
    namespace Rules = WaypointLibraryRules;
    const QString query = Rules::searchQuery(state.search);
    // The order of the whole library stays from keystroke to keystroke; the search only keeps
    // the waypoints whose name holds it.
    see(library.waypoints);
    std::vector<const SavedWaypoint *> ordered;
    ordered.reserve(library.waypoints.size());
    for (const size_t at : fullOrder(library.waypoints, state)) {
        if (!query.isEmpty()) {
            // Filled at the first search that reaches this waypoint; later keystrokes read it by
            // index, without hashing the name again.
            std::optional<QString> &lowered = m_seen[at].lowered;
            if (!lowered)
                lowered = m_keys.lowered(m_seen[at].name);
            if (!lowered->contains(query))
                continue;
        }
        ordered.push_back(&library.waypoints[at]);
    }

    QHash<QString, std::vector<const SavedWaypoint *>> shown;
    QHash<QString, int> counts;
    // Counted over the whole library, before the search, so a header's number does not shrink
    // while typing.
    for (const SavedWaypoint &waypoint : library.waypoints)
        ++counts[waypoint.listId];
    std::vector<QString> orderedIds;
    orderedIds.reserve(ordered.size());
    // Dealing the waypoints out in panel order leaves each list's share in that order too. The ids
    // also take in the waypoints of folded lists, which get no row.
    for (const SavedWaypoint *waypoint : ordered) {
        shown[waypoint->listId].push_back(waypoint);
        orderedIds.push_back(waypoint->id);
    }

    std::vector<Row> rows;
    // An upper bound: each list gives a header and at most one empty line. Three lists and 10
    // found waypoints reserve 16.
    rows.reserve(library.lists.size() * 2 + ordered.size());
    for (const WaypointList &list : library.lists) {
        const int count = counts.value(list.id);
        Row header;
        header.kind = Row::Kind::header;
        header.listId = list.id;
        header.title = list.name;
        header.countText = u"· " + QString::number(count);
        // A search opens the folded lists so that its results can be seen, and `collapsed` is left
        // alone, so the folds return once it is cleared. A search of blanks only is trimmed to
        // nothing and opens none.
        header.folded = query.isEmpty() && state.collapsed.contains(list.id);
        header.listVisible = list.visible;
        header.deletable = list.id != WaypointLibrary::kDefaultId;
        rows.push_back(header);
        if (header.folded)
            continue;
        const auto found = shown.constFind(list.id);
        if (found == shown.constEnd() || found->empty()) {
            Row empty;
            empty.kind = Row::Kind::empty;
            empty.listId = list.id;
            empty.listVisible = list.visible;
            // The full count tells the two cases apart: a list of 5 with nothing found shows "· 5"
            // and "Aucun résultat.", while a list with no waypoints shows "Liste vide."
            empty.title = count == 0 ? QStringLiteral("Liste vide.") : QStringLiteral("Aucun résultat.");
            rows.push_back(empty);
            continue;
        }
        for (const SavedWaypoint *waypoint : *found) {
            Row row;
            row.kind = Row::Kind::waypoint;
            row.listId = list.id;
            row.listVisible = list.visible;
            row.title = waypoint->name;
            row.waypointId = waypoint->id;
            row.shown = waypoint->visible && list.visible;
            // The same index fits both vectors because see() has just matched them.
            Seen &seen = m_seen[size_t(waypoint - library.waypoints.data())];
            // A null string means not written yet. Hidden waypoints skip the formatting, as their
            // row shows a reason instead.
            if (row.shown && seen.coordinates.isNull())
                seen.coordinates = Rules::coordinatesText(waypoint->lat, waypoint->lng);
            // When both the waypoint and its list are hidden, the list is given as the reason.
            row.detail = row.shown      ? seen.coordinates
                         : list.visible ? QStringLiteral("Masqué")
                                        : QStringLiteral("Masqué par la liste");
            row.active = waypoint->active;
            row.waypointVisible = waypoint->visible;
            row.symbol = waypoint->symbol;
            const std::pair boatAt{state.boat.lat, state.boat.lon};
            // An entry never filled differs from any position, even an unknown one, so the first
            // pass always goes in. Waypoints that are folded away or filtered out are not brought
            // up to date here; their old `rangeFrom` makes that happen when they show again.
            if (seen.rangeFrom != boatAt) {
                seen.rangeFrom = boatAt;
                // Cleared first, so that a lost boat position leaves no old distance or bearing
                // behind.
                seen.hasRange = false;
                seen.distanceText.clear();
                seen.bearingText.clear();
                if (const auto range = Rules::navRange(state.boat, waypoint->lat, waypoint->lng)) {
                    seen.hasRange = true;
                    seen.distanceText = Fmt::distance(range->distanceNm);
                    seen.bearingText = Fmt::bearing(range->bearing);
                }
            }
            row.hasRange = seen.hasRange;
            row.distanceText = seen.distanceText;
            row.bearingText = seen.bearingText;
            rows.push_back(std::move(row));
        }
    }

    // Set before the rows are replaced, so code reacting to the row changes already reads the
    // matching ids.
    m_orderedIds = std::move(orderedIds);
    // Compares identity, not content: a waypoint whose distance changed is still the same row. The
    // kind is needed because a list's header and its empty line share the list id and have no
    // waypoint id.
    replaceRows(std::move(rows), [](const Row &a, const Row &b) {
        return a.kind == b.kind && a.listId == b.listId && a.waypointId == b.waypointId;
    });
}
