#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

/**
 * A time chart of lines and filled areas over one value axis, with an optional rule at a time.
 * `lines` and `areas` are lists of {points: [QPointF(epoch ms, value)], color, dashed}; a
 * dashed line is 1 wide, 4 drawn and 3 blank. The value scale starts at zero and ends on a whole
 * mark (WeatherCharts::valueScale); the time range is that of the points and the rule. Axis
 * marks, grid and labels take `axisColor` and `textColor`, so the caller's palette colours all.
 */
class WeatherChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList lines MEMBER m_lines NOTIFY changed)
    Q_PROPERTY(QVariantList areas MEMBER m_areas NOTIFY changed)
    /** A time in epoch ms, or null/undefined for no rule. */
    Q_PROPERTY(QVariant cursor MEMBER m_cursor NOTIFY changed)
    Q_PROPERTY(QColor cursorColor MEMBER m_cursorColor NOTIFY changed)
    Q_PROPERTY(QString yLabel MEMBER m_yLabel NOTIFY changed)
    Q_PROPERTY(QColor axisColor MEMBER m_axisColor NOTIFY changed)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)

public:
    explicit WeatherChartItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QVariantList m_lines;
    QVariantList m_areas;
    QVariant m_cursor;
    QColor m_cursorColor;
    QString m_yLabel;
    QColor m_axisColor;
    QColor m_textColor;
    QFont m_font;
};
