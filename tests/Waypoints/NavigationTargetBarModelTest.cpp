// The target bar over the navigation data, the route state and the map layer: the target it
// heads for and its button, the metric strip, the popup cards and their actions, the long-press
// menu, the editor sheet and the picking reminder, the 30 s timeline, and damaged routes.
#include "NavLayerFixture.h"

#include "Core/Fmt.h"
#include "Shared/MobTargetStore.h"
#include "Shared/ReadingAge.h"
#include "Waypoints/NavigationTargetBarModel.h"
#include "Waypoints/RouteTexts.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Checks the target bar's model without QML: a test changes the store, the route state, the map
// layer, the boat or the man-overboard target, then reads the bar's maps, chips and flags. The bar
// hears of changes in those stores by itself, but boat is plain data, so a test calls refreshBoat
// after moving it. Time comes from the shared fake clock, and the bar's periodic update runs only
// between setActive(true) and setActive(false). The helpers flatten readings and chips to
// "label=value" texts, so one comparison covers labels, values and order.
class NavigationTargetBarModelTest : public NavLayerFixture
{
protected:
    // The boat and the metric keys go in as lambdas, so that the bar sees the current value of
    // each field whenever it asks; a test can assign metricKeys without building the bar again.
    NavigationTargetBarModelTest()
    {
        bar = std::make_unique<NavigationTargetBarModel>(NavigationTargetBarModel::Services{
            *store, *routes, *layer, Clock::shared(), [this] { return boat; }, [this] { return metricKeys; }, &mob});
    }
    // The bar refers to the fixture's store, routes and layer and points to mob, so it has to go
    // first. Doing it here keeps that order whatever the order of the members below.
    ~NavigationTargetBarModelTest() override { bar.reset(); }

    [[nodiscard]] QVariantMap target() const { return bar->target(); }
    [[nodiscard]] QString readings() const
    {
        // A target without readings, such as the empty map, gives an empty string.
        QStringList parts;
        for (const WaypointLabelValue &r : target().value(u"readings"_s).value<QList<WaypointLabelValue>>())
            parts.append(r.label + u'=' + r.value);
        return parts.join(u" | ");
    }
    [[nodiscard]] QStringList chipTexts() const
    {
        QStringList texts;
        for (const WaypointMetricChip &chip : bar->chips())
            texts.append(chip.label + u'=' + chip.value);
        return texts;
    }
    void addZones(int count)
    {
        // The numbering starts again at z0 on each call, so ids are distinct within one call only.
        for (int i = 0; i < count; ++i)
            addZone(u"z%1"_s.arg(i), u"Zone %1"_s.arg(i));
    }

    // Empty stands for no preference: the bar then shows its default chips, SOG, TWS, Rafale, TWA
    // and Mer.
    std::optional<JSONValue> metricKeys;
    // An empty target means that there is no alert.
    MobTargetStore mob;
    std::unique_ptr<NavigationTargetBarModel> bar;
};

