// The routes list over a store holding a calculation and saved routings: its rows, their
// identifiers, frame and states, the compare button, the rename and delete flows, and what a
// refused delete or rename shows. The store runs on scripted services and virtual time.
#include "Routing/Results/RoutingRoutesListModel.h"

#include "Routing/RoutingCatalog.h"

#include "../Store/RoutingModelHarness.h"

#include "Core/AppConfig.h"
#include "Routing/RoutingSavedRoutes.h"

#include "Support/DevServer.h"

#include <QtTest/QSignalSpy>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Every routing built here shares one origin and one destination, so a test that takes the
// settings back can expect Porquerolles. The list of routes may be empty, which leaves a routing
// without a row.
RtSavedRoute listSaved(const QString &id, const QString &name, std::vector<RtOptimizedRoute> routes)
{
    RtSavedRoute saved;
    saved.id = id;
    saved.name = name;
    saved.request.origin = {43.29, 5.37, u"Marseille"_s};
    saved.request.destination = {43.0, 6.0, u"Porquerolles"_s};
    saved.result.routes = std::move(routes);
    return saved;
}

// The fixture sets two current routes and four saved routings before it builds the list. Their
// arrivals are chosen to cover a tie, an unreadable time and a routing with no route, and most
// tests rely on the five rows that result.
class RoutingRoutesListModelTest : public RoutingModelFixture
{
protected:
    RoutingRoutesListModelTest()
    {
        setArrival();
        model->currentRequest.set(*model->buildRequest(std::nullopt));
        // This route arrives at 12:00, the same moment as sr-4 below, which makes the tie. It is
        // also the one given the gfs model, which the weather test needs.
        RtOptimizedRoute fast = serviceRoute(u"r-fast"_s, u"2026-05-01T12:00:00.000Z"_s, RtRouteProfile::fastest);
        fast.weatherModel = u"gfs"_s;
        model->result.set(serviceResult({fast, serviceRoute(u"r-sail"_s, u"2026-05-01T14:00:00.000Z"_s)}));
        // Ids starting with local- stand for routings kept on the device, the sr- ones for
        // routings of the account. The stored order differs from the order by arrival, so a list
        // that merely copied the store would fail.
        model->savedRoutes.set({
            listSaved(u"sr-1"_s, u"Best Match vers Porquerolles"_s,
                      {serviceRoute(u"a"_s, u"2026-05-01T13:00:00.000Z"_s), serviceRoute(u"b"_s, u"2026-05-01T15:00:00Z"_s),
                       serviceRoute(u"c"_s, u"2026-05-01T16:00:00Z"_s)}),
            listSaved(u"local-2"_s, u"Sans arrivée"_s, {serviceRoute(u"d"_s, u"bientôt"_s)}),
            listSaved(u"sr-3"_s, u"Vide"_s, {}),
            listSaved(u"sr-4"_s, u"Même arrivée"_s, {serviceRoute(u"e"_s, u"2026-05-01T12:00:00Z"_s)}),
        });
        list = std::make_unique<RoutingRoutesListModel>(*model);
    }

    std::vector<QString> rowIds() const
    {
        std::vector<QString> ids;
        for (const auto &row : list->rows())
            ids.push_back(row.rowId);
        return ids;
    }
    // Row numbers shift whenever the list is rebuilt, so tests look the number up by id right
    // before each call. An unknown id is recorded as a test failure here.
    int rowOf(const QString &id) const
    {
        const auto &rows = list->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rowId == id)
                return int(i);
        ADD_FAILURE() << "no row " << id.toStdString();
        return -1;
    }
    // The reference points into the list's current rows; fetch it again after the event loop has
    // run rather than keeping it across a rebuild.
    const RoutingRoutesListModel::Row &row(const QString &id) const { return list->rows()[size_t(rowOf(id))]; }

    std::unique_ptr<RoutingRoutesListModel> list;
};

