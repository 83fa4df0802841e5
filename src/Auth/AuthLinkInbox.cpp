#include "Auth/AuthLinkInbox.h"

AuthLinkInbox &AuthLinkInbox::shared()
{
    static AuthLinkInbox *instance = new AuthLinkInbox;
    return *instance;
}

void AuthLinkInbox::deliver(const QString &link)
{
    Q_EMIT linkOpened(link);
}
