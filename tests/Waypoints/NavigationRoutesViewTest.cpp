// The routes panel and the route detail offscreen in the three themes: the empty panel, a
// followed and a hidden route, the detail's figures without a boat, its tabs and roadbook in
// the wide and compact layouts, the summary and the recalculation card's states. Screenshots
// go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Design/PLPalette.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/NavigationRoutesModel.h"
#include "Waypoints/RouteDetailModel.h"

#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtQuick/QQuickItem>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Opens the QML routes panel and route detail offscreen over real models and checks what they
// show, looking items up by name. Each test sends routes to the fixture's store, builds a model on
// that store, opens the view with it, then drives it with clicks or model calls and reads back
// texts, colours and absent items. SetUp applies the theme parameter, and the tests resolve the
// palette they compare with from the same parameter. The detail tests use slowRoutes instead of
// the fixture's route state, so that a recalculation can be looked at while it is still running.
class NavigationRoutesViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    // Builds a second route state on the fixture's store. The boat is read through a lambda when
    // it is needed, so a test may change it after construction. Members of this class are
    // destroyed before those of the fixture, so the state does not outlive the store it refers to.
    NavigationRoutesViewTest()
    {
        slowRoutes = std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); },
            [](ActiveNavigationRoute route, JSONValue, QString, CancelToken) -> QCoro::Task<RouteRelauncher::Outcome> {
                // The wait is on the shared clock, so the recalculation stays pending until a test
                // advances the time by 60 s.
                co_await Clock::shared().sleep(60s);
                // The route comes back unchanged; the 1.5 reappears in the success text as "1,5 NM
                // plus loin".
                co_return RouteRelauncher::Outcome{route, 1.5, true, {}};
            },
            {}});
    }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    static QColor colour(QQuickItem *target, const char *property = "color")
    {
        // A null item or a missing property gives an invalid QColor, which differs from the
        // palette's valid colours: the comparison fails instead of the test crashing.
        return target ? target->property(property).value<QColor>() : QColor();
    }
    /** The colours of every shown item of that name whose colour is not one of the palette's. */
    QStringList foreignColours(const QString &name, const PLPalette &palette) const
    {
        // rgb() drops the alpha, so a palette colour drawn half transparent still counts as the
        // palette's own.
        const QSet<QRgb> own{palette.ink.rgb(),  palette.inkMuted.rgb(), palette.brand.rgb(), palette.ok.rgb(),
                             palette.warn.rgb(), palette.danger.rgb(),   palette.cyan.rgb(),  palette.violet.rgb()};
        QStringList foreign;
        int found = 0;
        // A std::function, because the lambda has to call itself by name to go down the item tree.
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *under) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName() == name && child->isVisible()) {
                    ++found;
                    // Repeats are kept: three items in the same foreign colour give three entries
                    // in the failure message.
                    if (!own.contains(colour(child).rgb()))
                        foreign.append(colour(child).name());
                }
                visit(child);
            }
        };
        visit(m_scene.window()->contentItem());
        // Finding no item counts as a failure. Otherwise a renamed item would give an empty list
        // and the check would pass without having looked at anything.
        if (found == 0)
            foreign.append(u"no "_s + name);
        return foreign;
    }
    /** A route of six points ending in the future, the fourth without wind, with a summary. */
    static ActiveNavigationRoute viewRoute(const QString &id)
    {
        // The points are an hour apart, so six of them starting an hour ago run from one hour ago
        // to four hours ahead: under way, not expired.
        ActiveNavigationRoute route = eastboundRoute(id, 6, Clock::shared().epochMs() - 3'600'000);
        route.name = u"Lorient → Groix par la passe de l’Ouest, retour par les Birvideaux"_s;
        route.origin.name = u"Lorient, Morbihan, France"_s;
        route.destination.name = u"Port-Tudy, Groix"_s;
        for (size_t i = 0; i < route.waypoints.size(); ++i) {
            NavigationRouteWaypoint &p = route.waypoints[i];
            // Index 3 is the point without wind; it keeps only what eastboundRoute gave it.
            if (i == 3)
                continue;
            // Gives 8, 11, 14, 20 and 23 kn at indexes 0, 1, 2, 4 and 5. The wind angle below
            // changes sides from point to point, 120 on even indexes and -75 on odd ones.
            p.twsKn = 8 + double(i) * 3;
            p.twaDeg = i % 2 ? -75.0 : 120.0;
            p.twdFromDeg = 250;
            p.stwKn = 5.5;
            p.capDeg = 95;
            p.gustKn = 14 + double(i);
            p.waveM = 1.1;
            p.currentKn = 0.6;
            p.sail = i == 2 ? u"Spi"_s : u"Génois"_s;
        }
        route.waypoints[1].manoeuvre = u"tack"_s;
        route.waypoints[4].engine = true;
        // The summary is written by hand and not computed from the points, so changing the points'
        // wind or sails leaves its figures as they are.
        NavigationRouteSummary s;
        // Values chosen off the round number show the rounding: 21.6 is displayed as "22 NM", and
        // 4.995 h, which is 299.7 minutes, as "5 h".
        s.distanceNm = 21.6;
        s.durationH = 4.995;
        s.sailPercent = 80;
        s.motorPercent = 20;
        s.averageTwsKn = 12.5;
        s.maxTwsKn = 18;
        s.maxGustKn = 24;
        s.maxWaveM = 1.4;
        s.averageSogKn = 5.2;
        s.tackCount = 3;
        // The shares agree with each other. Six points make five legs: 3 and 1 of them under sail
        // give 60 and 20, together the 80 of sailPercent, and the motor has the last 20. The sails
        // below are shares of the four sailing legs only, hence 75 and 25.
        s.pointOfSail = {{u"close_reach"_s, u"Bon plein"_s, 3, 60}, {u"broad_reach"_s, u"Largue"_s, 1, 20}};
        s.windBands = {{u"moderate"_s, u"Modéré"_s, 4, 80}, {u"fresh"_s, u"Soutenu"_s, 1, 20}};
        s.sailUsage = {{u"sail:Génois"_s, u"Génois"_s, 3, 75}, {u"sail:Hors plage"_s, u"Hors plage"_s, 1, 25}};
        route.summary = s;
        return route;
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"routes"_s, view); }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<NavRouteState> slowRoutes;
};

