#pragma once

#include "Performance/PerfLegs.h"
#include "Performance/PerfManeuvers.h"
#include "Performance/PerfPaintedItem.h"
#include "Performance/PerfSamples.h"
#include "Performance/PerfSummary.h"

#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>
#include <vector>

/**
 * The session over time on the program's chart kit: SOG, target and TWS as lines through at
 * most 799 of the focused samples, the legs as bands of their point of sail's colour behind
 * them and the scored manoeuvres as rules, with a time axis in clock times, a knots axis and
 * the legend. Main thread.
 */
class PerfTimeline : public PerfPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PerfTimeline(QQuickItem *parent = nullptr);

    /** The inputs of one picture. */
    struct Input
    {
        std::span<const PerfSample> samples;
        std::span<const PerfLeg> legs;
        std::span<const PerfManeuver> maneuvers;
        std::optional<PerfTimeRange> focus;
    };

    /** Positions 0, step, 2 × step … below `count`, the step count ÷ 400 from 400 samples on (1 below). */
    [[nodiscard]] static std::vector<size_t> thinned(size_t count);
    /** The scored manoeuvres, in their order; with a focus, those inside it (ends included). */
    [[nodiscard]] static std::vector<PerfManeuver> shownManeuvers(std::span<const PerfManeuver> maneuvers,
                                                                  const std::optional<PerfTimeRange> &focus);
    /** The legs drawn: all, or those overlapping the focus. */
    [[nodiscard]] static std::vector<PerfLeg> shownLegs(std::span<const PerfLeg> legs, const std::optional<PerfTimeRange> &focus);

    /** Paints the chart in a `size` view. */
    static void paintTimeline(QPainter &painter, QSizeF size, const Input &input);

protected:
    [[nodiscard]] Parts drawnParts() const override;
    void draw(QPainter &painter) override;
};