TEST_F(RoutingRoutesListModelTest, OneRowPerRouteAndPerSavedRoutingByArrival)
{
    // equal arrivals keep the current route first; an arrival that does not read comes last;
    // a saved routing without a route has no row, one with three routes one row
    EXPECT_EQ(rowIds(), (std::vector<QString>{u"r-fast"_s, u"saved:sr-4"_s, u"saved:sr-1"_s, u"r-sail"_s, u"saved:local-2"_s}));
    // Four kinds of id meet in one row. The row is saved:sr-1, its colour, comparison and
    // indicator ids add the first route as saved:sr-1:a, and the edit id is the bare sr-1 that
    // rename and delete work with.
    const auto &saved = row(u"saved:sr-1"_s);
    EXPECT_EQ(saved.colorId, u"saved:sr-1:a"_s);
    EXPECT_EQ(saved.comparisonId, u"saved:sr-1:a"_s);
    EXPECT_EQ(saved.indicator, u"saved:sr-1:a"_s);
    EXPECT_EQ(saved.editId, u"sr-1"_s);
    EXPECT_EQ(saved.color, model->routeColor(u"saved:sr-1:a"_s, false));
    const auto &current = row(u"r-fast"_s);
    EXPECT_EQ(current.colorId, u"r-fast"_s);
    // A current route gets a prefix only for comparison; its row, colour and edit ids are all the
    // plain route id.
    EXPECT_EQ(current.comparisonId, u"current:r-fast"_s);
    EXPECT_EQ(current.editId, u"r-fast"_s);
    EXPECT_EQ(current.name, u"Voile + moteur"_s);
    // the three routes of the saved routing all count
    EXPECT_EQ(list->compareLabel(), u"Comparer"_s);
    EXPECT_TRUE(list->compareEnabled());
    // Two current routes plus three, one and one from the saved routings make 7, while sr-3 adds
    // none. Comparison therefore counts routes, not the five rows.
    EXPECT_EQ(model->comparisonEntries().size(), 7u);
}

TEST_F(RoutingRoutesListModelTest, OnlyTheRowOfTheSelectedRouteIsActive)
{
    // no saved routing shown: the first displayed route is the selected one
    EXPECT_TRUE(row(u"r-fast"_s).active);
    EXPECT_FALSE(row(u"saved:sr-1"_s).active);

    list->tap(rowOf(u"saved:sr-1"_s));
    TestAsync::spin();
    // Tapping a saved routing selects its first route and also puts it on the map, since it was
    // not visible before.
    EXPECT_EQ(model->selectedRouteId.peek(), u"saved:sr-1:a"_s);
    EXPECT_TRUE(row(u"saved:sr-1"_s).visible);
    EXPECT_TRUE(row(u"saved:sr-1"_s).active);
    EXPECT_FALSE(row(u"r-fast"_s).active);

    // The spy is created after the first tap, so the count of 1 belongs to the tap on r-sail
    // alone.
    QSignalSpy shown(list.get(), &RoutingRoutesListModel::shown);
    list->tap(rowOf(u"r-sail"_s));
    TestAsync::spin();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(row(u"r-sail"_s).active);

    // nothing displayed: no row is active
    model->result.set(std::nullopt);
    // Both sources of displayed routes have to be emptied. The saved rows stay in the list, so the
    // loop below still has rows to check.
    model->visibleSavedRouteIds.set({});
    TestAsync::spin();
    for (const auto &r : list->rows())
        EXPECT_FALSE(r.active) << r.rowId.toStdString();
}

TEST_F(RoutingRoutesListModelTest, ASavedRouteShowsTwiceAndOnlyItsSelectedFormIsFramed)
{
    signedIn = false;
    TestAsync::await(model->toggleStar(model->result.peek()->routes.front()));
    // the store keeps the drawn copy; a route still current and starred shows the star
    model->result.edit([](std::optional<RoutingResult> &r) {
        r->routes.push_back(serviceRoute(u"r-fast"_s, u"2026-05-01T12:00:00.000Z"_s, RtRouteProfile::fastest));
    });
    TestAsync::spin();
    // The map leads from the id of the current route to the id of the saved routing. at() throws
    // if the star was not recorded, which ends the test here instead of further down.
    const QString savedId = model->starredRouteIds.peek().at(u"r-fast"_s);
    EXPECT_TRUE(row(u"r-fast"_s).starred);
    EXPECT_EQ(row(u"saved:"_s + savedId).colorId, u"saved:"_s + savedId + u":r-fast"_s);
    // Both rows carry the route r-fast, but the selection is the saved form, so comparing bare
    // route ids would frame two rows.
    EXPECT_TRUE(row(u"saved:"_s + savedId).active);
    EXPECT_FALSE(row(u"r-fast"_s).active);
}

