// The routes the store shows as one set: the latest calculation's and those of the visible
// saved routings, in arrival order, the selection, the routes list, names and comparison, and
// the library waypoints offered on the map.
#include "RoutingModelHarness.h"

#include "Routing/RoutingCatalog.h"

namespace {

// The three arrivals lie one hour apart, T1 before T2 before T3, so the expected arrival order can
// be read off the constant names.
const QString kRoutesT1 = QStringLiteral("2026-05-01T17:00:00Z");
const QString kRoutesT2 = QStringLiteral("2026-05-01T18:00:00Z");
const QString kRoutesT3 = QStringLiteral("2026-05-01T19:00:00Z");

// The helpers write straight into the two sources the model merges, the current result and the
// saved routings, so no calculation and no save has to run before a test reads the derived lists.
class RoutingRoutesTest : public RoutingModelFixture
{
protected:
    // The routing's request names "arpege" and the routes keep whatever model they bring. The
    // source labels tested below need both: a route with its own model shows that one, another
    // falls back on the request's.
    static RtSavedRoute saved(const QString &id, const QString &name, std::vector<RtOptimizedRoute> routes)
    {
        RtSavedRoute routing;
        routing.id = id;
        routing.name = name;
        routing.request.options.weatherModel = QStringLiteral("arpege");
        routing.result = serviceResult(std::move(routes));
        return routing;
    }
    // Replaces the whole current result. Current routes are drawn under their bare id, while the
    // comparison lists the same route as "current:" plus that id.
    void current(std::vector<RtOptimizedRoute> routes) { model->result.set(serviceResult(std::move(routes))); }
    // Keeps the order of the routes, so comparing its list checks the sorting as well as the
    // membership.
    std::vector<QString> ids(const std::vector<RtOptimizedRoute> &routes) const
    {
        std::vector<QString> list;
        for (const RtOptimizedRoute &route : routes)
            list.push_back(route.id);
        return list;
    }
};

TEST_F(RoutingRoutesTest, NothingToShowGivesEmptyListsAndNoSelection)
{
    EXPECT_TRUE(model->visibleSavedRoutes().empty());
    EXPECT_TRUE(model->displayRoutes().empty());
    EXPECT_FALSE(model->selected());
    EXPECT_FALSE(model->selectedSavedRoute());
    EXPECT_TRUE(model->listItems().empty());
    EXPECT_TRUE(model->comparisonEntries().empty());
    EXPECT_TRUE(model->selectedComparisonEntries().empty());
    EXPECT_FALSE(model->selectedIsCurrent());
}

TEST_F(RoutingRoutesTest, ASavedRoutingShowsOnlyWhenMarkedVisible)
{
    // No visibility entry exists yet for s1, and the next check shows that an absent entry counts
    // as hidden, just like the explicit false set after it.
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Sortie"), {serviceRoute(QStringLiteral("a"), kRoutesT1)})});
    EXPECT_TRUE(model->displayRoutes().empty());
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), false}});
    EXPECT_TRUE(model->displayRoutes().empty());
    EXPECT_EQ(model->listItems().size(), 1u) << "hidden, it keeps its row";
    EXPECT_EQ(model->comparisonEntries().size(), 1u);
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}});
    // The drawn id joins the routing's id and the route's own: s1 and a give "saved:s1:a". This
    // keeps routes apart when two routings hold the same route id.
    EXPECT_EQ(ids(model->displayRoutes()), (std::vector<QString>{QStringLiteral("saved:s1:a")}));
}

