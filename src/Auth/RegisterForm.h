#pragma once

#include "Core/Async.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthStore;

/**
 * The invitation sign-up screen's state: the invitation check of the token it is given
 * (a link or a bare token), the form entries with their enabling rule, and the
 * registration through the account store. Main thread.
 */
class RegisterForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialToken READ initialToken WRITE setInitialToken NOTIFY initialTokenChanged)
    Q_PROPERTY(InviteState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString token READ token NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY entriesChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY entriesChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY entriesChanged)
    Q_PROPERTY(bool showsPasswordHint READ showsPasswordHint NOTIFY entriesChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    enum class InviteState { Checking, Valid, Invalid };
    Q_ENUM(InviteState)

    /** Over AuthStore::shared(). */
    explicit RegisterForm(QObject *parent = nullptr);
    RegisterForm(AuthStore &store, QObject *parent);

    [[nodiscard]] const QString &initialToken() const { return m_initialToken; }
    /** Each different token starts a new check; a check still running is dropped. */
    void setInitialToken(const QString &token);
    [[nodiscard]] InviteState state() const { return m_state; }
    [[nodiscard]] const QString &token() const { return m_token; }
    [[nodiscard]] const QString &email() const { return m_email; }
    [[nodiscard]] const QString &firstName() const { return m_firstName; }
    void setFirstName(const QString &text);
    [[nodiscard]] const QString &lastName() const { return m_lastName; }
    void setLastName(const QString &text);
    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &text);
    [[nodiscard]] bool showsPasswordHint() const;
    [[nodiscard]] bool canSubmit() const;

    /** Creates the account (names trimmed of spaces and tabs); nothing when canSubmit is false. */
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void initialTokenChanged();
    void stateChanged();
    void emailChanged();
    void entriesChanged();
    void canSubmitChanged();

private:
    QCoro::Task<> check(QString raw);
    void setState(InviteState state);

    AuthStore &m_store;
    Generation m_checks;
    QString m_initialToken;
    InviteState m_state = InviteState::Checking;
    QString m_token;
    QString m_email;
    QString m_firstName;
    QString m_lastName;
    QString m_password;
};
