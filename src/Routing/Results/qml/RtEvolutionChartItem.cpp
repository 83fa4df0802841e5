#include "RtEvolutionChartItem.h"

#include "Design/Color.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointF>
#include <QtCore/QVariantMap>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> finiteNumber(const QVariant &v)
{
    bool ok = false;
    const double value = v.toDouble(&ok);
    if (!v.isValid() || v.isNull() || !ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** A colour given as a QColor or as a "#rrggbb" text (the colour kit's fallback when unreadable). */
QColor colorOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return Color::fromHex(v.toString());
}

/** A value mark's text: no more digits than the span needs. */
QString valueLabel(double v, double step)
{
    const int digits = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    return QLocale().toString(v, 'f', digits);
}

} // namespace

QRectF RtEvolutionChartItem::plotArea(const QSizeF &size, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double left = metrics.horizontalAdvance(u"0000"_s) + 6;
    const double bottom = metrics.height() + 4;
    return {left, 4, size.width() - left - 4, size.height() - 4 - bottom};
}

std::optional<double> RtEvolutionChartItem::instantAt(double x, const QRectF &plot, double t0, double t1)
{
    if (plot.width() <= 0 || plot.height() <= 0 || !std::isfinite(x) || !(t1 > t0))
        return std::nullopt;
    return t0 + (x - plot.left()) / plot.width() * (t1 - t0);
}

double RtEvolutionChartItem::xOf(double ms, const QRectF &plot, double t0, double t1)
{
    return plot.left() + (ms - t0) / (t1 - t0) * plot.width();
}

std::vector<double> RtEvolutionChartItem::timeMarks(double t0, double t1)
{
    std::vector<double> marks;
    if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0))
        return marks;
    static constexpr double minute = 60'000;
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080, 43200, 525600};
    double step = steps[std::size(steps) - 1] * minute;
    for (const double s : steps) {
        if ((t1 - t0) / (s * minute) <= 4) {
            step = s * minute;
            break;
        }
    }
    // marks on whole steps of local time
    const double offset = double(QDateTime::fromMSecsSinceEpoch(qint64(t0)).offsetFromUtc()) * 1000;
    for (double t = std::ceil((t0 + offset) / step) * step - offset; t <= t1 && marks.size() < 8; t += step)
        marks.push_back(t);
    return marks;
}

RtEvolutionChartItem::AxisLabels RtEvolutionChartItem::axisLabels(const QSizeF &size, const QFont &font, double y0, double y1,
                                                                 const std::vector<std::pair<double, QString>> &xMarks,
                                                                 double x0, double x1)
{
    AxisLabels labels;
    const QRectF plot = plotArea(size, font);
    if (plot.width() <= 0 || plot.height() <= 0 || !(x1 > x0) || !(y1 > y0) || !std::isfinite(y0) || !std::isfinite(y1))
        return labels;
    const QFontMetricsF metrics(font);
    const double height = metrics.height();
    const double xLabelsTop = plot.bottom() + 3;

    // value marks on the left: about four round values of the fixed domain
    const double raw = (y1 - y0) / 4;
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) {
            step = m * magnitude;
            break;
        }
    for (double v = std::ceil(y0 / step) * step; v <= y1 + step * 1e-6; v += step) {
        const double y = plot.bottom() - (v - y0) / (y1 - y0) * plot.height();
        AxisLabel label{y, {}, valueLabel(std::abs(v) < step * 1e-6 ? 0 : v, step)};
        const double width = metrics.horizontalAdvance(label.text);
        label.rect = QRectF(plot.left() - 4 - width, y - height / 2, width, height);
        // centred on its line, except where that would leave the item at the top or reach the
        // x labels at the bottom: the lowest value would sit on the first x label
        label.rect.moveBottom(std::min(label.rect.bottom(), xLabelsTop - 2));
        label.rect.moveTop(std::max(label.rect.top(), 0.0));
        labels.values.push_back(label);
    }
    for (const auto &[t, text] : xMarks) {
        const double x = xOf(t, plot, x0, x1);
        if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
            continue;
        const double width = metrics.horizontalAdvance(text);
        AxisLabel label{x, QRectF(x - width / 2, xLabelsTop, width, height), text};
        // the first and last marks' labels stay inside the item
        if (label.rect.right() > size.width())
            label.rect.moveRight(size.width());
        if (label.rect.left() < 0)
            label.rect.moveLeft(0);
        labels.marks.push_back(label);
    }
    return labels;
}

