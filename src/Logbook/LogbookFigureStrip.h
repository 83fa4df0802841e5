#pragma once

#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <array>

class QPainter;

/**
 * An outing card's strip of figures: on the panel's second colour with rounded corners, tiles of
 * equal width on whole pixels, each with its label over its value and unit, centred on whole
 * pixels in the width of the wider of the two; the unit sits 2 after the value, on its baseline.
 * What is wider than its tile stays inside the strip. One painted item: as items of their own,
 * with the bindings that place them, the three figures cost a card more than its thumbnail.
 * Follows the theme's palette. Main thread.
 */
class LogbookFigureStrip : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /** One label, value and unit per tile, in order; a tile for each label. */
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(QStringList values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QStringList units READ units WRITE setUnits NOTIFY unitsChanged)

public:
    static constexpr double kRadius = 6;
    /** Above the label, and below the taller of the value and the unit. */
    static constexpr double kInset = 8;
    /** Between the label and the value, and between the value and its unit. */
    static constexpr double kGap = 2;

    /** Where one tile's three texts are drawn: each box's top left and size, in the strip. */
    struct TilePlaces
    {
        QRectF label;
        QRectF value;
        QRectF unit;
    };

    explicit LogbookFigureStrip(QQuickItem *parent = nullptr);

    [[nodiscard]] const QStringList &labels() const { return m_labels; }
    void setLabels(const QStringList &labels);
    [[nodiscard]] const QStringList &values() const { return m_values; }
    void setValues(const QStringList &values);
    [[nodiscard]] const QStringList &units() const { return m_units; }
    void setUnits(const QStringList &units);

    /** The places of tile `index`'s texts at the strip's present width. */
    [[nodiscard]] TilePlaces places(int index) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void labelsChanged();
    void valuesChanged();
    void unitsChanged();

private:
    enum Face { LabelFace, ValueFace, UnitFace };

    /** Tile `index`'s left edge and width on whole pixels. */
    [[nodiscard]] std::pair<double, double> tile(int index) const;

    QStringList m_labels;
    QStringList m_values;
    QStringList m_units;
    std::array<QFont, 3> m_fonts;
    std::array<QFontMetricsF, 3> m_metrics;
};