TEST_F(RoutingRoutesListModelTest, CompareModeTicksInOrderAndOpensWithTwo)
{
    // A tick left from before is planted here to show that entering compare mode starts from none.
    model->selectedComparisonIds.set({u"current:r-sail"_s});
    list->pressCompare();
    TestAsync::spin();
    EXPECT_TRUE(list->compareMode());
    EXPECT_TRUE(model->selectedComparisonIds.peek().empty()) << "earlier ticks cleared";
    EXPECT_EQ(list->compareLabel(), u"Comparer (0)"_s);
    EXPECT_FALSE(list->compareEnabled());
    EXPECT_EQ(list->compareHelp(), u"Sélectionnez au moins deux routages"_s);

    list->toggleComparison(rowOf(u"saved:sr-1"_s));
    TestAsync::spin();
    EXPECT_EQ(list->compareLabel(), u"Comparer (1)"_s);
    // The same button has two jobs: the first press entered compare mode, and this one tries to
    // open the comparison, which needs two ticks.
    list->pressCompare();
    EXPECT_FALSE(list->comparisonOpen()) << "one tick opens nothing";

    list->toggleComparison(rowOf(u"r-fast"_s));
    list->toggleComparison(rowOf(u"r-sail"_s));
    // The second toggle takes the tick of r-sail off again, so two remain of the three rows
    // touched.
    list->toggleComparison(rowOf(u"r-sail"_s));
    TestAsync::spin();
    // The ids keep the order of ticking: sr-1 comes first although r-fast stands above it in the
    // list.
    EXPECT_EQ(model->selectedComparisonIds.peek(), (std::vector<QString>{u"saved:sr-1:a"_s, u"current:r-fast"_s}));
    EXPECT_TRUE(row(u"r-fast"_s).ticked);
    EXPECT_FALSE(row(u"r-sail"_s).ticked);
    EXPECT_EQ(list->compareLabel(), u"Comparer (2)"_s);
    EXPECT_TRUE(list->compareEnabled());
    list->pressCompare();
    EXPECT_TRUE(list->comparisonOpen());
    EXPECT_TRUE(model->comparisonSelectionOpen.peek()) << "opening keeps compare mode and the ticks";

    list->cancelCompare();
    TestAsync::spin();
    EXPECT_FALSE(list->compareMode());
    EXPECT_TRUE(model->selectedComparisonIds.peek().empty());
}

TEST_F(RoutingRoutesListModelTest, FewerThanTwoRoutesDisableTheCompareButton)
{
    model->savedRoutes.set({});
    // One current route and no saved routing leave a single entry, one short of a comparison. The
    // help then names the lack of routes, not the lack of ticks.
    model->result.edit([](std::optional<RoutingResult> &r) { r->routes.resize(1); });
    TestAsync::spin();
    EXPECT_FALSE(list->compareEnabled());
    EXPECT_EQ(list->compareHelp(), u"Deux routages minimum sont nécessaires"_s);
}

TEST_F(RoutingRoutesListModelTest, WhileACalculationRunsNoRefreshNorRemove)
{
    model->loading.set(true);
    TestAsync::spin();
    EXPECT_TRUE(list->loading());
    // Both calls must return without effect while loading is set: the result keeps its two routes
    // and no refresh target appears.
    list->discard(rowOf(u"r-fast"_s));
    list->refresh(rowOf(u"r-fast"_s));
    EXPECT_EQ(model->result.peek()->routes.size(), 2u);
    EXPECT_FALSE(model->refreshTarget.peek());
    // visibility and delete stay
    list->toggleVisibility(rowOf(u"saved:sr-1"_s));
    list->askDelete(rowOf(u"saved:sr-1"_s));
    EXPECT_TRUE(list->confirmingDelete());
}

