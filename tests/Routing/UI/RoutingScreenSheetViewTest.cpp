// The routing screen offscreen in the three themes in its compact layouts, which only a
// compact size class shows: the bottom sheet at each step over the form, a result and the
// routes list, the grabber dragged and tapped with the mouse, the side sheet, an 800 × 500
// window and Escape over the sheet. Pictures go to build/screenshots/routing-sheet-*.
#include "RoutingScreenHarness.h"
#include "RoutingScreenViewHarness.h"

#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Snap = RoutingScreen::SheetSnap;

// Puts the real compact layout in a window, in each theme, over the same scripted store and
// recording engine as the tests without a window. A step set on the screen or made with the mouse
// must show up in three places: the screen's `snap`, the height of the item drawn and the last
// padding sent to the map. open() has to come first, and m_scene.settle() comes before items are
// looked at, so that the layout has caught up with the store.
class RoutingScreenSheetViewTest : public RoutingScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        model->loadPresets();
    }
    void TearDown() override
    {
        // Closed here, before the base fixture lets go of the screen the scene points at.
        m_scene.close();
        m_scene.tearDown();
    }
    // The size classes are set before the scene loads, so the first layout built is already the
    // compact one. Showing the screen and letting the page report ready come after, with the
    // window in place. The result must be checked for null by the caller.
    QQuickItem *open(QSize size, const QString &horizontal, const QString &vertical = QString())
    {
        screen->setHorizontalSizeClass(horizontal);
        screen->setVerticalSizeClass(vertical);
        QQuickItem *root =
            m_scene.open(RoutingViews::kScreenScene, size, {{u"given"_s, QVariant::fromValue<QObject *>(screen.get())}});
        screen->setShown(true);
        ready();
        m_scene.settle();
        return root;
    }
    void shot(const QString &view) { m_scene.screenshot(u"routing-sheet"_s, view); }
    // Null for an item that is not on show, so the tests use it both to find things and to prove
    // them absent.
    QQuickItem *shown(const QString &name) { return m_scene.item(name); }
    // The item's rectangle in window coordinates, so that items with different parents can be
    // compared.
    QRectF inWindow(QQuickItem *item) const { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    void snapTo(Snap snap)
    {
        screen->setSnap(snap);
        m_scene.settle();
    }
    /** Everything of the sheet's header and foot lies inside the sheet, which lies inside the window. */
    void expectWholeSheet(const char *where)
    {
        // Takes whichever of the two sheets the layout shows, so that one check serves both.
        QQuickItem *sheet = shown(u"bottomSheet"_s) ? shown(u"bottomSheet"_s) : shown(u"sideSheet"_s);
        ASSERT_NE(sheet, nullptr) << where;
        const QRectF frame = inWindow(sheet);
        const QRectF window(QPointF(0, 0), QSizeF(m_scene.window()->size()));
        // One pixel of slack on each side, here by shrinking the sheet and below by widening it,
        // so that a rounded edge does not fail.
        EXPECT_TRUE(window.contains(frame.adjusted(1, 1, -1, -1))) << where << " sheet out of the window";
        // A part that is not on show is skipped: the side sheet, for one, has no grabber.
        for (const QString &part : {u"sheetHeader"_s, u"sheetFooter"_s, u"sheetGrabber"_s}) {
            if (QQuickItem *item = shown(part)) {
                EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(inWindow(item))) << where << " " << qPrintable(part);
            }
        }
    }
    /** Presses the grabber's centre, moves by `dy` in small steps and lets go. */
    void dragGrabber(double dy)
    {
        QQuickItem *grabber = shown(u"sheetGrabber"_s);
        ASSERT_NE(grabber, nullptr);
        // Taken once in window coordinates before the press. The grabber moves with the sheet
        // during the drag, so later points must be counted from here and not from the item.
        const QPoint from = grabber->mapToScene(QPointF(grabber->width() / 2, grabber->height() / 2)).toPoint();
        QTest::mousePress(m_scene.window(), Qt::LeftButton, {}, from);
        const int steps = 6;
        // Six moves, so that the grabber sees a drag in progress and not one leap: for -30 they
        // are at -5, -10 and so on to -30. The pointer also drifts one pixel sideways per move, as
        // a hand would.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_scene.window(), from + QPoint(i, int(dy * i / steps)));
        QTest::mouseRelease(m_scene.window(), Qt::LeftButton, {}, from + QPoint(steps, int(dy)));
        m_scene.settle();
    }
    // Empties the engine's record and returns the last bottom padding in it, or -1, which no
    // padding can be, when none was sent. A second call without a change between them therefore
    // gives -1.
    double lastPaddingBottom()
    {
        const std::vector<RoutingMapCall> sent = named(take(), u"setPadding"_s);
        return sent.empty() ? -1 : *sent.back().arguments["bottom"]->asDouble();
    }

    TestQuick::ThemedScene m_scene;
};

