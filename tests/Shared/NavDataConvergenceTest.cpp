// Two program instances editing the same account's navigation data, replayed from a seed:
// skewed device clocks, a virtual server clock, edits made while a sync is under way, writes
// that race on the server, outages and damaged caches. Once everything is synced both
// instances and the server hold the same content, and that content keeps every edit: the
// last rename or move by an element's owner, every deletion, every surviving addition.
//
// Only one instance talks to the server at a time, except when a test-held write lets the
// other overtake it, so no real network timing reaches the outcome: PLK_SYNC_SEED=<n> replays
// a run exactly, and the counts it prints are the same for the same seed.

#include "SyncAccount.h"

#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"
#include "Shared/NavDataStore.h"
#include "Shared/NavSyncMerge.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <map>
#include <random>
#include <set>

using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 500;
constexpr std::uint64_t kDefaultSeed = 20240917;
// Counted over both devices from the expected content. At the cap, edit() skips the addition until
// a deletion makes room.
constexpr int kMaxLiveRoutes = 25;
constexpr int kMaxLiveZones = 20;
// Milliseconds on the server's virtual clock: race() releases the held write by moving that clock
// by the same amount.
constexpr int kHoldMs = 50;

/** What one element must look like in the end; `owner` alone renames or moves it. */
struct Expected
{
    // Index of the device that created the element. With a single writer per name, the last value
    // written is known without asking which device won.
    int owner = 0;
    QString name;
    QString listId = WaypointLibrary::kDefaultId;
    bool visible = true;
    // Stays 0 for kinds checked without a change time, and expectConverged() then treats their
    // deletion as final.
    qint64 changedAt = 0;
    // Latest tombstone time seen for the element, which is compared with changedAt to tell whether
    // a newer change revives it.
    std::optional<qint64> deletedAt;
    bool deleted = false;
    /** Another device's list deletion moved it to "default", which may meet its owner's own move. */
    bool movedByListDeletion = false;
};

Expected made(int owner, const QString &name, const QString &listId = WaypointLibrary::kDefaultId, qint64 changedAt = 0)
{
    Expected e;
    e.owner = owner;
    e.name = name;
    e.listId = listId;
    e.changedAt = changedAt;
    return e;
}

struct ServerCopy
{
    JSONValue json;
    qint64 revision = 0;
    static ServerCopy decode(const JSONDecode::Object &o) { return {o.required<JSONValue>("json"), o.required<qint64>("revision")}; }
};

// The document is optional because the server may hold nothing yet for a kind.
struct ServerReply
{
    std::optional<ServerCopy> document;
    static ServerReply decode(const JSONDecode::Object &o) { return {o.optional<ServerCopy>("document")}; }
};

// An unset, empty or non-numeric variable fails the conversion and gives the default seed.
std::uint64_t seedOfRun()
{
    const QByteArray text = qgetenv("PLK_SYNC_SEED");
    bool ok = false;
    const qulonglong seed = text.toULongLong(&ok);
    return ok ? seed : kDefaultSeed;
}

// Lets the final checks treat an absent collection like an empty one.
template<typename T>
std::vector<T> orNone(const std::optional<std::vector<T>> &elements)
{
    return elements.value_or(std::vector<T>{});
}

