// The target bar offscreen in the three themes with each of its slots filled: the GOTO card with
// the followed route's metrics and a waypoint's card, a route point and the planned position, a
// zone's card, the zone being drawn, the picking reminder, the long-press menu and the editor
// sheet. Screenshots go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Core/Fmt.h"
#include "Design/PLPalette.h"
#include "Shared/MobTargetStore.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/NavigationTargetBarModel.h"

#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Runs its tests once per theme against a bar model built over the stores of NavLayerFixture. A
// test changes those stores, the `mob` target or the plain `boat` value, then looks the QML items
// up by name: a null lookup means the slot is not in the scene, so absence is tested as well as
// content.
class NavigationTargetBarViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    NavigationTargetBarViewTest()
    {
        // The model gets the boat through a callback that reads the fixture's `boat` at each call,
        // so a test can change the position after construction. The second callback always answers
        // with no value.
        bar = std::make_unique<NavigationTargetBarModel>(NavigationTargetBarModel::Services{
            *store, *routes, *layer, Clock::shared(), [this] { return boat; }, [] { return std::optional<JSONValue>(); },
            &mob});
    }
    // The destructor body runs before the members and the base go, so the model is gone before
    // `mob` and the stores it was given.
    ~NavigationTargetBarViewTest() override { bar.reset(); }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    void screenshot(const QString &view) { m_scene.screenshot(u"targetbar"_s, view); }
    QQuickItem *openBar()
    {
        // The view receives a raw pointer to the model, so `bar` has to outlive the open window.
        return m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/NavigationTargetBarView.qml"_s), QSize(560, 760),
                            {{u"model"_s, QVariant::fromValue(bar.get())}});
    }
    /** A followed route of four points from an hour ago with wind, sea and sails. */
    void followWindyRoute()
    {
        // With points an hour apart and the first an hour ago, the second point falls now, the
        // third in one hour and the fourth, the arrival, in two.
        ActiveNavigationRoute route = eastboundRoute(u"r"_s, 4, Clock::shared().epochMs() - 3'600'000);
        route.name = u"Lorient → Groix"_s;
        for (size_t i = 0; i < route.waypoints.size(); ++i) {
            NavigationRouteWaypoint &p = route.waypoints[i];
            // Gives 12, 14, 16 and 18 kn along the route, so a wind reading tells which point it
            // was taken from.
            p.twsKn = 12 + double(i) * 2;
            p.twdFromDeg = 250;
            p.twaDeg = -70;
            p.stwKn = 5.8;
            p.capDeg = 95;
            p.gustKn = 18;
            p.waveM = 1.2;
            p.currentKn = 0.6;
            p.sail = u"Génois"_s;
        }
        route.waypoints[2].manoeuvre = u"tack"_s;
        store->sendRoute(route);
        // Indices start at zero: 2 is the third point, the one given the tack above, and its card
        // shows the badge "3".
        routes->setTarget(2, route);
        routes->setMetricsOpen(true);
    }

    TestQuick::ThemedScene m_scene;
    // Declared before `bar`, whose services hold its address.
    MobTargetStore mob;
    std::unique_ptr<NavigationTargetBarModel> bar;
};

