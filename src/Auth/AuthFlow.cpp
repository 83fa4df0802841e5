/*
 * Turns opened links and pasted text into a route with its token. Whether the inbox signal or a
 * view starts it, a change ends in setRoute, which writes both members, clears the store's error
 * and then emits.
 */
#include "Auth/AuthFlow.h"

#include "Account/AuthStore.h"
#include "Auth/AuthLink.h"
#include "Auth/AuthLinkInbox.h"

AuthFlow::AuthFlow(QObject *parent)
    : AuthFlow(AuthLinkInbox::shared(), AuthStore::shared(), parent)
{
}

AuthFlow::AuthFlow(AuthLinkInbox &inbox, AuthStore &store, QObject *parent)
    : QObject(parent)
    , m_inbox(inbox)
    , m_store(store)
{
    connect(&inbox, &AuthLinkInbox::linkArrived, this, &AuthFlow::takeLink);
    // The signal covers later links only; this call picks up one delivered before the flow
    // existed, and does nothing on an empty inbox.
    takeLink();
}

void AuthFlow::takeLink()
{
    if (const auto link = m_inbox.take())
        openLink(*link);
}

bool AuthFlow::showRegister(const QString &pasted)
{
    const QString token = AuthLink::bareToken(pasted);
    if (token.isEmpty())
        return false;
    setRoute(Route::Register, token);
    return true;
}

void AuthFlow::showReset(const QString &pasted)
{
    setRoute(Route::Reset, AuthLink::bareToken(pasted));
}

bool AuthFlow::openLink(const QString &link)
{
    const auto parsed = AuthLink::parse(link);
    if (!parsed)
        return false;
    setRoute(parsed->kind == AuthLink::Kind::Invite ? Route::Register : Route::Reset, parsed->token);
    return true;
}

void AuthFlow::setRoute(Route route, const QString &token)
{
    // A new token on the same screen still counts as a change.
    if (m_route == route && m_token == token)
        return;
    m_route = route;
    m_token = token;
    m_store.clearLastError();
    Q_EMIT routeChanged();
}