// Follows one target through its changes: nothing, the route's point, a GOTO that covers it, then
// the route's point again. The route stays followed all along, which is why its metrics remain on
// display under the GOTO.
TEST_F(NavigationTargetBarModelTest, GotoHidesTheFollowedRoutesPointUntilStopped)
{
    EXPECT_TRUE(target().isEmpty());
    EXPECT_FALSE(bar->metricsShown());
    store->sendRoute(eastboundRoute(u"r"_s, 3));
    routes->setSelectedRouteId(u"r"_s);
    routes->setMetricsOpen(true);
    // no boat position: the first point
    EXPECT_EQ(target().value(u"caption"_s), u"Point visé"_s);
    EXPECT_EQ(target().value(u"name"_s), u"WP 01"_s);
    EXPECT_EQ(target().value(u"routeName"_s), u"Route r"_s);
    EXPECT_EQ(target().value(u"actionImage"_s), u"forward.end.fill"_s);
    // Without a boat position the four readings keep their places and show a dash, so the card
    // does not change shape when the position arrives.
    EXPECT_EQ(readings(), u"BRG=— | DTW=— | ETA=— | VMG=—"_s);

    // The last argument makes the waypoint active, and that alone turns it into the GOTO target.
    addWaypoint(u"w"_s, 47.5, -4, true);
    EXPECT_EQ(target().value(u"caption"_s), u"GOTO"_s);
    EXPECT_EQ(target().value(u"name"_s), u"Point w"_s);
    EXPECT_EQ(target().value(u"routeName"_s), QString());
    EXPECT_EQ(target().value(u"actionImage"_s), u"stop.fill"_s);
    EXPECT_EQ(target().value(u"actionLabel"_s), u"Arrêter le GOTO"_s);
    EXPECT_TRUE(bar->metricsShown()) << "the followed route's metrics stay";

    // the card follows the boat as it moves
    QSignalSpy moved(bar.get(), &NavigationTargetBarModel::targetChanged);
    boat.lat = 47;
    boat.lon = -4;
    boat.sog = 6;
    boat.cog = 0;
    bar->refreshBoat();
    bar->setCompact(true);
    // Half a degree of latitude is 30 minutes of arc, so 30 NM due north; at 6 kn that takes 5 h.
    // The first 30 characters stop just after the 5, leaving the rest of the ETA and the VMG out
    // of the comparison.
    EXPECT_EQ(readings().left(30), u"BRG=000° | DTW=30,0 NM | ETA=5"_s);
    // One signal for refreshBoat and one for setCompact; assigning the boat's fields sends none.
    EXPECT_EQ(moved.count(), 2);

    bar->targetAction();
    EXPECT_FALSE(store->activeWaypointId());
    EXPECT_EQ(target().value(u"caption"_s), u"Point visé"_s);
}

// A boat position measured long ago leaves the readings it gives, greyed with its age, and the
// bar says so without waiting for its 30 s timeline; a new position makes them fresh again.
TEST_F(NavigationTargetBarModelTest, ReadingsFromAnOldPositionCarryItsAge)
{
    addWaypoint(u"w"_s, 47.5, -4, true);
    boat.lat = 47;
    boat.lon = -4;
    boat.sog = 6;
    boat.cog = 0;
    boat.date = Clock::shared().now();
    bar->setActive(true);
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"age"_s), QString());

    QSignalSpy changed(bar.get(), &NavigationTargetBarModel::targetChanged);
    // One second past the limit. The 30 s updates that fall inside this wait find nothing new to
    // tell, so the only signal is the one for turning old.
    Clock::shared().advance(ReadingAge::kStaleAfter + 1s);
    EXPECT_EQ(changed.count(), 1) << "turning old is told at once";
    // Minutes are rounded down: 91 s read as 1 min, and the 29 s added next make 120 s, the first
    // moment that reads as 2 min.
    EXPECT_EQ(target().value(u"age"_s), u"il y a 1 min"_s);
    EXPECT_EQ(readings().left(25), u"BRG=000° | DTW=30,0 NM | "_s) << "the readings stay";

    Clock::shared().advance(29s);
    EXPECT_EQ(target().value(u"age"_s), u"il y a 2 min"_s);

    boat.date = Clock::shared().now();
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"age"_s), QString());
    bar->setActive(false);
}

// The system clock stepped under a man-overboard alert (NTP, a GPS time source): the readings
// of GOTO MOB keep their age as counted since the bar saw the position, neither greyed at once
// nor kept fresh past their time; a position stamped by the stepped clock is fresh.
struct WallStepCase
{
    const char *name;
    std::chrono::milliseconds step;
};

class TargetBarWallStepTest : public NavigationTargetBarModelTest, public ::testing::WithParamInterface<WallStepCase>
{
};