TEST_P(NavigationTargetBarViewTest, SlotsFollowTheStores)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // Closes the window on every way out of the test, including the early return of a failed
    // ASSERT.
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = openBar();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(bar->active());
    // With no target, route or popup the slots are missing from the scene, not merely hidden.
    for (const char *slot : {"targetCard", "metricStrip", "popupCard", "zoneEditorSlot", "pickingReminder"})
        EXPECT_EQ(item(QString::fromLatin1(slot)), nullptr) << slot;

    boat.lat = 47.2;
    boat.lon = -3.9;
    boat.sog = 6.4;
    boat.cog = 30;
    followWindyRoute();
    // The last argument makes the waypoint the active GOTO, which takes the target card ahead of
    // the followed route's point.
    addWaypoint(u"w"_s, 47.4, -3.6, true);
    store->updateLibrary([](WaypointLibrary &library) { library.waypoints[0].symbol = WaypointSymbol::Anchor; });
    layer->setPopup(NavDataLayerPopup::waypoint(u"w"_s));
    ASSERT_NE(item(u"targetCard"_s), nullptr);
    EXPECT_EQ(text(u"targetCaption"_s), u"GOTO"_s);
    EXPECT_EQ(text(u"targetName"_s), u"Point w"_s);
    EXPECT_EQ(item(u"readingValue"_s)->property("color").value<QColor>(), palette.ink);
    ASSERT_NE(item(u"metricChip_sog"_s), nullptr);
    // the speed's band colour, deepened on light glass, but night red keeps to its red ink
    const QColor sogColour = item(u"metricChipValue"_s, item(u"metricChip_sog"_s))->property("color").value<QColor>();
    // The chip belongs to the followed route's metrics, so its band is looked up at 4 and not at
    // the boat's own 6.4 kn.
    const QColor band(NavStyle::sogColor(4));
    // rgb() compares eight-bit channels with the alpha left out, so the finer rounding inside
    // QColor after darker() cannot fail the test.
    EXPECT_EQ(sogColour.rgb(), (GetParam().theme == PLPalette::Theme::NightRed ? palette.ink
                               : GetParam().theme == PLPalette::Theme::Light  ? band.darker(160)
                                                                              : band).rgb());
    EXPECT_NE(item(u"gotoChip"_s), nullptr);
    // The popup shows the waypoint that is already the active GOTO, hence an action that stops it
    // instead of starting it.
    EXPECT_EQ(text(u"popupGoto"_s), u"Stop GOTO"_s);
    // Degrees and decimal minutes with a decimal comma: 47.4° gives 0.4 × 60 = 24,000 N and -3.6°
    // gives 36,000 W.
    EXPECT_EQ(text(u"popupPosition"_s), u"47°24,000 N  003°36,000 W"_s);
    screenshot(u"goto-metrics-waypoint"_s);

    // the route's target once the GOTO stops, with the card of a point
    m_scene.click(item(u"targetAction"_s));
    EXPECT_FALSE(store->activeWaypointId());
    EXPECT_EQ(text(u"targetCaption"_s), u"Point visé"_s);
    layer->setPopup(NavDataLayerPopup::routePoint(u"r"_s, 2));
    EXPECT_EQ(text(u"pointBadge"_s), u"3"_s);
    EXPECT_NE(item(u"pointTargetMark"_s), nullptr);
    // Point 2 is already the target, so its button is only a label here; for point 3 below, the
    // same button can be pressed.
    EXPECT_FALSE(item(u"pointAction"_s)->isEnabled());
    EXPECT_EQ(text(u"pointAction"_s), u"Point visé"_s);
    screenshot(u"route-point"_s);
    layer->setPopup(NavDataLayerPopup::routePoint(u"r"_s, 3));
    EXPECT_EQ(item(u"pointTargetMark"_s), nullptr);
    m_scene.click(item(u"pointAction"_s));
    // Choosing the point records it as the next one for this route and closes its card in the same
    // click.
    EXPECT_EQ(routes->nextSelections().at(u"r"_s), 3);
    EXPECT_EQ(item(u"popupCard"_s), nullptr);

    layer->setPopup(NavDataLayerPopup::shadow(u"r"_s));
    EXPECT_EQ(text(u"popupTitle"_s), u"Position prévue · Lorient → Groix"_s);
    screenshot(u"shadow"_s);
    // Escape closes the card as its close button does
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    // Lets the queued events run before the state is checked.
    TestAsync::spin();
    EXPECT_FALSE(layer->popup());

    addZone(u"z"_s, u"Parc éolien de Groix"_s);
    layer->setPopup(NavDataLayerPopup::zone(u"z"_s));
    // The zone was added without a comment: a placeholder takes its place, in muted ink so that it
    // does not read as text typed by the user.
    EXPECT_EQ(text(u"zoneComment"_s), u"Pas de commentaire."_s);
    EXPECT_EQ(item(u"zoneComment"_s)->property("color").value<QColor>(), palette.inkMuted);
    screenshot(u"zone"_s);
    m_scene.click(item(u"popupClose"_s));
    EXPECT_FALSE(layer->popup());

    // A popup may name a waypoint the library does not hold. The card then has no title but keeps
    // its close button, so the user can still get rid of it.
    layer->setPopup(NavDataLayerPopup::waypoint(u"gone"_s));
    EXPECT_NE(item(u"popupClose"_s), nullptr);
    EXPECT_EQ(item(u"popupTitle"_s), nullptr);
    m_scene.click(item(u"popupClose"_s));
    EXPECT_FALSE(layer->popup());

    layer->startZone(ZonePoint{47.1, -3.7});
    layer->addZonePoint(47.15, -3.6);
    ASSERT_NE(item(u"zoneEditorSlot"_s), nullptr);
    screenshot(u"zone-editor"_s);
    layer->cancelEditing();
    EXPECT_EQ(item(u"zoneEditorSlot"_s), nullptr);

    // Without coordinates the new waypoint starts by picking a place on the chart.
    layer->newWaypoint(std::nullopt, std::nullopt);
    ASSERT_TRUE(layer->picking());
    ASSERT_NE(item(u"pickingReminder"_s), nullptr);
    screenshot(u"picking"_s);
    m_scene.click(item(u"pickingCancel"_s));
    EXPECT_FALSE(layer->picking());
    // Cancelling the picking ends that step and no more: the draft lives on and its editor sheet
    // opens. The sheet's own cancel then drops the draft.
    EXPECT_TRUE(layer->waypointDraft());
    EXPECT_EQ(text(u"sheetTitle"_s), u"Nouveau waypoint"_s);
    EXPECT_NE(item(u"waypointEditor"_s), nullptr);
    screenshot(u"sheet"_s);
    m_scene.click(item(u"sheetCancel"_s));
    EXPECT_FALSE(layer->waypointDraft());
    EXPECT_EQ(item(u"waypointEditor"_s), nullptr);
}

