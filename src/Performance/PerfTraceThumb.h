#pragma once

#include "Performance/PerfReadings.h"

#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

/**
 * A session's thumbnail in the session list: its trace's outline (PerfTrackDrawing::paintThumb)
 * on the palette's panelAlt, in the brand colour when `active`. Main thread.
 */
class PerfTraceThumb : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /** The positions as maps with "lat" and "lng" in degrees; others are left out. */
    Q_PROPERTY(QVariantList trace READ traceList WRITE setTraceList NOTIFY traceChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit PerfTraceThumb(QQuickItem *parent = nullptr);

    [[nodiscard]] const std::vector<PerfLatLng> &trace() const { return m_trace; }
    void setTrace(std::vector<PerfLatLng> trace);
    [[nodiscard]] QVariantList traceList() const;
    void setTraceList(const QVariantList &trace);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void traceChanged();
    void activeChanged();

private:
    std::vector<PerfLatLng> m_trace;
    bool m_active = false;
};
