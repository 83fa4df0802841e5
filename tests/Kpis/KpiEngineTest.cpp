// The KPI engine: trend arrows, the waypoint target and the navigation towards it, activation
// per vessel, the current sample against the true heading, and the displays kept until their
// data changes.

#include "Core/Fmt.h"
#include "Kpis/KpiEngine.h"

#include "KpiEngineFixture.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/Angle.h"
#include "Core/AppConfig.h"
#include "Design/Theme.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/KpiMath.h"
#include "Kpis/KpiTileModel.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/ReadingAge.h"
#include "Shared/TelemetryStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kEngineNow = 1'718'884'800'000; // 2024-06-20T12:00:00Z

struct TrendCase
{
    std::string name;
    const char16_t *id;
    double minutes;
    /** Seconds before the point at which the past sample lies. */
    double pastSeconds;
    double past;
    double now;
    std::optional<KpiTrend> trend;
    friend void PrintTo(const TrendCase &c, std::ostream *os) { *os << c.name; }
};

KpiSample engineSampleWith(const char16_t *id, qint64 t, double v)
{
    KpiSample s;
    s.t = t;
    const QStringView key(id);
    if (key == u"sog")
        s.sog = v;
    else if (key == u"tws")
        s.tws = v;
    else if (key == u"cog")
        s.cog = v;
    else if (key == u"twa") {
        s.heading = 0;
        s.twd = Angle::normalized(v);
    } else if (key == u"vmg_wind")
        s.sog = v;
    return s;
}

class KpiTrendTableTest : public ::testing::TestWithParam<TrendCase> {};
TEST_P(KpiTrendTableTest, ComparesWithTheSampleOneWindowBack)
{
    const TrendCase &c = GetParam();
    const std::vector<KpiSample> history{
        engineSampleWith(c.id, kEngineNow - qint64(c.pastSeconds * 1000), c.past)};
    EXPECT_EQ(KpiCompose::trend(c.id, engineSampleWith(c.id, kEngineNow, c.now), &history, c.minutes), c.trend);
}
INSTANTIATE_TEST_SUITE_P(KpiEngine, KpiTrendTableTest, ::testing::Values(
    TrendCase{"SpeedUp", u"sog", 1, 60, 5, 6, KpiTrend::up},
    TrendCase{"SpeedDown", u"tws", 1, 60, 12, 11.8, KpiTrend::down},
    TrendCase{"SpeedBelowATenthIsFlat", u"sog", 1, 60, 5, 5.09, std::nullopt},
    TrendCase{"SpeedOfATenthCounts", u"sog", 1, 60, 5, 5.125, KpiTrend::up},
    TrendCase{"AngleRight", u"cog", 1, 60, 10, 15, KpiTrend::right},
    TrendCase{"AngleLeftAcrossNorth", u"cog", 1, 60, 5, 355, KpiTrend::left},
    TrendCase{"AngleUnderTwoDegreesIsFlat", u"cog", 1, 60, 10, 11.9, std::nullopt},
    TrendCase{"TwaAcrossTheStern", u"twa", 1, 60, 179, -179, KpiTrend::right},
    TrendCase{"ShortWindowIsFifteenSeconds", u"sog", 0.1, 15, 5, 6, KpiTrend::up},
    TrendCase{"ShortWindowReachesBackQuarterMore", u"sog", 0.1, 18.75, 5, 6, KpiTrend::up},
    TrendCase{"ShortWindowNotFurther", u"sog", 0.1, 18.8, 5, 6, std::nullopt},
    TrendCase{"ShortWindowNotNearer", u"sog", 0.1, 11.2, 5, 6, std::nullopt},
    TrendCase{"ShortWindowQuarterLessCounts", u"sog", 0.1, 11.25, 5, 6, KpiTrend::up},
    TrendCase{"OtherIdsHaveNone", u"vmg_wind", 1, 60, 5, 6, std::nullopt}),
    [](const auto &row) { return row.param.name; });

