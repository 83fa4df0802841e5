/*
 * Holds the decisions behind the zone panel and the draft editor as free functions over a library
 * or a draft passed in. Readers go through zones() and shownLists(), which settle what an absent
 * array means. Library edits copy an array, change the copy and store it back, so an absent array
 * becomes a present one even if no id matched. Draft edits take the draft by value and return the
 * altered one.
 */
#include "Waypoints/ZoneRules.h"

#include "Core/Fmt.h"

#include "Shared/NavText.h"

#include <algorithm>

namespace {

// Lives as long as the program, so that zones() can return a reference to it when the library has
// no array; a local empty vector would leave that reference dangling.
const std::vector<ExclusionZone> kZoneRulesNoZones;

} // namespace

QString ZoneRules::normalizedQuery(const QString &query)
{
    return NavText::trimmedSpaces(query).toLower();
}

bool ZoneRules::matches(const ExclusionZone &zone, const QString &normalizedQuery)
{
    // The query must come from normalizedQuery(): the zone's texts are lower-cased here but the
    // query is not, so "Port" would not find "port".
    return normalizedQuery.isEmpty() || zone.name.toLower().contains(normalizedQuery)
        || zone.comment.toLower().contains(normalizedQuery);
}

std::vector<ZoneList> ZoneRules::shownLists(const WaypointLibrary &library)
{
    // An empty array counts like an absent one, so there is at least one list to show.
    if (library.zoneLists && !library.zoneLists->empty())
        return *library.zoneLists;
    return {WaypointLibrary::defaultZoneList()};
}

const std::vector<ExclusionZone> &ZoneRules::zones(const WaypointLibrary &library)
{
    // Both branches are const lvalues, so no copy is made. The reference points into the library
    // and must not be used after library.zones is reassigned.
    return library.zones ? *library.zones : kZoneRulesNoZones;
}

bool ZoneRules::isActive(const ExclusionZone &zone, bool listVisible)
{
    return zone.visible && listVisible;
}

QString ZoneRules::listName(const QString &typed)
{
    // Trimming first keeps leading spaces from using up the allowed length.
    return NavText::left(NavText::trimmedSpaces(typed), WaypointLibrary::kMaxZoneListNameLength);
}

QString ZoneRules::panelTitle(const std::optional<ZoneDraft> &draft)
{
    if (!draft)
        return QStringLiteral("Zones d’exclusion");
    return draft->id ? QStringLiteral("Modifier la zone") : QStringLiteral("Nouvelle zone");
}

QString ZoneRules::panelSubtitle(const WaypointLibrary &library)
{
    const std::vector<ExclusionZone> &all = zones(library);
    const auto shown = std::count_if(all.begin(), all.end(), [](const ExclusionZone &zone) { return zone.visible; });
    return Fmt::count(qint64(all.size()), QStringLiteral("zone"), QStringLiteral("zones")) + QStringLiteral(" · ")
           + Fmt::count(qint64(shown), QStringLiteral("affichée"), QStringLiteral("affichées"));
}

bool ZoneRules::canAddZone(const WaypointLibrary &library)
{
    // Strictly fewer: a library holding exactly the maximum is already full.
    return qsizetype(zones(library).size()) < WaypointLibrary::kMaxZones;
}

QString ZoneRules::newZoneText(const WaypointLibrary &library)
{
    return canAddZone(library) ? QStringLiteral("Nouvelle zone d’exclusion") : QStringLiteral("Maximum atteint");
}

QString ZoneRules::emptyText(const WaypointLibrary &library, const QString &normalizedQuery)
{
    const std::vector<ExclusionZone> &all = zones(library);
    // A library without zones gets the invitation to draw one, whatever the query; the other
    // message is for a search that found nothing.
    if (all.empty())
        return QStringLiteral("Aucune zone. Créez-en une en cliquant sur la carte pour poser ses coins.");
    const bool any = std::any_of(all.begin(), all.end(),
                                 [&](const ExclusionZone &zone) { return matches(zone, normalizedQuery); });
    return any ? QString() : QStringLiteral("Aucune zone trouvée.");
}

QString ZoneRules::zoneDetail(const ExclusionZone &zone, bool active)
{
    if (!zone.comment.isEmpty())
        return zone.comment;
    return QString::number(zone.points.size()) + QStringLiteral(" points · ")
        + (active ? QStringLiteral("affichée, évitée par le routage") : QStringLiteral("masquée, ignorée"));
}

std::optional<ZoneRules::Bounds> ZoneRules::bounds(const std::vector<ZonePoint> &points)
{
    if (points.empty())
        return std::nullopt;
    // Starts from the first corner, not from zeros, which would stretch the box to latitude 0 and
    // longitude 0. Corners (48, -5) and (47, -3) give south 47, west -5, north 48, east -3.
    Bounds box{points.front().lat, points.front().lng, points.front().lat, points.front().lng};
    for (const ZonePoint &point : points) {
        box.south = std::min(box.south, point.lat);
        box.north = std::max(box.north, point.lat);
        box.west = std::min(box.west, point.lng);
        box.east = std::max(box.east, point.lng);
    }
    return box;
}