// The position's age goes through 10, 40, 90 and 91 s of elapsed time while the wall clock is an
// hour or a day off. Subtracting the boat's date from the wall clock would give about minus an
// hour after the step back, and more than an hour after a step forward.
TEST_P(TargetBarWallStepTest, TheReadingsAgeIgnoresTheStep)
{
    mob.setTarget(MobTarget{47.5, -4});
    boat.lat = 47;
    boat.lon = -4;
    boat.sog = 6;
    boat.cog = 0;
    boat.date = Clock::shared().now();
    bar->setActive(true);
    bar->refreshBoat();
    Clock::shared().advance(10s);

    // Moves only the time of day; no time elapses, so the position is still 10 s old.
    Clock::shared().stepWallClock(GetParam().step);
    // The same date is handed over again. It is not a new position, so the count of its age must
    // go on and not restart.
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"name"_s), u"MOB"_s);
    EXPECT_EQ(target().value(u"age"_s), QString()) << "10 s old, whatever the wall clock says";
    EXPECT_EQ(readings().left(25), u"BRG=000° | DTW=30,0 NM | "_s);
    // 10 s and 30 s make 40 s, well under the limit.
    Clock::shared().advance(30s); // the bar's own timeline
    EXPECT_EQ(target().value(u"age"_s), QString());

    // Watched from here on, so that the signals of the set-up and of the step are not counted.
    QSignalSpy changed(bar.get(), &NavigationTargetBarModel::targetChanged);
    // 40 s and 50 s make exactly 90 s, the last moment still fresh; the next second crosses the
    // limit.
    Clock::shared().advance(50s);
    EXPECT_EQ(target().value(u"age"_s), QString()) << "90 s old: not yet";
    EXPECT_EQ(changed.count(), 0);
    Clock::shared().advance(1s);
    EXPECT_EQ(target().value(u"age"_s), u"il y a 1 min"_s) << "91 s old: told at once";
    EXPECT_EQ(changed.count(), 1);

    // The date now comes from the stepped clock, and the age starts again from zero: 60 s later it
    // is still under the limit.
    boat.date = Clock::shared().now();
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"age"_s), QString());
    Clock::shared().advance(60s);
    EXPECT_EQ(target().value(u"age"_s), QString());
    bar->setActive(false);
}

INSTANTIATE_TEST_SUITE_P(Steps, TargetBarWallStepTest,
                         ::testing::Values(WallStepCase{"BackOneHour", -1h}, WallStepCase{"ForwardOneHour", 1h},
                                           WallStepCase{"ForwardOneDay", 24h}),
                         [](const auto &info) { return std::string(info.param.name); });

// The order of precedence is the man overboard, then the GOTO, then the followed route. All three
// are present at once here, and the alert only covers the others: the GOTO stays active in the
// store and returns when the alert ends.
TEST_F(NavigationTargetBarModelTest, AManOverboardTargetOutranksTheGotoAndTheRouteUntilItClears)
{
    store->sendRoute(eastboundRoute(u"r"_s, 3));
    routes->setSelectedRouteId(u"r"_s);
    addWaypoint(u"w"_s, 47.5, -4, true);
    boat.lat = 47;
    boat.lon = -4;
    bar->refreshBoat();
    ASSERT_EQ(target().value(u"name"_s), u"Point w"_s);

    QSignalSpy changed(bar.get(), &NavigationTargetBarModel::targetChanged);
    // No refreshBoat follows: the bar reacts to the target itself, with a single signal.
    mob.setTarget(MobTarget{47.1, -4});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(target().value(u"caption"_s), u"GOTO"_s);
    EXPECT_EQ(target().value(u"name"_s), u"MOB"_s) << "as the chart says: GOTO MOB";
    EXPECT_EQ(target().value(u"routeName"_s), QString());
    // A tenth of a degree of latitude is 6 NM; the drift to 47.2 below doubles it to 12.
    EXPECT_EQ(readings().left(23), u"BRG=000° | DTW=6,0 NM |"_s);
    EXPECT_EQ(target().value(u"actionLabel"_s), QString()) << "no button: the alert's end clears it";
    // With no button to show, the action must do nothing either. If it still stopped the GOTO, the
    // crew would lose it without seeing it.
    bar->targetAction();
    EXPECT_EQ(store->activeWaypointId(), u"w"_s) << "the GOTO waits under the alert";
    EXPECT_EQ(target().value(u"name"_s), u"MOB"_s);

    mob.setTarget(MobTarget{47.2, -4}); // the drift moves it
    EXPECT_EQ(readings().left(24), u"BRG=000° | DTW=12,0 NM |"_s);

    mob.setTarget(std::nullopt); // recovered
    EXPECT_EQ(target().value(u"name"_s), u"Point w"_s) << "the GOTO comes back";
    EXPECT_EQ(target().value(u"actionLabel"_s), u"Arrêter le GOTO"_s);
}

