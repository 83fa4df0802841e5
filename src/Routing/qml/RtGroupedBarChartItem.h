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
 * A bar chart of categories along x, the bars of one category side by side, one per series, over
 * a fixed value domain from 0 to `yMax` with about four value marks. `labels` are the
 * categories in order; `series` holds each series as {color, values}, one value per label (a
 * missing or non-finite value is a bar of no height, one past the domain stops at its top).
 */
class RtGroupedBarChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels MEMBER m_labels NOTIFY changed)
    Q_PROPERTY(QVariantList series MEMBER m_series NOTIFY changed)
    Q_PROPERTY(double yMax MEMBER m_yMax NOTIFY changed)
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
    };
    /** Where everything goes in an item of that size; values[series][label]. */
    [[nodiscard]] static Geometry geometry(const QSizeF &size, const QFont &font, int labelCount,
                                           const std::vector<std::vector<double>> &values, double yMax);

    explicit RtGroupedBarChartItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QStringList m_labels;
    QVariantList m_series;
    double m_yMax = 100;
    QColor m_axisColor;
    QColor m_textColor;
    QFont m_font;
};