// Holds two devices, each with its own account session, clock and store, next to a model of what
// must remain. edit() changes a store and the model together, and expectConverged() compares the
// model with the server and the server with both stores.
class NavDataConvergenceTest : public ::testing::Test
{
protected:
    NavDataConvergenceTest()
    {
        // The first device starts at the same instant as the server, so only the second one is
        // skewed at the start.
        clocks[0].useVirtualTime(Clock::kDefaultVirtualEpochMs);
        // The second device's clock is off by up to five minutes either way.
        clocks[1].useVirtualTime(Clock::kDefaultVirtualEpochMs + below(600'001) - 300'000);
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), Clock::kDefaultVirtualEpochMs}});
        // The stores come last, so each is created on a clock that already runs on virtual time
        // with its skew applied.
        for (int i = 0; i < 2; ++i)
            stores[size_t(i)] = makeStore(i);
    }

    // Gives a device the same store name, account and clock on each call. damageCache() relies on
    // this to reopen the cache of the store it has just destroyed.
    std::unique_ptr<NavDataStore> makeStore(int device)
    {
        return accounts[size_t(device)]->makeStore(u"convergence-"_qs + QString::number(device), clocks[size_t(device)]);
    }

    // Draws from 0 to bound - 1, so bound must be at least 1. Each call advances the shared
    // generator: adding, removing or reordering a draw changes the rest of the run for a given
    // seed.
    int below(int bound) { return int(std::uniform_int_distribution<int>(0, bound - 1)(random)); }
    // One counter serves both devices and all kinds, as in "w1" then "zl2", so an id never names
    // two elements. Several edits below search two collections by id and depend on that.
    QString newId(const char *prefix) { return QString::fromLatin1(prefix) + QString::number(++lastId); }

    // Returns a random element that fits, or null if there is none, in which case no number is
    // drawn. The pointer leads into the given vector, so callers copy the id before they change
    // the library.
    template<typename T>
    const T *pick(const std::vector<T> &elements, const std::function<bool(const T &)> &fits = {})
    {
        std::vector<const T *> candidates;
        for (const T &element : elements) {
            if (!fits || fits(element))
                candidates.push_back(&element);
        }
        return candidates.empty() ? nullptr : candidates[size_t(below(int(candidates.size())))];
    }

    void edit(int device);
    void deleted(NavDataStore &store, std::map<QString, Expected> &expected, const QString &id, bool routes = false);
    void advance(int device, Clock::Duration by);
    void advanceServer(int ms) { (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), ms}}); }
    void race(int device);
    void damageCache(int device);
    void outage();
    void expectConverged();

    // Initialised before the constructor body runs, which already draws the clock skew from it.
    std::mt19937_64 random{seedOfRun()};
    TestAsync::VirtualTime time; // the clients' request time-outs: never advanced
    // Declared before the accounts and stores that use it. Members are destroyed in reverse order,
    // so the stores go first and the server outlives them.
    DevServer server;
    std::array<std::unique_ptr<SyncAccount>, 2> accounts{std::make_unique<SyncAccount>(server),
                                                         std::make_unique<SyncAccount>(server)};
    std::array<Clock, 2> clocks;
    std::array<std::unique_ptr<NavDataStore>, 2> stores;
    int lastId = 0;
    // The model, keyed by id and shared by both devices. A deleted element keeps its entry with
    // the deleted flag set, so that the end of the test can check that it is really gone.
    std::map<QString, Expected> waypoints, lists, zoneLists, zones, plans, routes;
    std::map<std::string, int> counts;
};

// Call it after the store has made the deletion: it reads the tombstone that the store wrote, and
// at() throws if there is none.
void NavDataConvergenceTest::deleted(NavDataStore &store, std::map<QString, Expected> &expected, const QString &id,
                                     bool routeKind)
{
    const TombstoneMap &tombstones = routeKind ? store.deletedRoutes() : store.deletedWaypoints();
    Expected &e = expected[id];
    e.deleted = true;
    // Both devices may delete the same element before they sync. The later stamp is kept: 900
    // followed by 700 leaves 900.
    e.deletedAt = std::max(e.deletedAt.value_or(0), tombstones.at(id));
}

