#include "Logbook/LogbookFigureStrip.h"

#include "Design/PLFont.h"
#include "Design/Theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

/** The height of one line of `font`, as a text item lays it out. */
double figureLineHeight(const QFontMetricsF &metrics)
{
    return metrics.ascent() + metrics.descent();
}

} // namespace

LogbookFigureStrip::LogbookFigureStrip(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_fonts{PLFont::ui(10, QFont::DemiBold), PLFont::mono(18, QFont::Medium), PLFont::ui(10, QFont::Normal)}
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
    figuresSet();
}

void LogbookFigureStrip::setLabels(const QStringList &labels)
{
    if (m_labels == labels)
        return;
    m_labels = labels;
    figuresSet();
}

void LogbookFigureStrip::setValues(const QStringList &values)
{
    if (m_values == values)
        return;
    m_values = values;
    figuresSet();
}

void LogbookFigureStrip::setUnits(const QStringList &units)
{
    if (m_units == units)
        return;
    m_units = units;
    figuresSet();
}

void LogbookFigureStrip::figuresSet()
{
    const double label = figureLineHeight(QFontMetricsF(m_fonts[LabelFace]));
    const double figure = std::max(figureLineHeight(QFontMetricsF(m_fonts[ValueFace])),
                                   figureLineHeight(QFontMetricsF(m_fonts[UnitFace])));
    setImplicitHeight(std::ceil(kInset + std::ceil(label) + kGap + std::ceil(figure) + kInset));
    update();
    Q_EMIT figuresChanged();
}

std::pair<double, double> LogbookFigureStrip::tile(int index) const
{
    const double count = double(std::max<qsizetype>(1, m_labels.size()));
    const double share = width() / count;
    const double left = std::round(index * share);
    const double right = index + 1 == int(count) ? width() : std::round((index + 1) * share);
    return {left, right - left};
}

LogbookFigureStrip::TilePlaces LogbookFigureStrip::places(int index) const
{
    const QFontMetricsF labelMetrics(m_fonts[LabelFace]);
    const QFontMetricsF valueMetrics(m_fonts[ValueFace]);
    const QFontMetricsF unitMetrics(m_fonts[UnitFace]);
    const auto text = [](const QStringList &list, int at) { return at < list.size() ? list[at] : QString(); };
    const QString label = text(m_labels, index);
    const QString value = text(m_values, index);
    const QString unit = text(m_units, index);
    const auto [left, width] = tile(index);

    TilePlaces places;
    const double labelWidth = labelMetrics.horizontalAdvance(label);
    places.label = {left + std::round((width - std::ceil(labelWidth)) / 2), kInset, labelWidth,
                    figureLineHeight(labelMetrics)};
    const double valueWidth = valueMetrics.horizontalAdvance(value);
    const double unitWidth = unitMetrics.horizontalAdvance(unit);
    const double figureWidth = valueWidth + kGap + unitWidth;
    const double valueTop = kInset + std::ceil(places.label.height()) + kGap;
    places.value = {left + std::round((width - std::ceil(figureWidth)) / 2), valueTop, valueWidth,
                    figureLineHeight(valueMetrics)};
    // on the value's baseline
    const double baseline = valueTop + valueMetrics.ascent();
    places.unit = {places.value.x() + valueWidth + kGap, baseline - unitMetrics.ascent(), unitWidth,
                   figureLineHeight(unitMetrics)};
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
    painter->setClipRect(QRectF(0, 0, width(), height()));
    const auto draw = [painter](const QFont &font, const QColor &colour, const QRectF &box, const QString &text) {
        if (text.isEmpty())
            return;
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QPointF(box.x(), box.y() + QFontMetricsF(font).ascent()), text);
    };
    for (int i = 0; i < m_labels.size(); ++i) {
        const TilePlaces at = places(i);
        draw(m_fonts[LabelFace], palette.inkMuted, at.label, m_labels[i]);
        draw(m_fonts[ValueFace], palette.ink, at.value, i < m_values.size() ? m_values[i] : QString());
        draw(m_fonts[UnitFace], palette.inkMuted, at.unit, i < m_units.size() ? m_units[i] : QString());
    }
}