TEST_F(RoutingRoutesTest, ASavedRoutingOfThreeRoutes)
{
    // Route b brings its own fronts and route a has none, so the drawing has to choose: a route's
    // own fronts win, and the fronts of the saved result fill in for a route without them.
    RtOptimizedRoute own = serviceRoute(QStringLiteral("b"), kRoutesT2, RtRouteProfile::fastest);
    RtRouteIsochrone front;
    front.time = kRoutesT1;
    own.isochrones = std::vector<RtRouteIsochrone>{front};
    RtOptimizedRoute third = serviceRoute(QStringLiteral("c"), kRoutesT3);
    // The one route here with its own weather model; its source label must follow it and not the
    // request's "arpege".
    third.weatherModel = QStringLiteral("gfs");
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Sortie"),
                                  {serviceRoute(QStringLiteral("a"), kRoutesT1), own, third})});
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}});

    const std::vector<RtOptimizedRoute> drawn = model->displayRoutes();
    EXPECT_EQ(ids(drawn), (std::vector<QString>{QStringLiteral("saved:s1:a"), QStringLiteral("saved:s1:b"),
                                                QStringLiteral("saved:s1:c")}));
    EXPECT_EQ(drawn[0].isochrones, model->savedRoutes.peek()[0].result.isochrones) << "the saved result's fronts";
    EXPECT_EQ(drawn[1].isochrones, own.isochrones) << "its own fronts";

    const std::vector<RoutingListItem> rows = model->listItems();
    // Three routes still make one row, since the list has a row per routing. The row's id stops at
    // the routing, "saved:s1", and the route it carries keeps its stored id "a".
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id(), QStringLiteral("saved:s1"));
    EXPECT_EQ(rows[0].route.id, QStringLiteral("a"));
    EXPECT_FALSE(rows[0].route.isochrones) << "the row carries the route as stored";

    const std::vector<RoutingComparisonEntry> entries = model->comparisonEntries();
    // ASSERT and not EXPECT, because the lines below index up to entries[2] and must not run on a
    // shorter vector.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, QStringLiteral("saved:s1:a"));
    EXPECT_EQ(entries[0].label, QStringLiteral("Sortie · Full voile"));
    EXPECT_EQ(entries[1].label, QStringLiteral("Sortie · Voile + moteur"));
    // Routes are numbered from 1 in their stored order, so entries[0] reads "route 1" and
    // entries[2] "route 3". The short model name comes from the catalog, so a renaming there does
    // not break this test.
    EXPECT_EQ(entries[0].sourceLabel,
              QStringLiteral("Sauvegardé · route 1 · ") + RoutingCatalog::weatherMeta(QStringLiteral("arpege")).shortName);
    EXPECT_EQ(entries[2].sourceLabel,
              QStringLiteral("Sauvegardé · route 3 · ") + RoutingCatalog::weatherMeta(QStringLiteral("gfs")).shortName);
    EXPECT_FALSE(entries[0].route.isochrones);
    // The display name is the routing's name alone for each of the three; the profile suffix
    // belongs to the comparison label, which has to tell them apart.
    for (const RtOptimizedRoute &route : drawn)
        EXPECT_EQ(model->displayName(route), QStringLiteral("Sortie"));
}

TEST_F(RoutingRoutesTest, ASavedRoutingOfOneRouteHasThePlainName)
{
    // With one route there is nothing to tell apart, so both the profile suffix and the "route 1"
    // part drop out. The routing is not marked visible, which the comparison does not ask for.
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Sortie"), {serviceRoute(QStringLiteral("a"), kRoutesT1)})});
    const std::vector<RoutingComparisonEntry> entries = model->comparisonEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, QStringLiteral("Sortie"));
    EXPECT_EQ(entries[0].sourceLabel,
              QStringLiteral("Sauvegardé · ") + RoutingCatalog::weatherMeta(QStringLiteral("arpege")).shortName);
}

TEST_F(RoutingRoutesTest, ASavedRoutingWithoutRoutesShowsNothing)
{
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Vide"), {})});
    // Marked visible on purpose, so that the empty lists come from the lack of routes and not from
    // hiding.
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}});
    EXPECT_TRUE(model->listItems().empty());
    EXPECT_TRUE(model->displayRoutes().empty());
    EXPECT_TRUE(model->comparisonEntries().empty());
}

