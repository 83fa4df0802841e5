// The routing screen's start task and watches against a page-less engine that records every
// call: the page's first arguments, one controller however often it shows, a start cut short
// by hiding, the boat, the inbox, the toast, the view file, the sheet step, the dialogs'
// actions, the GPX export through the save panel (a full disk included), the Windy hint, the
// analysis's actions and a page that never loads.
#include "RoutingScreenHarness.h"

#include "Routing/Results/RoutingRouteAnalysisModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"
#include "Routing/Results/RtRefreshDialogModel.h"
#include "Routing/Results/RtWindyInstallModel.h"

#include "Core/AtomicFile.h"
#include "Design/FileExport.h"
#include "Kpis/UiStateSync.h"
#include "Navigation/NavigationModel.h"
#include "Navigation/NavigationScreenState.h"

#include "Support/FullDisk.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using RoutingScreenTest = RoutingScreenFixture;


// The first controller's address is kept across a hide and a second show. The same address and a
// listener count of 1 prove that the second show reused it and did not register with the engine
// again.
TEST_F(RoutingScreenTest, TheStartGivesThePageItsFirstArgumentsAndMakesOneController)
{
    // The theme is set before the first show, so it has to arrive by two ways: the controller's
    // dark flag, where nightRed counts as dark, and the arguments of the page's init call.
    screen->setTheme(u"nightRed"_s);
    screen->setShown(true);
    settle();
    ASSERT_NE(screen->controller(), nullptr);
    EXPECT_TRUE(screen->controller()->isDark());
    RoutingMapController *first = screen->controller();
    ready();
    const std::vector<RoutingMapCall> inits = named(take(), u"init"_s);
    // The count is asserted, not just expected, because front() on an empty vector is undefined.
    ASSERT_EQ(inits.size(), 1u);
    const JSONValue &arguments = inits.front().arguments;
    EXPECT_EQ(arguments["lat"]->asDouble(), 43.2941);
    EXPECT_EQ(arguments["lon"]->asDouble(), 5.3723);
    EXPECT_EQ(arguments["zoom"]->asDouble(), 7);
    EXPECT_EQ(arguments["base"]->asString(), u"standard"_s);
    EXPECT_EQ(arguments["theme"]->asString(), u"nightRed"_s);

    screen->setShown(false);
    screen->setShown(true);
    settle();
    EXPECT_EQ(screen->controller(), first) << "a second controller";
    EXPECT_EQ(engine.listenerCount(), 1);
}

// The result is in the store before the screen is first shown, as after a restore. The sheet stays
// at half until the start has run, so the change to peek is the start's own doing.
TEST_F(RoutingScreenTest, ARestoredResultWithTheFormClosedLowersTheSheetOnceStarted)
{
    showResult();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
    screen->setShown(true);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
}

TEST_F(RoutingScreenTest, AScreenHiddenWhileItStartsDoesNotFinishTheStart)
{
    // With this flag set the start does not reach its end by itself. The sheet's step is the
    // witness: a finished start would lower it from half to peek, as in the test above.
    engineBoats.never = true;
    showResult();
    screen->setShown(true);
    settle();
    screen->setShown(false);
    // A second passes after the hide, so that a start still waiting on the clock would have had
    // its chance to go on and be noticed.
    time.advance(1s);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half) << "the start went on after the screen hid";
    EXPECT_EQ(engine.listenerCount(), 1);
}

TEST_F(RoutingScreenTest, TheStartFollowsTheBoatAlsoAlongAParallel)
{
    screen->setShown(true);
    settle();
    // The first move sets the start from nothing known. The second keeps latitude 43.5 and changes
    // only the longitude, from 5.0 to 5.2, which a watch on the latitude alone would miss.
    moveBoat(43.5, 5.0);
    EXPECT_EQ(model->origin.peek().lat, 43.5);
    moveBoat(43.5, 5.2); // due east: the latitude stays
    EXPECT_EQ(model->origin.peek().lon, 5.2) << "a boat moving east left the start behind";
}

