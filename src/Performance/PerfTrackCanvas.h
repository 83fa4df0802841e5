#pragma once

#include "Performance/PerfPaintedItem.h"

#include <QtQml/qqmlregistration.h>

/** The session's track (PerfTrackDrawing::paintTrack) over its session's samples, manoeuvres, focus and colouring. */
class PerfTrackCanvas : public PerfPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PerfTrackCanvas(QQuickItem *parent = nullptr);

protected:
    [[nodiscard]] Parts drawnParts() const override;
    void draw(QPainter &painter) override;
};
