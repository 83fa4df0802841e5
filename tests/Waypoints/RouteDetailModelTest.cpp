// The route detail against a real navigation store and route state: its figures and dated line
// from the boat, the first point to do, its own 30 s clock in virtual time, the stored summary
// and the recalculation card over the page's scripted "route" service.
#include "NavLayerFixture.h"

#include "Core/AppConfig.h"
#include "Core/Fmt.h"
#include "Design/PLTone.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteDetailModel.h"
#include "Waypoints/RouteProgress.h"
#include "Waypoints/RouteRelauncher.h"
#include "Waypoints/RouteTexts.h"
#include "Waypoints/RoutingHandoff.h"

#include "Support/DevServer.h"


using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/** 12 points 0.1° apart eastwards from (47, -4), one an hour; point 2 planned `delayMin` minutes before now. */
ActiveNavigationRoute detailRoute(const QString &id, double delayMin = 0, int count = 12)
{
    // Point 2 comes two hours after the start, so a start two hours plus the delay ago puts it
    // `delayMin` minutes in the past. For 24 the route began 2 h 24 ago; for -65 point 2 is still
    // 65 minutes ahead. The product is taken before the cast, so 4.4 minutes keeps its fraction as
    // 264 000 ms.
    const qint64 start = Clock::shared().epochMs() - 2 * 3'600'000 - qint64(delayMin * 60'000);
    return eastboundRoute(id, count, start);
}

// Drives a RouteDetailModel over the fixture's store and route state. A test opens a route, places
// the boat, then reads the tiles: 0 is the delay, 1 the distance off the route, 2 the distance
// left and 3 the arrival.
class RouteDetailModelTest : public NavLayerFixture
{
protected:
    // Stores the route before the detail is pointed at its id. The tests then read it back as
    // activeRoutes()[0], also when a second route is opened after the first.
    void open(const ActiveNavigationRoute &route)
    {
        store->sendRoute(route);
        detail.setRouteId(route.id);
    }
    // Leaving `sog` out clears the speed of an earlier call, which is how a test goes back to a
    // boat without speed. The refresh is needed because `boat` is a plain value that signals
    // nothing.
    void boatAt(double lat, double lng, std::optional<double> sog = std::nullopt)
    {
        boat.lat = lat;
        boat.lon = lng;
        boat.sog = sog;
        detail.refreshBoat();
    }
    [[nodiscard]] RouteDetailModel::Tile tile(size_t i) const { return detail.figureTiles().at(i); }
    // The count of points left to do is part of the first tab's label, so the whole label is
    // compared.
    [[nodiscard]] QString todoLabel() const
    {
        return detail.tabOptions().front().toMap().value(u"label"_s).toString();
    }

    // Built after the base class, whose store and route state it refers to. The callback reads
    // `boat` at each call.
    RouteDetailModel detail{*store, *routes, Clock::shared(), [this] { return boat; }};
};

struct DelayCase
{
    // Becomes the suffix of the test's name, so it must be made of characters GoogleTest accepts
    // there, without spaces.
    const char *name;
    double delayMin;
    const char *value;
    PLTone::Tone tone;
};

class RouteDetailDelayTest : public RouteDetailModelTest, public ::testing::WithParamInterface<DelayCase>
{
};

TEST_P(RouteDetailDelayTest, ShowsTheDelayAtTheBoatsPlaceOnTheRoute)
{
    open(detailRoute(u"a"_s, GetParam().delayMin));
    // The points start at longitude -4 and lie 0.1° apart, so -3.8 is point 2. No speed is given,
    // which makes the tile show the delay at this point and not one at the arrival.
    boatAt(47, -3.8); // on point 2
    EXPECT_EQ(tile(0).label, u"Avance / retard"_s);
    EXPECT_EQ(tile(0).value.toStdString(), GetParam().value);
    EXPECT_EQ(tile(0).tone, int(GetParam().tone));
}

INSTANTIATE_TEST_SUITE_P(Rows, RouteDetailDelayTest,
                         ::testing::Values(DelayCase{"OnTime", 4.4, "À l’heure", PLTone::Tone::Neutral},
                                           DelayCase{"Late", 4.6, "5 min de retard", PLTone::Tone::Danger},
                                           DelayCase{"Early", -65, "1 h 05 d’avance", PLTone::Tone::Ok}),
                         [](const auto &info) { return std::string(info.param.name); });

// 24 minutes behind the plan at point 2, yet some 2 h 30 ahead of the planned arrival at 6 kn
// (the plan makes 4.1 kn): the delay shown is the arrival's, beside the arrival time it shows.
TEST_F(RouteDetailModelTest, WithASpeedTheDelayIsThatOfTheArrivalShownBesideIt)
{
    // Nine legs of about 4.1 NM remain after point 2, some 37 NM, or about 6.1 h at 6 kn. The plan
    // has 9 h less the 24 minutes already lost, 8.6 h, so the boat is late here and yet early at
    // the arrival.
    open(detailRoute(u"a"_s, 24));
    const ActiveNavigationRoute route = store->activeRoutes()[0];
    const auto progress = RouteProgress::compute(route.waypoints, {47, -3.8}, 6.0, Clock::shared().now());
    ASSERT_TRUE(progress && progress->arrivalAtSog);
    // These two checks make sure that the delays have opposite signs; otherwise the test could not
    // tell which of them the tile shows.
    ASSERT_GT(progress->delayMin, 20);
    ASSERT_LT(progress->arrivalDelayMin(), -120);
    boatAt(47, -3.8, 6.0);
    EXPECT_EQ(tile(0).value, RouteProgress::formatDelay(progress->arrivalDelayMin()).label);
    EXPECT_TRUE(tile(0).value.endsWith(u"d’avance"_s));
    EXPECT_EQ(tile(0).tone, int(PLTone::Tone::Ok));
    EXPECT_EQ(tile(3).label, u"Arrivée"_s);
    EXPECT_EQ(tile(3).value, Fmt::hourMinute(progress->arrivalAtSog->toMSecsSinceEpoch()));

    boatAt(47, -3.8); // no speed: the delay at the boat's point, as before
    EXPECT_EQ(tile(0).value, u"24 min de retard"_s);
}

TEST_F(RouteDetailModelTest, WithoutABoatPositionEveryFigureIsADashAndEveryPointIsToDo)
{
    open(detailRoute(u"a"_s));
    ASSERT_TRUE(detail.found());
    EXPECT_EQ(detail.name(), u"Route a"_s);
    EXPECT_EQ(detail.subtitle(), u"Départ → Arrivée"_s);
    ASSERT_EQ(detail.figureTiles().size(), 4u);
    for (const auto &figure : detail.figureTiles()) {
        EXPECT_EQ(figure.value, u"—"_s) << figure.label.toStdString();
        EXPECT_EQ(figure.tone, int(PLTone::Tone::Neutral));
    }
    EXPECT_EQ(detail.line(), u"Position du bateau inconnue"_s);
    EXPECT_EQ(detail.firstTodo(), 0);
    EXPECT_EQ(todoLabel(), u"Reste à faire · 12"_s);

    // a point chosen by hand moves the count at once, position or not
    routes->setTarget(4, store->activeRoutes()[0]);
    // Points 4 to 11 remain, 12 - 4 = 8, and the roadbook of the tab open by default lists just
    // those.
    EXPECT_EQ(detail.firstTodo(), 4);
    EXPECT_EQ(todoLabel(), u"Reste à faire · 8"_s);
    EXPECT_EQ(detail.roadbook()->rowCount(), 8);
}

TEST_F(RouteDetailModelTest, TheLineTellsWhereTheArrivalComesFrom)
{
    open(detailRoute(u"a"_s));
    const ActiveNavigationRoute route = store->activeRoutes()[0];
    // The boat is moved due north of point 2 below, so this point's time stays the one planned for
    // its place.
    const QDateTime planned = QDateTime::fromString(route.waypoints[2].eta, Qt::ISODateWithMs);
    const QDateTime arrival = QDateTime::fromString(route.waypoints.back().eta, Qt::ISODateWithMs);

    // One minute of latitude is one nautical mile, so 1.9 / 60 of a degree puts the boat 1.9 NM
    // off. With 2.1 further down, the two values enclose the limit at which the tile turns red.
    boatAt(47 + 1.9 / 60, -3.8); // 1.9 NM off, no speed
    EXPECT_EQ(tile(1).value, u"1,9"_s);
    EXPECT_EQ(tile(1).tone, int(PLTone::Tone::Neutral));
    EXPECT_EQ(detail.line(), u"Prévu ici à "_s + RouteTexts::when(planned) + u" · arrivée prévue par le routage "_s
                                 + RouteTexts::relative(arrival, detail.now()));
    // Without a speed the arrival tile falls back to the time planned by the routing.
    EXPECT_EQ(tile(3).value, Fmt::hourMinute(arrival.toMSecsSinceEpoch()));

    boatAt(47 + 2.1 / 60, -3.8); // 2.1 NM off: the route may need recalculating
    EXPECT_EQ(tile(1).tone, int(PLTone::Tone::Danger));
    EXPECT_TRUE(detail.line().endsWith(u" · Routage à relancer ?"_s));

    boatAt(47 + 2.1 / 60, -3.8, 6); // under way: arrival at the boat's speed, no hint
    const auto progress = RouteProgress::compute(route.waypoints, {*boat.lat, *boat.lon}, 6, detail.now());
    ASSERT_TRUE(progress && progress->arrivalAtSog);
    EXPECT_EQ(tile(3).value, Fmt::hourMinute(progress->arrivalAtSog->toMSecsSinceEpoch()));
    EXPECT_EQ(detail.line(), u"Prévu ici à "_s + RouteTexts::when(planned) + u" · arrivée au SOG actuel · routage : "_s
                                 + RouteTexts::when(arrival));
    // Whole miles for the long route; the three-point route at the end, with two legs and some 8
    // NM left, gets one decimal.
    EXPECT_EQ(tile(2).value, QString::asprintf("%.0f", progress->remainingNm));

    // A speed is given, but 0.4 kn is treated like none: the line names the routing as the source
    // of the arrival again.
    boatAt(47, -3.8, 0.4); // too slow to extrapolate
    EXPECT_TRUE(detail.line().contains(u" · arrivée prévue par le routage "_s));

    open(detailRoute(u"b"_s, 0, 3));
    boatAt(47, -4);
    EXPECT_EQ(tile(2).value, Fmt::decimal(RouteProgress::compute(store->activeRoutes()[0].waypoints,
                                                                              {47, -4}, std::nullopt, detail.now())
                                                           ->remainingNm,
                                        1));
}

TEST_F(RouteDetailModelTest, ItsClockMovesEveryThirtySecondsWhileShown)
{
    open(detailRoute(u"a"_s));
    boatAt(47, -3.8);
    // This tab lists all the points, so a tick that wrongly rebuilt the roadbook would show as a
    // model reset.
    detail.setTab(RouteDetailModel::All);
    const QDateTime opened = detail.now();
    // Taken before the activation, so the check after the first tick proves that switching on and
    // ticking together cost a single computation of the figures.
    const int runs = detail.figureRuns();
    int roadbookResets = 0;
    QObject::connect(detail.roadbook(), &QAbstractItemModel::modelReset, [&roadbookResets] { ++roadbookResets; });
    detail.setActive(true);
    // 29 s and then 1 s: nothing may move just before the thirtieth second, and the time must move
    // on it.
    time.advance(29s);
    TestAsync::spin();
    EXPECT_EQ(detail.now(), opened);
    time.advance(1s);
    TestAsync::spin();
    EXPECT_EQ(detail.now(), opened.addSecs(30));
    EXPECT_EQ(detail.figureRuns(), runs + 1);
    EXPECT_EQ(roadbookResets, 0); // the tick moves the times, the rows stay
    time.advance(30s);
    TestAsync::spin();
    EXPECT_EQ(detail.now(), opened.addSecs(60));

    // Ten seconds into the third wait, 70 s after opening. Once the detail is inactive, the
    // further minute below no longer moves its time.
    time.advance(10s);
    detail.setActive(false); // the cut sleep still sets the time once
    TestAsync::spin();
    EXPECT_EQ(detail.now(), opened.addSecs(70));
    time.advance(60s);
    TestAsync::spin();
    EXPECT_EQ(detail.now(), opened.addSecs(70));
}

TEST_F(RouteDetailModelTest, ARouteThatLeavesTheListLeavesTheDetailEmpty)
{
    open(detailRoute(u"a"_s));
    detail.setTab(RouteDetailModel::All);
    EXPECT_EQ(detail.roadbook()->rowCount(), 12);
    // The route goes while the detail still has its id: the detail is then not found, and its rows
    // and count must drop to zero without a new setRouteId().
    routes->removeRoute(u"a"_s);
    EXPECT_FALSE(detail.found());
    EXPECT_EQ(detail.roadbook()->rowCount(), 0);
    EXPECT_EQ(todoLabel(), u"Reste à faire · 0"_s);
}

NavigationRouteSummary detailSummary()
{
    // Leaves out the average speed, gust, wave and current, the manoeuvre counts, the sails and
    // the speed bands, so that each test can add what it is about.
    NavigationRouteSummary s;
    s.distanceNm = 41.6;
    s.durationH = 7.5;
    s.sailPercent = 62.5;
    s.motorPercent = 37.4;
    s.averageTwsKn = 12.5;
    s.maxTwsKn = 18;
    s.maxGustKn = 24;
    s.maxWaveM = 1.8;
    s.pointOfSail = {{u"close_hauled"_s, u"Près"_s, 2.5, 33.3}, {u"unknown"_s, u"Autre"_s, 0, 0}};
    // 1.995 h is 119.7 minutes. Rounding to whole minutes before splitting into hours gives "2 h",
    // where rounding the minutes alone would give 1 h 60.
    s.windBands = {{u"moderate"_s, u"Modéré"_s, 1.995, 100}};
    return s;
}

TEST(RouteDetailSummaryTest, FiguresFollowWhatTheSummaryHolds)
{
    NavigationRouteSummary s = detailSummary();
    auto tiles = RouteDetailModel::summaryFigures(s);
    // Wind, gusts and waves. A pair with one value keeps its tile, with a dash for the other,
    // while speed and current have no value at all and get no tile.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].label, u"Vent moy. / max"_s);
    EXPECT_EQ(tiles[0].value, u"12,5 / 18"_s);
    EXPECT_EQ(tiles[0].unit, u"kn"_s);
    EXPECT_EQ(tiles[1].value, u"— / 24"_s);
    EXPECT_EQ(tiles[2].value, u"— / 1,8"_s);

    s.averageSogKn = 5.27;
    s.averageCurrentKn = 0.8;
    s.gybeCount = 2; // no tack count: no manoeuvres tile
    tiles = RouteDetailModel::summaryFigures(s);
    ASSERT_EQ(tiles.size(), 5u);
    // Speed takes the first place and pushes the others down, and the current comes last, hence
    // the indices 0 and 4.
    EXPECT_EQ(tiles[0].label, u"SOG moy. / max"_s);
    EXPECT_EQ(tiles[0].value, u"5,3 / —"_s);
    EXPECT_EQ(tiles[4].label, u"Courant moy."_s);
    s.gybeCount.reset();
    // The tack count decides whether the tile exists: with it, a missing gybe count reads as 0,
    // whereas gybes alone showed no tile above.
    s.tackCount = 3;
    tiles = RouteDetailModel::summaryFigures(s);
    EXPECT_EQ(tiles.back().label, u"Manœuvres"_s);
    EXPECT_EQ(tiles.back().value, u"3 virements · 0 empannage"_s);
    EXPECT_EQ(tiles.back().unit, QString());
}

TEST(RouteDetailSummaryTest, FiguresShowTheRoutersValuesToTheTenth)
{
    // the router hands over averages and maxima with all their digits
    NavigationRouteSummary s = detailSummary();
    s.averageSogKn = 6.048;
    s.maxSogKn = 7.96;
    s.averageTwsKn = 10.561;
    s.maxTwsKn = 14.437;
    s.averageGustKn = 13.04;
    s.maxGustKn = 19.999;
    s.averageWaveM = 2.2;
    s.maxWaveM = 2.497;
    s.averageCurrentKn = 0.3333;
    struct Row
    {
        QString label;
        QString value;
    };
    // Values are rounded first and then lose a zero decimal: 6.048 becomes 6.0 and shows "6",
    // 19.999 shows "20", and 2.497 keeps its decimal as "2,5".
    const std::vector<Row> rows{{u"SOG moy. / max"_s, u"6 / 8"_s},          {u"Vent moy. / max"_s, u"10,6 / 14,4"_s},
                                {u"Rafales moy. / max"_s, u"13 / 20"_s},    {u"Vagues moy. / max"_s, u"2,2 / 2,5"_s},
                                {u"Courant moy."_s, u"0,3"_s}};
    const auto tiles = RouteDetailModel::summaryFigures(s);
    // Stops the test on a different count, since the loop indexes both lists by the same number.
    ASSERT_EQ(tiles.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(tiles[i].label, rows[i].label);
        EXPECT_EQ(tiles[i].value, rows[i].value) << qPrintable(rows[i].label);
    }
}

TEST(RouteDetailSummaryTest, DistributionsKeepTheirOrderColoursAndLabels)
{
    NavigationRouteSummary s = detailSummary();
    auto blocks = RouteDetailModel::summaryDistributions(s);
    ASSERT_EQ(blocks.size(), 2u); // no sails, no speed bands
    EXPECT_EQ(blocks[0].title, u"Allures"_s);
    EXPECT_EQ(blocks[0].emptyText, QString());
    ASSERT_EQ(blocks[0].shares.size(), 2u);
    EXPECT_EQ(blocks[0].shares[0].label, u"Près · < 60°"_s);
    // 2.5 h reads "2 h 30" and 33.3 % reads "33", with a no-break space before the sign so that
    // the two never part at a line end.
    EXPECT_EQ(blocks[0].shares[0].figures, u"2 h 30 · 33\u00A0%"_s);
    EXPECT_EQ(blocks[0].shares[0].color, u"#0c78f0"_s);
    EXPECT_NEAR(blocks[0].shares[0].fraction, 0.333, 1e-12);
    EXPECT_EQ(blocks[0].shares[1].color, u"#878f98"_s);
    EXPECT_EQ(blocks[0].shares[1].label, u"Autre"_s);
    EXPECT_EQ(blocks[1].title, u"Force du vent"_s);
    EXPECT_EQ(blocks[1].shares[0].figures, u"2 h · 100\u00A0%"_s);

    s.pointOfSail.clear(); // all under engine
    s.windBands.clear();
    // The key decides for the second entry: it is shown as "Hors plage" in the neutral grey
    // although the item's own label is "x".
    s.sailUsage = {{u"sail:Génois"_s, u"Génois"_s, 1, 50}, {u"sail:Hors plage"_s, u"x"_s, 1, 50}};
    s.sogBands = std::vector<RouteDistributionItem>{};
    blocks = RouteDetailModel::summaryDistributions(s);
    // Sails now have a block. The speed bands are set but empty and still get none, while the wind
    // keeps its block even with no shares in it.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].emptyText, u"Cette route est entièrement au moteur."_s);
    EXPECT_EQ(blocks[1].title, u"Voiles utilisées"_s);
    EXPECT_EQ(blocks[1].shares[0].color, NavStyle::routeColorHex(u"sail:Génois"_s));
    EXPECT_EQ(blocks[1].shares[1].color, u"#878f98"_s);
    EXPECT_EQ(blocks[1].shares[1].label, u"Hors plage"_s);
    EXPECT_EQ(blocks[2].title, u"Force du vent"_s);
    EXPECT_TRUE(blocks[2].shares.empty());

    s.sogBands = std::vector<RouteDistributionItem>{{u"sog_4_6"_s, u"4–6"_s, 1, 150}};
    blocks = RouteDetailModel::summaryDistributions(s);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3].title, u"Vitesse fond"_s);
    EXPECT_EQ(blocks[3].shares[0].fraction, 1.0); // a share past 100 % fills the row, no more
}

