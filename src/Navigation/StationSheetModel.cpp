/*
 * Holds the chosen station, span and last loaded history of a wind station's sheet and turns them
 * into values for QML. A change of model, of station identity or of span ends in load(), which
 * numbers the request and starts a coroutine that asks the navigation model for the history. The
 * coroutine stores its answer only while its number is still the latest, so answers may arrive in
 * any order. Texts and unit conversions come from StationSheetRules.
 */
#include "Navigation/StationSheetModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Navigation/NavigationModel.h"
#include "Navigation/StationSheetRules.h"

#include <QtCore/QPointF>

using namespace Qt::StringLiterals;

namespace {

QVariantList stationSheetPoints(const std::vector<std::pair<double, double>> &line)
{
    QVariantList points;
    for (const auto &[at, knots] : line)
        points.append(QPointF(at, knots));
    return points;
}

bool sameStation(const std::optional<NavWindStation> &a, const std::optional<NavWindStation> &b)
{
    // Two absent stations count as the same, one absent and one present as different. Readings are
    // left out, so a fresh measurement does not change the identity.
    return a.has_value() == b.has_value() && (!a || (a->provider == b->provider && a->id == b->id));
}

} // namespace

StationSheetModel::StationSheetModel(QObject *parent)
    : QObject(parent)
    , m_hours(StationSheetRules::kDefaultSpan)
{
}

void StationSheetModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    disconnect(m_providers);
    m_model = model;
    if (model)
        m_providers = connect(model, &NavigationModel::stationProvidersChanged, this, &StationSheetModel::rowsChanged);
    Q_EMIT modelChanged();
    Q_EMIT rowsChanged();
    load();
}

QVariant StationSheetModel::station() const
{
    return m_station ? QVariant::fromValue(*m_station) : QVariant();
}

void StationSheetModel::setStation(const QVariant &station)
{
    setStation(station.canConvert<NavWindStation>() ? std::optional(station.value<NavWindStation>()) : std::nullopt);
}

void StationSheetModel::setStation(const std::optional<NavWindStation> &station)
{
    if (m_station == station)
        return;
    // Worked out before m_station is overwritten, since the old identity is lost after that.
    const bool another = !sameStation(m_station, station);
    m_station = station;
    Q_EMIT stationChanged();
    Q_EMIT rowsChanged();
    if (!another)
        return; // newer readings of the same station: its history stays
    // The span is set directly because setHours() would start a load of its own besides the one
    // below.
    if (m_hours != StationSheetRules::kDefaultSpan) {
        m_hours = StationSheetRules::kDefaultSpan;
        Q_EMIT hoursChanged();
    }
    // Cleared before load(), so that the former station's curve is gone while the new one is on
    // its way. A change of span does not clear it: the held curve stays until an answer replaces
    // it.
    m_history.reset();
    load();
}

QString StationSheetModel::title() const
{
    return m_station ? m_station->name : QString();
}

QList<NavLabelValue> StationSheetModel::rows() const
{
    QList<NavLabelValue> found;
    if (!m_station)
        return found;
    const std::vector<NavWindStationCatalog::Provider> none;
    // Without a model the provider list is empty: the network row is left out and the other
    // readings still show.
    for (const StationSheetRules::Row &row : StationSheetRules::rows(*m_station, m_model ? m_model->stationProviders() : none))
        found.append({.label = row.label, .value = row.value});
    return found;
}

QVariantList StationSheetModel::spans() const
{
    QVariantList found;
    for (const int span : StationSheetRules::kSpans)
        found.append(QVariantMap{{u"value"_s, span}, {u"label"_s, Fmt::duration(span * 3600.0, Fmt::DurationStyle::Minutes)}});
    return found;
}

void StationSheetModel::setHours(int hours)
{
    if (m_hours == hours)
        return;
    m_hours = hours;
    Q_EMIT hoursChanged();
    load();
}

bool StationSheetModel::hasChart() const
{
    return m_history && !m_history->points.empty();
}

bool StationSheetModel::showEmpty() const
{
    return !hasChart() && !m_loading;
}

QVariantList StationSheetModel::windPoints() const
{
    return m_history ? stationSheetPoints(StationSheetRules::historyLines(*m_history).wind) : QVariantList();
}

QVariantList StationSheetModel::gustPoints() const
{
    return m_history ? stationSheetPoints(StationSheetRules::historyLines(*m_history).gusts) : QVariantList();
}

void StationSheetModel::load()
{
    // an answer still on its way is for a span or station no longer shown
    const quint64 ticket = ++m_loads;
    // With nothing to ask, loading has to end here: the answer to an earlier request is now
    // outdated and will no longer clear the flag.
    if (!m_model || !m_station) {
        if (m_loading) {
            m_loading = false;
            Q_EMIT historyChanged();
        }
        return;
    }
    m_loading = true;
    Q_EMIT historyChanged();
    Async::spawn(runLoad(ticket, *m_station, m_hours));
}

// The station is taken by value, so the coroutine's frame holds its own copy and a later change of
// m_station does not touch a request under way.
QCoro::Task<> StationSheetModel::runLoad(quint64 ticket, NavWindStation station, int hours)
{
    // The sheet may be destroyed during the wait; this pointer then turns null, and after the
    // co_await the members are reached only through it.
    const QPointer<StationSheetModel> self(this);
    const QPointer<NavigationModel> model = m_model;
    std::optional<NavWindStationHistory> history = co_await model->stationHistory(std::move(station), hours);
    // self is tested first, as m_loads cannot be read from a destroyed sheet. If request 1 is for
    // 12 h and request 2 for 24 h, an answer to 1 that comes last finds m_loads at 2 and is
    // dropped.
    if (!self || ticket != self->m_loads)
        co_return;
    // An answer without a history is stored too; showEmpty() then becomes true as loading ends.
    self->m_history = std::move(history);
    self->m_loading = false;
    Q_EMIT self->historyChanged();
}
