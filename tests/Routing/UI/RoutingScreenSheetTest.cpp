// The compact layout's sheet against a page-less engine that records every call: its height
// by step, mode and variant, the padding the page and the controller are given whenever that
// height changes (and only then), the grabber's drag and tap, a route shown from the list,
// errors at peek, the tabs and "Modifier".
#include "RoutingScreenHarness.h"

#include "Routing/Results/RoutingRoutesListModel.h"
#include "Routing/RtRouteStyle.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Drives the compact layout's sheet through the screen's own methods, with no window, and reads
// the result from the calls the engine recorded and from the controller's insets. Tests that look
// at padding call paddings() after each change; it empties the record, so an exact list also
// proves that no extra call was sent. The ones that look at steps and titles write to the store,
// settle, then read the screen. Top and right must be zero in each padding sent, which the helper
// checks itself.
class RoutingScreenSheetTest : public RoutingScreenFixture
{
protected:
    /** The "setPadding" calls since the last look, as bottom and left. */
    std::vector<std::pair<double, double>> paddings()
    {
        std::vector<std::pair<double, double>> sent;
        for (const RoutingMapCall &call : named(take(), u"setPadding"_s)) {
            EXPECT_EQ(call.arguments["top"]->asDouble(), 0);
            EXPECT_EQ(call.arguments["right"]->asDouble(), 0);
            sent.emplace_back(*call.arguments["bottom"]->asDouble(), *call.arguments["left"]->asDouble());
        }
        return sent;
    }
    using Paddings = std::vector<std::pair<double, double>>;
};

TEST_F(RoutingScreenSheetTest, TheDesktopShowsNoSheetAndPadsNothing)
{
    // No size class is set, so this is the desktop layout; giving it room and a step must send
    // nothing to the map.
    screen->setShown(true);
    ready();
    screen->setSheetSpace(800);
    screen->setSnap(RoutingScreen::SheetSnap::full);
    EXPECT_FALSE(screen->phoneLayout());
    EXPECT_TRUE(paddings().empty());
}

TEST_F(RoutingScreenSheetTest, TheBottomSheetPadsTheMapByItsHeightAtEachChange)
{
    screen->setHorizontalSizeClass(u"compact"_s);
    ready();
    // shown before the start made the controller: only the page hears of it
    screen->setSheetSpace(801);
    // Half of 801 is kept as 400.5 and not rounded to a whole pixel.
    EXPECT_EQ(paddings(), (Paddings{{400.5, 0}}));
    EXPECT_EQ(screen->sheetHeight(), 400.5);

    screen->setShown(true);
    settle();
    ASSERT_NE(screen->controller(), nullptr);
    // The controller is created after the sheet got its height, so it missed that change and has
    // to receive the current inset when it starts.
    EXPECT_EQ(screen->controller()->bottomInset(), 400.5) << "the fits would frame routes under the sheet";
    // Empties the record of what the start sent, so that the next list holds one change alone.
    take();

    screen->setSheetSpace(800);
    EXPECT_EQ(paddings(), (Paddings{{400, 0}}));
    screen->setSnap(RoutingScreen::SheetSnap::full);
    // Full is nine tenths of the room: 720 of 800 here, 630 of 700 after the resize.
    EXPECT_EQ(paddings(), (Paddings{{720, 0}}));
    screen->setSheetSpace(700); // a resize at full
    EXPECT_EQ(paddings(), (Paddings{{630, 0}}));
    EXPECT_EQ(screen->controller()->bottomInset(), 630);

    // at peek a resize changes nothing; the mode changing to a result raises the peek
    screen->setSnap(RoutingScreen::SheetSnap::peek);
    EXPECT_EQ(paddings(), (Paddings{{150, 0}}));
    screen->setSheetSpace(640);
    // The peek is a fixed 150, whatever the room, so a smaller window gives the map nothing new to
    // hear.
    EXPECT_TRUE(paddings().empty());
    showResult();
    EXPECT_EQ(screen->sheetMode(), RoutingScreen::SheetMode::result);
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    // The step stays at peek and the room is unchanged; the mode alone takes the height from 150
    // to 196, and the map must follow.
    EXPECT_EQ(paddings(), (Paddings{{196, 0}}));
    EXPECT_EQ(screen->controller()->bottomInset(), 196);

    // back to the desktop's layout: the whole map is free again
    screen->setHorizontalSizeClass(QString());
    // Leaving the compact layout has to send one last padding of zero, or the map would keep
    // framing routes above a sheet that is gone.
    EXPECT_EQ(paddings(), (Paddings{{0, 0}}));
    EXPECT_EQ(screen->controller()->bottomInset(), 0);
}

