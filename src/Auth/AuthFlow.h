#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthLinkInbox;
class AuthStore;

/**
 * The route of the sign-in flow: which of its four screens is on show, with the token the
 * sign-up and new-password screens start from. Starts on sign-in each time a flow is made;
 * links opened with the program move it to sign-up or new password. Moving to another
 * screen clears the account store's last error, which belongs to the screen left. Main thread.
 */
class AuthFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Route route READ route NOTIFY routeChanged)
    Q_PROPERTY(QString token READ token NOTIFY routeChanged)

public:
    enum class Route { Login, Register, Forgot, Reset };
    Q_ENUM(Route)

    /** Over AuthLinkInbox::shared() and AuthStore::shared(). */
    explicit AuthFlow(QObject *parent = nullptr);
    /** Follows the link waiting in `inbox`, then each one that arrives while the flow lives. */
    AuthFlow(AuthLinkInbox &inbox, AuthStore &store, QObject *parent = nullptr);

    [[nodiscard]] Route route() const { return m_route; }
    [[nodiscard]] const QString &token() const { return m_token; }

    Q_INVOKABLE void showLogin() { setRoute(Route::Login, {}); }
    Q_INVOKABLE void showForgot() { setRoute(Route::Forgot, {}); }
    /** Sign-up with the bare token of `pasted`; false (nothing changes) when it is empty. */
    Q_INVOKABLE bool showRegister(const QString &pasted);
    /** New password with the bare token of `pasted`, which may be empty. */
    Q_INVOKABLE void showReset(const QString &pasted);
    /** Follows an opened link; a link that is neither invitation nor reset changes nothing. */
    Q_INVOKABLE bool openLink(const QString &link);

Q_SIGNALS:
    void routeChanged();

private:
    void setRoute(Route route, const QString &token);
    void takeLink();

    AuthLinkInbox &m_inbox;
    AuthStore &m_store;

    Route m_route = Route::Login;
    QString m_token;
};
