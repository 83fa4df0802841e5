// The routing screen offscreen in the three themes, in the console layout: the form with its
// calculate button, a calculation, a result with its routes list, analysis, columns and chips,
// an error, the pick banner, the toast, a page that never loads, and each dialog, closed by
// Escape. Pictures go to build/screenshots/routing-screen-*.
#include "RoutingScreenHarness.h"
#include "RoutingScreenViewHarness.h"

#include "Routing/Results/RoutingComparisonModel.h"
#include "Routing/Results/RoutingRouteAnalysisModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"

#include "Engine/MapEngine.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// This width is above the 1162 under which the screen shows one column at a time, so the tests
// that use it find the sidebar and the analysis side by side.
const QSize kWindow(1400, 900);

// Each test runs once for each theme. The fixture supplies the model, the screen and the clock,
// and the themed scene draws that same screen, so a test can act on one side and check the other.
class RoutingScreenViewTest : public RoutingScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        model->loadPresets();
    }
    void TearDown() override
    {
        // The view holds a plain pointer to the fixture's screen. Closing the window here, before
        // the fixture's members are destroyed, keeps the view from outliving what it shows.
        m_scene.close();
        m_scene.tearDown();
    }
    QQuickItem *open(QSize size = kWindow)
    {
        // The screen is passed as a QObject pointer because the scene declares the property as
        // QtObject. The fixture's unique_ptr stays the owner.
        return m_scene.open(RoutingViews::kScreenScene, size, {{u"given"_s, QVariant::fromValue<QObject *>(screen.get())}});
    }
    void shot(const QString &view) { m_scene.screenshot(u"routing-screen"_s, view); }
    // Gives null when no such item is on show, which the tests use to check that something is
    // absent. An item that must be there is therefore asserted before it is used.
    QQuickItem *shown(const QString &name) { return m_scene.item(name); }
    void escape()
    {
        QTest::keyClick(m_scene.window(), Qt::Key_Escape);
        m_scene.settle();
    }
    /** A picture of the dialog, then Escape closes it and `closed` says it went. */
    void dialogClosedByEscape(const QString &name, const std::function<bool()> &closed)
    {
        m_scene.settle();
        // A dialog's card carries the dialog's name with Card added, for example pivotDialogCard.
        // A failed assertion leaves only this helper, and the calling test goes on with its next
        // dialog.
        ASSERT_NE(shown(name + u"Card"_s), nullptr) << qPrintable(name);
        shot(name);
        escape();
        // The check asks the state behind the dialog, not the item on screen, so an Escape that
        // only hid the picture would still fail.
        EXPECT_TRUE(closed()) << qPrintable(name) << " stayed after Escape";
    }

    TestQuick::ThemedScene m_scene;
};

