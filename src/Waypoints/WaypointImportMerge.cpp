/*
 * Turns reviewed rows into library waypoints and flags the rows whose position is already taken.
 * Both steps work on copies and return the result, so nothing reaches the store until the caller
 * saves it. Positions are compared as text keys, and a row whose coordinates do not parse has no
 * key.
 */
#include "WaypointImportParser.h"

#include "Core/GPXText.h"
#include "Waypoints/ImportError.h"

#include <QtCore/QSet>
#include <QtCore/QUuid>

namespace WaypointImportParser {

namespace {

QString freshImportId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

// Equality rests on the printed degrees, not on the doubles: two positions that print alike share
// one key.
QString coordinateKey(double lat, double lng)
{
    return GPXText::degrees(lat) + u':' + GPXText::degrees(lng);
}

std::vector<WaypointImportRow> markDuplicates(std::vector<WaypointImportRow> rows,
                                              const std::vector<SavedWaypoint> &existing)
{
    QSet<QString> known;
    known.reserve(qsizetype(existing.size() + rows.size()));
    for (const SavedWaypoint &waypoint : existing)
        known.insert(coordinateKey(waypoint.lat, waypoint.lng));
    // Row order matters: the first row at a free position keeps its tick and claims the key, so a
    // second row at that position is flagged and unticked.
    for (WaypointImportRow &row : rows) {
        const auto lat = parseCoordinate(row.lat, Axis::Latitude);
        const auto lng = parseCoordinate(row.lng, Axis::Longitude);
        if (!lat || !lng)
            continue;
        const QString key = coordinateKey(*lat, *lng);
        if (known.contains(key)) {
            row.warning = kDuplicateWarning;
            row.selected = false;
        } else {
            known.insert(key);
        }
    }
    return rows;
}

WaypointLibrary importReviewed(WaypointLibrary library, const std::vector<WaypointImportRow> &rows,
                               const std::optional<QString> &listId, const std::optional<QString> &newListName,
                               WaypointSymbol symbol)
{
    std::vector<const WaypointImportRow *> chosen;
    for (const WaypointImportRow &row : rows)
        if (row.selected)
            chosen.push_back(&row);
    // This check comes before any change and covers the dereferences of parseCoordinate() below,
    // which need coordinates that parse.
    if (chosen.empty() || qsizetype(chosen.size()) > kMaxRows
        || std::any_of(chosen.begin(), chosen.end(), [](const WaypointImportRow *row) { return !rowValid(*row); }))
        throw ImportError(kSelectionError);

    const QString name = newListName.value_or(QString()).trimmed();
    QString destination;
    // A non-blank new name wins over `listId`; a blank one falls through to the existing list,
    // whose id must still be in the library.
    if (!name.isEmpty()) {
        destination = freshImportId();
        library.lists.push_back(WaypointList{destination, name, true});
    } else if (listId && std::any_of(library.lists.begin(), library.lists.end(),
                                     [&](const WaypointList &list) { return list.id == *listId; })) {
        destination = *listId;
    } else {
        throw ImportError(kDestinationError);
    }
    library.waypoints.reserve(library.waypoints.size() + chosen.size());
    for (const WaypointImportRow *row : chosen) {
        SavedWaypoint waypoint;
        waypoint.id = freshImportId();
        waypoint.name = row->name.trimmed();
        waypoint.lat = *parseCoordinate(row->lat, Axis::Latitude);
        waypoint.lng = *parseCoordinate(row->lng, Axis::Longitude);
        waypoint.active = false;
        waypoint.symbol = symbol;
        waypoint.listId = destination;
        waypoint.visible = true;
        library.waypoints.push_back(std::move(waypoint));
    }
    return library;
}

} // namespace WaypointImportParser