TEST_F(RouteDetailModelTest, TheSailAndMotorBarNeverOverflows)
{
    ActiveNavigationRoute route = detailRoute(u"a"_s);
    route.summary = detailSummary();
    open(route);
    // 62.5 rounds up to 63 and 37.4 down to 37, so the texts add up to 100. The shares that size
    // the bar keep the unrounded values.
    EXPECT_EQ(detail.sailText(), u"63\u00A0% voile"_s);
    EXPECT_EQ(detail.motorText(), u"37\u00A0% moteur"_s);
    EXPECT_DOUBLE_EQ(detail.sailShare(), 0.625);
    EXPECT_DOUBLE_EQ(detail.motorShare(), 0.374);

    route.summary->sailPercent = 80;
    route.summary->motorPercent = 60; // 140 % in all
    // Sending a route under the same id replaces the stored one, and the detail follows without
    // being opened again.
    store->sendRoute(route);
    EXPECT_DOUBLE_EQ(detail.sailShare(), 0.8);
    // The sail keeps its 0.8 and the motor gets what is left of the bar, 1 - 0.8 = 0.2, instead of
    // its own 0.6. The subtraction is not exact in binary, hence the tolerance.
    EXPECT_NEAR(detail.motorShare(), 0.2, 1e-12);
    EXPECT_EQ(detail.subtitle(), u"Départ → Arrivée · 42 NM · 7 h 30"_s);
}

