// An extract of the Glénan cut from the devserver's coast chart by the program's centre, the
// devserver then stopped: the map page reads and draws the extract through "/charts/" alone.
#include "MapEngineFixture.h"
#include "ShownMap.h"

#include "Offline/ChartExtractCenter.h"

#include "Core/AppConfig.h"
#include "Engine/ChartStore.h"
#include "Support/DevServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace {

constexpr ZoneBounds kGlenan{47.66, -4.12, 47.78, -3.88};
/** The coast chart's colours: its sea, its land and its coast line. */
constexpr QRgb kChartColours[3] = {0xa8d4f0, 0xf2e6c8, 0x4f6b7d};

class ChartExtractMapTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        auto devserver = std::make_unique<DevServer>();
        ASSERT_TRUE(AppConfig::setBaseURL(devserver->baseUrl().toString()));
        {
            QNetworkAccessManager plain;
            QNetworkReply *reply = plain.get(QNetworkRequest(devserver->url(QStringLiteral("/charts/essai-bretagne.pmtiles"))));
            ASSERT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
            source = reply->readAll().toStdString();
            delete reply;
        }
        ChartStore &charts = ChartStore::shared();
        ChartStore::setWifiOnly(false);
        TestAsync::await(charts.refreshIndex());
        const auto found = std::ranges::find(charts.archives(), QStringLiteral("essai-bretagne.pmtiles"), &ChartArchive::pmtiles);
        ASSERT_NE(found, charts.archives().end());
        coast = *found;
        ASSERT_TRUE(coast.termsURL);
        charts.setAcceptedTerms({*coast.termsURL});

        ChartExtractCenter &center = ChartExtractCenter::shared();
        std::optional<ChartExtractPlan> planned;
        [](ChartArchive archive, std::optional<ChartExtractPlan> *into) -> QCoro::Task<> {
            QCoro::Task<ChartExtractPlan> planning = ChartExtractCenter::shared().plan(archive, kGlenan, 8, 12);
            *into = co_await std::move(planning);
        }(coast, &planned);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return planned.has_value(); }));
        plan = *planned;
        QString endedFile;
        const QMetaObject::Connection watch = QObject::connect(
            &center, &ChartExtractCenter::jobEnded, &charts, [&endedFile](const QString &ended) { endedFile = ended; });
        file = center.start(coast, QStringLiteral("Glénan"), plan);
        const bool ended = TestAsync::spinUntil([&] { return endedFile == file && charts.isSettled(); });
        QObject::disconnect(watch);
        ASSERT_EQ(file, u"essai-bretagne__glenan.pmtiles");
        ASSERT_TRUE(ended);
        ASSERT_FALSE(center.errors().contains(file)) << center.errors().at(file).toStdString();
        ASSERT_TRUE(charts.downloaded().contains(file));
        ASSERT_TRUE(devserver->stop());
    }
    void TearDown() override
    {
        ChartStore &charts = ChartStore::shared();
        for (const ChartExtract &extract : std::vector<ChartExtract>(charts.extracts()))
            charts.deleteExtract(extract);
        EXPECT_TRUE(TestAsync::spinUntil([&charts] { return charts.isSettled(); }));
        charts.setAcceptedTerms({});
        AppConfig::resetBaseURL();
        MapEngineFixture::TearDown();
    }


    std::string source;
    ChartArchive coast;
    ChartExtractPlan plan;
    QString file;
};

TEST_F(ChartExtractMapTest, EveryTileOfTheExtractReadsThroughThePageAsTheSourcesTile)
{
    auto engine = makeEngine(QStringLiteral("extract"));
    TestAsync::await(engine->ready());
    int read = 0;
    for (const PMTiles::Entry &entry : plan.entries) {
        for (std::uint64_t id = entry.tileId; id < entry.tileId + entry.runLength; ++id) {
            const PMTiles::TileXYZ at = PMTiles::tileXYZ(id);
            const JSONValue probed = TestAsync::await(engine->call(
                QStringLiteral("chartProbe"),
                JSONValue::object({{"name", file}, {"z", at.z}, {"x", double(at.x)}, {"y", double(at.y)}})));
            ASSERT_TRUE(probed["sha256"]) << probed.data().toStdString();
            const std::optional<std::string_view> theirs = PMTiles::findTile(source, id);
            ASSERT_TRUE(theirs);
            const QByteArray expected =
                QCryptographicHash::hash(QByteArrayView(theirs->data(), qsizetype(theirs->size())), QCryptographicHash::Sha256).toHex();
            EXPECT_EQ(probed["sha256"]->asString(), QString::fromLatin1(expected)) << at.z << "/" << at.x << "/" << at.y;
            ++read;
        }
    }
    EXPECT_GT(read, 10);
}

/** The same extract drawn by MapLibre in a shown window; offscreen the page cannot draw. */
class ChartExtractDrawTest : public ChartExtractMapTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        ChartExtractMapTest::SetUp();
    }
    static bool isChart(QRgb pixel)
    {
        return std::ranges::any_of(kChartColours, [pixel](QRgb colour) {
            return std::abs(qRed(pixel) - qRed(colour)) <= 6 && std::abs(qGreen(pixel) - qGreen(colour)) <= 6
                   && std::abs(qBlue(pixel) - qBlue(colour)) <= 6;
        });
    }
};

TEST_F(ChartExtractDrawTest, TheGlenanExtractIsDrawnWithTheServerStopped)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    const JSONValue shown = chartsAfter(engine, 1);
    ASSERT_TRUE(shown["shown"]) << shown.data().toStdString();
    EXPECT_TRUE(shown["shown"]->data().contains(file.toUtf8())) << shown.data().toStdString();
    // Near the extract's north-east corner: the chart in the middle, the map's own sea beyond its edges.
    TestAsync::await(engine.call(
        QStringLiteral("camera"),
        JSONValue::object({{"center", JSONValue::object({{"lat", kGlenan.north - 0.03}, {"lon", kGlenan.east - 0.05}})},
                           {"zoom", 11.5}})));
    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && isChart(shot.pixel(shot.width() / 2, shot.height() / 2));
        },
        std::chrono::seconds(60));
    if (!shot.isNull()) {
        const QString folder = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/chart-extract-draw.png")));
    }
    EXPECT_TRUE(drawn) << "centre #" << std::hex << (shot.isNull() ? 0 : shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff);
}

} // namespace
