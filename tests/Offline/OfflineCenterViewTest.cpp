// The offline centre offscreen in the three themes: the connection line as the network changes,
// the three sections, and the storage section's figures, its Wi-Fi-only switch and the deletion
// of everything (the weather through the page first, then the charts, then a new count); the zone
// sheet's map told the margin its hint bar covers.

#include "Offline/OfflineStorageModel.h"
#include "Offline/OfflineWeatherModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include "Design/PLTone.h"

#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char kCentreScene[] = R"(
import QtQuick
import PelorinLink.Offline
OfflineCenterScreen {
}
)";

NetworkReading centreReading(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium, bool metered)
{
    NetworkReading r;
    r.reachability = reachability;
    r.medium = medium;
    r.metered = metered;
    return r;
}

class OfflineCenterViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        QSettings().remove(QString::fromUtf16(ChartStore::kWifiOnlyKey));
        // the charts section asks the server for its catalogue: a closed port of this computer
        ASSERT_TRUE(AppConfig::setBaseURL(u"http://127.0.0.1:1"_s));
        network.apply(centreReading(QNetworkInformation::Reachability::Online, QNetworkInformation::TransportMedium::WiFi, false));
        offline = std::make_unique<OfflineStore>(folder.path());
        charts = std::make_unique<ChartStore>(ChartStore::Services{client, *offline, network});
        engine.setReady(true);
        engine.setPageCall([this](QString name, JSONValue) -> QCoro::Task<JSONValue> {
            calls.append(name);
            if (name == u"offlineDelete"_s) {
                // the page removes the stored grids; the charts are still there at this point
                steps.append(charts->downloaded().isEmpty() && !hasFile(u"charts/files/a.pmtiles"_s) ? u"weather after charts"_s
                                                                                                      : u"weather first"_s);
                co_await offline->remove(u"grids"_s, u"w/g/index"_s);
                co_return JSONValue::object({{"ok", true}, {"value", JSONValue()}});
            }
            if (name == u"offlineCheck"_s)
                co_return JSONValue::object({{"ok", true}, {"value", checked}});
            co_return JSONValue(true);
        });
        weather = std::make_unique<OfflineWeatherModel>(OfflineWeatherModel::Services{engine, *offline, network, Clock::shared(), nullptr});
        storage = std::make_unique<OfflineStorageModel>(*charts, *offline, network, weather.get());
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        storage.reset();
        weather.reset();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return charts->isSettled(); }));
        charts.reset();
        QSettings().remove(QString::fromUtf16(ChartStore::kWifiOnlyKey));
        AppConfig::resetBaseURL();
    }

    [[nodiscard]] bool hasFile(const QString &relative) const { return QFile::exists(offline->root() + u'/' + relative); }
    void writeFile(const QString &relative, qsizetype bytes)
    {
        const QString path = offline->root() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    [[nodiscard]] bool visible(const QString &name)
    {
        scene.settle(50);
        QQuickItem *found = scene.item(name, nullptr);
        return found && found->isVisible();
    }
    /** Waits for a measurement taken after now. */
    void measured()
    {
        const int before = storage->measurements();
        storage->measure();
        // (one already under way when asked is followed by another: the fresh figure is that one's)
        ASSERT_TRUE(TestAsync::spinUntil([&] { return storage->measurements() > before && !storage->measuring(); }));
        scene.settle(50);
    }

    QTemporaryDir folder;
    NetworkMonitor network;
    APIClient client;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<ChartStore> charts;
    MapEngine engine{u"services-test"_s, MapEngine::Surface::None, MapEngine::Options{}};
    std::unique_ptr<OfflineWeatherModel> weather;
    std::unique_ptr<OfflineStorageModel> storage;
    QStringList calls;
    QStringList steps;
    /** What the page finds reading the stored weather back. */
    JSONValue checked = JSONValue::object({{"stored", false}});
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(OfflineCenterViewTest, ConnectionSectionsAndStorage)
{
    QQuickItem *root = scene.open(QByteArray(kCentreScene), QSize(640, 900), {{u"storage"_s, QVariant::fromValue(storage.get())}});
    ASSERT_TRUE(root);

    // the connection line follows the network
    EXPECT_TRUE(visible(u"offlineConnection"_s));
    EXPECT_FALSE(visible(u"offlineBanner"_s));
    EXPECT_EQ(scene.text(u"offlineConnectionText"_s), u"En ligne · Wi-Fi"_s);
    network.apply(centreReading(QNetworkInformation::Reachability::Online, QNetworkInformation::TransportMedium::Cellular, true));
    EXPECT_EQ(scene.text(u"offlineConnectionText"_s), u"En ligne · Cellulaire"_s);
    EXPECT_EQ(scene.item(u"offlineConnectionDot"_s)->property("tone").toInt(), int(PLTone::Tone::Warn));
    network.apply(centreReading(QNetworkInformation::Reachability::Disconnected, QNetworkInformation::TransportMedium::Unknown, false));
    EXPECT_FALSE(visible(u"offlineConnection"_s));
    EXPECT_TRUE(visible(u"offlineBanner"_s));
    network.apply(centreReading(QNetworkInformation::Reachability::Online, QNetworkInformation::TransportMedium::WiFi, false));

    // weather first, then the charts and the storage
    EXPECT_TRUE(visible(u"weatherDownloadView"_s));
    root->setProperty("section", 1);
    EXPECT_TRUE(visible(u"chartDownloadsView"_s));
    root->setProperty("section", 2);
    ASSERT_TRUE(visible(u"storageView"_s));

    // nothing stored: nothing to delete
    measured();
    EXPECT_EQ(scene.item(u"storageTotal"_s)->property("value").toString(), u"0 o"_s);
    EXPECT_FALSE(scene.item(u"storageDeleteAll"_s)->isEnabled());
    EXPECT_TRUE(visible(u"storageFree"_s));

    // weather in the blob store, a whole chart and the support files of the charts folder
    TestAsync::await(offline->write(u"grids"_s, u"w/g/index"_s, QByteArray(1500, 'g'), u"json"_s, u"identity"_s));
    writeFile(u"charts/files/a.pmtiles"_s, 20'000);
    writeFile(u"charts/glyphs/b.pbf"_s, 3000);
    measured();
    EXPECT_GE(offline->weatherBytes(), 1500);
    EXPECT_EQ(scene.item(u"storageWeather"_s)->property("value").toString(), Fmt::bytes(offline->weatherBytes()));
    EXPECT_EQ(storage->supportBytes() + storage->archiveBytes(), 23'000);
    EXPECT_GT(storage->total(), 0);
    EXPECT_TRUE(scene.item(u"storageDeleteAll"_s)->isEnabled());
    scene.screenshot(u"offline"_s, u"storage"_s);
    scene.expectFrenchTexts(u"storage"_s);

    // the Wi-Fi-only switch is the device setting
    EXPECT_TRUE(storage->wifiOnly());
    scene.click(scene.item(u"storageWifiOnly"_s));
    scene.settle(50);
    EXPECT_EQ(QSettings().value(QString::fromUtf16(ChartStore::kWifiOnlyKey)), QVariant(false));

    // everything goes after the confirmation: the weather first, then the charts
    scene.click(scene.item(u"storageDeleteAll"_s));
    ASSERT_TRUE(visible(u"storageDeleteConfirm"_s));
    const int before = storage->measurements();
    QMetaObject::invokeMethod(scene.item(u"storageDeleteConfirm"_s), "confirmed");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !storage->deleting() && storage->measurements() > before && !storage->measuring(); }));
    EXPECT_EQ(steps, QStringList{u"weather first"_s});
    EXPECT_TRUE(calls.contains(u"offlinePrefer"_s));
    EXPECT_FALSE(hasFile(u"charts/files/a.pmtiles"_s));
    EXPECT_EQ(storage->archiveBytes(), 0);
    EXPECT_EQ(offline->usage().at(u"grids"_s), 0);
    // what the charts need beside their archives (glyphs, terms pages) stays
    EXPECT_EQ(storage->total(), storage->weatherBytes() + storage->supportBytes());
}