TEST_F(NavigationTargetBarModelTest, NextPointStopsAtTheLastPoint)
{
    store->sendRoute(eastboundRoute(u"r"_s, 3));
    routes->setSelectedRouteId(u"r"_s);
    // With no boat position the bar aims at index 0, so the presses give 1, then 2, and the third
    // stays at 2, the last of three points.
    bar->targetAction();
    EXPECT_EQ(routes->nextSelections().at(u"r"_s), 1);
    bar->targetAction();
    EXPECT_EQ(routes->nextSelections().at(u"r"_s), 2);
    EXPECT_EQ(target().value(u"name"_s), u"WP 03"_s);
    bar->targetAction();
    EXPECT_EQ(routes->nextSelections().at(u"r"_s), 2);

    // the boat nears the last point, which it aims at by itself: "Point suivant" keeps that point
    // and holds it as the chosen one, whatever the boat does next
    routes->setTarget(std::nullopt, store->activeRoutes().front());
    ASSERT_FALSE(routes->nextSelections().contains(u"r"_s));
    boat.lat = 47;
    // West of the third point, at -3.8, and already past the second, at -3.9, so the automatic
    // choice is the last one.
    boat.lon = -3.82;
    bar->refreshBoat();
    ASSERT_EQ(target().value(u"name"_s), u"WP 03"_s);
    // The name shown does not change, but the index is now recorded as a choice.
    bar->targetAction();
    ASSERT_TRUE(routes->nextSelections().contains(u"r"_s));
    EXPECT_EQ(routes->nextSelections().at(u"r"_s), 2);
    // West of the whole route, where the automatic rule would go back to an earlier point; the
    // recorded choice keeps WP 03.
    boat.lon = -4.05;
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"name"_s), u"WP 03"_s);

    // a followed route that is gone, or has no points, has no target
    store->sendRoute(eastboundRoute(u"empty"_s, 0));
    routes->setSelectedRouteId(u"empty"_s);
    EXPECT_TRUE(target().isEmpty());
    // Pressing the button with no point to aim at must be harmless, as the index of a last point
    // does not exist here.
    bar->targetAction();
    routes->setSelectedRouteId(u"gone"_s);
    EXPECT_TRUE(target().isEmpty());
    EXPECT_FALSE(bar->metricsShown());
}

TEST_F(NavigationTargetBarModelTest, TheAutomaticPointFollowsTheBoatAndTheRouteSentAgain)
{
    store->sendRoute(eastboundRoute(u"r"_s, 5));
    routes->setSelectedRouteId(u"r"_s);
    // A little north of the line, about 0.6 NM from the third point, so that point is near but not
    // reached and remains the target.
    boat.lat = 47.01;
    boat.lon = -3.8;
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"name"_s), u"WP 03"_s);
    boat.lon = -3.6;
    bar->refreshBoat();
    EXPECT_EQ(target().value(u"name"_s), u"WP 05"_s);
    // the same route moved east: its third point is now reached, the fourth is next
    ActiveNavigationRoute moved = eastboundRoute(u"r"_s, 5);
    // Moving each point 0.2 east puts the third one at -3.6, where the boat already is.
    for (NavigationRouteWaypoint &p : moved.waypoints)
        p.lng += 0.2;
    // Puts the boat exactly on the route's line, so the third point counts as reached. There is no
    // refreshBoat: sending the route again must be enough for the bar to choose anew.
    boat.lat = 47;
    store->sendRoute(moved);
    EXPECT_EQ(target().value(u"name"_s), u"WP 04"_s);
}