// One run through the whole routine, in which each stage starts from the one before: the empty
// form, a calculation, its result, the two columns hidden and brought back, and the form again.
TEST_P(RoutingScreenViewTest, TheFormTheCalculationAndTheResult)
{
    ASSERT_NE(open(), nullptr);
    screen->setShown(true);
    settle();
    QStringList stock;
    // The walk starts at the window's root item, so it also covers controls nested deep in the
    // form. One stock control would ignore the theme's colours.
    RoutingViews::stockItemsUnder(m_scene.window()->contentItem(), stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));

    ASSERT_NE(shown(u"sidebarPlanner"_s), nullptr);
    ASSERT_NE(shown(u"calculateButton"_s), nullptr);
    EXPECT_EQ(shown(u"sidebarHeaderButton"_s), nullptr) << "a close button with nothing to go back to";
    EXPECT_EQ(shown(u"analysisColumn"_s), nullptr);
    shot(u"empty"_s);

    // The reply is delayed by 2 s of the test's clock, which leaves time to look at the screen
    // while it calculates.
    replies[u"ecmwf_ifs"_s] = {2s, serviceResult({eastRoute(u"r1"_s, 30)})};
    selectModels({u"ecmwf_ifs"_s});
    setArrival();
    QTest::keyClick(m_scene.window(), Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(model->loading.peek()) << "Ctrl+R did not calculate";
    ASSERT_NE(shown(u"calculationMode"_s), nullptr);
    ASSERT_NE(shown(u"searchIndicator"_s), nullptr);
    // While busy the button stays in place but is disabled. Its opacity is checked as well,
    // because fading a disabled button would make the progress label hard to read.
    EXPECT_FALSE(shown(u"calculateButton"_s)->isEnabled());
    EXPECT_EQ(shown(u"calculateButton"_s)->opacity(), 1.0) << "the busy label is drawn at full strength";
    shot(u"loading"_s);
    // The shortcut does not pass through the disabled button, so it needs its own check against
    // starting a second calculation.
    QTest::keyClick(m_scene.window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(RoutingModelFixture::calls.size(), 1u) << "Ctrl+R calculated again during a calculation";

    time.advance(3s);
    settle();
    ASSERT_FALSE(model->loading.peek());
    ASSERT_NE(shown(u"analysisColumn"_s), nullptr);
    ASSERT_NE(shown(u"playbackPanel"_s), nullptr);
    ASSERT_NE(shown(u"routesList"_s), nullptr);
    ASSERT_NE(shown(u"routeRow"_s), nullptr) << "the list shows no row of the result";
    ASSERT_NE(shown(u"newRoutingButton"_s), nullptr);
    QQuickItem *analysis = shown(u"routeAnalysis"_s);
    ASSERT_NE(analysis, nullptr);
    // The name must not be empty, or the comparison below would also pass with two empty texts.
    EXPECT_FALSE(screen->analysisModel().name().isEmpty());
    EXPECT_EQ(m_scene.text(u"panelName"_s, analysis), screen->analysisModel().name());
    EXPECT_NE(m_scene.item(u"roadbookTile"_s, analysis), nullptr) << "the console's analysis shows no actions";
    // The result's picture is given a longer time to settle than the other stages before it is
    // taken.
    m_scene.settle(4000);
    shot(u"result"_s);
    m_scene.click(m_scene.item(u"roadbookTile"_s, analysis));
    EXPECT_TRUE(screen->screenState()->roadbookOpen()) << "the roadbook tile did not open the screen's roadbook";
    // The roadbook has to be gone before the next clicks, which are meant for the columns beneath
    // it.
    escape();

    // With a result on show this button hides the list. In the first stage it was absent, since
    // the form had nothing to go back to.
    m_scene.click(shown(u"sidebarHeaderButton"_s));
    m_scene.click(shown(u"hideAnalysis"_s));
    EXPECT_EQ(shown(u"routingSidebar"_s), nullptr);
    ASSERT_NE(shown(u"listChip"_s), nullptr);
    ASSERT_NE(shown(u"analysisChip"_s), nullptr);
    const QPointF chip = shown(u"listChip"_s)->mapToItem(shown(u"mapArea"_s), QPointF(0, 0));
    // The place is measured from the map area's corner and not from the window's, so it holds
    // wherever the map begins once the columns are hidden.
    EXPECT_EQ(chip, QPointF(12, 60));
    {
        // the analysis chip lies under the weather card, the map's legend, never over it
        QQuickItem *weather = shown(u"weatherControlSlot"_s);
        ASSERT_NE(weather, nullptr);
        // Both boxes are mapped into the map area before they are compared. The two items may have
        // different parents, and their own x and y would then not be on one scale.
        const QRectF legend = weather->mapRectToItem(shown(u"mapArea"_s), QRectF(0, 0, weather->width(), weather->height()));
        QQuickItem *analysisChip = shown(u"analysisChip"_s);
        const QRectF chipBox = analysisChip->mapRectToItem(shown(u"mapArea"_s),
                                                           QRectF(0, 0, analysisChip->width(), analysisChip->height()));
        EXPECT_FALSE(chipBox.intersects(legend)) << chipBox.top() << " " << legend.bottom();
        // and the routes are framed above the playback panel
        QQuickItem *panel = shown(u"playbackPanel"_s);
        ASSERT_NE(panel, nullptr);
        // The inset is what the map leaves free at the bottom when it frames the routes. Were it
        // smaller than the panel, part of a route could lie hidden behind it.
        EXPECT_GE(screen->consoleBottomInset(), panel->height());
    }
    shot(u"chips"_s);
    // Each chip brings its own column back; the sidebar has to return before the new routing
    // button can be clicked.
    m_scene.click(shown(u"listChip"_s));
    m_scene.click(shown(u"analysisChip"_s));
    EXPECT_NE(shown(u"routingSidebar"_s), nullptr);
    m_scene.click(shown(u"newRoutingButton"_s));
    EXPECT_TRUE(model->routingFormOpen.peek());
    EXPECT_NE(shown(u"sidebarPlanner"_s), nullptr);
}

TEST_P(RoutingScreenViewTest, TheCardsOfANewResultShowTheDeparturesDashesWhole)
{
    ASSERT_NE(open(), nullptr);
    screen->setShown(true);
    settle();
    replies[u"ecmwf_ifs"_s] = {1s, serviceResult({eastRoute(u"r1"_s, 30)})};
    selectModels({u"ecmwf_ifs"_s});
    setArrival();
    QTest::keyClick(m_scene.window(), Qt::Key_R, Qt::ControlModifier);
    settle();
    time.advance(2s);
    settle();
    m_scene.settle();
    // The checks below read widths and positions, so the layout must be complete first; otherwise
    // they would measure sizes that are about to change.
    m_scene.layOut();
    QQuickItem *details = shown(u"playbackDetails"_s);
    ASSERT_NE(details, nullptr);
    // These three metrics have no value at the departure and show a dash. The dash is a short
    // text, the case in which a card could make its value too narrow.
    for (const QString &metric : {u"sog"_s, u"twa"_s, u"heading"_s}) {
        QQuickItem *value = m_scene.item(u"cardValue"_s, m_scene.item(u"card_"_s + metric, details));
        QQuickItem *unit = m_scene.item(u"cardUnit"_s, m_scene.item(u"card_"_s + metric, details));
        ASSERT_TRUE(value && unit) << qPrintable(metric);
        EXPECT_EQ(value->property("text").toString(), u"—"_s) << qPrintable(metric);
        // contentWidth is the width of the text as laid out. An item narrower than that would cut
        // the dash or elide it.
        EXPECT_GE(value->width(), value->property("contentWidth").toReal()) << qPrintable(metric) << ": the dash is cut";
        EXPECT_GE(value->width(), value->property("implicitWidth").toReal()) << qPrintable(metric);
        // The value's right edge may touch the unit's left edge but not pass it: a value at x 0
        // and 20 wide needs its unit at 20 or beyond.
        EXPECT_LE(value->x() + value->width(), unit->x()) << qPrintable(metric) << ": the unit after the value";
    }
}

TEST_P(RoutingScreenViewTest, ComparerOpensTheScreensOneComparisonSheetWithTheTickedRoutes)
{
    ASSERT_NE(open(), nullptr);
    screen->setShown(true);
    ready();
    // The result is put straight into the store, with two routes and without a calculation, since
    // a comparison needs at least two to tick.
    model->result.set(serviceResult({eastRoute(u"r1"_s, 20), eastRoute(u"r2"_s, 30, RtRouteProfile::fastest)}));
    model->routingFormOpen.set(false);
    settle();
    RoutingRoutesListModel &list = screen->routesListModel();
    // The first press only starts the ticking. After two routes are ticked the label counts them,
    // and the second press opens the sheet.
    list.pressCompare();
    list.toggleComparison(0);
    list.toggleComparison(1);
    settle();
    EXPECT_EQ(list.compareLabel(), u"Comparer (2)"_s);
    list.pressCompare();
    m_scene.settle();
    EXPECT_TRUE(screen->screenState()->comparisonOpen()) << "the list's flag did not reach the screen";
    QQuickItem *sheet = shown(u"comparisonSheetCard"_s);
    ASSERT_NE(sheet, nullptr);
    // Only the grid's direct children with the card's name are counted, so helper items in the
    // same grid do not spoil the number.
    int cards = 0;
    for (QQuickItem *child : m_scene.item(u"summaryGrid"_s, sheet)->childItems())
        cards += child->objectName() == u"summaryCard"_s ? 1 : 0;
    EXPECT_EQ(cards, 2);
    QStringList stock;
    RoutingViews::stockItemsUnder(sheet, stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));
    shot(u"comparison"_s);

    QQuickItem *scroll = m_scene.item(u"comparisonScroll"_s, sheet);
    ASSERT_NE(scroll, nullptr);
    // The sheet is left scrolled 400 down when it closes, to give the reopening at the end
    // something to reset.
    scroll->setProperty("contentY", 400);
    m_scene.click(m_scene.item(u"comparisonClose"_s, sheet));
    m_scene.settle();
    EXPECT_FALSE(screen->screenState()->comparisonOpen());
    // The list and the screen each have an open flag. Both must fall when the sheet closes, or the
    // next press on the compare button would find the list believing that its sheet is still open.
    EXPECT_FALSE(list.comparisonOpen()) << "the list kept a sheet of its own open";
    EXPECT_EQ(shown(u"comparisonSheetCard"_s), nullptr);
    EXPECT_TRUE(screen->comparisonModel().charts().isEmpty()) << "the closed sheet kept its charts";

    // opened again after a scroll down, it starts at its header
    list.pressCompare();
    m_scene.settle();
    ASSERT_NE(shown(u"comparisonSheetCard"_s), nullptr);
    // The scroll item found before the close is read again here, so this check relies on the sheet
    // keeping its items while it is closed.
    EXPECT_EQ(scroll->property("contentY").toDouble(), 0.0);
}