TEST_F(RoutingRoutesListModelTest, RefreshHandsTheRowToTheDialogAndTurnsWhileRecalculating)
{
    RtWeatherModelUpdate update;
    update.runTime = 1777636800; // 2026-05-01T12:00:00Z
    model->weatherModelUpdates.set(RtWeatherModelUpdates{{u"gfs"_s, update}});
    // The route was computed on the run of 00:00 and the gfs update above is from 12:00 the same
    // day, so newer weather exists. r-sail is given no such run and must not be flagged.
    model->result.edit([](std::optional<RoutingResult> &r) { r->routes[0].weatherModelRunAt = u"2026-05-01T00:00:00Z"_s; });
    // The store names the recalculated route in its full form, saved:sr-1:a, which is the row's
    // indicator and not its row id.
    model->recalculatingRouteId.set(u"saved:sr-1:a"_s);
    TestAsync::spin();
    EXPECT_TRUE(row(u"r-fast"_s).newerWeather);
    EXPECT_FALSE(row(u"r-fast"_s).recalculating);
    EXPECT_TRUE(row(u"saved:sr-1"_s).recalculating);
    EXPECT_FALSE(row(u"r-sail"_s).newerWeather);

    list->refresh(rowOf(u"r-fast"_s));
    ASSERT_TRUE(model->refreshTarget.peek());
    EXPECT_EQ(model->refreshTarget.peek()->indicatorId, u"r-fast"_s);
    EXPECT_EQ(model->refreshTarget.peek()->name, u"Voile + moteur"_s);
    EXPECT_TRUE(model->refreshTarget.peek()->newerWeather);
    // A current route is refreshed with the current request, while the saved one below brings the
    // request stored with its own routing.
    EXPECT_EQ(model->refreshTarget.peek()->request, model->currentRequest.peek());

    list->refresh(rowOf(u"saved:sr-1"_s));
    EXPECT_EQ(model->refreshTarget.peek()->indicatorId, u"saved:sr-1:a"_s);
    EXPECT_EQ(model->refreshTarget.peek()->request, model->savedRoutes.peek().front().request);
    // The target holds the route itself, whose id is the plain a; the prefixed form appears only
    // in the indicator.
    EXPECT_EQ(model->refreshTarget.peek()->route.id, u"a"_s);
}

TEST_F(RoutingRoutesListModelTest, RemovingACurrentRouteIsImmediateAndDeletingASavedOneAsksFirst)
{
    list->discard(rowOf(u"r-sail"_s));
    TestAsync::spin();
    EXPECT_EQ(model->status.peek(), u"Résultat retiré de la carte"_s);
    // Of the five rows four remain, with no question asked in between.
    EXPECT_EQ(rowIds().size(), 4u);

    list->askDelete(rowOf(u"saved:local-2"_s));
    EXPECT_TRUE(list->confirmingDelete());
    EXPECT_EQ(list->confirmMessage(), u"Sans arrivée"_s);
    list->cancelDelete();
    TestAsync::spin();
    EXPECT_FALSE(list->confirmingDelete());
    // The store still counts four routings, including sr-3, which has no row; that is why this
    // number is not the number of saved rows.
    EXPECT_EQ(model->savedRoutes.peek().size(), 4u);

    // the dialog clears itself before it confirms: the routing it named is deleted
    list->askDelete(rowOf(u"saved:local-2"_s));
    // cancelDelete() therefore hides the question but must not forget which routing was asked
    // about, or the confirmation that follows would delete nothing.
    list->cancelDelete();
    list->confirmDelete();
    TestAsync::spin();
    EXPECT_EQ(model->savedRoutes.peek().size(), 3u);
    const std::vector<QString> ids = rowIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), u"saved:local-2"_s), 0);
    EXPECT_TRUE(list->notice().isEmpty());
}

TEST_F(RoutingRoutesListModelTest, ARefusedDeleteKeepsTheRowAndShowsTheStoresWords)
{
    // Without a value in the scripted answer the store treats the delete as refused.
    removeAnswer.value.reset();
    list->askDelete(rowOf(u"saved:sr-1"_s));
    list->confirmDelete();
    TestAsync::spin();
    // The service received the bare routing id, so the request was made and the refusal came from
    // the answer.
    EXPECT_EQ(removed, std::vector<QString>{u"sr-1"_s});
    EXPECT_EQ(model->status.peek(), u"Suppression du routage impossible"_s);
    EXPECT_EQ(list->notice(), u"Suppression du routage impossible"_s);
    // The row keeps its place by arrival: r-fast and sr-4 at 12:00 are rows 0 and 1, and sr-1 at
    // 13:00 is row 2.
    EXPECT_EQ(rowOf(u"saved:sr-1"_s), 2);
    list->dismissNotice();
    EXPECT_TRUE(list->notice().isEmpty());
}

