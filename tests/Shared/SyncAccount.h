#pragma once

#include "Core/APIClient.h"
#include "Shared/NavDataStore.h"

#include "Support/DevServer.h"

#include <memory>

/**
 * One program instance's view of a devserver account for the sync tests: its own API
 * client signed in as that account, and navigation stores with their own cache folders.
 */
class SyncAccount
{
public:
    /** Points the program at `server` and signs a fresh client in as the demo account. */
    explicit SyncAccount(DevServer &server);

    [[nodiscard]] APIClient &client() { return *m_client; }
    [[nodiscard]] const QString &userId() const { return m_userId; }

    /** A navigation store of this account caching under the test's data folder in `folder`, timed by `clock`. */
    [[nodiscard]] std::unique_ptr<NavDataStore> makeStore(const QString &folder, Clock &clock = Clock::shared());

    /** From now on the stores of this account see nobody signed in. */
    void signOut();

private:
    std::unique_ptr<APIClient> m_client;
    QString m_userId;
    bool m_signedIn = true;
};

/** Runs the event loop until `store` has no run under way (real loopback traffic finishing) and its cache writes have landed. */
void settle(NavDataStore &store);

/**
 * A cache folder under the test's data folder whose path is taken by a file, so no cache
 * write into it can succeed (tests run as root, which folder permissions do not stop);
 * removing the file frees it.
 */
[[nodiscard]] QString blockedCacheFolder(const QString &name);
