// The navigation data store against the devserver on loopback: its cache per account, its
// edits, and a sync cycle that never drops a local change on a failed, conflicting, late
// or unreadable exchange.

#include "SyncAccount.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <csignal>

using namespace std::chrono_literals;

namespace {

SavedWaypoint storedWaypoint(const QString &id)
{
    return {id, u"Glénan"_qs, 47.72, -4.0};
}

// The single default waypoint matters to the test of non-finite numbers, which writes to
// waypoints[0]. Routes made without a createdAt all tie at 0.
ActiveNavigationRoute navRoute(const QString &id, qint64 createdAt = 0)
{
    ActiveNavigationRoute route;
    route.id = id;
    route.name = u"Vers "_qs + id;
    route.createdAt = createdAt;
    route.waypoints = {NavigationRouteWaypoint{}};
    return route;
}

ExclusionZone zone(const QString &id, qint64 updatedAt, const QString &listId = WaypointLibrary::kDefaultId)
{
    ExclusionZone z;
    z.id = id;
    z.name = u"Zone "_qs + id;
    z.listId = listId;
    z.points = {{47.0, -3.0}, {47.1, -3.0}, {47.1, -3.1}};
    z.updatedAt = updatedAt;
    return z;
}

/** A revisioned document as the server holds it. */
struct StoredServerCopy
{
    JSONValue json;
    qint64 revision = 0;

    static StoredServerCopy decode(const JSONDecode::Object &o) { return {o.required<JSONValue>("json"), o.required<qint64>("revision")}; }
};

struct StoredServerReply
{
    // Absent when the server has no document of that kind, which serverCopy() hands on as an empty
    // optional.
    std::optional<StoredServerCopy> document;

    static StoredServerReply decode(const JSONDecode::Object &o) { return {o.optional<StoredServerCopy>("document")}; }
};

/** The folder of the running test: tests of one process never share a cache. */
QString testFolder()
{
    // Google Test gives null here outside a running test, so call this from a test or its fixture
    // only. The name stays the same for the whole test, which is how a store made again later
    // finds the cache of the first one. Parameterized tests have slashes in their names, hence
    // safeName().
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return CacheFile::safeName(QString::fromUtf8(info->test_suite_name()) + u'-' + QString::fromUtf8(info->name()));
}

class NavDataStoreTest : public ::testing::Test
{
protected:
    void addWaypoint(const QString &id)
    {
        store->updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(id)); });
    }

    /**
     * Whether the store has started a sync since this call. A sync against the loopback server
     * may begin and end within one step of the clock, so isSyncing() after the step proves nothing.
     */
    const bool &watchSyncStart()
    {
        // A sync seen by an earlier watch must not count for this one. The connection belongs to
        // the current store object, so a store made later needs a new call.
        m_syncStarted = false;
        QObject::connect(store.get(), &NavDataStore::isSyncingChanged, store.get(), [this] {
            // The signal also fires when a sync ends. The `||` keeps the flag set then, so even a
            // run that is already over is noticed.
            m_syncStarted = m_syncStarted || store->isSyncing();
        });
        // A reference, so that the caller sees later changes. Bind it to `const bool &`: a plain
        // bool would keep the false of this moment.
        return m_syncStarted;
    }
    bool m_syncStarted = false;

    // Makes the next `count` requests of this kind and method answer with `status` and `body`.
    // Status 0 sends no body and, together with a delay, only holds the request: the server's real
    // answer follows once the delay is over.
    void fault(const QString &kind, const QString &method, int status, const QString &body, int count = 1,
               int delayMs = 0)
    {
        server.addFault(DevServerFault(QString(u"/api/v1/account/sync/"_qs + kind))
            .method(method)
            .status(status)
            .body(status ? body : QString())
            .delayMs(delayMs)
            .count(count));
    }

    [[nodiscard]] bool holds(const QString &id) const { return holds(*store, id); }
    [[nodiscard]] static bool holds(const NavDataStore &s, const QString &id)
    {
        return std::ranges::any_of(s.library().waypoints, [&](const SavedWaypoint &w) { return w.id == id; });
    }

    /** The server's document of `kind`; none when it holds none. */
    std::optional<StoredServerCopy> serverCopy(const QString &kind)
    {
        // Reads the same path that fault() targets. A GET fault for this kind must be used up by
        // the store first, or it would hit this request instead.
        return TestAsync::await(account.client().get<StoredServerReply>(u"account/sync/"_qs + kind, {})).document;
    }
    template<typename Document>
    Document serverDocument(const QString &kind)
    {
        const std::optional<StoredServerCopy> copy = serverCopy(kind);
        if (!copy)
            throw std::runtime_error("the server holds no document");
        return JSONDecode::decode<Document>(copy->json.data());
    }

    /** Another device of the same account, with its own cache. */
    std::unique_ptr<NavDataStore> otherDevice(const QString &name = QStringLiteral("other"))
    {
        // One second account session serves all calls of a test. The suffix on the folder keeps
        // its cache apart from that of `store`, so the two share data through the server only.
        if (!other)
            other = std::make_unique<SyncAccount>(server);
        return other->makeStore(testFolder() + u'-' + name);
    }

    /** Switches the server to virtual time; a fault's delay then holds its request until advanceServer(). */
    void useServerClock() { (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 0}}); }
    // Moves the delays held in the server, whereas time.advance() moves the timers of the stores
    // in this process. Has an effect on faults only after useServerClock().
    void advanceServer(int ms) { (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), ms}}); }
    /** Runs the event loop until the server holds `count` delayed requests. */
    void awaitHeldRequests(int count)
    {
        // A request reaches the server some time after the store starts it. Advancing the server's
        // clock before it is held would leave it waiting for an advance that has already happened.
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt() == count;
        }));
    }

    // The order of these members matters. The account needs the server and the store needs the
    // account, and destruction runs the other way, so the store goes while everything it uses
    // still exists.
    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account{server};
    std::unique_ptr<SyncAccount> other;
    std::unique_ptr<NavDataStore> store = account.makeStore(testFolder());
};

} // namespace