// The height of 860 gives the figures used below: 430 at half, 774 at full, and the fixed peek of
// 150.
const QSize kPhone(480, 860);

TEST_P(RoutingScreenSheetViewTest, TheBottomSheetAtEachStepOverTheFormAResultAndTheList)
{
    ASSERT_NE(open(kPhone, u"compact"_s), nullptr);
    QStringList stock;
    // The compact layout is drawn without stock controls as well; the list names the offenders
    // when it is not.
    RoutingViews::stockItemsUnder(m_scene.window()->contentItem(), stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));
    // The desktop's parts must be absent and not just covered by the sheet.
    EXPECT_EQ(shown(u"consoleLayout"_s), nullptr);
    EXPECT_EQ(shown(u"routingSidebar"_s), nullptr);
    ASSERT_NE(shown(u"phoneLayout"_s), nullptr);

    // the form
    setArrival();
    m_scene.settle();
    ASSERT_NE(shown(u"sheetPlanner"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"plannerTitle"_s), u"Nouveau routage"_s);
    EXPECT_TRUE(m_scene.text(u"plannerSubtitle"_s).startsWith(u"≈ "_s));
    EXPECT_EQ(shown(u"sheetCloseForm"_s), nullptr);
    ASSERT_NE(shown(u"calculateButton"_s), nullptr);
    // The sheet already stands at half, so the first round reads the padding sent earlier; the
    // other two read the one their own step caused. Peek comes last, and the result below starts
    // from it.
    for (const auto &[snap, name, height] : {std::tuple{Snap::half, u"planner-half"_s, 430.0},
                                             std::tuple{Snap::full, u"planner-full"_s, 774.0},
                                             std::tuple{Snap::peek, u"planner-peek"_s, 150.0}}) {
        snapTo(snap);
        EXPECT_EQ(shown(u"bottomSheet"_s)->height(), height) << qPrintable(name);
        EXPECT_EQ(lastPaddingBottom(), height) << qPrintable(name);
        expectWholeSheet(qPrintable(name));
        // The button stays within the window at every step, even when 150 pixels are left for the
        // sheet.
        EXPECT_LE(inWindow(shown(u"calculateButton"_s)).bottom(), kPhone.height()) << qPrintable(name);
        shot(name);
    }

    // a result: the route's header with its playback, the tabs, the actions below
    showResult();
    m_scene.settle();
    EXPECT_EQ(screen->snap(), Snap::peek);
    // Still at peek, but a result's header needs more room than the form's, so the height goes
    // from 150 to 196.
    EXPECT_EQ(shown(u"bottomSheet"_s)->height(), 196);
    EXPECT_EQ(m_scene.text(u"resultName"_s), screen->resultName());
    ASSERT_NE(shown(u"sheetPlayback"_s), nullptr);
    ASSERT_NE(shown(u"sheetActions"_s), nullptr);
    EXPECT_EQ(shown(u"playbackPanel"_s), nullptr) << "the console's playback over the compact map";
    expectWholeSheet("result-peek");
    shot(u"result-peek"_s);
    snapTo(Snap::half);
    ASSERT_NE(shown(u"sheetTabs"_s), nullptr);
    ASSERT_NE(shown(u"sheetForecast"_s), nullptr);
    expectWholeSheet("result-half");
    shot(u"result-half"_s);
    // the tab picker's second segment
    QQuickItem *tabs = shown(u"sheetTabs"_s);
    // The centre of the picker falls in the analysis segment, so no item of its own has to be
    // found for the click.
    const QPointF analysisTab = tabs->mapToScene(QPointF(tabs->width() / 2, tabs->height() / 2));
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, analysisTab.toPoint());
    m_scene.settle();
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::analysis);
    snapTo(Snap::full);
    ASSERT_NE(shown(u"sheetAnalysis"_s), nullptr);
    // Searched under the analysis alone: the sheet has its own row of actions, and the analysis
    // must not add another.
    EXPECT_EQ(m_scene.item(u"compactActions"_s, shown(u"sheetAnalysis"_s)), nullptr) << "the actions twice";
    expectWholeSheet("result-full");
    shot(u"result-full"_s);
    screen->setSheetTab(u"routes"_s);
    m_scene.settle();
    ASSERT_NE(shown(u"sheetRoutesList"_s), nullptr);
    ASSERT_NE(shown(u"sheetNewRouting"_s), nullptr);
    shot(u"result-routes-full"_s);

    // "Modifier" opens the form for the route, and its header's close button goes back
    m_scene.click(shown(u"editRouting"_s));
    ASSERT_TRUE(model->routingFormOpen.peek());
    EXPECT_EQ(m_scene.text(u"plannerTitle"_s), u"Modifier le routage"_s);
    EXPECT_EQ(screen->snap(), Snap::half);
    m_scene.click(shown(u"sheetCloseForm"_s));
    EXPECT_FALSE(model->routingFormOpen.peek());
    EXPECT_EQ(screen->sheetMode(), RoutingScreen::SheetMode::result);
    EXPECT_EQ(screen->snap(), Snap::peek);

    // the list, once nothing is selected
    model->result.set(std::nullopt);
    m_scene.settle();
    ASSERT_EQ(screen->sheetMode(), RoutingScreen::SheetMode::list);
    EXPECT_EQ(screen->snap(), Snap::half);
    EXPECT_EQ(m_scene.text(u"listLine"_s), u"Aucun routage pour l’instant"_s);
    // With no routing to show, the line of text and the button for a new one take the place of the
    // list.
    EXPECT_EQ(shown(u"sheetRoutesList"_s), nullptr);
    ASSERT_NE(shown(u"listNewRouting"_s), nullptr);
    expectWholeSheet("list-half");
    shot(u"list-half"_s);
    m_scene.click(shown(u"listNewRouting"_s));
    EXPECT_TRUE(model->routingFormOpen.peek());
    EXPECT_NE(shown(u"sheetPlanner"_s), nullptr);
}