TEST_F(RoutingRoutesTest, EqualArrivalsKeepCurrentFirstThenSavedOrderAndUnreadableLast)
{
    // "bad" stands first in the result but must come after every route with a readable arrival,
    // which shows that the sort and not the input order places it.
    current({serviceRoute(QStringLiteral("bad"), QStringLiteral("")), serviceRoute(QStringLiteral("c1"), kRoutesT2)});
    // x arrives at 20:00+02:00, which is 18:00Z, the same instant as y and c1, though the three
    // texts differ. Sorting the texts would give y, c1, x; the expected order needs the times
    // parsed.
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Un"), {serviceRoute(QStringLiteral("x"), QStringLiteral("2026-05-01T20:00:00+02:00"))}),
                            saved(QStringLiteral("s2"), QStringLiteral("Deux"), {serviceRoute(QStringLiteral("y"), QStringLiteral("2026-05-01T18:00:00.000Z"))}),
                            saved(QStringLiteral("s3"), QStringLiteral("Trois"), {serviceRoute(QStringLiteral("z"), QStringLiteral("nope"))})});
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}, {QStringLiteral("s2"), true}, {QStringLiteral("s3"), true}});
    // Ties keep the input order: the current route c1, then s1 and s2 as they stand in
    // savedRoutes. The unreadable arrivals follow by the same rule, the current "bad" before the
    // saved z.
    EXPECT_EQ(ids(model->displayRoutes()),
              (std::vector<QString>{QStringLiteral("c1"), QStringLiteral("saved:s1:x"), QStringLiteral("saved:s2:y"),
                                    QStringLiteral("bad"), QStringLiteral("saved:s3:z")}));
    // The list has to agree with the map, so its rows follow the same order, with the routing's id
    // in place of the drawn route's id.
    std::vector<QString> rows;
    for (const RoutingListItem &row : model->listItems())
        rows.push_back(row.id());
    EXPECT_EQ(rows, (std::vector<QString>{QStringLiteral("c1"), QStringLiteral("saved:s1"), QStringLiteral("saved:s2"),
                                          QStringLiteral("bad"), QStringLiteral("saved:s3")}));
}

TEST_F(RoutingRoutesTest, TheSelectionFallsBackOnTheFirstDisplayedRoute)
{
    current({serviceRoute(QStringLiteral("c1"), kRoutesT3)});
    model->savedRoutes.set({saved(QStringLiteral("s1"), QStringLiteral("Sortie"), {serviceRoute(QStringLiteral("a"), kRoutesT1)})});
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}});
    // An id that no displayed route carries. The selection then falls on the first route by
    // arrival, the saved one at 17:00, ahead of c1 at 19:00, although c1 belongs to the current
    // result.
    model->selectedRouteId.set(QStringLiteral("gone"));
    EXPECT_EQ(model->selected()->id, QStringLiteral("saved:s1:a"));
    EXPECT_EQ(model->selectedSavedRoute()->id, QStringLiteral("s1"));
    EXPECT_FALSE(model->selectedIsCurrent());
    model->selectedRouteId.set(QStringLiteral("c1"));
    EXPECT_TRUE(model->selectedIsCurrent());
    EXPECT_FALSE(model->selectedSavedRoute());
}

TEST_F(RoutingRoutesTest, ARoutingWhoseIdBeginsAnotherNeverClaimsItsRoutes)
{
    // Both routings hold a route "r", and "abc" is a prefix of "abcd" and comes first in the list.
    // A lookup that compared "saved:abc" without the colon after it would stop at the wrong
    // routing.
    model->savedRoutes.set({saved(QStringLiteral("abc"), QStringLiteral("Court"), {serviceRoute(QStringLiteral("r"), kRoutesT2)}),
                            saved(QStringLiteral("abcd"), QStringLiteral("Long"), {serviceRoute(QStringLiteral("r"), kRoutesT1)})});
    model->visibleSavedRouteIds.set({{QStringLiteral("abc"), true}, {QStringLiteral("abcd"), true}});
    model->selectedRouteId.set(QStringLiteral("saved:abcd:r"));
    EXPECT_EQ(model->selectedSavedRoute()->id, QStringLiteral("abcd"));
}

