/*
 * Builds a short series from the engine's history and hands it to the base class to plot. A new
 * engine, a new id or news from the engine ends in refresh(), but setters called before
 * componentComplete() only store their value.
 */
#include "Dashboard/KpiSparkline.h"

#include "Dashboard/ChartInstrument.h"
#include "Dashboard/DashboardSeries.h"
#include "Kpis/KpiEngine.h"

KpiSparkline::KpiSparkline(QQuickItem *parent)
    : SeriesPlot(parent)
{
    // Hits go through to the tile and the grid below.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
}

void KpiSparkline::setEngine(KpiEngine *engine)
{
    if (!m_engine.set(engine))
        return;
    // These readings describe the former engine's history, so they must not carry over to a build
    // from the new one.
    m_readings = {};
    Q_EMIT engineChanged();
    if (m_complete)
        m_engine.follow(this, &KpiSparkline::refresh);
}

void KpiSparkline::setKpiId(const QString &id)
{
    if (m_kpiId == id)
        return;
    m_kpiId = id;
    Q_EMIT kpiIdChanged();
    if (m_complete)
        refresh();
}

void KpiSparkline::componentComplete()
{
    SeriesPlot::componentComplete();
    m_complete = true;
    m_engine.follow(this, &KpiSparkline::refresh);
}

void KpiSparkline::refresh()
{
    const KpiEngine::HistoryView history = m_engine.engine().history();
    std::vector<SeriesPoint> points =
        DashboardSeries::build(m_kpiId, history.samples, kWindowMinutes, 0, kMaxPoints, history.inputs,
                               history.version, m_readings);
    // Counted before the next line moves the points away.
    const bool drawn = ChartInstrument::valueCount(points) >= 2;
    setPoints(std::move(points));
    if (drawn != m_drawn) {
        m_drawn = drawn;
        Q_EMIT drawnChanged();
    }
}
