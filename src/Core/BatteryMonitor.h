#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtDBus/QDBusConnection>

#include <optional>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

/**
 * Battery figures and the desktop's power-saving mode. The battery is reported full and
 * charging once started, with no sampling: the level stays 1.0, the drain and time to empty
 * stay absent. The low-power flag follows the power-profiles daemon: true while its
 * "ActiveProfile" is "power-saver", read with asynchronous calls and followed through its
 * PropertiesChanged signal and the coming and going of its bus name; false without the
 * daemon. Main thread only.
 */
class BatteryMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double level READ level CONSTANT)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY isChargingChanged)
    Q_PROPERTY(bool isLowPowerMode READ isLowPowerMode NOTIFY isLowPowerModeChanged)
    /** Null when absent. */
    Q_PROPERTY(QVariant drainPerHour READ drainPerHourValue CONSTANT)
    /** Null when absent. */
    Q_PROPERTY(QVariant timeToEmpty READ timeToEmptyValue CONSTANT)

public:
    /** Where a power-profiles daemon answers: bus name, object path and interface. */
    struct ProfileService
    {
        QString service;
        QString path;
        QString interface;
    };
    /** The daemon's current name first, then the one older releases use. */
    [[nodiscard]] static std::vector<ProfileService> daemonServices();

    /** No power profile: the low-power flag stays false. */
    explicit BatteryMonitor(QObject *parent = nullptr);
    /** Follows the power profile of the first of `services` that answers on `bus` (tests pass the session bus). */
    BatteryMonitor(const QDBusConnection &bus, std::vector<ProfileService> services, QObject *parent = nullptr);

    /** The program's instance, on the system bus where the daemon lives, kept for the life of the process. */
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

    /** Whether a power profile name is the power-saving one. */
    [[nodiscard]] static bool isPowerSaver(const QVariant &profile);

Q_SIGNALS:
    void isChargingChanged();
    void isLowPowerModeChanged();

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage &message);

private:
    [[nodiscard]] QVariant drainPerHourValue() const;
    [[nodiscard]] QVariant timeToEmptyValue() const;
    void setIsCharging(bool isCharging);
    void setIsLowPowerMode(bool lowPower);
    /** Asks the daemon at `index` for its profile; on failure the next one is asked. */
    void readProfile(std::size_t index);
    void onProfileRead(QDBusPendingCallWatcher *call, std::size_t index);

    double m_level = 1.0;
    bool m_isCharging = false;
    bool m_isLowPowerMode = false;
    std::optional<double> m_drainPerHour;
    std::optional<double> m_timeToEmpty;
    bool m_started = false;
    QDBusConnection m_bus{QString()};
    std::vector<ProfileService> m_services;
    /** Counts the reads asked, so that an answer overtaken by a newer read is dropped. */
    quint64 m_readSerial = 0;
};