TEST_P(NavigationRoutesViewTest, PanelListsFollowedAndHiddenRoutes)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    NavigationRoutesModel model(*store, *routes, Clock::shared(), [this] { return boat; });
    // Declared after the model, so it runs before the model is destroyed, also when an ASSERT
    // leaves the test early. The window's QML holds a plain pointer to the model and must be
    // closed first.
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/NavigationRoutesView.qml"_s), QSize(380, 520),
                                    {{u"model"_s, QVariant::fromValue(&model)}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(colour(view), palette.panel);
    EXPECT_EQ(text(u"routesTitle"_s), u"Routes envoyées"_s);
    {
        // in a narrow panel the title keeps its words, the button beside it giving up its label first
        const qreal wide = view->width();
        view->setWidth(250);
        TestAsync::spin();
        m_scene.layOut();
        EXPECT_FALSE(item(u"routesTitle"_s)->property("truncated").toBool());
        view->setWidth(wide);
        TestAsync::spin();
    }
    EXPECT_EQ(text(u"routesEmpty"_s), u"Aucune route. Depuis Routage, utilisez « Envoyer dans Navigation »."_s);
    screenshot(u"panel-empty"_s);

    // Starts ten hours ago; seven hourly points end six hours later, four hours before now, which
    // makes the route expired. It has no summary, so its row falls back to the number of points.
    store->sendRoute(eastboundRoute(u"b"_s, 7, Clock::shared().epochMs() - 36'000'000));
    store->sendRoute(viewRoute(u"a"_s));
    routes->setSelectedRouteId(u"a"_s);
    routes->toggleVisible(u"b"_s);
    m_scene.layOut(); // the list makes its rows
    EXPECT_EQ(item(u"routesEmpty"_s), nullptr);
    QQuickItem *followed = item(u"routeRow_a"_s);
    QQuickItem *hidden = item(u"routeRow_b"_s);
    // Both rows are dereferenced below, so the test must stop here if the list has not made them.
    ASSERT_TRUE(followed && hidden);
    // The followed row has a faint tint of 8 % opacity, the other a fully transparent background.
    // The tolerance absorbs the rounding of alpha to an integer.
    EXPECT_NEAR(colour(followed).alphaF(), 0.08, 0.01);
    EXPECT_EQ(colour(hidden).alpha(), 0);
    EXPECT_EQ(text(u"routeSummary"_s, followed), u"22 NM · 5 h · 80\u00A0% voile"_s);
    EXPECT_EQ(text(u"routeSummary"_s, hidden), u"7 points"_s);
    EXPECT_NE(item(u"routeExpired"_s, hidden), nullptr); // its times are long past
    EXPECT_EQ(item(u"routeExpired"_s, followed), nullptr);
    // each route in its own colour by day; at night in the palette's colour of its hue, eye included
    const QColor ownColour(NavStyle::routeColorHex(u"a"_s));
    const QColor routeColour = GetParam().theme == PLTheme::NightRed ? palette.nightOf(ownColour) : ownColour;
    EXPECT_EQ(colour(item(u"routeCapsule"_s, followed)), routeColour);
    EXPECT_EQ(colour(item(u"routeVisibility"_s, followed), "tint"), routeColour);
    EXPECT_TRUE(item(u"routeMetrics"_s, followed)->isEnabled());
    EXPECT_FALSE(item(u"routeMetrics"_s, hidden)->isEnabled());
    EXPECT_EQ(item(u"routeVisibility"_s, hidden)->property("symbol").toString(), u"eye.slash"_s);
    EXPECT_EQ(colour(item(u"routeVisibility"_s, hidden), "tint"), palette.inkMuted);
    screenshot(u"panel-routes"_s);

    // the detail opens as a sheet, closes with "Fermer", and opens again on its first tab
    m_scene.click(item(u"routeDetail"_s, followed));
    EXPECT_EQ(routes->detailRouteId(), u"a"_s);
    EXPECT_EQ(text(u"routeDetailName"_s), viewRoute(u"a"_s).name);
    // Leaves the first tab on purpose: without this, the check after reopening would pass even if
    // the tab were never reset.
    model.detailModel()->setTab(RouteDetailModel::Summary);
    m_scene.click(item(u"routeDetailClose"_s));
    EXPECT_FALSE(routes->detailRouteId());
    EXPECT_EQ(item(u"routeDetailName"_s), nullptr);
    m_scene.click(item(u"routeDetail"_s, item(u"routeRow_a"_s)));
    EXPECT_NE(item(u"routeDetailName"_s), nullptr);
    EXPECT_EQ(model.detailModel()->tab(), int(RouteDetailModel::Todo));
    // Clearing the id in the route state closes the sheet too, without a click: the sheet follows
    // that state and not its own button.
    routes->setDetailRouteId(std::nullopt);
    EXPECT_EQ(item(u"routeDetailName"_s), nullptr);

    m_scene.click(item(u"routeFollow"_s, hidden));
    EXPECT_EQ(routes->selectedRouteId(), u"b"_s);
    m_scene.click(item(u"routeVisibility"_s, hidden));
    EXPECT_TRUE(routes->hiddenRouteIds().isEmpty());
    // Route b is the followed one by now. Removing it leaves no followed route; the selection does
    // not jump to route a, which is still in the store.
    m_scene.click(item(u"routeRemove"_s, item(u"routeRow_b"_s)));
    EXPECT_FALSE(routes->selectedRouteId());
    EXPECT_EQ(store->activeRoutes().size(), 1u);
}