TEST_F(RoutingRoutesListModelTest, ARefusedRenameShowsTheNameTheStoreHolds)
{
    list->startRename(rowOf(u"saved:sr-4"_s), true);
    list->setDraft(u"Nouveau cap"_s);
    list->commitRename();
    // This is read before the event loop runs: the field closes without waiting for the service,
    // and the outcome arrives later as a notice.
    EXPECT_TRUE(list->editingId().isEmpty()) << "editing ends at once";
    TestAsync::spin();
    EXPECT_EQ(renamed, (std::vector<std::pair<QString, QString>>{{u"sr-4"_s, u"Nouveau cap"_s}}));
    // The service was handed the new name but did not accept it, so the row must show the stored
    // name and not the draft.
    EXPECT_EQ(row(u"saved:sr-4"_s).name, u"Même arrivée"_s);
    EXPECT_EQ(list->notice(), u"Renommage du routage impossible"_s);
}

TEST_F(RoutingRoutesListModelTest, RenamingStartsFromTheShownNameOrTheMenusStoredNameAndPassesTheTextAsItIs)
{
    const int saved = rowOf(u"saved:sr-1"_s);
    // The shown name puts the short name of the default weather model where the stored one says
    // Best Match. The flag of startRename chooses between them: false starts from the shown name,
    // true from the stored one.
    EXPECT_EQ(row(u"saved:sr-1"_s).name, RoutingCatalog::weatherMeta(std::nullopt).shortName + u" vers Porquerolles"_s);
    list->startRename(saved, false);
    EXPECT_EQ(list->editingId(), u"sr-1"_s);
    EXPECT_EQ(list->draft(), row(u"saved:sr-1"_s).name);
    list->startRename(saved, true);
    EXPECT_EQ(list->draft(), u"Best Match vers Porquerolles"_s);

    // another rename replaces the first; the text goes to the store untouched
    list->startRename(rowOf(u"r-fast"_s), false);
    EXPECT_EQ(list->editingId(), u"r-fast"_s);
    list->setDraft(u"  Vers l’île \n"_s);
    list->commitRename();
    TestAsync::spin();
    // A current route has no saved routing to rename, so its name goes into a map under the route
    // id. The spaces and the line break must survive, since trimming is not the list's task.
    EXPECT_EQ(model->routeNames.peek().at(u"r-fast"_s), u"  Vers l’île \n"_s);

    // an empty name of a device routing becomes the store's untitled name
    list->startRename(rowOf(u"saved:local-2"_s), false);
    list->setDraft(QString());
    list->commitRename();
    TestAsync::spin();
    EXPECT_EQ(row(u"saved:local-2"_s).name, u"Routage sans titre"_s);
    EXPECT_TRUE(list->notice().isEmpty());
}

TEST_F(RoutingRoutesListModelTest, AStoreThatChangesWhileANameIsTypedRenamesTheRightRoutingOrNothing)
{
    list->startRename(rowOf(u"saved:local-2"_s), false);
    list->setDraft(u"Gardé"_s);
    model->savedRoutes.edit([](std::vector<RtSavedRoute> &routes) {
        // The new routing arrives at 08:30, before all the others, and is also first in the store.
        // Every position moves down by one: local-2 goes from row 4 to row 5, so a rename that
        // remembered its row would hit another routing.
        routes.insert(routes.begin(), listSaved(u"local-0"_s, u"Premier"_s, {serviceRoute(u"z"_s, u"2026-05-01T08:30:00Z"_s)}));
    });
    TestAsync::spin();
    EXPECT_EQ(list->editingId(), u"local-2"_s);
    EXPECT_EQ(list->draft(), u"Gardé"_s);
    list->commitRename();
    TestAsync::spin();
    EXPECT_EQ(row(u"saved:local-2"_s).name, u"Gardé"_s);
    EXPECT_EQ(row(u"saved:local-0"_s).name, u"Premier"_s);

    list->startRename(rowOf(u"saved:local-0"_s), false);
    // The routing vanishes while its name is being edited. The commit then finds no such id and
    // must only close the field; the four routings of the fixture remain.
    TestAsync::await(model->forgetSavedRoute(u"local-0"_s));
    TestAsync::spin();
    list->commitRename();
    TestAsync::spin();
    EXPECT_TRUE(list->editingId().isEmpty());
    EXPECT_EQ(model->savedRoutes.peek().size(), 4u);
}

