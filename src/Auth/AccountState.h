#pragma once

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

class AuthStore;
class NetworkMonitor;

/** A vessel of the signed-in account, as the account menu offers it. */
struct AccountVesselRow
{
    Q_GADGET
    QML_VALUE_TYPE(accountVesselRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString name;

    friend bool operator==(const AccountVesselRow &, const AccountVesselRow &) = default;
};

/**
 * The account store and the network state as the views read them (QML singleton `Account`):
 * who is signed in, the busy mark, the last error and notice, the vessels, and the
 * actions the toolbar and the sign-in flow start without waiting for them. Main thread.
 */
class AccountState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Account)
    QML_SINGLETON
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QList<AccountVesselRow> vessels READ vessels NOTIFY userChanged)
    Q_PROPERTY(QString selectedVesselId READ selectedVesselId NOTIFY selectedVesselChanged)
    Q_PROPERTY(QString selectedVesselName READ selectedVesselName NOTIFY selectedVesselChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)

public:
    AccountState(AuthStore &store, NetworkMonitor &network, QObject *parent = nullptr);

    /** The program's instance over AuthStore::shared() and NetworkMonitor::shared(). */
    [[nodiscard]] static AccountState &shared();
    /** QML singleton factory: the program's instance, still owned by C++. */
    static AccountState *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] AuthStore &store() const { return m_store; }
    [[nodiscard]] bool hasUser() const;
    [[nodiscard]] QString userId() const;
    [[nodiscard]] QString displayName() const;
    /** The account's vessels in the server's order. */
    [[nodiscard]] QList<AccountVesselRow> vessels() const;
    [[nodiscard]] QString selectedVesselId() const;
    [[nodiscard]] QString selectedVesselName() const;
    [[nodiscard]] bool isRestoring() const;
    [[nodiscard]] bool isWorking() const;
    [[nodiscard]] QString lastError() const;
    [[nodiscard]] QString notice() const;
    [[nodiscard]] bool isOnline() const;
    [[nodiscard]] bool isSigningOut() const;

    /** The current server's host for the server button; read anew at each call. */
    [[nodiscard]] Q_INVOKABLE QString serverLabel() const;
    /** The web application's address, shown in the invitation-link placeholder. */
    [[nodiscard]] Q_INVOKABLE QString webAppAddress() const;
    /** Opens "privacy", "terms", "support" or "waitlist" in the user's default application. */
    Q_INVOKABLE void openLegal(const QString &which) const;
    Q_INVOKABLE void selectVessel(const QString &vesselId);
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void userChanged();
    void selectedVesselChanged();
    void isRestoringChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void noticeChanged();
    void isOnlineChanged();
    void isSigningOutChanged();

private:
    AuthStore &m_store;
    NetworkMonitor &m_network;
};