TEST(KpiEngineTrend, ThePastSampleNearestTheTargetWinsAndTheFirstOfEqualOnes)
{
    const std::vector<KpiSample> history{engineSampleWith(u"sog", kEngineNow - 65'000, 7),
                                         engineSampleWith(u"sog", kEngineNow - 55'000, 3),
                                         engineSampleWith(u"sog", kEngineNow - 61'000, 5.95),
                                         engineSampleWith(u"sog", kEngineNow, 1)};
    // 61 s back is nearest to 60 s: 6 − 5.95 is under a tenth.
    EXPECT_EQ(KpiCompose::trend(u"sog", engineSampleWith(u"sog", kEngineNow, 6), &history, 1), std::nullopt);
    const std::vector<KpiSample> tie{engineSampleWith(u"sog", kEngineNow - 65'000, 7),
                                     engineSampleWith(u"sog", kEngineNow - 55'000, 3)};
    EXPECT_EQ(KpiCompose::trend(u"sog", engineSampleWith(u"sog", kEngineNow, 6), &tie, 1), KpiTrend::down);
}

SavedWaypoint engineWaypoint(const char *name, double lat, double lng)
{
    SavedWaypoint w;
    w.id = QString::fromLatin1(name);
    w.name = QString::fromLatin1(name);
    w.lat = lat;
    w.lng = lng;
    w.active = true;
    return w;
}

ActiveNavigationRoute engineRoute()
{
    ActiveNavigationRoute route;
    route.id = QStringLiteral("r1");
    for (const auto &[name, lat] : {std::pair{"A", 47.0}, std::pair{"B", 47.1}, std::pair{"C", 47.2}}) {
        NavigationRouteWaypoint p;
        p.name = QString::fromLatin1(name);
        p.lat = lat;
        p.lng = -3.0;
        route.waypoints.push_back(p);
    }
    return route;
}

TEST(KpiEngineTarget, FollowsTheActiveWaypointThenTheRouteThenThePlotter)
{
    const std::vector<ActiveNavigationRoute> routes{engineRoute()};
    PlotterWaypoint plotter;
    plotter.latitude = 46.0;
    plotter.longitude = -2.0;
    const auto name = [](const std::optional<KpiWaypointTarget> &t) { return t ? t->name : QStringLiteral("none"); };

    EXPECT_EQ(name(KpiCompose::waypointTarget(engineWaypoint("W", 46.5, -2.5), routes, 47.0, -3.0, plotter)), u"W");
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, routes, std::nullopt, std::nullopt, plotter)), u"A");
    // 0.2 NM from B: the next one. 0.2 NM from C, the last: C itself.
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, routes, 47.1 + 0.2 / 60, -3.0, plotter)), u"C");
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, routes, 47.2 - 0.2 / 60, -3.0, plotter)), u"C");
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, routes, 47.1 + 0.3 / 60, -3.0, plotter)), u"B");
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, {}, 47.0, -3.0, plotter)), u"Traceur");
    plotter.latitude.reset();
    EXPECT_EQ(name(KpiCompose::waypointTarget(std::nullopt, {}, 47.0, -3.0, plotter)), u"none");
}

TEST(KpiEngineTarget, NoArrivalTimeWithoutSpeedMadeGoodAboveFiveHundredths)
{
    const KpiWaypointTarget north{QStringLiteral("N"), 48.0, -3.0};
    KpiSample s;
    s.t = kEngineNow;
    s.lat = 47.0;
    s.lon = -3.0;
    s.cog = 0;
    s.sog = 0.05;
    auto n = KpiCompose::navigation(north, s);
    ASSERT_TRUE(n);
    EXPECT_NEAR(n->distanceNm, 60, 0.1);
    EXPECT_NEAR(n->bearing, 0, 1e-9);
    EXPECT_FALSE(n->durationMinutes);
    EXPECT_FALSE(n->eta);
    s.sog = 6;
    n = KpiCompose::navigation(north, s);
    ASSERT_TRUE(n && n->durationMinutes && n->eta);
    EXPECT_NEAR(*n->durationMinutes, n->distanceNm / 6 * 60, 1e-9);
    s.lat.reset();
    EXPECT_FALSE(KpiCompose::navigation(north, s));
}

class KpiEngineStoresTest : public ::testing::Test, protected KpiEngineStores {};