// Makes one random change on one device, in the store and in the model. A case that finds nothing
// suitable breaks out of the switch and is counted as skipped; the others return once the change
// is made.
void NavDataConvergenceTest::edit(int device)
{
    NavDataStore &store = *stores[size_t(device)];
    const WaypointLibrary &library = store.library();
    const qint64 now = store.nowMs();
    // Builds a filter for pick() that accepts only elements created by this device. The "default"
    // lists are not in the model, so they are never owned and never renamed.
    const auto owned = [&](const std::map<QString, Expected> &expected) {
        return [&expected, device](const auto &element) {
            const auto found = expected.find(element.id);
            return found != expected.end() && found->second.owner == device;
        };
    };
    const auto notDefault = [](const auto &element) { return element.id != WaypointLibrary::kDefaultId; };
    // Gives 0 to 20; 20 has no case of its own and reaches the default branch, which removes a
    // route.
    const int kind = below(21);
    ++counts["edits"];
    switch (kind) {
    case 0: { // a new waypoint in one of the lists shown
        const QString id = newId("w");
        const QString listId = pick(library.lists)->id;
        waypoints[id] = made(device, u"WP "_qs + id, listId);
        store.updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back({id, u"WP "_qs + id, 47.0, -3.0, false, WaypointSymbol::Pin, listId}); });
        return;
    }
    case 1: case 2: case 3: { // the owner renames, moves or hides one of its waypoints
        const SavedWaypoint *w = pick<SavedWaypoint>(library.waypoints, owned(waypoints));
        if (!w)
            break;
        // The model is changed first and the callback then copies its values into the library, so
        // the two cannot disagree about this edit.
        Expected &e = waypoints[w->id];
        if (kind == 1)
            e.name = u"Renommé "_qs + QString::number(now);
        else if (kind == 2)
            e.listId = pick(library.lists)->id;
        else
            e.visible = !w->visible;
        // The id is copied into the callback because w points into the library that is being
        // changed.
        store.updateLibrary([&, id = w->id](WaypointLibrary &l) {
            for (SavedWaypoint &waypoint : l.waypoints) {
                if (waypoint.id == id)
                    waypoint.name = e.name, waypoint.listId = e.listId, waypoint.visible = e.visible;
            }
        });
        return;
    }
    // Deleting needs no ownership, so one device can delete an element while its owner is still
    // editing it offline.
    case 4: { // delete any waypoint shown
        const SavedWaypoint *w = pick(library.waypoints);
        if (!w)
            break;
        const QString id = w->id;
        store.updateLibrary([&](WaypointLibrary &l) { std::erase_if(l.waypoints, [&](const SavedWaypoint &x) { return x.id == id; }); });
        deleted(store, waypoints, id);
        return;
    }
    case 5: { // go to a waypoint, or to none
        const SavedWaypoint *w = pick(library.waypoints);
        // Clears the active waypoint in one draw out of four, or when there is none to choose. The
        // model does not record this, so only the comparison between stores and server covers it.
        store.setActiveWaypointId(w && below(4) != 0 ? std::optional(w->id) : std::nullopt);
        return;
    }
    case 6: case 9: { // a new list or zone list
        const QString id = newId(kind == 6 ? "l" : "zl");
        (kind == 6 ? lists : zoneLists)[id] = made(device, u"Liste "_qs + id);
        store.updateLibrary([&](WaypointLibrary &l) {
            if (kind == 6)
                l.lists.push_back({id, u"Liste "_qs + id, true});
            else
                l.zoneLists->push_back({id, u"Liste "_qs + id, true});
        });
        return;
    }
    case 7: case 10: { // the owner renames and hides or shows its list or zone list
        std::map<QString, Expected> &expected = kind == 7 ? lists : zoneLists;
        const QString *id = nullptr;
        if (kind == 7) {
            if (const WaypointList *list = pick<WaypointList>(library.lists, owned(expected)))
                id = &list->id;
        } else if (const ZoneList *list = pick<ZoneList>(*library.zoneLists, owned(expected))) {
            id = &list->id;
        }
        if (!id)
            break;
        Expected &e = expected[*id];
        e.name = u"Liste "_qs + QString::number(now);
        e.visible = !e.visible;
        // The patch runs over both collections, but ids are unique across kinds, so it changes at
        // most one list.
        store.updateLibrary([&, listId = *id](WaypointLibrary &l) {
            const auto patch = [&](auto &list) {
                if (list.id == listId)
                    list.name = e.name, list.visible = e.visible;
            };
            std::ranges::for_each(l.lists, patch);
            std::ranges::for_each(*l.zoneLists, patch);
        });
        return;
    }
    case 8: { // delete a list: its waypoints go to "default"
        const WaypointList *list = pick<WaypointList>(library.lists, notDefault);
        if (!list)
            break;
        const QString id = list->id;
        // Done before the update, because afterwards these waypoints already name "default" and
        // could no longer be found by their old list.
        for (const SavedWaypoint &w : library.waypoints) {
            if (w.listId == id)
                waypoints[w.id].movedByListDeletion = true;
        }
        store.updateLibrary([&](WaypointLibrary &l) { l = l.removingList(id); });
        deleted(store, lists, id);
        return;
    }
    case 11: { // delete a zone list: its zones go to "default"
        const ZoneList *list = pick<ZoneList>(*library.zoneLists, notDefault);
        if (!list)
            break;
        const QString id = list->id;
        store.updateLibrary([&](WaypointLibrary &l) {
            std::erase_if(*l.zoneLists, [&](const ZoneList &z) { return z.id == id; });
            // No flag is set in the model for the moved zones: the final check looks at a zone's
            // survival and name, not at its list.
            for (ExclusionZone &z : *l.zones) {
                if (z.listId == id)
                    z.listId = WaypointLibrary::kDefaultId;
            }
        });
        deleted(store, zoneLists, id);
        return;
    }
    case 12: case 15: { // a new zone or route plan
        // Deleted entries stay in the model, so they are filtered out here. The cap applies to
        // zones only; plans are not limited.
        const int live = int(std::ranges::count_if(zones, [](const auto &z) { return !z.second.deleted; }));
        if (kind == 12 && live >= kMaxLiveZones)
            break;
        // The creation time goes into the model as well as into the element, because a zone or
        // plan stamped later than its deletion has to survive.
        const QString id = newId(kind == 12 ? "z" : "p");
        (kind == 12 ? zones : plans)[id] = made(device, u"Nouveau "_qs + id, {}, now);
        store.updateLibrary([&](WaypointLibrary &l) {
            if (kind == 12) {
                ExclusionZone z{id, u"Nouveau "_qs + id, {}, true, pick(*l.zoneLists)->id, {{47.0, -3.0}, {47.1, -3.0}, {47.1, -3.1}}, now};
                l.zones->push_back(z);
            } else {
                WaypointRoutePlan plan;
                plan.id = id;
                plan.name = u"Nouveau "_qs + id;
                plan.updatedAt = now;
                l.routes->insert(l.routes->begin(), plan);
            }
        });
        return;
    }
    case 13: case 16: { // the owner renames its zone or plan
        std::map<QString, Expected> &expected = kind == 13 ? zones : plans;
        const QString *id = nullptr;
        if (kind == 13) {
            if (const ExclusionZone *z = pick<ExclusionZone>(*library.zones, owned(expected)))
                id = &z->id;
        } else if (const WaypointRoutePlan *p = pick<WaypointRoutePlan>(*library.routes, owned(expected))) {
            id = &p->id;
        }
        if (!id)
            break;
        Expected &e = expected[*id];
        e.name = u"Renommé "_qs + QString::number(now);
        // Keeps the newest stamp, so the model's change time never goes backwards.
        e.changedAt = std::max(e.changedAt, now);
        store.updateLibrary([&, elementId = *id](WaypointLibrary &l) {
            const auto patch = [&](auto &element) {
                if (element.id == elementId)
                    element.name = e.name, element.updatedAt = now;
            };
            // The callback visits zones and plans alike; the unique id lets it touch only the one
            // that was picked.
            std::ranges::for_each(*l.zones, patch);
            std::ranges::for_each(*l.routes, patch);
        });
        return;
    }
    case 14: case 17: { // delete any zone or plan shown
        QString id;
        if (kind == 14) {
            if (const ExclusionZone *z = pick(*library.zones))
                id = z->id;
        } else if (const WaypointRoutePlan *p = pick(*library.routes)) {
            id = p->id;
        }
        // Empty means that nothing could be picked, since newId() always returns a prefix and a
        // number.
        if (id.isEmpty())
            break;
        store.updateLibrary([&](WaypointLibrary &l) {
            std::erase_if(*l.zones, [&](const ExclusionZone &z) { return z.id == id; });
            std::erase_if(*l.routes, [&](const WaypointRoutePlan &p) { return p.id == id; });
        });
        deleted(store, kind == 14 ? zones : plans, id);
        return;
    }
    case 18: { // send a route to navigation
        const int live = int(std::ranges::count_if(routes, [](const auto &r) { return !r.second.deleted; }));
        if (live >= kMaxLiveRoutes)
            break;
        ActiveNavigationRoute route;
        route.id = newId("r");
        route.name = u"Route "_qs + route.id;
        route.createdAt = now;
        route.waypoints = {NavigationRouteWaypoint{}};
        // No change time is passed, so a removed route is expected to stay removed even if its
        // owner renames it later.
        routes[route.id] = made(device, route.name);
        store.sendRoute(route);
        return;
    }
    case 19: { // the owner renames its route
        const ActiveNavigationRoute *r = pick<ActiveNavigationRoute>(store.activeRoutes(), owned(routes));
        if (!r)
            break;
        routes[r->id].name = u"Renommée "_qs + QString::number(now);
        store.renameRoute(r->id, routes[r->id].name);
        return;
    }
    default: { // remove any route shown
        const ActiveNavigationRoute *r = pick(store.activeRoutes());
        if (!r)
            break;
        const QString id = r->id;
        store.removeRoute(id);
        // The last argument selects the route tombstones, which the store keeps apart from those
        // of the waypoint library.
        deleted(store, routes, id, true);
        return;
    }
    }
    // Reached only through a break, so it takes back the count made at the top and records a skip
    // instead.
    --counts["edits"];
    ++counts["skipped"];
}

