// The logbook screen offscreen against the devserver, in the three themes: the first attach
// showing the cached lists and then loading, an outing opened and left without a reload, another
// vessel, offline with and without a saved time, the failed load and "Réessayer", a navigation
// window created over two days, edited and deleted through the cards, one entered and saved by the
// keyboard alone, and a refused save's
// message in the editor; made again, the thumbnails drawn at the visit before.
#include "Logbook/LogbookScreenModel.h"

#include "LogbookServer.h"

#include "Core/NetworkMonitor.h"
#include "Design/PLPalette.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include "Support/QuickItems.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Members are built from top to bottom and destroyed in reverse, and the order counts: the store
// and the outbox take the server's client, the folder and the preferences at construction, and the
// scene, declared last, goes before the model it shows. Each test runs once per theme, with a
// server, folder and store of its own.
class LogbookScreenViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The folder name comes from the suite and test names alone, so a second run would find
        // the lists the first one saved and start with a cache it does not expect.
        QDir(folder).removeRecursively();
        // Moves the virtual clock forward by its distance from real time: a clock at 1,000 ms with
        // real time at 5,000 ms advances by 4,000. The program then dates things as the server
        // does, whose demo track is laid out around the real present.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
    }
    void TearDown() override
    {
        // the view goes before its model
        scene.close();
        scene.tearDown();
    }

    // The path has to match the request exactly, since faults are scripted on whole paths. The
    // index picks one of the signed-in user's vessels, and vessel() throws when it is out of
    // range.
    [[nodiscard]] QString daysPath(size_t vessel = 0) const
    {
        return u"/api/v1/vessels/"_s + s.vessel(vessel) + u"/logbook"_s;
    }
    [[nodiscard]] QString navigationsPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/logbook/navigations"_s; }

    /** The screen over `store`, shown at `size`. */
    QQuickItem *show(LogbookStore &over, QSize size)
    {
        // The theme preference is applied once per test here; showAgain() relies on it and must
        // not run before a first show().
        scene.setUp(GetParam().preference);
        return showAgain(over, size);
    }
    /** The same in the scene already set up, with a model of its own as at each visit. */
    QQuickItem *showAgain(LogbookStore &over, QSize size)
    {
        // The new model is built first and the assignment then destroys the previous one, so a
        // scene still showing the old model has to be closed before coming here.
        screen = std::make_unique<LogbookScreenModel>(
            LogbookScreenModel::Services{over, network, outbox, Clock::shared(), [this](const LogbookOuting &outing) {
                                             // Runs when an outing is opened and builds its page
                                             // model. It reads the fixture's store at that moment,
                                             // not `over`, so a test has to pass *store to show()
                                             // for list and page to share one store. The
                                             // trace-drawing task ends at once and the module
                                             // callbacks are stubs, as these tests follow only the
                                             // list and the navigation between pages.
                                             return new LogbookDetailModel(
                                                 outing, LogbookDetailModel::Services{
                                                             *store,
                                                             LogbookHistoryModel::Services{s.client(), *store, folder + u"/logbook"_s},
                                                             LogbookJournalModel::Services{s.client(), outbox, *store, Clock::shared(),
                                                                                           folder + u"/logbook"_s},
                                                             &outbox,
                                                             [](std::vector<LogbookTracePoint>, CancelToken) -> QCoro::Task<> { co_return; },
                                                             &replays,
                                                             [] { return AppModule(AppModule::Case::Logbook); },
                                                             [](AppModule) {}});
                                         }});
        // The view receives the model as an initial property by plain pointer; ownership stays
        // with the fixture's unique_ptr.
        return scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookScreen.qml"_s), size,
                          {{u"screen"_s, QVariant::fromValue(screen.get())}});
    }

    [[nodiscard]] std::unique_ptr<LogbookStore> makeStore()
    {
        // Every store made here uses the same folder and preferences, which is how a second one
        // finds the list file written by the first and can stand for a later run of the program.
        return std::make_unique<LogbookStore>(LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s});
    }

    // Counts the items of that object name in the whole window by walking the item tree.
    // isVisible() is false under a hidden parent but says nothing of the scroll position, so cards
    // scrolled out of the viewport still count; the pager tests depend on that.
    [[nodiscard]] int count(const QString &name) const
    {
        int found = 0;
        // A std::function, because the lambda calls itself for the children and a plain lambda has
        // no name to call inside its own body.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->isVisible() && item->objectName() == name)
                ++found;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(scene.window()->contentItem());
        return found;
    }

    // Waits for the end of a load, successful or failed, then lets the view catch up. A timeout
    // marks the test as failed but returns only from this helper, so the calling test goes on.
    void awaitLoaded(const LogbookStore &over)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !over.isLoading(); }));
        scene.settle();
    }

    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    // The initializer calls makeStore(), which reads the server, the folder and the preferences:
    // these have to stay declared above it.
    std::unique_ptr<LogbookStore> store = makeStore();
    // Wired to the server fixture's network state, not to the screen's own one below, so a test
    // that puts the screen offline does not change what the outbox sees.
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    // the screen's own network state, so that going offline leaves the client alone
    NetworkMonitor network;
    NavigationReplay replays;
    std::unique_ptr<LogbookScreenModel> screen;
    // Kept last so that it is destroyed first, should a test end with the view still open.
    TestQuick::ThemedScene scene;
};

