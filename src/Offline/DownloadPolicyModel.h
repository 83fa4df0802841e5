#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BatteryMonitor;
class NetworkMonitor;
class OfflineStore;

/**
 * The download rules for the views: the block reason and the warnings of a download of a given
 * size, from the facts as they stand (the network monitor, the power profile, the offline store's
 * last free-space reading). `revision` moves whenever one of them changes, so a binding that
 * reads it is drawn again. Main thread only.
 */
class DownloadPolicyModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY factsChanged)

public:
    /** Over the program's monitors and offline store. */
    explicit DownloadPolicyModel(QObject *parent = nullptr);
    DownloadPolicyModel(NetworkMonitor &network, BatteryMonitor *battery, OfflineStore &offline,
                        QObject *parent = nullptr);

    [[nodiscard]] int revision() const { return m_revision; }

    /** The sentences to show before a download of `bytes` (null or undefined when unmeasured). */
    Q_INVOKABLE [[nodiscard]] QStringList warnings(const QVariant &bytes) const;
    /** Why such a download may not start ("" when it may); `large` applies the Wi-Fi-only switch. */
    Q_INVOKABLE [[nodiscard]] QString blockReason(const QVariant &bytes, bool large) const;

    /** A byte count from QML: a finite number, else none. */
    [[nodiscard]] static std::optional<qint64> bytesOf(const QVariant &value);

Q_SIGNALS:
    void factsChanged();

private:
    void follow();
    void bump();

    QPointer<NetworkMonitor> m_network;
    QPointer<BatteryMonitor> m_battery;
    QPointer<OfflineStore> m_offline;
    int m_revision = 0;
};