// Moves the clock of this device only, then lets its store settle. The server and the other device
// stay where they are until they are advanced themselves.
void NavDataConvergenceTest::advance(int device, Clock::Duration by)
{
    clocks[size_t(device)].advance(by);
    settle(*stores[size_t(device)]);
}

// One device's write is held on the server while the device edits again and the other
// device syncs its own change: the held write then meets a newer revision.
void NavDataConvergenceTest::race(int device)
{
    // Both device clocks gain kEditSyncDelay during a race while the server gains only kHoldMs, so
    // the distance between them grows with each race.
    ++counts["races"];
    const int otherDevice = 1 - device;
    (void)server.callTestHook(QStringLiteral("reset"));
    // The delay runs on the server's virtual clock, so the write stays pending until
    // advanceServer() is called, however long the steps in between take.
    server.addFault(DevServerFault(QStringLiteral("/api/v1/account/sync/waypoints"))
        .method(QStringLiteral("PUT"))
        .delayMs(kHoldMs));
    const QString id = newId("w");
    waypoints[id] = made(device, u"WP "_qs + id);
    stores[size_t(device)]->updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back({id, u"WP "_qs + id, 47.0, -3.0}); });
    // Moves the clock directly and not through advance(), because the store cannot settle while
    // its write is held.
    clocks[size_t(device)].advance(NavDataStore::kEditSyncDelay);
    // Waits until the server reports one held request. Without this, the edits below could happen
    // before the write has left and there would be no race. On failure the assertion leaves race()
    // only, not the whole test.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt() == 1;
    }));
    edit(device); // made while its own write is under way
    edit(otherDevice);
    // Requests a sync even if edit() was skipped, so the other device still contacts the server
    // while the first write is held.
    stores[size_t(otherDevice)]->syncSoon(NavDataStore::kActivationSyncDelay);
    advance(otherDevice, NavDataStore::kEditSyncDelay);
    // Releases the held write, now that the other device has had its turn. Only then can the first
    // device settle.
    advanceServer(kHoldMs);
    settle(*stores[size_t(device)]);
}