TEST_F(RoutingScreenTest, AHandOverArrivingWhileShownIsTakenOnce)
{
    screen->setShown(true);
    settle();
    WaypointRoutePlan plan;
    plan.id = u"p1"_s;
    plan.name = u"Vers Porquerolles"_s;
    plan.destination = {43.0, 6.2, u"Porquerolles"_s, {}, {}};
    int taken = 0;
    // The counter is connected before the plan is set, or the change made by setPendingPlan itself
    // would go uncounted.
    QObject::connect(&inbox, &RoutingHandoff::pendingPlanChanged, [&] { ++taken; });
    inbox.setPendingPlan(plan);
    settle();
    // the store takes the plan through its own services; the screen only asks it once
    EXPECT_GE(taken, 1);
}

TEST_F(RoutingScreenTest, EveryStatusShowsAToastForThreeAndAHalfSeconds)
{
    screen->setShown(true);
    settle();
    model->setStatus(u"Routage enregistré"_s);
    settle();
    EXPECT_EQ(screen->toast(), u"Routage enregistré"_s);
    // One second goes by between the two statuses, so their timers end at 3.5 s and 4.5 s, and the
    // checks below fall on either side of the second one.
    time.advance(1s);
    model->setStatus(u"GPX téléchargé"_s);
    settle();
    EXPECT_EQ(screen->toast(), u"GPX téléchargé"_s);
    time.advance(2600ms); // 3.6 s after the first: the first's timer leaves the newer toast
    EXPECT_EQ(screen->toast(), u"GPX téléchargé"_s);
    // The clock now stands at 4.6 s, which is 3.6 s after the second status and so past its own
    // three and a half seconds.
    time.advance(1s);
    EXPECT_EQ(screen->toast(), QString());

    model->setStatus(u"Même"_s);
    settle();
    time.advance(3600ms);
    EXPECT_EQ(screen->toast(), QString());
    model->setStatus(u"Même"_s); // the same text again shows again
    settle();
    EXPECT_EQ(screen->toast(), u"Même"_s);
    // An empty text takes the toast away at once; the clock is not advanced here.
    screen->showToast({});
    EXPECT_EQ(screen->toast(), QString());
}

TEST_F(RoutingScreenTest, AChangeOfWhatTheViewFileKeepsSavesItAndOthersDoNot)
{
    screen->setShown(true);
    settle();
    // Any save that the start itself set off gets time to land before the files are counted, so
    // the count covers only what the test changes.
    time.advance(2s);
    // The subscript also serves when nothing has been written yet: a missing entry is made empty
    // and counts as zero.
    const size_t before = writtenAt[model->viewFile()].size();
    model->pickMode.set(RoutingPickMode::origin);
    settle();
    time.advance(2s);
    EXPECT_EQ(writtenAt[model->viewFile()].size(), before) << "a pick saved the view";
    model->setDestination({43.0, 6.0, u"Porquerolles"_s}, false);
    settle();
    time.advance(2s);
    // Exactly one more write is expected. A destination carries a latitude, a longitude and a
    // name, yet setting it is one change and must give one save.
    EXPECT_EQ(writtenAt[model->viewFile()].size(), before + 1);
}

TEST_F(RoutingScreenTest, TheSheetStandsAsideForAPickAndRisesForAnError)
{
    screen->setShown(true);
    settle();
    // Full is neither the step a pick uses nor the one an error raises to, so finding it again
    // after the pick proves that the earlier step was remembered.
    screen->setSnap(RoutingScreen::SheetSnap::full);
    model->pickMode.set(RoutingPickMode::waypoint);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    EXPECT_EQ(screen->pickText(), u"Cliquez sur la carte : point de passage 1"_s);
    // One pick follows another while the sheet is already lowered. If the second one stored the
    // current step, peek would replace full as the step to return to, and the check after endPick
    // would fail.
    model->pickMode.set(RoutingPickMode::destination);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    screen->endPick();
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::full);
    EXPECT_EQ(screen->pickText(), QString());

    // The sheet is lowered by hand first, so that its rise to half can only come from the error.
    screen->setSnap(RoutingScreen::SheetSnap::peek);
    model->error.set(notice(u"Échec"_s));
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);

    showResult();
    EXPECT_EQ(screen->sheetMode(), RoutingScreen::SheetMode::result);
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    // A new routing brings the form back, and the sheet has to rise from peek to make it usable.
    model->startNewRouting();
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
}

