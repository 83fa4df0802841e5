/*
 * Turns a route's waypoints into rows for a wide table and for cards, building each text when a
 * view asks for a role. setRoute() stores the points and a parallel list of parsed planned times,
 * while setProgress() and setNow() move the first point to do, the show-all flag and the reference
 * instant. A view's row is shifted by firstShown() into an index on the full list, and that index
 * is what cells(), state() and the card methods take. Texts depend on the stored instant and the
 * palette, so a change of either is signalled with dataChanged() for the affected roles.
 */
#include "Waypoints/RouteRoadbookModel.h"

#include "Core/Fmt.h"

#include "Design/Theme.h"
#include "Waypoints/WaypointViewRows.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteEta.h"
#include "Waypoints/RouteTexts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A name for the muted ink, not a colour: without a leading '#', data() hands it on without
// passing it through the theme.
const QString kRoadbookMuted = u"muted"_s;
// Compared with the sail label of a point, so it must match that text exactly; otherwise the label
// goes through the sail colour lookup.
const QString kRoadbookOffRange = u"Hors plage"_s;

// An absent value, a NaN and an infinity all count as missing, so a value that passes can be
// dereferenced.
bool roadbookFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

RouteRoadbookModel::Cell roadbookMissing()
{
    return {RouteTexts::kDash, kRoadbookMuted, {}};
}

/** A speed in the colour of its band, or "—" muted. */
RouteRoadbookModel::Cell roadbookSpeed(const std::optional<double> &knots, QString (*band)(double))
{
    // The check comes first because `band` takes a plain double and must not be called with a
    // missing figure.
    if (!roadbookFinite(knots))
        return roadbookMissing();
    // A null `band` leaves the colour empty, which means the normal ink; STW uses this.
    return {Fmt::speed(knots), band ? band(*knots) : QString(), {}};
}

bool roadbookEngine(const NavigationRouteWaypoint &point)
{
    // An unknown propulsion counts as not under engine.
    return point.engine.value_or(false);
}

/** The sail or engine label of a point with wind data. */
QString roadbookSailLabel(const NavigationRouteWaypoint &point)
{
    return RouteTexts::propulsion(point.engine, point.sail);
}

QString roadbookTwa(double twa)
{
    // The sign, which tells the side, is dropped: −45 and 45 read the same. The AWA line under it
    // names a side.
    return Fmt::angle(std::abs(twa));
}

} // namespace

const QStringList &RouteRoadbookModel::columnTitles()
{
    // Built once and returned by reference; the order here must stay that of the cells pushed in
    // cells().
    static const QStringList titles{u"Point"_s, u"Isochrone"_s, u"Date / heure"_s, u"Position"_s, u"Allure"_s,
                                    u"Voile / moteur"_s, u"Cap"_s, u"COG"_s, u"STW"_s, u"SOG"_s, u"TWS"_s,
                                    u"TWD"_s, u"TWA"_s, u"Rafale"_s, u"Mer"_s, u"Courant"_s, u"Manœuvre"_s};
    return titles;
}

RouteRoadbookModel::RouteRoadbookModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Cell colours are resolved against the palette inside data(), so views must read them again
    // when it changes. Only the cells carry colours, hence the single role.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CellsRole});
    });
}

int RouteRoadbookModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    // With 10 points and the first to do at 3, 7 rows remain; at 12 the difference is −2 and the
    // clamp gives an empty list.
    return std::max(0, int(m_points.size()) - firstShown());
}

QHash<int, QByteArray> RouteRoadbookModel::roleNames() const
{
    return {{IndexRole, "pointIndex"},     {StateRole, "pointState"}, {PointLabelRole, "pointLabel"},
            {CardTitleRole, "cardTitle"},  {CellsRole, "cells"},      {CardTimeRole, "cardTime"},
            {CardDetailRole, "cardDetail"}, {ChipsRole, "chips"},      {ActionRole, "action"}};
}

QVariant RouteRoadbookModel::data(const QModelIndex &modelIndex, int role) const
{
    if (!modelIndex.isValid() || modelIndex.row() >= rowCount())
        return {};
    // From here on everything works with the index in the full route, so numbering stays the same
    // when passed points are hidden: row 0 with 3 as first to do is point 3, labelled 4.
    const int i = pointIndex(modelIndex.row());
    const NavigationRouteWaypoint &point = m_points[size_t(i)];
    switch (role) {
    case IndexRole:
        return i;
    case StateRole:
        return state(i);
    case PointLabelRole:
        return QString(point.name + u" · "_s + QString::number(i + 1));
    case CardTitleRole:
        return QString(QString::number(i + 1) + u" · "_s + point.name);
    case CellsRole: {
        QList<WaypointRoadbookCell> list;
        for (const Cell &cell : cells(i))
            // a band's colour by day, the palette's of its hue at night; "" and "muted" name the inks
            list.append({.text = cell.text,
                         .color = cell.color.startsWith(u'#') ? Theme::shared().ownColor(cell.color) : cell.color,
                         .second = cell.second});
        return QVariant::fromValue(list);
    }
    case CardTimeRole:
        return cardTime(i);
    case CardDetailRole:
        return cardDetail(i);
    case ChipsRole:
        return chips(i);
    case ActionRole:
        return action(i);
    default:
        return {};
    }
}

