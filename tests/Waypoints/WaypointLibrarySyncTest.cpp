// The waypoint library panel's actions on a navigation store synced with the devserver, with a
// second device of the same account changing the library meanwhile, and a PDF of coordinates
// imported through the panel's wizard reaching the server and the other device.
#include "ImportDocuments.h"
#include "NavLayerFixture.h"

#include "../Shared/SyncAccount.h"

#include "Waypoints/RoutingHandoff.h"
#include "Waypoints/WaypointLibraryModel.h"

#include <QtCore/QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Keeps the stored document as raw JSON, so the envelope around it is decoded here and the library
// itself in a second step by serverLibrary().
struct WaypointLibrarySyncCopy
{
    JSONValue json;
    static WaypointLibrarySyncCopy decode(const JSONDecode::Object &o) { return {o.required<JSONValue>("json")}; }
};
// The document is optional in the reply, so an account with nothing stored still decodes;
// serverLibrary() then reports the absence as a failed expectation instead of a decoding error.
struct WaypointLibrarySyncReply
{
    std::optional<WaypointLibrarySyncCopy> document;
    static WaypointLibrarySyncReply decode(const JSONDecode::Object &o)
    {
        return {o.optional<WaypointLibrarySyncCopy>("document")};
    }
};

// Two stores share one account on one server. The panel's model works on `store` alone, while
// `otherDevice` is edited directly, so a change made there can reach the panel only through the
// server.
class WaypointLibrarySyncTest : public ::testing::Test
{
protected:
    WaypointLibrarySyncTest()
    {
        // Built from the bottom up: the layer is handed the routes, and the model is handed the
        // layer. The model's last three services stay empty because no test here needs a boat, and
        // the PDF reaches the wizard by its path instead of a file dialog.
        routes = std::make_unique<NavRouteState>(NavRouteState::Services{*store, Clock::shared(), {}, {}, {}, {}});
        layer = std::make_unique<NavDataLayer>(NavDataLayer::Services{*store, *routes, Clock::shared(), {}});
        model = std::make_unique<WaypointLibraryModel>(WaypointLibraryModel::Services{
            *store, *layer, handoff, Clock::shared(), {}, {}, {}});
    }
    ~WaypointLibrarySyncTest() override
    {
        // Taken down in the reverse order of construction, while the stores they were given are
        // still alive.
        model.reset();
        layer.reset();
        routes.reset();
    }

    /** Lets `s` send its edits and take the server's copy. */
    void syncNow(NavDataStore &s)
    {
        // Edits go out only after a delay. The virtual clock jumps over it, so the send falls due
        // without any real waiting.
        time.advance(NavDataStore::kEditSyncDelay);
        settle(s);
        // An explicit sync as well, because a store with no edits of its own has nothing to send
        // and would otherwise not hear of the other device's changes.
        TestAsync::await(s.sync());
        settle(s);
    }
    /** The library the server holds. */
    WaypointLibrary serverLibrary()
    {
        // Asks the server directly instead of reading a store, so the tests compare what was
        // really uploaded and not a local copy.
        const auto copy = TestAsync::await(
            account.client().get<WaypointLibrarySyncReply>(u"account/sync/waypoints"_s, {}));
        // An ASSERT cannot be used in a function that returns a value, hence the expectation
        // followed by an early return of an empty library.
        EXPECT_TRUE(copy.document);
        if (!copy.document)
            return {};
        return JSONDecode::decode<WaypointsSyncDocument>(copy.document->json.data()).library;
    }

    // Members are constructed in the order of declaration, and that order matters: the account
    // needs the server, and both stores are made by the account.
    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account{server};
    std::unique_ptr<NavDataStore> store = account.makeStore(u"library-panel"_s);
    std::unique_ptr<NavDataStore> otherDevice = account.makeStore(u"library-panel-other"_s);
    RoutingHandoff handoff;
    std::unique_ptr<NavRouteState> routes;
    std::unique_ptr<NavDataLayer> layer;
    std::unique_ptr<WaypointLibraryModel> model;
};

// Four kinds of panel edit (list created, GOTO set, list hidden, waypoint deleted) are gathered
// before a single sync, and the server must hold the sum of them.
TEST_F(WaypointLibrarySyncTest, PanelEditsReachTheServer)
{
    TestAsync::await(store->sync());
    model->setCreatingList(true);
    model->setNewListName(u"Escales"_s);
    model->createList();
    // The model chooses the id of a new list, so the test reads it back from the store in order to
    // put a waypoint in that list.
    const QString listId = store->library().lists.back().id;
    store->updateLibrary([&](WaypointLibrary &library) {
        library.waypoints.push_back({u"w1"_s, u"Roche"_s, 47.1, -3.9, false, WaypointSymbol::Danger, listId});
        library.waypoints.push_back({u"w2"_s, u"Abri"_s, 47.2, -3.8});
    });
    // Both toggles start from known values: w1 goes from inactive to active, and the new list from
    // visible to hidden, which is the false expected from the server below.
    model->toggleGoto(u"w1"_s);
    model->toggleListVisible(listId);
    model->deleteWaypoints({u"w2"_s});
    syncNow(*store);

    const WaypointLibrary held = serverLibrary();
    // The default list counts too and comes first, so the created list is at index 1.
    ASSERT_EQ(held.lists.size(), 2u);
    EXPECT_EQ(held.lists[1], (WaypointList{listId, u"Escales"_s, false}));
    ASSERT_EQ(held.waypoints.size(), 1u);
    EXPECT_EQ(held.waypoints[0].id, u"w1"_s);
    EXPECT_TRUE(held.waypoints[0].active);
}

