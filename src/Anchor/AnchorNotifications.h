#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <optional>

/**
 * The anchor alarm's desktop notifications. Every notification has the one key
 * "pelorin.anchor.alarm": a new one replaces the one shown, clear() withdraws it.
 */
class AnchorNotifications
{
public:
    static constexpr char16_t kIdentifier[] = u"pelorin.anchor.alarm";

    virtual ~AnchorNotifications() = default;
    /** The program's, over org.freedesktop.Notifications on the session bus. */
    [[nodiscard]] static AnchorNotifications &shared();

    /** Nothing to ask on this desktop: notifications need no permission. */
    virtual void requestAuthorization() {}
    /** Shows the notification now, replacing the one with the same key; never waits. */
    virtual void post(const QString &title, const QString &body, bool critical) = 0;
    /** Withdraws the notification shown, if any; never waits. */
    virtual void clear() = 0;
};

/**
 * Notifications through org.freedesktop.Notifications: urgency critical (2) for a critical
 * one, no expiry, the server's id kept so that the next one replaces it and clear() closes
 * it. Without a notification daemon the calls fail quietly. Main thread only.
 */
class AnchorDesktopNotifications : public QObject, public AnchorNotifications
{
    Q_OBJECT
public:
    /** Talks to the notification service on `bus` (the session bus by default). */
    explicit AnchorDesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void post(const QString &title, const QString &body, bool critical) override;
    void clear() override;
    /** The daemon's id of the notification shown, 0 when none (or its reply has not come yet). */
    [[nodiscard]] quint32 shownId() const { return m_shownId; }

private:
    void closeShown();

    QDBusConnection m_bus;
    quint32 m_shownId = 0; ///< the server's id of the notification shown, 0 when none
    quint32 m_closedId = 0; ///< the id last closed: a late reply that replaced it needs no second close
    quint64 m_sequence = 0; ///< raised by every post and clear: a late reply to an older one is closed
};
