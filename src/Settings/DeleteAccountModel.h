#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtQml/qqml.h>

class AuthStore;

/**
 * The account deletion sheet: the password and the typed word, the one deletion in flight and
 * its failure. The deletion itself, and the forgetting of everything local that follows it,
 * belong to the account store. Main thread.
 */
class DeleteAccountModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY entriesChanged)
    Q_PROPERTY(QString word READ word WRITE setWord NOTIFY entriesChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY entriesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit DeleteAccountModel(QObject *parent = nullptr);
    DeleteAccountModel(AuthStore &auth, QObject *parent);

    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &text);
    [[nodiscard]] const QString &word() const { return m_word; }
    void setWord(const QString &text);
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const QString &error() const { return m_error; }

    /** Sends the deletion with the password as typed; nothing while it may not. */
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void entriesChanged();
    void savingChanged();
    void errorChanged();
    /** The account is gone: the sheet closes (saving stays true until then). */
    void finished();

private:
    QCoro::Task<> run(QString password);
    void setSaving(bool saving);
    void setError(const QString &text);

    AuthStore &m_auth;
    QString m_password;
    QString m_word;
    bool m_saving = false;
    QString m_error;
};
