#pragma once

#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

/**
 * The program's bar chart: categories along x over a value domain from 0 to `yMax`. Grouped,
 * the bars of one category stand side by side, one per series; `stacked`, they stand on each
 * other in series order (the first at the bottom), one column per category. `labels` are the
 * categories in order; `series` holds each series as {color, values}, one value per label (a
 * missing, negative or non-finite value is a bar of no height, one past the domain stops at its
 * top). A `yMax` of 0 or less takes the tallest bar or column. `valueMarks` draws about four
 * value marks at the left; without them the plot takes the whole width.
 */
class PLBarChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels MEMBER m_labels NOTIFY changed)
    Q_PROPERTY(QVariantList series MEMBER m_series NOTIFY changed)
    Q_PROPERTY(double yMax MEMBER m_yMax NOTIFY changed)
    Q_PROPERTY(bool stacked MEMBER m_stacked NOTIFY changed)
    Q_PROPERTY(bool valueMarks MEMBER m_valueMarks NOTIFY changed)
    Q_PROPERTY(QColor axisColor MEMBER m_axisColor NOTIFY changed)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)

public:
    struct Bar
    {
        int series = 0;
        int label = 0;
        QRectF rect;
    };
    struct Geometry
    {
        QRectF plot;
        /** The band of each category, its label centred under it. */
        std::vector<QRectF> groups;
        std::vector<Bar> bars;
        /** The top of the value domain drawn. */
        double domain = 0;
    };
    struct Layout
    {
        bool stacked = false;
        bool valueMarks = true;
    };
    /** Where everything goes in an item of that size; values[series][label]. */
    [[nodiscard]] static Geometry geometry(const QSizeF &size, const QFont &font, int labelCount,
                                           const std::vector<std::vector<double>> &values, double yMax,
                                           Layout layout);
    /** The same, grouped, with value marks. */
    [[nodiscard]] static Geometry geometry(const QSizeF &size, const QFont &font, int labelCount,
                                           const std::vector<std::vector<double>> &values, double yMax)
    {
        return geometry(size, font, labelCount, values, yMax, Layout{false, true});
    }

    explicit PLBarChartItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QStringList m_labels;
    QVariantList m_series;
    double m_yMax = 100;
    bool m_stacked = false;
    bool m_valueMarks = true;
    QColor m_axisColor;
    QColor m_textColor;
    QFont m_font;
};