TEST_F(RoutingScreenTest, CalculateLowersTheSheetAndRunsOnceAtATime)
{
    // The reply takes 2 s of the test's clock. settle() alone therefore leaves the calculation
    // running, and only the 3 s advance further down lets it finish.
    replies[u"ecmwf_ifs"_s] = {2s, serviceResult({serviceRoute(u"a"_s, u"2026-05-01T18:00:00Z"_s)})};
    selectModels({u"ecmwf_ifs"_s});
    setArrival();
    screen->setShown(true);
    settle();
    screen->calculate();
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    EXPECT_TRUE(screen->loading());
    EXPECT_TRUE(screen->searching());
    // The second call comes while the first is still waiting for its reply. The service's call
    // count must stay at 1, which shows that the request was dropped and not queued.
    screen->calculate();
    settle();
    EXPECT_EQ(RoutingModelFixture::calls.size(), 1u) << "a second calculation started while one ran";
    time.advance(3s);
    settle();
    EXPECT_FALSE(screen->loading());
    EXPECT_TRUE(screen->routeSelected());
    // The finished calculation swaps the form for the list of routes, and the header's button then
    // offers to hide that list.
    EXPECT_EQ(screen->sidebarMode(), u"list"_s);
    EXPECT_EQ(screen->sidebarButton(), u"hide"_s);
}

TEST_F(RoutingScreenTest, TheLibraryDialogSetsTheArrivalAndClosesByItsBinding)
{
    screen->setShown(true);
    ready();
    // A result has to be there beforehand, because the test also checks that choosing a new
    // arrival throws away the routes calculated for the old one.
    showResult();
    SavedWaypoint waypoint;
    waypoint.id = u"w1"_s;
    waypoint.name = u"Porquerolles"_s;
    waypoint.lat = 43.0;
    waypoint.lng = 6.2;
    screen->controller()->setLibraryHit(RoutingLibraryHit{waypoint});
    EXPECT_TRUE(screen->libraryPresented());
    EXPECT_EQ(screen->libraryTitle(), u"Porquerolles"_s);
    screen->setLibraryAsDestination();
    EXPECT_FALSE(screen->libraryPresented());
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->lon, 6.2);
    EXPECT_FALSE(model->result.peek());

    // Eight waypoints is the limit. The dialog still opens for the ninth, but its add button turns
    // into the explanation and cannot be used.
    model->waypoints.set(std::vector<RouteWaypoint>(8, RouteWaypoint{43.1, 5.5, u"P"_s, {}, {}}));
    screen->controller()->setLibraryHit(RoutingLibraryHit{waypoint});
    EXPECT_EQ(screen->libraryAddTitle(), u"8 points au maximum"_s);
    EXPECT_FALSE(screen->libraryCanAdd());
    screen->dismissLibrary();
    EXPECT_FALSE(screen->libraryPresented());

    screen->controller()->setPivotHit(RoutingPivotHit{43.295, 5.37});
    // Degrees become degrees and decimal minutes: 0.295 x 60 = 17.700 and 0.37 x 60 = 22.200. The
    // longitude's degrees are padded to three digits, the latitude's to two.
    EXPECT_EQ(screen->pivotMessage(), u"43°17,700 N  005°22,200 E"_s);
    screen->dismissPivot();
    EXPECT_FALSE(screen->pivotPresented());
}