// Follows one visit from the cached list to the loaded one, then to an outing and back, to a
// second vessel and at last to no vessel. The steps build on each other: each starts from the
// screen the previous one left.
TEST_P(LogbookScreenViewTest, ShowsTheCachedListThenLoadsAndOpensAnOutingWithoutAReload)
{
    // a list saved by an earlier run
    TestAsync::await(store->attach(s.vessel()));
    // The new store has nothing in memory, so whatever shows before the server answers can only
    // come from the file saved just above.
    store = makeStore();
    // Virtual server time has to be on before the delayed fault is met: the request then stays
    // held until release(), however slow the machine is, and the loading state can be checked
    // without a race.
    s.holdRequests();
    // Status 0 keeps the real answer and only delays it, by 5000 ms and for a single request.
    s.fault(daysPath(), u"GET"_s, 0, 1, 5000);
    QQuickItem *root = show(*store, {1100, 1300});
    ASSERT_TRUE(root);
    screen->setVesselIdText(s.vessel());
    scene.settle();
    // Setting the vessel is enough to start the load; the test calls neither attach() nor load()
    // on this store.
    EXPECT_TRUE(store->isLoading());
    // the cache is read off the GUI thread: it shows a moment later, before the server answers
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        scene.settle();
        return count(u"logbookOutingCard"_s) > 0;
    })) << "the cached list shows while it loads";
    EXPECT_FALSE(scene.item(u"logbookRefresh"_s)->isEnabled()) << "no second load from the toolbar";
    EXPECT_FALSE(scene.item(u"logbookOffline"_s)) << "stale but loading: no banner";
    // The request has to be held before the clock moves, so that the 5000 ms of the release cover
    // the whole delay of the fault.
    s.awaitHeld(1);
    s.release(5000);
    awaitLoaded(*store);
    EXPECT_TRUE(scene.item(u"logbookRefresh"_s)->isEnabled());
    const QQuickItem *totals = scene.item(u"logbookTotals"_s);
    ASSERT_TRUE(totals);
    // The tile count is read from the property handed to the view, the height below from the
    // laid-out item: data that is there but takes no room would fail the second check.
    EXPECT_EQ(totals->property("tiles").toList().size(), 4);
    EXPECT_GT(totals->height(), 0);
    EXPECT_TRUE(totals->property("spokenText").toString().contains(u" NM"_s));
    EXPECT_GT(count(u"logbookMonth"_s), 0);
    EXPECT_TRUE(scene.text(u"logbookMonthTotals"_s).contains(u" NM"_s));
    // the day's badges stay within the card, the title cut before them
    // (the card that holds the record: which card comes first depends on the hour the test runs)
    const QQuickItem *record = scene.item(u"logbookCardRecord"_s);
    ASSERT_TRUE(record);
    const QQuickItem *card = record;
    // Climbs from the badge to the card around it. The loop ends with null when no ancestor has
    // that name, which the assertion below catches.
    while (card && card->objectName() != u"logbookOutingCard"_s)
        card = card->parentItem();
    ASSERT_TRUE(card);
    // The badge's right edge, in the card's own coordinates, has to stay 13 clear of the card's
    // right edge: on a card 300 wide it may reach 287 at most.
    EXPECT_LE(record->mapToItem(card, QPointF(record->width(), 0)).x(), card->width() - 13);
    if (GetParam().theme == PLPalette::Theme::NightRed) {
        // every colour of the night-red palette is red with far less green: nothing white
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        // The card's rectangle is rounded outwards to whole pixels, so its border pixels are part
        // of the checked image too.
        const QImage shown = scene.grab().copy(box.toAlignedRect());
        // Counts the pixels whose green is above 160 (0xa0). White has 255 in every channel, so
        // one white pixel left by an uncoloured icon or text is enough to fail.
        int bright = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                bright += qGreen(shown.pixel(x, y)) > 0xa0;
        }
        EXPECT_EQ(bright, 0) << "pixels with the green of white on the card";
    }
    scene.screenshot(u"logbook"_s, u"screen-wide"_s);

    // a day's menu only opens it
    scene.click(scene.item(u"logbookCardTitle"_s), Qt::RightButton);
    // A day is computed from the track and has no navigation behind it, so edit and delete are
    // expected to be absent from the menu, not merely disabled.
    ASSERT_TRUE(scene.item(u"logbookCardMenuOpen"_s));
    EXPECT_FALSE(scene.item(u"logbookCardMenuEdit"_s));
    EXPECT_FALSE(scene.item(u"logbookCardMenuDelete"_s));
    // The menu has to close before the next click, which is meant for the card and not for an open
    // popup.
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle();
    EXPECT_FALSE(scene.item(u"logbookCardCorner"_s)) << "no corner buttons on a day";

    // an outing opened is pushed, and going back shows the list as it was
    scene.click(scene.item(u"logbookOutingCard"_s));
    scene.settle();
    ASSERT_TRUE(scene.item(u"logbookDetail"_s));
    EXPECT_FALSE(scene.item(u"logbookListPage"_s));
    // Pressed while the outing's page covers the list: the shortcut must not open an editor the
    // user could not see in its place.
    QTest::keyClick(scene.window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(screen->editor(), nullptr) << "the list's shortcut is not the page's";
    scene.click(scene.item(u"logbookBack"_s));
    scene.settle();
    ASSERT_TRUE(scene.item(u"logbookListPage"_s));
    EXPECT_FALSE(store->isLoading()) << "coming back does not reload";

    // another vessel: its own list
    screen->setVesselIdText(s.vessel(1));
    EXPECT_TRUE(store->isLoading());
    awaitLoaded(*store);
    EXPECT_EQ(store->vesselId(), s.vessel(1));

    // An empty text stands for no vessel: the placeholder replaces the list, whose scroll area is
    // gone altogether.
    screen->setVesselIdText(QString());
    scene.settle();
    EXPECT_TRUE(scene.item(u"logbookNoVessel"_s));
    EXPECT_FALSE(scene.item(u"logbookScroll"_s));
}

