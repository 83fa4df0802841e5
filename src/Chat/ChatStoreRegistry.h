#pragma once

#include "Chat/ChatStore.h"

#include <QtCore/QHash>

#include <memory>

class AuthStore;

/**
 * The process's chat stores, one per channel, created on first request and kept for the
 * process. Attached to the account store, it resets every store at each sign-out and each
 * change of vessel, so no loop polls a channel of the account or vessel left. Main thread.
 */
class ChatStoreRegistry
{
public:
    explicit ChatStoreRegistry(ChatStore::Services services);
    ~ChatStoreRegistry();
    ChatStoreRegistry(const ChatStoreRegistry &) = delete;
    ChatStoreRegistry &operator=(const ChatStoreRegistry &) = delete;

    /** The program's registry, over the shared client, clock and account store. */
    [[nodiscard]] static ChatStoreRegistry &shared();

    /** The store of `channel`, created on first request. */
    [[nodiscard]] ChatStore &store(const ChatChannel &channel);
    /** Registers the reset of every store with the account's sign-out and vessel change. */
    void attach(AuthStore &auth);
    /** Stops the polling and sends of every store and forgets their threads. */
    void resetAll();

private:
    ChatStore::Services m_services;
    QHash<ChatChannel, std::shared_ptr<ChatStore>> m_stores;
};
