#include "MapEngineFixture.h"
#include "ShownMap.h"

#include "Core/AppConfig.h"
#include "Engine/ChartStore.h"

#include "Support/DevServer.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <functional>
#include <utility>

namespace {

/** The colours of the server's sample chart, drawn from the land file: its sea and its land. */
constexpr QRgb kChartSea = 0xa8d4f0;
constexpr QRgb kChartLand = 0xf2e6c8;
/** Places of the sample chart (longitude, latitude): the Beauce, the open Atlantic. */
constexpr double kLand[2] = {1.5, 48.2};
constexpr double kSea[2] = {-30, 40};

/**
 * The program's chart store holds the devserver's sample chart, downloaded and its terms
 * accepted, and the devserver is stopped: the map page has only this computer's copy,
 * through the origin's "/charts/" route.
 */
class ChartMapTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        auto devserver = std::make_unique<DevServer>();
        ASSERT_TRUE(AppConfig::setBaseURL(devserver->baseUrl().toString()));
        ChartStore &charts = ChartStore::shared();
        ChartStore::setWifiOnly(false);
        TestAsync::await(charts.refreshIndex());
        ASSERT_EQ(charts.archives().size(), 2u);
        archive = charts.archives().front();
        ASSERT_TRUE(archive.termsURL);
        charts.setAcceptedTerms({*archive.termsURL});
        bool ended = false;
        QObject::connect(&charts, &ChartStore::transferEnded, &charts, [&ended] { ended = true; });
        charts.download(archive);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return ended; }));
        ASSERT_TRUE(charts.downloaded().contains(archive.pmtiles)) << charts.lastError().toStdString();
        ASSERT_TRUE(devserver->stop());
    }
    void TearDown() override
    {
        // The program's store outlives the case: later maps must find no chart and no accepted terms.
        ChartStore &charts = ChartStore::shared();
        if (charts.downloaded().contains(archive.pmtiles))
            charts.remove(archive);
        EXPECT_TRUE(TestAsync::spinUntil([&charts] { return charts.isSettled(); }));
        charts.setAcceptedTerms({});
        AppConfig::resetBaseURL();
        MapEngineFixture::TearDown();
    }

    static JSONValue probe(MapEngine &engine, const QString &name, double lon, double lat)
    {
        return TestAsync::await(engine.call(QStringLiteral("chartProbe"),
                                            JSONValue::object({{"name", name}, {"lon", lon}, {"lat", lat}, {"zoom", 8}})));
    }

    ChartArchive archive;
};

TEST_F(ChartMapTest, MapPageShowsTheInstalledChartAndReadsItsTilesThroughTheChartsRoute)
{
    auto engine = makeEngine(QStringLiteral("navigation"));
    TestAsync::await(engine->ready());
    const JSONValue shown = chartsAfter(*engine, 1);
    ASSERT_TRUE(shown["shown"] && shown["error"]) << shown.data().toStdString();
    EXPECT_EQ(shown["shown"]->data(), QByteArray("[\"essai-monde.pmtiles\"]"));
    EXPECT_TRUE(shown["error"]->isNull()) << shown.data().toStdString();

    // The page's archive reader: header, root directory, the tile at the zoom kept, decoded.
    const JSONValue land = probe(*engine, archive.pmtiles, kLand[0], kLand[1]);
    ASSERT_TRUE(land["z"] && land["x"] && land["y"] && land["size"] && land["color"]) << land.data().toStdString();
    EXPECT_EQ(land["z"]->asDouble(), 2) << land.data().toStdString();
    EXPECT_EQ(land["x"]->asDouble(), 2);
    EXPECT_EQ(land["y"]->asDouble(), 1);
    EXPECT_EQ(land["size"]->asDouble(), 256);
    EXPECT_EQ(land["color"]->asString(), u"#f2e6c8");
    const JSONValue sea = probe(*engine, archive.pmtiles, kSea[0], kSea[1]);
    ASSERT_TRUE(sea["color"]) << sea.data().toStdString();
    EXPECT_EQ(sea["color"]->asString(), u"#a8d4f0");

    // Removed from this computer: the next watch pass has the page drop it.
    ChartStore::shared().remove(archive);
    ASSERT_TRUE(TestAsync::spinUntil([] { return ChartStore::shared().isSettled(); })); // the file is gone
    time.advance(std::chrono::seconds(2));
    const JSONValue removed = chartsAfter(*engine, 2);
    ASSERT_TRUE(removed["shown"]) << removed.data().toStdString();
    EXPECT_EQ(removed["shown"]->data(), QByteArray("[]"));
    EXPECT_TRUE(received(*engine).contains(u"reloadCharts"_qs));
}