// A device whose cache of one kind no longer reads, or is gone, while nothing of it was unsent.
void NavDataConvergenceTest::damageCache(int device)
{
    NavDataStore &store = *stores[size_t(device)];
    const NavDataStore::Kind kind = NavDataStore::kKinds[size_t(below(2))];
    // Unsent edits exist only on this device, so damaging their cache would lose them for good and
    // the model could no longer hold.
    if (store.meta(kind).dirty)
        return;
    ++counts["damaged caches"];
    const QString path = store.cachePath(kind, NavDataStore::kStatePart);
    // The store is destroyed before the flush, so its last writes reach the disk first. A write
    // still pending would otherwise replace the damage made below.
    stores[size_t(device)].reset();
    CacheWriter::shared().flush();
    // Either the file is missing or it holds JSON cut off in the middle: the two ways in which a
    // cache can fail to load.
    if (below(2) == 0)
        CacheFile::remove(path);
    else
        ASSERT_TRUE(CacheFile::write(path, "{\"document\": {\"library\""));
    stores[size_t(device)] = makeStore(device);
    // Waits for a full sync, so the content is fetched again before the next edit picks from it.
    TestAsync::await(stores[size_t(device)]->sync());
}

void NavDataConvergenceTest::outage()
{
    ++counts["outages"];
    const QString kind = below(2) == 0 ? u"waypoints"_qs : u"navigation_routes"_qs;
    // Fails one to six requests for one kind of data, from whichever device sends them, while the
    // other kind keeps working.
    server.addFault(DevServerFault(QString(u"/api/v1/account/sync/"_qs + kind))
        .status(503)
        .body(QStringLiteral(R"({"error":"Serveur indisponible."})"))
        .count(1 + below(6)));
}

