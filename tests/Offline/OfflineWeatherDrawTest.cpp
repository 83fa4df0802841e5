// The navigation map offline over the weather downloaded to this computer, drawn by MapLibre in a
// shown window: inside the stored zone it draws the stored wind, outside it and past the stored
// hours it draws nothing and says so, never the page's own model. The preference to navigate on
// the stored weather, switched while the map is open, holds for that map at once.
#include "OfflinePageFixture.h"
#include "ShownMap.h"

#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kDrawHourMs = 3'600'000;
const QString kDrawModel = u"ncep_gfs_global"_s;

class OfflineWeatherDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        devserver = std::make_unique<DevServer>();
        nowMs = time.clock().epochMs();
        services = openOfflinePage(*devserver, network, nowMs);
        ASSERT_TRUE(services);
        model = std::make_unique<OfflineWeatherModel>(
            OfflineWeatherModel::Services{*services, OfflineStore::shared(), network, time.clock(), nullptr});
        TestAsync::await(model->load(), 60s);
        OfflineSettings settings;
        // a zone over the Bay of Biscay's north: the view below reaches past its western edge
        settings.zones.push_back(OfflineZone{u"bretagne"_s, u"Bretagne sud"_s, ZoneBounds{45.0, -5.5, 49.0, -1.0}, u"coastal"_s});
        settings.fields = {OfflineField{OfflineLayer::Wind, kDrawModel}};
        settings.hours = 12;
        settings.stepHours = 3;
        settings.fieldsChosen = true;
        model->download(settings);
        ASSERT_TRUE(model->progress());
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->progress(); }, 120s));
        ASSERT_FALSE(model->error()) << model->error()->toStdString();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
    }
    /** At sea with no network. */
    void goOffline()
    {
        network.apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
        NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
        ASSERT_TRUE(devserver->stop());
    }
    void TearDown() override
    {
        network.apply(NetworkReading{QNetworkInformation::Reachability::Online});
        NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Online});
        if (services)
            (void)TestAsync::await(services->call(u"offlineForget"_s, JSONValue(JSONValue::Object{})), 60s);
        model.reset();
        services.reset();
        AppConfig::resetBaseURL();
    }

    /** Draws the wind at `time` over the view centred on (lat, lon); the page's "weatherStatus" once drawn. */
    JSONValue drawWind(MapEngine &engine, double lat, double lon, qint64 time)
    {
        TestAsync::await(engine.call(u"camera"_s, JSONValue::object({{"center", JSONValue::object({{"lat", lat}, {"lon", lon}})},
                                                                     {"zoom", 6.0}})));
        status = JSONValue();
        TestAsync::await(engine.call(u"weather"_s, JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", false},
                                                                      {"model", kDrawModel}, {"time", double(time)}})));
        EXPECT_TRUE(TestAsync::spinUntil([&] { return status["time"] && status["time"]->asDouble() == double(time); }, 60s))
            << status.data().toStdString();
        TestAsync::spin();
        return status;
    }
    /** The page's counts of frames: drawn, and drawn when it last came to rest. */
    static std::pair<double, double> frames(ShownMap &map)
    {
        const JSONValue state = TestAsync::await(map.engine().call(u"pageState"_s, JSONValue(JSONValue::Object{})));
        const JSONValue *counts = state["frames"];
        const auto count = [&](const char *which) {
            return counts && (*counts)[which] ? (*counts)[which]->asDouble().value_or(-1) : -1.0;
        };
        return {count("drawn"), count("atRest")};
    }
    /**
     * The map as shown once it drew a frame past `sinceDrawn`, came to rest, and the window shows
     * a picture other than `before` that holds still (the window gets the page's frames after it).
     */
    static QImage settled(ShownMap &map, double sinceDrawn, const QImage &before)
    {
        EXPECT_TRUE(TestAsync::spinUntil(
            [&] {
                const auto [drawn, atRest] = frames(map);
                return drawn > sinceDrawn && atRest == drawn;
            },
            60s))
            << "the map never came to rest";
        QImage shot;
        EXPECT_TRUE(TestAsync::spinUntil(
            [&] {
                const QImage first = map.grab();
                for (int i = 0; i < 20; ++i)
                    TestAsync::spin();
                shot = map.grab();
                return !shot.isNull() && shot == first && shot != before;
            },
            60s))
            << "the window never showed the new picture after frame " << sinceDrawn;
        return shot;
    }
    static int difference(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
    static void save(const QImage &shot, const QString &name)
    {
        const QString folder = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + u'/' + name));
    }
    qint64 firstTimeMs() const { return nowMs / (3 * kDrawHourMs) * (3 * kDrawHourMs); }

    TestAsync::VirtualTime time;
    NetworkMonitor network;
    std::unique_ptr<DevServer> devserver;
    std::unique_ptr<MapEngine> services;
    std::unique_ptr<OfflineWeatherModel> model;
    qint64 nowMs = 0;
    JSONValue status;
};

} // namespace

