#pragma once

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusMessage;

/**
 * Whether the desktop asks for a dark appearance: the desktop portal's "color-scheme"
 * setting when a session bus offers one (followed live), else the lightness of the
 * application palette's window colour. Without a bus or a portal it falls back quietly.
 * Main thread.
 */
class SystemAppearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    /** Reads the portal over the session bus. */
    explicit SystemAppearance(QObject *parent = nullptr);
    /** Reads the portal over `bus` (tests pass a private bus). */
    explicit SystemAppearance(const QDBusConnection &bus, QObject *parent = nullptr);

    /** The program's instance, created on first use for the session bus. */
    [[nodiscard]] static SystemAppearance &shared();

    [[nodiscard]] bool isDark() const { return m_dark; }

    /**
     * The appearance of a portal "color-scheme" value: 1 is dark, 2 is light; 0 (no
     * preference) and unknown values give nullopt, so the palette decides.
     */
    [[nodiscard]] static std::optional<bool> darkFromPortal(uint value);

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void watchPortal();
    void onReadFinished(QDBusPendingCallWatcher *call);
    void applyPortalValue(const QVariant &value);
    void update();

    QDBusConnection m_bus;
    std::optional<bool> m_portalDark;
    bool m_dark = false;
};
