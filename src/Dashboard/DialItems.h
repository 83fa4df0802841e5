#pragma once

#include "Dashboard/DialReadings.h"
#include "Dashboard/InstrumentItem.h"

/**
 * The wind dial as painted from its readings: the marker by side, the centre speed, the four
 * corners, the other wind and the waypoint dot. The central circle switches true and apparent
 * wind, the area over the top-left reading SOG and STW.
 */
class WindDial : public DialItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString windSwitchLabel READ windSwitchLabel NOTIFY readingsChanged)
    Q_PROPERTY(QString speedSwitchLabel READ speedSwitchLabel NOTIFY readingsChanged)
    Q_PROPERTY(QRectF windSwitchArea READ windSwitchArea NOTIFY areasChanged)
    Q_PROPERTY(QRectF speedSwitchArea READ speedSwitchArea NOTIFY areasChanged)

public:
    explicit WindDial(QQuickItem *parent = nullptr);

    [[nodiscard]] QString accessibleText() const override { return m_readings.accessibilityLabel; }
    [[nodiscard]] QString windSwitchLabel() const { return m_readings.windSwitchLabel; }
    [[nodiscard]] QString speedSwitchLabel() const { return m_readings.speedSwitchLabel; }
    /** The square around the central circle, which switches true and apparent wind. */
    [[nodiscard]] QRectF windSwitchArea() const;
    /** The area over the top-left reading, which switches SOG and STW. */
    [[nodiscard]] QRectF speedSwitchArea() const;
    [[nodiscard]] const DialReadings::WindReadings &readings() const { return m_readings; }
    Q_INVOKABLE QVariantMap tapped(double x, double y) const override;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void areasChanged();

protected:
    bool read() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    DialReadings::WindReadings m_readings;
};

/** The compass dial as painted from its readings; a tap anywhere switches course over ground and heading. */
class CompassDial : public DialItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CompassDial(QQuickItem *parent = nullptr);

    [[nodiscard]] QString accessibleText() const override { return m_readings.accessibilityLabel; }
    [[nodiscard]] const DialReadings::CompassReadings &readings() const { return m_readings; }
    Q_INVOKABLE QVariantMap tapped(double x, double y) const override;
    void paint(QPainter *painter) override;

protected:
    bool read() override;

private:
    DialReadings::CompassReadings m_readings;
};