TEST_P(RoutingScreenViewTest, ErrorBannerToastAndAPageThatNeverLoads)
{
    ASSERT_NE(open(), nullptr);
    screen->setShown(true);
    settle();
    // The error, the pick and the status are set together, so one picture shows whether the
    // notice, the banner and the toast can stand side by side.
    model->error.set(notice(u"Calcul impossible"_s, u"Aucune route."_s));
    model->pickMode.set(RoutingPickMode::waypoint);
    model->setStatus(u"Point de départ placé"_s);
    settle();
    ASSERT_NE(shown(u"formErrorNotice"_s), nullptr);
    ASSERT_NE(shown(u"pickBanner"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"pickEnd"_s), u"Annuler"_s);
    ASSERT_NE(shown(u"routingToast"_s), nullptr);
    shot(u"error-pick-toast"_s);
    // The banner's button has to end the pick in the store, not just hide the banner.
    m_scene.click(shown(u"pickEnd"_s));
    EXPECT_FALSE(model->pickMode.peek());

    // ready() is not called in this test, so the page counts as still loading when the limit runs
    // out.
    time.advance(std::chrono::milliseconds(RoutingScreen::kMapProblemMs + 1));
    settle();
    ASSERT_NE(shown(u"mapProblem"_s), nullptr);
    EXPECT_NE(shown(u"sidebarPlanner"_s), nullptr) << "the form went with the map";
    shot(u"map-problem"_s);
}