TEST_P(RoutingScreenSheetViewTest, TheGrabberIsDraggedAndTappedWithTheMouse)
{
    ASSERT_NE(open(kPhone, u"compact"_s), nullptr);
    ASSERT_EQ(screen->snap(), Snap::half);
    // Drops the calls made while opening, so that the padding read further down comes from a drag.
    take();
    // Below the 40 pixels a drag needs to change the step.
    dragGrabber(-30); // not far enough
    EXPECT_EQ(screen->snap(), Snap::half);
    dragGrabber(-120);
    EXPECT_EQ(screen->snap(), Snap::full);
    EXPECT_EQ(lastPaddingBottom(), 774);
    EXPECT_EQ(shown(u"bottomSheet"_s)->height(), 774);
    // Full is the highest step; a long drag upward must neither wrap round nor move it.
    dragGrabber(-120); // already at the top
    EXPECT_EQ(screen->snap(), Snap::full);
    dragGrabber(600); // one step however long
    EXPECT_EQ(screen->snap(), Snap::half);
    // A tap at half lowers the sheet to peek.
    m_scene.click(shown(u"sheetGrabber"_s));
    EXPECT_EQ(screen->snap(), Snap::peek);
    EXPECT_EQ(shown(u"bottomSheet"_s)->height(), 150);
    // Five pixels count as a tap and not as a short drag, so the sheet goes from peek to half; as
    // a drag it would have stayed at peek.
    dragGrabber(5); // too short for a drag: a tap
    EXPECT_EQ(screen->snap(), Snap::half);

    // the pick banner floats just above the lowered sheet and takes its click
    model->pickMode.set(RoutingPickMode::destination);
    m_scene.grab(); // the column places its rows as the window is drawn

    EXPECT_EQ(screen->snap(), Snap::peek);
    QQuickItem *banner = shown(u"pickBanner"_s);
    ASSERT_NE(banner, nullptr);
    // A gap of 8 pixels above the sheet's top edge, within half a pixel.
    EXPECT_NEAR(inWindow(banner).bottom(), inWindow(shown(u"bottomSheet"_s)).top() - 8, 0.5);
    m_scene.click(shown(u"pickEnd"_s));
    // The mode is optional, and empty means that no pick is under way.
    EXPECT_FALSE(model->pickMode.peek());
    EXPECT_EQ(screen->snap(), Snap::half);
}