/**
 * The recalculation card over a route state whose run goes through the page's "route" service,
 * answered from a script, and saves into the devserver's account.
 */
class RouteDetailRelaunchTest : public RouteDetailModelTest
{
protected:
    RouteDetailRelaunchTest()
    {
        // A coroutine that may wait before it answers. Its parameters are taken by value, so they
        // live in its own frame across the wait.
        services.setPageCall([this](QString function, JSONValue) -> QCoro::Task<JSONValue> {
            EXPECT_EQ(function, u"route"_s);
            // Counted before the wait, so a call whose answer has not come yet is included.
            ++calls;
            if (answerAfter > 0s)
                co_await Clock::shared().sleep(answerAfter);
            // The answer is taken from the script when the wait ends, not when the call comes in.
            // Once the script runs out, the reply is an empty JSON value.
            const JSONValue reply = answers.empty() ? JSONValue() : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            co_return reply;
        });
        services.setReady(true);
        // Has to come before the login, which must reach the test server.
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        // A route state of its own instead of the fixture's, because this one is given a callback
        // that really runs the relauncher.
        scripted = std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); },
            [this](ActiveNavigationRoute route, JSONValue request, QString name, CancelToken cancel) {
                return RouteRelauncher::relaunch(std::move(route), std::move(request), std::move(name),
                                                 {services, client, *store}, std::move(cancel));
            },
            {}});
        card = std::make_unique<RouteDetailModel>(*store, *scripted, Clock::shared(), [this] { return boat; });
        // A second detail over the same route state but on another route, to check that a run's
        // outcome shows on its own route's card and nowhere else.
        other = std::make_unique<RouteDetailModel>(*store, *scripted, Clock::shared(), [this] { return boat; });
        store->sendRoute(detailRoute(u"b"_s));
        store->sendRoute(detailRoute(u"a"_s));
        card->setRouteId(u"a"_s);
        other->setRouteId(u"b"_s);
    }
    static JSONValue found()
    {
        // The shape of a successful reply: `ok` with a `value` holding the routes and the
        // forecast's run time. The literal is dereferenced unchecked, so it must stay valid JSON.
        return JSONValue::object(
            {{"ok", true},
             {"value", *JSONValue::from(QByteArray(R"({"routes":[{"profile":"fastest","points":[{"lat":47,"lon":-3.8}]}],
                 "forecast":{"modelRunAt":"2024-06-01T12:00:00Z"}})"))}});
    }
    static JSONValue none(const char *code)
    {
        // The shape of a refusal: `code` is for the program, and `error` is the text that ends up
        // in the card's message.
        return JSONValue::object({{"ok", false}, {"error", "Pas de route."}, {"code", code}});
    }
    /** Presses "Recalculer maintenant" and lets what is due run. */
    void press(RouteDetailModel &model)
    {
        model.relaunchNow();
        TestAsync::spin();
    }
    /** Lets the scripted answers come, then waits for the saving on the devserver. */
    void finish()
    {
        // One advance per scripted answer, with a spin after each, because a second call starts
        // its own wait only after the first answer has been handled. Three rounds cover the two
        // calls of the longest script.
        for (int i = 0; i < 3; ++i) {
            time.advance(answerAfter);
            TestAsync::spin();
        }
        // The saving goes over a real connection that virtual time does not drive, so this waits
        // until the run is over.
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !card->relaunchRunning(); }));
    }

    // The server and the engine stand before the route state and the cards that use them, so they
    // are destroyed after them.
    DevServer server;
    MapEngine services{u"services"_s};
    std::vector<JSONValue> answers;
    // Zero makes the service answer without waiting.
    std::chrono::seconds answerAfter{0};
    int calls = 0;
    std::unique_ptr<NavRouteState> scripted;
    std::unique_ptr<RouteDetailModel> card;
    std::unique_ptr<RouteDetailModel> other;
};

