// Two program instances editing the same account's navigation data, with the server
// refusing some exchanges and the instances' edits racing each other: once everything is
// synced they hold the same data, and no edit is lost.

#include "SyncAccount.h"

#include "Shared/NavDataStore.h"
#include "Shared/NavSyncMerge.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 200;
constexpr int kMaxLiveRoutes = 25;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

ActiveNavigationRoute makeRoute(const QString &id, qint64 now)
{
    ActiveNavigationRoute route;
    route.id = id;
    route.name = u"Route "_qs + id.left(4);
    route.createdAt = now;
    NavigationRouteWaypoint point;
    point.lat = 47.5;
    point.lng = -3.1;
    route.waypoints = {point};
    route.origin = {point.lat, point.lng, point.name};
    route.destination = route.origin;
    return route;
}

/** What the two instances did, and so what both must show in the end. */
struct Expectation
{
    std::set<QString> addedWaypoints, deletedWaypoints;
    std::set<QString> addedRoutes, deletedRoutes;
    struct Plan
    {
        QString name;
        qint64 changedAt = 0;
        std::optional<qint64> deletedAt;
    };
    std::map<QString, Plan> plans;
};

class NavDataConvergenceTest : public ::testing::Test
{
protected:
    void edit(NavDataStore &store);
    void takeServerDown();
    void expectConverged();

    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount first{server};
    SyncAccount second{server};
    std::unique_ptr<NavDataStore> a = first.makeStore(QStringLiteral("convergence-a"));
    std::unique_ptr<NavDataStore> b = second.makeStore(QStringLiteral("convergence-b"));
    std::mt19937_64 random{20240917};
    Expectation expected;
};

int below(std::mt19937_64 &random, int bound)
{
    return int(std::uniform_int_distribution<int>(0, bound - 1)(random));
}

void NavDataConvergenceTest::edit(NavDataStore &store)
{
    const qint64 now = store.nowMs();
    const WaypointLibrary &library = store.library();
    const std::vector<WaypointRoutePlan> plans = library.routes.value_or(std::vector<WaypointRoutePlan>{});
    switch (below(random, 6)) {
    case 0: { // a new waypoint
        const QString id = newId();
        expected.addedWaypoints.insert(id);
        store.updateLibrary([&](WaypointLibrary &l) { l.waypoints.push_back({id, u"WP"_qs, 47.0, -3.0}); });
        return;
    }
    case 1: { // delete a waypoint this instance shows
        if (library.waypoints.empty())
            return;
        const QString id = library.waypoints[size_t(below(random, int(library.waypoints.size())))].id;
        expected.deletedWaypoints.insert(id);
        store.updateLibrary([&](WaypointLibrary &l) {
            std::erase_if(l.waypoints, [&](const SavedWaypoint &w) { return w.id == id; });
        });
        return;
    }
    case 2: { // a new route plan, or a rename of one
        WaypointRoutePlan plan;
        plan.id = plans.empty() || below(random, 2) == 0 ? newId() : plans[size_t(below(random, int(plans.size())))].id;
        plan.name = u"Plan "_qs + QString::number(now);
        plan.updatedAt = now;
        expected.plans[plan.id].name = plan.name;
        expected.plans[plan.id].changedAt = now;
        store.updateLibrary([&](WaypointLibrary &l) {
            std::vector<WaypointRoutePlan> routes = l.routes.value_or(std::vector<WaypointRoutePlan>{});
            std::erase_if(routes, [&](const WaypointRoutePlan &p) { return p.id == plan.id; });
            routes.insert(routes.begin(), plan);
            l.routes = std::move(routes);
        });
        return;
    }
    case 3: { // delete a route plan
        if (plans.empty())
            return;
        const QString id = plans[size_t(below(random, int(plans.size())))].id;
        expected.plans[id].deletedAt = now;
        store.updateLibrary([&](WaypointLibrary &l) {
            std::erase_if(*l.routes, [&](const WaypointRoutePlan &p) { return p.id == id; });
        });
        return;
    }
    case 4: { // send a route to navigation
        if (int(expected.addedRoutes.size() - expected.deletedRoutes.size()) >= kMaxLiveRoutes)
            return;
        const QString id = newId();
        expected.addedRoutes.insert(id);
        store.sendRoute(makeRoute(id, now));
        return;
    }
    default: { // remove an active route
        if (store.activeRoutes().empty())
            return;
        const QString id = store.activeRoutes()[size_t(below(random, int(store.activeRoutes().size())))].id;
        expected.deletedRoutes.insert(id);
        store.removeRoute(id);
        return;
    }
    }
}