void RouteRoadbookModel::setRoute(std::vector<NavigationRouteWaypoint> waypoints)
{
    // The reset must open before the points are replaced, as the row count changes with them. The
    // first point to do and the show-all flag are kept from the previous route until setProgress()
    // is called.
    beginResetModel();
    m_points = std::move(waypoints);
    m_etaSeconds.clear();
    m_etaSeconds.reserve(m_points.size());
    m_windNotice = false;
    for (const NavigationRouteWaypoint &point : m_points) {
        m_etaSeconds.push_back(RouteEta::seconds(point.eta));
        // One point without a finite true wind speed is enough to raise the notice for the whole
        // route.
        m_windNotice = m_windNotice || !roadbookFinite(point.twsKn);
    }
    endResetModel();
    // Sent after the reset has ended, so receivers that read the model find the new rows.
    Q_EMIT routeChanged();
}

void RouteRoadbookModel::setProgress(int firstTodo, bool all, const QDateTime &now)
{
    firstTodo = std::max(0, firstTodo);
    // With the same position and mode only the clock can differ, which spares the views a reset.
    if (firstTodo == m_firstTodo && all == m_all) {
        setNow(now);
        return;
    }
    // The same rows stay in place only if all points were shown before and still are. Going from 2
    // to 3 with passed points hidden drops a row and shifts the others, which needs a reset; with
    // all shown, just the states and texts change, and dataChanged() without roles covers them.
    const bool rowsMove = !(all && m_all);
    if (rowsMove)
        beginResetModel();
    m_firstTodo = firstTodo;
    m_all = all;
    m_now = now;
    if (rowsMove)
        endResetModel();
    else if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void RouteRoadbookModel::setNow(const QDateTime &now)
{
    if (m_now == now)
        return;
    m_now = now;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CellsRole, CardTimeRole});
}

QDateTime RouteRoadbookModel::eta(int index) const
{
    const auto &seconds = m_etaSeconds[size_t(index)];
    // `index` must be a point of the route, as it is not checked; a point without a planned time
    // gives an invalid date, which callers test.
    return seconds ? RouteEta::date(*seconds) : QDateTime();
}

QString RouteRoadbookModel::state(int index) const
{
    // With 3 as first to do, point 2 is passed, 3 is the target and 4 is ahead.
    if (index < m_firstTodo)
        return u"passed"_s;
    return index == m_firstTodo ? u"target"_s : u"ahead"_s;
}

QString RouteRoadbookModel::action(int index) const
{
    if (index < m_firstTodo)
        return {};
    return index == m_firstTodo ? u"Visé"_s : u"Aller"_s;
}