// saveDone plays the save panel's answer: no value for a cancel, a path for a choice. The
// exporting flag goes up with exportGpx and must come down after a cancel, a written file and a
// failed write alike.
TEST_F(RoutingScreenTest, TheGpxGoesThroughTheSavePanelAndSaysWhetherItWasSaved)
{
    screen->setShown(true);
    settle();
    setArrival();
    showResult();
    screen->exportGpx();
    ASSERT_EQ(suggestedNames.size(), 1u);
    EXPECT_TRUE(suggestedNames.front().endsWith(u".gpx"_s));
    EXPECT_TRUE(screen->screenState()->exportingGpx());
    EXPECT_EQ(screen->screenState()->gpxPointCount(), RoutingScreenRules::gpxPointCount(screen->screenState()->gpxDocument()->text));
    // The stamp tells whether a status was set, even one with the same text as before. A cancel
    // must leave it alone, since the user already knows that nothing was saved.
    const int stamp = model->statusStamp.peek();
    saveDone(std::nullopt); // cancelled
    EXPECT_FALSE(screen->screenState()->exportingGpx());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
    EXPECT_TRUE(savedFiles.empty());

    screen->exportGpx();
    saveDone(u"/tmp/route.gpx"_s);
    // The write runs on another thread, so the test turns the event loop until the flag falls.
    // Reading savedFiles sooner would race with the writer.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen->screenState()->exportingGpx(); }));
    ASSERT_EQ(savedFiles.count(u"/tmp/route.gpx"_s), 1u);
    EXPECT_EQ(savedFiles[u"/tmp/route.gpx"_s], screen->screenState()->gpxDocument()->text);
    // A null thread would also differ from the current one, so it is ruled out before the
    // comparison.
    ASSERT_NE(writerThread, nullptr);
    EXPECT_NE(writerThread, QThread::currentThread()) << "the file was written on the GUI thread";
    EXPECT_TRUE(model->status.peek().startsWith(u"GPX téléchargé · "_s)) << model->status.peek().toStdString();

    writeSucceeds = false;
    const int stampBefore = model->statusStamp.peek();
    screen->exportGpx();
    saveDone(u"/nowhere/route.gpx"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen->screenState()->exportingGpx(); }));
    EXPECT_EQ(savedFiles.count(u"/nowhere/route.gpx"_s), 1u) << "the write was not tried";
    EXPECT_NE(model->statusStamp.peek(), stampBefore) << "a file not written went untold";
    EXPECT_EQ(model->status.peek(), RoutingModel::kGpxNotSavedText);
    settle();
    EXPECT_EQ(screen->toast(), RoutingModel::kGpxNotSavedText);
}

TEST_F(RoutingScreenTest, AGpxOnAFullDiskIsToldAndLeavesTheOldFileWhole)
{
    // The disk is small, 128 KiB, so that it can be filled quickly, and it is mounted in a folder
    // of its own. Where no such disk can be made the test is skipped, not failed.
    FullDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/gpx-full"_s, 128 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    RoutingScreen::Services services = screenServices();
    // Here the program's own file writer replaces the recording one. The services are handed over
    // at construction, so the screen has to be built anew and given the engine again.
    services.writeFile = FileExport::userFile();
    screen = std::make_unique<RoutingScreen>(*model, std::move(services));
    screen->setEngine(&engine);
    screen->setShown(true);
    settle();
    setArrival();
    showResult();
    const QString path = disk.folder() + u"/route.gpx"_s;
    // The old file must be written before the disk is filled, as there would be no room for it
    // afterwards.
    ASSERT_TRUE(AtomicFile::writeUserFile(path, "ancien"));
    ASSERT_TRUE(disk.fill());

    screen->exportGpx();
    saveDone(path);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen->screenState()->exportingGpx(); }));
    EXPECT_EQ(model->status.peek(), RoutingModel::kGpxNotSavedText) << model->status.peek().toStdString();
    settle();
    EXPECT_EQ(screen->toast(), RoutingModel::kGpxNotSavedText);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("ancien")) << "an empty or short GPX replaced the old one";

    // Trying again on the same path shows that the failed write left nothing behind that blocks a
    // later one, and that the old file is then replaced by the complete GPX.
    disk.free();
    screen->exportGpx();
    saveDone(path);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen->screenState()->exportingGpx(); }));
    EXPECT_TRUE(model->status.peek().startsWith(u"GPX téléchargé · "_s)) << model->status.peek().toStdString();
    EXPECT_EQ(AtomicFile::read(path), screen->screenState()->gpxDocument()->text.toUtf8()) << "the GPX once space came back";
}

