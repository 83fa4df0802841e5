/*
 * Draws areas and lines over common time and value axes, with an optional cursor, from marks given
 * as maps. paint() first gathers the times and values of the marks to fix the ranges, builds one
 * mapping from data to pixels, then draws in layers: axes, areas, lines, cursor. WeatherCharts
 * supplies the value scale, the time marks and their labels. The changed signal asks for a
 * repaint.
 */
#include "Navigation/WeatherChartItem.h"

#include "Navigation/WeatherCharts.h"

#include <QtCore/QLocale>
#include <QtCore/QPointF>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::vector<QPointF> chartPoints(const QVariant &mark)
{
    std::vector<QPointF> points;
    // A mark that is no map, or has no "points", yields an empty list instead of an error, which
    // is why the drawing loops test for empty.
    for (const QVariant &point : mark.toMap().value(u"points"_s).toList())
        points.push_back(point.toPointF());
    return points;
}

std::optional<double> chartCursor(const QVariant &cursor)
{
    bool ok = false;
    const double value = cursor.toDouble(&ok);
    // An infinite value or NaN would spoil the time range the cursor is added to, so only a finite
    // number counts; anything else means no cursor.
    if (!cursor.isValid() || cursor.isNull() || !ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

WeatherChartItem::WeatherChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &WeatherChartItem::changed, this, [this] { update(); });
}

void WeatherChartItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);

    std::vector<double> values;
    std::vector<double> times;
    // Lines and areas feed the same lists, so that both kinds of mark fit one scale.
    for (const QVariantList *marks : {&m_lines, &m_areas}) {
        for (const QVariant &mark : *marks) {
            for (const QPointF &p : chartPoints(mark)) {
                times.push_back(p.x());
                values.push_back(p.y());
            }
        }
    }
    const std::optional<double> cursor = chartCursor(m_cursor);
    // The cursor widens the time range but not the values: with data from 100 to 500 and the
    // cursor at 600, the axis runs from 100 to 600.
    if (cursor)
        times.push_back(*cursor);
    const WeatherCharts::Scale scale = WeatherCharts::valueScale(values);
    // The minimum of an empty list is its end and cannot be read, so a chart with neither points
    // nor cursor takes the range 0 to 1.
    double t0 = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
    double t1 = times.empty() ? 1 : *std::max_element(times.begin(), times.end());
    // A single moment is widened both ways, which keeps t1 - t0 above 0 in the mapping and puts
    // the moment in the middle.
    if (t0 == t1) {
        t0 -= 1'800'000;
        t1 += 1'800'000;
    }

    // the value axis on the right, its title above it, the time marks under the plot
    const double right = metrics.horizontalAdvance(u"0000"_s) + 6;
    const double top = metrics.height() + 2;
    const double bottom = metrics.height() + 6;
    const QRectF plot(1, top, width() - right - 1, height() - top - bottom);
    // An item smaller than its margins, such as one of size 0, leaves no room for a plot, and
    // nothing is drawn.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    // Measured from the scale's limits and not the data's, so the lowest value mark falls exactly
    // on the bottom edge.
    auto at = [&](const QPointF &p) {
        return QPointF(plot.left() + (p.x() - t0) / (t1 - t0) * plot.width(),
                       plot.bottom() - (p.y() - scale.low) / (scale.high - scale.low) * plot.height());
    };

    painter->setPen(m_textColor);
    // the title may be wider than the marks' column: it runs left over the plot's top margin
    painter->drawText(QRectF(0, 0, width(), metrics.height()), Qt::AlignRight | Qt::AlignTop, m_yLabel);
    // A millionth of a step is allowed at the end, so that rounding in the repeated addition does
    // not drop the top mark. Being relative to the step, it suits steps of 0.1 and of 100 alike.
    for (double v = scale.low; v <= scale.high + scale.step * 1e-6; v += scale.step) {
        const double y = at({t0, v}).y();
        painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
        painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter->setPen(m_textColor);
        // Four significant digits hide the rounding left by the additions: 0.30000000000000004
        // reads "0,3", and 12.5 reads "12,5".
        painter->drawText(QRectF(plot.right() + 4, y - metrics.height() / 2, right - 4, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, QLocale(QLocale::French).toString(v, 'g', 4));
    }
    const std::vector<double> marks = WeatherCharts::timeMarks(t0, t1);
    // The spacing is taken from the first two marks; with fewer there is none to measure, and a
    // fixed one is handed to the labels.
    const double markStep = marks.size() > 1 ? marks[1] - marks[0] : 3'600'000;
    for (const double t : marks) {
        const double x = at({t, scale.low}).x();
        painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 3));
        painter->setPen(m_textColor);
        painter->drawText(QRectF(x - 30, plot.bottom() + 4, 60, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                          WeatherCharts::timeLabel(t, markStep));
    }
    painter->setPen(QPen(m_axisColor, 1));
    painter->drawLine(plot.bottomLeft(), plot.bottomRight());

    // Areas come before lines so that no fill covers a curve; within each list, later marks lie on
    // top.
    for (const QVariant &area : m_areas) {
        const std::vector<QPointF> points = chartPoints(area);
        if (points.empty())
            continue;
        // The outline starts and ends on the scale's low line, so the fill reaches down to the
        // axis. With low 0, the points (1, 5) and (2, 7) give the corners (1, 0), (1, 5), (2, 7)
        // and (2, 0).
        QPainterPath path(at({points.front().x(), scale.low}));
        for (const QPointF &p : points)
            path.lineTo(at(p));
        path.lineTo(at({points.back().x(), scale.low}));
        path.closeSubpath();
        painter->fillPath(path, area.toMap().value(u"color"_s).value<QColor>());
    }
    for (const QVariant &line : m_lines) {
        const std::vector<QPointF> points = chartPoints(line);
        if (points.empty())
            continue;
        const QVariantMap mark = line.toMap();
        const QColor color = mark.value(u"color"_s).value<QColor>();
        QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (mark.value(u"dashed"_s).toBool()) {
            // Flat caps keep the gaps at their full length; round ones would lengthen each dash at
            // both ends.
            pen = QPen(color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setDashPattern({4, 3}); // in pen widths: 4 and 3 points at width 1
            pen.setMiterLimit(10);
        }
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A lone point has no segment to stroke, so it becomes a round dot 4 wide. A dashed mark
        // gets the same solid dot, as this pen replaces the one set above.
        if (points.size() == 1) {
            painter->setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
            painter->drawPoint(at(points.front()));
            continue;
        }
        QPainterPath path(at(points.front()));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(at(points[i]));
        painter->drawPath(path);
    }
    // Drawn last, over the curves. The line falls within the plot because the cursor was counted
    // in the time range.
    if (cursor) {
        const double x = at({*cursor, scale.low}).x();
        painter->setPen(QPen(m_cursorColor, 1));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
}
