/*
 * Draws a bar chart, side by side or stacked, in two stages. paint() turns the series it holds as
 * variants into rows of numbers and colours, then geometry() works out the plot, the domain, one
 * group per label and the bar rectangles from plain values alone. paint() draws that result in
 * order: value marks, bars, axis, labels. Both the domain and the bars read their numbers through
 * barValue(), so they agree on what counts as zero.
 */
#include "Design/PLBarChartItem.h"

#include "Design/Color.h"

#include <QtCore/QLocale>
#include <QtCore/QVariantMap>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Accepts a real QColor or, for any other variant, its text read as hex.
QColor barColorOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return Color::fromHex(v.toString());
}

// A row shorter than the labels, a negative number, NaN or infinity all count as 0, so no bar has
// a negative or undefined height. `series` must be a valid index.
double barValue(const std::vector<std::vector<double>> &values, size_t series, size_t label)
{
    const double raw = label < values[series].size() ? values[series][label] : 0;
    return std::isfinite(raw) && raw > 0 ? raw : 0;
}

/** The domain drawn: `yMax` when usable, else the tallest bar or column, else 100. */
double domainOf(const std::vector<std::vector<double>> &values, int labelCount, double yMax, bool stacked)
{
    if (std::isfinite(yMax) && yMax > 0)
        return yMax;
    double tallest = 0;
    for (int l = 0; l < labelCount; ++l) {
        double column = 0;
        for (size_t s = 0; s < values.size(); ++s) {
            const double v = barValue(values, s, size_t(l));
            // With 30 and 50 at one label, a stacked column is 80 tall, while side by side the
            // taller bar, 50, counts.
            column = stacked ? column + v : std::max(column, v);
        }
        tallest = std::max(tallest, column);
    }
    // The sum of finite values can still overflow to infinity, and all-zero data gives 0; neither
    // can be divided by, so both become 100.
    return std::isfinite(tallest) && tallest > 0 ? tallest : 100;
}

} // namespace

PLBarChartItem::Geometry PLBarChartItem::geometry(const QSizeF &size, const QFont &font, int labelCount,
                                                  const std::vector<std::vector<double>> &values, double yMax,
                                                  Layout layout)
{
    Geometry g;
    const QFontMetricsF metrics(font);
    const double left = layout.valueMarks ? metrics.horizontalAdvance(u"100"_s) + 8 : 4;
    // category labels may take two lines
    const double bottom = 2 * metrics.height() + 6;
    // With a font height of 15, `bottom` is 36: an item 100 high keeps a plot of 56, from y 4 to y
    // 60.
    g.plot = QRectF(left, 4, size.width() - left - 4, size.height() - 4 - bottom);
    g.domain = domainOf(values, labelCount, yMax, layout.stacked);
    // Returns with plot and domain set but no groups or bars, and keeps the division by labelCount
    // below from meeting zero.
    if (g.plot.width() <= 0 || g.plot.height() <= 0 || labelCount <= 0)
        return g;
    const double band = g.plot.width() / labelCount;
    for (int l = 0; l < labelCount; ++l)
        g.groups.emplace_back(g.plot.left() + l * band, g.plot.top(), band, g.plot.height());
    const int seriesCount = int(values.size());
    if (seriesCount == 0)
        return g;
    // Bars fill 80 % of the band, leaving a tenth free on each side. With a band of 100 and two
    // series, each slot is 40 wide, starting at 10 and 50; the gap of 1 then narrows the first bar
    // to 10.5 through 49.5.
    const double inner = band * 0.8;
    const double width = layout.stacked ? inner : inner / seriesCount;
    // a hairline between neighbours while the bars are wide enough to keep one
    const double gap = width >= 4 ? 1 : 0;
    g.bars.reserve(size_t(seriesCount) * size_t(labelCount));
    // Running sum of each label's column, kept unclipped; it is used only when stacked.
    std::vector<double> stackTop(size_t(labelCount), 0.0);
    for (int s = 0; s < seriesCount; ++s)
        for (int l = 0; l < labelCount; ++l) {
            const double v = barValue(values, size_t(s), size_t(l));
            const double x = g.groups[size_t(l)].left() + band * 0.1 + (layout.stacked ? 0 : s * width);
            double &base = stackTop[size_t(l)];
            const double from = layout.stacked ? std::min(base, g.domain) : 0;
            // Both ends are clipped to the domain. With a domain of 100, a base of 80 and a value
            // of 50, the bar runs from 80 to 100 and the base becomes 130; the next series then
            // starts and ends at 100 and has no height.
            const double to = std::min(from + v, g.domain);
            if (layout.stacked)
                base += v;
            // y grows downwards, so a bar's top is measured up from the plot's bottom.
            const double top = g.plot.bottom() - to / g.domain * g.plot.height();
            const double h = (to - from) / g.domain * g.plot.height();
            g.bars.push_back({s, l, QRectF(x + gap / 2, top, std::max(width - gap, 0.0), h)});
        }
    return g;
}

