/*
 * Paints a row of figures, one tile per label, as a single item. Setters store a list and schedule
 * a repaint; no placement is cached, so paint() asks places() for each tile, and places() asks
 * tile() for its column at the current width. The constructor builds the fonts and metrics once,
 * and height, placing and drawing share them. Values and units may be shorter than the labels:
 * missing texts count as empty.
 */
#include "Logbook/LogbookFigureStrip.h"

#include "Design/PLFont.h"
#include "Design/Theme.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

// The metrics are built from m_fonts, so m_fonts must stay declared before m_metrics. Both arrays
// follow the order of Face.
LogbookFigureStrip::LogbookFigureStrip(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_fonts{PLFont::ui(10, QFont::DemiBold), PLFont::mono(18, QFont::Medium), PLFont::ui(10, QFont::Normal)}
    , m_metrics{QFontMetricsF(m_fonts[LabelFace]), QFontMetricsF(m_fonts[ValueFace]), QFontMetricsF(m_fonts[UnitFace])}
{
    setAntialiasing(true);
    // paint() reads the palette afresh, so a repaint is enough to follow a theme change.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
    // the faces alone set the height, whatever the texts
    const double label = PLFont::lineHeight(m_metrics[LabelFace]);
    const double figure = std::max(PLFont::lineHeight(m_metrics[ValueFace]), PLFont::lineHeight(m_metrics[UnitFace]));
    // Each line is rounded up by itself, as places() does for the label: heights of 12.4 and 21.2
    // give 8 + 13 + 2 + 22 + 8 = 53.
    setImplicitHeight(std::ceil(kInset + std::ceil(label) + kGap + std::ceil(figure) + kInset));
}

void LogbookFigureStrip::setLabels(const QStringList &labels)
{
    // An equal list neither repaints nor signals.
    if (m_labels == labels)
        return;
    m_labels = labels;
    update();
    Q_EMIT labelsChanged();
}

void LogbookFigureStrip::setValues(const QStringList &values)
{
    if (m_values == values)
        return;
    m_values = values;
    update();
    Q_EMIT valuesChanged();
}

void LogbookFigureStrip::setUnits(const QStringList &units)
{
    if (m_units == units)
        return;
    m_units = units;
    update();
    Q_EMIT unitsChanged();
}

std::pair<double, double> LogbookFigureStrip::tile(int index) const
{
    // At least one, so that an empty label list does not divide by zero.
    const double count = double(std::max<qsizetype>(1, m_labels.size()));
    const double share = width() / count;
    // Neighbours round the same product for their shared edge, so they meet without gap or
    // overlap: width 100 with three tiles gives edges 0, 33, 67 and 100.
    const double left = std::round(index * share);
    const double right = index + 1 == int(count) ? width() : std::round((index + 1) * share);
    return {left, right - left};
}

LogbookFigureStrip::TilePlaces LogbookFigureStrip::places(int index) const
{
    const auto text = [](const QStringList &list, int at) { return at < list.size() ? list[at] : QString(); };
    const auto [left, width] = tile(index);

    TilePlaces places;
    const double labelWidth = m_metrics[LabelFace].horizontalAdvance(text(m_labels, index));
    places.label = {left + std::round((width - std::ceil(labelWidth)) / 2), kInset, labelWidth,
                    PLFont::lineHeight(m_metrics[LabelFace])};
    const double valueWidth = m_metrics[ValueFace].horizontalAdvance(text(m_values, index));
    const double unitWidth = m_metrics[UnitFace].horizontalAdvance(text(m_units, index));
    const double figureWidth = valueWidth + kGap + unitWidth;
    const double valueTop = kInset + std::ceil(places.label.height()) + kGap;
    // A figure wider than its tile gets a negative offset and spills evenly to both sides: 50 in a
    // tile of 40 starts 5 before it.
    places.value = {left + std::round((width - std::ceil(figureWidth)) / 2), valueTop, valueWidth,
                    PLFont::lineHeight(m_metrics[ValueFace])};
    // on the value's baseline
    const double baseline = valueTop + m_metrics[ValueFace].ascent();
    places.unit = {places.value.x() + valueWidth + kGap, baseline - m_metrics[UnitFace].ascent(), unitWidth,
                   PLFont::lineHeight(m_metrics[UnitFace])};
    return places;
}

void LogbookFigureStrip::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    const PLPalette &palette = Theme::shared().palette();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.panelAlt);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), kRadius, kRadius);
    // Clips to the strip, not to each tile, so a wide text can run into its neighbour.
    painter->setClipRect(QRectF(0, 0, width(), height()));
    const auto draw = [this, painter](Face face, const QColor &colour, const QRectF &box, const QString &text) {
        if (text.isEmpty())
            return;
        painter->setFont(m_fonts[face]);
        painter->setPen(colour);
        // drawText takes a baseline point, hence the ascent added to the box's top.
        painter->drawText(QPointF(box.x(), box.y() + m_metrics[face].ascent()), text);
    };
    for (int i = 0; i < m_labels.size(); ++i) {
        const TilePlaces at = places(i);
        draw(LabelFace, palette.inkMuted, at.label, m_labels[i]);
        draw(ValueFace, palette.ink, at.value, i < m_values.size() ? m_values[i] : QString());
        draw(UnitFace, palette.inkMuted, at.unit, i < m_units.size() ? m_units[i] : QString());
    }
}
