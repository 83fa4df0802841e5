/*
 * Turns navigation data into the ready-made French texts of the target bar and the map cards. A
 * target is chosen first, and its card is then computed from the boat's state; the other cards
 * start from the waypoint, zone, route point or planned instant they describe. Each builder fills
 * a plain struct and returns it, keeping nothing between calls. The small bar helpers at the top
 * hold the common rule that a missing or non-finite number is left out or shown as a dash.
 */
#include "Waypoints/TargetBarTexts.h"

#include "Shared/ReadingAge.h"

#include "Core/Fmt.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteEta.h"
#include "Waypoints/RouteMetric.h"
#include "Waypoints/RouteTexts.h"
#include "Waypoints/ZoneRules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An empty optional counts as not finite, so the value may be dereferenced after a true result.
bool barFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

/** A finite optional angle's "%03d°", else "—". */
QString barDeg(const std::optional<double> &degrees)
{
    return barFinite(degrees) ? Fmt::bearing(*degrees) : TargetBarTexts::kDash;
}

// Drops the sign and rounds halves away from zero: 12.5 and -12.5 both give "13". The value must
// be finite, as llround has no defined result otherwise, so callers test with barFinite first.
QString barWholeAbs(double value)
{
    return QString::number(std::llround(std::abs(value)));
}

/** Point of sail (with a TWA), propulsion and manoeuvre, as the route point and shadow cards end their details. */
void barSailingItems(QStringList &items, std::optional<bool> engine, const std::optional<double> &twa,
                     const std::optional<QString> &sail, const std::optional<QString> &manoeuvre)
{
    // A NaN or infinite angle is passed on as none, so the label is chosen as if the angle were
    // unknown.
    if (const auto allure = NavStyle::pointOfSailLabel(engine, barFinite(twa) ? twa : std::nullopt))
        items.append(*allure);
    // Added in every case, while the point of sail and the manoeuvre appear only when there is
    // one.
    items.append(RouteTexts::propulsion(engine, sail));
    if (manoeuvre)
        items.append(RouteTexts::manoeuvre(*manoeuvre));
}

const QString kBarSeparator = u" · "_s;

} // namespace

TargetBarTexts::Target TargetBarTexts::mobTarget(const MobTarget &mob)
{
    return Target{QString::fromUtf16(MobTargetStore::kName), mob.lat, mob.lng, true, std::nullopt};
}

std::optional<TargetBarTexts::Target> TargetBarTexts::chooseTarget(const std::optional<SavedWaypoint> &gotoWaypoint,
                                                                   const ActiveNavigationRoute *followed,
                                                                   std::optional<int> targetIndex)
{
    // The GOTO waypoint wins even while a route is followed.
    if (gotoWaypoint)
        return Target{gotoWaypoint->name, gotoWaypoint->lat, gotoWaypoint->lng, true, std::nullopt};
    // The sign is tested before the cast to size_t. With three waypoints, indexes 0 to 2 pass and
    // 3 gives no target.
    if (!followed || !targetIndex || *targetIndex < 0 || size_t(*targetIndex) >= followed->waypoints.size())
        return std::nullopt;
    const NavigationRouteWaypoint &point = followed->waypoints[size_t(*targetIndex)];
    return Target{point.name, point.lat, point.lng, false, followed->name};
}

QString TargetBarTexts::minutesLabel(const std::optional<NavGeo::WaypointNavigation> &nav)
{
    // The arrival decides whether there is a label at all; a missing duration alone still lets the
    // clock time show.
    if (!nav || !nav->eta || !nav->eta->isValid())
        return kDash;
    // Fmt::duration is given seconds: 42 minutes become 2520.
    const std::optional<double> seconds = nav->durationMinutes ? std::optional(*nav->durationMinutes * 60) : std::nullopt;
    return Fmt::duration(seconds, Fmt::DurationStyle::Minutes) + kBarSeparator + Fmt::hourMinute(nav->eta->toMSecsSinceEpoch());
}

TargetBarTexts::TargetCard TargetBarTexts::targetCard(const Target &target, const BoatState &boat, const QDateTime &now,
                                                      bool compact, std::optional<qint64> readingAgeMs)
{
    // Without a result here the three first readings fall back to a dash, while the caption and
    // names stay.
    const auto nav = NavGeo::navigation(boat, {target.lat, target.lng}, now);
    TargetCard card{target.isGoto ? u"GOTO"_s : u"Point visé"_s, target.name, target.routeName.value_or(QString()), {}, {}};
    card.readings = {
        {u"BRG"_s, nav ? Fmt::bearing(nav->bearing) : kDash},
        {u"DTW"_s, nav ? Fmt::distance(nav->distanceNm) : kDash},
        {u"ETA"_s, minutesLabel(nav)},
    };
    // The VMG can be missing even when the rest of the navigation is known, so it is passed on as
    // an optional.
    if (!compact)
        card.readings.push_back({u"VMG"_s, Fmt::speed(nav ? nav->vmg : std::nullopt)});
    // An age needs readings to qualify, a known measuring age and a dated boat state; without one
    // of them card.age stays empty.
    if (nav && readingAgeMs && boat.date) {
        // the age as given, never the wall clock's difference; an hour old, it names the moment
        if (const auto seconds = ReadingAge::staleSeconds(0, *readingAgeMs))
            card.age = ReadingAge::ago(*seconds, boat.date->toMSecsSinceEpoch());
    }
    return card;
}