TEST_F(KpiEngineStoresTest, AManOverboardTargetOutranksTheGotoWhileTheAlertLasts)
{
    ASSERT_TRUE(nav.updateLibrary([](WaypointLibrary &library) { library.waypoints.push_back(engineWaypoint("Port", 46.5, -2.5)); }));
    feed({"$GPRMC,120000,A,4700.000,N,00300.000,W,6.0,0.0,200624,,,A"});
    ASSERT_TRUE(engine.waypointTarget());
    ASSERT_EQ(engine.waypointTarget()->name, u"Port");

    mob.setTarget(MobTarget{47.1, -3.0});
    const auto target = engine.waypointTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->name, u"MOB");
    const auto navigation = engine.waypoint();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->name, u"MOB");
    EXPECT_NEAR(navigation->distanceNm, 6, 0.05);
    EXPECT_NEAR(navigation->bearing, 0, 0.5);

    mob.setTarget(std::nullopt);
    ASSERT_TRUE(engine.waypointTarget());
    EXPECT_EQ(engine.waypointTarget()->name, u"Port") << "the GOTO comes back after the recovery";
}

TEST_F(KpiEngineStoresTest, ActivationStartsTheServicesOncePerVessel)
{
    selected = QStringLiteral("v1");
    engine.activate();
    EXPECT_EQ(history.vesselId(), QStringLiteral("v1"));
    EXPECT_EQ(polar.vesselId(), QStringLiteral("v1"));
    history.start(std::nullopt);
    engine.activate();
    EXPECT_EQ(history.vesselId(), std::nullopt) << "the same vessel starts nothing again";
    selected.reset();
    engine.activate();
    EXPECT_EQ(engine.activeVessel(), std::nullopt);
    EXPECT_EQ(polar.vesselId(), std::nullopt);
    selected = QStringLiteral("v2");
    engine.activate();
    EXPECT_EQ(history.vesselId(), QStringLiteral("v2"));
}

// A screen made before the vessel is selected (the shell of a start or a sign-in) activates
// the engine with no vessel; the selection that follows is served without another screen.
TEST_F(KpiEngineStoresTest, OnceActivatedTheEngineFollowsTheSelection)
{
    selected = QStringLiteral("v1");
    engine.followSelection();
    EXPECT_EQ(history.vesselId(), std::nullopt) << "no screen has asked for the KPIs yet";
    selected.reset();
    engine.activate();
    EXPECT_EQ(history.vesselId(), std::nullopt);
    selected = QStringLiteral("v1");
    engine.followSelection();
    EXPECT_EQ(engine.activeVessel(), QStringLiteral("v1"));
    EXPECT_EQ(history.vesselId(), QStringLiteral("v1"));
    EXPECT_EQ(polar.vesselId(), QStringLiteral("v1"));
    // a sign-out and the next sign-in, the screens staying
    engine.reset();
    selected.reset();
    engine.followSelection();
    EXPECT_EQ(history.vesselId(), std::nullopt);
    selected = QStringLiteral("v2");
    engine.followSelection();
    EXPECT_EQ(history.vesselId(), QStringLiteral("v2"));
    EXPECT_EQ(polar.vesselId(), QStringLiteral("v2"));
}

/** How the signed-in account leaves its vessel. */
struct KpiLeaveCase
{
    std::string name;
    bool signsOut;
    friend void PrintTo(const KpiLeaveCase &c, std::ostream *os) { *os << c.name; }
};

/** The program's engine, its history and its polar, over the program's client signed in to a devserver. */
class KpiEngineLeaveTest : public ::testing::TestWithParam<KpiLeaveCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // The server's simulated voyage runs up to its own time: the program's.
        (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kEngineNow)}});
        network = APIClient::shared().findChild<QNetworkAccessManager *>();
        ASSERT_NE(network, nullptr);
        QObject::connect(network, &QNetworkAccessManager::finished, &watch,
                         [this](QNetworkReply *reply) { asked << reply->url().path(); });
    }
    void TearDown() override
    {
        // The next case starts signed out.
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
    }
    [[nodiscard]] static bool isHistoryOrPolar(const QString &path, const QString &vesselId)
    {
        const QString prefix = u"/api/v1/vessels/"_s + vesselId + u'/';
        return path == prefix + u"history"_s || path == prefix + u"performance"_s;
    }
    /** The requests for the vessel's history or polar that reached their end, aborted ones included. */
    [[nodiscard]] qsizetype askedFor(const QString &vesselId) const
    {
        return std::count_if(asked.begin(), asked.end(),
                             [&](const QString &path) { return isHistoryOrPolar(path, vesselId); });
    }
    /** Those running now. */
    [[nodiscard]] qsizetype runningFor(const QString &vesselId) const
    {
        const auto replies = network->findChildren<QNetworkReply *>();
        return std::count_if(replies.begin(), replies.end(), [&](const QNetworkReply *reply) {
            return reply->isRunning() && isHistoryOrPolar(reply->url().path(), vesselId);
        });
    }

    DevServer server;
    TestAsync::VirtualTime time{kEngineNow};
    QNetworkAccessManager *network = nullptr;
    QObject watch;
    QStringList asked;
};