// The three points are an hour apart with speeds of 4, 6 and 8 kn, so the expected SOG tells which
// moment the strip used: 4 at the start, 5 after 30 minutes, 6 after an hour and 7 after 90
// minutes.
TEST_F(NavigationTargetBarModelTest, MetricsAtTheTimelineInstantElseNowWithThePreference)
{
    const qint64 start = Clock::shared().epochMs();
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 3, start);
    route.waypoints[0].sogKn = 4;
    route.waypoints[1].sogKn = 6;
    route.waypoints[2].sogKn = 8;
    store->sendRoute(route);
    routes->setSelectedRouteId(u"r"_s);
    EXPECT_FALSE(bar->metricsShown()) << "switched off";
    routes->setMetricsOpen(true);
    // No instant is set and the clock stands at the departure, hence the first point's speed. The
    // metrics that the route lacks keep their chip with a dash.
    EXPECT_EQ(chipTexts(), (QStringList{u"SOG=4,0"_s, u"TWS=—"_s, u"Rafale=—"_s, u"TWA=—"_s, u"Mer=—"_s}));

    // A key given twice yields one chip and an unknown key none.
    metricKeys = *JSONValue::from(R"(["sog","sog","nope"])");
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(start + 30 * 60'000));
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=5,0"_s});
    EXPECT_EQ(bar->metricsNote(), QString());
    // past the arrival and before the start the plan has no figures: the strip says so
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(start + 100 * 3'600'000LL));
    // The last speed is not carried on after the arrival, nor the first one back before the
    // departure: a dash and a note replace them.
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=—"_s});
    EXPECT_EQ(bar->metricsNote(), u"Route terminée : arrivée prévue à "_s + Fmt::hourMinute(start + 2 * 3'600'000LL));
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(start - 60'000));
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=—"_s});
    EXPECT_EQ(bar->metricsNote(), u"Avant le départ prévu à "_s + Fmt::hourMinute(start));
    // the navigation timeline hands its moment over in epoch milliseconds, undefined for now
    bar->setTimelineInstant(QVariant(double(start + 3'600'000)));
    EXPECT_EQ(routes->instant(), QDateTime::fromMSecsSinceEpoch(start + 3'600'000));
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=6,0"_s});
    EXPECT_EQ(bar->metricsNote(), QString());
    // An invalid QVariant is what an undefined value from QML becomes, and it clears the instant.
    bar->setTimelineInstant(QVariant());
    EXPECT_EQ(routes->instant(), std::nullopt);

    // without an instant the strip moves with the bar's clock, every 30 s while shown
    routes->setInstant(std::nullopt);
    bar->setActive(true);
    time.advance(90min);
    TestAsync::spin();
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=7,0"_s});
    bar->setActive(false);
    // The clock reaches the last point, where the speed is 8, but the inactive bar has stopped
    // updating and keeps 7,0.
    time.advance(30min);
    TestAsync::spin();
    EXPECT_EQ(chipTexts(), QStringList{u"SOG=7,0"_s});
}

// A GOTO is exclusive: starting it on b must clear the active flag of a. The same call stops it
// when the card's waypoint is already the target, and the label announces which of the two will
// happen.
TEST_F(NavigationTargetBarModelTest, WaypointPopupGotoAndStopGoto)
{
    addWaypoint(u"a"_s, 47.1, -3.9, true);
    addWaypoint(u"b"_s, 47.2, -3.8);
    layer->setPopup(NavDataLayerPopup::waypoint(u"b"_s));
    EXPECT_EQ(bar->popupKind(), u"waypoint"_s);
    EXPECT_EQ(bar->popup().value(u"title"_s), u"Point b"_s);
    EXPECT_EQ(bar->popup().value(u"gotoLabel"_s), u"GOTO"_s);
    EXPECT_EQ(bar->popup().value(u"noRangeText"_s), u"Position du bateau inconnue."_s);
    // 0.2 of a degree is 12 minutes and 0.8 is 48; the negative longitude turns into W.
    EXPECT_EQ(bar->popup().value(u"position"_s), u"47°12,000 N  003°48,000 W"_s);
    bar->toggleGoto();
    EXPECT_EQ(store->activeWaypointId(), u"b"_s);
    EXPECT_FALSE(store->library().waypoints[0].active);
    // Starting the GOTO also closes the card, so the second half has to open it again.
    EXPECT_FALSE(layer->popup());
    EXPECT_EQ(bar->popupKind(), QString());

    layer->setPopup(NavDataLayerPopup::waypoint(u"b"_s));
    EXPECT_EQ(bar->popup().value(u"gotoLabel"_s), u"Stop GOTO"_s);
    bar->toggleGoto();
    EXPECT_FALSE(store->activeWaypointId());

    // "Modifier" opens the draft and closes the card; a deleted waypoint leaves an empty panel
    layer->setPopup(NavDataLayerPopup::waypoint(u"a"_s));
    bar->editPopup();
    ASSERT_TRUE(layer->waypointDraft());
    EXPECT_EQ(layer->waypointDraft()->id, u"a"_s);
    EXPECT_FALSE(layer->popup());
    EXPECT_TRUE(bar->sheetShown());
    EXPECT_EQ(bar->sheetTitle(), u"Modifier le waypoint"_s);
    // An id that is not in the library gives the kind "missing", which differs from the empty kind
    // of a closed card: the panel stays open until it is closed.
    layer->setPopup(NavDataLayerPopup::waypoint(u"gone"_s));
    EXPECT_EQ(bar->popupKind(), u"missing"_s);
    bar->closePopup();
    EXPECT_FALSE(layer->popup());
}