TEST_P(RoutingScreenSheetViewTest, TheSideSheetBesideTheMap)
{
    // A wide, low window: the vertical class is compact and the horizontal one is not, which
    // selects the side sheet.
    const QSize low(960, 430);
    ASSERT_NE(open(low, u"regular"_s, u"compact"_s), nullptr);
    QQuickItem *sheet = shown(u"sideSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shown(u"sheetGrabber"_s), nullptr);
    EXPECT_EQ(inWindow(sheet), QRectF(0, 0, 360, 430));
    EXPECT_EQ(screen->controller()->leftInset(), 360);
    expectWholeSheet("side planner");
    ASSERT_NE(shown(u"calculateButton"_s), nullptr);
    // In 430 pixels of height the form is taller than the sheet, so it must scroll while the
    // button below it stays in the window.
    EXPECT_LE(inWindow(shown(u"calculateButton"_s)).bottom(), low.height());
    QQuickItem *scroll = shown(u"sheetScroll"_s);
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height()) << "the form should scroll here";
    model->setStatus(u"Point d’arrivée placé"_s);
    settle();
    m_scene.settle();
    QQuickItem *toast = shown(u"routingToast"_s);
    ASSERT_NE(toast, nullptr);
    // The toast must start 20 pixels or more to the right of the sheet's edge at 360, and so not
    // lie over it.
    EXPECT_GE(inWindow(toast).left(), 380);
    shot(u"side-planner"_s);

    showResult();
    // The step still changes in the screen's state, but the sheet keeps the same frame at all
    // three.
    for (const auto &[snap, name] : {std::pair{Snap::peek, u"side-result-peek"_s}, std::pair{Snap::half, u"side-result-half"_s},
                                     std::pair{Snap::full, u"side-result-full"_s}}) {
        snapTo(snap);
        EXPECT_EQ(inWindow(shown(u"sideSheet"_s)), QRectF(0, 0, 360, 430)) << qPrintable(name);
        expectWholeSheet(qPrintable(name));
        shot(name);
    }
}

TEST_P(RoutingScreenSheetViewTest, AnEightHundredByFiveHundredWindowScrollsTheSheetAndClipsNothing)
{
    const QSize small(800, 500);
    ASSERT_NE(open(small, u"compact"_s), nullptr);
    // In a height of 500 the steps are 250, 450 and 150, so the foot is checked where room is
    // tightest.
    for (Snap snap : {Snap::half, Snap::full, Snap::peek}) {
        snapTo(snap);
        const std::string name = "small " + RoutingScreenRules::snapName(snap).toStdString();
        expectWholeSheet(name.c_str());
        QQuickItem *button = shown(u"calculateButton"_s);
        ASSERT_NE(button, nullptr);
        EXPECT_LE(inWindow(button).bottom(), small.height()) << name;
        // The button must start below the header: in a sheet this low the two could overlap while
        // both still lay inside the frame.
        EXPECT_GE(inWindow(button).top(), inWindow(shown(u"sheetHeader"_s)).bottom()) << name;
    }
    // The loop ended at peek; the form is looked at again at half, where it has to scroll.
    snapTo(Snap::half);
    QQuickItem *scroll = shown(u"sheetScroll"_s);
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height()) << "the form should scroll here";
    shot(u"small-window"_s);

    // a resize at half moves the sheet and the map's padding with it
    take();
    m_scene.resize(QSize(800, 600));
    m_scene.settle();
    EXPECT_EQ(shown(u"bottomSheet"_s)->height(), 300);
    EXPECT_EQ(lastPaddingBottom(), 300);
}

TEST_P(RoutingScreenSheetViewTest, EscapeClosesADialogOverTheSheetAndLeavesTheSheet)
{
    ASSERT_NE(open(kPhone, u"compact"_s), nullptr);
    showResult();
    snapTo(Snap::half);
    SavedWaypoint waypoint;
    waypoint.id = u"w1"_s;
    waypoint.name = u"Porquerolles"_s;
    waypoint.lat = 43.0;
    waypoint.lng = 6.2;
    // Given straight to the controller in place of a click on the map, this is enough to bring up
    // the library dialog.
    screen->controller()->setLibraryHit(RoutingLibraryHit{waypoint});
    m_scene.settle();
    ASSERT_NE(shown(u"libraryDialogCard"_s), nullptr);
    shot(u"dialog-over-sheet"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    m_scene.settle();
    // Escape is used up by the dialog on top: the dialog closes, while the sheet stays on show and
    // at half.
    EXPECT_FALSE(screen->libraryPresented());
    EXPECT_EQ(screen->snap(), Snap::half);
    EXPECT_NE(shown(u"bottomSheet"_s), nullptr);
}

// One run of each test for each theme, named after it.
INSTANTIATE_TEST_SUITE_P(Themes, RoutingScreenSheetViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