TEST_F(NavDataStoreTest, SignedOutEditsStayInTheDeviceCacheAndAreNeverQueued)
{
    addWaypoint(QStringLiteral("w1"));
    EXPECT_EQ(store->scope(), NavDataStore::kAnonymousScope);
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
    // Longer than the 1500 ms an edit waits for its sync, so a run queued by mistake would be due
    // by now.
    time.advance(2s);
    EXPECT_FALSE(store->isSyncing());
    // Writes are queued, so the file can be checked only after a flush.
    CacheWriter::shared().flush();

    const QFileInfo file(store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart));
    ASSERT_TRUE(file.exists());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther;
    EXPECT_TRUE(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(file.permissions() & others);
    // The folder is held to the same rule as the file: no access for group or others.
    EXPECT_FALSE(QFileInfo(file.absolutePath()).permissions() & others);
    EXPECT_TRUE(holds(QStringLiteral("w1")));
}

TEST_F(NavDataStoreTest, DeletionsLeaveTombstonesAndRenamesDoNot)
{
    addWaypoint(QStringLiteral("w1"));
    store->updateLibrary([](WaypointLibrary &l) { l.waypoints[0].name = u"Houat"_qs; });
    EXPECT_TRUE(store->deletedWaypoints().empty());
    // The callback only empties the vector and names no id. The store itself must notice which
    // waypoints are gone and record them.
    store->updateLibrary([](WaypointLibrary &l) { l.waypoints.clear(); });
    // Virtual time stands still between the edit and this line, so the two times can be compared
    // for equality.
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
    // Gets the account's first sync out of the way, so that the watch below sees only the run
    // caused by the edits.
    TestAsync::await(store->sync());
    const bool &started = watchSyncStart();
    addWaypoint(QStringLiteral("w1"));
    time.advance(1s);
    addWaypoint(QStringLiteral("w2"));
    // The second edit comes at 1000 ms and its run is due 1500 ms later, at 2500 ms. This step
    // ends at 2499 ms. A delay counted from the first edit would have started the run at 1500 ms.
    time.advance(1499ms);
    EXPECT_FALSE(started);
    time.advance(1ms);
    EXPECT_TRUE(started);
    settle(*store);
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_FALSE(store->lastSyncError());
}

TEST_F(NavDataStoreTest, ConflictLoopEndsWithTheErrorShownAndTheEditKept)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    // Four refusals must outlast the attempts of a single run: a further PUT would reach the
    // server and succeed, and no error would be left to show. They must also be spent by the next
    // poll, which is expected to get through.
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
    // Puts a document on the server that the late reply can carry, so a leak into the anonymous
    // data would show as the waypoint "server".
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());
    device->updateLibrary([](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(QStringLiteral("server"))); });
    TestAsync::await(device->sync());

    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    useServerClock();
    fault(u"waypoints"_qs, u"GET"_qs, 0, {}, 1, 300);
    time.advance(1500ms);
    ASSERT_TRUE(store->isSyncing());
    // Only a request already held by the server can come back late. Signing out before this point
    // might stop the run before it asks.
    awaitHeldRequests(1);
    account.signOut();
    // This call keeps the store object and moves it to the anonymous data. store.reset(), used in
    // other tests, destroys the object as the end of the program would.
    store->reset();
    advanceServer(300); // the read returns now, with the server's document in it
    settle(*store);
    EXPECT_EQ(store->scope(), NavDataStore::kAnonymousScope);
    EXPECT_FALSE(holds(QStringLiteral("w1")));
    EXPECT_FALSE(holds(QStringLiteral("server")));
    // cachePath() follows the current scope, so this is the anonymous file: the late reply must
    // not have been written there either.
    EXPECT_FALSE(QFileInfo::exists(store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart)));
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).revision);
}