// Each dialog is opened from the state that governs it, and Escape must put that same state back.
// The steps share one screen, so a dialog that stayed open would disturb the next.
TEST_P(RoutingScreenViewTest, EachDialogShowsAndEscapeClosesIt)
{
    ASSERT_NE(open(), nullptr);
    screen->setShown(true);
    ready();
    showResult();

    SavedWaypoint waypoint;
    waypoint.id = u"w1"_s;
    waypoint.name = u"Porquerolles"_s;
    waypoint.lat = 43.0;
    waypoint.lng = 6.2;
    screen->controller()->setLibraryHit(RoutingLibraryHit{waypoint});
    dialogClosedByEscape(u"libraryDialog"_s, [&] { return !screen->libraryPresented(); });
    // Escape closed the dialog the first time, so the hit is set again to try the button that
    // takes the place as the arrival.
    screen->controller()->setLibraryHit(RoutingLibraryHit{waypoint});
    m_scene.settle();
    m_scene.click(shown(u"libraryDestination"_s));
    EXPECT_EQ(model->destination.peek()->name, u"Porquerolles"_s);
    EXPECT_FALSE(screen->libraryPresented());
    // Taking a new arrival discards the result, and the roadbook and the comparison further on are
    // opened over one, so it is put back.
    showResult();

    screen->controller()->setPivotHit(RoutingPivotHit{43.295, 5.37});
    dialogClosedByEscape(u"pivotDialog"_s, [&] { return !screen->pivotPresented(); });

    RtRefreshTarget target;
    target.route = eastRoute(u"r1"_s, 20);
    target.indicatorId = u"r1"_s;
    target.name = u"GFS - Polaire 80%"_s;
    model->refreshTarget.set(target);
    settle();
    dialogClosedByEscape(u"refreshDialog"_s, [&] { return !model->refreshTarget.peek(); });

    // This sheet opens only while no refusal is stored in the shared UI state, so the step depends
    // on other tests clearing what they store there.
    screen->windy();
    dialogClosedByEscape(u"windyInstallSheet"_s, [&] { return !screen->screenState()->windyInstallOpen(); });
    screen->roadbook();
    dialogClosedByEscape(u"roadbookSheet"_s, [&] { return !screen->screenState()->roadbookOpen(); });
    screen->screenState()->setComparisonOpen(true);
    dialogClosedByEscape(u"comparisonSheet"_s, [&] { return !screen->screenState()->comparisonOpen(); });

    // the preference sheet is the form's own, and only one shows
    m_scene.click(shown(u"newRoutingButton"_s));
    screen->screenState()->setPreferences(u"polar"_s);
    m_scene.settle();
    EXPECT_NE(shown(u"sheetTitle"_s), nullptr) << "the form's preference sheet did not open";
    // Both the form and the screen could show a sheet for the same state. The screen's own must
    // stay away, or two would lie on top of each other.
    EXPECT_EQ(shown(u"preferencesSheetCard"_s), nullptr) << "a second preference sheet";
    shot(u"preferencesSheet"_s);
    escape();
    EXPECT_TRUE(screen->screenState()->preferences().isEmpty());
}

