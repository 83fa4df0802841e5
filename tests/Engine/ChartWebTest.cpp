#include "MapEngineFixture.h"
#include "ShownMap.h"

#include "Core/AppConfig.h"
#include "Engine/ChartStore.h"

#include "Support/DevServer.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {

/** The colours of the server's sample chart: sea below its synthetic coastline, land above. */
constexpr QRgb kChartSea = 0xa8d4f0;
constexpr QRgb kChartLand = 0xf2e6c8;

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
    const JSONValue land = probe(*engine, archive.pmtiles, -30, 50);
    ASSERT_TRUE(land["z"] && land["x"] && land["y"] && land["size"] && land["color"]) << land.data().toStdString();
    EXPECT_EQ(land["z"]->asDouble(), 2) << land.data().toStdString();
    EXPECT_EQ(land["x"]->asDouble(), 1);
    EXPECT_EQ(land["y"]->asDouble(), 1);
    EXPECT_EQ(land["size"]->asDouble(), 256);
    EXPECT_EQ(land["color"]->asString(), u"#f2e6c8");
    const JSONValue sea = probe(*engine, archive.pmtiles, -30, 10);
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

// In night red the map is given the chart's tiles turned to the night palette: the light ground
// goes dark, and every colour is a red; back in the day it gets them as they are.
TEST_F(ChartMapTest, NightRedGivesTheMapTheTilesInTheNightPalette)
{
    auto engine = makeEngine(QStringLiteral("navigation"));
    engine->setTheme(QStringLiteral("nightRed"));
    TestAsync::await(engine->ready());
    (void)chartsAfter(*engine, 1);
    if (HasFailure())
        return;
    const auto colorAt = [&](double lat) {
        const JSONValue read = probe(*engine, archive.pmtiles, -30, lat);
        EXPECT_TRUE(read["color"] && read["color"]->asString()) << read.data().toStdString();
        return QColor(read["color"] ? read["color"]->asString().value_or(QString()) : QString());
    };
    const QColor land = colorAt(50);
    const QColor sea = colorAt(10);
    for (const QColor &night : {land, sea}) {
        EXPECT_GT(night.red(), 2 * night.green()) << night.name().toStdString();
        EXPECT_GT(night.red(), 2 * night.blue()) << night.name().toStdString();
    }
    EXPECT_LT(land.lightness(), QColor(kChartLand).lightness() / 2) << land.name().toStdString();
    EXPECT_LT(land.lightness(), sea.lightness()) << "the day's lighter land is the darker at night";

    engine->setTheme(QStringLiteral("light"));
    EXPECT_EQ(colorAt(50).name(), QColor(kChartLand).name());
    EXPECT_EQ(colorAt(10).name(), QColor(kChartSea).name());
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
    // The chart's land in the middle, where the coastline data has open sea; its sea at the bottom left.
    TestAsync::await(engine.call(QStringLiteral("camera"),
                                 JSONValue::object({{"center", JSONValue::object({{"lat", 50}, {"lon", -30}})}, {"zoom", 2}})));
    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && near(shot.pixel(shot.width() / 2, shot.height() / 2), kChartLand)
                   && near(shot.pixel(8, shot.height() - 8), kChartSea);
        },
        std::chrono::seconds(60));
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
}

} // namespace