TEST_F(RoutingRoutesTest, ToggledComparisonIdsKeepTheirOrderAndStaleOnesWait)
{
    current({serviceRoute(QStringLiteral("c1"), kRoutesT1), serviceRoute(QStringLiteral("c2"), kRoutesT2)});
    // c2 is ticked before c1, yet the entries come back as c1, c2: they follow the comparison's
    // order, not the order of ticking. "current:gone" has no route, so it yields no entry.
    model->toggleComparison(QStringLiteral("current:c2"));
    model->toggleComparison(QStringLiteral("current:c1"));
    model->toggleComparison(QStringLiteral("current:gone"));
    std::vector<QString> ticked;
    for (const RoutingComparisonEntry &entry : model->selectedComparisonEntries())
        ticked.push_back(entry.id);
    EXPECT_EQ(ticked, (std::vector<QString>{QStringLiteral("current:c1"), QStringLiteral("current:c2")}));
    // Off and on again moves the id to the end: c2, c1, gone becomes c1, gone and then c1, gone,
    // c2. The stale "gone" keeps its place in the stored ids all along.
    model->toggleComparison(QStringLiteral("current:c2"));
    model->toggleComparison(QStringLiteral("current:c2"));
    EXPECT_EQ(model->selectedComparisonIds.peek(),
              (std::vector<QString>{QStringLiteral("current:c1"), QStringLiteral("current:gone"), QStringLiteral("current:c2")}));
    // With the same id stored twice, one toggle leaves one copy, so the id still counts as ticked.
    model->selectedComparisonIds.set({QStringLiteral("x"), QStringLiteral("x")});
    model->toggleComparison(QStringLiteral("x"));
    EXPECT_EQ(model->selectedComparisonIds.peek(), (std::vector<QString>{QStringLiteral("x")}));
    current({serviceRoute(QStringLiteral("gone"), kRoutesT1)});
    model->selectedComparisonIds.set({QStringLiteral("current:gone")});
    EXPECT_EQ(model->selectedComparisonEntries().size(), 1u) << "a ticked id counts again once its route is back";
}

TEST_F(RoutingRoutesTest, ANamedCurrentRouteShowsItsNameInTheListAndTheComparison)
{
    // The fastest profile gives an unnamed route its "Voile + moteur" label, both on display and
    // in the comparison.
    RtOptimizedRoute route = serviceRoute(QStringLiteral("c1"), kRoutesT1, RtRouteProfile::fastest);
    route.weatherModel = QStringLiteral("icon");
    current({route});
    EXPECT_EQ(model->displayName(route), QStringLiteral("Voile + moteur"));
    EXPECT_EQ(model->comparisonEntries()[0].label, QStringLiteral("Voile + moteur"));
    EXPECT_EQ(model->comparisonEntries()[0].sourceLabel,
              QStringLiteral("Calcul actuel · ") + RoutingCatalog::weatherMeta(QStringLiteral("icon")).shortName);
    // Names are looked up by the bare route id. The "Best Match" part of the name gives way to the
    // short name of the route's model, here that of icon, and the rest, " 90%", is kept.
    model->routeNames.set({{QStringLiteral("c1"), QStringLiteral("Best Match 90%")}});
    const QString shown = RoutingCatalog::weatherMeta(QStringLiteral("icon")).shortName + QStringLiteral(" 90%");
    EXPECT_EQ(model->displayName(route), shown);
    EXPECT_EQ(model->comparisonEntries()[0].label, shown);
}

TEST_F(RoutingRoutesTest, DerivedListsWakeTheirReadersOnlyForWhatTheyRead)
{
    // The observer tracks what its function reads and runs again when one of those values changes.
    // start() makes the first run, which is the 1 expected below.
    RtObserver drawing([this] { (void)model->displayRoutes(); });
    drawing.start();
    model->selectedComparisonIds.set({QStringLiteral("x")}); // not read by the drawing
    model->status.set(QStringLiteral("Bonjour"));
    // Re-runs wait for the event loop, so the count is read after a spin; without it, a needless
    // re-run would go unnoticed.
    TestAsync::spin();
    EXPECT_EQ(drawing.runs(), 1);
    model->visibleSavedRouteIds.set({{QStringLiteral("s1"), true}});
    current({serviceRoute(QStringLiteral("c1"), kRoutesT1)});
    // Two values the drawing reads have changed before this spin, and they share one re-run: 1 + 1
    // = 2 runs, not 3.
    TestAsync::spin();
    EXPECT_EQ(drawing.runs(), 2);
}

