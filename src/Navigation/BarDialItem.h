#pragma once

#include <QtGui/QColor>
#include <QtQuick/QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/**
 * The drawing of a bar dial, back to front: the ring, the close-hauled sectors of a relative
 * dial (green from 0° to 60°, red from 300° to 360°), twelve ticks and, when there is an
 * angle, the needle 34 points from the centre (toward the centre for the wind, along the
 * bearing for the compass). Angles are degrees, 0 at the top, clockwise.
 */
class BarDialItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double angle MEMBER m_angle NOTIFY changed)
    Q_PROPERTY(bool hasAngle MEMBER m_hasAngle NOTIFY changed)
    Q_PROPERTY(bool relative MEMBER m_relative NOTIFY changed)
    Q_PROPERTY(QColor ringColor MEMBER m_ringColor NOTIFY changed)
    Q_PROPERTY(QColor tickColor MEMBER m_tickColor NOTIFY changed)
    Q_PROPERTY(QColor needleColor MEMBER m_needleColor NOTIFY changed)
    Q_PROPERTY(QColor portColor MEMBER m_portColor NOTIFY changed)
    Q_PROPERTY(QColor starboardColor MEMBER m_starboardColor NOTIFY changed)

public:
    static constexpr double kTickRadius = 44;
    static constexpr double kNeedleRadius = 34;

    explicit BarDialItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    double m_angle = 0;
    bool m_hasAngle = false;
    bool m_relative = false;
    QColor m_ringColor;
    QColor m_tickColor;
    QColor m_needleColor;
    QColor m_portColor;
    QColor m_starboardColor;
};
