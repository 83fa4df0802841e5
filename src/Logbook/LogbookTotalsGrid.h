#pragma once

#include <QtCore/QRectF>
#include <QtCore/QVariantList>
#include <QtGui/QGlyphRun>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <array>
#include <optional>
#include <vector>

class QPainter;

/**
 * The logbook's totals: framed tiles in as many columns of at least `minimum` as fit, `gap`
 * apart, rows wrapping below, each tile with its upper-case label over its figure and unit. The
 * figure shrinks (to 19 of its 34 pixels) to fit its tile before it is cut short; the unit sits
 * 4 after it, on its baseline. One painted item: as a card and a stat tile each, the four
 * totals cost the screen's first frame more than a card of the list.
 * Follows the theme's palette. Main thread.
 */
class LogbookTotalsGrid : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /** The tiles, in order: maps with "label", "value" and "unit". */
    Q_PROPERTY(QVariantList tiles READ tiles WRITE setTiles NOTIFY tilesChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged)
    /** Each tile's label, figure and unit, the tiles apart: what a screen reader says of the grid. */
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY tilesChanged)

public:
    static constexpr double kRadius = 6;
    static constexpr double kInset = 14;
    /** Between the label and the figure. */
    static constexpr double kLabelGap = 2;
    /** Between the figure and its unit. */
    static constexpr double kUnitGap = 4;
    static constexpr int kValueSize = 34;
    static constexpr int kSmallestValueSize = 19;

    /** One text as drawn: its box (top left at the line's top) and its shaped glyphs. */
    struct Shown
    {
        QRectF box;
        /** From the box's top to the baseline. */
        double ascent = 0;
        QString text;
        QList<QGlyphRun> glyphs;
    };

    /** Where one tile and its texts are drawn, in the grid, and the texts as drawn. */
    struct TilePlaces
    {
        QRectF frame;
        Shown label;
        Shown value;
        Shown unit;
        int valueSize = kValueSize;
    };

    explicit LogbookTotalsGrid(QQuickItem *parent = nullptr);

    [[nodiscard]] const QVariantList &tiles() const { return m_tiles; }
    void setTiles(const QVariantList &tiles);
    [[nodiscard]] double minimum() const { return m_minimum; }
    void setMinimum(double minimum);
    [[nodiscard]] double gap() const { return m_gap; }
    void setGap(double gap);
    [[nodiscard]] QString spokenText() const;

    /** The columns at the present width. */
    [[nodiscard]] int columns() const;
    /** Tile `index`'s frame and texts at the present width; laid out once for the tiles and width. */
    [[nodiscard]] const TilePlaces &places(int index) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void tilesChanged();
    void minimumChanged();
    void gapChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    enum Face { LabelFace, ValueFace, UnitFace };
    struct Tile
    {
        QString label;
        QString value;
        QString unit;
    };

    /** A tile's height, whatever its texts: its faces' lines and its insets. */
    [[nodiscard]] double tileHeight() const;
    void updateHeight();
    /** Tile `index` laid out at the present width. */
    [[nodiscard]] TilePlaces layOut(int index) const;
    /** The geometry or the texts changed: laid out again at the next reading, and painted. */
    void relayout();

    QVariantList m_tiles;
    std::vector<Tile> m_texts;
    double m_minimum = 140;
    double m_gap = 10;
    std::array<QFont, 3> m_fonts;
    std::array<QFontMetricsF, 3> m_metrics;
    mutable std::optional<std::vector<TilePlaces>> m_places;
};