RtEvolutionChartItem::RtEvolutionChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &RtEvolutionChartItem::changed, this, [this] { update(); });
}

QVariant RtEvolutionChartItem::instantAtX(double x) const
{
    const std::optional<double> t = instantAt(x, plotArea(size(), m_font), m_tMin, m_tMax);
    return t ? QVariant(*t) : QVariant();
}

double RtEvolutionChartItem::xOfInstant(double ms) const
{
    return xOf(ms, plotArea(size(), m_font), m_tMin, m_tMax);
}

void RtEvolutionChartItem::paint(QPainter *painter)
{
    const QRectF plot = plotArea(size(), m_font);
    if (plot.width() <= 0 || plot.height() <= 0 || !(m_tMax > m_tMin) || !(m_yMax > m_yMin))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_font);
    auto at = [&](double t, double v) {
        return QPointF(xOf(t, plot, m_tMin, m_tMax), plot.bottom() - (v - m_yMin) / (m_yMax - m_yMin) * plot.height());
    };

    std::vector<std::pair<double, QString>> xMarks;
    if (m_xMarks.isEmpty()) {
        for (const double t : timeMarks(m_tMin, m_tMax))
            xMarks.emplace_back(t, QLocale().toString(QDateTime::fromMSecsSinceEpoch(qint64(t)).time(), QLocale::ShortFormat));
    } else {
        for (const QVariant &mark : m_xMarks) {
            const QVariantMap m = mark.toMap();
            if (const std::optional<double> v = finiteNumber(m.value(u"value"_s)))
                xMarks.emplace_back(*v, m.value(u"label"_s).toString());
        }
    }
    const AxisLabels labels = axisLabels(size(), m_font, m_yMin, m_yMax, xMarks, m_tMin, m_tMax);
    for (const AxisLabel &label : labels.values) {
        painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
        painter->drawLine(QPointF(plot.left(), label.at), QPointF(plot.right(), label.at));
        painter->setPen(m_textColor);
        painter->drawText(label.rect, Qt::AlignRight | Qt::AlignVCenter, label.text);
    }
    for (const AxisLabel &label : labels.marks) {
        painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
        painter->drawLine(QPointF(label.at, plot.top()), QPointF(label.at, plot.bottom() + 3));
        painter->setPen(m_textColor);
        painter->drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
    painter->setPen(QPen(m_axisColor, 1));
    painter->drawLine(plot.bottomLeft(), plot.bottomRight());

    painter->save();
    painter->setClipRect(plot.adjusted(-2, -2, 2, 2));
    auto drawLine = [&](const QVariantList &points, const QPen &pen) {
        if (points.isEmpty())
            return;
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (points.size() == 1) {
            const QPointF p = points.front().toPointF();
            painter->setPen(QPen(pen.color(), 3, Qt::SolidLine, Qt::RoundCap));
            painter->drawPoint(at(p.x(), p.y()));
            return;
        }
        QPainterPath path;
        // a long route has more points than pixels: one vertex per point is still cheap enough to draw
        bool first = true;
        for (const QVariant &v : points) {
            const QPointF p = v.toPointF();
            const QPointF q = at(p.x(), p.y());
            if (first)
                path.moveTo(q);
            else
                path.lineTo(q);
            first = false;
        }
        painter->drawPath(path);
    };
    QPen dashed(m_compareColor, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({5 / 1.5, 4 / 1.5}); // in pen widths: 5 and 4 points at 1.5
    for (const QVariant &series : m_lines) {
        const QVariantMap m = series.toMap();
        drawLine(m.value(u"points"_s).toList(),
                 QPen(colorOf(m.value(u"color"_s)), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    drawLine(m_compare, dashed);
    drawLine(m_values, QPen(m_lineColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->restore();

    if (const std::optional<double> cursor = finiteNumber(m_cursor)) {
        const QColor red = m_cursorColor;
        const double x = std::clamp(at(*cursor, m_yMin).x(), plot.left(), plot.right());
        painter->setPen(QPen(red, 1));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if (const std::optional<double> mark = finiteNumber(m_mark)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(red);
            painter->drawEllipse(QPointF(x, at(*cursor, *mark).y()), 3.5, 3.5);
        }
    }
}