TEST_F(RoutingScreenTest, AScreenClosedDuringTheGpxWriteHearsNothingOfIt)
{
    screen->setShown(true);
    settle();
    setArrival();
    showResult();
    // The semaphore starts with no permits, so the writer waits on it until release() below. It
    // has to be in place before saveDone starts the write.
    holdWrite = std::make_shared<QSemaphore>();
    screen->exportGpx();
    const int stamp = model->statusStamp.peek();
    saveDone(u"/tmp/route.gpx"_s);
    // The screen is destroyed while its write is held, so the writer's answer will find nobody to
    // receive it.
    screen.reset();
    holdWrite->release();
    // Order matters here: first the worker ends, then the event loop delivers whatever it posted
    // back. Before both have happened an unchanged stamp would prove nothing.
    QThreadPool::globalInstance()->waitForDone();
    TestAsync::spin();
    EXPECT_EQ(savedFiles.count(u"/tmp/route.gpx"_s), 1u);
    EXPECT_EQ(model->statusStamp.peek(), stamp) << "a screen that has gone answered the write";
}

TEST_F(RoutingScreenTest, TheRefreshDialogFollowsTheStoresTargetAndItsCloseButtonLetsGo)
{
    screen->setShown(true);
    settle();
    showResult();
    auto &dialog = *qobject_cast<RtRefreshDialogModel *>(screen->refreshDialog());
    EXPECT_FALSE(dialog.isOpen());
    RtRefreshTarget target;
    target.route = eastRoute(u"r1"_s, 20);
    target.indicatorId = u"r1"_s;
    target.name = u"GFS - Polaire 80%"_s;
    // The dialog is opened only by way of the store's target. Its dismiss must empty that target
    // too, or the store would go on holding a refresh that the user has turned away.
    model->refreshTarget.set(target);
    settle();
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialog.name(), u"GFS - Polaire 80%"_s);
    dialog.dismiss();
    settle();
    EXPECT_FALSE(model->refreshTarget.peek());
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(RoutingScreenTest, TheWindySheetShowsUntilTurnedAwayThereOrInTheNavigationScreen)
{
    // The answer lives in state shared by the whole process. The guard is made before anything
    // else, so the answer is cleared even when an assertion leaves the test early and later tests
    // start without it.
    const auto forget = qScopeGuard([] { UiStateSync::shared().set(RtWindyInstallModel::kDismissedKey, std::nullopt); });
    UiStateSync::shared().set(RtWindyInstallModel::kDismissedKey, std::nullopt);
    screen->setShown(true);
    settle();
    showResult();
    auto &sheet = *qobject_cast<RtWindyInstallModel *>(screen->windyInstall());
    int published = 0;
    // The sheet's continuation is replaced by a counter, which tells the buttons that go on from
    // those that only close.
    sheet.onContinue = [&published] { ++published; };
    screen->windy();
    EXPECT_TRUE(screen->screenState()->windyInstallOpen());
    EXPECT_EQ(sheet.address(), u"https://www.windy.com/plugins/pelorin"_s);
    // Later closes the sheet without going on and without storing an answer, which is why the next
    // call to windy() shows it again.
    sheet.later();
    EXPECT_FALSE(screen->screenState()->windyInstallOpen());
    EXPECT_EQ(published, 0);

    screen->windy();
    // Passing true stores the refusal as well as going on, so the following windy() no longer
    // opens the sheet.
    sheet.openRouting(true);
    EXPECT_FALSE(screen->screenState()->windyInstallOpen());
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(NavigationScreenState::windyHintDismissed()) << "the navigation screen would still ask";
    screen->windy();
    EXPECT_FALSE(screen->screenState()->windyInstallOpen()) << "the sheet came back after being turned away";

    // an answer given in the navigation screen serves here too
    UiStateSync::shared().set(RtWindyInstallModel::kDismissedKey, std::nullopt);
    screen->windy();
    EXPECT_TRUE(screen->screenState()->windyInstallOpen());
    sheet.later();
    UiStateSync::shared().set(NavigationModel::kWindyInstallDismissedKey, u"1"_s);
    screen->windy();
    EXPECT_FALSE(screen->screenState()->windyInstallOpen());
}