std::vector<TargetBarTexts::MetricChip> TargetBarTexts::metricChips(const RouteInstant &instant, const QStringList &keys)
{
    std::vector<MetricChip> chips;
    chips.reserve(size_t(keys.size()));
    for (const QString &key : keys) {
        // An unknown key is skipped, so there may be fewer chips than keys; a chip is identified
        // by its key, not by its position.
        const auto metric = RouteMetric::byKey(key);
        if (!metric)
            continue;
        // A missing value takes its unit away with it, so the chip shows a bare dash. The colour
        // is asked for separately.
        const auto value = metric->value(instant);
        chips.push_back({key, metric->label, value.value_or(kDash), value ? metric->unit : QString(),
                         metric->colorHex(instant).value_or(QString())});
    }
    return chips;
}

// Skips unknown keys as metricChips does, so the strip keeps the same chips in the same order when
// the values go.
std::vector<TargetBarTexts::MetricChip> TargetBarTexts::emptyMetricChips(const QStringList &keys)
{
    std::vector<MetricChip> chips;
    chips.reserve(size_t(keys.size()));
    for (const QString &key : keys) {
        if (const auto metric = RouteMetric::byKey(key))
            chips.push_back({key, metric->label, kDash, QString(), QString()});
    }
    return chips;
}

std::optional<QString> TargetBarTexts::metricsNote(const std::vector<NavigationRouteWaypoint> &waypoints,
                                                   const QDateTime &date)
{
    const auto t = RouteEta::seconds(date);
    if (waypoints.empty() || !t)
        return std::nullopt;
    // The ETAs are in seconds, while the clock formatter takes whole milliseconds.
    const auto clock = [](double seconds) { return Fmt::hourMinute(qint64(std::llround(seconds * 1000))); };
    // Both comparisons are strict, so a moment exactly at the start or at the arrival gets no
    // note. An ETA that does not read skips only its own test.
    if (const auto start = RouteEta::seconds(waypoints.front().eta); start && *t < *start)
        return u"Avant le départ prévu à "_s + clock(*start);
    if (const auto arrival = RouteEta::seconds(waypoints.back().eta); arrival && *t > *arrival)
        return u"Route terminée : arrivée prévue à "_s + clock(*arrival);
    return std::nullopt;
}

QString TargetBarTexts::position(double lat, double lng)
{
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return kDash;
    return Fmt::coordinate(lat, lng);
}

bool TargetBarTexts::offersZone(const WaypointLibrary &library)
{
    return ZoneRules::canAddZone(library);
}

TargetBarTexts::WaypointCard TargetBarTexts::waypointCard(const SavedWaypoint &waypoint, const BoatState &boat,
                                                          const QDateTime &now)
{
    WaypointCard card;
    card.title = waypoint.name.isEmpty() ? u"Waypoint"_s : waypoint.name;
    card.isGoto = waypoint.active;
    // Computed once for both the range and the corner, so the two always agree on whether the
    // boat's position is usable.
    const auto nav = NavGeo::navigation(boat, {waypoint.lat, waypoint.lng}, now);
    if (nav) {
        card.range = {{u"Distance"_s, Fmt::distance(nav->distanceNm)},
                      {u"Relèvement"_s, Fmt::bearing(nav->bearing)}};
    } else {
        card.noRangeText = kNoBoatText;
    }
    card.position = position(waypoint.lat, waypoint.lng);
    // A GOTO waypoint without navigation falls back to its symbol's name; with navigation but no
    // arrival, minutesLabel gives the dash.
    card.corner = waypoint.active && nav ? minutesLabel(nav) : NavStyle::symbolLabel(waypoint.symbol);
    card.gotoLabel = waypoint.active ? u"Stop GOTO"_s : u"GOTO"_s;
    return card;
}

TargetBarTexts::ZoneCard TargetBarTexts::zoneCard(const ExclusionZone &zone, const WaypointLibrary &library)
{
    ZoneCard card;
    card.title = zone.name;
    card.commentMissing = zone.comment.isEmpty();
    card.comment = card.commentMissing ? u"Pas de commentaire."_s : zone.comment;
    // The library may have no zone lists at all, which leaves the name empty just as an unknown
    // list id does. The first list with the id is used.
    if (library.zoneLists) {
        for (const ZoneList &list : *library.zoneLists) {
            if (list.id == zone.listId) {
                card.listName = list.name;
                break;
            }
        }
    }
    card.corners = Fmt::count(qint64(zone.points.size()), u"point"_s, u"points"_s);
    return card;
}