// Signing out or switching vessel stops the engine's reloads of the vessel left at once: its
// history and polar are forgotten and no timer asks for them again.
TEST_P(KpiEngineLeaveTest, NothingAsksForTheVesselLeftAnyMore)
{
    AuthStore &auth = AuthStore::shared();
    ASSERT_TRUE(TestAsync::await(auth.login(server.demoEmail(), server.demoPassword())));
    ASSERT_EQ(auth.user()->vessels.size(), 2u);
    // The demo account's first vessel has a voyage to load, its second lies in port.
    const QString left = auth.user()->vessels[0].id;
    const PLVessel other = auth.user()->vessels[1];
    TestAsync::await(auth.selectVessel(auth.user()->vessels[0]));
    KpiEngine::shared().activate();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return askedFor(left) >= 2 && !KpiHistory::shared().serverSamples().empty(); }));

    if (GetParam().signsOut)
        TestAsync::await(auth.logout());
    else
        TestAsync::await(auth.selectVessel(other));
    EXPECT_EQ(runningFor(left), 0) << "a load still running";
    TestAsync::spin();
    // the screens that asked for the KPIs are served the vessel switched to at once, nothing after a sign-out
    const std::optional<QString> followed = GetParam().signsOut ? std::nullopt : std::optional(other.id);
    EXPECT_EQ(KpiHistory::shared().vesselId(), followed) << "the history still follows the vessel left";
    EXPECT_TRUE(KpiHistory::shared().serverSamples().empty()) << "the vessel in port has no history";
    EXPECT_EQ(PolarProvider::shared().vesselId(), followed) << "the polar still follows the vessel left";
    const qsizetype before = askedFor(left);
    for (int turn = 0; turn < 4; ++turn) {
        time.advance(KpiHistory::kReloadInterval);
        TestAsync::spin(); // a reload due now has sent its request
        ASSERT_TRUE(TestAsync::spinUntil([&] { return runningFor(left) == 0; }));
    }
    EXPECT_EQ(askedFor(left), before) << "a timer of the vessel left still reloads it";
}

INSTANTIATE_TEST_SUITE_P(KpiEngine, KpiEngineLeaveTest,
                         ::testing::Values(KpiLeaveCase{"SignOut", true}, KpiLeaveCase{"VesselSwitch", false}),
                         [](const auto &row) { return row.param.name; });

// A boat state without a date (wind alone) is dated by the engine's own clock, not the program's.
TEST_F(KpiEngineStoresTest, AStateWithoutDateIsDatedByTheEnginesClock)
{
    Clock own;
    own.useVirtualTime(kStart + 3'600'000);
    KpiEngine dated{{&telemetry, &local, &nav, &preferences, &history, &polar, &uiState, &own, [this] { return selected; }}};
    feed({"$IIMWV,045.0,R,12.0,N,A"});
    ASSERT_TRUE(dated.current());
    EXPECT_EQ(dated.current()->t, kStart + 3'600'000);
}

TEST_F(KpiEngineStoresTest, NoSampleWithoutDataThenOneFromTheWindAlone)
{
    EXPECT_FALSE(engine.current());
    EXPECT_EQ(engine.display(QStringLiteral("sog")).value, QStringLiteral("—"));
    feed({"$IIMWV,045.0,R,12.0,N,A"});
    const auto sample = engine.current();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->aws, 12);
    EXPECT_FALSE(sample->lat);
}

