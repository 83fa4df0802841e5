#pragma once

// A power-profiles daemon of the test's own on the session bus (the tests run inside
// dbus-run-session), under a bus name no other test process uses, for BatteryMonitor.
#include "Core/BatteryMonitor.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

/** The daemon as far as the profile goes; `announce` sends its PropertiesChanged, as the daemon does. */
class FakePowerProfiles : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    static constexpr char16_t kPath[] = u"/net/hadess/PowerProfiles";
    static constexpr char16_t kInterface[] = u"net.hadess.PowerProfiles";

    /** Registers on the session bus; false (and nothing registered) without one. */
    bool registerOnBus();
    void unregisterFromBus();
    [[nodiscard]] QDBusConnection bus() const { return m_bus; }

    /** This process's bus name, with `suffix` for a name nobody holds. */
    [[nodiscard]] static QString serviceName(const char *suffix = "");
    /** Where a monitor finds this daemon (or, with a suffix, finds none). */
    [[nodiscard]] static BatteryMonitor::ProfileService service(const char *suffix = "");

    /** Sets the profile and announces it, with its value or, `withValue` false, only its name. */
    bool announce(const QString &profile, bool withValue = true);
    [[nodiscard]] QString activeProfile() const { return profile; }

    QString profile = QStringLiteral("balanced");

private:
    QDBusConnection m_bus{QString()};
};
