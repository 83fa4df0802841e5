#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQuick/QQuickPaintedItem>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

/**
 * A line chart of points (ms since 1970, value) in their order. The value range is
 * `yMin`…`yMax` when they differ, else the data's own; the time range is the data's. With
 * `showAxes`, hour-minute marks (local time) run along the bottom and value marks up the left.
 */
class TrendChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points MEMBER m_points NOTIFY changed)
    Q_PROPERTY(double yMin MEMBER m_yMin NOTIFY changed)
    Q_PROPERTY(double yMax MEMBER m_yMax NOTIFY changed)
    Q_PROPERTY(bool showAxes MEMBER m_showAxes NOTIFY changed)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor NOTIFY changed)
    Q_PROPERTY(QColor axisColor MEMBER m_axisColor NOTIFY changed)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)

public:
    explicit TrendChartItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QVariantList m_points;
    double m_yMin = 0;
    double m_yMax = 0;
    bool m_showAxes = false;
    QColor m_lineColor;
    QColor m_axisColor;
    QColor m_textColor;
    QFont m_font;
};
