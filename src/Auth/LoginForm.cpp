/*
 * Keeps the two entries and runs the store's login as a coroutine that submit does not wait for.
 * canSubmit is computed at each read, so a change of either entry or of the store's working state
 * has to announce it.
 */
#include "Auth/LoginForm.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"

#include <QtCore/QPointer>

LoginForm::LoginForm(QObject *parent)
    : LoginForm(AuthStore::shared(), parent)
{
}

LoginForm::LoginForm(AuthStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AuthStore::isWorkingChanged, this, &LoginForm::canSubmitChanged);
}

void LoginForm::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
    Q_EMIT canSubmitChanged();
}

void LoginForm::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
    Q_EMIT canSubmitChanged();
}

bool LoginForm::canSubmit() const
{
    return AuthForms::canSignIn(m_email, m_password, m_store.isWorking());
}

void LoginForm::submit()
{
    if (!canSubmit())
        return;
    // Everything is passed as a parameter because parameters live in the coroutine frame, while
    // captures would go with the temporary lambda. The QPointer becomes null if the form is
    // destroyed during the login.
    Async::spawn([](QPointer<LoginForm> self, AuthStore &store, QString email, QString password) -> QCoro::Task<> {
        const bool signedIn = co_await store.login(email.trimmed(), password);
        if (signedIn && self)
            self->setPassword({});
    }(this, m_store, m_email, m_password));
}
