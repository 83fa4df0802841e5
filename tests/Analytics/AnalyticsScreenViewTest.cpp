// The analysis screen's view against the stand-in server in virtual time, in each theme: the
// page as it loads (screenshots), a change of window, the offline banner on a fault, the
// records card's states, and a window switched over and over while loads are under way.

#include "AnalyticsWorld.h"

#include "Analytics/AnalyticsScreenModel.h"
#include "Core/AppConfig.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both clocks start from this one instant: the server is given it through its "clock" hook and the
// program through VirtualTime, so what the server counts as now is also now for the screen.
constexpr qint64 kViewNow = 1'705'658'400'000;
const QUrl kScreenFile(QStringLiteral("qrc:/PelorinLink/Analytics/qml/AnalyticsScreen.qml"));

// Each test starts signed in, with the first vessel chosen but no screen yet, so it can place
// faults before open() starts the first loads. The suite's parameter is the theme.
class AnalyticsScreenViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The base URL and the server's clock come before the login, which is the first request
        // the client makes. A failed assertion here skips the test body, yet TearDown still runs,
        // with `screen` null.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kViewNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
        world.vessel = sailing;
        // The selection mixes speeds and angles, so both the speed panel and the angle panel have
        // something to chart.
        world.settings.insert(AnalyticsModel::kMetricsKey, QStringLiteral("sog,tws,aws,cog,heading"));
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        // The QML root holds a plain pointer to the model as its `screen` property, so the scene
        // closes before the model is destroyed.
        scene.close();
        screen.reset();
        scene.tearDown();
    }

    // A fault is tied to one path, and so to one vessel: the other vessel's requests don't match
    // it. Status 0 with a delay is used below to hold answers back while the screen is still
    // expected not to go offline.
    void fail(const QString &path, int status, int delayMs = 0)
    {
        server.addFault(DevServerFault(path).status(status).delayMs(delayMs));
    }
    static QString historyPath(const QString &vessel) { return QStringLiteral("/api/v1/vessels/") + vessel + QStringLiteral("/history"); }
    static QString recordsPath(const QString &vessel)
    {
        return QStringLiteral("/api/v1/vessels/") + vessel + QStringLiteral("/speed-records");
    }

    /** The screen shown, its first loads ended and the page laid out for them. */
    QQuickItem *open(QSize size = QSize(1100, 1700))
    {
        // The model is made here and not in SetUp, so faults and settings placed earlier in a test
        // already apply to its first loads.
        screen = std::make_unique<AnalyticsScreenModel>(world.services(), world.options());
        QQuickItem *root = scene.open(kScreenFile, size, {{QStringLiteral("screen"), QVariant::fromValue(screen.get())}});
        settled();
        return root;
    }
    void settled()
    {
        // History and records load separately, so both have to end. A wait that runs out is
        // recorded by EXPECT without stopping the test; the spin and layout then let the items
        // catch up with the model before they are looked up.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !screen->loading() && screen->recordsState() != u"loading"; }));
        TestAsync::spin();
        scene.layOut();
    }
    /** Moves the program's and the server's virtual clocks on together. */
    void advance(int ms)
    {
        time.advance(std::chrono::milliseconds(ms));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), ms}});
    }
    bool shows(const QString &name) { return scene.item(name) != nullptr; }

    /** The segment of the window picker that reads `label`. */
    QQuickItem *segment(const QString &label)
    {
        QQuickItem *picker = scene.item(QStringLiteral("analyticsWindow"));
        return picker ? TestQuick::segment(picker, label) : nullptr;
    }

    /** Whether `color` shows somewhere inside `item` on the window's picture. */
    bool painted(QQuickItem *item, const QColor &color)
    {
        const QImage image = scene.grab();
        // Item boxes are in scene units and the picture in device pixels, hence the scaling: at a
        // ratio of 2, a box from x 10 to 20 is read at pixels 20, 22 … 38. Every second pixel each
        // way is enough to find a curve.
        const qreal dpr = image.devicePixelRatio();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        for (int y = int(box.top() * dpr); y < int(box.bottom() * dpr); y += 2) {
            for (int x = int(box.left() * dpr); x < int(box.right() * dpr); x += 2) {
                // Blended edges shift a colour a little, so each channel may be off by up to 23: a
                // red of 200 accepts 177 to 223.
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24
                    && std::abs(c.blue() - color.blue()) < 24)
                    return true;
            }
        }
        return false;
    }

    // The order of these members matters: the client takes the clock of `time`, and the world
    // takes both. Destruction runs the other way, so the screen goes before the world whose
    // services it was given.
    DevServer server;
    TestAsync::VirtualTime time{kViewNow};
    APIClient client{time.clock()};
    AnalyticsWorld world{client, time.clock()};
    TestQuick::ThemedScene scene;
    std::unique_ptr<AnalyticsScreenModel> screen;
    QString sailing;
    QString inPort;
};

