#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtQml/qqml.h>

class AuthStore;

/**
 * The e-mail or password sheet of "Connexion & sécurité" (`kind` "email" or "password"): the
 * entries as typed, whether they may be sent, the one change in flight and its failure. On
 * success it hands its sentence to `saved` and asks to close. Main thread.
 */
class SecurityEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString title READ title NOTIFY kindChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY kindChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY entriesChanged)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY entriesChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY entriesChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY entriesChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY entriesChanged)
    Q_PROPERTY(bool mismatch READ mismatch NOTIFY entriesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit SecurityEditorModel(QObject *parent = nullptr);
    SecurityEditorModel(AuthStore &auth, QObject *parent);

    [[nodiscard]] const QString &kind() const { return m_kind; }
    /** Also puts the account's address in the e-mail entry, as the sheet opens with it. */
    void setKind(const QString &kind);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString footer() const;
    [[nodiscard]] const QString &email() const { return m_email; }
    void setEmail(const QString &text);
    [[nodiscard]] const QString &current() const { return m_current; }
    void setCurrent(const QString &text);
    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &text);
    [[nodiscard]] const QString &confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text);
    [[nodiscard]] bool valid() const;
    [[nodiscard]] bool mismatch() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const QString &error() const { return m_error; }

    /** Sends the change with the entries as they are now; nothing when not valid or already saving. */
    Q_INVOKABLE void save();

Q_SIGNALS:
    void kindChanged();
    void entriesChanged();
    void savingChanged();
    void errorChanged();
    /** The change was accepted: the sentence for the pane's status line. */
    void saved(const QString &sentence);
    /** The sheet's work is done: it closes. */
    void finished();

private:
    QCoro::Task<> run(QString kind, QString email, QString current, QString password);
    void setSaving(bool saving);
    void setError(const QString &text);
    void setEntry(QString &entry, const QString &text);

    AuthStore &m_auth;
    QString m_kind = QStringLiteral("email");
    QString m_email;
    QString m_current;
    QString m_password;
    QString m_confirmation;
    bool m_saving = false;
    QString m_error;
};
