#include "Auth/AuthFlow.h"

#include "Auth/AuthLink.h"
#include "Auth/AuthLinkInbox.h"

AuthFlow::AuthFlow(QObject *parent)
    : QObject(parent)
{
    connect(&AuthLinkInbox::shared(), &AuthLinkInbox::linkOpened, this, &AuthFlow::openLink);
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
    if (m_route == route && m_token == token)
        return;
    m_route = route;
    m_token = token;
    Q_EMIT routeChanged();
}