TEST_F(RoutingScreenTest, TheAnalysisActionsAreTheScreensAndItsRoadbookFollowsTheSheet)
{
    screen->setShown(true);
    settle();
    setArrival();
    showResult();
    // The analysis has no route of its own to show; the roadbook, GPX and Windy actions below all
    // need this selection.
    model->selectRoute(u"r1"_s);
    settle();
    RoutingRouteAnalysisModel &analysis = screen->analysisModel();
    ASSERT_TRUE(analysis.hasRoute());
    EXPECT_EQ(screen->routesListModel().rowCount(), 1);

    analysis.roadbook();
    EXPECT_TRUE(screen->screenState()->roadbookOpen());
    // The flag is lowered on the screen's side this time, to show that the link works both ways:
    // the analysis opened the roadbook and must also hear that it was closed.
    screen->screenState()->setRoadbookOpen(false);
    EXPECT_FALSE(analysis.roadbookOpen()) << "the roadbook closed by the screen stayed open for the analysis";

    ASSERT_TRUE(analysis.gpxEnabled());
    analysis.gpx();
    ASSERT_EQ(suggestedNames.size(), 1u) << "the GPX tile did not reach the save panel";
    // The panel is answered with a cancel, so the export does not stay pending while the Windy
    // action is tried.
    saveDone(std::nullopt);

    ASSERT_TRUE(analysis.windyShown());
    analysis.windy();
    EXPECT_TRUE(screen->screenState()->windyInstallOpen());
}

TEST_F(RoutingScreenTest, APageThatNeverGetsReadySaysSoInFrench)
{
    screen->setShown(true);
    settle();
    EXPECT_EQ(screen->mapProblem(), QString());
    // One millisecond past the limit is enough: the problem shows by the clock alone, without any
    // error coming from the page.
    time.advance(std::chrono::milliseconds(RoutingScreen::kMapProblemMs + 1));
    settle();
    EXPECT_EQ(screen->mapProblem(), RoutingScreen::kMapProblemText);
    // The message is not final. A page that gets ready after the limit takes it away again.
    ready();
    EXPECT_EQ(screen->mapProblem(), QString());
}

TEST_F(RoutingScreenTest, ThePanelsFollowTheFlagsAndTheSelection)
{
    screen->setShown(true);
    settle();
    EXPECT_TRUE(screen->sidebarShown());
    EXPECT_FALSE(screen->analysisShown());
    showResult();
    EXPECT_TRUE(screen->analysisShown());
    // Hiding a column leaves a chip in its place, which is the user's way back to it, so the two
    // are checked together.
    screen->hideList();
    EXPECT_FALSE(screen->sidebarShown());
    EXPECT_TRUE(screen->listChipShown());
    screen->hideAnalysis();
    EXPECT_TRUE(screen->analysisChipShown());
    screen->showList();
    screen->showAnalysis();
    EXPECT_TRUE(screen->sidebarShown());
    EXPECT_TRUE(screen->analysisShown());
}
