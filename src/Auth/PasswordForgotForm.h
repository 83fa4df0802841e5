#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthStore;

/**
 * The forgotten-password screen's state: the reset-link request with its own busy and
 * error state, the sent state, and the pasted link or code that leads to a new password.
 * Main thread.
 */
class PasswordForgotForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString pastedLink READ pastedLink WRITE setPastedLink NOTIFY pastedLinkChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool canRequest READ canRequest NOTIFY busyChanged)
    Q_PROPERTY(QString pastedToken READ pastedToken NOTIFY pastedLinkChanged)

public:
    static constexpr char16_t kRequestFailed[] = u"Demande impossible pour le moment.";

    /** Over AuthStore::shared(). */
    explicit PasswordForgotForm(QObject *parent = nullptr);
    PasswordForgotForm(AuthStore &store, QObject *parent);

    [[nodiscard]] const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] const QString &pastedLink() const { return m_pastedLink; }
    void setPastedLink(const QString &text);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool sent() const { return m_sent; }
    [[nodiscard]] const QString &error() const { return m_error; }
    /** The button's rule: an "@" in the address and no request under way. */
    [[nodiscard]] bool canRequest() const;
    /** The bare token of the pasted text; "Continuer" needs it non-empty. */
    [[nodiscard]] QString pastedToken() const;

    /** Asks for a reset link for the trimmed address, whatever it holds; nothing while busy. */
    Q_INVOKABLE void submit();
    /** "J'ai déjà un lien": the sent state, without a request. */
    Q_INVOKABLE void markSent() { setSent(true); }

Q_SIGNALS:
    void emailChanged();
    void pastedLinkChanged();
    void busyChanged();
    void sentChanged();
    void errorChanged();

private:
    void setBusy(bool busy);
    void setSent(bool sent);
    void setError(const QString &error);

    AuthStore &m_store;
    QString m_email;
    QString m_pastedLink;
    bool m_busy = false;
    bool m_sent = false;
    QString m_error;
};