// The chart's tiles are drawn for a light map. In the dark look the map is given them with their
// lightness turned over and their hues kept: a deep blue sea, a dark land; in night red turned to
// the night palette, every colour a red; back in the day as they are. One map goes through the
// looks in turn, as a crew switching the theme with the chart open.
TEST_F(ChartMapTest, EachLookGivesTheMapTheTilesInItsOwnColours)
{
    auto engine = makeEngine(QStringLiteral("navigation"));
    TestAsync::await(engine->ready());
    (void)chartsAfter(*engine, 1);
    if (HasFailure())
        return;
    const auto colorAt = [&](const double place[2]) {
        const JSONValue read = probe(*engine, archive.pmtiles, place[0], place[1]);
        EXPECT_TRUE(read["color"] && read["color"]->asString()) << read.data().toStdString();
        return QColor(read["color"] ? read["color"]->asString().value_or(QString()) : QString());
    };
    const QColor dayLand(kChartLand), daySea(kChartSea);
    const auto day = [&](const QColor &land, const QColor &sea) {
        EXPECT_EQ(land.name(), dayLand.name());
        EXPECT_EQ(sea.name(), daySea.name());
    };
    const auto dark = [&](const QColor &land, const QColor &sea) {
        for (const auto &[shown, of] : {std::pair(land, dayLand), std::pair(sea, daySea)}) {
            EXPECT_NEAR(shown.lightness(), 255 - of.lightness(), 2) << shown.name().toStdString();
            EXPECT_NEAR(shown.hslHue(), of.hslHue(), 4) << shown.name().toStdString();
        }
        EXPECT_LT(land.lightness(), sea.lightness()) << "the day's lighter land is the darker";
    };
    const auto night = [&](const QColor &land, const QColor &sea) {
        for (const QColor &shown : {land, sea}) {
            EXPECT_GT(shown.red(), 2 * shown.green()) << shown.name().toStdString();
            EXPECT_GT(shown.red(), 2 * shown.blue()) << shown.name().toStdString();
        }
        EXPECT_LT(land.lightness(), dayLand.lightness() / 2) << land.name().toStdString();
        EXPECT_LT(land.lightness(), sea.lightness()) << "the day's lighter land is the darker at night";
    };
    struct Look
    {
        const char *theme;
        std::function<void(const QColor &, const QColor &)> expect;
    };
    for (const Look &look : {Look{"light", day}, Look{"dark", dark}, Look{"nightRed", night}, Look{"dark", dark},
                             Look{"light", day}}) {
        SCOPED_TRACE(look.theme);
        engine->setTheme(QString::fromLatin1(look.theme));
        look.expect(colorAt(kLand), colorAt(kSea));
    }
}

/**
 * The same chart drawn by MapLibre with WebGL in a shown window. Chromium draws only on a
 * display: ctest runs this test again on X (PLK_TEST_QPA=xcb) under a virtual X server with
 * PLK_REQUIRE_WEBGL set, so there a page that cannot draw fails the test; offscreen it is skipped.
 */
class ChartDrawTest : public ChartMapTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        ChartMapTest::SetUp();
    }

    static bool near(QRgb pixel, QRgb expected)
    {
        return std::abs(qRed(pixel) - qRed(expected)) <= 6 && std::abs(qGreen(pixel) - qGreen(expected)) <= 6
               && std::abs(qBlue(pixel) - qBlue(expected)) <= 6;
    }
};

TEST_F(ChartDrawTest, ChartIsDrawnAboveTheBackgroundWhereItsCoastlineLies)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    (void)chartsAfter(engine, 1);
    if (HasFailure())
        return;
    // The chart's land in the middle (France), its sea at the bottom left (the Pacific off Peru),
    // each in a colour of the chart's own, not the map's.
    TestAsync::await(engine.call(QStringLiteral("camera"),
                                 JSONValue::object({{"center", JSONValue::object({{"lat", 47}, {"lon", 0}})}, {"zoom", 2}})));
    QImage shot;
    const auto shows = [&](QRgb land, QRgb sea) {
        return TestAsync::spinUntil(
            [&] {
                shot = map.grab();
                return !shot.isNull() && near(shot.pixel(shot.width() / 2, shot.height() / 2), land)
                       && near(shot.pixel(8, shot.height() - 8), sea);
            },
            std::chrono::seconds(60));
    };
    const bool drawn = shows(kChartLand, kChartSea);
    if (drawn) {
        // For a person to look at, as the themed scenes' screenshots are.
        const QString folder = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/chart-draw.png")));
    }
    if (!drawn && !shot.isNull()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("chart-draw-test.png"));
        shot.save(saved);
        ADD_FAILURE() << "centre #" << std::hex << (shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff)
                      << ", bottom left #" << (shot.pixel(8, shot.height() - 8) & 0xffffff) << "; window in "
                      << saved.toStdString();
    }
    EXPECT_TRUE(drawn);
    if (!drawn)
        return;

    // Switched to the dark look with the map open: the chart is drawn again in the colours the
    // page gives its tiles there, no longer the day's light ones.
    engine.setTheme(QStringLiteral("dark"));
    const auto pageColour = [&](double lon, double lat) {
        const JSONValue read = probe(engine, archive.pmtiles, lon, lat);
        return QColor(read["color"] ? read["color"]->asString().value_or(QString()) : QString()).rgb();
    };
    const QRgb darkLand = pageColour(0, 47);
    const QRgb darkSea = pageColour(-84, -7);
    EXPECT_LT(QColor(darkLand).lightness(), 128) << QColor(darkLand).name().toStdString();
    EXPECT_TRUE(shows(darkLand, darkSea)) << "centre #" << std::hex << (shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff)
                                          << ", bottom left #" << (shot.pixel(8, shot.height() - 8) & 0xffffff);
    if (!shot.isNull()) {
        EXPECT_TRUE(shot.save(QStringLiteral(PLK_BINARY_DIR "/screenshots/chart-draw-dark.png")));
    }
}

} // namespace