TEST_F(NavDataStoreTest, AWriteStillQueuedAtSignOutLandsInItsAccountsCacheAndTellsTheAnonymousDataNothing)
{
    TestAsync::await(store->sync());
    // Lets the sync's own writes land first. One still queued could put the routes file back after
    // it is removed below.
    CacheWriter::shared().flush();
    // Both paths are taken while signed in. After the reset the same call names the anonymous
    // file, which is the one checked at the end.
    const QString waypointsFile = store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart);
    const QString routesFile = store->cachePath(NavDataStore::Kind::navigation_routes, NavDataStore::kStatePart);
    CacheFile::remove(routesFile);
    ASSERT_TRUE(QDir().mkpath(routesFile + u"/en-travers"_qs)); // the account's routes file cannot be written
    addWaypoint(QStringLiteral("w1"));
    store->sendRoute(navRoute(QStringLiteral("r1")));
    account.signOut();
    store->reset(); // both writes are still queued
    CacheWriter::shared().flush();

    EXPECT_EQ(store->scope(), NavDataStore::kAnonymousScope);
    EXPECT_FALSE(store->saveError()) << "the account's failed write is none of the anonymous data's business";
    EXPECT_FALSE(QFileInfo::exists(store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart)));
    // The edit made just before signing out is not lost: its write carries on to the file of the
    // account it belongs to.
    EXPECT_TRUE(CacheFile::read(waypointsFile).value_or(QByteArray()).contains("w1"));
    ASSERT_TRUE(QDir(routesFile).removeRecursively());
}

TEST_F(NavDataStoreTest, AnUnreadableServerDocumentDoesNotCountAsSyncedWhileEditsWait)
{
    // With nothing on either side this sync leaves the server without a document, so the PUT below
    // can use base revision 0.
    TestAsync::await(store->sync());
    (void)TestAsync::await(account.client().post<JSONValue>(
        QStringLiteral("account/sync/waypoints"), JSONValue::object({{"json", "pas une bibliothèque"}, {"baseRevision", 0}}),
        "PUT"));
    // The edit gives the store something to upload. It must neither overwrite the document it
    // cannot read nor count its own edit as delivered.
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
    // The same folder name as before, so this store finds the cache that the first one left.
    store = account.makeStore(testFolder());
    EXPECT_FALSE(holds(QStringLiteral("w1"))); // signed out until the session starts
    // sync() opens the account's cache before the network fails, and returns normally. The failure
    // is reported through lastSyncError(), not as an exception.
    TestAsync::await(store->sync());
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
    EXPECT_EQ(store->lastSyncError(), QStringLiteral("Aucune connexion réseau."));
}

// ---- Another device's synced edit against this device's unsent, unrelated change.

namespace {

/** An edit synced by one device while the other holds an unrelated unsent change, and what both must show after. */
struct RemoteEditCase
{
    // Becomes the end of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char *name;
    std::function<void(NavDataStore &)> edit;
    // Runs on both devices after the last sync, so it must not depend on which one made the edit.
    std::function<void(const NavDataStore &)> expect;
};

// Google Test finds this by the namespace of its argument, so it must stay beside the type.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const RemoteEditCase &c, std::ostream *os)
{
    *os << c.name;
}

class RemoteEditTest : public NavDataStoreTest, public ::testing::WithParamInterface<RemoteEditCase>
{
};

void seedShared(NavDataStore &s)
{
    s.updateLibrary([](WaypointLibrary &l) {
        l.waypoints = {storedWaypoint(QStringLiteral("w1")), storedWaypoint(QStringLiteral("w2"))};
        // Lands at index 1, behind the list a library starts with. The list case below relies on
        // that index.
        l.lists.push_back({QStringLiteral("l1"), u"Bretagne"_qs, true});
        // Replaces the whole optional collection. The default list is written first so that "zl1"
        // sits at index 1, where its case looks for it.
        l.zoneLists = std::vector<ZoneList>{WaypointLibrary::defaultZoneList(), {QStringLiteral("zl1"), u"Pêche"_qs, true}};
        l.zones = std::vector<ExclusionZone>{zone(QStringLiteral("z1"), 1000, QStringLiteral("zl1"))};
    });
    s.sendRoute(navRoute(QStringLiteral("r1"), 1000));
}

const SavedWaypoint &findWaypoint(const NavDataStore &s, const QString &id)
{
    // `id` must be in the library, because the search result is dereferenced directly. The
    // reference points into the store, so use it before the next edit or sync.
    return *std::ranges::find_if(s.library().waypoints, [&](const SavedWaypoint &w) { return w.id == id; });
}

} // namespace

