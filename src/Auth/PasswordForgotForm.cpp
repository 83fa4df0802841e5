/*
 * Runs the reset-link request apart from the store's own working state and keeps its outcome as
 * sent or error. submit raises busy and clears the error, then a coroutine awaits the store and
 * reports back through the setters, which emit only on a real change.
 */
#include "Auth/PasswordForgotForm.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Auth/AuthLink.h"

#include <QtCore/QPointer>

PasswordForgotForm::PasswordForgotForm(QObject *parent)
    : PasswordForgotForm(AuthStore::shared(), parent)
{
}

PasswordForgotForm::PasswordForgotForm(AuthStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void PasswordForgotForm::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
    Q_EMIT busyChanged(); // canRequest follows the address too
}

void PasswordForgotForm::setPastedLink(const QString &text)
{
    if (m_pastedLink == text)
        return;
    m_pastedLink = text;
    Q_EMIT pastedLinkChanged();
}

bool PasswordForgotForm::canRequest() const
{
    return AuthForms::canRequestReset(m_email, m_busy);
}

QString PasswordForgotForm::pastedToken() const
{
    return AuthLink::bareToken(m_pastedLink);
}

void PasswordForgotForm::submit()
{
    // Only busy is tested here, not canRequest, so an address without "@" still goes to the store.
    if (m_busy)
        return;
    setBusy(true);
    setError({});
    Async::spawn([](QPointer<PasswordForgotForm> self, AuthStore &store, QString email) -> QCoro::Task<> {
        bool succeeded = false;
        // Any exception ends here as a plain failure; if it left the coroutine, busy would stay
        // true and later submits would be refused.
        try {
            co_await store.requestPasswordReset(email); // the server's message is not shown
            succeeded = true;
        } catch (...) {
            succeeded = false;
        }
        // The form may have been destroyed during the request, so no member is touched before this
        // test.
        if (!self)
            co_return;
        if (succeeded)
            self->setSent(true);
        else
            self->setError(QString::fromUtf16(kRequestFailed));
        // Comes last, so that a view told the request is over already finds its outcome.
        self->setBusy(false);
    }(this, m_store, m_email.trimmed()));
}

void PasswordForgotForm::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PasswordForgotForm::setSent(bool sent)
{
    if (m_sent == sent)
        return;
    m_sent = sent;
    Q_EMIT sentChanged();
}

void PasswordForgotForm::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}
