/*
 * Checks the invitation token with the server, then registers the account through the store. A new
 * initial token starts check, which moves the state to Checking and then to Valid or Invalid;
 * canSubmit needs Valid, so submit depends on a finished check. A ticket raised at each check
 * decides which reply still counts.
 */
#include "Auth/RegisterForm.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Auth/AuthLink.h"

#include <QtCore/QPointer>

RegisterForm::RegisterForm(QObject *parent)
    : RegisterForm(AuthStore::shared(), parent)
{
}

RegisterForm::RegisterForm(AuthStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AuthStore::isWorkingChanged, this, &RegisterForm::canSubmitChanged);
}

void RegisterForm::setInitialToken(const QString &token)
{
    // An equal token is skipped only once a check has raised the ticket; the first call goes
    // through even if the token equals the member's starting value, so the state still gets
    // decided.
    if (m_initialToken == token && m_checks.ticket() > 0)
        return;
    m_initialToken = token;
    Q_EMIT initialTokenChanged();
    Async::spawn(check(token));
}

QCoro::Task<> RegisterForm::check(QString raw)
{
    m_checks.bump(); // a check still waiting belongs to the earlier token
    const auto ticket = m_checks.ticket();
    m_token = AuthLink::bareToken(raw);
    // The ticket was raised before this exit, so an empty token also discards the reply to an
    // earlier check.
    if (m_token.isEmpty()) {
        setState(InviteState::Invalid);
        co_return;
    }
    setState(InviteState::Checking);
    const QPointer<RegisterForm> self(this);
    const InviteCheck reply = co_await m_store.checkInvite(m_token);
    // The form may be gone after the wait, so self is tested before m_checks, which is a member.
    // If token B was set while A was being checked, A's ticket is no longer current and its reply
    // is dropped.
    if (!self || !m_checks.isCurrent(ticket))
        co_return;
    if (!reply.valid) {
        setState(InviteState::Invalid);
        co_return;
    }
    // The invitation's address is filled in before the state becomes Valid, so the form is not
    // enabled with the earlier one.
    if (reply.email && !reply.email->isEmpty() && *reply.email != m_email) {
        m_email = *reply.email;
        Q_EMIT emailChanged();
        Q_EMIT canSubmitChanged();
    }
    setState(InviteState::Valid);
}

void RegisterForm::setState(InviteState state)
{
    // The token may change with an equal state: notify both together.
    m_state = state;
    Q_EMIT stateChanged();
    Q_EMIT canSubmitChanged();
}

void RegisterForm::setFirstName(const QString &text)
{
    if (m_firstName == text)
        return;
    m_firstName = text;
    Q_EMIT entriesChanged();
    Q_EMIT canSubmitChanged();
}

void RegisterForm::setLastName(const QString &text)
{
    if (m_lastName == text)
        return;
    m_lastName = text;
    // canSubmitChanged is left out because canRegister does not look at the last name.
    Q_EMIT entriesChanged();
}

void RegisterForm::setPassword(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT entriesChanged();
    Q_EMIT canSubmitChanged();
}

bool RegisterForm::showsPasswordHint() const
{
    return AuthForms::isPasswordTooShort(m_password);
}

bool RegisterForm::canSubmit() const
{
    return AuthForms::canRegister(m_state == InviteState::Valid, m_firstName, m_password, m_email,
                                  m_store.isWorking());
}

void RegisterForm::submit()
{
    // Passing this test means the state is Valid, so m_token is the token the server accepted. The
    // names are sent trimmed, the password exactly as typed.
    if (!canSubmit())
        return;
    // Success shows as the store's user, failure as its last error: the result is not needed.
    Async::spawn([](QCoro::Task<bool> registration) -> QCoro::Task<> { co_await std::move(registration); }(
        m_store.registerAccount(AuthForms::trimSpacesAndTabs(m_firstName), AuthForms::trimSpacesAndTabs(m_lastName),
                                m_email, m_password, m_token)));
}
