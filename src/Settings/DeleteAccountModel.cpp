/*
 * Guards and runs a single account deletion: the typed entries and the saving flag decide through
 * AccountRules whether it may start, and a coroutine then awaits the store. Failure lowers the
 * flag and shows the error; success emits finished.
 */
#include "Settings/DeleteAccountModel.h"

#include "Account/AuthStore.h"
#include "Core/Async.h"
#include "Settings/AccountRules.h"

#include <QtCore/QPointer>

DeleteAccountModel::DeleteAccountModel(QObject *parent)
    : DeleteAccountModel(AuthStore::shared(), parent)
{
}

DeleteAccountModel::DeleteAccountModel(AuthStore &auth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
{
}

void DeleteAccountModel::setPassword(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT entriesChanged();
}

void DeleteAccountModel::setWord(const QString &text)
{
    if (m_word == text)
        return;
    m_word = text;
    Q_EMIT entriesChanged();
}

bool DeleteAccountModel::canDelete() const
{
    return AccountRules::deletionAllowed(m_saving, m_password, m_word);
}

void DeleteAccountModel::remove()
{
    if (!canDelete())
        return;
    // Raised before the coroutine starts, which makes canDelete false and a second call return at
    // once.
    setSaving(true);
    setError(QString());
    Async::spawn(run(m_password));
}

QCoro::Task<> DeleteAccountModel::run(QString password)
{
    // The sheet may be destroyed during the wait, so members are touched afterwards only if it
    // still exists.
    const QPointer<DeleteAccountModel> self(this);
    try {
        co_await m_auth.deleteAccount(password);
    } catch (...) {
        if (self) {
            setError(AuthStore::describe(std::current_exception()));
            setSaving(false);
        }
        co_return;
    }
    if (self)
        Q_EMIT finished();
}

void DeleteAccountModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
    // canDelete depends on the saving flag but notifies through entriesChanged.
    Q_EMIT entriesChanged();
}

void DeleteAccountModel::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}