// A compact vertical class alone gives the side sheet. It fills the height of the room, but that
// height must not reach the map as a bottom inset; what it covers is the 360 on the left.
TEST_F(RoutingScreenSheetTest, TheSideSheetAlwaysCoversTheLeft360Points)
{
    screen->setVerticalSizeClass(u"compact"_s);
    screen->setShown(true);
    ready();
    screen->setSheetSpace(430);
    EXPECT_TRUE(screen->isSideSheet());
    EXPECT_EQ(screen->sheetHeight(), 430);
    EXPECT_EQ(paddings(), (Paddings{{0, 360}}));
    EXPECT_EQ(screen->controller()->bottomInset(), 0);
    EXPECT_EQ(screen->controller()->leftInset(), 360);
    screen->setSnap(RoutingScreen::SheetSnap::peek);
    screen->setSnap(RoutingScreen::SheetSnap::full);
    EXPECT_TRUE(paddings().empty()) << "a step of the side sheet changes nothing on the map";
}

// A negative distance is upward. 40 is still too short and 40.5 is enough; -300 moves no further
// than one step. A tap goes from full straight to peek, and from peek to half.
TEST_F(RoutingScreenSheetTest, TheGrabberMovesTheSheetOneStep)
{
    screen->setHorizontalSizeClass(u"compact"_s);
    screen->setShown(true);
    settle();
    ASSERT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
    screen->dragSheet(-40);
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
    screen->dragSheet(-300);
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::full);
    screen->tapSheet();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
    screen->tapSheet();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
    screen->dragSheet(40.5);
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
}

// The compact class is not set here: the step is kept and lowered in the desktop layout too.
TEST_F(RoutingScreenSheetTest, ARouteShownFromTheListLowersTheSheet)
{
    screen->setShown(true);
    settle();
    showResult();
    model->sheetTab.set(RoutingSheetTab::routes);
    screen->setSnap(RoutingScreen::SheetSnap::full);
    settle();
    ASSERT_EQ(screen->sheetMode(), RoutingScreen::SheetMode::result);
    screen->routesListModel().tap(0);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
}

TEST_F(RoutingScreenSheetTest, EachNewErrorRaisesTheSheetFromPeek)
{
    screen->setShown(true);
    settle();
    model->error.set(notice(u"Calcul impossible"_s));
    settle();
    screen->setSnap(RoutingScreen::SheetSnap::peek);
    // The second error replaces the first with no empty state between them, so raising the sheet
    // only when an error first appears would miss it.
    model->error.set(notice(u"Arrivée à terre"_s));
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half) << "a second error left the sheet down";
    screen->setSnap(RoutingScreen::SheetSnap::peek);
    // Clearing the error is a change as well, but it must leave the sheet where the user put it.
    model->error.set(std::nullopt);
    settle();
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::peek);
}

TEST_F(RoutingScreenSheetTest, TheHeaderTabsAndModifierFollowTheStore)
{
    screen->setShown(true);
    settle();
    EXPECT_EQ(screen->sheetTitle(), u"Nouveau routage"_s);
    EXPECT_FALSE(screen->formCloseShown());
    // the form's header tells the store's trip and its passage points
    model->destination.set(RouteLocation{43.0, 6.2, u"Porquerolles"_s});
    // One waypoint, which the subtitle must count in the singular.
    model->waypoints.set({RouteWaypoint{43.1, 5.6, u"Un"_s, u"soft"_s, 1.5}});
    settle();
    EXPECT_EQ(screen->plannerLine(), model->origin.peek().name + u" → Porquerolles"_s);
    // Only the middle of the line is compared, up to the word before the departure, as the rest
    // depends on the trip and the time.
    EXPECT_TRUE(screen->plannerSubtitle().contains(u" · 1 point de passage · départ "_s)) << qPrintable(screen->plannerSubtitle());
    showResult();
    EXPECT_EQ(screen->sheetTitle(), u"Routage sélectionné"_s);
    EXPECT_FALSE(screen->resultName().isEmpty());
    EXPECT_EQ(screen->resultColor(), model->routeColor(u"r1"_s, false));
    EXPECT_FALSE(screen->resultEngine()) << "twenty points under sail";
    EXPECT_EQ(screen->routesTabTitle(), u"Routes"_s);

    screen->setSheetTab(u"analysis"_s);
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::analysis);
    // An unknown tab name is ignored and the current tab stays.
    screen->setSheetTab(u"elsewhere"_s);
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::analysis);

    // The route being recalculated is the one on show, which makes the screen busy.
    model->recalculatingRouteId.set(u"r1"_s);
    settle();
    EXPECT_TRUE(screen->busy());
    // Opens the form for the selected route: the title changes, the form can now be closed because
    // there is a result to go back to, and the sheet stands at half.
    screen->editSelectedRouting();
    settle();
    EXPECT_TRUE(model->routingFormOpen.peek());
    EXPECT_EQ(screen->plannerTitle(), u"Modifier le routage"_s);
    EXPECT_TRUE(screen->formCloseShown());
    EXPECT_EQ(screen->snap(), RoutingScreen::SheetSnap::half);
}

} // namespace
