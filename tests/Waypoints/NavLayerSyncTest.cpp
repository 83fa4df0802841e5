// An edit made on the map while the navigation data is being synchronised is kept and reaches
// the server.
#include "NavLayerFixture.h"

#include "../Shared/SyncAccount.h"

#include "Shared/WaypointsSyncDocument.h"

#include <QtCore/QJsonObject>

using namespace std::chrono_literals;

namespace {

// Keeps the stored document as raw JSON, so the test can decode it separately with
// WaypointsSyncDocument.
struct NavSyncServerCopy
{
    JSONValue json;
    static NavSyncServerCopy decode(const JSONDecode::Object &o) { return {o.required<JSONValue>("json")}; }
};
struct NavSyncServerReply
{
    // Stays empty when the server holds no document, which the test checks before decoding.
    std::optional<NavSyncServerCopy> document;
    static NavSyncServerReply decode(const JSONDecode::Object &o) { return {o.optional<NavSyncServerCopy>("document")}; }
};

TEST(NavLayerSyncTest, AnEditMadeWhileASyncRunsIsKeptAndUploaded)
{
    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account(server);
    const std::unique_ptr<NavDataStore> store = account.makeStore(u"nav-layer-sync"_qs);
    NavRouteState routes(NavRouteState::Services{*store, Clock::shared(), {}, {}, {}, {}});
    NavDataLayer layer(NavDataLayer::Services{*store, routes, Clock::shared(), {}});
    RecordingEngine map;
    layer.attach(&map.engine);

    TestAsync::await(store->sync());
    // Gives the server a first waypoint before the race starts, so the later drag changes a point
    // both sides already know.
    store->updateLibrary([](WaypointLibrary &library) { library.waypoints.push_back({u"w1"_qs, u"Roche"_qs, 47.1, -3.9}); });
    time.advance(NavDataStore::kEditSyncDelay);
    settle(*store);

    // the server holds the next read of the library until the test lets it go
    (void)server.callTestHook(u"clock"_qs, {{u"nowMs"_qs, 0}});
    (void)server.callTestHook(u"faults"_qs, {{u"path"_qs, u"/api/v1/account/sync/waypoints"_qs},
                                             {u"method"_qs, u"GET"_qs},
                                             {u"count"_qs, 1},
                                             {u"delayMs"_qs, 1000}});
    bool synced = false;
    // The store and the flag are passed as parameters, not captured: the lambda object dies at the
    // end of this statement while its coroutine is still suspended, and captures would die with
    // it.
    Async::spawn([](NavDataStore &s, bool &done) -> QCoro::Task<> {
        co_await s.sync();
        done = true;
    }(*store, synced));
    // Waits until the server reports the held request. Editing earlier could land before the sync
    // had begun to read, and the test would prove nothing.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return server.callTestHook(u"clock"_qs, {}).value(u"waiting"_qs).toInt() == 1;
    }));
    ASSERT_TRUE(store->isSyncing());

    // Two kinds of edit fall into the open sync: a move of an existing point and the creation of a
    // new one.
    map.post(u"dragEnd"_qs, {{u"id"_qs, u"wp:w1"_qs}, {u"lat"_qs, 47.5}, {u"lon"_qs, -3.5}});
    layer.newWaypoint(47.2, -3.2);
    ASSERT_EQ(layer.saveWaypointDraft(false), std::nullopt);

    (void)server.callTestHook(u"clock"_qs, {{u"advanceMs"_qs, 1000}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return synced; }));
    // The running sync has finished by now; two further rounds of delay and settling give the
    // edits time to be uploaded.
    time.advance(NavDataStore::kEditSyncDelay);
    settle(*store);
    time.advance(NavDataStore::kEditSyncDelay);
    settle(*store);

    ASSERT_EQ(store->library().waypoints.size(), 2u);
    EXPECT_EQ(store->library().waypoints[0].lat, 47.5);
    // Reads the server directly, because the local library would look right even if nothing had
    // been uploaded.
    const auto copy = TestAsync::await(account.client().get<NavSyncServerReply>(u"account/sync/waypoints"_qs, {}));
    ASSERT_TRUE(copy.document);
    const auto document = JSONDecode::decode<WaypointsSyncDocument>(copy.document->json.data());
    ASSERT_EQ(document.library.waypoints.size(), 2u);
    EXPECT_EQ(document.library.waypoints[0].lat, 47.5);
    EXPECT_EQ(document.library.waypoints[1].lat, 47.2);
}

} // namespace