// With a magnetic compass, the wind angle and every polar figure are taken against the true
// heading (12° magnetic, 2° west: 10° true), not against the magnetic one.
TEST_F(KpiEngineStoresTest, WindAngleAndPolarUseTheTrueHeading)
{
    feed({"$IIHDG,12.0,,,2.0,W", "$IIMWD,100.0,T,102.0,M,10.0,N,5.1,M", "$IIVHW,,T,,M,5.6,N,10.4,K"});
    ASSERT_TRUE(engine.current());
    EXPECT_NEAR(*engine.current()->heading, 10, 1e-9);

    const KpiDisplay twa = engine.display(QStringLiteral("twa"));
    EXPECT_EQ(twa.value, QStringLiteral("90"));
    EXPECT_EQ(twa.side, KpiDisplay::Side::starboard);
    // The polar gives exactly 7 kn at 10 kn and 90°.
    KpdOdaza grid{QStringLiteral("Essai"), {6, 10, 20}, {40, 90, 150}, {{4, 5, 4}, {5, 7, 6}, {6, 8, 9}}};
    const KpiValueInputs inputs{10, 0, &grid, nullptr, std::nullopt};
    const KpiSample sample = *engine.current();
    EXPECT_EQ(KpiValues::polarTarget(sample, &grid), 7);
    EXPECT_NEAR(*KpiValues::value(u"polar_pct", sample, nullptr, inputs), 80, 1e-9);
}

struct KpiHeadingCase
{
    std::string name;
    std::vector<const char *> sentences;
    const char *magnetic;
    const char *trueHeading;
    friend void PrintTo(const KpiHeadingCase &c, std::ostream *os) { *os << c.name; }
};

class KpiEngineHeadingTest : public ::testing::TestWithParam<KpiHeadingCase>, protected KpiEngineStores {};

// The "heading" row ("HDG", "Cap magnétique") shows the compass's heading, "heading_true" the true one.
TEST_P(KpiEngineHeadingTest, TheHeadingRowIsMagnetic)
{
    for (const char *sentence : GetParam().sentences)
        feed({sentence});
    EXPECT_EQ(engine.display(QStringLiteral("heading")).value, QString::fromUtf8(GetParam().magnetic));
    EXPECT_EQ(engine.display(QStringLiteral("heading_true")).value, QString::fromUtf8(GetParam().trueHeading));
}
INSTANTIATE_TEST_SUITE_P(KpiEngine, KpiEngineHeadingTest, ::testing::Values(
    KpiHeadingCase{"TrueAndMagneticHeadings", {"$IIHDT,240.3,T", "$IIHDG,241.5,,,1.2,W"}, "242", "240"},
    KpiHeadingCase{"CompassWithVariation", {"$IIHDG,12.0,,,2.0,W"}, "12", "—"},
    KpiHeadingCase{"CompassWithoutVariation", {"$IIHDG,12.0,,,,"}, "12", "—"},
    KpiHeadingCase{"TrueHeadingAndVariation", {"$IIHDT,240.3,T", "$IIRMC,120000,A,4745.000,N,00357.000,W,6.0,240.0,200624,1.2,W,A"},
                   "242", "240"},
    KpiHeadingCase{"TrueHeadingAloneHasNoMagnetic", {"$IIHDT,240.3,T"}, "—", "240"}),
    [](const auto &row) { return row.param.name; });

// The history's version tells readers when what they read of the older samples still holds.
TEST_F(KpiEngineStoresTest, TheHistoryKeepsItsVersionWhileItOnlyGrows)
{
    using namespace std::chrono_literals;
    TelemetryPoint point = {};
    point.lat = 47.75;
    point.lng = -3.95;
    point.sog = 6;
    const auto record = [&](int count) {
        for (int i = 0; i < count; ++i) {
            point.ts = time.clock().epochMs();
            telemetry.takePoint(point);
            time.advance(1s);
        }
    };
    record(10);
    const KpiEngine::HistoryView first = engine.history();
    ASSERT_EQ(first.samples.size(), 10u);
    record(3);
    const KpiEngine::HistoryView grown = engine.history();
    EXPECT_EQ(grown.samples.size(), 13u);
    EXPECT_EQ(grown.version, first.version) << "grown at its end";

    // A new polar may read the same samples otherwise, at the same address.
    Q_EMIT polar.polarChanged();
    const quint64 repolared = engine.history().version;
    EXPECT_NE(repolared, first.version);

    // The recorded states let go (a change of vessel): the history is made again.
    telemetry.reset();
    record(2);
    EXPECT_NE(engine.history().version, repolared);
}

