// The routing screen's rules as tables: layouts by size class, the sheet step through its
// transitions, the console's panels and chips, the sidebar's mode and header button, the
// banner and dialog texts, and the numbers of the text whose change saves the view file.
#include "Routing/RoutingScreenRules.h"

#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace RoutingScreenRules;
using namespace Qt::StringLiterals;

// Each answer rests on one class alone: the horizontal one decides compact, the vertical one
// decides the side sheet. Crossing the pairs shows both independent, so compact by compact gives
// both answers at once, while none behaves like regular.
TEST(RoutingScreenRulesTest, TheDesktopShowsTheConsoleAndACompactClassThePhoneLayout)
{
    struct Row
    {
        SizeClass horizontal, vertical;
        bool compact, side;
    };
    const Row rows[] = {
        {SizeClass::none, SizeClass::none, false, false},
        {SizeClass::compact, SizeClass::regular, true, false},
        {SizeClass::regular, SizeClass::compact, false, true},
        {SizeClass::regular, SizeClass::regular, false, false},
        {SizeClass::compact, SizeClass::compact, true, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(isCompact(row.horizontal), row.compact);
        EXPECT_EQ(isSideSheet(row.vertical), row.side);
    }
    // Names match by exact case, and anything unknown falls back to none, so "Compact" ends up
    // with the desktop layout instead of an error.
    EXPECT_EQ(sizeClassNamed(u""), SizeClass::none);
    EXPECT_EQ(sizeClassNamed(u"Compact"), SizeClass::none);
    EXPECT_EQ(sizeClassNamed(u"compact"), SizeClass::compact);
}

TEST(RoutingScreenRulesTest, TheSheetStepFollowsModesPicksAndErrors)
{
    // The first flag wins over the second: planner is returned even when both are true. The list
    // is what remains when neither is set.
    EXPECT_EQ(sheetMode(true, true), SheetMode::planner);
    EXPECT_EQ(sheetMode(false, true), SheetMode::result);
    EXPECT_EQ(sheetMode(false, false), SheetMode::list);

    // The sheet drops to peek only for the pair true, false. With the third argument true, half
    // stays half, and with both flags false, full stays full.
    EXPECT_EQ(snapAfterStart(SheetSnap::half, true, false), SheetSnap::peek);
    EXPECT_EQ(snapAfterStart(SheetSnap::half, true, true), SheetSnap::half);
    EXPECT_EQ(snapAfterStart(SheetSnap::full, false, false), SheetSnap::full);

    EXPECT_EQ(snapForMode(SheetMode::result), SheetSnap::peek);
    EXPECT_EQ(snapForMode(SheetMode::planner), SheetSnap::half);
    EXPECT_EQ(snapForMode(SheetMode::list), SheetSnap::half);

    // The first three fields go into snapForPick, the last two are expected back. The optional
    // remembers the step the sheet had before picking began, and is empty outside a pick.
    struct PickRow
    {
        SheetSnap snap;
        std::optional<SheetSnap> before;
        bool picking;
        SheetSnap snapAfter;
        std::optional<SheetSnap> beforeAfter;
    };
    // The second row guards the remembered step: moving from one pick mode to another calls the
    // rule again while the sheet is at peek. Storing peek over full there would make the third row
    // restore peek, and the sheet would never come back up.
    const PickRow picks[] = {
        {SheetSnap::full, std::nullopt, true, SheetSnap::peek, SheetSnap::full},  // a pick begins
        {SheetSnap::peek, SheetSnap::full, true, SheetSnap::peek, SheetSnap::full}, // another pick mode
        {SheetSnap::peek, SheetSnap::full, false, SheetSnap::full, std::nullopt}, // it ends
        {SheetSnap::half, std::nullopt, false, SheetSnap::half, std::nullopt},    // ends with nothing kept
    };
    for (const PickRow &row : picks) {
        const PickSnap next = snapForPick(row.snap, row.before, row.picking);
        EXPECT_EQ(next.snap, row.snapAfter);
        EXPECT_EQ(next.before, row.beforeAfter);
    }

    // An error raises the sheet from peek to half but never lowers it: full stays full. Without an
    // error the step is untouched.
    EXPECT_EQ(snapForError(SheetSnap::peek, true), SheetSnap::half);
    EXPECT_EQ(snapForError(SheetSnap::full, true), SheetSnap::full);
    EXPECT_EQ(snapForError(SheetSnap::peek, false), SheetSnap::peek);
    // Unlike sizeClassNamed, an unknown step name yields an empty optional, so the caller has to
    // choose its own fallback.
    EXPECT_EQ(snapNamed(u"full"), SheetSnap::full);
    EXPECT_EQ(snapNamed(u"tall"), std::nullopt);
}

TEST(RoutingScreenRulesTest, TheConsoleShowsItsColumnsAndChipsByTheFlagsAndTheStore)
{
    // A collapsed list still shows its sidebar when no route is selected, the form is open or a
    // calculation runs. Its chip needs a collapsed list, a selected route and a closed form, which
    // is why sidebar and chip can appear together during a calculation. The analysis column, its
    // chip and the playback all need a selected route, as the last row shows: nothing is
    // collapsed, yet only the sidebar appears.
    struct Row
    {
        bool listCollapsed, analysisCollapsed, selected, formOpen, loading;
        ConsolePanels panels;
    };
    //  sidebar, analysis, list chip, analysis chip, playback
    const Row rows[] = {
        {true, true, false, false, false, {true, false, false, false, false}},  // no route: sidebar whatever the flag
        {true, false, true, false, false, {false, true, true, false, true}},   // list hidden: its chip
        {true, true, true, false, false, {false, false, true, true, true}},    // both hidden: both chips
        {true, false, true, false, true, {true, true, true, false, true}},     // a calculation: sidebar and chip
        {true, false, true, true, false, {true, true, false, false, true}},    // the form opens: no chip
        {false, true, true, false, false, {true, false, false, true, true}},
        {false, false, false, true, false, {true, false, false, false, false}},
    };
    // The call passes five bools in a row, so two swapped arguments would still compile. Keep
    // their order in step with Row.
    for (const Row &row : rows)
        EXPECT_EQ(consolePanels(row.listCollapsed, row.analysisCollapsed, row.selected, row.formOpen, row.loading),
                  row.panels);
}

TEST(RoutingScreenRulesTest, TheSidebarsModeAndHeaderButton)
{
    // A running calculation takes over the sidebar only while the first flag is true; with it
    // false the list stays.
    EXPECT_EQ(sidebarMode(false, true), SidebarMode::list);
    EXPECT_EQ(sidebarMode(true, true), SidebarMode::calculation);
    EXPECT_EQ(sidebarMode(true, false), SidebarMode::form);

    // With the form open, "close" needs a result or saved routings to return to, and loading
    // removes it. With the form closed, "hide" follows the selection and loading has no effect.
    struct Row
    {
        bool formOpen, hasResult, hasSaved, loading, selected;
        // An empty text stands for no button. QString compares null and empty as equal, so the
        // rule may return either.
        const char *button;
    };
    const Row rows[] = {
        {true, false, false, false, false, ""},      // nothing to go back to
        {true, true, false, false, true, "close"},
        {true, false, true, false, false, "close"},
        {true, true, true, true, true, ""},          // a calculation runs
        {false, true, false, true, true, "hide"},    // the form closed, a route selected
        {false, false, false, false, false, ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sidebarButton(row.formOpen, row.hasResult, row.hasSaved, row.loading, row.selected),
                  QString::fromLatin1(row.button));
}

TEST(RoutingScreenRulesTest, BannerAndDialogTexts)
{
    // The count is the number of points already placed, so the banner names the next one: 3 gives
    // "point de passage 4". The button reads "Terminer" only in waypoint mode with at least one
    // point; origin and destination ignore the count.
    EXPECT_EQ(pickText(RoutingPickMode::waypoint, 3), u"Cliquez sur la carte : point de passage 4"_s);
    EXPECT_EQ(pickButtonTitle(RoutingPickMode::waypoint, 3), u"Terminer"_s);
    EXPECT_EQ(pickText(RoutingPickMode::waypoint, 0), u"Cliquez sur la carte : point de passage 1"_s);
    EXPECT_EQ(pickButtonTitle(RoutingPickMode::waypoint, 0), u"Annuler"_s);
    EXPECT_EQ(pickText(RoutingPickMode::origin, 3), u"Cliquez sur la carte : départ"_s);
    EXPECT_EQ(pickButtonTitle(RoutingPickMode::origin, 3), u"Annuler"_s);
    EXPECT_EQ(pickText(RoutingPickMode::destination, 0), u"Cliquez sur la carte : arrivée"_s);
    EXPECT_EQ(pickButtonTitle(RoutingPickMode::destination, 5), u"Annuler"_s);

    // The limit is eight points: 7 still leaves room for one, 8 does not. Title and permission
    // must switch at the same count, or the entry would contradict its own text.
    EXPECT_EQ(libraryAddTitle(7), u"Ajouter comme point de passage"_s);
    EXPECT_TRUE(canAddLibraryWaypoint(7));
    EXPECT_EQ(libraryAddTitle(8), u"8 points au maximum"_s);
    EXPECT_FALSE(canAddLibraryWaypoint(8));

    // Degrees become whole degrees and decimal minutes: 0.295 × 60 = 17,700 and 0.37 × 60 =
    // 22,200. The sign moves into the letter S or W, and longitude is padded to three digits.
    EXPECT_EQ(pivotMessage(43.295, 5.37), u"43°17,700 N  005°22,200 E"_s);
    EXPECT_EQ(pivotMessage(-12.5, -3.25), u"12°30,000 S  003°15,000 W"_s);

    EXPECT_EQ(gpxPointCount(u"<gpx></gpx>"_s), 0);
    // An attribute without a value is not well-formed XML, so a strict reader would stop at the
    // first rtept. The expected 3 holds only if the count works on the text itself.
    EXPECT_EQ(gpxPointCount(u"<rte><rtept a/><rtept b/><rtept c/></rte>"_s), 3);
}

TEST(RoutingScreenRulesTest, SheetTabsAreReadByTheirExactText)
{
    // Unknown, wrongly cased and empty texts give no tab at all, not a default one.
    EXPECT_EQ(RoutingSheetTabs::from(u"analysis"), RoutingSheetTab::analysis);
    EXPECT_FALSE(RoutingSheetTabs::from(u"Analysis"));
    EXPECT_FALSE(RoutingSheetTabs::from(u""));
    EXPECT_EQ(RoutingSheetTabs::text(RoutingSheetTab::routes), QStringLiteral("routes"));
}

TEST(RoutingScreenRulesTest, NumbersOfTheKeyReadBackTheSame)
{
    // Whole numbers keep a decimal, so 5 is written "5.0".
    EXPECT_EQ(keyNumber(0), u"0.0"_s);
    EXPECT_EQ(keyNumber(5), u"5.0"_s);
    EXPECT_EQ(keyNumber(43.2941), u"43.2941"_s);
    // The sum is not the same double as 0.3, and all 17 digits are needed to read it back.
    // Rounding would give two different values the same text, and a change between them would go
    // unnoticed.
    EXPECT_EQ(keyNumber(0.1 + 0.2), u"0.30000000000000004"_s);
    // Both values lie beyond the 64-bit integer range, so writing whole numbers through an integer
    // would break here; they must still differ.
    EXPECT_NE(keyNumber(1e21), keyNumber(1e22));
}

TEST(RoutingScreenRulesTest, TheSheetsHeightByStepModeAndVariantAndWhatItCoversOfTheMap)
{
    struct Row
    {
        bool side;
        SheetSnap snap;
        SheetMode mode;
        double available, height;
    };
    // At the bottom, peek is 196 for a result and 150 otherwise, half is 0.5 of the available
    // height and full is 0.9: 800 gives 720. A side sheet takes the whole height at any step. The
    // comparison is exact, so rounding 801 / 2 to a whole number would fail.
    const Row rows[] = {
        {false, SheetSnap::peek, SheetMode::result, 800, 196},
        {false, SheetSnap::peek, SheetMode::planner, 800, 150},
        {false, SheetSnap::peek, SheetMode::list, 300, 150}, // fixed whatever the window
        {false, SheetSnap::half, SheetMode::planner, 801, 400.5},
        {false, SheetSnap::full, SheetMode::result, 800, 720},
        {true, SheetSnap::peek, SheetMode::result, 500, 500},
        {true, SheetSnap::full, SheetMode::list, 430, 430},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sheetHeight(row.side, row.snap, row.mode, row.available), row.height)
            << snapName(row.snap).toStdString() << " " << modeName(row.mode).toStdString() << " side " << row.side;

    // A bottom sheet pads the map by its height, in the second field. A side sheet pads the third
    // field by a fixed 360, and the height passed in plays no part.
    EXPECT_EQ(mapPadding(false, 400.5), (MapPadding{0, 400.5, 0, 0}));
    EXPECT_EQ(mapPadding(true, 500), (MapPadding{0, 0, 360, 0}));
}

TEST(RoutingScreenRulesTest, TheGrabbersDragMovesOneStepPastFortyPointsAndItsTapTogglesPeek)
{
    struct Row
    {
        SheetSnap from;
        // Negative is upwards, towards full.
        double dy;
        SheetSnap to;
    };
    // The threshold is strict: 40 leaves the step alone, 40.5 changes it. Distance beyond that
    // adds nothing, so -600 from peek stops at half, and drags past either end keep the step.
    const Row rows[] = {
        {SheetSnap::peek, -40, SheetSnap::peek},   {SheetSnap::peek, -40.5, SheetSnap::half},
        {SheetSnap::peek, -600, SheetSnap::half},  {SheetSnap::peek, 300, SheetSnap::peek},
        {SheetSnap::half, -41, SheetSnap::full},   {SheetSnap::half, 41, SheetSnap::peek},
        {SheetSnap::half, 40, SheetSnap::half},    {SheetSnap::half, -40, SheetSnap::half},
        {SheetSnap::full, -200, SheetSnap::full},  {SheetSnap::full, 40.5, SheetSnap::half},
        {SheetSnap::full, 900, SheetSnap::half},
    };
    for (const Row &row : rows)
        EXPECT_EQ(snapAfterDrag(row.from, row.dy), row.to) << snapName(row.from).toStdString() << " by " << row.dy;

    // A tap from full goes straight to peek, skipping half, unlike a drag.
    EXPECT_EQ(snapAfterTap(SheetSnap::peek), SheetSnap::half);
    EXPECT_EQ(snapAfterTap(SheetSnap::half), SheetSnap::peek);
    EXPECT_EQ(snapAfterTap(SheetSnap::full), SheetSnap::peek);
    EXPECT_EQ(sheetTitle(SheetMode::planner), u"Nouveau routage"_s);
    EXPECT_EQ(sheetTitle(SheetMode::result), u"Routage sélectionné"_s);
    EXPECT_EQ(sheetTitle(SheetMode::list), u"Routages"_s);
}

TEST(RoutingScreenRulesTest, TheSheetHeadersTexts)
{
    // the texts are French whatever ran before in this process: "12,4 NM" needs the decimal comma
    const QLocale previous;
    // The previous locale has to be read before this call, because a default-constructed QLocale
    // takes the default in force at that moment.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // A shared_ptr runs its deleter even for a null pointer, so the locale is restored however the
    // test body is left. A unique_ptr would skip it.
    const std::shared_ptr<void> restore(nullptr, [previous](void *) { QLocale::setDefault(previous); });
    const QDateTime departure(QDate(2026, 6, 14), QTime(9, 0));
    struct Row
    {
        double nm;
        int points;
        QString text;
    };
    // Distances round to whole miles: 0.5 gives 1, 0.49 gives 0, and 12346 carries no group
    // separator. Zero points reads "en direct", and one point takes the singular.
    const Row rows[] = {
        {42.3, 2, u"≈ 42 NM · 2 points de passage · départ 14/06 09h00"_s},
        {42.3, 0, u"≈ 42 NM en direct · départ 14/06 09h00"_s},
        {0.5, 1, u"≈ 1 NM · 1 point de passage · départ 14/06 09h00"_s},
        {0.49, 0, u"≈ 0 NM en direct · départ 14/06 09h00"_s},
        {12345.6, 0, u"≈ 12346 NM en direct · départ 14/06 09h00"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(plannerSubtitle(row.nm, row.points, departure), row.text) << row.nm;
    // NaN has no defined conversion to an integer, so only the presence of some text is required,
    // not its wording.
    EXPECT_FALSE(plannerSubtitle(std::nan(""), 0, departure).isEmpty());

    RtOptimizedRoute route;
    route.distanceNm = 12.44;
    // 20.0 keeps the division in floating point; 20 / 60 would be 0 and the text would lose its
    // minutes.
    route.durationH = 5 + 20.0 / 60;
    // The local time is stored as UTC text and shown as local again, so 15h20 holds in whatever
    // time zone the test runs.
    route.arrival = QDateTime(QDate(2026, 6, 14), QTime(15, 20)).toUTC().toString(Qt::ISODateWithMs);
    EXPECT_EQ(resultSubtitle(route), (ResultSubtitle{u"12,4 NM · 5 h 20 · "_s, u"arrivée 14/06 15h20"_s, false}));
    // The same route is changed step by step from here on, so the order of these checks matters.
    route.incomplete = true;
    EXPECT_EQ(resultSubtitle(route).tail, u"météo finie 14/06 15h20"_s);
    EXPECT_TRUE(resultSubtitle(route).partial);
    route.remainingDistanceNm = 8.46;
    EXPECT_EQ(resultSubtitle(route).tail, u"météo finie 14/06 15h20, reste 8,5 NM"_s);
    // The remaining distance is still set, yet a complete route does not mention it. An arrival
    // that cannot be parsed becomes a dash.
    route.incomplete = false;
    route.arrival = u"hier"_s;
    EXPECT_EQ(resultSubtitle(route).tail, u"arrivée —"_s);
    // The route has no points yet, which counts as no engine; below, one engine point out of two
    // is enough.
    EXPECT_FALSE(routeHasEngine(route));
    route.points = {RtRoutePoint{}, RtRoutePoint{}};
    route.points[1].engine = true;
    EXPECT_TRUE(routeHasEngine(route));

    EXPECT_EQ(listLine(0), u"Aucun routage pour l’instant"_s);
    EXPECT_EQ(listLine(1), u"1 routages · cliquez pour l’afficher"_s);
    EXPECT_EQ(listLine(7), u"7 routages · cliquez pour l’afficher"_s);
    // The count appears only from two routes on.
    EXPECT_EQ(routesTabTitle(0), u"Routes"_s);
    EXPECT_EQ(routesTabTitle(1), u"Routes"_s);
    EXPECT_EQ(routesTabTitle(2), u"Routes (2)"_s);
    EXPECT_EQ(routesTabTitle(12), u"Routes (12)"_s);
}

TEST(RoutingScreenRulesTest, TheFormsHeaderByCalculationArrivalAndWhatThereIsToGoBackTo)
{
    struct Row
    {
        const char *what;
        bool loading, result, saved, arrival;
        PlannerHeader header;
    };
    const QString curve = u"point.topleft.down.to.point.bottomright.curvepath"_s;
    const QString choose = u"Choisissez l’arrivée : recherche, waypoint ou carte"_s;
    const QString trip = u"Vieux-Port, Marseille → Porquerolles"_s;
    // Only a result changes the title to "Modifier"; saved routings merely allow going back.
    // Computing overrides everything, including the way back that the result would offer.
    const Row rows[] = {
        {"new", false, false, false, false, {curve, u"Nouveau routage"_s, choose, {}, false}},
        {"new with an arrival", false, false, false, true, {curve, u"Nouveau routage"_s, trip, u"*"_s, false}},
        {"saved routings only", false, false, true, true, {curve, u"Nouveau routage"_s, trip, u"*"_s, true}},
        {"a result", false, true, false, true, {curve, u"Modifier le routage"_s, trip, u"*"_s, true}},
        {"computing", true, true, true, true,
         {u"hourglass"_s, u"Calcul du routage…"_s, u"Exploration des isochrones sur la carte"_s, {}, false}},
    };
    for (const Row &row : rows) {
        PlannerState state;
        state.loading = row.loading;
        state.hasResult = row.result;
        state.hasSavedRoutes = row.saved;
        state.originName = u"Vieux-Port, Marseille"_s;
        // Without a destination name the header asks for an arrival and leaves the subtitle empty,
        // even though distance and departure are set below.
        if (row.arrival)
            state.destinationName = u"Porquerolles"_s;
        state.directDistanceNm = 14.2;
        state.departure = QDateTime(QDate(2026, 6, 14), QTime(9, 0));
        // A filled subtitle is replaced by "*" and an empty one left alone, so the table still
        // checks whether there is one.
        PlannerHeader header = plannerHeader(state);
        // the trip's figures have their own table
        if (!header.subtitle.isEmpty())
            header.subtitle = u"*"_s;
        EXPECT_EQ(header, row.header) << row.what;
    }
}