std::vector<RouteRoadbookModel::Cell> RouteRoadbookModel::cells(int index) const
{
    const NavigationRouteWaypoint &p = m_points[size_t(index)];
    const bool wind = roadbookFinite(p.twsKn);
    const bool engine = roadbookEngine(p);
    const QDateTime date = eta(index);
    std::vector<Cell> row;
    // Each branch below pushes exactly one cell, a muted dash where a figure is missing, so that
    // cells stay under their titles.
    row.reserve(17);
    row.push_back({p.name + u" · "_s + QString::number(index + 1), {}, {}});
    // Counted from the first point of the route, not the first shown, so hiding passed points does
    // not restart it.
    row.push_back({RouteTexts::elapsed(m_etaSeconds[size_t(index)], m_etaSeconds.empty() ? std::nullopt : m_etaSeconds.front()),
                   {}, {}});
    if (date.isValid())
        row.push_back({RouteTexts::when(date), {}, RouteTexts::relative(date, m_now)});
    else
        row.push_back({RouteTexts::kDash, {}, {}});
    if (std::isfinite(p.lat) && std::isfinite(p.lng))
        row.push_back({Fmt::coordinate(p.lat, p.lng), {}, {}});
    else
        row.push_back(roadbookMissing());
    const auto allure = NavStyle::pointOfSailLabel(p.engine, roadbookFinite(p.twaDeg) ? p.twaDeg : std::nullopt);
    if (wind && allure)
        row.push_back({*allure, NavStyle::sailingColor(engine, std::abs(*p.twaDeg)), {}});
    else
        row.push_back(roadbookMissing());
    if (wind) {
        const QString label = roadbookSailLabel(p);
        // Engine is tested first, since its label is no sail; the off-range label gets a fixed
        // grey, and other labels are looked up under a "sail:" key.
        const QString colour = engine ? QString::fromUtf16(NavStyle::kEngineColor)
                               : label == kRoadbookOffRange ? u"#878f98"_s
                                                            : NavStyle::routeColorHex(u"sail:"_s + label);
        row.push_back({label, colour, {}});
    } else {
        row.push_back(roadbookMissing());
    }
    row.push_back(roadbookFinite(p.capDeg) ? Cell{Fmt::bearing(*p.capDeg), {}, {}} : roadbookMissing());
    // The COG column reads headingDeg, while the Cap column before it reads capDeg; cardDetail()
    // does the same for COG.
    row.push_back(std::isfinite(p.headingDeg) ? Cell{Fmt::bearing(p.headingDeg), {}, {}} : roadbookMissing());
    row.push_back(roadbookSpeed(p.stwKn, nullptr));
    row.push_back(std::isfinite(p.sogKn) ? Cell{Fmt::speed(p.sogKn), NavStyle::sogColor(p.sogKn), {}}
                                         : roadbookMissing());
    row.push_back(roadbookSpeed(p.twsKn, &NavStyle::windColor));
    row.push_back(roadbookFinite(p.twdFromDeg) ? Cell{Fmt::bearing(*p.twdFromDeg), {}, {}} : roadbookMissing());
    if (roadbookFinite(p.twaDeg)) {
        const auto apparent = RouteTexts::awa(p);
        // The apparent angle needs TWS and STW too, so the second line can be empty while the true
        // angle shows.
        row.push_back({roadbookTwa(*p.twaDeg), {}, apparent ? u"AWA "_s + *apparent : QString()});
    } else {
        row.push_back(roadbookMissing());
    }
    row.push_back(roadbookSpeed(p.gustKn, &NavStyle::windColor));
    row.push_back(roadbookFinite(p.waveM) ? Cell{Fmt::depth(p.waveM), {}, {}} : roadbookMissing());
    row.push_back(roadbookSpeed(p.currentKn, &NavStyle::currentColor));
    const QString manoeuvre = p.manoeuvre == u"tack"_s ? u"Virement"_s
                              : p.manoeuvre == u"gybe"_s ? u"Empannage"_s
                                                         : RouteTexts::kDash;
    row.push_back({manoeuvre, {}, {}});
    return row;
}

QString RouteRoadbookModel::cardTime(int index) const
{
    const QDateTime date = eta(index);
    if (!date.isValid())
        return RouteTexts::kDash + u" · "_s;
    return RouteTexts::when(date) + u" · "_s + RouteTexts::relative(date, m_now);
}

QString RouteRoadbookModel::cardDetail(int index) const
{
    const NavigationRouteWaypoint &p = m_points[size_t(index)];
    QString text;
    if (std::isfinite(p.headingDeg))
        text += u"COG "_s + Fmt::bearing(p.headingDeg);
    if (std::isfinite(p.sogKn))
        text += u" · SOG "_s + Fmt::speed(p.sogKn);
    if (roadbookFinite(p.twsKn))
        text += u" · TWS "_s + Fmt::speed(p.twsKn);
    // The wind direction carries no label of its own because it is written right after the TWS
    // figure.
    if (roadbookFinite(p.twdFromDeg))
        text += u' ' + Fmt::bearing(*p.twdFromDeg);
    if (roadbookFinite(p.twaDeg))
        text += u" · TWA "_s + roadbookTwa(*p.twaDeg);
    if (roadbookFinite(p.gustKn))
        text += u" · Rafale "_s + Fmt::speed(p.gustKn);
    if (roadbookFinite(p.waveM))
        text += u" · Mer "_s + Fmt::depth(p.waveM);
    if (roadbookFinite(p.currentKn))
        text += u" · Courant "_s + Fmt::speed(p.currentKn);
    return text;
}

QStringList RouteRoadbookModel::chips(int index) const
{
    const NavigationRouteWaypoint &p = m_points[size_t(index)];
    QStringList list;
    // Unlike the table's cell, this chip does not require a wind speed; the sail chip below does.
    if (const auto allure = NavStyle::pointOfSailLabel(p.engine, roadbookFinite(p.twaDeg) ? p.twaDeg : std::nullopt))
        list.append(*allure);
    if (roadbookFinite(p.twsKn))
        list.append(roadbookSailLabel(p));
    if (p.manoeuvre)
        list.append(RouteTexts::manoeuvre(*p.manoeuvre));
    return list;
}