struct LibraryWaypointsCase
{
    const char *name;
    // Pairs of list id and visibility.
    std::vector<std::pair<const char *, bool>> lists;
    // Waypoint id, the id of the list it belongs to, and its own visibility.
    std::vector<std::tuple<const char *, const char *, bool>> waypoints;
    // The ids expected on the map, in the order expected.
    std::vector<const char *> kept;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes. It has to stay in the namespace of the struct to be found.
void PrintTo(const LibraryWaypointsCase &row, std::ostream *out)
{
    *out << row.name;
}


class RoutingLibraryWaypointsTest : public RoutingModelFixture, public ::testing::WithParamInterface<LibraryWaypointsCase>
{
};

TEST_P(RoutingLibraryWaypointsTest, OffersTheVisibleWaypointsOutsideHiddenLists)
{
    // Leaves the row's own lists as the library's whole set, so no other list can decide what is
    // kept.
    library.lists.clear();
    for (const auto &[id, visible] : GetParam().lists) {
        WaypointList list;
        list.id = QString::fromLatin1(id);
        list.visible = visible;
        library.lists.push_back(list);
    }
    for (const auto &[id, listId, visible] : GetParam().waypoints) {
        SavedWaypoint waypoint;
        waypoint.id = QString::fromLatin1(id);
        waypoint.listId = QString::fromLatin1(listId);
        waypoint.visible = visible;
        library.waypoints.push_back(waypoint);
    }
    // Collected in the order the model returns them; the comparison at the end therefore fails on
    // a reordering too.
    std::vector<QString> kept;
    for (const SavedWaypoint &waypoint : model->visibleLibraryWaypoints())
        kept.push_back(waypoint.id);
    std::vector<QString> expected;
    for (const char *id : GetParam().kept)
        expected.push_back(QString::fromLatin1(id));
    EXPECT_EQ(kept, expected);
}

// In hidden_list_and_hidden_waypoint, w1 is visible but sits in the hidden list h, w2 is itself
// hidden, and w3 alone passes both tests. A list id the library does not know hides nothing, so
// "elsewhere" keeps w1. The last row expects w3 before w2, the library's order and not that of the
// ids.
const LibraryWaypointsCase kLibraryWaypointsCases[] = {
    {"empty_library", {}, {}, {}},
    {"a_list_the_library_lacks", {{"default", true}}, {{"w1", "elsewhere", true}}, {"w1"}},
    {"hidden_list_and_hidden_waypoint",
     {{"default", true}, {"h", false}},
     {{"w1", "h", true}, {"w2", "default", false}, {"w3", "default", true}},
     {"w3"}},
    {"two_hidden_lists_with_one_id", {{"h", false}, {"h", false}}, {{"w1", "h", true}, {"w2", "x", true}}, {"w2"}},
    {"no_hidden_list_keeps_library_order",
     {{"default", true}},
     {{"w3", "default", true}, {"w1", "default", false}, {"w2", "default", true}},
     {"w3", "w2"}},
};
// The row's name becomes part of the test's name, so each must be unique and use letters, digits
// and underscores alone.
INSTANTIATE_TEST_SUITE_P(Rows, RoutingLibraryWaypointsTest, ::testing::ValuesIn(kLibraryWaypointsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingRoutesTest, AChangeOfTheLibraryWakesItsReaders)
{
    RtObserver offer([this] { (void)model->visibleLibraryWaypoints(); });
    offer.start();
    // QObject emits objectNameChanged when the name really changes, and that signal serves here as
    // the library's change notice. No waypoint differs, yet the reader runs a second time.
    libraryNotifier.setObjectName(QStringLiteral("changed"));
    TestAsync::spin();
    EXPECT_EQ(offer.runs(), 2);
}

} // namespace
