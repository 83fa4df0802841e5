// The offline weather download screen offscreen in the three themes, over the real map page and
// the devserver: a zone set up by its bounds, the models chosen on their rows, a bundle saved, a
// preset applied, the download, the stored weather card with its end, and its deletion; at 699
// and 700 of width, the two layouts.

#include "OfflinePageFixture.h"

#include "Offline/OfflineWeatherModel.h"
#include "Offline/WeatherDownloadViewModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include "Support/DevServer.h"
#include "Support/ThemedScene.h"


#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr char kWeatherScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Offline
Rectangle {
    property alias model: view.model
    color: Theme.palette.canvas
    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: view.implicitHeight
        WeatherDownloadView {
            id: view
            width: parent.width
        }
    }
}
)";

class WeatherDownloadViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        devserver = std::make_unique<DevServer>();
        page = openOfflinePage(*devserver, network, time.clock().epochMs());
        ASSERT_TRUE(page);
        weather = std::make_unique<OfflineWeatherModel>(
            OfflineWeatherModel::Services{*page, OfflineStore::shared(), network, time.clock(), nullptr});
        view = std::make_unique<WeatherDownloadViewModel>(WeatherDownloadViewModel::Services{*weather, network, time.clock()});
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        view.reset();
        if (weather) {
            EXPECT_TRUE(TestAsync::spinUntil([&] { return weather->isSettled(); }));
        }
        if (page)
            (void)TestAsync::await(page->call(u"offlineForget"_s, JSONValue(JSONValue::Object{})), 60s);
        weather.reset();
        page.reset();
        AppConfig::resetBaseURL();
    }

    [[nodiscard]] QQuickItem *part(const QString &name) const
    {
        TestAsync::spin();
        return TestQuick::findItem(scene.window()->contentItem(), name, true);
    }
    [[nodiscard]] bool visible(const QString &name)
    {
        scene.settle(50);
        QQuickItem *found = part(name);
        return found && found->isVisible();
    }
    void press(const QString &name)
    {
        QQuickItem *button = part(name);
        ASSERT_TRUE(button) << qPrintable(name);
        scene.click(button);
        scene.settle(50);
    }
    /** Lets the estimate's 0,4 s pass in virtual time and its answer come. */
    void estimate()
    {
        time.advance(1s);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->estimating() && weather->estimate().has_value(); }, 60s));
        scene.settle(50);
    }

    TestAsync::VirtualTime time;
    NetworkMonitor network;
    std::unique_ptr<DevServer> devserver;
    std::unique_ptr<MapEngine> page;
    std::unique_ptr<OfflineWeatherModel> weather;
    std::unique_ptr<WeatherDownloadViewModel> view;
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(WeatherDownloadViewTest, AZoneItsModelsABundleADownloadThenTheStoredWeatherDeleted)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
    scene.settle(100);
    // a new user: nothing to download yet, and no map to draw on in this host
    EXPECT_FALSE(visible(u"weatherStoredCard"_s));
    EXPECT_FALSE(part(u"weatherDownload"_s)->isEnabled());
    EXPECT_FALSE(part(u"weatherAddZone"_s)->isEnabled());
    EXPECT_TRUE(visible(u"weatherNoMap"_s));

    // the layout follows the view's own width: 700 side by side, 699 stacked
    const auto columns = [&] { return part(u"weatherPrepare"_s)->property("columns").toInt(); };
    EXPECT_EQ(columns(), 2);
    scene.resize(QSize(723, 1400));
    scene.settle(50);
    EXPECT_EQ(columns(), 1);
    scene.resize(QSize(724, 1400));
    scene.settle(50);

    // a zone off Groix, given by its bounds
    ASSERT_TRUE(weather->addZone(ZoneBounds{47.5, -3.7, 47.8, -3.3}));
    scene.settle(50);
    ASSERT_EQ(view->zones()->rowCount(), 1);
    EXPECT_TRUE(visible(u"weatherZoneRow"_s));
    view->renameZone(weather->settings()->zones.front().id, u"Groix"_s);

    // the first wind model offered, its row tapped until chosen: its gusts follow
    ASSERT_TRUE(visible(u"weatherModelRow"_s));
    ASSERT_FALSE(view->modelRows().isEmpty());
    const QString first = view->modelRows().front().toMap()[u"id"_s].toString();
    const bool before = weather->isSelected(OfflineLayer::Wind, first);
    press(u"weatherModelButton"_s);
    EXPECT_NE(weather->isSelected(OfflineLayer::Wind, first), before);
    if (before)
        press(u"weatherModelButton"_s);
    EXPECT_TRUE(weather->isSelected(OfflineLayer::Wind, first));
    EXPECT_TRUE(weather->isSelected(OfflineLayer::Gust, first));

    // named and saved: the bundle's tab counts it
    view->setBundleName(u"Week-end à Groix"_s + QString(80, u'é'));
    EXPECT_EQ(weather->settings()->bundleName->size(), 60);
    view->setBundleName(u"Week-end à Groix"_s);
    view->setHours(24);
    estimate();
    press(u"weatherSaveBundle"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->library().bundles.size() == 1 && weather->isSettled(); }));
    EXPECT_EQ(view->tabs()[1].toMap()[u"label"_s].toString(), u"Mes bundles (1)"_s);
    EXPECT_TRUE(visible(u"weatherCopyBundle"_s));
    EXPECT_FALSE(visible(u"weatherUnsaved"_s));

    // the wind preset: the note, and the estimate of what it keeps
    view->choosePreset(u"wind"_s);
    estimate();
    EXPECT_TRUE(visible(u"weatherPresetNote"_s));
    EXPECT_TRUE(visible(u"weatherVolume"_s));
    scene.screenshot(u"offline"_s, u"weather-setup"_s);
    scene.expectFrenchTexts(u"weather-setup"_s);

    ASSERT_TRUE(part(u"weatherDownload"_s)->isEnabled()) << qPrintable(view->summary()[u"blockReason"_s].toString());
    press(u"weatherDownload"_s);
    ASSERT_TRUE(weather->isDownloading());
    EXPECT_TRUE(visible(u"weatherCancel"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->isDownloading(); }, 120s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->manifest().has_value(); }, 60s)) << qPrintable(view->error());
    scene.settle(100);
    ASSERT_TRUE(visible(u"weatherStoredCard"_s));
    EXPECT_EQ(part(u"weatherStoredCard"_s)->property("title").toString(), u"Météo disponible hors ligne"_s);
    QStringList labels;
    for (QQuickItem *row : scene.items(u"weatherStoredRow"_s))
        labels << row->property("label").toString();
    EXPECT_TRUE(labels.contains(u"Week-end à Groix"_s)) << qPrintable(labels.join(u", "_s));
    EXPECT_TRUE(labels.contains(u"Prévisions jusqu’au"_s)) << qPrintable(labels.join(u", "_s));
    EXPECT_EQ(part(u"weatherDownload"_s)->property("text").toString(), u"Télécharger et remplacer"_s);
    scene.screenshot(u"offline"_s, u"weather-stored"_s);

    // the bundles' tab marks the one on this computer
    view->setTab(1);
    EXPECT_TRUE(visible(u"weatherBundleOnDevice"_s));
    scene.screenshot(u"offline"_s, u"weather-bundles"_s);
    view->setTab(0);

    // deleting asks first
    press(u"weatherStoredDelete"_s);
    EXPECT_TRUE(view->confirmDelete());
    view->confirmDeleteStored();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->manifest().has_value(); }, 60s));
    EXPECT_FALSE(visible(u"weatherStoredCard"_s));
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherDownloadViewTest, TestQuick::kThemes, TestQuick::themeName);