TEST_P(AnalyticsScreenViewTest, TheLoadedPageChartsTheHourAndShowsTheRecords)
{
    ASSERT_TRUE(open());
    EXPECT_FALSE(shows(QStringLiteral("analyticsOffline")));
    // 721 points fit one sample every 5 s over the hour, counting both ends: 3600 / 5 + 1.
    EXPECT_TRUE(scene.text(QStringLiteral("analyticsCoverage")).endsWith(QStringLiteral(" · 721 points")))
        << qPrintable(scene.text(QStringLiteral("analyticsCoverage")));
    ASSERT_TRUE(shows(QStringLiteral("panel-speed")));
    ASSERT_TRUE(shows(QStringLiteral("panel-angle")));
    EXPECT_FALSE(shows(QStringLiteral("chartsWaiting")));
    EXPECT_TRUE(shows(QStringLiteral("recordTile-0")));
    EXPECT_FALSE(shows(QStringLiteral("recordsDays"))) << "the days start folded";
    // side by side at two per row: the angles to the right of the speeds
    QQuickItem *speed = scene.item(QStringLiteral("panel-speed"));
    QQuickItem *angle = scene.item(QStringLiteral("panel-angle"));
    EXPECT_GT(angle->mapToScene(QPointF()).x(), speed->mapToScene(QPointF()).x() + speed->width());
    // A panel can exist with an empty plot, so one curve of each is sought in the picture by the
    // colour the model gives its metric.
    for (const auto &[plot, key] : {std::pair{QStringLiteral("plot-speed"), QStringLiteral("sog")},
                                    std::pair{QStringLiteral("plot-angle"), QStringLiteral("cog")}}) {
        const AnalyticsSeries::Metric *metric = nullptr;
        for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics())
            metric = m.key == key ? &m : metric;
        EXPECT_TRUE(painted(scene.item(plot), AnalyticsScreenModel::color(*metric))) << qPrintable(key);
    }
    scene.screenshot(QStringLiteral("analytics"), QStringLiteral("screen"));

    scene.click(scene.item(QStringLiteral("recordsDisclosure")));
    EXPECT_TRUE(shows(QStringLiteral("recordsDays")));
    EXPECT_TRUE(screen->recordsOpen());
    scene.screenshot(QStringLiteral("analytics"), QStringLiteral("records-open"));
}

TEST_P(AnalyticsScreenViewTest, ChoosingAWindowReloadsItsSamplesWhileAFaultShowsTheBanner)
{
    ASSERT_TRUE(open());
    scene.click(segment(QStringLiteral("4 h")));
    // The choice must reach the model and the stored settings at once, so both are read before the
    // load has ended.
    EXPECT_EQ(screen->window(), 240);
    EXPECT_EQ(world.settings.value(AnalyticsModel::kWindowKey).toInt(), 240);
    settled();
    EXPECT_TRUE(scene.text(QStringLiteral("analyticsCoverage")).endsWith(QStringLiteral(" · 1441 points")))
        << "every 10 s of four hours: " << qPrintable(scene.text(QStringLiteral("analyticsCoverage")));

    // The fault comes only after a good load, so there are samples to keep on show when the reload
    // fails.
    fail(historyPath(sailing), 503);
    scene.click(scene.item(QStringLiteral("analyticsOptions")));
    scene.click(scene.item(QStringLiteral("analyticsReload")));
    settled();
    EXPECT_TRUE(screen->offline());
    EXPECT_TRUE(shows(QStringLiteral("analyticsOffline")));
    EXPECT_TRUE(shows(QStringLiteral("panel-speed"))) << "the last copy still charts";
    scene.screenshot(QStringLiteral("analytics"), QStringLiteral("offline"));
}

TEST_P(AnalyticsScreenViewTest, TheRecordsCardSaysSoWhenNothingCouldBeLoaded)
{
    // Placed before open(), so even the first records request fails and there is no earlier copy
    // to fall back on.
    fail(recordsPath(sailing), 500);
    ASSERT_TRUE(open(QSize(700, 1100)));
    EXPECT_TRUE(shows(QStringLiteral("recordsError")));
    EXPECT_FALSE(shows(QStringLiteral("recordsContent")));
    // one per row: the cards and the panels stack
    world.setPref(AnalyticsScreenModel::kGraphsPerRowKey, JSONValue(1.0));
    TestAsync::spin();
    scene.layOut();
    QQuickItem *speed = scene.item(QStringLiteral("panel-speed"));
    QQuickItem *angle = scene.item(QStringLiteral("panel-angle"));
    ASSERT_TRUE(speed && angle);
    EXPECT_GE(angle->mapToScene(QPointF()).y(), speed->mapToScene(QPointF()).y() + speed->height());
    scene.screenshot(QStringLiteral("analytics"), QStringLiteral("records-unavailable"));
}

TEST_P(AnalyticsScreenViewTest, AWindowSwitchedTenTimesASecondEndsOnTheLastOne)
{
    ASSERT_TRUE(open());
    // Clicks come 100 ms apart, so a load held for 300 ms is still pending when the next windows
    // are chosen, and several overlap.
    fail(historyPath(sailing), 0, 300); // every load held 300 ms of virtual time
    const QStringList labels{QStringLiteral("30 min"), QStringLiteral("12 h"), QStringLiteral("Session"), QStringLiteral("1 h")};
    for (int i = 0; i < 10; ++i) {
        scene.click(segment(labels[i % labels.size()]));
        advance(100);
    }
    world.selectVessel(inPort); // and the vessel changes while they run
    // Longer than the 300 ms hold, so every delayed answer falls due, including those for windows
    // and a vessel no longer chosen.
    advance(1000);
    settled();
    // The tenth click has i = 9, and 9 % 4 = 1 picks "12 h", which is 720 minutes. An overtaken
    // answer must not change that.
    EXPECT_EQ(screen->window(), 720);
    EXPECT_FALSE(screen->loading());
    EXPECT_FALSE(screen->offline());
    EXPECT_EQ(screen->model().points(), world.local) << "the boat in port has no history: the local one shows";
}

INSTANTIATE_TEST_SUITE_P(Themes, AnalyticsScreenViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