TEST_F(KpiEngineStoresTest, DisplaysAreRenewedOnceAfterChangesAndNotOtherwise)
{
    QSignalSpy changed(&engine, &KpiEngine::displaysChanged);
    feed({"$IIMWV,045.0,R,12.0,N,A"});
    (void)engine.display(QStringLiteral("aws"));
    const quint64 first = engine.renewals();
    for (int i = 0; i < 5; ++i) {
        (void)engine.display(QStringLiteral("aws"));
        (void)engine.display(QStringLiteral("awa"));
    }
    TestAsync::spin();
    EXPECT_EQ(engine.renewals(), first) << "no change, no renewal";
    changed.clear();

    // Three changes in one turn: one renewal, one signal.
    feed({"$IIMWV,045.0,R,13.0,N,A"});
    feed({"$IIMWV,045.0,R,14.0,N,A"});
    feed({"$IIMWV,045.0,R,15.0,N,A"});
    EXPECT_EQ(engine.display(QStringLiteral("aws")).value, QStringLiteral("15,0"));
    EXPECT_EQ(engine.display(QStringLiteral("awa")).value, QStringLiteral("45"));
    EXPECT_EQ(engine.renewals(), first + 1);
    time.advance(KpiEngine::kNotifyInterval);
    EXPECT_EQ(changed.count(), 1);

    // A repeated value changes nothing in the boat state.
    changed.clear();
    feed({"$IIMWV,045.0,R,15.0,N,A"});
    TestAsync::spin();
    (void)engine.display(QStringLiteral("aws"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(engine.renewals(), first + 1);
}

// A wind feed talking ten times a second: the screens are told a few times a second, each
// time after a quiet interval, and the tile ends on the feed's last value.
TEST_F(KpiEngineStoresTest, AFastFeedIsToldAtTheEnginesPaceAndEndsOnItsLastValue)
{
    using namespace std::chrono_literals;
    KpiTileModel tile;
    tile.setEngine(&engine);
    tile.setKpiId(QStringLiteral("aws"));
    tile.componentComplete();
    std::vector<qint64> told;
    QObject::connect(&engine, &KpiEngine::displaysChanged, &engine,
                     [&] { told.push_back(time.clock().monotonicMs()); });
    QSignalSpy drawn(&tile, &KpiTileModel::changed);

    QString last;
    for (int i = 0; i < 30; ++i) {
        const double knots = 10.0 + 0.1 * i;
        last = Fmt::decimal(knots, 1);
        const QByteArray sentence = QStringLiteral("$IIMWV,045.0,R,%1,N,A").arg(QString::number(knots, 'f', 1)).toLatin1();
        feed({sentence.constData()});
        TestAsync::spin();
        time.advance(100ms);
    }
    time.advance(KpiEngine::kNotifyInterval);
    TestAsync::spin();

    ASSERT_FALSE(told.empty());
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_GE(told[i] - told[i - 1], KpiEngine::kNotifyInterval.count()) << "notification " << i;
    EXPECT_LE(drawn.count(), qsizetype(told.size()));
    EXPECT_EQ(engine.display(QStringLiteral("aws")).value, last);
    EXPECT_EQ(tile.valueText(), engine.display(QStringLiteral("aws")).valueWithSuffix());
    EXPECT_NE(tile.valueText().indexOf(last), -1) << qPrintable(tile.valueText());

    // Quiet again: the next change is told at once.
    const size_t before = told.size();
    time.advance(KpiEngine::kNotifyInterval);
    feed({"$IIMWV,045.0,R,20.0,N,A"});
    TestAsync::spin();
    EXPECT_EQ(told.size(), before + 1);

    // Another KPI changes: the engine tells, the wind speed tile has nothing new to draw.
    time.advance(KpiEngine::kNotifyInterval);
    drawn.clear();
    feed({"$IIMWV,090.0,R,20.0,N,A"});
    TestAsync::spin();
    EXPECT_EQ(told.size(), before + 2);
    EXPECT_EQ(drawn.count(), 0);
}

// A tile on a screen's pace keeps what it shows through the engine's changes and reads the
// engine at each beat, so it changes with the screen's other figures.
TEST_F(KpiEngineStoresTest, APacedTileReadsTheEngineAtItsBeatsOnly)
{
    using namespace std::chrono_literals;
    KpiPace pace;
    KpiTileModel tile;
    tile.setEngine(&engine);
    tile.setKpiId(QStringLiteral("aws"));
    tile.setPace(&pace);
    tile.componentComplete();
    feed({"$IIMWV,045.0,R,10.0,N,A"});
    TestAsync::spin();
    pace.tell();
    ASSERT_NE(tile.valueText().indexOf(QStringLiteral("10,0")), -1) << qPrintable(tile.valueText());

    QSignalSpy drawn(&tile, &KpiTileModel::changed);
    time.advance(KpiEngine::kNotifyInterval);
    feed({"$IIMWV,045.0,R,12.5,N,A"});
    TestAsync::spin();
    time.advance(KpiEngine::kNotifyInterval);
    ASSERT_EQ(engine.display(QStringLiteral("aws")).value, QStringLiteral("12,5"));
    EXPECT_EQ(drawn.count(), 0);
    EXPECT_NE(tile.valueText().indexOf(QStringLiteral("10,0")), -1) << qPrintable(tile.valueText());
    pace.tell();
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(tile.valueText(), engine.display(QStringLiteral("aws")).valueWithSuffix());
    pace.tell();
    EXPECT_EQ(drawn.count(), 1) << "a beat with nothing new draws nothing";
}

// A feed gone quiet: its last values stay, greyed with their age once older than the
// telemetry's staleness, the age moving on with no new data; a new sentence makes them fresh.
TEST_F(KpiEngineStoresTest, ValuesOlderThanTheStalenessCarryTheirAgeAsItGrows)
{
    using namespace std::chrono_literals;
    KpiTileModel tile;
    tile.setEngine(&engine);
    tile.setKpiId(QStringLiteral("aws"));
    tile.componentComplete();
    feed({"$IIMWV,045.0,R,12.0,N,A"});
    TestAsync::spin();
    ASSERT_EQ(engine.display(QStringLiteral("aws")).value, QStringLiteral("12,0"));
    EXPECT_FALSE(engine.display(QStringLiteral("aws")).isOld());
    EXPECT_FALSE(tile.isOld());

    time.advance(ReadingAge::kStaleAfter);
    TestAsync::spin();
    EXPECT_FALSE(engine.display(QStringLiteral("aws")).isOld()) << "exactly at the limit, still fresh";

    QSignalSpy changed(&engine, &KpiEngine::displaysChanged);
    time.advance(1s);
    TestAsync::spin();
    EXPECT_EQ(changed.count(), 1) << "turning old is told with no new data";
    const KpiDisplay old = engine.display(QStringLiteral("aws"));
    EXPECT_EQ(old.value, QStringLiteral("12,0")) << "the value stays";
    EXPECT_EQ(old.age, QStringLiteral("il y a 1 min"));
    EXPECT_TRUE(tile.isOld());
    EXPECT_EQ(tile.age(), QStringLiteral("il y a 1 min"));
    EXPECT_EQ(tile.valueColor(), Theme::shared().palette().inkMuted);
    EXPECT_NE(tile.accessibleText().indexOf(QStringLiteral("il y a 1 min")), -1) << qPrintable(tile.accessibleText());
    EXPECT_FALSE(engine.display(QStringLiteral("tws")).isOld()) << "no value, no age";

    // the words change at the next whole minute, and only then
    changed.clear();
    time.advance(28s);
    TestAsync::spin();
    EXPECT_EQ(changed.count(), 0);
    time.advance(1s);
    TestAsync::spin();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tile.age(), QStringLiteral("il y a 2 min"));

    time.advance(KpiEngine::kNotifyInterval);
    feed({"$IIMWV,045.0,R,13.0,N,A"});
    TestAsync::spin();
    EXPECT_FALSE(engine.display(QStringLiteral("aws")).isOld());
    EXPECT_FALSE(tile.isOld());
    EXPECT_EQ(tile.age(), QString());
}

} // namespace