// At the width the navigation screen gives the bar in a 1280 × 800 window (520), the metric strip
// moved by the timeline past the arrival says so above its empty chips, then shows the figures
// again for a moment of the route.
// The card's readings from a boat position measured long ago: greyed, with the position's age.
TEST_P(NavigationTargetBarViewTest, ReadingsFromAnOldPositionAreGreyedWithTheirAge)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    ASSERT_TRUE(openBar());
    bar->setActive(true);
    boat.lat = 47.2;
    boat.lon = -3.9;
    boat.sog = 6.4;
    boat.cog = 30;
    // Dates the position at the shared clock's now, so its age starts at zero and no age is shown.
    boat.date = Clock::shared().now();
    addWaypoint(u"w"_s, 47.4, -3.6, true);
    // `boat` is a plain value that signals nothing, so the model has to be told to read it again.
    bar->refreshBoat();
    ASSERT_NE(item(u"targetCard"_s), nullptr);
    EXPECT_EQ(item(u"targetAge"_s), nullptr);
    EXPECT_EQ(item(u"readingValue"_s)->property("color").value<QColor>(), palette.ink);

    // No new position and no refreshBoat() here: the age and the grey have to come from the
    // passing of time alone.
    Clock::shared().advance(std::chrono::minutes(3));
    TestAsync::spin();
    ASSERT_NE(item(u"targetAge"_s), nullptr);
    EXPECT_EQ(text(u"targetAge"_s), u"il y a 3 min"_s);
    EXPECT_EQ(item(u"readingValue"_s)->property("color").value<QColor>(), palette.inkMuted);
    screenshot(u"old-position"_s);
    bar->setActive(false);
}

TEST_P(NavigationTargetBarViewTest, TheMetricStripSaysWhenTheTimelineLiesPastTheArrival)
{
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/NavigationTargetBarView.qml"_s),
                                    QSize(520, 800), {{u"model"_s, QVariant::fromValue(bar.get())}});
    ASSERT_NE(view, nullptr);
    boat.lat = 47.2;
    boat.lon = -3.9;
    followWindyRoute();
    // The route began an hour ago and its last point comes three hours after the first, hence now
    // plus two hours.
    const qint64 arrival = Clock::shared().epochMs() + 2 * 3'600'000; // the fourth point
    EXPECT_EQ(item(u"metricsNote"_s), nullptr) << "now lies within the route";

    // The view takes the instant as milliseconds since the epoch in a double, which holds such
    // values exactly.
    view->setProperty("timelineInstant", double(arrival + 3 * 3'600'000));
    ASSERT_NE(item(u"metricsNote"_s), nullptr);
    EXPECT_EQ(text(u"metricsNoteText"_s), u"Route terminée : arrivée prévue à "_s + Fmt::hourMinute(arrival));
    EXPECT_EQ(text(u"metricChipValue"_s, item(u"metricChip_tws"_s)), u"—"_s);
    // Items get their final places in a layout pass, so it has to run before the rectangles are
    // measured.
    m_scene.layOut();
    QQuickItem *note = item(u"metricsNote"_s);
    const QRectF box = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
    EXPECT_GE(box.left(), 0);
    // 520 is the width of the window opened above: the note must fit in it whole.
    EXPECT_LE(box.right(), 520);
    QQuickItem *strip = item(u"metricStrip"_s);
    EXPECT_LE(box.bottom(), strip->mapToScene(QPointF(0, 0)).y()) << "above the chips";
    screenshot(u"metrics-past-arrival"_s);

    view->setProperty("timelineInstant", double(arrival - 3'600'000));
    EXPECT_EQ(item(u"metricsNote"_s), nullptr);
    // One hour before the arrival is the third point, whose wind is 12 + 2 × 2 = 16 kn.
    EXPECT_EQ(text(u"metricChipValue"_s, item(u"metricChip_tws"_s)), u"16,0"_s);
    view->setProperty("timelineInstant", QVariant());
    EXPECT_EQ(routes->instant(), std::nullopt) << "undefined: now";
}

