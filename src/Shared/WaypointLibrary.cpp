#include "Shared/WaypointLibrary.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHashFunctions>

#include <algorithm>

namespace {
template<typename T>
bool hasId(const std::vector<T> &elements, const QString &id)
{
    return std::any_of(elements.begin(), elements.end(), [&](const T &element) { return element.id == id; });
}

// The readable elements of an optional collection, the first of each id kept.
template<typename T>
std::vector<T> uniqueElements(const JSONDecode::Object &o, std::string_view key)
{
    std::vector<T> kept;
    QSet<QString> seen;
    for (T &element : o.lenient<JSONDecode::LossyArray<T>>(key, {}).items) {
        if (!seen.contains(element.id)) {
            seen.insert(element.id);
            kept.push_back(std::move(element));
        }
    }
    return kept;
}

std::vector<SavedWaypoint> repairedWaypoints(std::vector<SavedWaypoint> read, const std::vector<WaypointList> &lists)
{
    std::vector<SavedWaypoint> kept;
    QSet<QString> seen;
    bool anyActive = false;
    for (SavedWaypoint &waypoint : read) {
        if (seen.contains(waypoint.id))
            continue;
        seen.insert(waypoint.id);
        if (waypoint.active && anyActive)
            waypoint.active = false;
        anyActive = anyActive || waypoint.active;
        if (!hasId(lists, waypoint.listId))
            waypoint.listId = WaypointLibrary::kDefaultId;
        kept.push_back(std::move(waypoint));
    }
    return kept;
}

std::vector<ZoneList> repairedZoneLists(std::vector<ZoneList> zoneLists)
{
    for (ZoneList &list : zoneLists) {
        list.name = NavText::trimmedLeft(list.name, WaypointLibrary::kMaxZoneListNameLength);
        if (list.name.isEmpty())
            list.name = QCoreApplication::translate("WaypointLibrary", "Liste");
    }
    if (!hasId(zoneLists, WaypointLibrary::kDefaultId))
        zoneLists.insert(zoneLists.begin(), WaypointLibrary::defaultZoneList());
    return zoneLists;
}
} // namespace

WaypointList WaypointLibrary::defaultList()
{
    return {kDefaultId, QCoreApplication::translate("WaypointLibrary", "Mes waypoints"), true};
}

ZoneList WaypointLibrary::defaultZoneList()
{
    return {kDefaultId, QCoreApplication::translate("WaypointLibrary", "Mes zones"), true};
}

WaypointLibrary WaypointLibrary::decode(const JSONDecode::Object &o)
{
    WaypointLibrary library;
    library.lists = o.required<JSONDecode::LossyArray<WaypointList>>("lists").items;
    if (!hasId(library.lists, kDefaultId))
        library.lists.insert(library.lists.begin(), defaultList());
    library.waypoints =
        repairedWaypoints(o.required<JSONDecode::LossyArray<SavedWaypoint>>("waypoints").items, library.lists);
    library.routes = uniqueElements<WaypointRoutePlan>(o, "routes");
    library.zoneLists = repairedZoneLists(uniqueElements<ZoneList>(o, "zoneLists"));
    std::vector<ExclusionZone> zones = uniqueElements<ExclusionZone>(o, "zones");
    for (ExclusionZone &zone : zones) {
        if (!hasId(*library.zoneLists, zone.listId))
            zone.listId = kDefaultId;
    }
    if (qsizetype(zones.size()) > kMaxZones)
        zones.resize(size_t(kMaxZones));
    library.zones = std::move(zones);
    return library;
}

JSONValue WaypointLibrary::toJSON() const
{
    return JSONEncode::object(
        {{"waypoints", waypoints}, {"lists", lists}, {"routes", routes}, {"zones", zones}, {"zoneLists", zoneLists}});
}

WaypointLibrary WaypointLibrary::activating(const std::optional<QString> &id) const
{
    WaypointLibrary library = *this;
    for (SavedWaypoint &waypoint : library.waypoints)
        waypoint.active = id && waypoint.id == *id;
    return library;
}

WaypointLibrary WaypointLibrary::removingList(const QString &id) const
{
    if (id == kDefaultId)
        return *this;
    WaypointLibrary library = *this;
    std::erase_if(library.lists, [&](const WaypointList &list) { return list.id == id; });
    for (SavedWaypoint &waypoint : library.waypoints) {
        if (waypoint.listId == id)
            waypoint.listId = kDefaultId;
    }
    return library;
}

QSet<QString> WaypointLibrary::allIds() const
{
    QSet<QString> ids;
    const auto add = [&](const auto &elements) {
        for (const auto &element : elements)
            ids.insert(element.id);
    };
    add(waypoints);
    add(lists);
    if (routes)
        add(*routes);
    if (zones)
        add(*zones);
    if (zoneLists)
        add(*zoneLists);
    return ids;
}

bool WaypointLibrary::isEmptyForSync() const
{
    return waypoints.empty() && (!routes || routes->empty()) && (!zones || zones->empty())
        && std::all_of(lists.begin(), lists.end(), [](const WaypointList &list) { return list.id == kDefaultId; });
}

std::vector<ExclusionZone> WaypointLibrary::bindingZones() const
{
    std::vector<ExclusionZone> binding;
    if (!zones)
        return binding;
    QSet<QString> hidden;
    for (const ZoneList &list : zoneLists.value_or(std::vector<ZoneList>{})) {
        if (!list.visible)
            hidden.insert(list.id);
    }
    std::copy_if(zones->begin(), zones->end(), std::back_inserter(binding),
                 [&](const ExclusionZone &zone) { return zone.visible && !hidden.contains(zone.listId); });
    return binding;
}

std::vector<SavedWaypoint> WaypointLibrary::visibleWaypoints() const
{
    QSet<QString> shown;
    for (const WaypointList &list : lists) {
        if (list.visible)
            shown.insert(list.id);
    }
    std::vector<SavedWaypoint> visible;
    std::copy_if(waypoints.begin(), waypoints.end(), std::back_inserter(visible),
                 [&](const SavedWaypoint &waypoint) { return waypoint.visible && shown.contains(waypoint.listId); });
    return visible;
}

namespace {
template<typename T>
size_t hashElements(const std::optional<std::vector<T>> &elements, size_t seed)
{
    size_t hash = qHash(elements.has_value(), seed);
    for (const T &element : elements.value_or(std::vector<T>{}))
        hash = qHashMulti(hash, element);
    return hash;
}
} // namespace

size_t qHash(const WaypointLibrary &library, size_t seed)
{
    size_t hash = seed;
    for (const SavedWaypoint &waypoint : library.waypoints)
        hash = qHashMulti(hash, waypoint);
    for (const WaypointList &list : library.lists)
        hash = qHashMulti(hash, list);
    hash = hashElements(library.routes, hash);
    hash = hashElements(library.zones, hash);
    return hashElements(library.zoneLists, hash);
}
