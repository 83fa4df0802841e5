#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthStore;

/** The sign-in screen's entries and its sign-in through the account store. Main thread. */
class LoginForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    /** Over AuthStore::shared(). */
    explicit LoginForm(QObject *parent = nullptr);
    LoginForm(AuthStore &store, QObject *parent);

    [[nodiscard]] const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] bool canSubmit() const;

    /**
     * Signs in with the trimmed e-mail and the password as typed; empties the password on
     * success. Nothing when canSubmit is false; failures show as the store's last error.
     */
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void canSubmitChanged();

private:
    AuthStore &m_store;
    QString m_email;
    QString m_password;
};
