/*
 * Collects token, password and confirmation, and runs the reset as a coroutine that ends in
 * finish. The three entries share setEntry and one signal, while busy, done, error and canSubmit
 * share stateChanged.
 */
#include "Auth/PasswordResetForm.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Auth/AuthLink.h"

#include <QtCore/QPointer>

PasswordResetForm::PasswordResetForm(QObject *parent)
    : PasswordResetForm(AuthStore::shared(), parent)
{
}

PasswordResetForm::PasswordResetForm(AuthStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void PasswordResetForm::setInitialToken(const QString &token)
{
    if (m_initialToken == token)
        return;
    m_initialToken = token;
    Q_EMIT initialTokenChanged();
    // Fills the entry only while it is empty, so a token the user has pasted survives a later
    // initial token.
    if (m_token.isEmpty())
        setToken(token);
}

void PasswordResetForm::setToken(const QString &token) { setEntry(m_token, token); }
void PasswordResetForm::setPassword(const QString &password) { setEntry(m_password, password); }
void PasswordResetForm::setConfirmation(const QString &confirmation) { setEntry(m_confirmation, confirmation); }

// Writes through a reference to one of the entry members, so that all three compare, store and
// notify alike.
void PasswordResetForm::setEntry(QString &member, const QString &value)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT entriesChanged();
    Q_EMIT stateChanged(); // canSubmit follows the entries
}

bool PasswordResetForm::mismatch() const
{
    // An empty confirmation gives no hint, so the user is not warned before typing it.
    return !m_confirmation.isEmpty() && AuthForms::passwordsDiffer(m_password, m_confirmation);
}

bool PasswordResetForm::canSubmit() const
{
    return AuthForms::canChangePassword(m_password, m_confirmation, m_busy) && !AuthLink::bareToken(m_token).isEmpty();
}

void PasswordResetForm::submit()
{
    // The token is not tested here, unlike in canSubmit: an empty one still goes to the store,
    // whose answer becomes the error.
    if (!AuthForms::canChangePassword(m_password, m_confirmation, m_busy))
        return;
    m_busy = true;
    m_error.clear();
    Q_EMIT stateChanged();
    Async::spawn([](QPointer<PasswordResetForm> self, AuthStore &store, QString token, QString password) -> QCoro::Task<> {
        QString error;
        try {
            co_await store.resetPassword(token, password);
        } catch (...) {
            // finish is told of success by an empty text, so a caught exception has to yield a
            // non-empty one.
            error = AuthStore::describe(std::current_exception());
        }
        if (self)
            self->finish(error.isEmpty(), error);
    }(this, m_store, AuthLink::bareToken(m_token), m_password));
}

// Sets all three state members before any signal, so listeners never see busy ended with an old
// outcome. A failure keeps the passwords for another try; success clears both and keeps the token.
void PasswordResetForm::finish(bool done, const QString &error)
{
    m_busy = false;
    m_done = done;
    m_error = error;
    if (done) {
        m_password.clear();
        m_confirmation.clear();
        Q_EMIT entriesChanged();
    }
    Q_EMIT stateChanged();
}