TEST_P(RemoteEditTest, AnEditSyncedOnOneDeviceIsNotRevertedByAnotherDevicesUnrelatedChange)
{
    // Both devices first reach the same synced state. What follows is then a change against a
    // known common base, not a first meeting of two unrelated libraries.
    TestAsync::await(store->sync());
    seedShared(*store);
    TestAsync::await(store->sync());
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());

    GetParam().edit(*device);
    TestAsync::await(device->sync());
    addWaypoint(QStringLiteral("mine")); // this device's own unsent change
    store->sendRoute(navRoute(QStringLiteral("r2"), 2000));
    // The store is now behind the server and has changes of its own. Uploading its copy whole
    // would undo the other device's edit, and taking the server's whole would drop "mine". Only a
    // merge of both keeps the two.
    TestAsync::await(store->sync());
    TestAsync::await(device->sync());

    for (const NavDataStore *s : {store.get(), device.get()}) {
        SCOPED_TRACE(s == store.get() ? "this device" : "other device");
        GetParam().expect(*s);
        EXPECT_TRUE(holds(*s, QStringLiteral("mine")));
        // "r1" from the shared start and "r2" from this device.
        EXPECT_EQ(s->activeRoutes().size(), 2U);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RemoteEditTest,
    ::testing::Values(
        RemoteEditCase{"WaypointRenamedAndMoved",
                       [](NavDataStore &s) {
                           // Two waypoints change in one edit, in three different fields, so a
                           // merge that carries over only some fields or only one element fails
                           // here.
                           s.updateLibrary([](WaypointLibrary &l) {
                               l.waypoints[0].name = u"Houat"_qs;
                               l.waypoints[0].listId = QStringLiteral("l1");
                               l.waypoints[1].visible = false;
                           });
                       },
                       [](const NavDataStore &s) {
                           EXPECT_EQ(findWaypoint(s, QStringLiteral("w1")).name, u"Houat"_qs);
                           EXPECT_EQ(findWaypoint(s, QStringLiteral("w1")).listId, u"l1"_qs);
                           EXPECT_FALSE(findWaypoint(s, QStringLiteral("w2")).visible);
                       }},
        RemoteEditCase{"ActiveWaypointChosen",
                       [](NavDataStore &s) { s.setActiveWaypointId(QStringLiteral("w2")); },
                       [](const NavDataStore &s) { EXPECT_EQ(s.activeWaypointId(), u"w2"_qs); }},
        RemoteEditCase{"ListRenamedAndHidden",
                       [](NavDataStore &s) {
                           s.updateLibrary([](WaypointLibrary &l) {
                               l.lists[1].name = u"Morbihan"_qs;
                               l.lists[1].visible = false;
                           });
                       },
                       [](const NavDataStore &s) {
                           // Compares the whole element, so the id must have survived the rename
                           // as well.
                           EXPECT_EQ(s.library().lists[1], (WaypointList{u"l1"_qs, u"Morbihan"_qs, false}));
                       }},
        RemoteEditCase{"ZoneListRenamedAndHidden",
                       [](NavDataStore &s) {
                           s.updateLibrary([](WaypointLibrary &l) {
                               (*l.zoneLists)[1].name = u"Tirs"_qs;
                               (*l.zoneLists)[1].visible = false;
                           });
                       },
                       [](const NavDataStore &s) {
                           EXPECT_EQ(s.library().zoneLists->at(1), (ZoneList{u"zl1"_qs, u"Tirs"_qs, false}));
                       }},
        RemoteEditCase{"ActiveRouteRenamed",
                       [](NavDataStore &s) { s.renameRoute(QStringLiteral("r1"), u"Retour"_qs); },
                       [](const NavDataStore &s) {
                           // Searched by id, since "r2" was sent later and the position of "r1" is
                           // not the point here.
                           EXPECT_EQ(std::ranges::find(s.activeRoutes(), u"r1"_qs, &ActiveNavigationRoute::id)->name,
                                     u"Retour"_qs);
                       }}),
    [](const ::testing::TestParamInfo<RemoteEditCase> &info) { return std::string(info.param.name); });

// ---- A cache that does not read.