TEST_F(RoutingRoutesListModelTest, HidingASavedRoutingKeepsItsRowAndTheMenuTakesItsSettingsBack)
{
    list->tap(rowOf(u"saved:sr-4"_s));
    TestAsync::spin();
    EXPECT_TRUE(row(u"saved:sr-4"_s).visible);
    list->toggleVisibility(rowOf(u"saved:sr-4"_s));
    TestAsync::spin();
    EXPECT_FALSE(row(u"saved:sr-4"_s).visible);
    EXPECT_EQ(rowIds().size(), 5u);
    const QModelIndex index = list->index(rowOf(u"saved:sr-4"_s));
    // The label names what the action would do next, so a hidden routing offers to be shown.
    EXPECT_EQ(list->data(index, RoutingRoutesListModel::ActionLabelsRole).toMap().value(u"visibility"_s).toString(),
              u"Afficher Même arrivée sur la carte"_s);

    model->routingFormOpen.set(true);
    // The destination is moved elsewhere first, so finding Porquerolles afterwards proves that it
    // came from the request of the saved routing.
    model->setDestination({47.0, -3.0, u"Ailleurs"_s}, false);
    list->applySettings(rowOf(u"saved:sr-4"_s));
    EXPECT_TRUE(model->routingFormOpen.peek());
    EXPECT_EQ(model->destination.peek()->name, u"Porquerolles"_s);
}

TEST_F(RoutingRoutesListModelTest, BadInputGivesRowsAndNoCrash)
{
    std::vector<RtSavedRoute> many;
    for (int i = 0; i < 500; ++i) {
        // Every third arrival is unreadable and all the others are equal, so the order rests
        // largely on how ties are settled. Every fifth route has no points, and the names
        // alternate between 5000 letters and two lines.
        RtOptimizedRoute route = serviceRoute(u"m"_s + QString::number(i), i % 3 ? u"2026-05-02T10:00:00Z"_s : u"n’importe"_s);
        if (i % 5 == 0)
            route.points.clear();
        route.distanceNm = std::numeric_limits<double>::quiet_NaN();
        route.durationH = std::numeric_limits<double>::quiet_NaN();
        many.push_back(listSaved(u"sr-m"_s + QString::number(i), i % 2 ? QString(5000, u'é') : u"deux\nlignes"_s, {route}));
    }
    model->savedRoutes.set(many);
    TestAsync::spin();
    // The 500 saved routings replace the four of the fixture, and the two current routes make 502.
    // The last valid row is therefore 501.
    EXPECT_EQ(list->rowCount(), 502);
    std::vector<QString> storeOrder;
    for (const RoutingListItem &item : model->listItems())
        storeOrder.push_back(item.id());
    // With so many ties the test writes down no order of its own; the rows only have to match the
    // store's.
    EXPECT_EQ(rowIds(), storeOrder);
    // a third shown on the map, one of them selected: the row framed is the store's selection
    std::map<QString, bool> shown;
    for (int i = 0; i < 500; i += 3)
        shown[u"sr-m"_s + QString::number(i)] = true;
    model->visibleSavedRouteIds.set(shown);
    // The cases are no selection, a routing on the map (9 is a multiple of 3), one that is not on
    // the map (10 is not) and a current route. Whatever the store settles on, exactly one row must
    // be active and carry its id.
    for (const std::optional<QString> &selected : {std::optional<QString>(), std::optional(u"saved:sr-m9:m9"_s),
                                                   std::optional(u"saved:sr-m10:m10"_s), std::optional(u"r-sail"_s)}) {
        model->selectedRouteId.set(selected);
        TestAsync::spin();
        std::vector<QString> active;
        for (const auto &r : list->rows())
            if (r.active)
                active.push_back(r.colorId);
        EXPECT_EQ(active, std::vector<QString>{model->selected()->id}) << selected.value_or(u"none"_s).toStdString();
    }
    // Rows with an unreadable arrival must still give some text, so the view never shows a blank
    // time.
    for (int i = 0; i < list->rowCount(); ++i)
        EXPECT_FALSE(list->data(list->index(i), RoutingRoutesListModel::ArrivalRole).toString().isEmpty());
    EXPECT_EQ(list->data(list->index(-1), RoutingRoutesListModel::NameRole), QVariant());
    list->tap(9999);
    list->startRename(-1, true);
    // 502 is one past the last row, the nearest wrong number above, as -1 is below. No question
    // may open for a row that does not exist.
    list->askDelete(502);
    EXPECT_FALSE(list->confirmingDelete());
}

