#pragma once

#include "Performance/PerfLearning.h"
#include "Performance/PerfModels.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>
#include <span>
#include <vector>

class PerfPolarModel;
class QPainter;

/**
 * The frame of the polar tab's half polar plot: the boat speed is the distance from the centre,
 * the true wind angle turns clockwise from straight up (0° up, 90° right, 180° down). Pure:
 * what the paint and the tests share. Any thread.
 */
namespace PerfPolarGeometry {

struct Frame
{
    QPointF centre;
    double radius = 0;
    double outerSpeed = 2.16; // the speed at the outer radius

    /** The point of angle `degrees` and `speed` kn. */
    [[nodiscard]] QPointF point(double degrees, double speed) const;
    /** The centre of the label of angle `degrees`, 12 beyond the outer ring. */
    [[nodiscard]] QPointF label(double degrees) const;
};

/** Whether the polar holds both axes and one speed per angle in one row per wind (what the plot reads). */
[[nodiscard]] bool valid(const PerfPolar &polar);
/**
 * The frame of a plot `size` wide and high: radius the smaller of 0.5 H − 22 and W − 64 (never
 * below 0), so that the angles' labels 12 beyond the outer ring stay whole; centre at half the
 * height, the half plot with its labels (30 left of the centre, 32 right of the ring) centred
 * across the width; outer speed 1.08 × the largest of 2 and the polar's and readings' speeds
 * (2.16 for none of either).
 */
[[nodiscard]] Frame frame(QSizeF size, const PerfPolar &polar, std::span<const PolarPlotObservation> observations);
/** The speeds of the rings: 2, 4, 6 … up to the outer speed. */
[[nodiscard]] std::vector<int> rings(double outerSpeed);
/** The index of the value nearest to `value` (the lower one on a tie); none for no values. */
[[nodiscard]] std::optional<int> nearest(const std::vector<double> &values, double value);
/** The grid angle a tap at `at` picks: nearest to its direction from the centre, in −180…180. */
[[nodiscard]] std::optional<int> pick(const Frame &frame, const std::vector<double> &twa, QPointF at);

} // namespace PerfPolarGeometry

/** What the plot draws: the polars, the selection, the readings and the proposals of the selected wind. */
struct PerfPolarPlotInput
{
    PerfPolar polar;
    PerfPolar reference;
    int wi = 0;
    int ai = 0;
    bool compare = false;
    std::vector<PolarPlotObservation> observations;
    std::vector<PolarProposal> proposals;
};

/**
 * The polar tab's curves: rings, spokes, the readings, the other winds faint, the dashed
 * reference when compared, the selected wind's curve with its grid points and the proposals
 * as orange circles, all in one paint; a tap picks the nearest grid angle. A layer whose data
 * break the polar's shape (an empty axis, a short row, a proposal off the grid) is left out.
 */
class PerfPolarPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfPolarModel *polar READ polar WRITE setPolar NOTIFY polarChanged)

public:
    explicit PerfPolarPlot(QQuickItem *parent = nullptr);

    [[nodiscard]] PerfPolarModel *polar() const;
    void setPolar(PerfPolarModel *polar);
    [[nodiscard]] int paintCount() const { return m_paints; }

    void paint(QPainter *painter) override;
    /** Paints the plot into `size` (tests and benchmarks paint into an image). */
    static void paintPlot(QPainter &painter, QSizeF size, const PerfPolarPlotInput &input);
    /** The angle a tap at `at` picks on this plot; none without a grid. */
    [[nodiscard]] std::optional<int> pickAt(QPointF at) const;

Q_SIGNALS:
    void polarChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] PerfPolarPlotInput input() const;

    QPointer<PerfPolarModel> m_polar;
    QPointF m_pressedAt;
    int m_paints = 0;
};