TargetBarTexts::RoutePointCard TargetBarTexts::routePointCard(const ActiveNavigationRoute &route, int index,
                                                              bool isTarget, const QDateTime &now)
{
    // at() throws std::out_of_range for an index outside the route; a negative one becomes a huge
    // size_t and is refused the same way.
    const NavigationRouteWaypoint &p = route.waypoints.at(size_t(index));
    RoutePointCard card;
    card.badge = QString::number(index + 1);
    card.name = p.name;
    card.routeName = route.name;
    card.isTarget = isTarget;
    // When the ETA does not read, only the planned time gets a dash; the relative time stays
    // empty.
    if (const auto planned = RouteEta::seconds(p.eta)) {
        const QDateTime date = RouteEta::date(*planned);
        card.when = RouteTexts::when(date);
        card.relative = RouteTexts::relative(date, now);
    } else {
        card.when = kDash;
    }
    // The direction is shown only behind a speed: 12.4 kn from 230° reads "12 kn 230°", and a
    // direction alone leaves the dash.
    QString wind = kDash;
    if (barFinite(p.twsKn)) {
        wind = barWholeAbs(*p.twsKn) + u" kn"_s;
        if (barFinite(p.twdFromDeg))
            wind += u' ' + Fmt::bearing(*p.twdFromDeg);
    }
    card.readings = {{u"Cap"_s, Fmt::bearing(p.headingDeg)},
                     {u"SOG"_s, Fmt::speed(p.sogKn)},
                     {u"Vent"_s, wind}};
    // The true wind speed governs the whole line: without it the details stay empty, even if the
    // propulsion or the waves are known.
    if (barFinite(p.twsKn)) {
        QStringList items;
        if (const auto awa = RouteTexts::awa(p))
            items.append(u"AWA "_s + *awa);
        // The angle loses its sign here; the side is told by the AWA text.
        if (barFinite(p.twaDeg))
            items.append(u"TWA "_s + Fmt::angle(std::abs(*p.twaDeg)));
        if (barFinite(p.gustKn))
            items.append(u"Rafales "_s + barWholeAbs(*p.gustKn) + u" kn"_s);
        if (barFinite(p.waveM))
            items.append(u"Mer "_s + Fmt::depth(p.waveM));
        if (barFinite(p.currentKn))
            items.append(u"Courant "_s + Fmt::speed(p.currentKn));
        barSailingItems(items, p.engine, p.twaDeg, p.sail, p.manoeuvre);
        card.details = items.join(kBarSeparator);
    }
    card.actionLabel = isTarget ? u"Point visé"_s : u"Aller à ce point"_s;
    return card;
}

TargetBarTexts::ShadowCard TargetBarTexts::shadowCard(const ActiveNavigationRoute &route, const RouteInstant &r)
{
    ShadowCard card;
    card.title = u"Position prévue · "_s + route.name;
    card.when = RouteTexts::when(r.date);
    // Without a heading the cell shows the COG alone, with no slash; with one, a missing COG still
    // takes its place as a dash. The speed cell drops a missing STW the same way.
    const QString course = barFinite(r.capDeg) ? barDeg(r.capDeg) + u" / "_s + barDeg(r.cogDeg) : barDeg(r.cogDeg);
    const QString speed = (barFinite(r.stwKn) ? Fmt::decimal(r.stwKn, 1) + u" / "_s : QString())
                          + Fmt::speed(r.sogKn);
    card.cells = {{u"Cap / COG"_s, course}, {u"STW / SOG"_s, speed}};
    // An instant without details keeps the two cells above and an empty details line.
    if (!r.detailed)
        return card;
    QString wind = Fmt::speed(r.twsKn);
    if (barFinite(r.twsKn) && barFinite(r.twdFromDeg))
        wind += kBarSeparator + Fmt::bearing(*r.twdFromDeg);
    QString apparent = kDash;
    // The sign becomes a letter: -35 ends in "B", 35 and 0 end in "T". The apparent wind speed is
    // added only behind an angle.
    if (barFinite(r.awaDeg)) {
        apparent = Fmt::angle(std::abs(*r.awaDeg)) + (*r.awaDeg < 0 ? u" B"_s : u" T"_s);
        if (barFinite(r.awsKn))
            apparent += kBarSeparator + barWholeAbs(*r.awsKn) + u" kn"_s;
    }
    // These six cells follow the two already there and complete the four rows of two.
    card.cells.insert(card.cells.end(), {
        {u"Vent (TWS)"_s, wind},
        {u"Rafale"_s, Fmt::speed(r.gustKn)},
        {u"TWA"_s, barFinite(r.twaDeg) ? Fmt::angle(std::abs(*r.twaDeg)) : kDash},
        {u"AWA / AWS"_s, apparent},
        {u"Mer"_s, Fmt::depth(r.waveM)},
        {u"Courant"_s, Fmt::speed(r.currentKn)},
    });
    QStringList items;
    barSailingItems(items, r.engine, r.twaDeg, r.sail, r.manoeuvre);
    card.details = items.join(kBarSeparator);
    return card;
}