TEST_F(NavigationTargetBarModelTest, ZonePopupHidesOnlyThatZone)
{
    addZones(3);
    layer->setPopup(NavDataLayerPopup::zone(u"z1"_s));
    EXPECT_EQ(bar->popupKind(), u"zone"_s);
    EXPECT_EQ(bar->popup().value(u"title"_s), u"Zone 1"_s);
    EXPECT_EQ(bar->popup().value(u"comment"_s), u"Pas de commentaire."_s);
    EXPECT_EQ(bar->popup().value(u"listName"_s), u"Mes zones"_s);
    EXPECT_EQ(bar->popup().value(u"corners"_s), u"3 points"_s);
    // Lets time pass before the change, so the new updatedAt can only be the moment of hiding and
    // not an earlier one.
    time.advance(5s);
    bar->hideZone();
    const auto &zones = *store->library().zones;
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[1].id, u"z1"_s);
    EXPECT_FALSE(zones[1].visible);
    EXPECT_EQ(zones[1].updatedAt, store->nowMs());
    EXPECT_TRUE(zones[0].visible && zones[2].visible);
    // The other zones keep their stamp of 1: rewriting the whole list with a new date would mark
    // zones as changed that were not.
    EXPECT_EQ(zones[0].updatedAt, 1);
    EXPECT_FALSE(layer->popup());

    layer->setPopup(NavDataLayerPopup::zone(u"z2"_s));
    bar->editPopup();
    ASSERT_TRUE(layer->zoneDraft());
    EXPECT_EQ(layer->zoneDraft()->id, u"z2"_s);
    EXPECT_TRUE(bar->zoneEditorShown());
    // The draft goes on; only the place of its editor changes, so that it is not shown twice.
    layer->setPanelsOpen(1);
    EXPECT_FALSE(bar->zoneEditorShown()) << "an open panel hosts the editor";
}

TEST_F(NavigationTargetBarModelTest, RoutePointPopupMarksOnlyTheFollowedRoutesTarget)
{
    store->sendRoute(eastboundRoute(u"a"_s, 3, Clock::shared().epochMs()));
    store->sendRoute(eastboundRoute(u"b"_s, 3, Clock::shared().epochMs()));
    // back() is route a, the first one sent, as the next line confirms; aiming at its point also
    // makes it the followed route.
    routes->setTarget(1, store->activeRoutes().back());
    ASSERT_EQ(routes->selectedRouteId(), u"a"_s);
    layer->setPopup(NavDataLayerPopup::routePoint(u"a"_s, 1));
    EXPECT_EQ(bar->popupKind(), u"routePoint"_s);
    // The badge counts from one, so index 1 reads "2".
    EXPECT_EQ(bar->popup().value(u"badge"_s), u"2"_s);
    EXPECT_TRUE(bar->popup().value(u"isTarget"_s).toBool());
    EXPECT_EQ(bar->popup().value(u"actionLabel"_s), u"Point visé"_s);
    EXPECT_EQ(bar->popup().value(u"relative"_s), u"dans 1 h"_s);
    // Same index on the other route: matching the index alone would mark this point as the target
    // too.
    layer->setPopup(NavDataLayerPopup::routePoint(u"b"_s, 1));
    EXPECT_FALSE(bar->popup().value(u"isTarget"_s).toBool());
    EXPECT_EQ(bar->popup().value(u"hint"_s),
              u"Renvoyez le routage dans Navigation pour voir vent, allure et voiles à chaque point."_s);
    bar->goToRoutePoint();
    EXPECT_EQ(routes->selectedRouteId(), u"b"_s);
    EXPECT_EQ(routes->nextSelections().at(u"b"_s), 1);
    EXPECT_FALSE(layer->popup());

    // The two nearest indexes out of range: 3 is one past the last of three points, and -1 would
    // turn into a huge number if compared as unsigned.
    for (const int index : {3, -1}) {
        layer->setPopup(NavDataLayerPopup::routePoint(u"b"_s, index));
        EXPECT_EQ(bar->popupKind(), u"missing"_s) << index;
    }
    // the relative time follows the bar's clock
    layer->setPopup(NavDataLayerPopup::routePoint(u"b"_s, 2));
    EXPECT_EQ(bar->popup().value(u"relative"_s), u"dans 2 h"_s);
    bar->setActive(true);
    time.advance(60s);
    TestAsync::spin();
    EXPECT_EQ(bar->popup().value(u"relative"_s), u"dans 1 h 59"_s);
}

