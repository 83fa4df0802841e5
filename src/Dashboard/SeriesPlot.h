#pragma once

#include "Dashboard/ChartInstrument.h"
#include "Dashboard/SeriesGeometry.h"
#include "Dashboard/SeriesPoint.h"

#include <QtGui/QColor>
#include <QtGui/QPen>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>
#include <vector>

/**
 * A series drawn as a filled area under a line, painted with QPainter: the chart of a chart
 * instrument and the sparkline behind a value tile. Fewer than two finite values paint
 * nothing. Without a time range the points span the width; with one, the range does, so a
 * short history sits at the right. With labels, the value axis writes a few values on the
 * trailing side. Main thread.
 */
class SeriesPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double fillOpacity READ fillOpacity WRITE setFillOpacity NOTIFY fillOpacityChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(bool smooth READ smooth WRITE setSmooth NOTIFY smoothChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY labelColorChanged)

public:
    explicit SeriesPlot(QQuickItem *parent = nullptr);

    /** The points, oldest first. */
    void setPoints(std::vector<SeriesPoint> points);
    [[nodiscard]] const std::vector<SeriesPoint> &points() const { return m_points; }
    /** The span of times across the width; none to span the points. */
    void setTimeRange(std::optional<ChartInstrument::TimeRange> range);
    /** The points and their time range at once: the picture is drawn again only when its shape changes. */
    void setSeries(std::vector<SeriesPoint> points, std::optional<ChartInstrument::TimeRange> range);
    /** How to write the value axis; none draws no axis. */
    void setAxis(std::optional<ChartInstrument::AxisKind> kind);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] double fillOpacity() const { return m_fillOpacity; }
    void setFillOpacity(double opacity);
    [[nodiscard]] double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    /** A monotone cubic through the points instead of straight segments. */
    [[nodiscard]] bool smooth() const { return m_smooth; }
    void setSmooth(bool smooth);
    [[nodiscard]] QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &color);

    /** Paints on an image cleared to the item's fill colour, as the scene graph hands it. */
    void paint(QPainter *painter) override;

    /**
     * Strokes the polyline through `line` with `pen`, in the pixels a stroke of the whole
     * path gives (to a rounding step of the antialiasing) but at a lower cost for long lines.
     */
    static void drawLine(QPainter &painter, const QPolygonF &line, const QPen &pen);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void colorChanged();
    void fillOpacityChanged();
    void lineWidthChanged();
    void smoothChanged();
    void labelColorChanged();

private:
    /** What the points, their time range and the size make of the picture. */
    struct Shape
    {
        QSizeF size;
        std::optional<SeriesGeometry::Span> values;
        /** The points with a value, placed across the whole item. */
        QPolygonF placed;

        friend bool operator==(const Shape &, const Shape &) = default;
    };
    [[nodiscard]] Shape shape() const;
    /** Asks for a new picture when the shape differs from the one drawn. */
    void reshape();
    /** The vertices of the line through the placed points: those points, or a monotone cubic sampled across. */
    [[nodiscard]] QPolygonF linePoints(const QPolygonF &placed) const;
    /** Paints the axis labels and returns the width they take on the trailing side. */
    double paintLabels(QPainter *painter, SeriesGeometry::Span values, const QRectF &plot) const;

    std::vector<SeriesPoint> m_points;
    Shape m_shape;
    std::optional<ChartInstrument::TimeRange> m_timeRange;
    std::optional<ChartInstrument::AxisKind> m_axis;
    QColor m_color = Qt::black;
    double m_fillOpacity = 0.14;
    double m_lineWidth = 2;
    bool m_smooth = false;
    QColor m_labelColor = Qt::gray;
};