TEST_F(WaypointLibrarySyncTest, RenameOfAListAnotherDeviceRemovedWritesNothingBack)
{
    TestAsync::await(store->sync());
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l1"_s, u"Escales"_s, true}); });
    syncNow(*store);
    TestAsync::await(otherDevice->sync());
    settle(*otherDevice);
    // Proves that the other device really received the list; without this its later removal could
    // be a removal of nothing.
    ASSERT_EQ(otherDevice->library().lists.size(), 2u);

    // The rename starts while the list still exists, so the model goes on holding the id of a list
    // that disappears before the commit.
    model->beginRenameList(u"l1"_s);
    // meanwhile the other device deletes the list, and a sync brings that here
    otherDevice->updateLibrary([](WaypointLibrary &library) { library = library.removingList(u"l1"_s); });
    // The order counts: the removal must be on the server before this device syncs, or the rename
    // would still find its list.
    syncNow(*otherDevice);
    syncNow(*store);
    ASSERT_EQ(store->library().lists.size(), 1u);

    model->setRenameText(u"Groix"_s);
    model->commitRename();
    EXPECT_EQ(model->notice(), WaypointLibraryModel::kListGoneText);
    // One more sync after the refused rename, so that a list wrongly put back would have reached
    // the server by the time it is counted.
    syncNow(*store);
    EXPECT_EQ(store->library().lists.size(), 1u);
    EXPECT_EQ(serverLibrary().lists.size(), 1u);
}

TEST_F(WaypointLibrarySyncTest, RenameKeepsWhatAnotherDeviceChangedInTheList)
{
    TestAsync::await(store->sync());
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l1"_s, u"Escales"_s, true}); });
    syncNow(*store);
    TestAsync::await(otherDevice->sync());
    settle(*otherDevice);

    model->beginRenameList(u"l1"_s);
    // Index 0 is the default list, so this hides l1 while its rename is open on the first device.
    otherDevice->updateLibrary([](WaypointLibrary &library) { library.lists[1].visible = false; });
    syncNow(*otherDevice);
    syncNow(*store);

    model->setRenameText(u"Groix"_s);
    model->commitRename();
    syncNow(*store);
    const WaypointLibrary held = serverLibrary();
    ASSERT_EQ(held.lists.size(), 2u);
    // The name comes from this device and the hidden state from the other. The list went from
    // {Escales, true} to {Escales, false} to {Groix, false}; a commit that wrote back the list as
    // it was when the rename began would have made it visible again.
    EXPECT_EQ(held.lists[1], (WaypointList{u"l1"_s, u"Groix"_s, false}));
}

TEST_F(WaypointLibrarySyncTest, APDFImportedThroughThePanelReachesTheServerAndTheOtherDevice)
{
    TestAsync::await(store->sync());
    QTemporaryDir dir;
    // The accents and spaces are deliberate: the file's name without its extension becomes the
    // name of the imported list, checked on the server below.
    const QString path = dir.filePath(u"Régate des Îles.pdf"_s);
    ImportDocuments::writePDF(path, {{u"Bouée Groix Nord 47.6700 -3.4700"_s, u"Pen Men 47.6480 -3.5100"_s}});
    model->setImporting(true);
    WaypointImportModel *wizard = model->importModel();
    ASSERT_NE(wizard, nullptr);
    wizard->read(QUrl::fromLocalFile(path));
    // Reading happens on a worker thread, which virtual time cannot hurry, so this waits in real
    // time with a generous limit.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return wizard->stage() != WaypointImportModel::Stage::Reading; },
                                     std::chrono::seconds(60)))
        << "the worker thread's reading, not a timer";
    // Reading also ends when it fails, so the stage reached is checked and the wizard's own error
    // is printed if it is not the review.
    ASSERT_EQ(wizard->stage(), WaypointImportModel::Stage::Review) << qPrintable(wizard->error());
    // The review is confirmed before the commit, as a person would do in the wizard.
    wizard->setReviewed(true);
    wizard->commit();
    EXPECT_FALSE(model->importing()) << "the sheet closes";
    EXPECT_EQ(model->feedback(), u"2 waypoints importés."_s);
    syncNow(*store);

    const WaypointLibrary held = serverLibrary();
    ASSERT_EQ(held.lists.size(), 2u);
    EXPECT_EQ(held.lists[1].name, u"Régate des Îles"_s);
    ASSERT_EQ(held.waypoints.size(), 2u);
    EXPECT_EQ(held.waypoints[0].name, u"Bouée Groix Nord"_s);
    // The imported waypoints must point to the list made for them and not fall into the default
    // one.
    EXPECT_EQ(held.waypoints[0].listId, held.lists[1].id);
    EXPECT_DOUBLE_EQ(held.waypoints[1].lng, -3.51);
    TestAsync::await(otherDevice->sync());
    settle(*otherDevice);
    EXPECT_EQ(otherDevice->library().waypoints.size(), 2u);
}

} // namespace