// The shadow is the position planned for one moment: the timeline's instant when there is one,
// else the clock's time.
TEST_F(NavigationTargetBarModelTest, ShadowPopupAtTheInstantElseNow)
{
    const qint64 start = Clock::shared().epochMs();
    store->sendRoute(eastboundRoute(u"a"_s, 3, start));
    layer->setPopup(NavDataLayerPopup::shadow(u"a"_s));
    EXPECT_EQ(bar->popupKind(), u"shadow"_s);
    EXPECT_EQ(bar->popup().value(u"title"_s), u"Position prévue · Route a"_s);
    EXPECT_EQ(bar->popup().value(u"when"_s), RouteTexts::when(QDateTime::fromMSecsSinceEpoch(start)));
    EXPECT_EQ(bar->popup().value(u"hint"_s), u"Renvoyez le routage dans Navigation pour voir vent, allure et voiles."_s);
    // An hour before the departure the card still gives the instant asked for, not the departure
    // time.
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(start - 3'600'000));
    EXPECT_EQ(bar->popup().value(u"when"_s), RouteTexts::when(QDateTime::fromMSecsSinceEpoch(start - 3'600'000)));
    // Sending the same id without points takes away what the open card stood on, so it turns to
    // "missing" by itself.
    store->sendRoute(eastboundRoute(u"a"_s, 0, start));
    EXPECT_EQ(bar->popupKind(), u"missing"_s);
}

TEST_F(NavigationTargetBarModelTest, LongPressMenuOffersItsActions)
{
    layer->handleLongPress(43.123456, 5.987654, nullptr);
    EXPECT_TRUE(bar->longPressShown());
    EXPECT_EQ(bar->longPressMessage(), Fmt::coordinate(43.123456, 5.987654));
    // 29 zones leave room for one more; the thirtieth fills the list and hides the action.
    addZones(29);
    EXPECT_TRUE(bar->zoneActionShown());
    addZones(1);
    EXPECT_FALSE(bar->zoneActionShown());
    // The call itself refuses as well, not just the hidden button. It also leaves the long press
    // in place, which gotoHere uses next.
    bar->zoneFromHere();
    EXPECT_FALSE(layer->zoneDraft()) << "no zone past the maximum";

    // "GOTO ici": a new active waypoint, no sheet
    bar->gotoHere();
    EXPECT_FALSE(bar->longPressShown());
    ASSERT_EQ(store->library().waypoints.size(), 1u);
    EXPECT_TRUE(store->library().waypoints[0].active);
    EXPECT_EQ(target().value(u"caption"_s), u"GOTO"_s);
    EXPECT_FALSE(bar->sheetShown());

    // "Nouveau waypoint ici": the sheet; asked to click the map, the reminder instead
    layer->handleLongPress(47, -3, nullptr);
    bar->newWaypointHere();
    EXPECT_TRUE(bar->sheetShown());
    EXPECT_EQ(bar->sheetTitle(), u"Nouveau waypoint"_s);
    // The sheet gives way to the reminder so that the map can be clicked, while the draft waits.
    layer->setPicking(true);
    EXPECT_FALSE(bar->sheetShown());
    EXPECT_TRUE(bar->pickingShown());
    // Hiding the sheet for the picking reports a dismissal too. It must not drop the draft,
    // whereas the same call below, with the picking over, does.
    bar->sheetDismissed();
    EXPECT_TRUE(layer->waypointDraft()) << "kept for the click on the map";
    bar->stopPicking();
    EXPECT_TRUE(bar->sheetShown());
    EXPECT_FALSE(bar->pickingShown());
    bar->sheetDismissed();
    EXPECT_FALSE(layer->waypointDraft());

    layer->handleLongPress(47, -3, nullptr);
    bar->newWaypointHere();
    bar->cancelSheet();
    EXPECT_FALSE(layer->waypointDraft());
    layer->handleLongPress(47, -3, nullptr);
    bar->dismissLongPress();
    EXPECT_FALSE(layer->longPress());
}