/** The list over a store signed in to the stand-in server, whose faults refuse a delete or a rename. */
class RoutingRoutesListServerTest : public RoutingRoutesListModelTest
{
protected:
    // The base fixture has filled the store by now, so the saved routings are cleared and one
    // route is starred through the account. This leaves a single routing, with an id given by the
    // server. The base address must be set before the login, which is the first request.
    RoutingRoutesListServerTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(client->login(server.demoEmail(), server.demoPassword()));
        accountClient = client.get();
        signedIn = true;
        userId = u"u1"_s;
        model->savedRoutes.set({});
        TestAsync::await(model->toggleStar(model->result.peek()->routes.front()));
        TestAsync::spin();
    }
    // The fault covers one request of the given method on the path of the saved routing. With a
    // count of 1 it is used up by the first try, so a test can repeat the action and see it
    // succeed. The id is read at the call, so the routing must exist by then.
    void fault(const QString &method, int status)
    {
        const QString path = u"/api/v1/account/routes/"_s + savedId();
        (void)server.callTestHook(u"faults"_s, {{u"path"_s, path}, {u"method"_s, method}, {u"count"_s, 1}, {u"status"_s, status}});
    }
    QString savedId() const { return model->savedRoutes.peek().empty() ? QString() : model->savedRoutes.peek().front().id; }
    QString savedRowId() const { return u"saved:"_s + savedId(); }

    DevServer server;
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
};

TEST_F(RoutingRoutesListServerTest, ADeleteTheServerRefusesKeepsTheRoutingAndSaysSo)
{
    // The prefix shows that the star reached the server. A routing kept on the device would never
    // send the request that the fault is meant to refuse.
    ASSERT_TRUE(savedId().startsWith(u"sr-"_s)) << model->status.peek().toStdString();
    fault(u"DELETE"_s, 500);
    list->askDelete(rowOf(savedRowId()));
    list->cancelDelete();
    list->confirmDelete();
    // The answer comes over a real connection and has no fixed moment, so the test waits for the
    // notice instead of running the loop once.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !list->notice().isEmpty(); }));
    EXPECT_EQ(list->notice(), model->status.peek());
    // The status still held the words of the star from the constructor; the notice must come from
    // the refused delete and not repeat them.
    EXPECT_NE(list->notice(), u"Routage ajouté aux favoris"_s);
    EXPECT_GE(rowOf(savedRowId()), 0);
    // The server is asked directly, because the store's own list could not prove that the routing
    // still exists there.
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*client)).size(), 1u);

    // the next delete goes through
    list->dismissNotice();
    list->askDelete(rowOf(savedRowId()));
    list->confirmDelete();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return model->savedRoutes.peek().empty(); }));
    EXPECT_TRUE(list->notice().isEmpty());
    EXPECT_TRUE(TestAsync::await(RoutingService::savedRoutes(*client)).empty());
}

TEST_F(RoutingRoutesListServerTest, ARenameTheServerRefusesShowsTheNameItHolds)
{
    const QString before = model->savedRoutes.peek().front().name;
    fault(u"PATCH"_s, 503);
    list->startRename(rowOf(savedRowId()), true);
    list->setDraft(u"Refusé"_s);
    list->commitRename();
    // the notice comes as the rename ends; the rows follow the store at their next rebuild
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !list->notice().isEmpty(); }));
    EXPECT_EQ(list->notice(), model->status.peek());
    EXPECT_NE(list->notice(), u"Routage ajouté aux favoris"_s);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return row(savedRowId()).storedName == before; }))
        << row(savedRowId()).storedName.toStdString();
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*client)).front().name, before);

    list->startRename(rowOf(savedRowId()), true);
    list->setDraft(u"Accepté"_s);
    // The old notice is cleared before the second commit, so the empty notice at the end speaks
    // for this rename alone.
    list->dismissNotice();
    list->commitRename();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return row(savedRowId()).storedName == u"Accepté"_s; }));
    EXPECT_TRUE(list->notice().isEmpty());
}

} // namespace
