#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfPaintedItem.h"
#include "Performance/PerfSamples.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>
#include <vector>

/**
 * The half polar diagram of a session's focused samples: speed rings every 2 kn, the dashed
 * target curve of the polar at the samples' mean wind, and one dot per sample at its speed and
 * |TWA|, coloured by its percentage of the target. Main thread.
 */
class PerfScatter : public PerfPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PerfScatter(QQuickItem *parent = nullptr);

    /** The top of the speed scale: 1.1 × the largest polar speed or sample SOG, at least 1.1. */
    [[nodiscard]] static double speedTop(std::span<const PerfSample> samples, const PerfPolar &polar);
    /** The target curve's wind: the samples' mean TWS, else the polar's middle wind column; none without either. */
    [[nodiscard]] static std::optional<double> curveWind(std::span<const PerfSample> samples, const PerfPolar &polar);
    /** The curve's points as (angle, target speed), every 2° across the polar's angles (30° to 180° without any). */
    [[nodiscard]] static std::vector<QPointF> curve(const PerfPolar &polar, std::optional<double> wind);
    /** The diagram's centre and radius in a `size` view, the half plot's box in its middle; a radius of 0 or less draws nothing. */
    struct Frame
    {
        QPointF centre;
        double radius = 0;
        double top = 1.1;
        [[nodiscard]] QPointF place(double angle, double speed) const;
    };
    [[nodiscard]] static Frame frame(QSizeF size, double top);

    /** Paints the rings, the target curve and the dots in a `size` view. */
    static void paintScatter(QPainter &painter, QSizeF size, std::span<const PerfSample> samples, const PerfPolar &polar);

protected:
    [[nodiscard]] Parts drawnParts() const override;
    void draw(QPainter &painter) override;
};
