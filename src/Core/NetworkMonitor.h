#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QNetworkInformation>

/** One reading of the platform's network state, as QNetworkInformation reports it. */
struct NetworkReading
{
    QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
    QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Unknown;
    bool metered = false;
    /** Low-data mode; QNetworkInformation has no such flag, so platform readings leave it false. */
    bool constrained = false;
};

/**
 * Whether the machine is online, a French label for the kind of connection, and whether
 * the connection is expensive or constrained, from QNetworkInformation's default backend.
 * Until the first reading is applied (hasResolved false) it reads as online with an empty
 * kind, so that nothing is held back before anyone measured; without a backend it stays
 * online. Main thread only.
 */
class NetworkMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(bool isExpensive READ isExpensive NOTIFY isExpensiveChanged)
    Q_PROPERTY(bool isConstrained READ isConstrained NOTIFY isConstrainedChanged)
    Q_PROPERTY(bool hasResolved READ hasResolved NOTIFY hasResolvedChanged)

public:
    explicit NetworkMonitor(QObject *parent = nullptr);

    /** The program's instance, created on first use and kept for the life of the process. */
    [[nodiscard]] static NetworkMonitor &shared();

    /**
     * Loads the platform backend, applies its current reading and follows its changes;
     * only the first call does anything.
     */
    void start();

    /**
     * Applies one reading: online, kind, expensive and constrained in that order, then
     * hasResolved. The monitor's own updates go through here.
     */
    void apply(const NetworkReading &reading);

    /** "Hors ligne", "Wi-Fi", "Cellulaire", "Filaire", "Autre" or "Inconnu" for a reading. */
    [[nodiscard]] static QString describe(const NetworkReading &reading);
    /**
     * Whether a reading counts as online: anything but disconnected, since an account server
     * on the local network is reachable without the internet; an unknown reachability
     * counts, like no backend.
     */
    [[nodiscard]] static bool isSatisfied(const NetworkReading &reading);

    [[nodiscard]] bool isOnline() const { return m_isOnline; }
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] bool isExpensive() const { return m_isExpensive; }
    [[nodiscard]] bool isConstrained() const { return m_isConstrained; }
    [[nodiscard]] bool hasResolved() const { return m_hasResolved; }

Q_SIGNALS:
    void isOnlineChanged();
    void kindChanged();
    void isExpensiveChanged();
    void isConstrainedChanged();
    void hasResolvedChanged();

private:
    void readPlatform();
    void setIsOnline(bool isOnline);
    void setKind(const QString &kind);
    void setIsExpensive(bool isExpensive);
    void setIsConstrained(bool isConstrained);
    void setHasResolved(bool hasResolved);

    bool m_isOnline = true;
    QString m_kind;
    bool m_isExpensive = false;
    bool m_isConstrained = false;
    bool m_hasResolved = false;
    bool m_started = false;
};
