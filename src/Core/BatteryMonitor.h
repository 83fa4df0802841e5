#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <optional>

/**
 * Battery figures. On this platform it reports a full battery that is charging once
 * started, with no sampling: the level stays 1.0, the drain and time to empty stay absent
 * and the low-power flag stays false. Main thread only.
 */
class BatteryMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double level READ level CONSTANT)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY isChargingChanged)
    Q_PROPERTY(bool isLowPowerMode READ isLowPowerMode CONSTANT)
    /** Null when absent. */
    Q_PROPERTY(QVariant drainPerHour READ drainPerHourValue CONSTANT)
    /** Null when absent. */
    Q_PROPERTY(QVariant timeToEmpty READ timeToEmptyValue CONSTANT)

public:
    explicit BatteryMonitor(QObject *parent = nullptr);

    /** The program's instance, created on first use and kept for the life of the process. */
    [[nodiscard]] static BatteryMonitor &shared();

    /** Marks the battery as charging; only the first call does anything. */
    void start();

    /** Charge as a fraction, 0 to 1. */
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] bool isCharging() const { return m_isCharging; }
    [[nodiscard]] bool isLowPowerMode() const { return m_isLowPowerMode; }
    /** Fraction of charge lost per hour; never measured here. */
    [[nodiscard]] std::optional<double> drainPerHour() const { return m_drainPerHour; }
    /** Hours until empty; never estimated here. */
    [[nodiscard]] std::optional<double> timeToEmpty() const { return m_timeToEmpty; }

Q_SIGNALS:
    void isChargingChanged();

private:
    [[nodiscard]] QVariant drainPerHourValue() const;
    [[nodiscard]] QVariant timeToEmptyValue() const;
    void setIsCharging(bool isCharging);

    double m_level = 1.0;
    bool m_isCharging = false;
    bool m_isLowPowerMode = false;
    std::optional<double> m_drainPerHour;
    std::optional<double> m_timeToEmpty;
    bool m_started = false;
};