TEST_F(NavigationTargetBarModelTest, ZoneFromHereWithRoomForIt)
{
    addZones(29);
    layer->handleLongPress(47, -3, nullptr);
    bar->zoneFromHere();
    ASSERT_TRUE(layer->zoneDraft());
    // The draft starts with the pressed position as its first corner.
    EXPECT_EQ(layer->zoneDraft()->points.size(), 1u);
    EXPECT_TRUE(bar->zoneEditorShown());
    EXPECT_FALSE(bar->longPressShown());
    ASSERT_FALSE(bar->zoneLists().isEmpty());
    EXPECT_EQ(bar->zoneLists().front().name, u"Mes zones"_s);
    EXPECT_EQ(bar->zoneLists().front().menuText, u"Mes zones"_s) << "the list menu's items show their text";
}

// Feeds the bar a route and a boat that are only partly usable and searches its texts for "nan" or
// "inf". Six instants, each with four point cards and the shadow card, cover the time before the
// route, along it and long after it.
TEST_F(NavigationTargetBarModelTest, UnorderedTimesAndAHalfKnownBoatShowNoNumberThatIsNot)
{
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 4, Clock::shared().epochMs());
    // The times now run 0 h, 3 h, unreadable, 1 h, so a neighbouring pair can give a negative or
    // unknown interval to interpolate over.
    std::swap(route.waypoints[1].eta, route.waypoints[3].eta);
    route.waypoints[2].eta = u"jamais"_s;
    // Wind speed only on the first point and wind angle only on the last: values in between have a
    // known figure on one side at most.
    route.waypoints[0].twsKn = 12;
    route.waypoints[3].twaDeg = -170;
    // the store refuses numbers that are not finite: the texts' own tests cover them
    ASSERT_TRUE(store->sendRoute(route));
    routes->setSelectedRouteId(u"r"_s);
    routes->setMetricsOpen(true);
    metricKeys = *JSONValue::from(R"(["sog","tws","gust","twa","wave","cog","cap","stw","twd","awa","aws","current","sail"])");
    // A latitude without a longitude is not a position, and the speed is not a number.
    boat.lat = 47;
    boat.sog = std::numeric_limits<double>::quiet_NaN();
    // The word boundaries keep ordinary words from matching: "Nantes" contains "nan" but is not
    // reported.
    static const QRegularExpression kNotANumber(u"\\b(nan|inf)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    const auto shown = [this] {
        QStringList all = chipTexts();
        all.append(readings());
        for (const QVariant &value : bar->popup())
            all.append(value.toString());
        return all.join(u' ');
    };
    for (const qint64 hours : {-5, 0, 1, 2, 3, 50}) {
        routes->setInstant(QDateTime::fromMSecsSinceEpoch(Clock::shared().epochMs() + hours * 3'600'000));
        for (int i = 0; i < 4; ++i) {
            layer->setPopup(NavDataLayerPopup::routePoint(u"r"_s, i));
            EXPECT_FALSE(shown().contains(kNotANumber)) << shown().toStdString();
        }
        layer->setPopup(NavDataLayerPopup::shadow(u"r"_s));
        EXPECT_FALSE(shown().contains(kNotANumber)) << shown().toStdString();
    }
    EXPECT_EQ(bar->chips().size(), 8);
}

} // namespace
