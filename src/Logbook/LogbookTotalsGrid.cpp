/*
 * Draws a row-wrapping grid of label, figure and unit tiles as one painted item. The setters store
 * their value and call relayout, which drops the cached places, recomputes the implicit height and
 * asks for a repaint. The next call to places lays out the whole grid with layOut and keeps it
 * until a setter or a width change drops it again. Painting then only draws the frames and the
 * glyphs already shaped there, so colours are read at paint time and a palette change needs no new
 * layout.
 */
#include "Logbook/LogbookTotalsGrid.h"

#include "Design/PLFont.h"
#include "Design/PLTone.h"
#include "Design/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** The eyebrow caption as a text item shows it: upper case, tracked. */
QFont eyebrowFace()
{
    // Upper case comes from the font alone: the stored label keeps its own case, which is what
    // spokenText returns.
    QFont font = PLFont::eyebrow();
    font.setCapitalization(QFont::AllUppercase);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.55);
    return font;
}

// The figure's face at any size; setPixelSize replaces the full size that the face was asked for.
QFont valueFace(int pixelSize)
{
    QFont font = PLFont::mono(LogbookTotalsGrid::kValueSize, QFont::Medium);
    font.setPixelSize(pixelSize);
    return font;
}

/** `text` shaped on one line in `font`, its box's top left at `topLeft`. */
LogbookTotalsGrid::Shown shape(const QFont &font, const QString &text, QPointF topLeft)
{
    LogbookTotalsGrid::Shown shown;
    shown.text = text;
    // Empty text keeps a box of no size, a zero ascent and no glyphs, so it takes no width and
    // draws nothing.
    shown.box.moveTopLeft(topLeft);
    if (text.isEmpty())
        return shown;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // With the line at the origin, glyph positions are relative to the box's top left. A shaped
    // text can thus be moved by moving its box alone.
    line.setPosition({0, 0});
    layout.endLayout();
    shown.box.setSize({line.naturalTextWidth(), line.height()});
    shown.ascent = line.ascent();
    shown.glyphs = layout.glyphRuns();
    return shown;
}

} // namespace

// Fonts and metrics are listed in the order of the Face enum, which indexes both; m_fonts must
// stay declared before m_metrics, which is built from it.
LogbookTotalsGrid::LogbookTotalsGrid(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_fonts{eyebrowFace(), valueFace(kValueSize), PLFont::ui(12, QFont::Medium)}
    , m_metrics{QFontMetricsF(m_fonts[LabelFace]), QFontMetricsF(m_fonts[ValueFace]), QFontMetricsF(m_fonts[UnitFace])}
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
    updateHeight();
}

void LogbookTotalsGrid::setTiles(const QVariantList &tiles)
{
    if (m_tiles == tiles)
        return;
    m_tiles = tiles;
    m_texts.clear();
    m_texts.reserve(size_t(tiles.size()));
    for (const QVariant &tile : tiles) {
        const QVariantMap map = tile.toMap();
        m_texts.push_back({map.value(u"label"_s).toString(), map.value(u"value"_s).toString(),
                           map.value(u"unit"_s).toString()});
    }
    // Laid out before the signal, so that a listener already reads the new height and places.
    relayout();
    Q_EMIT tilesChanged();
}

void LogbookTotalsGrid::setMinimum(double minimum)
{
    if (m_minimum == minimum)
        return;
    m_minimum = minimum;
    relayout();
    Q_EMIT minimumChanged();
}

void LogbookTotalsGrid::setGap(double gap)
{
    if (m_gap == gap)
        return;
    m_gap = gap;
    relayout();
    Q_EMIT gapChanged();
}

// Reads the full texts, not the ones cut short for drawing; empty parts leave no stray space.
QString LogbookTotalsGrid::spokenText() const
{
    QStringList spoken;
    for (const Tile &tile : m_texts) {
        QStringList parts;
        for (const QString *part : {&tile.label, &tile.value, &tile.unit}) {
            if (!part->isEmpty())
                parts.append(*part);
        }
        spoken.append(parts.join(u' '));
    }
    return spoken.join(u", "_s);
}

int LogbookTotalsGrid::columns() const
{
    // n columns need n * minimum + (n - 1) * gap, hence the gap added to the width. With 140 and
    // 10, a width of 590 gives 600 / 150 = 4 columns, and 589 gives 3. A narrower grid than one
    // tile still has one column.
    return std::max(1, int(std::floor((width() + m_gap) / (m_minimum + m_gap))));
}

double LogbookTotalsGrid::tileHeight() const
{
    // Measured with the full-size figure, so tiles whose figure shrinks keep the same height as
    // the others.
    const QFontMetricsF &value = m_metrics[ValueFace];
    const QFontMetricsF &unit = m_metrics[UnitFace];
    // the unit hangs from the figure's baseline
    const double figure = std::max(PLFont::lineHeight(value), value.ascent() - unit.ascent() + PLFont::lineHeight(unit));
    return kInset + std::ceil(PLFont::lineHeight(m_metrics[LabelFace])) + kLabelGap + std::ceil(figure) + kInset;
}

void LogbookTotalsGrid::updateHeight()
{
    const int count = int(m_texts.size());
    // Division rounded up: 5 tiles in 4 columns give (5 + 3) / 4 = 2 rows.
    const int rows = count == 0 ? 0 : (count + columns() - 1) / columns();
    setImplicitHeight(rows == 0 ? 0 : rows * tileHeight() + (rows - 1) * m_gap);
}

void LogbookTotalsGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Height has no part in the layout. Since relayout itself sets the implicit height, answering
    // height changes too could call it again from within.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

const LogbookTotalsGrid::TilePlaces &LogbookTotalsGrid::places(int index) const
{
    // The reference returned holds only until the next relayout; an index out of range gets an
    // empty tile.
    if (!m_places) {
        m_places.emplace();
        m_places->reserve(m_texts.size());
        for (int i = 0; i < int(m_texts.size()); ++i)
            m_places->push_back(layOut(i));
    }
    static const TilePlaces none;
    return index >= 0 && index < int(m_places->size()) ? (*m_places)[size_t(index)] : none;
}

void LogbookTotalsGrid::relayout()
{
    // Dropped first, so that whatever answers the height change reads places for the new state.
    m_places.reset();
    updateHeight();
    update();
}

LogbookTotalsGrid::TilePlaces LogbookTotalsGrid::layOut(int index) const
{
    TilePlaces places;
    const Tile &tile = m_texts[size_t(index)];
    const int across = columns();
    // At width 460 with 3 columns and a gap of 10, cell is 146.67 and step 156.67: frames run 0 to
    // 147, 157 to 303 and 313 to 460. Rounding the edges rather than the widths keeps errors from
    // adding up across a row.
    const double cell = (width() - (across - 1) * m_gap) / across;
    const double step = cell + m_gap;
    const int column = index % across;
    const int row = index / across;
    // each frame on whole pixels, inside the grid
    const double left = std::round(column * step);
    const double right = std::max(left, std::min(std::round(column * step + cell), std::floor(width())));
    const double height = tileHeight();
    places.frame = {left, row * (height + m_gap), right - left, height};

    const double inner = std::max(0.0, places.frame.width() - 2 * kInset);
    const double x = left + kInset;
    const double labelTop = places.frame.y() + kInset;
    places.label = shape(m_fonts[LabelFace], tile.label, {x, labelTop});
    if (places.label.box.width() > inner)
        places.label = shape(m_fonts[LabelFace], m_metrics[LabelFace].elidedText(tile.label, Qt::ElideRight, inner),
                             {x, labelTop});

    // The figure's room: its own width at full size, less what the unit needs of the tile.
    const double valueTop = labelTop + std::ceil(PLFont::lineHeight(m_metrics[LabelFace])) + kLabelGap;
    // Shaped before the figure because its width limits the figure's room; its position follows
    // once the baseline is known.
    places.unit = shape(m_fonts[UnitFace], tile.unit, {});
    const double unitWidth = places.unit.box.width();
    places.value = shape(m_fonts[ValueFace], tile.value, {x, valueTop});
    const double fullWidth = places.value.box.width();
    const double room = std::max(0.0, std::min(std::ceil(fullWidth) + 1,
                                               inner - (tile.unit.isEmpty() ? 0 : unitWidth + kUnitGap)));
    // In a frame 147 wide, inner is 119; a unit 20 wide leaves a room of 95. A figure 120 wide
    // then starts at floor(34 * 95 / 120) = 26 and steps down a pixel at a time while still too
    // wide, no lower than 19.
    if (fullWidth > room) {
        // The largest whole pixel size at which the figure fits its room: a figure's width goes
        // nearly as its size, so the first guess is at most a size or two too large.
        int size = std::clamp(int(std::floor(kValueSize * room / fullWidth)), kSmallestValueSize, kValueSize - 1);
        places.value = shape(valueFace(size), tile.value, {x, valueTop});
        while (places.value.box.width() > room && size > kSmallestValueSize)
            places.value = shape(valueFace(--size), tile.value, {x, valueTop});
        // at the smallest, cut short
        if (places.value.box.width() > room) {
            const QFont smallest = valueFace(size);
            places.value = shape(smallest, QFontMetricsF(smallest).elidedText(tile.value, Qt::ElideRight, room),
                                 {x, valueTop});
        }
        places.valueSize = size;
    }
    // 4 after the figure's room, on its baseline
    const double baseline = valueTop + places.value.ascent;
    // Placed from the room, not from the drawn width, so beside a shrunken figure the unit ends at
    // the tile's inner edge. The baseline uses the ascent of the figure as finally shaped.
    places.unit.box.moveTopLeft({x + room + kUnitGap, baseline - places.unit.ascent});
    return places;
}

void LogbookTotalsGrid::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    const PLPalette &palette = Theme::shared().palette();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto draw = [painter](const Shown &shown, const QColor &colour) {
        painter->setPen(colour);
        for (const QGlyphRun &run : shown.glyphs)
            painter->drawGlyphRun(shown.box.topLeft(), run);
    };
    // No pen, or the outline would be stroked around the fills and widen the rim.
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < int(m_texts.size()); ++i) {
        const TilePlaces &at = places(i);
        // the frame: its one-pixel rim inside its edge, as a bordered rectangle draws it
        painter->setBrush(palette.line);
        painter->drawRoundedRect(at.frame, kRadius, kRadius);
        painter->setBrush(palette.panel);
        painter->drawRoundedRect(at.frame.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < int(m_texts.size()); ++i) {
        const TilePlaces &at = places(i);
        painter->save();
        // The unit is never cut short, so one wider than its tile is clipped here, inside the rim.
        painter->setClipRect(at.frame.adjusted(1, 1, -1, -1));
        draw(at.label, palette.inkMuted);
        draw(at.value, palette.tone(PLTone::Tone::Neutral));
        draw(at.unit, palette.inkMuted);
        painter->restore();
    }
}