PLBarChartItem::PLBarChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &PLBarChartItem::changed, this, [this] { update(); });
}

void PLBarChartItem::paint(QPainter *painter)
{
    std::vector<std::vector<double>> values;
    std::vector<QColor> colors;
    values.reserve(size_t(m_series.size()));
    for (const QVariant &series : m_series) {
        const QVariantMap m = series.toMap();
        colors.push_back(barColorOf(m.value(u"color"_s)));
        std::vector<double> row;
        const QVariantList list = m.value(u"values"_s).toList();
        row.reserve(size_t(list.size()));
        for (const QVariant &v : list) {
            bool ok = false;
            const double number = v.toDouble(&ok);
            // A value that isn't a number becomes 0 instead of being dropped, which would shift
            // the later values under the wrong labels.
            row.push_back(ok ? number : 0);
        }
        values.push_back(std::move(row));
    }
    const Geometry g = geometry(size(), m_font, int(m_labels.size()), values, m_yMax, {m_stacked, m_valueMarks});
    if (g.plot.width() <= 0 || g.plot.height() <= 0)
        return;
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    if (m_valueMarks) {
        // value marks every quarter of the domain
        for (int q = 0; q <= 4; ++q) {
            // A domain of 80 gives marks at 0, 20, 40, 60 and 80.
            const double v = g.domain * q / 4;
            const double y = g.plot.bottom() - v / g.domain * g.plot.height();
            painter->setPen(QPen(m_axisColor, 1, Qt::DotLine));
            painter->drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
            painter->setPen(m_textColor);
            painter->drawText(QRectF(0, y - metrics.height() / 2, g.plot.left() - 4, metrics.height()),
                              Qt::AlignRight | Qt::AlignVCenter, QLocale().toString(v, 'f', 0));
        }
    }
    painter->setPen(Qt::NoPen);
    for (const Bar &bar : g.bars) {
        if (bar.rect.height() <= 0 || bar.rect.width() <= 0)
            continue;
        // colors and values were filled in the same loop, so the bar's series index fits both.
        painter->setBrush(colors[size_t(bar.series)]);
        painter->drawRect(bar.rect);
    }
    // Drawn after the bars so that their feet don't cover the axis.
    painter->setPen(QPen(m_axisColor, 1));
    painter->drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
    painter->setPen(m_textColor);
    // stacked columns are narrow: one label in so many, each on one line within its room
    size_t every = 1;
    if (m_stacked && !g.groups.empty()) {
        double widest = 0;
        for (const QString &label : m_labels)
            widest = std::max(widest, metrics.horizontalAdvance(label) + 4);
        // A widest label of 50, margin included, over bands of 20 gives 2.5, rounded up to one
        // label in 3.
        every = size_t(std::max(1.0, std::ceil(widest / g.groups.front().width())));
    }
    for (size_t l = 0; l < g.groups.size(); ++l) {
        // Counts back from the last group: with 8 groups and one label in 3, the groups 1, 4 and 7
        // are labelled.
        if (l % every != (g.groups.size() - 1) % every)
            continue; // the newest keeps its label
        const QRectF &band = g.groups[l];
        if (m_stacked) {
            // The room is centred on its band and spans `every` bands, so neighbouring labels meet
            // but don't overlap.
            const QRectF room(band.center().x() - band.width() * every / 2.0, g.plot.bottom() + 4,
                              band.width() * every, metrics.height());
            painter->drawText(room, Qt::AlignHCenter | Qt::AlignTop, m_labels.value(qsizetype(l)));
            continue;
        }
        const QRectF label(band.left() + 1, g.plot.bottom() + 4, band.width() - 2, 2 * metrics.height());
        // Elided to twice the width because the text then wraps over the two lines that geometry()
        // reserved under the plot.
        const QString text = metrics.elidedText(m_labels.value(qsizetype(l)), Qt::ElideRight, label.width() * 2);
        painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}