// Runs the detail on its own, without the panel, first wide enough for the table and then narrow
// enough for the cards. The steps build on one another: the progress set by the click on row 2 is
// what the later tabs and the compact layout are checked against.
TEST_P(NavigationRoutesViewTest, DetailShowsFiguresTabsAndRoadbook)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    store->sendRoute(viewRoute(u"a"_s));
    RouteDetailModel model(*store, *slowRoutes, Clock::shared(), [this] { return boat; });
    model.setRouteId(u"a"_s);
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/RouteDetailView.qml"_s), QSize(1100, 900),
                                    {{u"model"_s, QVariant::fromValue(&model)}});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(model.active());
    EXPECT_EQ(colour(view), palette.canvas);
    EXPECT_EQ(text(u"routeDetailSubtitle"_s), u"Lorient → Port-Tudy · 22 NM · 5 h"_s);
    EXPECT_EQ(text(u"routeDetailLine"_s), u"Position du bateau inconnue"_s);
    QQuickItem *table = item(u"roadbookTable"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(item(u"roadbookCards"_s), nullptr);
    EXPECT_NE(item(u"roadbookRow_0"_s), nullptr);
    // the roadbook's band colours by day, the palette's at night
    const bool night = GetParam().theme == PLTheme::NightRed;
    // By day the cells use band colours that are not the palette's, so the check only makes sense
    // at night.
    if (night) {
        EXPECT_EQ(foreignColours(u"roadbookCell"_s, palette), QStringList());
    }
    // One point without wind out of six is enough for the notice to appear.
    EXPECT_EQ(text(u"roadbookNotice"_s),
              u"Vent, allure et voiles manquent sur cette route : renvoyez le routage dans Navigation pour les obtenir."_s);
    screenshot(u"detail-wide"_s);
    // Scrolls to the right end. With a content 1400 wide in a table of 1100, contentX would become
    // 300.
    table->setProperty("contentX", table->property("contentWidth").toReal() - table->width());
    screenshot(u"detail-wide-scrolled"_s);

    // Acting on the third row makes index 2 the first point still to do, so rows 0 and 1 leave the
    // list of this tab.
    m_scene.click(item(u"roadbookAction"_s, item(u"roadbookRow_2"_s)));
    EXPECT_EQ(model.firstTodo(), 2);
    EXPECT_EQ(item(u"roadbookRow_0"_s), nullptr); // the points before it are done
    model.setTab(RouteDetailModel::All);
    // The tab with all points brings the done ones back, dimmed instead of removed.
    EXPECT_NEAR(item(u"roadbookRow_0"_s)->opacity(), 0.55, 1e-6);

    model.setTab(RouteDetailModel::Summary);
    EXPECT_EQ(item(u"roadbookTable"_s), nullptr);
    EXPECT_EQ(text(u"summarySailText"_s), u"80\u00A0% voile"_s);
    EXPECT_EQ(item(u"summaryMissing"_s), nullptr);
    // the shares and bars in their own colours by day, in the palette's at night
    const auto drawn = [&](const QColor &own) { return night ? palette.nightOf(own) : own; };
    EXPECT_EQ(colour(item(u"summarySail"_s)), drawn(QColor(u"#5cb98b"_s)));
    EXPECT_EQ(colour(item(u"summaryMotor"_s)), drawn(QColor(u"#d39541"_s)));
    if (night) {
        EXPECT_EQ(foreignColours(u"summaryShareBar"_s, palette), QStringList());
    }
    screenshot(u"detail-summary"_s);

    m_scene.resize(QSize(420, 900));
    model.setTab(RouteDetailModel::Todo);
    EXPECT_EQ(item(u"roadbookTable"_s), nullptr);
    // Card 2 is the first left to do: the progress survives the changes of tab and the resize.
    EXPECT_NE(item(u"roadbookCard_2"_s), nullptr);
    screenshot(u"detail-compact"_s);
}