// Only the screen believes it is offline: its own NetworkMonitor is disconnected while the client
// still reaches the devserver. That is why the retry can succeed and the offline banner still
// stay, now with the date of the saved list.
TEST_P(LogbookScreenViewTest, NarrowOfflineFailedAndRetried)
{
    network.apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
    // The fault serves one request, so the first load fails with 500 and the retry further down
    // gets the real answer.
    s.fault(daysPath(), u"GET"_s, 500);
    QQuickItem *root = show(*store, {600, 1100});
    ASSERT_TRUE(root);
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    EXPECT_EQ(scene.item(u"logbookOffline"_s)->property("message").toString(), u"Hors ligne."_s) << "nothing saved yet";
    ASSERT_TRUE(scene.item(u"logbookFailed"_s));
    EXPECT_DOUBLE_EQ(scene.item(u"logbookRetry"_s)->width(), 220);
    scene.screenshot(u"logbook"_s, u"screen-narrow-failed"_s);

    scene.click(scene.item(u"logbookRetry"_s));
    awaitLoaded(*store);
    EXPECT_FALSE(scene.item(u"logbookFailed"_s));
    EXPECT_GT(count(u"logbookOutingCard"_s), 0);
    // The text is taken from the model and then compared with the banner on screen. Only its
    // beginning is fixed, as the rest depends on the time of the run.
    const QString saved = screen->offlineBanner();
    EXPECT_TRUE(saved.startsWith(u"Hors ligne : dernière liste du "_s)) << qPrintable(saved);
    EXPECT_EQ(scene.item(u"logbookOffline"_s)->property("message").toString(), saved);
    // one column of cards, 16 from the edges
    const QQuickItem *card = scene.item(u"logbookOutingCard"_s);
    EXPECT_DOUBLE_EQ(card->mapToScene(QPointF()).x(), 16);
    scene.screenshot(u"logbook"_s, u"screen-narrow-offline"_s);
}

