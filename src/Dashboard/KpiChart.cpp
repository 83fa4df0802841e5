/*
 * Draws one KPI's history as a line plot and keeps the header texts that go with it. Property
 * changes and theme signals lead to refresh, which rebuilds series, axis, colours and texts
 * together and then announces them. Nothing is computed until componentComplete has run, so
 * properties set during creation cost no rebuild.
 */
#include "Dashboard/KpiChart.h"

#include "Dashboard/ChartInstrument.h"
#include "Dashboard/DashboardSeries.h"
#include "Dashboard/InstrumentItem.h"
#include "Design/Theme.h"
#include "Kpis/KpiColors.h"
#include "Kpis/KpiEngine.h"

KpiChart::KpiChart(QQuickItem *parent)
    : SeriesPlot(parent)
{
    m_item.type = InstrumentType::chart;
    setFillOpacity(0.14);
    setLineWidth(2);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &KpiChart::refresh);
    connect(&Theme::shared(), &Theme::darkChanged, this, &KpiChart::refresh);
}

void KpiChart::setInstrument(const QVariantMap &map)
{
    if (m_map == map)
        return;
    m_map = map;
    if (auto item = InstrumentVariant::read(map))
        m_item = std::move(*item);
    else {
        // A map that cannot be read leaves a default chart, not the previous instrument.
        m_item = {};
        m_item.type = InstrumentType::chart;
    }
    Q_EMIT instrumentChanged();
    if (m_complete)
        refresh();
}

void KpiChart::setEngine(KpiEngine *engine)
{
    if (!m_engine.set(engine))
        return;
    // These readings are handed to each series build and came from the former engine's history, so
    // they are emptied before the new one is used.
    m_readings = {};
    Q_EMIT engineChanged();
    if (m_complete)
        m_engine.follow(this, &KpiChart::refresh);
}

void KpiChart::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    if (m_complete)
        refresh();
}

void KpiChart::componentComplete()
{
    SeriesPlot::componentComplete();
    // Must be set before following the engine, since refresh returns at once while it is false.
    m_complete = true;
    m_engine.follow(this, &KpiChart::refresh);
}

QVariantMap KpiChart::withNextWindow() const
{
    // Returns the edited map and leaves this chart as it is; the change shows once the map comes
    // back through setInstrument.
    return InstrumentVariant::write(ChartInstrument::withNextWindow(m_item));
}

void KpiChart::refresh()
{
    if (!m_complete)
        return;
    KpiEngine &kpis = m_engine.engine();
    const QString kpi = m_item.kpi.value_or(QStringLiteral("sog"));
    const KpiDisplay display = kpis.display(kpi);
    const KpiEngine::HistoryView history = kpis.history();
    const int window = ChartInstrument::window(m_item);
    std::vector<SeriesPoint> points = DashboardSeries::build(kpi, history.samples, window,
                                                             m_item.smoothingSeconds.value_or(0), kMaxPoints,
                                                             history.inputs, history.version, m_readings);
    // The time range is given the newest sample's time, not the clock's.
    const qint64 now = history.samples.empty() ? 0 : history.samples.back().t;
    setAxis(m_compact ? std::nullopt : std::optional(ChartInstrument::axisKind(kpi)));
    // Two values are the least that make a line. They are counted here because setSeries below
    // takes the points by move.
    m_drawn = ChartInstrument::valueCount(points) >= 2;
    const auto range = ChartInstrument::timeRange(points, window, now);
    setSeries(std::move(points), range);

    const Theme &theme = Theme::shared();
    // The instrument's own colour wins; the KPI's display colour serves while none is stored.
    setColor(KpiColors::color(m_item.color.value_or(display.colorHex),
                              theme.isDark() ? ThemeStore::ColorScheme::Dark : ThemeStore::ColorScheme::Light,
                              theme.palette()));
    setLabelColor(theme.palette().inkMuted);
    m_label = display.label;
    m_windowChip = ChartInstrument::windowChip(m_item);
    m_valueText = ChartInstrument::headerValue(display.valueWithSuffix(), display.side);
    m_unit = display.unit;
    m_tooLittleDataText = ChartInstrument::tooLittleDataText(m_item);
    Q_EMIT readingsChanged();
}