TEST_P(RoutingScreenViewTest, ASmallWindowScrollsTheSidebarAndClipsNothingElse)
{
    ASSERT_NE(open(QSize(800, 500)), nullptr);
    screen->setShown(true);
    settle();
    m_scene.settle();
    QQuickItem *sidebar = shown(u"routingSidebar"_s);
    ASSERT_NE(sidebar, nullptr);
    QQuickItem *button = shown(u"calculateButton"_s);
    ASSERT_NE(button, nullptr);
    const QRectF inWindow = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    // The box is in scene coordinates, which here are the window's. The button must stay reachable
    // at a height of 500 even though the form itself does not fit.
    EXPECT_LE(inWindow.bottom(), 500) << "the calculate button fell off the window";
    QQuickItem *scroll = shown(u"sidebarScroll"_s);
    // Content taller than its view proves that the form really overflows. Without that the
    // button's place would say nothing about a small window.
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height()) << "the form should scroll here";
    EXPECT_GT(shown(u"mapArea"_s)->width(), 0);
    shot(u"small-window"_s);
}

TEST_P(RoutingScreenViewTest, APlaceFoundUnderTheArrivalIsPickedInTheSidebar)
{
    // A local answer takes the place of the geocoding service, so no network is needed. It returns
    // the same single place whatever is asked.
    MapEngine::services().registerNative(u"geocode"_s, [](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
        co_return *JSONValue::from(
            R"({"ok":true,"value":[{"name":"Archipel des Glénan","admin1":"Bretagne","country":"France","lat":47.72,"lon":-4.0}]})");
    });
    ASSERT_NE(open(QSize(1280, 800)), nullptr);
    screen->setShown(true);
    settle();
    // Both ways of picking run in one window, so the second round also shows that the field can be
    // used again after a pick.
    for (const bool byKeyboard : {false, true}) {
        SCOPED_TRACE(byKeyboard ? "Down and Return" : "a click");
        // The arrival is emptied at the start of each round, or the second could pass on the place
        // picked in the first.
        model->destination.set(std::nullopt);
        settle();
        QQuickItem *input = m_scene.item(u"placeName"_s, shown(u"destinationField"_s));
        ASSERT_NE(input, nullptr);
        m_scene.settle();
        m_scene.click(input);
        // All text in the field is selected first, so that typing replaces what the last round
        // left there instead of adding to it.
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar letter : u"Glénan"_s) {
            // The letters are sent as text with an unknown key, because the simpler key click
            // takes plain ASCII characters and the é would be lost.
            QTest::sendKeyEvent(QTest::Press, m_scene.window(), Qt::Key_unknown, QString(letter), {});
            QTest::sendKeyEvent(QTest::Release, m_scene.window(), Qt::Key_unknown, QString(letter), {});
        }
        QTest::keyClick(m_scene.window(), Qt::Key_Return);
        // The answer comes back asynchronously, so the test waits for a row to appear. If none
        // does, the assertion on the number of rows reports it.
        TestAsync::spinUntil([&] { return !m_scene.items(u"placeRow"_s).empty(); });
        m_scene.settle();
        const std::vector<QQuickItem *> rows = m_scene.items(u"placeRow"_s);
        ASSERT_EQ(rows.size(), 1u);
        if (byKeyboard) {
            // Down moves to the first row and Return picks it. Without Down, Return would act on
            // the text field, as it did when it started the search.
            QTest::keyClick(m_scene.window(), Qt::Key_Down);
            QTest::keyClick(m_scene.window(), Qt::Key_Return);
        } else {
            shot(u"place-found"_s);
            m_scene.click(rows[0]);
        }
        settle();
        ASSERT_TRUE(model->destination.peek());
        // The name is joined from the place and its region; the country in the answer is left out.
        EXPECT_EQ(model->destination.peek()->name, u"Archipel des Glénan, Bretagne"_s);
        EXPECT_TRUE(m_scene.items(u"placeRow"_s).empty());
    }
    MapEngine::services().registerNative(u"geocode"_s, {});
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingScreenViewTest, TestQuick::kThemes, TestQuick::themeName);