// Takes one navigation through its whole life on the same screen. Each fault answers a single
// request, so the step after a refusal simply repeats the click and succeeds.
TEST_P(LogbookScreenViewTest, AWindowOverTwoDaysIsCreatedEditedAndDeleted)
{
    QQuickItem *root = show(*store, {1280, 1100});
    ASSERT_TRUE(root);
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    // A fresh server has no navigations for the account, so this mode begins with the empty state.
    screen->setMode(u"navigations"_s);
    scene.settle();
    EXPECT_EQ(scene.item(u"logbookEmptyState"_s)->property("title").toString(), u"Aucune navigation créée"_s);

    // the editor from Ctrl+N, closed by Escape
    QTest::keyClick(scene.window(), Qt::Key_N, Qt::ControlModifier);
    scene.settle();
    ASSERT_NE(screen->editor(), nullptr);
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle();
    EXPECT_EQ(screen->editor(), nullptr) << "Escape closes the sheet";

    // a second Ctrl+N keeps the draft
    QTest::keyClick(scene.window(), Qt::Key_N, Qt::ControlModifier);
    scene.settle();
    LogbookNavigationEditorModel *editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(scene.window(), Qt::Key_N, Qt::ControlModifier);
    // The same pointer means the same editor: a new one would have thrown away what was typed.
    EXPECT_EQ(screen->editor(), editor);
    EXPECT_EQ(scene.text(u"logbookEditorTitle"_s), u"Créer une navigation"_s);
    // The proposed window is 24 hours long, which the sheet writes as one day and zero hours.
    EXPECT_EQ(scene.text(u"logbookEditorDurationText"_s), u"Durée sélectionnée : 1 j 0 h"_s);

    // refused by the server: the message in the sheet, which stays
    s.fault(navigationsPath(), u"POST"_s, 500);
    // Carries markup on purpose: the card must later show the tags as typed characters, and a text
    // item that interpreted them would fail there.
    editor->setName(u"<b>Houat</b> → Groix"_s);
    // Times are milliseconds held as doubles: 2 × 86,400,000 puts the start 172,800,000 ms before
    // the end. Two full days cross a midnight at whatever hour the test runs, which the span with
    // an arrow needs below.
    editor->setStart(editor->end() - 2 * 86'400'000.0);
    scene.click(scene.item(u"logbookEditorConfirm"_s));
    // Waits for saving() and not for the editor to vanish: after a refusal the editor stays open,
    // so waiting for null would time out.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !editor->saving(); }));
    scene.settle();
    QQuickItem *error = scene.item(u"logbookEditorError"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), LogbookStore::kSaveFailedText);
    EXPECT_EQ(error->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(screen->editor(), editor);
    scene.screenshot(u"logbook"_s, u"editor-refused"_s);

    // The 500 was used up by the first attempt. The draft was kept, so the same button now sends
    // the same name and dates again.
    scene.click(scene.item(u"logbookEditorConfirm"_s));
    // A successful save closes the editor by itself; from here on the pointer fetched earlier must
    // not be used.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->editor() == nullptr; }));
    awaitLoaded(*store);
    ASSERT_EQ(store->navigations().size(), 1u);
    EXPECT_EQ(store->mode(), LogbookMode::navigations);
    QQuickItem *title = scene.item(u"logbookCardTitle"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), u"<b>Houat</b> → Groix"_s);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText)) << "a name is never markup";
    // The implicit width is what the whole text would take on one line, so an item at least that
    // wide has no need to cut it.
    EXPECT_GE(title->width(), title->implicitWidth()) << "a name that fits beside its badge is not cut";
    EXPECT_TRUE(scene.text(u"logbookCardSpan"_s).contains(u" → "_s)) << "over two days";
    // The second option of the picker is the navigations mode, and its label carries the number of
    // entries, one at this point.
    EXPECT_EQ(scene.item(u"logbookModePicker"_s)->property("options").toList().at(1).toMap()[u"label"_s].toString(),
              u"Navigations 1"_s);
    scene.screenshot(u"logbook"_s, u"screen-navigations"_s);

    // its context menu offers the edit and the deletion too
    scene.click(scene.item(u"logbookCardTitle"_s), Qt::RightButton);
    scene.settle();
    EXPECT_TRUE(scene.item(u"logbookCardMenuOpen"_s));
    EXPECT_TRUE(scene.item(u"logbookCardMenuEdit"_s));
    QQuickItem *deleteLine = scene.item(u"logbookCardMenuDelete"_s);
    ASSERT_TRUE(deleteLine);
    // the deletion reads as destructive, in the theme's danger tone
    QQuickItem *deleteText = TestQuick::findItem(deleteLine, u"menuItemText"_s);
    ASSERT_TRUE(deleteText);
    EXPECT_EQ(deleteText->property("color").value<QColor>(), PLPalette::resolve(GetParam().theme).danger);
    // The menu is only inspected; it closes here so that the next click reaches the corner button.
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle();

    // edited from its corner button, which opens no page
    scene.click(scene.item(u"logbookCardEdit"_s));
    scene.settle();
    // Fetched again, because the editor of the first save is gone and this one was opened for the
    // existing navigation.
    editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(scene.item(u"logbookListPage"_s)) << "the card's own button did not run";
    EXPECT_EQ(scene.text(u"logbookEditorTitle"_s), u"Modifier la navigation"_s);
    editor->setName(u"Groix"_s);
    scene.click(scene.item(u"logbookEditorConfirm"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->editor() == nullptr; }));
    awaitLoaded(*store);
    // Still one entry: the save changed the navigation it was opened on and did not add a second.
    ASSERT_EQ(store->navigations().size(), 1u);
    EXPECT_EQ(store->navigations().front().name, u"Groix"_s);

    // deleted after the confirmation
    scene.click(scene.item(u"logbookCardDelete"_s));
    scene.settle();
    ASSERT_TRUE(screen->deleting());
    QQuickItem *dialog = scene.item(u"logbookDeleteConfirm"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("message").toString(),
              u"Supprimer « Groix » ? La télémétrie et la trace resteront intactes."_s);
    scene.screenshot(u"logbook"_s, u"screen-delete"_s);
    // The button is looked up inside the dialog, as its name is a generic one that other dialogs
    // could use.
    scene.click(scene.item(u"confirmButton"_s, dialog));
    // The confirmation closes at once, while the card leaves the list only when the server has
    // answered, hence the wait on the next step.
    EXPECT_FALSE(screen->deleting());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->navigations().empty(); }));
    scene.settle();
    EXPECT_TRUE(scene.item(u"logbookCreateFirst"_s));
}

