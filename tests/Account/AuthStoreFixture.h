#pragma once

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <memory>

/**
 * An account store with its own client, an online network monitor, and sign-out hooks over a
 * ready services map engine that records the page calls it receives and an offline store in a
 * private folder.
 * Every test starts with no settings and no session, user or device-key items.
 */
class AuthStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Points the program at `base` and builds a fresh client and store (the client reads the kept session). */
    void makeStore(const QUrl &base);
    /** The sign-out hook the program sets over its offline store. */
    static QCoro::Task<bool> wipeWeather(OfflineStore &offline);
    /** Signs the store in and fails the test when refused. */
    void signIn(const QString &email, const QString &password);

    /** The text of a keychain item, empty when missing. */
    [[nodiscard]] static QString item(const QString &key);
    [[nodiscard]] static QString sessionItem() { return item(QString::fromUtf16(APIClient::kSessionKey)); }
    [[nodiscard]] static QString userItem() { return item(QString::fromUtf16(AuthStore::kUserKey)); }
    [[nodiscard]] static QString savedVesselId();
    /** Forgets the device-key items of these vessels at the end of the test. */
    void forgetKeysAtEnd(const QStringList &vesselIds) { m_vesselIds += vesselIds; }

    QTemporaryDir offlineDir;
    MapEngine engine{QStringLiteral("services")};
    /** What the store sees as the started services engine. */
    MapEngine *servicesEngine = &engine;
    NetworkMonitor network;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<AuthStore> store;
    QStringList pageCalls;
    int resets = 0;

private:
    QStringList m_vesselIds;
};