// Stored weather found damaged when the storage section shows: said there, with the way to
// download it again.
TEST_P(OfflineCenterViewTest, DamagedStoredWeatherIsToldInTheStorageSection)
{
    TestAsync::await(offline->write(u"meta"_s, u"manifest"_s,
                                    R"({"snapshot":"s1","downloadedAt":1,"settings":{"zones":[],"fields":[],"hours":48,"stepHours":3},"bytes":16000000})",
                                    u"json"_s, u"identity"_s));
    checked = JSONValue::object({{"stored", true}, {"grids", 32}, {"damaged", 32}, {"bytes", 8000000}});
    QQuickItem *root = scene.open(QByteArray(kCentreScene), QSize(640, 900), {{u"storage"_s, QVariant::fromValue(storage.get())}});
    ASSERT_TRUE(root);
    root->setProperty("section", 2);
    ASSERT_TRUE(visible(u"storageView"_s));
    measured();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->damage().has_value() && weather->isSettled(); }));
    scene.settle(50);
    EXPECT_TRUE(visible(u"storageWeatherDamage"_s));
    EXPECT_EQ(scene.item(u"storageWeatherDamage"_s)->property("message").toString(),
              u"La météo téléchargée est illisible sur cet ordinateur : téléchargez-la à nouveau."_s);
    EXPECT_TRUE(visible(u"storageWeatherDownloadAgain"_s));
    EXPECT_TRUE(scene.item(u"storageWeatherDownloadAgain"_s)->isEnabled());
    scene.screenshot(u"offline"_s, u"storage-damaged"_s);
    scene.expectFrenchTexts(u"storage-damaged"_s);
}