// No mouse event is sent in this test, so a field that cannot be reached by Tab or a button that
// ignores Space makes it fail.
TEST_P(LogbookScreenViewTest, AWindowIsEnteredAndSavedWithTheKeyboardAlone)
{
    ASSERT_TRUE(show(*store, {1280, 900}));
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    screen->setMode(u"navigations"_s);
    scene.settle();
    TestQuick::KeyWalk keys(scene.window());
    keys.key(Qt::Key_N, Qt::ControlModifier);
    scene.settle();
    ASSERT_NE(screen->editor(), nullptr);
    EXPECT_EQ(keys.focusedBox(), u"logbookEditorName"_s) << "the name takes the first keys";
    keys.key(Qt::Key_A, Qt::ControlModifier); // the proposed name, replaced
    // Typed over the selection made by Ctrl+A; without that selection the text would be added to
    // the proposed name and the equality below would fail.
    keys.type(u"Houat - Groix"_s);
    EXPECT_EQ(screen->editor()->name(), u"Houat - Groix"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focused()->objectName(), u"logbookEditorStart"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focused()->objectName(), u"logbookEditorEnd"_s);
    // Goes round the sheet in both directions. The name is the one box the walk should report, and
    // a focus that escaped to the list behind would not come back.
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward);
        EXPECT_TRUE(back) << "the round stays in the sheet and comes back";
        EXPECT_EQ(met, std::vector<QString>{u"logbookEditorName"_s});
    }
    ASSERT_TRUE(keys.tabToItem(u"logbookEditorConfirm"_s, 10));
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->editor() == nullptr; }));
    awaitLoaded(*store);
    ASSERT_EQ(store->navigations().size(), 1u);
    EXPECT_EQ(store->navigations().front().name, u"Houat - Groix"_s);
}

