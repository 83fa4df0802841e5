/*
 * Holds a trace and an active flag and hands both to the shared thumbnail drawing. A list written
 * from QML becomes points in setTraceList, then goes through setTrace, which repaints and notifies
 * when the points differ.
 */
#include "Performance/PerfTraceThumb.h"

#include "Design/Theme.h"
#include "Performance/PerfTrackDrawing.h"

#include <QtCore/QVariantMap>

PerfTraceThumb::PerfTraceThumb(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

void PerfTraceThumb::setTrace(std::vector<PerfLatLng> trace)
{
    if (m_trace == trace)
        return;
    m_trace = std::move(trace);
    update();
    Q_EMIT traceChanged();
}

QVariantList PerfTraceThumb::traceList() const
{
    QVariantList list;
    for (const PerfLatLng &p : m_trace)
        list << QVariantMap{{QStringLiteral("lat"), p.lat}, {QStringLiteral("lng"), p.lng}};
    return list;
}

void PerfTraceThumb::setTraceList(const QVariantList &trace)
{
    std::vector<PerfLatLng> points;
    points.reserve(size_t(trace.size()));
    for (const QVariant &v : trace) {
        const QVariantMap m = v.toMap();
        bool latOk = false;
        bool lngOk = false;
        const double lat = m.value(QStringLiteral("lat")).toDouble(&latOk);
        const double lng = m.value(QStringLiteral("lng")).toDouble(&lngOk);
        // A map lacking either key yields an invalid QVariant, whose conversion fails, so that
        // entry is dropped; numeric text converts and is kept. Reading the property back can
        // therefore return a shorter list.
        if (latOk && lngOk)
            points.push_back({lat, lng});
    }
    setTrace(std::move(points));
}

void PerfTraceThumb::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
    Q_EMIT activeChanged();
}

void PerfTraceThumb::paint(QPainter *painter)
{
    PerfTrackDrawing::paintThumb(*painter, size(), m_trace, m_active);
}