TEST_F(RouteDetailRelaunchTest, WithoutABoatPositionItFailsAtOnce)
{
    press(*card);
    EXPECT_FALSE(card->relaunchRunning());
    EXPECT_TRUE(card->relaunchFailed());
    EXPECT_EQ(card->relaunchText(), u"Recalcul impossible : Position du bateau inconnue."_s);
    EXPECT_EQ(other->relaunchText(), QString());
    // The missing position is noticed before the "route" service is asked at all.
    EXPECT_EQ(calls, 0);
}

TEST_F(RouteDetailRelaunchTest, RunsThenTellsTheOutcomeToThisRouteOnly)
{
    boatAt(47, -3.85);
    answerAfter = 5s;
    // The first refusal says that no route leaves from the boat, which makes the relauncher ask
    // again from a start further out. The second answer succeeds, hence two calls and the sentence
    // about the 1,5 NM.
    answers = {none("NO_FEASIBLE_ROUTE"), found()};
    press(*card);
    EXPECT_TRUE(card->relaunchRunning());
    EXPECT_EQ(card->relaunchText(), QString());
    EXPECT_FALSE(other->relaunchRunning());
    press(*other); // one recalculation at a time
    // The press on the other card was ignored: the run in progress is still that of route a.
    EXPECT_EQ(scripted->relaunch()->routeId, u"a"_s);

    finish();
    EXPECT_FALSE(card->relaunchFailed());
    EXPECT_EQ(card->relaunchText(), u"Route recalculée et enregistrée dans Routage. Sortie du port impossible à la "
                                    u"voile : le départ est pris 1,5 NM plus loin, au large."_s);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(card->found()); // the new route took the old one's place under the same id
    EXPECT_EQ(other->relaunchText(), QString());
}

