// The navigation data store against the devserver on loopback: its cache per account, its
// edits, and a sync cycle that never drops a local change on a failed, conflicting, late
// or unreadable exchange.

#include "SyncAccount.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

SavedWaypoint storedWaypoint(const QString &id)
{
    return {id, u"Glénan"_qs, 47.72, -4.0};
}

class NavDataStoreTest : public ::testing::Test
{
protected:
    void addWaypoint(const QString &id)
    {
        store->updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(id)); });
    }

    void fault(const QString &kind, const QString &method, int status, const QString &body, int count = 1,
               int delayMs = 0)
    {
        QJsonObject spec{{QStringLiteral("path"), QString(u"/api/v1/account/sync/"_qs + kind)},
                         {QStringLiteral("method"), method},
                         {QStringLiteral("count"), count},
                         {QStringLiteral("delayMs"), delayMs}};
        if (status)
            spec.insert(QStringLiteral("status"), status), spec.insert(QStringLiteral("body"), body);
        (void)server.callTestHook(QStringLiteral("faults"), spec);
    }

    [[nodiscard]] bool holds(const QString &id) const
    {
        return std::ranges::any_of(store->library().waypoints, [&](const SavedWaypoint &w) { return w.id == id; });
    }

    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account{server};
    std::unique_ptr<NavDataStore> store = account.makeStore(QStringLiteral("navdata"));
};

} // namespace

TEST_F(NavDataStoreTest, SignedOutEditsStayInTheDeviceCacheAndAreNeverQueued)
{
    addWaypoint(QStringLiteral("w1"));
    EXPECT_EQ(store->scope(), NavDataStore::kAnonymousScope);
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
    time.advance(2s);
    EXPECT_FALSE(store->isSyncing());

    const QFileInfo file(store->cachePath(NavDataStore::Kind::waypoints, QStringLiteral("doc")));
    ASSERT_TRUE(file.exists());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther;
    EXPECT_TRUE(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(file.permissions() & others);
    EXPECT_FALSE(QFileInfo(file.absolutePath()).permissions() & others);
    EXPECT_TRUE(holds(QStringLiteral("w1")));
}

TEST_F(NavDataStoreTest, DeletionsLeaveTombstonesAndRenamesDoNot)
{
    addWaypoint(QStringLiteral("w1"));
    store->updateLibrary([](WaypointLibrary &l) { l.waypoints[0].name = u"Houat"_qs; });
    EXPECT_TRUE(store->deletedWaypoints().empty());
    store->updateLibrary([](WaypointLibrary &l) { l.waypoints.clear(); });
    EXPECT_EQ(store->deletedWaypoints().at(QStringLiteral("w1")), time.clock().epochMs());

    ActiveNavigationRoute route;
    route.id = QStringLiteral("r1");
    route.waypoints = {NavigationRouteWaypoint{}};
    store->sendRoute(route);
    store->removeRoute(QStringLiteral("r1"));
    EXPECT_TRUE(store->activeRoutes().empty());
    EXPECT_TRUE(store->deletedRoutes().contains(QStringLiteral("r1")));
}

TEST_F(NavDataStoreTest, OneRunFollowsTheLastEditByItsDelay)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    time.advance(1s);
    addWaypoint(QStringLiteral("w2"));
    time.advance(1499ms);
    EXPECT_FALSE(store->isSyncing());
    time.advance(1ms);
    EXPECT_TRUE(store->isSyncing());
    settle(*store);
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_FALSE(store->lastSyncError());
}

TEST_F(NavDataStoreTest, ConflictLoopEndsWithTheErrorShownAndTheEditKept)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    fault(u"waypoints"_qs, u"PUT"_qs, 409, QStringLiteral(R"({"error":"Le document a changé sur le serveur."})"), 4);
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(store->lastSyncError(), QStringLiteral("Le document a changé sur le serveur."));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_TRUE(holds(QStringLiteral("w1")));

    time.advance(NavDataStore::kPollInterval); // the next poll gets through
    settle(*store);
    EXPECT_FALSE(store->lastSyncError());
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
}

TEST_F(NavDataStoreTest, ALateResultAfterSignOutNeverReachesTheAnonymousData)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    fault(u"waypoints"_qs, u"GET"_qs, 0, {}, 1, 300);
    time.advance(1500ms);
    ASSERT_TRUE(store->isSyncing());
    account.signOut();
    store->reset();
    settle(*store);
    EXPECT_EQ(store->scope(), NavDataStore::kAnonymousScope);
    EXPECT_FALSE(holds(QStringLiteral("w1")));
    EXPECT_FALSE(QFileInfo::exists(store->cachePath(NavDataStore::Kind::waypoints, QStringLiteral("doc"))));
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).revision);
}

TEST_F(NavDataStoreTest, AnUnreadableServerDocumentDoesNotCountAsSyncedWhileEditsWait)
{
    TestAsync::await(store->sync());
    (void)TestAsync::await(account.client().post<JSONValue>(
        QStringLiteral("account/sync/waypoints"), JSONValue::object({{"json", "pas une bibliothèque"}, {"baseRevision", 0}}),
        "PUT"));
    addWaypoint(QStringLiteral("w1"));
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(store->lastSyncError(), QStringLiteral("Réponse inattendue du serveur."));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_TRUE(holds(QStringLiteral("w1")));
}

TEST_F(NavDataStoreTest, CacheIsRestoredAtStartWithTheNetworkOff)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    store.reset(); // the program ends before the upload

    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"))); // nothing listens there
    store = account.makeStore(QStringLiteral("navdata"));
    EXPECT_FALSE(holds(QStringLiteral("w1"))); // signed out until the session starts
    TestAsync::await(store->sync());
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_EQ(store->lastSyncError(), QStringLiteral("Aucune connexion réseau."));
}