namespace {

// The parameter is true for document files that are gone and false for files that hold broken
// JSON.
class DamagedCacheTest : public NavDataStoreTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(DamagedCacheTest, TakesTheServerCopyAndNeverPushesOverIt)
{
    const bool missing = GetParam();
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    store->sendRoute(navRoute(QStringLiteral("r1")));
    TestAsync::await(store->sync());
    // Kept for comparison: if the restarted store uploaded anything over the waypoints, the
    // revision would have moved on.
    const qint64 revision = serverCopy(u"waypoints"_qs)->revision;
    const QString folder = QFileInfo(store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart)).absolutePath();
    // Destroyed before the flush, so that no write can be queued afterwards and restore a file
    // that is about to be damaged.
    store.reset();
    CacheWriter::shared().flush();

    // Every document file goes; a revision record kept beside it says "in step".
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        // The records stay on purpose. Trusting them, the store would take its empty library for
        // the synced one and every waypoint for deleted.
        if (file.fileName().startsWith(u"meta."_qs))
            continue;
        if (missing)
            ASSERT_TRUE(QFile::remove(file.filePath()));
        else
            ASSERT_TRUE(CacheFile::write(file.filePath(), "{\"library\": tronqu"));
    }
    store = account.makeStore(testFolder());
    TestAsync::await(store->sync());
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_EQ(store->activeRoutes().size(), 1U);
    EXPECT_EQ(serverCopy(u"waypoints"_qs)->revision, revision);
    // Exactly one: the server's copy was neither emptied nor given a second "w1".
    EXPECT_EQ(serverDocument<WaypointsSyncDocument>(u"waypoints"_qs).library.waypoints.size(), 1U);
    EXPECT_EQ(serverDocument<NavigationRoutesSyncDocument>(u"navigation_routes"_qs).routes.size(), 1U);
    EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
}

INSTANTIATE_TEST_SUITE_P(Cache, DamagedCacheTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Missing" : "Corrupt"; });

// ---- Deletions against change times from a clock running ahead.

namespace {

// One kind of element that carries a change time, with the ways to add it at a given time, delete
// it and look for it.
struct AheadCase
{
    const char *name;
    std::function<void(NavDataStore &, qint64 ahead)> add;
    std::function<void(NavDataStore &)> remove;
    std::function<bool(const NavDataStore &)> present;
};

void PrintTo(const AheadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClockAheadTest : public NavDataStoreTest, public ::testing::WithParamInterface<AheadCase>
{
};

} // namespace

TEST_P(ClockAheadTest, ADeletionWinsOverAChangeStampedByAClockRunningAhead)
{
    TestAsync::await(store->sync());
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());
    GetParam().add(*device, store->nowMs() + 3'600'000); // the other device's clock is an hour ahead
    TestAsync::await(device->sync());
    TestAsync::await(store->sync());
    // The element must have arrived here first. Otherwise its absence at the end would prove
    // nothing about the deletion.
    ASSERT_TRUE(GetParam().present(*store));

    // Unsent changes of both kinds force the other device to merge and upload instead of simply
    // taking the server's copy. That merge is where the deleted element could come back.
    device->updateLibrary([](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(QStringLiteral("unsent"))); });
    device->sendRoute(navRoute(QStringLiteral("unsent")));
    GetParam().remove(*store); // deleted here, by the right time, while the other device still holds it
    // If the deletion happens at time T, the element is stamped T + 3,600,000 ms, so a plain
    // comparison of times would keep it. The three syncs send the deletion, let the other device
    // merge it, and bring that result back here.
    TestAsync::await(store->sync());
    TestAsync::await(device->sync());
    TestAsync::await(store->sync());
    EXPECT_FALSE(GetParam().present(*store));
    EXPECT_FALSE(GetParam().present(*device));
}

