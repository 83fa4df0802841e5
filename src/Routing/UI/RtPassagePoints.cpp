/*
 * Presents the store's passage points as cards and turns edits on those cards back into changes of
 * the store's list. refresh() copies the list into m_drawn and builds the cards from it; the
 * counter, the hint, full() and added() are all worked out from that same copy. An edit takes a
 * card index, lets current() translate it into an index of the store's list, changes a copy of the
 * list and hands it to write(). write() stores the copy, clears the result and calls refresh(), so
 * the cards follow before the edit returns.
 */
#include "Routing/UI/RtPassagePoints.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

QString passageText(const char *french)
{
    return QCoreApplication::translate("RtPassagePoints", french);
}

} // namespace

RtPassagePoints::RtPassagePoints(QObject *parent)
    : QObject(parent)
{
}

RtPassagePoints::~RtPassagePoints() = default;

QObject *RtPassagePoints::store() const
{
    return m_store.model();
}

void RtPassagePoints::setStore(QObject *store)
{
    // An object of another type casts to null and is passed on as no model.
    setModel(qobject_cast<RoutingModel *>(store));
}

void RtPassagePoints::setModel(RoutingModel *model)
{
    if (!m_store.set(model))
        return;
    Q_EMIT storeChanged();
}

void RtPassagePoints::refresh()
{
    // Without a model the cards and m_drawn stay as last drawn; current() then refuses card edits
    // by itself.
    if (!m_store.model())
        return;
    const std::vector<RouteWaypoint> &points = m_store.model()->waypoints.get();
    const bool picking = m_store.model()->pickMode.get() == RoutingPickMode::waypoint;
    // An unchanged list ends here without changed(). On a first run with no points and no pick,
    // everything already equals the members' initial values, so nothing is emitted either.
    if (points == m_drawn && picking == m_picking && m_cards.size() == qsizetype(points.size()))
        return;
    // Set before changed() is emitted, because the getters bound to that signal read m_drawn.
    m_drawn = points;
    m_picking = picking;
    QList<RtPassageCard> cards;
    for (size_t i = 0; i < points.size(); ++i) {
        const RouteWaypoint &point = points[i];
        const bool soft = RtPlacesTexts::isSoft(point);
        cards.append({
            .number = int(i + 1),
            .name = point.name,
            .position = RtPlacesTexts::position(point.lat, point.lon),
            .soft = soft,
            .chip = soft ? passageText("Zone") : passageText("Exact"),
            .tooltip = soft ? passageText("%1 : la route traverse la zone, sans viser le centre. Cliquer pour passer en %2.")
                                  .arg(PassageKindText::label(true), PassageKindText::inSentence(false))
                            : passageText("%1 : la route passe exactement dessus. Cliquer pour passer en %2.")
                                  .arg(PassageKindText::label(false), PassageKindText::inSentence(true)),
            .radius = RoutingCatalog::waypointRadiusNm(point),
            .radiusText = RtPlacesTexts::radiusText(point),
        });
    }
    m_cards = cards;
    Q_EMIT changed();
}

QString RtPassagePoints::counter() const
{
    return RtPlacesTexts::passageCounter(int(m_drawn.size()));
}

QString RtPassagePoints::hint() const
{
    return RtPlacesTexts::passageHint(int(m_drawn.size()));
}

bool RtPassagePoints::full() const
{
    // The bound is 8 - 1 = 7, so seven points give false and eight give true.
    return m_drawn.size() > size_t(RtPlacesTexts::kMaxPassagePoints - 1);
}

QVariantList RtPassagePoints::added() const
{
    QVariantList list;
    for (const RouteWaypoint &point : m_drawn)
        list.append(QVariantMap{{QStringLiteral("lat"), point.lat}, {QStringLiteral("lon"), point.lon},
                                {QStringLiteral("name"), point.name}});
    return list;
}

std::optional<size_t> RtPassagePoints::current(int card) const
{
    // The card index belongs to m_drawn, not to the store's list, so it is checked against
    // m_drawn.
    if (!m_store.model() || card < 0 || card >= int(m_drawn.size()))
        return std::nullopt;
    return RtPlacesTexts::locate(m_store.model()->waypoints.peek(), size_t(card), m_drawn[size_t(card)]);
}

