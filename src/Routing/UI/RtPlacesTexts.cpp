/*
 * Builds the texts, rows and matches shown by the form's place blocks from values passed in by the
 * caller. The library picker and the suggestions share searchKey() and isOfferable(), so both
 * match and filter in the same way. The passage-point functions serve the cards, with locate()
 * tying a drawn card to a list that may have changed since. The two summaries each lay out a line
 * of positions, measure it with legsNm() and format it with distanceText().
 */
#include "Routing/UI/RtPlacesTexts.h"

#include "Core/Fmt.h"
#include "Navigation/NavMath.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

namespace RtPlacesTexts {
namespace {

QString placesText(const char *french)
{
    // The French source text is itself the lookup key, so rewording a literal detaches it from its
    // translations.
    return QCoreApplication::translate("RtPlaces", french);
}

bool isHorizontalSpace(QChar c)
{
    // The space-separator category includes the no-break space but not the tab, which is a control
    // character and so is tested by itself.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedHorizontal(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    // Stops at `start`, so a text of nothing but blanks ends with both indexes equal and gives an
    // empty string.
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString searchKey(const QString &text)
{
    return trimmedHorizontal(text).toLower();
}

bool isOfferable(double lat, double lon)
{
    // The limits themselves pass: a latitude of 90 or a longitude of -180 is accepted.
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180;
}

bool isAlreadyAdded(double lat, double lon, const std::vector<RouteLocation> &added)
{
    return std::any_of(added.begin(), added.end(), [&](const RouteLocation &location) {
        return std::abs(location.lat - lat) < kSamePlaceDegrees && std::abs(location.lon - lon) < kSamePlaceDegrees;
    });
}

QString position(double lat, double lon)
{
    return Fmt::coordinate(lat, lon);
}

// Works in two passes: waypoints are filed into one bucket per list, then the lists are walked in
// order to emit a caption followed by its waypoints. The buckets hold pointers into `library`,
// which are used only during the call; the rows get copies.
PickerContent pickerContent(const WaypointLibrary &library, const QString &query, const std::vector<RouteLocation> &added)
{
    PickerContent content;
    // Tested before the search so that an empty library gets its own hint rather than the one for
    // no result.
    if (library.waypoints.empty()) {
        content.hint = kEmptyLibraryText;
        return content;
    }
    const QString key = searchKey(query);
    // one pass to bucket the waypoints by list, in library order
    QHash<QString, std::vector<const SavedWaypoint *>> byList;
    byList.reserve(qsizetype(library.lists.size()));
    // Every list gets its bucket before any waypoint is filed. A waypoint naming an unknown list
    // then finds no bucket and is skipped, and a repeated id, whose insert replaces the bucket,
    // cannot lose waypoints.
    for (const WaypointList &list : library.lists)
        byList.insert(list.id, {});
    for (const SavedWaypoint &waypoint : library.waypoints) {
        const auto bucket = byList.find(waypoint.listId);
        if (bucket == byList.end() || !isOfferable(waypoint.lat, waypoint.lng))
            continue;
        if (!key.isEmpty() && !waypoint.name.toLower().contains(key))
            continue;
        bucket->push_back(&waypoint);
    }
    for (const WaypointList &list : library.lists) {
        auto bucket = byList.find(list.id);
        if (bucket == byList.end() || bucket->empty())
            continue;
        content.rows.push_back({true, list.id, list.name, 0, 0, false});
        for (const SavedWaypoint *waypoint : *bucket)
            content.rows.push_back({false, waypoint->id, waypoint->name, waypoint->lat, waypoint->lng,
                                    isAlreadyAdded(waypoint->lat, waypoint->lng, added)});
        bucket->clear(); // a list id given twice shows its waypoints once
    }
    // Also reached with an empty query, when the library has waypoints but none is offerable and
    // in a known list.
    if (content.rows.empty())
        content.hint = kNoResultText;
    return content;
}

// Returns indexes into `waypoints`, not names. The key may stand anywhere in the name, not just at
// its start.
std::vector<int> suggestions(const std::vector<QString> &lowerNames, const std::vector<SavedWaypoint> &waypoints,
                             const QString &query, const QString &valueName, bool focused)
{
    std::vector<int> found;
    const QString key = searchKey(query);
    if (!focused || key.isEmpty() || key == valueName.toLower())
        return found;
    // The two vectors are read in parallel, so the shorter one sets the limit and neither is read
    // past its end if their sizes differ.
    const size_t count = std::min(lowerNames.size(), waypoints.size());
    for (size_t i = 0; i < count && found.size() < size_t(kMaxSuggestions); ++i) {
        if (lowerNames[i].contains(key) && isOfferable(waypoints[i].lat, waypoints[i].lng))
            found.push_back(int(i));
    }
    return found;
}

QString placeName(const RtGeocodingResult &place)
{
    if (place.admin1 && !place.admin1->isEmpty())
        return place.name + QStringLiteral(", ") + *place.admin1;
    return place.name;
}

QString placeSubtitle(const RtGeocodingResult &place)
{
    QStringList parts;
    if (place.admin1 && !place.admin1->isEmpty())
        parts << *place.admin1;
    if (place.country && !place.country->isEmpty())
        parts << *place.country;
    return parts.join(QStringLiteral(" · "));
}

QString passageCounter(int count)
{
    if (count <= 0)
        return placesText("Facultatif");
    return QString::number(count) + u'/' + QString::number(kMaxPassagePoints);
}

QString passageHint(int count)
{
    // inSentence(false) supplies the wording for the exact kind and inSentence(true) the one for
    // the zone; their order must follow %1 and %2 in the sentence.
    if (count <= 0)
        return placesText("La route passe dans l’ordre par chaque point : exactement dessus (%1) ou en traversant sa zone "
                          "de 0,2 à 3 NM (%2).")
            .arg(PassageKindText::inSentence(false), PassageKindText::inSentence(true));
    return placesText("Ces points imposent le trajet dans cet ordre, même s’ils créent un détour. Retirez un point ou "
                      "passez-le en %1 pour laisser plus de liberté au calcul.")
        .arg(PassageKindText::inSentence(true));
}

bool isSoft(const RouteWaypoint &point)
{
    // A point without a kind counts as exact, and so does one whose kind is written "Soft".
    return point.kind && *point.kind == u"soft";
}

QString radiusText(const RouteWaypoint &point)
{
    return Fmt::formatNm(RoutingCatalog::waypointRadiusNm(point));
}

double roundedRadius(double radiusNm)
{
    // For example 0.25 becomes 2.5, rounds to 3 and returns 0.3.
    return std::round(radiusNm * 10) / 10;
}

std::optional<size_t> locate(const std::vector<RouteWaypoint> &current, size_t drawnIndex, const RouteWaypoint &drawn)
{
    // Kind and radius are left out of the comparison, so a point is still found after either has
    // changed. Exact equality of the coordinates suits a drawn point that is a copy of the stored
    // one.
    const auto same = [&drawn](const RouteWaypoint &point) {
        return point.lat == drawn.lat && point.lon == drawn.lon && point.name == drawn.name;
    };
    // The drawn index is tried first so that, of two points with the same place and name, the card
    // keeps its own. If A, B, C was drawn and B has gone, card 2 is past the end of A, C and the
    // search below finds C at 1.
    if (drawnIndex < current.size() && same(current[drawnIndex]))
        return drawnIndex;
    const auto found = std::find_if(current.begin(), current.end(), same);
    if (found == current.end())
        return std::nullopt;
    return size_t(found - current.begin());
}

QString firstPart(const QString &name)
{
    const qsizetype comma = name.indexOf(u',');
    return comma < 0 ? name : name.left(comma);
}

double legsNm(const std::vector<std::pair<double, double>> &points)
{
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const std::optional<double> leg = NavMath::distanceNm(NavPoint{points[i - 1].first, points[i - 1].second},
                                                              NavPoint{points[i].first, points[i].second});
        // One leg without a distance makes the whole length NaN, which distanceText() shows as a
        // dash instead of a total that is too short.
        if (!leg)
            return std::nan("");
        total += *leg;
    }
    return total;
}

QString distanceText(double nauticalMiles)
{
    return Fmt::distanceNm(nauticalMiles);
}

QString pointsText(int count, const QString &none)
{
    // With an empty `none`, zero falls through to the plain number and reads "0 points".
    if (count == 0 && !none.isEmpty())
        return none;
    if (count == 1)
        return placesText("1 point");
    return QString::number(count) + placesText(" points");
}

std::vector<WaypointRoutePlan> newestFirst(std::vector<WaypointRoutePlan> plans)
{
    // The comparison must stay strict: with >= two plans of equal time would each come before the
    // other, which the sort does not allow. The parameter is a copy, so sorting it leaves a list
    // passed as an lvalue untouched.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const WaypointRoutePlan &a, const WaypointRoutePlan &b) { return a.updatedAt > b.updatedAt; });
    return plans;
}

QString planSummary(const WaypointRoutePlan &plan)
{
    QString text = plan.origin ? firstPart(plan.origin->name) + QStringLiteral(" → ") : placesText("Depuis la position → ");
    text += firstPart(plan.destination.name) + QStringLiteral(" · ") + pointsText(int(plan.waypoints.size()), placesText("direct"));
    // A plan without an origin starts from the current position, which is not known here, so no
    // distance is added.
    if (plan.origin) {
        std::vector<std::pair<double, double>> line{{plan.origin->lat, plan.origin->lon}};
        for (const RoutePlanPoint &point : plan.waypoints)
            line.emplace_back(point.lat, point.lon);
        line.emplace_back(plan.destination.lat, plan.destination.lon);
        text += QStringLiteral(" · ") + distanceText(legsNm(line)) + QStringLiteral(" NM");
    }
    return text;
}

QString saveSummary(const RouteLocation &origin, const std::vector<RouteWaypoint> &points, const RouteLocation &destination)
{
    std::vector<std::pair<double, double>> line{{origin.lat, origin.lon}};
    for (const RouteWaypoint &point : points)
        line.emplace_back(point.lat, point.lon);
    line.emplace_back(destination.lat, destination.lon);
    // No text for zero is passed, unlike in planSummary(), so an empty list reads "0 points" and
    // not "direct". The distance is the sum of the straight legs, not the length of a computed
    // route.
    return pointsText(int(points.size())) + QStringLiteral(" · ") + distanceText(legsNm(line)) + placesText(" NM direct");
}

QString defaultPlanName(bool originIsLive, const QString &originName, const QString &destinationName)
{
    // While the origin is live, originName is ignored.
    return (originIsLive ? placesText("Position") : firstPart(originName)) + QStringLiteral(" → ") + firstPart(destinationName);
}

int plansNamed(const std::vector<WaypointRoutePlan> &plans, const QString &name)
{
    return int(std::count_if(plans.begin(), plans.end(), [&name](const WaypointRoutePlan &plan) { return plan.name == name; }));
}

QString replaceQuestion(const QString &name, int count)
{
    // Any count up to one, zero included, takes the singular question.
    if (count > 1)
        return placesText("Remplacer les ") + QString::number(count) + placesText(" parcours « ") + name + placesText(" » ?");
    return placesText("Remplacer le parcours « ") + name + placesText(" » ?");
}

} // namespace RtPlacesTexts