void NavDataConvergenceTest::takeServerDown()
{
    const QString kind = below(random, 2) == 0 ? u"waypoints"_qs : u"navigation_routes"_qs;
    (void)server.callTestHook(QStringLiteral("faults"),
                              {{QStringLiteral("path"), QString(u"/api/v1/account/sync/"_qs + kind)},
                               {QStringLiteral("status"), 503},
                               {QStringLiteral("body"), QStringLiteral(R"({"error":"Serveur indisponible."})")},
                               {QStringLiteral("count"), 1 + below(random, 6)}});
}

void NavDataConvergenceTest::expectConverged()
{
    EXPECT_TRUE(NavSyncMerge::same(WaypointsSyncDocument{a->library(), a->deletedWaypoints()},
                                   WaypointsSyncDocument{b->library(), b->deletedWaypoints()}));
    EXPECT_TRUE(NavSyncMerge::same(NavigationRoutesSyncDocument{a->activeRoutes(), a->deletedRoutes()},
                                   NavigationRoutesSyncDocument{b->activeRoutes(), b->deletedRoutes()}));
    for (const NavDataStore *store : {a.get(), b.get()}) {
        std::set<QString> waypoints, routes;
        std::map<QString, QString> plans;
        for (const SavedWaypoint &w : store->library().waypoints)
            waypoints.insert(w.id);
        for (const ActiveNavigationRoute &r : store->activeRoutes())
            routes.insert(r.id);
        for (const WaypointRoutePlan &p : store->library().routes.value_or(std::vector<WaypointRoutePlan>{}))
            plans[p.id] = p.name;
        for (const QString &id : expected.addedWaypoints)
            EXPECT_EQ(waypoints.contains(id), !expected.deletedWaypoints.contains(id)) << "waypoint " << qPrintable(id);
        for (const QString &id : expected.addedRoutes)
            EXPECT_EQ(routes.contains(id), !expected.deletedRoutes.contains(id)) << "route " << qPrintable(id);
        for (const auto &[id, plan] : expected.plans) {
            // A deletion wins over every change made before it, and loses to a later one.
            const bool alive = !plan.deletedAt || plan.changedAt > *plan.deletedAt;
            EXPECT_EQ(plans.contains(id), alive) << "plan " << qPrintable(id);
            if (alive && plans.contains(id)) {
                EXPECT_EQ(plans[id], plan.name) << "plan " << qPrintable(id);
            }
        }
        EXPECT_TRUE(!store->meta(NavDataStore::Kind::waypoints).dirty);
        EXPECT_TRUE(!store->meta(NavDataStore::Kind::navigation_routes).dirty);
    }
}

} // namespace

TEST_F(NavDataConvergenceTest, RandomisedEditsWithOutagesAndRacesConvergeWithoutLoss)
{
    TestAsync::await(a->sync());
    TestAsync::await(b->sync());
    int outages = 0;
    for (int round = 0; round < kRounds; ++round) {
        NavDataStore &store = below(random, 2) == 0 ? *a : *b;
        edit(store);
        if (below(random, 100) < 15) {
            takeServerDown();
            ++outages;
        }
        if (below(random, 100) < 10) {
            // The other instance edits too before either syncs: their runs race on the server.
            edit(&store == a.get() ? *b : *a);
        }
        // Sometimes inside the 1.5 s debounce (edits pile up), sometimes past it or past a poll.
        const int step = below(random, 100) < 5 ? 61'000 : 1 + below(random, 2500);
        time.advance(std::chrono::milliseconds(step));
        settle(*a);
        settle(*b);
    }
    EXPECT_GT(outages, 10);

    (void)server.callTestHook(QStringLiteral("reset"));
    for (int pass = 0; pass < 3; ++pass) {
        TestAsync::await(a->sync());
        TestAsync::await(b->sync());
    }
    EXPECT_FALSE(a->lastSyncError());
    EXPECT_FALSE(b->lastSyncError());
    expectConverged();
}