TEST_F(OfflineWeatherDrawTest, TheMapDrawsTheStoredWindAndNothingWhereNothingIsStored)
{
    goOffline();
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    engine.listen([this](const EngineEvent &event) {
        if (event.type == u"weatherStatus")
            status = event.body;
    });
    const qint64 stored = firstTimeMs() + 6 * kDrawHourMs;

    // the bare map, then its wind: over the zone (the view's west past its edge at 5,5° W)
    QImage shown;
    const auto bareAt = [&](double lat, double lon) {
        const double before = frames(map).first;
        TestAsync::await(engine.call(u"camera"_s, JSONValue::object({{"center", JSONValue::object({{"lat", lat}, {"lon", lon}})},
                                                                     {"zoom", 6.0}})));
        shown = settled(map, before, shown);
        return shown;
    };
    const QImage awayBare = bareAt(40.0, -20.0);
    const QImage bare = bareAt(47.0, -4.5);
    double since = frames(map).first;
    const JSONValue inside = drawWind(engine, 47.0, -4.5, stored);
    ASSERT_TRUE(inside["stored"]) << inside.data().toStdString();
    EXPECT_EQ((*inside["stored"])["coverage"]->asString(), u"partial"_s) << inside.data().toStdString();
    const QImage wind = settled(map, since, bare);
    save(wind, u"offline-map-stored-wind.png"_s);
    // the centre lies in the zone: tinted; the view's west edge (about 10° W) lies outside: bare
    const QPoint centre(wind.width() / 2, wind.height() / 2);
    const QPoint west(4, wind.height() / 2);
    EXPECT_GT(difference(wind.pixel(centre), bare.pixel(centre)), 20);
    EXPECT_LE(difference(wind.pixel(west), bare.pixel(west)), 6);

    // far from the zone: nothing drawn, and why
    since = frames(map).first;
    const JSONValue outside = drawWind(engine, 40.0, -20.0, stored);
    ASSERT_TRUE(outside["stored"]) << outside.data().toStdString();
    EXPECT_EQ((*outside["stored"])["coverage"]->asString(), u"none"_s);
    EXPECT_EQ((*outside["stored"])["reason"]->asString(), u"outside"_s);
    const QImage away = settled(map, since, wind);
    save(away, u"offline-map-outside-zone.png"_s);
    EXPECT_LE(difference(away.pixel(centre), awayBare.pixel(centre)), 6);

    // past the hours stored: nothing either, said in French
    const JSONValue late = drawWind(engine, 47.0, -4.5, firstTimeMs() + 60 * kDrawHourMs);
    ASSERT_TRUE(late["stored"]) << late.data().toStdString();
    EXPECT_EQ((*late["stored"])["coverage"]->asString(), u"none"_s);
    EXPECT_EQ((*late["stored"])["reason"]->asString(), u"Cette heure n’est pas dans la météo téléchargée."_s);
}

// The preference lives in the services page; the map is another page, opened before the switch.
// What the page drew is read from its own report (the live drawing has no "stored"), and inside
// and outside the zone from the picture once the map came to rest.
TEST_F(OfflineWeatherDrawTest, TheOpenMapFollowsThePreferenceBothWays)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    engine.listen([this](const EngineEvent &event) {
        if (event.type == u"weatherStatus")
            status = event.body;
    });
    const qint64 stored = firstTimeMs() + 6 * kDrawHourMs;
    const auto rested = [&](double since) {
        EXPECT_TRUE(TestAsync::spinUntil(
            [&] {
                const auto [drawn, atRest] = frames(map);
                return drawn > since && atRest == drawn;
            },
            60s));
        QImage shot;
        EXPECT_TRUE(TestAsync::spinUntil(
            [&] {
                const QImage first = map.grab();
                for (int i = 0; i < 20; ++i)
                    TestAsync::spin();
                shot = map.grab();
                return !shot.isNull() && shot == first;
            },
            60s));
        return shot;
    };
    double since = frames(map).first;
    TestAsync::await(engine.call(u"camera"_s, JSONValue::object({{"center", JSONValue::object({{"lat", 47.0}, {"lon", -4.5}})},
                                                                 {"zoom", 6.0}})));
    const QImage bare = rested(since);
    const QPoint centre(bare.width() / 2, bare.height() / 2);
    const QPoint west(4, bare.height() / 2);

    // online and not preferring: the live drawing
    since = frames(map).first;
    const JSONValue live = drawWind(engine, 47.0, -4.5, stored);
    EXPECT_FALSE(live["stored"]) << live.data().toStdString();
    save(rested(since), u"offline-map-preference-off.png"_s);

    // switched on while the map shows: the stored wind inside the zone, nothing past its west edge
    TestAsync::await(model->setPrefersOffline(true), 30s);
    since = frames(map).first;
    const JSONValue on = drawWind(engine, 47.0, -4.5, stored);
    ASSERT_TRUE(on["stored"]) << on.data().toStdString();
    EXPECT_EQ((*on["stored"])["coverage"]->asString(), u"partial"_s);
    // the window shows the page's frames a little after them: the picture is awaited
    QImage onShot = rested(since);
    const auto storedShown = [&] {
        return difference(onShot.pixel(centre), bare.pixel(centre)) > 20 && difference(onShot.pixel(west), bare.pixel(west)) <= 6;
    };
    EXPECT_TRUE(TestAsync::spinUntil([&] { return storedShown() || ((onShot = map.grab()), false); }, 60s))
        << "the stored tint inside the zone, nothing past its west edge";
    save(onShot, u"offline-map-preference-on.png"_s);

    // and off again: the live drawing, said as live
    TestAsync::await(model->setPrefersOffline(false), 30s);
    since = frames(map).first;
    const JSONValue off = drawWind(engine, 47.0, -4.5, stored);
    EXPECT_FALSE(off["stored"]) << off.data().toStdString();
    QImage offShot = rested(since);
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] { return difference(offShot.pixel(west), bare.pixel(west)) > 20 || ((offShot = map.grab()), false); }, 60s))
        << "the live wind past the zone's edge too";
    save(offShot, u"offline-map-preference-off-again.png"_s);
}
