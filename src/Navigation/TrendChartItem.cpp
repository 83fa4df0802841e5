/*
 * Draws one series as a line, with optional axes, in a single paint pass. A change of any property
 * emits changed, which asks for a repaint, and paint() then works everything out afresh from the
 * members. It settles the time and value ranges first, then the plot rectangle, then a mapping
 * from data to pixels that the axes and the line share.
 */
#include "Navigation/TrendChartItem.h"

#include "Core/Fmt.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointF>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

/** A step of 1, 2 or 5 times a power of ten giving about `count` marks over `span`. */
double niceTrendStep(double span, int count)
{
    const double raw = span / std::max(count, 1);
    // The power of ten at or below the raw step, so that one of the factors fits. A span of 6 with
    // 4 marks gives raw 1.5, power 1 and step 2; a span of 30 gives raw 7.5 and step 10. The span
    // must be above 0 for the logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10 * power;
}

} // namespace

TrendChartItem::TrendChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TrendChartItem::changed, this, [this] { update(); });
}

void TrendChartItem::paint(QPainter *painter)
{
    std::vector<QPointF> data;
    for (const QVariant &point : m_points)
        data.push_back(point.toPointF());
    // Axes are left out as well when there are no points; the ranges below need a first one to
    // start from.
    if (data.empty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);

    double t0 = data.front().x();
    double t1 = data.front().x();
    double v0 = data.front().y();
    double v1 = data.front().y();
    for (const QPointF &p : data) {
        t0 = std::min(t0, p.x());
        t1 = std::max(t1, p.x());
        v0 = std::min(v0, p.y());
        v1 = std::max(v1, p.y());
    }
    // A given range is not stretched to the data, so values beyond it map outside the plot.
    // Otherwise a flat series is widened by 1 each way, as equal limits would divide by zero in
    // the mapping: 12 becomes 11 to 13.
    if (m_yMin < m_yMax) {
        v0 = m_yMin;
        v1 = m_yMax;
    } else if (v0 == v1) {
        v0 -= 1;
        v1 += 1;
    }
    // A lone point, or several at one time, would leave no time span to divide by; widening both
    // ways puts them in the middle.
    if (t0 == t1) {
        t0 -= 30'000;
        t1 += 30'000;
    }

    const double left = m_showAxes ? metrics.horizontalAdvance(QStringLiteral("0000.0")) + 6 : 2;
    const double bottom = m_showAxes ? metrics.height() + 6 : 2;
    const QRectF plot(left, 2, width() - left - 4, height() - bottom - 2);
    // Pixel rows grow downwards, so values are measured up from the bottom: in a range of 0 to 20,
    // the value 5 sits a quarter of the height above it.
    auto at = [&](const QPointF &p) {
        return QPointF(plot.left() + (p.x() - t0) / (t1 - t0) * plot.width(),
                       plot.bottom() - (p.y() - v0) / (v1 - v0) * plot.height());
    };

    if (m_showAxes) {
        painter->setPen(QPen(m_axisColor, 1));
        const double step = niceTrendStep(v1 - v0, 4);
        // Starts at the first multiple of the step within the range: 3 to 17 gives step 5 and
        // marks at 5, 10 and 15. The small allowance keeps a top mark that repeated addition has
        // pushed just past v1.
        for (double v = std::ceil(v0 / step) * step; v <= v1 + 1e-9; v += step) {
            const double y = at({t0, v}).y();
            painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
            painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            painter->setPen(m_textColor);
            // Steps below 1 get a decimal, so that marks half a unit apart do not read the same.
            painter->drawText(QRectF(0, y - metrics.height() / 2, left - 4, metrics.height()),
                              Qt::AlignRight | Qt::AlignVCenter, Fmt::decimal(v, step < 1 ? 1 : 0));
        }
        const double minute = 60'000;
        // The step is chosen in minutes and turned back into ms: a span of 120 minutes gives raw
        // 30 and a mark every 50 minutes.
        const double tStep = niceTrendStep((t1 - t0) / minute, 4) * minute;
        for (double t = std::ceil(t0 / tStep) * tStep; t <= t1; t += tStep) {
            const double x = at({t, v0}).x();
            painter->setPen(QPen(m_axisColor, 1));
            painter->drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
            painter->setPen(m_textColor);
            const QString text = QDateTime::fromMSecsSinceEpoch(qint64(t)).toLocalTime().toString(QStringLiteral("HH:mm"));
            painter->drawText(QRectF(x - 30, plot.bottom() + 4, 60, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        }
        painter->setPen(QPen(m_axisColor, 1));
        painter->drawLine(plot.bottomLeft(), plot.bottomRight());
    }

    // Drawn after the axes so that the curve lies over the dotted marks. Points are joined as
    // given, without sorting by time.
    QPainterPath line;
    line.moveTo(at(data.front()));
    for (size_t i = 1; i < data.size(); ++i)
        line.lineTo(at(data[i]));
    painter->setPen(QPen(m_lineColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // A path with a start and no segment draws nothing, so a lone point is drawn as a dot.
    if (data.size() == 1)
        painter->drawPoint(at(data.front()));
    else
        painter->drawPath(line);
}