// The cases dereference the optional collections, so they may run only once the store's library
// has them, here after the first sync. Zones and plans are deleted by clearing the collection,
// routes by id.
INSTANTIATE_TEST_SUITE_P(
    Elements, ClockAheadTest,
    ::testing::Values(
        AheadCase{"Zone",
                  [](NavDataStore &s, qint64 at) { s.updateLibrary([&](WaypointLibrary &l) { l.zones->push_back(zone(u"z"_qs, at)); }); },
                  [](NavDataStore &s) { s.updateLibrary([](WaypointLibrary &l) { l.zones->clear(); }); },
                  [](const NavDataStore &s) { return !s.library().zones->empty(); }},
        AheadCase{"RoutePlan",
                  [](NavDataStore &s, qint64 at) {
                      WaypointRoutePlan plan;
                      plan.id = QStringLiteral("p");
                      plan.name = u"Traversée"_qs;
                      plan.updatedAt = at;
                      s.updateLibrary([&](WaypointLibrary &l) { l.routes->push_back(plan); });
                  },
                  [](NavDataStore &s) { s.updateLibrary([](WaypointLibrary &l) { l.routes->clear(); }); },
                  [](const NavDataStore &s) { return !s.library().routes->empty(); }},
        AheadCase{"ActiveRoute", [](NavDataStore &s, qint64 at) { s.sendRoute(navRoute(u"r"_qs, at)); },
                  [](NavDataStore &s) { s.removeRoute(u"r"_qs); },
                  [](const NavDataStore &s) {
                      return std::ranges::find(s.activeRoutes(), u"r"_qs, &ActiveNavigationRoute::id) != s.activeRoutes().end();
                  }}),
    [](const ::testing::TestParamInfo<AheadCase> &info) { return std::string(info.param.name); });

// ---- Numbers that cannot be written, replies that carry no document content.

TEST_F(NavDataStoreTest, AnEditWithANumberThatIsNotFiniteIsRefusedAndNothingReachesTheServer)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    store->sendRoute(navRoute(QStringLiteral("r1")));
    TestAsync::await(store->sync());

    // JSON has no notation for NaN or infinity, so such a number could be neither cached nor
    // uploaded. The whole edit is refused and the library stays as it was.
    SavedWaypoint bad = storedWaypoint(QStringLiteral("nan"));
    bad.lat = std::nan("");
    EXPECT_FALSE(store->updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back(bad); }));
    EXPECT_EQ(store->saveError(), NavDataStore::kInvalidNumberText);
    ActiveNavigationRoute far = navRoute(QStringLiteral("inf"));
    far.waypoints[0].lng = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(store->sendRoute(far));
    EXPECT_FALSE(holds(QStringLiteral("nan")));
    EXPECT_EQ(store->activeRoutes().size(), 1U);

    // Passes the 1500 ms delay of an edit, so an upload queued by a refused edit would run now.
    // The explicit sync after it covers a change that was kept without being scheduled.
    time.advance(2s);
    settle(*store);
    TestAsync::await(store->sync());
    EXPECT_EQ(serverDocument<WaypointsSyncDocument>(u"waypoints"_qs).library.waypoints.size(), 1U);
    EXPECT_EQ(serverDocument<NavigationRoutesSyncDocument>(u"navigation_routes"_qs).routes.size(), 1U);
    addWaypoint(QStringLiteral("w2")); // a later good edit goes through
    CacheWriter::shared().flush();
    // The refusal message goes away once a later edit has been saved.
    EXPECT_FALSE(store->saveError());
}

TEST_F(NavDataStoreTest, AReplyWhoseDocumentLacksItsContentIsAFailedCall)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    // Status 200 with a revision but no "json": the request itself succeeds and only the decoding
    // can fail.
    fault(u"waypoints"_qs, u"GET"_qs, 200, QStringLiteral(R"({"document":{"revision":3}})"));
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(store->lastSyncError(), QStringLiteral("Réponse inattendue du serveur."));
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
    // The fault was used up by the run, so this is the server's real answer. Nothing was uploaded
    // on the strength of the broken reply.
    EXPECT_FALSE(serverCopy(u"waypoints"_qs));
}

// ---- Cache writes that fail.

TEST_F(NavDataStoreTest, AFailedCacheWriteKeepsTheChangePendingShowsWhyAndIsRetried)
{
    TestAsync::await(store->sync());
    CacheWriter::shared().flush(); // the sync's own write lands before the file is taken away
    const QString path = store->cachePath(NavDataStore::Kind::waypoints, NavDataStore::kStatePart);
    CacheFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + u"/en-travers"_qs)); // a folder where the file goes: every write fails
    addWaypoint(QStringLiteral("w1"));
    CacheWriter::shared().flush();
    // The edit lives in memory only at this point. It must stay visible and pending, with the
    // reason shown.
    EXPECT_EQ(store->saveError(), NavDataStore::kWriteFailedText);
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);

    ASSERT_TRUE(QDir(path).removeRecursively());
    // With the read failing, the cleared save error can come only from the repeated cache write,
    // not from a completed sync.
    fault(u"waypoints"_qs, u"GET"_qs, 503, QStringLiteral(R"({"error":"Serveur indisponible."})"));
    time.advance(1500ms); // the sync run writes again what failed, though the server is away
    settle(*store);
    EXPECT_FALSE(store->saveError());
    store.reset(); // the program ends before the upload

    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"))); // nothing listens there
    store = account.makeStore(testFolder());
    TestAsync::await(store->sync());
    // The server never received "w1" and cannot be reached now, so it can come only from the file
    // written at the second try.
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_TRUE(store->meta(NavDataStore::Kind::waypoints).dirty);
}