// Shows the same list twice with two models and one store. The store keeps the drawn thumbnails,
// so the second visit has to find them there and give the same picture.
TEST_P(LogbookScreenViewTest, MadeAgainItLaysTheThumbnailsDrawnAtTheVisitBefore)
{
    TestAsync::await(store->attach(s.vessel()));
    // at this width the thumbnails are a quarter of a pixel taller than whole pixels
    ASSERT_TRUE(show(*store, {1100, 1300}));
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    const QImage first = scene.grab();
    // One kept picture per card; the same number after the second visit shows that no thumbnail
    // was stored under a different key, for instance because of a slightly different size.
    const std::size_t drawn = store->tracePictures().size();
    ASSERT_GT(drawn, 0u);
    EXPECT_EQ(int(drawn), count(u"logbookOutingCard"_s));
    // Closed first, since showAgain() replaces the model this view is bound to.
    scene.close();
    ASSERT_TRUE(showAgain(*store, {1100, 1300}));
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    // The images are compared pixel for pixel, so a kept thumbnail stretched by that quarter of a
    // pixel would show as a difference.
    EXPECT_EQ(scene.grab(), first);
    EXPECT_EQ(store->tracePictures().size(), drawn) << "nothing drawn again";
}

// Fourteen outings at six per step give 6, then 12, then 14: the last step adds only the two that
// remain, and the button announces that smaller number beforehand.
TEST_P(LogbookScreenViewTest, ThePagerShowsSixMoreFromItsButtonAndWhenScrolledIntoView)
{
    TestAsync::await(store->attach(s.vessel()));
    const QDateTime end = QDateTime::currentDateTimeUtc();
    // Fourteen navigations of one hour, end to end: number 0 runs from two hours ago to one hour
    // ago, number 13 from fifteen to fourteen hours ago. Saving also switches the store to the
    // navigations mode, which is why the screen then lists these and not the days.
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(TestAsync::await(store->saveNavigation(std::nullopt, u"Bord %1"_s.arg(i),
                                                           end.addSecs(-3600 * (i + 2)), end.addSecs(-3600 * (i + 1)))));
    }
    QQuickItem *root = show(*store, {1100, 700});
    ASSERT_TRUE(root);
    screen->setVesselIdText(s.vessel());
    scene.settle();
    EXPECT_EQ(count(u"logbookOutingCard"_s), 6);
    EXPECT_EQ(scene.text(u"logbookPagerLine"_s), u"6 sur 14 sorties"_s);
    EXPECT_EQ(scene.text(u"logbookPagerButton"_s), u"Afficher les 6 sorties suivantes"_s);

    // scrolled to the end, the pager comes into view: six more
    QQuickItem *scroll = scene.item(u"logbookScroll"_s);
    ASSERT_TRUE(scroll);
    // The content height is right only after a layout, and the scroll position below is computed
    // from it.
    scene.layOut();
    // Content height minus viewport height is the furthest scroll position: content of 2000 in a
    // view of 700 gives 1300.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    scene.settle();
    EXPECT_EQ(screen->visibleCount(), 12);
    EXPECT_EQ(count(u"logbookOutingCard"_s), 12);
    EXPECT_EQ(scene.text(u"logbookPagerButton"_s), u"Afficher les 2 sorties suivantes"_s);
    // out of view meanwhile, and in view again: the last two
    scene.layOut(); // the page as long as its twelve cards
    // Worked out again from the new height: the content has grown by six cards, so the earlier
    // position is no longer the end.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    scene.settle();
    EXPECT_EQ(count(u"logbookOutingCard"_s), 14);
    EXPECT_FALSE(scene.item(u"logbookPager"_s));
}

