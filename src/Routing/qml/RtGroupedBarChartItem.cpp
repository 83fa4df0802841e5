/*
 * Lays out and paints a grouped bar chart. paint turns the QML series into plain numbers and
 * colours, asks geometry for the rectangles, then draws value marks, bars, base line and labels in
 * that order, later ones over earlier ones. geometry is static and reads no item state, so a
 * layout can be computed without an item. Both work out the value domain by the same rule, and the
 * two must stay equal for the marks to match the bars.
 */
#include "RtGroupedBarChartItem.h"

#include <QtCore/QLocale>
#include <QtCore/QVariantMap>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Takes a real QColor or a colour text; a text that Qt cannot parse gives an invalid QColor.
QColor barColorOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return QColor::fromString(v.toString());
}

} // namespace

RtGroupedBarChartItem::Geometry RtGroupedBarChartItem::geometry(const QSizeF &size, const QFont &font, int labelCount,
                                                                const std::vector<std::vector<double>> &values,
                                                                double yMax)
{
    Geometry g;
    const QFontMetricsF metrics(font);
    const double left = metrics.horizontalAdvance(u"100"_s) + 8;
    // category labels may take two lines
    const double bottom = 2 * metrics.height() + 6;
    g.plot = QRectF(left, 4, size.width() - left - 4, size.height() - 4 - bottom);
    // Comes back with the plot but no groups or bars. paint tests the plot size again, so an item
    // with room but no labels still gets its marks and base line.
    if (g.plot.width() <= 0 || g.plot.height() <= 0 || labelCount <= 0)
        return g;
    const double band = g.plot.width() / labelCount;
    for (int l = 0; l < labelCount; ++l)
        g.groups.emplace_back(g.plot.left() + l * band, g.plot.top(), band, g.plot.height());
    const int seriesCount = int(values.size());
    if (seriesCount == 0)
        return g;
    // The bars take the middle 80% of a band, leaving 10% free on each side. With a band of 100
    // and two series, each bar has 40: they start at 10 and 50, and the gap makes them 39 wide
    // from 10.5 and 50.5.
    const double inner = band * 0.8;
    const double width = inner / seriesCount;
    // a hairline between neighbours while the bars are wide enough to keep one
    const double gap = width >= 4 ? 1 : 0;
    // A zero, negative or non-finite yMax falls back to 100, which also keeps the division below
    // away from zero.
    const double domain = std::isfinite(yMax) && yMax > 0 ? yMax : 100;
    g.bars.reserve(size_t(seriesCount) * size_t(labelCount));
    for (int s = 0; s < seriesCount; ++s)
        for (int l = 0; l < labelCount; ++l) {
            // A series shorter than the labels is filled up with zeros; values past the last label
            // are not read.
            const double raw = size_t(l) < values[size_t(s)].size() ? values[size_t(s)][size_t(l)] : 0;
            // The finite test comes first because std::clamp lets NaN through. In a domain of 100,
            // 130 becomes 100 and -5 becomes 0.
            const double v = std::isfinite(raw) ? std::clamp(raw, 0.0, domain) : 0;
            const double h = v / domain * g.plot.height();
            const double x = g.groups[size_t(l)].left() + band * 0.1 + s * width;
            g.bars.push_back({s, l, QRectF(x + gap / 2, g.plot.bottom() - h, std::max(width - gap, 0.0), h)});
        }
    return g;
}

RtGroupedBarChartItem::RtGroupedBarChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Each property notifies through `changed`, so this one connection repaints for all of them.
    connect(this, &RtGroupedBarChartItem::changed, this, [this] { update(); });
}

void RtGroupedBarChartItem::paint(QPainter *painter)
{
    std::vector<std::vector<double>> values;
    std::vector<QColor> colors;
    for (const QVariant &series : m_series) {
        const QVariantMap m = series.toMap();
        colors.push_back(barColorOf(m.value(u"color"_s)));
        std::vector<double> row;
        for (const QVariant &v : m.value(u"values"_s).toList()) {
            bool ok = false;
            const double number = v.toDouble(&ok);
            // An entry that is no number still takes its place as 0, so the values after it stay
            // under their own labels.
            row.push_back(ok ? number : 0);
        }
        values.push_back(std::move(row));
    }
    const Geometry g = geometry(size(), m_font, int(m_labels.size()), values, m_yMax);
    if (g.plot.width() <= 0 || g.plot.height() <= 0)
        return;
    const double domain = std::isfinite(m_yMax) && m_yMax > 0 ? m_yMax : 100;
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    // value marks every quarter of the domain
    for (int q = 0; q <= 4; ++q) {
        const double v = domain * q / 4;
        const double y = g.plot.bottom() - v / domain * g.plot.height();
        painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
        painter->drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        painter->setPen(m_textColor);
        painter->drawText(QRectF(0, y - metrics.height() / 2, g.plot.left() - 4, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, QLocale().toString(v, 'f', 0));
    }
    // The marks leave a text pen set; without this reset each bar would get an outline.
    painter->setPen(Qt::NoPen);
    for (const Bar &bar : g.bars) {
        if (bar.rect.height() <= 0 || bar.rect.width() <= 0)
            continue;
        // `colors` and `values` were filled in the same loop, so the series index of a bar fits
        // both.
        painter->setBrush(colors[size_t(bar.series)]);
        painter->drawRect(bar.rect);
    }
    painter->setPen(QPen(m_axisColor, 1));
    painter->drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
    painter->setPen(m_textColor);
    for (size_t l = 0; l < g.groups.size(); ++l) {
        const QRectF &band = g.groups[l];
        const QRectF label(band.left() + 1, g.plot.bottom() + 4, band.width() - 2, 2 * metrics.height());
        // Cut to twice the label width because the text may wrap onto two lines. There is one
        // group per label, so the index is within m_labels.
        const QString text = metrics.elidedText(m_labels.at(qsizetype(l)), Qt::ElideRight, label.width() * 2);
        painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}