TEST_P(OfflineCenterViewTest, TheZoneSheetTellsItsMapWhereTheHintBarEnds)
{
    QQuickItem *root = scene.open(QByteArray(kCentreScene), QSize(900, 700), {{u"storage"_s, QVariant::fromValue(storage.get())}});
    ASSERT_TRUE(root);
    // both hidden until the sheet is opened
    QQuickItem *sheet = TestQuick::findItem(root->window()->contentItem(), u"zoneMapSheet"_s);
    ASSERT_TRUE(sheet);
    QQuickItem *bar = TestQuick::findItem(sheet, u"zoneHintBar"_s);
    ASSERT_TRUE(bar && bar->parentItem());
    scene.settle(50);
    // the bar lies over the map's top: zones are framed below its lower edge
    const double lowerEdge = bar->mapToItem(bar->parentItem(), QPointF(0, bar->height())).y();
    EXPECT_GT(lowerEdge, bar->y());
    EXPECT_DOUBLE_EQ(sheet->property("sheet").value<QObject *>()->property("hintCover").toDouble(), lowerEdge);
}

// The zone sheet takes the keyboard while it shows and gives it back where it was when Escape
// closes it: the next Tab goes on from there, not from the window's first control.
TEST_P(OfflineCenterViewTest, TheZoneSheetGivesTheFocusBack)
{
    QQuickItem *root = scene.open(QByteArray(kCentreScene), QSize(900, 700), {{u"storage"_s, QVariant::fromValue(storage.get())}});
    ASSERT_TRUE(root);
    scene.settle(50);
    QQuickItem *sheet = TestQuick::findItem(root->window()->contentItem(), u"zoneMapSheet"_s);
    ASSERT_TRUE(sheet);
    QQuickItem *before = TestQuick::findItem(root, u"offlineSections"_s, true);
    ASSERT_TRUE(before);
    before->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *held = root->window()->activeFocusItem();
    ASSERT_TRUE(held);
    const auto inSheet = [&] {
        for (QQuickItem *at = root->window()->activeFocusItem(); at; at = at->parentItem())
            if (at == sheet)
                return true;
        return false;
    };
    ASSERT_TRUE(QMetaObject::invokeMethod(sheet, "open"));
    scene.settle(50);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(inSheet());
    QTest::keyClick(root->window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(root->window()->activeFocusItem(), held);
}

INSTANTIATE_TEST_SUITE_P(Themes, OfflineCenterViewTest, TestQuick::kThemes, TestQuick::themeName);
