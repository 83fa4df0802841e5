#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <optional>

/**
 * Keeps the display awake while held, through the desktop's org.freedesktop.ScreenSaver
 * service on the session bus: an inhibition asked when held, released when let go or
 * destroyed. The calls never wait; without the service nothing happens. Main thread.
 */
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

    /** Speaks to `service` on `bus`: the desktop's unless a test gives its own. */
    explicit ScreenSaverInhibitor(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  const QString &service = kService, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    /** Holds or lets go of the inhibition; an equal value changes nothing. */
    void setHeld(bool held);
    [[nodiscard]] bool isHeld() const { return m_held; }
    /** The service's cookie while it inhibits for us. */
    [[nodiscard]] std::optional<uint> cookie() const { return m_cookie; }

Q_SIGNALS:
    /** The service granted or we released an inhibition. */
    void cookieChanged();

private:
    void inhibit();
    void release();

    QDBusConnection m_bus;
    QString m_service;
    bool m_held = false;
    /** An Inhibit call is under way. */
    bool m_asking = false;
    std::optional<uint> m_cookie;
};