// Compares three things: each store with the server, the sync state of each store, and the
// server's content with the model. The two devices are never compared directly, since both must
// match the same server documents.
void NavDataConvergenceTest::expectConverged()
{
    APIClient &client = accounts[0]->client();
    const auto serverDocument = [&](const char *kind) {
        const std::optional<ServerCopy> copy =
            TestAsync::await(client.get<ServerReply>(u"account/sync/"_qs + QString::fromLatin1(kind), {})).document;
        return copy ? copy->json.data() : QByteArray();
    };
    const WaypointsSyncDocument serverWaypoints = JSONDecode::decode<WaypointsSyncDocument>(serverDocument("waypoints"));
    const NavigationRoutesSyncDocument serverRoutes =
        JSONDecode::decode<NavigationRoutesSyncDocument>(serverDocument("navigation_routes"));

    // Indexes the elements by id, checks presence and name against the model, and returns the
    // index so that callers can check further fields. Elements unknown to the model, such as the
    // "default" list, are ignored.
    const auto check = [](const std::map<QString, Expected> &expected, const auto &elements, const char *what) {
        std::map<QString, const std::decay_t<decltype(elements[0])> *> shown;
        for (const auto &element : elements)
            shown[element.id] = &element;
        for (const auto &[id, e] : expected) {
            // A deleted element lives on only if it was changed strictly after its last deletion.
            // Changed at 5200 and deleted at 5000, it must be present; with both at 5000 the
            // deletion wins. A change time of 0 never revives anything.
            const bool alive = !e.deleted || (e.deletedAt && e.changedAt > *e.deletedAt && e.changedAt != 0);
            EXPECT_EQ(shown.contains(id), alive) << what << ' ' << qPrintable(id);
            // Tests for presence again because EXPECT_EQ does not stop the function, and
            // operator[] would insert a null pointer for a missing id.
            if (alive && shown.contains(id)) {
                EXPECT_EQ(shown[id]->name, e.name) << what << ' ' << qPrintable(id);
            }
        }
        return shown;
    };
    for (const NavDataStore *store : {stores[0].get(), stores[1].get()}) {
        SCOPED_TRACE(store == stores[0].get() ? "first device" : "second device");
        EXPECT_TRUE(NavSyncMerge::same(WaypointsSyncDocument{store->library(), store->deletedWaypoints()}, serverWaypoints));
        EXPECT_TRUE(NavSyncMerge::same(NavigationRoutesSyncDocument{store->activeRoutes(), store->deletedRoutes()}, serverRoutes));
        // A clean flag for both kinds and no error show that nothing is left to send, which equal
        // content alone would not prove.
        EXPECT_FALSE(store->meta(NavDataStore::Kind::waypoints).dirty);
        EXPECT_FALSE(store->meta(NavDataStore::Kind::navigation_routes).dirty);
        EXPECT_FALSE(store->lastSyncError());
    }
    const WaypointLibrary &library = serverWaypoints.library;
    const auto shownLists = check(lists, library.lists, "list");
    const auto shownZoneLists = check(zoneLists, orNone(library.zoneLists), "zone list");
    for (const auto &[id, list] : shownLists) {
        // Skips "default", for which operator[] would otherwise add an empty entry to the model.
        if (lists.contains(id)) {
            EXPECT_EQ(list->visible, lists[id].visible) << "list " << qPrintable(id);
        }
    }
    for (const auto &[id, list] : shownZoneLists) {
        if (zoneLists.contains(id)) {
            EXPECT_EQ(list->visible, zoneLists[id].visible) << "zone list " << qPrintable(id);
        }
    }
    for (const auto &[id, w] : check(waypoints, library.waypoints, "waypoint")) {
        const Expected &e = waypoints[id];
        // Covers a move that the deleting device had not seen: the owner moves a waypoint to "l5"
        // while the other device deletes "l5", so "default" is expected although the waypoint was
        // never flagged.
        const bool listGone = !shownLists.contains(e.listId);
        // When a list deletion and the owner's own move met, either result is accepted: "default"
        // passes here, and any other list must be the one the owner chose last.
        const bool movedToDefault = e.movedByListDeletion && w->listId == WaypointLibrary::kDefaultId;
        if (!movedToDefault) {
            EXPECT_EQ(w->listId, listGone ? WaypointLibrary::kDefaultId : e.listId) << "waypoint " << qPrintable(id);
        }
        EXPECT_EQ(w->visible, e.visible) << "waypoint " << qPrintable(id);
    }
    // Zones and plans carry a change time: a change stamped after a deletion outlives it.
    (void)check(zones, orNone(library.zones), "zone");
    (void)check(plans, orNone(library.routes), "plan");
    (void)check(routes, serverRoutes.routes, "route");

    // Final sizes, added to the counters for the summary line printed at the end of the test.
    counts["waypoints"] = int(library.waypoints.size());
    counts["lists"] = int(library.lists.size());
    counts["zones"] = int(orNone(library.zones).size());
    counts["plans"] = int(orNone(library.routes).size());
    counts["routes"] = int(serverRoutes.routes.size());
    counts["tombstones"] = int(serverWaypoints.deleted.size() + serverRoutes.deleted.size());
}

} // namespace