TEST_P(NavigationTargetBarViewTest, LongPressMenuHidesTheZoneActionAtThirtyZones)
{
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    ASSERT_NE(openBar(), nullptr);
    // 29 zones is one short of the limit, so the menu still offers to draw another.
    for (int i = 0; i < 29; ++i)
        addZone(u"z%1"_s.arg(i), u"Zone"_s);
    layer->handleLongPress(43.123456, 5.987654, nullptr);
    EXPECT_EQ(text(u"longPressMessage"_s), Fmt::coordinate(43.123456, 5.987654));
    for (const char *button : {"longPressNewWaypoint", "longPressGoto", "longPressZone", "longPressCancel"})
        EXPECT_NE(item(QString::fromLatin1(button)), nullptr) << button;
    screenshot(u"long-press"_s);
    // The thirtieth zone arrives while the menu is open, and the action must leave at once,
    // without a new long press.
    addZone(u"z29"_s, u"Zone"_s);
    EXPECT_EQ(item(u"longPressZone"_s), nullptr);
    m_scene.click(item(u"longPressGoto"_s));
    EXPECT_FALSE(layer->longPress());
    EXPECT_EQ(item(u"longPressMessage"_s), nullptr);
    // GOTO from the menu creates a waypoint and makes it active in one step, with no editor sheet,
    // unlike the new waypoint action at the end of this test.
    ASSERT_EQ(store->library().waypoints.size(), 1u);
    EXPECT_TRUE(store->library().waypoints[0].active);
    EXPECT_EQ(item(u"waypointEditor"_s), nullptr);
    EXPECT_EQ(text(u"targetCaption"_s), u"GOTO"_s);

    // Escape closes the menu and forgets the long press
    layer->handleLongPress(47, -3, nullptr);
    EXPECT_NE(item(u"longPressMessage"_s), nullptr);
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    TestAsync::spin();
    EXPECT_FALSE(layer->longPress());
    layer->handleLongPress(47, -3, nullptr);
    m_scene.click(item(u"longPressNewWaypoint"_s));
    EXPECT_FALSE(layer->longPress());
    EXPECT_EQ(text(u"sheetTitle"_s), u"Nouveau waypoint"_s);
}

TEST_P(NavigationTargetBarViewTest, AManOverboardAlertShowsGotoMobWithoutAButtonThenTheGotoComesBack)
{
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    boat.lat = 47.2;
    boat.lon = -3.9;
    addWaypoint(u"w"_s, 47.5, -4, true);
    QQuickItem *view = openBar();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(text(u"targetName"_s), u"Point w"_s);

    // The alert takes over the card while the waypoint stays active underneath, which is why
    // clearing the alert brings "Point w" back with its button.
    mob.setTarget(MobTarget{47.21, -3.9});
    EXPECT_EQ(text(u"targetCaption"_s), u"GOTO"_s);
    EXPECT_EQ(text(u"targetName"_s), u"MOB"_s);
    EXPECT_EQ(item(u"targetAction"_s), nullptr) << "nothing in the bar ends the alert's target";
    screenshot(u"mob"_s);

    mob.setTarget(std::nullopt);
    EXPECT_EQ(text(u"targetName"_s), u"Point w"_s);
    EXPECT_NE(item(u"targetAction"_s), nullptr);
}

// The system clock stepped an hour on under a man-overboard alert: GOTO MOB’s readings stay
// in the ink, with no age, while the position is fresh.
TEST_P(NavigationTargetBarViewTest, GotoMobKeepsItsReadingsThroughAClockStep)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    ASSERT_TRUE(openBar());
    bar->setActive(true);
    boat.lat = 47.2;
    boat.lon = -3.9;
    boat.sog = 6.4;
    boat.cog = 0;
    boat.date = Clock::shared().now();
    mob.setTarget(MobTarget{47.21, -3.9});
    bar->refreshBoat();
    Clock::shared().advance(std::chrono::seconds(20));
    // The step falls between two ordinary advances, 20 s and 30 s. An age taken from the wall
    // clock would come to more than an hour and grey the readings; elapsed time gives 50 s.
    Clock::shared().stepWallClock(std::chrono::hours(1));
    Clock::shared().advance(std::chrono::seconds(30));
    TestAsync::spin();
    EXPECT_EQ(text(u"targetName"_s), u"MOB"_s);
    EXPECT_EQ(item(u"targetAge"_s), nullptr) << "50 s old, whatever the wall clock says";
    EXPECT_EQ(item(u"readingValue"_s)->property("color").value<QColor>(), palette.ink);
    screenshot(u"mob-after-clock-step"_s);
    bar->setActive(false);
}

// Each TEST_P above runs once for each entry of kThemes, with themeName giving the suffix of its
// name.
INSTANTIATE_TEST_SUITE_P(Themes, NavigationTargetBarViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
