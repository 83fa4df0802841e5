/*
 * Turns the recent boat history into the chart points, the value range and the three figure texts
 * of one KPI. Each setter that changes an input ends in refresh(), and so does the store's
 * recentChanged signal. refresh() takes samples and figures from KpiTrendSeries, stores the
 * results and emits one changed() for them. While the sheet is not shown refresh() returns early,
 * so the call made by setShown(true) is what catches up.
 */
#include "Navigation/KpiTrendModel.h"

#include "Core/Clock.h"
#include "Kpis/KpiCatalog.h"
#include "Navigation/KpiTrendSeries.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QPointF>
#include <QtCore/QVariantMap>

#include <algorithm>

KpiTrendModel::KpiTrendModel(QObject *parent)
    : QObject(parent)
{
    // Null selects the shared store, so the model follows a history from construction on. m_shown
    // starts true, so a first refresh already runs here.
    setTelemetry(nullptr);
}

void KpiTrendModel::setKpi(const QString &kpi)
{
    if (m_kpi == kpi)
        return;
    m_kpi = kpi;
    Q_EMIT kpiChanged();
    refresh();
}

void KpiTrendModel::setMinutes(int minutes)
{
    if (m_minutes == minutes)
        return;
    m_minutes = minutes;
    Q_EMIT minutesChanged();
    refresh();
}

TelemetryStore *KpiTrendModel::telemetry() const
{
    return m_telemetry;
}

void KpiTrendModel::setTelemetry(TelemetryStore *telemetry)
{
    TelemetryStore *store = telemetry ? telemetry : &TelemetryStore::shared();
    if (m_telemetry == store)
        return;
    // Without this the previous store would go on triggering refreshes. On the first call the
    // connection is still empty and disconnecting it does nothing.
    disconnect(m_recentConnection);
    m_telemetry = store;
    m_recentConnection = connect(store, &TelemetryStore::recentChanged, this, &KpiTrendModel::refresh);
    refresh();
}

QVariantList KpiTrendModel::windows()
{
    QVariantList list;
    for (const auto &[value, label] : {std::pair{15, "15 min"}, {30, "30 min"}, {60, "1 h"}, {180, "3 h"}})
        list.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return list;
}

QString KpiTrendModel::title() const
{
    const std::optional<KpiDefinition> definition = KpiCatalog::definition(m_kpi);
    return definition ? definition->label : m_kpi.toUpper();
}

void KpiTrendModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    refresh();
}

void KpiTrendModel::refresh()
{
    // A change in a hidden view would still have the whole window drawn again.
    if (!m_telemetry || !m_shown)
        return;
    // The window is counted back from the clock's present time, not from the last sample, so a
    // history that stopped long ago gives no points.
    const std::vector<KpiTrendSeries::Sample> samples =
        KpiTrendSeries::samples(m_telemetry->recent(), Clock::shared().now(), m_minutes, m_kpi);
    std::vector<double> values;
    m_points.clear();
    for (const KpiTrendSeries::Sample &sample : samples) {
        values.push_back(sample.value);
        m_points.append(QPointF(double(sample.date.toMSecsSinceEpoch()), sample.value));
    }
    // minmax_element on an empty vector returns end iterators, which must not be dereferenced.
    if (!values.empty()) {
        // The line is drawn as plain numbers; only the figures follow the wrap of directions.
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // The margin of 1 keeps the range from collapsing on a flat line: readings all at 6.0 give
        // 5 to 7.
        m_yMin = *low - 1;
        m_yMax = *high + 1;
    }
    const KpiTrendSeries::Figures figures = KpiTrendSeries::figures(m_kpi, values);
    m_min = figures.min;
    m_mean = figures.mean;
    m_max = figures.max;
    Q_EMIT changed();
}