TEST_F(NavDataConvergenceTest, SeededEditsRacesOutagesAndDamagedCachesConvergeWithoutLoss)
{
    // The devices sync one after the other, so both start from the server's state without
    // competing for it.
    TestAsync::await(stores[0]->sync());
    TestAsync::await(stores[1]->sync());
    for (int round = 0; round < kRounds; ++round) {
        const int device = below(2);
        const int roll = below(100);
        // Rolls 0 to 9 give a race, 10 to 13 a damaged cache and the other 86 an ordinary round of
        // edits. Races and damaged caches skip the time step below.
        if (roll < 10) {
            race(device);
            continue;
        }
        if (roll < 14) {
            damageCache(device);
            continue;
        }
        edit(device);
        if (below(100) < 30)
            edit(1 - device); // both have unsent changes before either syncs
        if (below(100) < 15)
            outage();
        // Sometimes inside the 1.5 s debounce (edits pile up), sometimes past it or past a poll.
        const int step = below(100) < 5 ? 61'000 : 1 + below(2500);
        // The server and both devices move by the same step, which keeps their skew unchanged. The
        // devices are advanced in turn, so the first has settled before the second starts to sync.
        advanceServer(step);
        advance(device, std::chrono::milliseconds(step));
        advance(1 - device, std::chrono::milliseconds(step));
    }

    (void)server.callTestHook(QStringLiteral("reset"));
    // One pass is not enough: what the second device uploads in it reaches the first device only
    // in the next. The third pass runs on content that should already agree.
    for (int pass = 0; pass < 3; ++pass) {
        TestAsync::await(stores[0]->sync());
        TestAsync::await(stores[1]->sync());
    }
    expectConverged();

    std::cout << "seed " << seedOfRun() << ", " << kRounds << " rounds:";
    // The map is ordered by name, so the summary lists the counters in the same order on each run.
    for (const auto &[name, count] : counts)
        std::cout << ' ' << name << ' ' << count << ';';
    std::cout << std::endl;
    // Guards against a run that passes because little happened. With 500 rounds, about 50 races
    // and 64 outages are expected, and about 20 attempts at damaging a cache, fewer of which count
    // because unsent edits cancel them.
    EXPECT_GT(counts["races"], 20);
    EXPECT_GT(counts["damaged caches"], 5);
    EXPECT_GT(counts["outages"], 20);
}