// The screens the program shows, at the smallest and a large window, in each theme: what each
// shows lies inside the window, and a picture of each for a person to look at.
struct ScreenSizeCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    std::string name;
    TestQuick::ThemeCase theme;
    QSize window;
    // Without this GoogleTest would print the bytes of the struct when a case fails; the name
    // tells which window and theme it was.
    friend void PrintTo(const ScreenSizeCase &c, std::ostream *os) { *os << c.name; }
};

class RoutingScreenSizesViewTest : public RoutingScreenFixture, public ::testing::WithParamInterface<ScreenSizeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().theme.preference);
        model->loadPresets();
    }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    void shot(const QString &view)
    {
        m_scene.settle();
        // The window's size goes into the picture's name, for example form-800x500, so the sizes
        // do not overwrite one another.
        m_scene.screenshot(u"routing-size"_s, view + u'-' + QString::number(GetParam().window.width()) + u'x'
                                                  + QString::number(GetParam().window.height()));
    }
    /** The item is shown and lies inside the window. */
    void expectInWindow(const QString &name)
    {
        QQuickItem *item = m_scene.item(name);
        ASSERT_NE(item, nullptr) << qPrintable(name);
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF window(QPointF(0, 0), QSizeF(GetParam().window));
        // Half a pixel is allowed on every side for rounding in the layout: in an 800 wide window
        // a box may reach from -0.5 to 800.5.
        EXPECT_TRUE(window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            << qPrintable(name) << " at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }

    TestQuick::ThemedScene m_scene;
};

// The stages follow one another in a single window: the form, its best start section, the polar
// sheet, the result's columns and the roadbook. Each must be closed or scrolled as the next one
// needs it.
TEST_P(RoutingScreenSizesViewTest, TheSidebarFormSheetsAndResultsAtThisSize)
{
    ASSERT_NE(m_scene.open(RoutingViews::kScreenScene, GetParam().window,
                           {{u"given"_s, QVariant::fromValue<QObject *>(screen.get())}}),
              nullptr);
    screen->setShown(true);
    ready();
    expectInWindow(u"routingSidebar"_s);
    expectInWindow(u"calculateButton"_s);
    shot(u"form"_s);

    QQuickItem *header = m_scene.item(u"bestStartHeader"_s);
    ASSERT_NE(header, nullptr);
    QQuickItem *scroll = m_scene.item(u"sidebarScroll"_s);
    auto *content = scroll->property("contentItem").value<QQuickItem *>();
    // Measured against the scroll's content item, the header's place does not depend on how far
    // the form is scrolled, and it is on the same scale as contentY.
    const double top = header->mapToItem(content, QPointF(0, 0)).y();
    // The header is brought to 20 below the top, within the range that can be scrolled. With a
    // content of 1000 in a view of 400, a header at 500 gives 480, one at 10 gives 0 and one at
    // 900 gives 600. The inner max keeps the upper bound from going below zero when everything
    // fits, which std::clamp requires.
    scroll->setProperty("contentY", std::clamp(top - 20, 0.0, std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height())));
    m_scene.settle();
    m_scene.click(header);
    ASSERT_NE(m_scene.item(u"bestStartContent"_s), nullptr);
    shot(u"best-start"_s);

    RtBoatPolarMetadata boat;
    boat.id = u"cruiser_40ft"_s;
    boat.name = u"Croiseur 40 pieds"_s;
    boat.twsKn = std::vector<double>{6, 10, 14, 20, 25};
    boat.twaDeg = std::vector<double>{40, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
    // The matrix has one row for each of the 5 wind speeds and one column for each of the 11
    // angles. Its size has to change along with the two lists above.
    boat.speeds = RoutingUserPresets::PolarMatrix(5, std::vector<double>(11, 6.0));
    model->boats.set({boat});
    // The settings are read as a whole, changed in one field and set as a whole, so the presets
    // loaded in SetUp are kept.
    RoutingUserPresets presets = model->settings();
    presets.customPolarEnabled = true;
    model->setSettings(presets);
    screen->screenState()->setPreferences(u"polar"_s);
    m_scene.settle();
    ASSERT_NE(m_scene.item(u"sheetTitle"_s), nullptr);
    expectInWindow(u"sheetTitle"_s);
    shot(u"polar"_s);
    // The sheet is closed before the result is shown, or it would cover the columns that are
    // examined next.
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    m_scene.settle();

    showResult();
    m_scene.settle(4000);
    ASSERT_NE(m_scene.item(u"routeAnalysis"_s), nullptr);
    expectInWindow(u"playbackPanel"_s);
    EXPECT_GE(m_scene.item(u"mapArea"_s)->width(), 420) << "the map keeps a usable width beside the columns";
    shot(u"analysis"_s);
    // Of the widths in the table below only 800 takes this branch; 1280 and 1600 have room for
    // both columns and take the other.
    if (GetParam().window.width() < 1162) {
        // one column at a time: the list's chip swaps the analysis for the list, and back
        EXPECT_EQ(m_scene.item(u"routingSidebar"_s), nullptr);
        m_scene.click(m_scene.item(u"listChip"_s));
        m_scene.settle();
        EXPECT_NE(m_scene.item(u"routingSidebar"_s), nullptr);
        EXPECT_EQ(m_scene.item(u"analysisColumn"_s), nullptr);
        // The map must keep a usable width beside the list too, not just beside the analysis.
        EXPECT_GE(m_scene.item(u"mapArea"_s)->width(), 400);
        shot(u"list"_s);
        m_scene.click(m_scene.item(u"analysisChip"_s));
        m_scene.settle();
        EXPECT_NE(m_scene.item(u"analysisColumn"_s), nullptr);
    } else {
        EXPECT_NE(m_scene.item(u"routingSidebar"_s), nullptr);
    }

    screen->roadbook();
    m_scene.settle();
    ASSERT_NE(m_scene.item(u"roadbookSheetCard"_s), nullptr);
    expectInWindow(u"roadbookSheetCard"_s);
    shot(u"roadbook"_s);
}

// The smallest and the largest window appear in all three themes. The middle one appears in light
// only, since the colours do not change the layout and its purpose is the width between the two.
const ScreenSizeCase kScreenSizes[] = {
    {"light_800x500", {"light", ThemeStore::Preference::Light, PLPalette::Theme::Light}, QSize(800, 500)},
    {"dark_800x500", {"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark}, QSize(800, 500)},
    {"nightRed_800x500", {"nightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}, QSize(800, 500)},
    {"light_1280x800", {"light", ThemeStore::Preference::Light, PLPalette::Theme::Light}, QSize(1280, 800)},
    {"light_1600x1000", {"light", ThemeStore::Preference::Light, PLPalette::Theme::Light}, QSize(1600, 1000)},
    {"dark_1600x1000", {"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark}, QSize(1600, 1000)},
    {"nightRed_1600x1000", {"nightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}, QSize(1600, 1000)},
};
// The case's own name is used as the suffix, so a failure reads as a theme and a size and not as
// an index.
INSTANTIATE_TEST_SUITE_P(Windows, RoutingScreenSizesViewTest, ::testing::ValuesIn(kScreenSizes),
                         [](const auto &info) { return info.param.name; });

} // namespace