JSONValue ZoneRules::fitBoundsArguments(const Bounds &box)
{
    return JSONValue::object({{"south", box.south},
                              {"west", box.west},
                              {"north", box.north},
                              {"east", box.east},
                              {"padding", kFitPadding}});
}

void ZoneRules::patchZone(WaypointLibrary &library, const QString &id,
                          const std::function<void(ExclusionZone &)> &change, qint64 nowMs)
{
    std::vector<ExclusionZone> edited = library.zones.value_or(std::vector<ExclusionZone>{});
    // The loop does not stop at the first match, so zones sharing an id are all changed.
    for (ExclusionZone &zone : edited) {
        if (zone.id == id) {
            change(zone);
            // Stamped after the change, so a time set by the callback does not survive.
            zone.updatedAt = nowMs;
        }
    }
    library.zones = std::move(edited);
}

void ZoneRules::patchList(WaypointLibrary &library, const QString &id, const std::function<void(ZoneList &)> &change)
{
    // Built from the shown lists so that the default list can be edited even when the library does
    // not store it yet.
    std::vector<ZoneList> lists = shownLists(library);
    for (ZoneList &list : lists) {
        if (list.id == id)
            change(list);
    }
    library.zoneLists = std::move(lists);
}

void ZoneRules::removeZone(WaypointLibrary &library, const QString &id)
{
    std::vector<ExclusionZone> kept = library.zones.value_or(std::vector<ExclusionZone>{});
    std::erase_if(kept, [&](const ExclusionZone &zone) { return zone.id == id; });
    library.zones = std::move(kept);
}

void ZoneRules::removeList(WaypointLibrary &library, const QString &id)
{
    // The default list has to stay, since zones of removed lists are moved to it below.
    if (id == WaypointLibrary::kDefaultId)
        return;
    // If the last stored list goes, an empty array is stored, and shownLists() still answers with
    // the default list.
    std::vector<ZoneList> lists = library.zoneLists.value_or(std::vector<ZoneList>{});
    std::erase_if(lists, [&](const ZoneList &list) { return list.id == id; });
    library.zoneLists = std::move(lists);
    std::vector<ExclusionZone> moved = library.zones.value_or(std::vector<ExclusionZone>{});
    for (ExclusionZone &zone : moved) {
        // Without this move the zones would keep the id of a list that is gone. Their updatedAt is
        // left as it was.
        if (zone.listId == id)
            zone.listId = WaypointLibrary::kDefaultId;
    }
    library.zones = std::move(moved);
}

void ZoneRules::appendList(WaypointLibrary &library, const ZoneList &list)
{
    // Storing the new list alone would hide the default one that was shown until then: a library
    // without lists ends up with the default, then the new list.
    std::vector<ZoneList> lists = shownLists(library);
    lists.push_back(list);
    library.zoneLists = std::move(lists);
}

QString ZoneRules::cornerText(qsizetype count)
{
    if (count <= 0)
        return QStringLiteral("Cliquez sur la carte pour poser les coins de la zone");
    // With 2 corners the text ends in "encore 1 au minimum", from 3 - 2; at 3 the hint about
    // adding and dragging takes over.
    if (count < kMinCorners)
        return Fmt::count(count, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(" · encore %1 au minimum").arg(kMinCorners - count);
    return Fmt::count(count, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(" · cliquez pour en ajouter, glissez un point pour le déplacer");
}

bool ZoneRules::hasEnoughCorners(const ZoneDraft &draft)
{
    return qsizetype(draft.points.size()) >= kMinCorners;
}

bool ZoneRules::isNewZone(const ZoneDraft &draft, const WaypointLibrary &library)
{
    if (!draft.id)
        return true;
    const std::vector<ExclusionZone> &all = zones(library);
    // A draft whose zone has left the library counts as new again, and so comes under the maximum.
    return std::none_of(all.begin(), all.end(), [&](const ExclusionZone &zone) { return zone.id == *draft.id; });
}

QString ZoneRules::pickerValue(const ZoneDraft &draft)
{
    return draft.listId.value_or(WaypointLibrary::kDefaultId);
}

ZoneDraft ZoneRules::withoutLastCorner(ZoneDraft draft)
{
    // pop_back() on an empty vector is undefined behaviour, so a draft without corners comes back
    // unchanged.
    if (!draft.points.empty())
        draft.points.pop_back();
    return draft;
}

ZoneDraft ZoneRules::withoutCorners(ZoneDraft draft)
{
    draft.points.clear();
    return draft;
}

QString ZoneRules::menuText(const QString &text)
{
    QString escaped = text;
    // A menu shows "&&" as one "&", so "Cap & Baie" goes in as "Cap && Baie" and reads as typed.
    // replace() works in place, hence the copy.
    return escaped.replace(u'&', QStringLiteral("&&"));
}