// ---- Edits and the sync schedule.

TEST_F(NavDataStoreTest, SendRouteKeepsTheFortyNewestPlacedWithoutATombstoneForTheDropped)
{
    // Each route sent goes to the front, so the list now runs from "r39" to "r0". All have
    // createdAt 0, so the order comes from the sending alone.
    for (int i = 0; i < 40; ++i)
        store->sendRoute(navRoute(u"r"_qs + QString::number(i)));
    ASSERT_EQ(store->activeRoutes().size(), 40U);
    store->sendRoute(navRoute(u"r5"_qs)); // already active: moves first, nothing dropped
    EXPECT_EQ(store->activeRoutes().size(), 40U);
    EXPECT_EQ(store->activeRoutes().back().id, u"r0"_qs);
    store->sendRoute(navRoute(u"new"_qs));
    EXPECT_EQ(store->activeRoutes().size(), 40U);
    EXPECT_EQ(store->activeRoutes().front().id, u"new"_qs);
    // "r0" was last and gave way to "new". "r5" had moved to the front, so "r1" is the last one
    // now.
    EXPECT_EQ(store->activeRoutes().back().id, u"r1"_qs);
    // Dropping a route over the limit is not a deletion by the user, and a tombstone would carry
    // it to other devices as one.
    EXPECT_TRUE(store->deletedRoutes().empty());
}

TEST_F(NavDataStoreTest, RenameRouteRenamesOnlyThatRouteAndIsSynced)
{
    TestAsync::await(store->sync());
    store->sendRoute(navRoute(u"r1"_qs));
    store->sendRoute(navRoute(u"r2"_qs));
    // Leaves the routes in step with the server, so the dirty flag checked below can come only
    // from the renaming.
    TestAsync::await(store->sync());
    // An empty name is a valid name and is stored as given, while the unknown id on the next line
    // changes nothing.
    store->renameRoute(u"r1"_qs, QString());
    store->renameRoute(u"inconnue"_qs, u"Rien"_qs);
    // "r2" was sent last and is first, so "r1" is at index 1, on the server too.
    EXPECT_EQ(store->activeRoutes()[1].name, QString());
    EXPECT_EQ(store->activeRoutes()[0].name, u"Vers r2"_qs);
    EXPECT_TRUE(store->meta(NavDataStore::Kind::navigation_routes).dirty);
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(serverDocument<NavigationRoutesSyncDocument>(u"navigation_routes"_qs).routes[1].name, QString());
}

TEST_F(NavDataStoreTest, TheActiveWaypointIsTheOneChosenAndNoneForAnUnknownId)
{
    addWaypoint(QStringLiteral("w1"));
    addWaypoint(QStringLiteral("w2"));
    store->setActiveWaypointId(QStringLiteral("w2"));
    EXPECT_EQ(store->activeWaypointId(), u"w2"_qs);
    EXPECT_EQ(store->activeWaypoint()->id, u"w2"_qs);
    EXPECT_FALSE(store->library().waypoints[0].active);
    // An unknown id clears the choice instead of leaving "w2" active.
    store->setActiveWaypointId(QStringLiteral("inconnu"));
    EXPECT_FALSE(store->activeWaypoint());
    EXPECT_EQ(store->activeWaypointIdText(), QString());
}

TEST_F(NavDataStoreTest, AnActivationSyncRunsAfterAQuarterSecondForBothKinds)
{
    TestAsync::await(store->sync());
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());
    device->updateLibrary([](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(QStringLiteral("w1"))); });
    device->sendRoute(navRoute(QStringLiteral("r1")));
    TestAsync::await(device->sync());

    const bool &started = watchSyncStart();
    // This store has no edits of its own, so no other delay is running: the start at exactly 250
    // ms is due to this call.
    store->syncSoon(NavDataStore::kActivationSyncDelay);
    time.advance(249ms);
    EXPECT_FALSE(started);
    time.advance(1ms);
    EXPECT_TRUE(started);
    settle(*store);
    EXPECT_TRUE(holds(QStringLiteral("w1")));
    EXPECT_EQ(store->activeRoutes().size(), 1U);
}

