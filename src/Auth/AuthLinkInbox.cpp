/*
 * Holds at most one link: deliver overwrites it and signals, take hands it over and empties the
 * slot.
 */
#include "Auth/AuthLinkInbox.h"

#include <utility>

AuthLinkInbox &AuthLinkInbox::shared()
{
    static AuthLinkInbox *instance = new AuthLinkInbox;
    return *instance;
}

void AuthLinkInbox::deliver(const QString &link)
{
    m_pending = link;
    Q_EMIT linkArrived();
}

std::optional<QString> AuthLinkInbox::take()
{
    return std::exchange(m_pending, std::nullopt);
}