// The button stays in view from the start, so this covers the case where being visible alone must
// not add cards, and where clicks come faster than the view settles.
TEST_P(LogbookScreenViewTest, ThePagerInViewShowsMoreFromItsButtonNeverPastTheList)
{
    TestAsync::await(store->attach(s.vessel()));
    const QDateTime end = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(TestAsync::await(store->saveNavigation(std::nullopt, u"Bord %1"_s.arg(i),
                                                           end.addSecs(-3600 * (i + 2)), end.addSecs(-3600 * (i + 1)))));
    }
    // tall enough for the pager to show without a scroll
    QQuickItem *root = show(*store, {1100, 2400});
    ASSERT_TRUE(root);
    screen->setVesselIdText(s.vessel());
    scene.settle();
    EXPECT_EQ(scene.text(u"logbookPagerLine"_s), u"6 sur 14 sorties"_s) << "no step without a scroll";
    // Two clicks reach the end (6, 12, 14). The button is looked up anew for each click because it
    // moves down as cards are added and finally disappears; the remaining clicks then land in the
    // window's corner. Without a limit, thirty steps would give 186.
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(scene.window(), Qt::LeftButton, {},
                          scene.item(u"logbookPagerButton"_s)
                              ? scene.item(u"logbookPagerButton"_s)->mapToScene(QPointF(10, 10)).toPoint()
                              : QPoint(1, 1));
    scene.settle();
    EXPECT_EQ(screen->visibleCount(), 14) << "thirty clicks never go past the list";
    EXPECT_EQ(count(u"logbookOutingCard"_s), 14);
    EXPECT_FALSE(scene.item(u"logbookPager"_s));
}

// Resizes one open screen instead of making it again, so the cards also have to lay themselves out
// correctly after a change of width.
TEST_P(LogbookScreenViewTest, EveryTextOfADayCardStaysWithinTheCard)
{
    ASSERT_TRUE(show(*store, {1100, 1300}));
    screen->setVesselIdText(s.vessel());
    awaitLoaded(*store);
    // The window's width, the sidebar's, and one that gives the grid its narrowest cards.
    for (const QSize size : {QSize(1100, 1300), QSize(760, 1100), QSize(420, 1100)}) {
        scene.resize(size);
        scene.settle();
        QQuickItem *card = scene.item(u"logbookOutingCard"_s);
        ASSERT_TRUE(card) << size.width();
        // Card and texts are both mapped to the scene, which makes their edges comparable however
        // deeply a text is nested.
        const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        int texts = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Leaves out the whole branch: a hidden item's children are hidden too and may have no
            // meaningful position.
            if (!item->isVisible())
                return;
            // Text items are recognised by their class name at run time, as QQuickText is declared
            // in a private Qt header. Empty ones are skipped because they draw nothing.
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                ++texts;
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                // Half a pixel of tolerance on both sides absorbs fractional positions.
                EXPECT_LE(box.right(), frame.right() + 0.5)
                    << size.width() << ": " << qPrintable(item->property("text").toString());
                EXPECT_GE(box.left(), frame.left() - 0.5) << qPrintable(item->property("text").toString());
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(card);
        // Guards against a walk that found few or no texts, in which case the edge checks above
        // would pass without having tested anything.
        EXPECT_GT(texts, 8);
        if (size.width() == 760)
            scene.screenshot(u"logbook"_s, u"day-card"_s);
    }
}

// Each test above runs once for every entry of kThemes, and themeName supplies the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Themes, LogbookScreenViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
