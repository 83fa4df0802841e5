#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthStore;

/**
 * The new-password screen's state: the reset token (given, or pasted as a link or code),
 * the new password twice with its rules, and the reset with its own busy and error state.
 * Main thread.
 */
class PasswordResetForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialToken READ initialToken WRITE setInitialToken NOTIFY initialTokenChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY entriesChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY entriesChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY entriesChanged)
    Q_PROPERTY(bool mismatch READ mismatch NOTIFY entriesChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    /** Over AuthStore::shared(). */
    explicit PasswordResetForm(QObject *parent = nullptr);
    PasswordResetForm(AuthStore &store, QObject *parent);

    [[nodiscard]] const QString &initialToken() const { return m_initialToken; }
    /** Also fills `token` while it is empty; a token already there is kept. */
    void setInitialToken(const QString &token);
    [[nodiscard]] const QString &token() const { return m_token; }
    void setToken(const QString &token);
    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] const QString &confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    /** The mismatch hint: a confirmation typed that differs from the password. */
    [[nodiscard]] bool mismatch() const;
    /** The button's rule: the password rules and a non-empty bare token. */
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] const QString &error() const { return m_error; }

    /** Sets the new password for the bare token; the token itself is left to the server. */
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void initialTokenChanged();
    void entriesChanged();
    void stateChanged();

private:
    void setEntry(QString &member, const QString &value);
    void finish(bool done, const QString &error);

    AuthStore &m_store;
    QString m_initialToken;
    QString m_token;
    QString m_password;
    QString m_confirmation;
    bool m_busy = false;
    bool m_done = false;
    QString m_error;
};
