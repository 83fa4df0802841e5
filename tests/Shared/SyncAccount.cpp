#include "SyncAccount.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"

#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

SyncAccount::SyncAccount(DevServer &server)
    : m_client(std::make_unique<APIClient>(Clock::shared()))
{
    EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const PLUser user = TestAsync::await(m_client->login(server.demoEmail(), server.demoPassword()));
    m_userId = user.id;
}

std::unique_ptr<NavDataStore> SyncAccount::makeStore(const QString &folder, Clock &clock)
{
    const QString id = m_userId;
    bool *signedIn = &m_signedIn;
    return std::make_unique<NavDataStore>(NavDataStore::Services{
        *m_client, clock,
        [id, signedIn]() -> std::optional<QString> { return *signedIn ? std::optional(id) : std::nullopt; },
        CacheFile::dataFolder(folder)});
}

void SyncAccount::signOut()
{
    m_signedIn = false;
}

void settle(NavDataStore &store)
{
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isSyncing(); }));
    TestAsync::spin();
    CacheWriter::shared().flush(); // its cache writes land too, and their results are delivered
}

QString blockedCacheFolder(const QString &name)
{
    const QString folder = CacheFile::dataFolder(name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    return folder;
}