TEST_F(NavDataStoreTest, ASyncThatJoinsARunningRunGetsASecondPass)
{
    TestAsync::await(store->sync());
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());
    addWaypoint(QStringLiteral("w1"));
    // "r0" never existed, but its removal leaves a record to upload, so the run has work for the
    // routes as well as the waypoints.
    store->removeRoute(QStringLiteral("r0"));
    useServerClock();
    fault(u"navigation_routes"_qs, u"GET"_qs, 0, {}, 1, 100);
    time.advance(1500ms);
    awaitHeldRequests(1); // the run has synced the waypoints and waits on the routes

    device->updateLibrary([](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(QStringLiteral("later"))); });
    // The one fault is already taken by the held request, so this device's own read of the routes
    // is not delayed.
    TestAsync::await(device->sync());
    // The task runs up to its first wait at once, so it joins the run before the server is
    // released. That run is past the waypoints, so "later" can arrive only through a second pass.
    QCoro::Task<> joined = store->sync();
    advanceServer(100);
    TestAsync::await(std::move(joined));
    EXPECT_TRUE(holds(QStringLiteral("later")));
    EXPECT_FALSE(store->isSyncing());
}

TEST_F(NavDataStoreTest, DeletionRecordsAloneAreNoEmptyDocument)
{
    TestAsync::await(store->sync());
    addWaypoint(QStringLiteral("w1"));
    // The library has no waypoint left, but the record of "w1" remains. A test for emptiness that
    // looked at elements alone would skip the upload, and other devices would not learn of the
    // deletion.
    store->updateLibrary([](WaypointLibrary &l) { l.waypoints.clear(); });
    // "r1" was never sent from here. Removing it still leaves a record.
    store->removeRoute(QStringLiteral("r1"));
    ASSERT_FALSE(serverCopy(u"waypoints"_qs));
    time.advance(1500ms);
    settle(*store);
    EXPECT_TRUE(serverDocument<WaypointsSyncDocument>(u"waypoints"_qs).deleted.contains(u"w1"_qs));
    EXPECT_TRUE(serverDocument<NavigationRoutesSyncDocument>(u"navigation_routes"_qs).deleted.contains(u"r1"_qs));
}

// ---- A program killed at any moment of an edit and its sync.

TEST_F(NavDataStoreTest, AKillAtAnyMomentLeavesEveryEditOnTheServerOrPendingInTheCache)
{
    constexpr int kKills = 12;
    // The driver takes a full path, while makeStore() at the end takes the folder's name. Both
    // must lead to the same cache, or the restarted store would not see what the killed runs left.
    const QString folder = CacheFile::dataFolder(testFolder() + u"-killed"_qs);
    std::unique_ptr<NavDataStore> device = otherDevice();
    TestAsync::await(device->sync());
    QStringList saved;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess driver;
        // The arguments follow the order of the driver's usage line. The prefix holds the number
        // of the run, giving ids such as "k0-1" and "k3-2", so no two runs save the same id.
        driver.start(QStringLiteral(PLK_KILL_DRIVER_PATH),
                     {server.baseUrl().toString(), server.demoEmail(), server.demoPassword(), folder,
                      u"k"_qs + QString::number(kill) + u'-'});
        // Killed after a varying number of saved edits, wherever the next one has got to.
        const int edits = 1 + kill % 4;
        // Counts the edits of this run only, while `saved` grows over all runs. The targets go 1,
        // 2, 3, 4 and repeat, so twelve kills follow at least 30 saved edits.
        int seen = 0;
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            // Takes complete lines only, so an id cut off in the middle of printing is not
            // counted.
            while (driver.canReadLine()) {
                const QByteArray line = driver.readLine().trimmed();
                if (line.startsWith("edit "))
                    saved << QString::fromUtf8(line.mid(5)), ++seen;
            }
            // Also stops when the driver ends by itself, so that its error output is shown at once
            // instead of after a timeout.
            return seen >= edits || driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        ASSERT_EQ(driver.state(), QProcess::Running) << driver.readAllStandardError().constData();
        ::kill(pid_t(driver.processId()), SIGKILL);
        // The process must be gone before the next one opens the same cache folder.
        ASSERT_TRUE(driver.waitForFinished(10'000));

        // Another device changes the library meanwhile: a clean copy would now take the server's.
        device->updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back(storedWaypoint(u"s"_qs + QString::number(kill))); });
        TestAsync::await(device->sync());
    }
    std::unique_ptr<NavDataStore> restarted = account.makeStore(testFolder() + u"-killed"_qs);
    TestAsync::await(restarted->sync());
    // Holds only edits the driver reported as saved and this test has read. For each of them it
    // does not matter whether the upload got through or the cache still had it pending.
    for (const QString &id : saved)
        EXPECT_TRUE(holds(*restarted, id)) << qPrintable(id);
    // The pending edits must also have been merged with the other device's changes, not written
    // over them.
    EXPECT_TRUE(holds(*restarted, u"s"_qs + QString::number(kKills - 1)));
}