// Needs a model. The card edits call it only after current() has found a point, which implies one.
void RtPassagePoints::write(std::vector<RouteWaypoint> points)
{
    m_store.model()->waypoints.set(std::move(points));
    m_store.model()->result.set(std::nullopt);
    refresh();
}

// A pick of another kind is replaced by the passage-point pick. With eight points already in the
// list no pick starts and pickMode stays as it is.
void RtPassagePoints::toggleMapPick()
{
    if (!m_store.model())
        return;
    if (m_store.model()->pickMode.peek() == RoutingPickMode::waypoint)
        m_store.model()->pickMode.set(std::nullopt);
    else if (m_store.model()->waypoints.peek().size() < size_t(RtPlacesTexts::kMaxPassagePoints))
        m_store.model()->pickMode.set(RoutingPickMode::waypoint);
    m_store.model()->result.set(std::nullopt);
    refresh();
}

void RtPassagePoints::addLocation(const QVariantMap &location)
{
    if (!m_store.model())
        return;
    const double lat = location.value(QStringLiteral("lat")).toDouble();
    const double lon = location.value(QStringLiteral("lon")).toDouble();
    if (!RtPlacesTexts::isOfferable(lat, lon))
        return;
    // the store refuses a ninth point
    m_store.model()->addLibraryWaypoint(RouteLocation{lat, lon, location.value(QStringLiteral("name")).toString()});
    refresh();
}

void RtPassagePoints::toggleKind(int card)
{
    const std::optional<size_t> at = current(card);
    if (!at)
        return;
    std::vector<RouteWaypoint> points = m_store.model()->waypoints.peek();
    RouteWaypoint &point = points[*at];
    if (RtPlacesTexts::isSoft(point)) {
        point.kind = QStringLiteral("hard");
        // Dropping the radius here means that a zone made exact and then a zone again takes the
        // preferred radius, not its former one.
        point.radiusNm.reset();
    } else {
        point.kind = QStringLiteral("soft");
        // An exact point that already has a radius, for instance from setRadius(), keeps it.
        if (!point.radiusNm)
            point.radiusNm = m_store.model()->waypointPreferences().softRadiusNm;
    }
    write(std::move(points));
}

void RtPassagePoints::move(int card, int step)
{
    const std::optional<size_t> at = current(card);
    if (!at || (step != -1 && step != 1))
        return;
    std::vector<RouteWaypoint> points = m_store.model()->waypoints.peek();
    // An index in the list after the point has been taken out. Moving A down in A, B, C gives
    // target 1: erasing leaves B, C and inserting at 1 gives B, A, C. The last place equals the
    // shortened list's size, which insert() accepts as its end.
    const qsizetype target = qsizetype(*at) + step;
    if (target < 0 || target >= qsizetype(points.size()))
        return;
    RouteWaypoint point = points[*at];
    points.erase(points.begin() + qsizetype(*at));
    points.insert(points.begin() + target, std::move(point));
    write(std::move(points));
}

void RtPassagePoints::remove(int card)
{
    const std::optional<size_t> at = current(card);
    if (!at)
        return;
    std::vector<RouteWaypoint> points = m_store.model()->waypoints.peek();
    points.erase(points.begin() + qsizetype(*at));
    write(std::move(points));
}

void RtPassagePoints::setRadius(int card, double radiusNm)
{
    const std::optional<size_t> at = current(card);
    // An infinite radius is refused here, not clamped to a limit, and NaN must not reach
    // std::clamp.
    if (!at || !std::isfinite(radiusNm))
        return;
    std::vector<RouteWaypoint> points = m_store.model()->waypoints.peek();
    // Clamped first, then rounded to a tenth: 0.1 becomes 0.2, 1.26 becomes 1.3 and 7 becomes 3.
    // The kind is left alone.
    points[*at].radiusNm = RtPlacesTexts::roundedRadius(std::clamp(radiusNm, 0.2, 3.0));
    write(std::move(points));
}
