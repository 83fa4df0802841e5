/*
 * Hands out chat stores keyed by channel, built on demand from one shared set of services, and
 * resets them together when the account store signals a reset. A reset leaves the stores in the
 * map, so references already given out still point to live objects.
 */
#include "Chat/ChatStoreRegistry.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"

#include <QtCore/QStandardPaths>

ChatStoreRegistry::ChatStoreRegistry(ChatStore::Services services)
    : m_services(std::move(services))
{
}

ChatStoreRegistry::~ChatStoreRegistry() = default;

ChatStoreRegistry &ChatStoreRegistry::shared()
{
    // Never deleted, so the stores are not torn down among other statics at exit.
    static ChatStoreRegistry *registry = [] {
        auto *made = new ChatStoreRegistry(ChatStore::Services{
            APIClient::shared(), Clock::shared(), [] { return AuthStore::shared().user(); },
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/chat-outbox")});
        made->attach(AuthStore::shared());
        return made;
    }();
    return *registry;
}

ChatStore &ChatStoreRegistry::store(const ChatChannel &channel)
{
    auto &slot = m_stores[channel];
    if (!slot)
        slot = std::make_shared<ChatStore>(channel, m_services);
    return *slot;
}

void ChatStoreRegistry::attach(AuthStore &auth)
{
    auth.onReset([this] { resetAll(); });
}

void ChatStoreRegistry::resetAll()
{
    for (const auto &store : std::as_const(m_stores))
        store->reset();
}