// Takes one card through failure, running and success in that order. The failure comes first so
// that the running state also proves that the old message is taken away.
TEST_P(NavigationRoutesViewTest, RelaunchCardShowsEachState)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    ActiveNavigationRoute route = viewRoute(u"a"_s);
    // Without a summary the tab shows its "missing" text, the opposite of the previous test.
    route.summary.reset();
    store->sendRoute(route);
    RouteDetailModel model(*store, *slowRoutes, Clock::shared(), [this] { return boat; });
    model.setRouteId(u"a"_s);
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/RouteDetailView.qml"_s), QSize(760, 900),
                                    {{u"model"_s, QVariant::fromValue(&model)}});
    ASSERT_NE(view, nullptr);
    model.setTab(RouteDetailModel::Summary);
    EXPECT_NE(item(u"summaryMissing"_s), nullptr);
    EXPECT_EQ(item(u"routeRelaunchStatus"_s), nullptr);

    // The failure comes back at once, without the 60 s wait, and the button stays enabled for
    // another try.
    m_scene.click(item(u"routeRelaunchNow"_s)); // no boat position
    EXPECT_EQ(text(u"routeRelaunchText"_s), u"Recalcul impossible : Position du bateau inconnue."_s);
    EXPECT_EQ(colour(item(u"routeRelaunchText"_s)), palette.warn);
    EXPECT_TRUE(item(u"routeRelaunchNow"_s)->isEnabled());
    screenshot(u"relaunch-failed"_s);

    boat.lat = 47.01;
    boat.lon = -3.9;
    // boat is a plain field read through a lambda, so the model learns of the new position only
    // when told.
    model.refreshBoat();
    m_scene.click(item(u"routeRelaunchNow"_s));
    EXPECT_FALSE(item(u"routeRelaunchNow"_s)->isEnabled());
    EXPECT_NE(item(u"routeRelaunchSpinner"_s), nullptr);
    EXPECT_EQ(item(u"routeRelaunchStatus"_s), nullptr);
    // Only the relaunch button is blocked while the recalculation runs; opening in Routage stays
    // possible.
    EXPECT_TRUE(item(u"routeOpenInRouting"_s)->isEnabled());
    screenshot(u"relaunch-running"_s);

    // Advancing ends the relauncher's sleep; spinning the event loop then lets the rest of the
    // work reach the view.
    time.advance(60s);
    TestAsync::spin();
    EXPECT_EQ(text(u"routeRelaunchText"_s), u"Route recalculée et enregistrée dans Routage. Sortie du port impossible à "
                                            u"la voile : le départ est pris 1,5 NM plus loin, au large."_s);
    EXPECT_EQ(colour(item(u"routeRelaunchText"_s)), palette.ok);
    EXPECT_TRUE(item(u"routeRelaunchNow"_s)->isEnabled());
    screenshot(u"relaunch-done"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, NavigationRoutesViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