TEST_F(RouteDetailRelaunchTest, AFailureOrTheTimeLimitEndsTheRun)
{
    boatAt(47, -3.85);
    // A single answer is scripted because this code ends the run, unlike NO_FEASIBLE_ROUTE, and
    // the reply's own text completes the message.
    answers = {none("WEATHER_MISSING")};
    press(*card);
    finish();
    EXPECT_TRUE(card->relaunchFailed());
    EXPECT_EQ(card->relaunchText(), u"Recalcul impossible : Pas de route."_s);

    // Longer than the time allowed for a run, so the limit strikes while the service is still
    // waiting to answer.
    answerAfter = 400s;
    answers = {found()};
    press(*card);
    EXPECT_TRUE(card->relaunchRunning());
    time.advance(NavRouteState::kRelaunchLimit);
    TestAsync::spin();
    EXPECT_FALSE(card->relaunchRunning());
    // The time limit ends the run as a failure with its own text, in the same sentence as a
    // refusal by the service.
    EXPECT_EQ(card->relaunchText(), u"Recalcul impossible : "_s + NavRouteState::kRelaunchTooLongText);
    time.advance(200s); // the late answer replaces nothing
    TestAsync::spin();
    EXPECT_EQ(card->relaunchText(), u"Recalcul impossible : "_s + NavRouteState::kRelaunchTooLongText);
}

TEST_F(RouteDetailRelaunchTest, AdjustingHandsTheRouteToRoutingAndClosesTheDetail)
{
    // Opening the detail is part of the route state, so the handoff can close it by clearing this
    // id.
    scripted->setDetailRouteId(u"a"_s);
    card->openInRouting();
    EXPECT_FALSE(scripted->detailRouteId());
    EXPECT_TRUE(RoutingHandoff::shared().pending());
    // The handoff is shared by the whole process, so a route left pending here would show up in
    // later tests.
    RoutingHandoff::shared().setPending(std::nullopt);
}

} // namespace
