// The offline weather download screen offscreen in the three themes, over the real map page and
// the devserver: a zone set up by its bounds, the models chosen on their rows, a bundle saved, a
// preset applied, one named and saved by the keyboard alone, the download, the stored weather
// card with its end, and its deletion; at 699 and 700 of width, the two layouts.

#include "OfflinePageFixture.h"

#include "Offline/OfflineWeatherModel.h"
#include "Offline/PresetEditorModel.h"
#include "Offline/WeatherDownloadViewModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include "Support/DevServer.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"


#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr char kWeatherScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Offline
Rectangle {
    id: scene
    required property WeatherDownloadViewModel model
    color: Theme.palette.canvas
    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: view.implicitHeight
        WeatherDownloadView {
            id: view
            width: parent.width
            model: scene.model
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
    /** Types `text` (plain ASCII) key by key into the item that has the focus. */
    void type(const char *text)
    {
        for (const char *key = text; *key; ++key)
            QTest::keyClick(scene.window(), *key);
        scene.settle(50);
    }
    /** The item named `name` whose text is `text`. */
    [[nodiscard]] QQuickItem *withText(const QString &name, const QString &text) const
    {
        for (QQuickItem *item : scene.items(name))
            if (item->property("text").toString() == text)
                return item;
        return nullptr;
    }
    /** Taps the segment labelled `label` of the segmented control `name`. */
    void pick(const QString &name, const QString &label)
    {
        QQuickItem *control = part(name);
        ASSERT_TRUE(control) << qPrintable(name);
        QQuickItem *segment = TestQuick::segment(control, label);
        ASSERT_TRUE(segment) << qPrintable(name) << ": no segment " << qPrintable(label);
        scene.click(segment);
        scene.settle(50);
    }
    /** The preset `id` as the library on the disk holds it; null when it holds none. */
    [[nodiscard]] JSONValue storedPreset(const QString &id)
    {
        const std::optional<JSONValue> stored = TestAsync::await(OfflineStore::shared().readJSON(
            QString::fromUtf16(OfflineWeatherModel::kStore), QString::fromUtf16(OfflineWeatherModel::kLibraryKey)));
        const JSONValue *presets = stored ? (*stored)[u"presets"] : nullptr;
        if (presets && presets->asArray())
            for (const JSONValue &preset : *presets->asArray())
                if (const JSONValue *presetId = preset[u"id"]; presetId && presetId->asString() == id)
                    return preset;
        return JSONValue(nullptr);
    }
    /** Lets the estimate's 0,4 s pass in virtual time and its answer come. */
    void estimate()
    {
        time.advance(1s);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->estimating() && weather->estimate().has_value(); }, 60s));
        scene.settle(50);
    }

    /** A zone off Groix, the first wind model, 12 h: a small download, estimated. */
    void prepareSmallDownload()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
        ASSERT_TRUE(weather->addZone(ZoneBounds{47.5, -3.7, 47.8, -3.3}));
        scene.settle(50);
        ASSERT_FALSE(view->modelRows().isEmpty());
        const QString first = view->modelRows().front().id;
        if (!weather->isSelected(OfflineLayer::Wind, first))
            weather->toggle(OfflineLayer::Wind, first);
        view->setHours(12);
        estimate();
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
    const QString first = view->modelRows().front().id;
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
    // typed in its field, a name shows no more than is saved
    QQuickItem *nameField = part(u"weatherBundleNameField"_s);
    ASSERT_TRUE(nameField);
    auto *nameInput = nameField->property("input").value<QQuickItem *>();
    ASSERT_TRUE(nameInput);
    nameInput->forceActiveFocus();
    type(" et retour par les Glenan, Belle-Ile, Houat et Hoedic en passant par Quiberon");
    EXPECT_EQ(weather->settings()->bundleName->size(), 60);
    EXPECT_EQ(nameInput->property("text").toString(), *weather->settings()->bundleName);
    view->setBundleName(u"Week-end à Groix"_s);
    view->setHours(24);
    estimate();
    // the notice of the saved bundle moves nothing the next click may aim at
    const auto sectionsAt = [&] { return part(u"weatherSections"_s)->mapToScene(QPointF(0, 0)); };
    const QPointF sectionsBefore = sectionsAt();
    QQuickItem *save = part(u"weatherSaveBundle"_s);
    const QRectF saveBefore(save->mapToScene(QPointF(0, 0)), save->size());
    press(u"weatherSaveBundle"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->library().bundles.size() == 1 && weather->isSettled(); }));
    scene.settle(50);
    EXPECT_TRUE(visible(u"weatherMessage"_s));
    EXPECT_EQ(sectionsAt(), sectionsBefore);
    EXPECT_EQ(view->tabs()[1].toMap()[u"label"_s].toString(), u"Mes bundles (1)"_s);
    EXPECT_TRUE(visible(u"weatherCopyBundle"_s));
    // the copy comes beside the save, which stays under the pointer: a second click saves again
    EXPECT_EQ(QRectF(save->mapToScene(QPointF(0, 0)), save->size()), saveBefore);
    QQuickItem *copy = part(u"weatherCopyBundle"_s);
    EXPECT_FALSE(QRectF(copy->mapToScene(QPointF(0, 0)), copy->size()).intersects(saveBefore));
    EXPECT_FALSE(visible(u"weatherUnsaved"_s));

    // the wind preset: the note, and the estimate of what it keeps
    view->choosePreset(u"wind"_s);
    estimate();
    EXPECT_TRUE(visible(u"weatherPresetNote"_s));
    EXPECT_TRUE(visible(u"weatherVolume"_s));
    scene.screenshot(u"offline"_s, u"weather-setup"_s);
    scene.expectFrenchTexts(u"weather-setup"_s);

    ASSERT_TRUE(part(u"weatherDownload"_s)->isEnabled()) << qPrintable(view->summary().blockReason);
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

    // as narrow as in the map's panel (340 wide, its content and the weather's scroller each
    // 12 in on either side: 292 for the view): the dates, the runs and the zone's position are not cut
    scene.resize(QSize(292 + 24, 1400));
    scene.settle(50);
    for (QQuickItem *row : scene.items(u"weatherStoredRow"_s)) {
        const QQuickItem *value = TestQuick::findItem(row, u"rowValue"_s, true);
        ASSERT_TRUE(value);
        EXPECT_FALSE(value->property("truncated").toBool()) << qPrintable(value->property("text").toString());
    }
    for (QQuickItem *line : scene.items(u"weatherZoneSize"_s))
        EXPECT_FALSE(line->property("truncated").toBool()) << qPrintable(line->property("text").toString());
    QQuickItem *refresh = part(u"weatherStoredRefresh"_s);
    EXPECT_GE(refresh->width(), refresh->implicitWidth());
    for (QQuickItem *kinds : scene.items(u"weatherZoneKind"_s))
        EXPECT_GE(kinds->width(), kinds->implicitWidth());
    scene.screenshot(u"offline"_s, u"weather-stored-narrow"_s);
    // every segment's label whole, in each of the three tabs
    for (const int tab : {0, 1, 2}) {
        view->setTab(tab);
        scene.settle(50);
        for (QQuickItem *label : scene.items(u"segmentLabel"_s))
            EXPECT_FALSE(label->property("truncated").toBool())
                << "tab " << tab << ": " << qPrintable(label->property("text").toString()) << " in " << label->width();
    }
    view->setTab(0);
    scene.resize(QSize(724, 1400));
    scene.settle(50);

    // the bundles' tab marks the one on this computer
    view->setTab(1);
    EXPECT_TRUE(visible(u"weatherBundleOnDevice"_s));
    // The row's two buttons keep from their making the width their label and symbol ask, and
    // share the row's room in that proportion: a width that grows once the card shows leaves
    // the row shared out from the old one, a layout that differs from run to run.
    QQuickItem *refreshBundle = part(u"weatherBundleRefresh"_s);
    QQuickItem *editBundle = part(u"weatherBundleEdit"_s);
    ASSERT_TRUE(refreshBundle && editBundle);
    const qreal refreshAsked = refreshBundle->implicitWidth();
    const qreal editAsked = editBundle->implicitWidth();
    scene.screenshot(u"offline"_s, u"weather-bundles"_s);
    EXPECT_DOUBLE_EQ(refreshBundle->implicitWidth(), refreshAsked);
    EXPECT_DOUBLE_EQ(editBundle->implicitWidth(), editAsked);
    const qreal shared = refreshBundle->width() + editBundle->width();
    EXPECT_GT(shared, refreshAsked + editAsked);
    EXPECT_NEAR(refreshBundle->width(), shared * refreshAsked / (refreshAsked + editAsked), 1.5)
        << "Actualiser " << refreshBundle->width() << " of " << refreshAsked << ", Modifier "
        << editBundle->width() << " of " << editAsked;
    view->setTab(0);

    // deleting asks first
    press(u"weatherStoredDelete"_s);
    EXPECT_TRUE(view->confirmDelete());
    view->confirmDeleteStored();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->manifest().has_value(); }, 60s));
    EXPECT_FALSE(visible(u"weatherStoredCard"_s));
}

// Stored files cut on disk: the card says the weather is damaged, shows what is really left and
// offers the download again.
TEST_P(WeatherDownloadViewTest, StoredWeatherCutOnDiskIsToldOnTheCard)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_NO_FATAL_FAILURE(prepareSmallDownload());
    ASSERT_TRUE(part(u"weatherDownload"_s)->isEnabled()) << qPrintable(view->summary().blockReason);
    press(u"weatherDownload"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->isDownloading() && weather->manifest().has_value(); }, 120s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->isSettled(); }));
    scene.settle(100);
    EXPECT_FALSE(visible(u"weatherStoredDamage"_s));
    const QString written = scene.items(u"weatherStoredRow"_s).front()->property("value").toString();

    const QDir blobs(OfflineStore::shared().root() + u"/store/blobs"_s);
    const QStringList files = blobs.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile file(blobs.filePath(name));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    // (the check after the download may still run: this one then follows it)
    TestAsync::await(weather->reloadManifest(), 60s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->damage().has_value(); }, 60s));
    scene.settle(100);
    ASSERT_TRUE(visible(u"weatherStoredDamage"_s)) << qPrintable(weather->damageText());
    EXPECT_EQ(part(u"weatherStoredCard"_s)->property("title").toString(), u"Météo téléchargée endommagée"_s);
    EXPECT_EQ(part(u"weatherStoredDamage"_s)->property("message").toString(), weather->damageText());
    EXPECT_TRUE(visible(u"weatherStoredDownloadAgain"_s));
    EXPECT_TRUE(part(u"weatherStoredDownloadAgain"_s)->isEnabled());
    EXPECT_NE(scene.items(u"weatherStoredRow"_s).front()->property("value").toString(), written);
    scene.screenshot(u"offline"_s, u"weather-stored-damaged"_s);
    scene.expectFrenchTexts(u"weather-stored-damaged"_s);

    press(u"weatherStoredDownloadAgain"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->isDownloading() && !weather->damage() && weather->isSettled(); }, 120s));
    scene.settle(100);
    EXPECT_FALSE(visible(u"weatherStoredDamage"_s));
}

// In the navigation's 292-point panel every model's facts show whole, its end date last.
TEST_P(WeatherDownloadViewTest, TheModelsFactsShowWholeInTheNarrowPanel)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(292, 1600), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
    ASSERT_TRUE(weather->addZone(ZoneBounds{47.5, -3.7, 47.8, -3.3}));
    scene.settle(100);
    const std::vector<QQuickItem *> facts = scene.items(u"weatherModelFacts"_s);
    ASSERT_FALSE(facts.empty());
    for (QQuickItem *line : facts) {
        const QString text = line->property("text").toString();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(u"jusqu’au"_s));
        EXPECT_FALSE(line->property("truncated").toBool());
        EXPECT_TRUE(line->property("lineCount").toInt() > 1 || line->property("contentWidth").toDouble() <= line->width() + 0.5);
    }
    scene.screenshot(u"offline"_s, u"weather-models-narrow"_s);
}

// The first download's stored card comes above the section switch, out of view once the screen
// is scrolled down to the download button: what shows stays where it is, the button under the
// pointer. Opened again, the screen shows the card at its top; the card going, scrolled down,
// moves nothing either. Every place is read from a laid-out frame: offscreen a layout runs only
// when a frame is drawn, and frames follow a real-time timer, so a place read without one is from
// before or after a change as the machine's load has it.
TEST_P(WeatherDownloadViewTest, TheFirstStoredCardMovesNothingUnderThePointer)
{
    QQuickItem *flick = nullptr;
    const auto open = [&] {
        ASSERT_TRUE(scene.open(QByteArray(kWeatherScene), QSize(724, 560), {{u"model"_s, QVariant::fromValue(view.get())}}));
        QQuickItem *screen = part(u"weatherDownloadView"_s);
        ASSERT_TRUE(screen);
        flick = screen->parentItem()->parentItem();
        ASSERT_TRUE(flick->inherits("QQuickFlickable"));
    };
    const auto at = [&](const QString &name) {
        scene.layOut();
        QQuickItem *item = part(name);
        return item ? item->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    };
    const auto contentY = [&] { return flick->property("contentY").toDouble(); };
    const auto most = [&] { return flick->property("contentHeight").toDouble() - flick->height(); };
    const auto scrollTo = [&](qreal y) {
        scene.layOut();
        flick->setProperty("contentY", y);
        scene.layOut();
        EXPECT_GT(contentY(), part(u"weatherSections"_s)->y()) << "the switch must be out of view";
    };
    const auto storedCardShown = [&] {
        return TestAsync::spinUntil([&] {
            scene.layOut();
            return part(u"weatherStoredCard"_s) && !scene.items(u"weatherStoredRow"_s).empty();
        });
    };

    open();
    ASSERT_TRUE(flick);
    ASSERT_NO_FATAL_FAILURE(prepareSmallDownload());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->estimating() && weather->isSettled(); }, 60s));
    scene.layOut();
    scrollTo(most());
    EXPECT_FALSE(part(u"weatherStoredCard"_s));
    const QPointF button = at(u"weatherDownload"_s);
    const QPointF sections = at(u"weatherSections"_s);
    scene.click(part(u"weatherDownload"_s));
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return !weather->isDownloading() && weather->manifest().has_value() && weather->isSettled() && !weather->estimating(); },
        120s))
        << qPrintable(view->error());
    ASSERT_TRUE(storedCardShown());
    const qreal card = part(u"weatherStoredCard"_s)->height();
    EXPECT_GT(card, 100);
    EXPECT_EQ(at(u"weatherDownload"_s), button) << "the card is " << card << " high";
    EXPECT_EQ(at(u"weatherSections"_s), sections);

    // opened again: at its top, the card in view
    scene.close();
    open();
    ASSERT_TRUE(flick);
    ASSERT_TRUE(storedCardShown());
    EXPECT_EQ(contentY(), 0);
    EXPECT_LT(at(u"weatherStoredCard"_s).y(), flick->height());

    // the card goes: what shows stays again (scrolled short of the end, where the scroller's own
    // return within its bounds would move it back as much anyway)
    scrollTo(part(u"weatherSections"_s)->y() + 20);
    ASSERT_GT(most() - contentY(), part(u"weatherStoredCard"_s)->height() + 12);
    const QPointF prepare = at(u"weatherPrepare"_s);
    view->confirmDeleteStored();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->manifest().has_value() && weather->isSettled(); }, 60s));
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        scene.layOut();
        return !part(u"weatherStoredCard"_s);
    }));
    EXPECT_EQ(at(u"weatherPrepare"_s), prepare);
}

// The preset editor holds the keyboard as the other sheets: the focus in it, Tab round it,
// Escape cancels it, and the focus goes back to the button that opened it.
TEST_P(WeatherDownloadViewTest, ThePresetEditorKeepsTheKeyboardAndEscapeCancelsIt)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
    view->setTab(2);
    scene.settle(50);
    // opened from the keyboard, as by Tab alone
    QQuickItem *opener = part(u"weatherNewPreset"_s);
    ASSERT_TRUE(opener);
    opener->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(scene.window(), Qt::Key_Space);
    scene.settle(50);
    ASSERT_TRUE(view->presetEditor());
    ASSERT_TRUE(visible(u"presetEditorCard"_s));
    QQuickItem *sheet = part(u"presetEditor"_s);
    const auto inSheet = [&] {
        for (QQuickItem *at = scene.window()->activeFocusItem(); at; at = at->parentItem())
            if (at == sheet)
                return true;
        return false;
    };
    ASSERT_TRUE(inSheet());
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        ASSERT_TRUE(inSheet()) << "after " << i + 1 << " tabs";
    }
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_EQ(view->presetEditor(), nullptr);
    EXPECT_FALSE(visible(u"presetEditorCard"_s));
    EXPECT_FALSE(inSheet());
    EXPECT_EQ(scene.window()->activeFocusItem(), opener) << "the focus is given back";

    // a preset's pencil, the same: the next Tab goes on from it, not from the window's start
    QQuickItem *pencil = part(u"weatherPresetEdit"_s);
    ASSERT_TRUE(pencil);
    pencil->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(scene.window(), Qt::Key_Space);
    scene.settle(50);
    ASSERT_TRUE(view->presetEditor());
    ASSERT_TRUE(inSheet());
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_EQ(view->presetEditor(), nullptr);
    EXPECT_EQ(scene.window()->activeFocusItem(), pencil);
    QQuickItem *next = pencil->nextItemInFocusChain(true);
    QTest::keyClick(scene.window(), Qt::Key_Tab);
    EXPECT_EQ(scene.window()->activeFocusItem(), next);
}

TEST_P(WeatherDownloadViewTest, PresetsAppliedSwitchedOffCreatedEditedAndDeleted)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
    ASSERT_TRUE(weather->addZone(ZoneBounds{47.5, -3.7, 47.8, -3.3}));
    estimate();

    // applied from the summary: the note says so
    QQuickItem *windChip = withText(u"weatherPreset"_s, u"Juste le vent"_s);
    ASSERT_TRUE(windChip);
    scene.click(windChip);
    scene.settle(50);
    EXPECT_EQ(weather->presetId(), u"wind"_s);
    EXPECT_TRUE(visible(u"weatherPresetNote"_s));

    // the presets' section lists the library in its order, by display name and summary
    view->setTab(2);
    ASSERT_TRUE(visible(u"weatherPresetsCard"_s));
    EXPECT_FALSE(visible(u"weatherSetupCard"_s));
    const auto names = [&] {
        QStringList shown;
        for (QQuickItem *name : scene.items(u"weatherPresetName"_s))
            shown << name->property("text").toString();
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{u"Complet"_s, u"Juste le vent"_s, u"Prochaines 24 h"_s, u"Côtier · 3 jours"_s}));
    EXPECT_EQ(scene.items(u"weatherPresetSummary"_s).at(2)->property("text").toString(),
              u"Toutes les données choisies · 24 h · intervalle du bundle"_s);
    for (QQuickItem *row : scene.items(u"weatherPresetRow"_s))
        EXPECT_GE(row->height(), 44);
    scene.screenshot(u"offline"_s, u"weather-presets"_s);

    // switched off: the summary offers none and applies none, the list stays editable
    press(u"weatherPresetsEnabled"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !weather->library().presetsEnabled && weather->isSettled(); }));
    scene.settle(50);
    EXPECT_FALSE(part(u"weatherPresetsEnabled"_s)->property("checked").toBool());
    EXPECT_FALSE(visible(u"weatherPresetPicker"_s));
    EXPECT_FALSE(visible(u"weatherPresetNote"_s));
    EXPECT_EQ(scene.items(u"weatherPresetRow"_s).size(), 4U);
    ASSERT_TRUE(part(u"weatherPresetEdit"_s)->isEnabled());

    // a new preset: nothing to save until it has a name that is more than blanks
    press(u"weatherNewPreset"_s);
    PresetEditorModel *editor = view->presetEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(visible(u"presetEditorCard"_s));
    const QString newId = editor->preset().id;
    EXPECT_FALSE(part(u"presetSave"_s)->isEnabled());
    EXPECT_TRUE(part(u"presetKeepAll"_s)->property("checked").toBool());
    EXPECT_FALSE(visible(u"presetLayers"_s));
    EXPECT_EQ(part(u"presetHours"_s)->property("selection").toInt(), 0);
    EXPECT_EQ(part(u"presetStep"_s)->property("selection").toInt(), 0);
    EXPECT_EQ(part(u"presetZones"_s)->property("selection").toString(), u"all"_s);
    press(u"presetName"_s);
    type("   ");
    scene.settle(50);
    EXPECT_EQ(editor->name(), u"   "_s);
    EXPECT_FALSE(part(u"presetSave"_s)->isEnabled());
    type("Houle et vent ");
    scene.settle(50);
    EXPECT_TRUE(part(u"presetSave"_s)->isEnabled());

    // families: wind alone first; none left cannot be saved; then in the order switched on
    press(u"presetKeepAll"_s);
    ASSERT_TRUE(visible(u"presetLayers"_s));
    const auto on = [&](OfflineLayer layer) { return part(u"presetLayer%1"_s.arg(int(layer)))->property("checked").toBool(); };
    EXPECT_TRUE(on(OfflineLayer::Wind));
    EXPECT_FALSE(on(OfflineLayer::Gust) || on(OfflineLayer::Waves) || on(OfflineLayer::Swell) || on(OfflineLayer::Current));
    press(u"presetLayer%1"_s.arg(int(OfflineLayer::Wind)));
    EXPECT_EQ(editor->preset().layers, std::optional(std::vector<OfflineLayer>{}));
    EXPECT_FALSE(part(u"presetSave"_s)->isEnabled());
    press(u"presetKeepAll"_s);
    EXPECT_FALSE(visible(u"presetLayers"_s));
    EXPECT_EQ(editor->preset().layers, std::nullopt);
    press(u"presetKeepAll"_s);
    for (const OfflineLayer layer : {OfflineLayer::Swell, OfflineLayer::Gust})
        press(u"presetLayer%1"_s.arg(int(layer)));
    EXPECT_EQ(editor->preset().layers, std::optional(std::vector{OfflineLayer::Wind, OfflineLayer::Swell, OfflineLayer::Gust}));
    pick(u"presetHours"_s, u"72 heures"_s);
    pick(u"presetStep"_s, u"Toutes les 6 h"_s);
    pick(u"presetZones"_s, u"Zones marquées côtières"_s);
    scene.screenshot(u"offline"_s, u"weather-preset-editor"_s);

    // saved under the name trimmed, at the end of the list; the sheet closes
    press(u"presetSave"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !view->presetEditor() && weather->isSettled(); }));
    scene.settle(50);
    EXPECT_FALSE(visible(u"presetEditorCard"_s));
    ASSERT_EQ(weather->library().presets.size(), 5U);
    // (the library keeps the families in their fixed order)
    const DownloadPreset saved = weather->library().presets.back();
    EXPECT_EQ(saved, (DownloadPreset{newId, u"Houle et vent"_s, std::vector{OfflineLayer::Wind, OfflineLayer::Gust, OfflineLayer::Swell}, 72, 6, u"coastal"_s}));
    EXPECT_EQ(names().back(), u"Houle et vent"_s);
    EXPECT_EQ(scene.items(u"weatherPresetSummary"_s).back()->property("text").toString(),
              u"Vent, Rafales, Houle · 72 h · zones côtières · toutes les 6 h"_s);

    // edited: the bundle's duration again (null on the disk), a long name cut, same id and place
    press(u"weatherPresetEdit"_s); // the first row's
    ASSERT_TRUE(view->presetEditor());
    EXPECT_EQ(view->presetEditor()->preset().id, u"full"_s);
    EXPECT_EQ(part(u"presetName"_s)->property("text").toString(), u"Complet"_s);
    press(u"presetCancel"_s);
    EXPECT_FALSE(view->presetEditor());
    scene.click(scene.items(u"weatherPresetEdit"_s).back());
    editor = view->presetEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->preset(), saved);
    pick(u"presetHours"_s, u"Durée du bundle"_s);
    editor->setName(u"  "_s + QString(70, u'é') + u"  "_s);

    // a write that fails keeps the sheet open on the trimmed name, with the store's error
    {
        OfflineStore::shared().setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; });
        const auto restore = qScopeGuard([] {
            OfflineStore::shared().setFileWriter([](const QString &path, const AtomicFile::Filler &fill) { return AtomicFile::write(path, fill); });
        });
        press(u"presetSave"_s);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !editor->saving() && weather->isSettled(); }));
    }
    scene.settle(50);
    ASSERT_EQ(view->presetEditor(), editor);
    EXPECT_EQ(editor->name(), QString(60, u'é'));
    ASSERT_TRUE(visible(u"presetError"_s));
    EXPECT_EQ(part(u"presetError"_s)->property("message").toString(), u"Enregistrement impossible : vérifiez l’espace disponible sur cet appareil."_s);
    EXPECT_EQ(weather->library().presets[4], saved);
    press(u"presetSave"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !view->presetEditor() && weather->isSettled(); }));
    ASSERT_EQ(weather->library().presets.size(), 5U);
    EXPECT_EQ(weather->library().presets[4].id, newId);
    EXPECT_EQ(weather->library().presets[4].name, QString(60, u'é'));
    EXPECT_EQ(weather->library().presets[4].hours, std::nullopt);
    const JSONValue stored = storedPreset(newId);
    ASSERT_TRUE(stored[u"hours"]);
    EXPECT_TRUE(stored[u"hours"]->isNull());

    // cancelling, or tapping beside the sheet, writes nothing
    const DownloadLibrary before = weather->library();
    scene.click(scene.items(u"weatherPresetEdit"_s).at(1));
    ASSERT_TRUE(view->presetEditor());
    EXPECT_EQ(part(u"presetName"_s)->property("text").toString(), u"Juste le vent"_s);
    view->presetEditor()->setName(u"Autre"_s);
    press(u"presetCancel"_s);
    EXPECT_FALSE(view->presetEditor());
    press(u"weatherNewPreset"_s);
    ASSERT_TRUE(view->presetEditor());
    view->presetEditor()->setName(u"Jamais"_s);
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(4, 4));
    scene.settle(50);
    EXPECT_FALSE(view->presetEditor());
    EXPECT_TRUE(weather->isSettled());
    EXPECT_EQ(weather->library(), before);

    // deleted at once: the preset in use leaves none chosen, another leaves the choice alone
    press(u"weatherPresetsEnabled"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->library().presetsEnabled && weather->isSettled(); }));
    EXPECT_EQ(weather->presetId(), u"wind"_s);
    scene.click(scene.items(u"weatherPresetDelete"_s).at(0));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->library().presets.size() == 4 && weather->isSettled(); }));
    EXPECT_EQ(weather->presetId(), u"wind"_s);
    scene.click(scene.items(u"weatherPresetDelete"_s).at(0));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->library().presets.size() == 3 && weather->isSettled(); }));
    EXPECT_EQ(weather->presetId(), QString());
    scene.settle(50);
    EXPECT_EQ(names(), (QStringList{u"Prochaines 24 h"_s, u"Côtier · 3 jours"_s, QString(60, u'é')}));
}

TEST_P(WeatherDownloadViewTest, APresetIsNamedAndSavedWithTheKeyboardAlone)
{
    ASSERT_TRUE(scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->catalog().has_value(); }, 60s));
    view->setTab(2);
    ASSERT_TRUE(visible(u"weatherPresetsCard"_s));
    const std::size_t before = weather->library().presets.size();
    press(u"weatherNewPreset"_s);
    ASSERT_TRUE(view->presetEditor());
    ASSERT_TRUE(visible(u"presetEditorCard"_s));
    TestQuick::KeyWalk keys(scene.window());
    ASSERT_EQ(keys.focusedBox(), u"presetName"_s) << "the name takes the first keys";
    keys.type(u"Vent - 3 jours"_s);
    scene.settle(50);
    EXPECT_EQ(view->presetEditor()->name(), u"Vent - 3 jours"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focused()->objectName(), u"presetKeepAll"_s);
    const QSet<QString> card = TestQuick::KeyWalk::boxesUnder(part(u"presetEditorCard"_s));
    EXPECT_EQ(card, QSet<QString>{u"presetName"_s});
    ASSERT_TRUE(keys.tabTo(u"presetName"_s));
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        EXPECT_NE(std::find(met.begin(), met.end(), u"presetName"_s), met.end());
    }
    ASSERT_TRUE(keys.tabToItem(u"presetSave"_s, 100));
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !view->presetEditor() && weather->isSettled(); }));
    ASSERT_EQ(weather->library().presets.size(), before + 1);
    EXPECT_EQ(weather->library().presets.back().name, u"Vent - 3 jours"_s);
}

TEST_P(WeatherDownloadViewTest, PresetsAndTheirEditorAtBothWidths)
{
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1000), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value(); }, 60s));
    view->setTab(2);
    for (const int width : {700, 699}) {
        scene.resize(QSize(width + 24, 1000));
        scene.settle(50);
        ASSERT_TRUE(visible(u"weatherPresetsCard"_s)) << width;
        QQuickItem *card = part(u"weatherPresetsCard"_s);
        EXPECT_DOUBLE_EQ(card->width(), width);
        // every row's buttons inside the card, its name beside them
        for (QQuickItem *button : scene.items(u"weatherPresetDelete"_s)) {
            const QRectF inCard = button->mapRectToItem(card, QRectF(0, 0, button->width(), button->height()));
            EXPECT_GT(inCard.left(), 0) << width;
            EXPECT_LE(inCard.right(), card->width()) << width;
        }
        press(u"weatherNewPreset"_s);
        QQuickItem *sheet = part(u"presetEditorCard"_s);
        ASSERT_TRUE(sheet) << width;
        EXPECT_LE(sheet->width(), width + 24 - 32);
        for (const QString &name : {u"presetSave"_s, u"presetCancel"_s, u"presetHours"_s, u"presetStep"_s, u"presetZones"_s}) {
            QQuickItem *item = part(name);
            ASSERT_TRUE(item) << qPrintable(name);
            const QRectF inSheet = item->mapRectToItem(sheet, QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(inSheet.left(), 0) << qPrintable(name) << width;
            EXPECT_LE(inSheet.right(), sheet->width()) << qPrintable(name) << width;
        }
        if (width == 699)
            scene.screenshot(u"offline"_s, u"weather-preset-editor-699"_s);
        press(u"presetCancel"_s);
        EXPECT_FALSE(view->presetEditor());
    }
}

TEST_P(WeatherDownloadViewTest, AZoneRenamedRedrawsOnlyItsRow)
{
    OfflineSettings settings;
    for (int i = 0; i < 50; ++i)
        settings.zones.push_back(OfflineZone{u"z%1"_s.arg(i), u"Zone %1"_s.arg(i), {47 + i * 0.01, -5, 48, -4}, std::nullopt});
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 1400), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->isSettled(); }, 60s));
    weather->replaceSettings(settings);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->isSettled(); }, 60s));
    scene.settle(50);
    ASSERT_EQ(view->zones()->rowCount(), 50);
    QQuickItem *list = part(u"weatherZoneRows"_s);
    ASSERT_TRUE(list);
    // the rows below the first screenful come over the next frames
    for (int frame = 0; frame < 6 && list->property("count").toInt() < 50; ++frame) {
        (void)scene.window()->grabWindow();
        TestAsync::spin();
    }
    // each row's delegate, and a spy on every value it is given
    std::vector<QPointer<QQuickItem>> rows;
    std::vector<std::vector<std::unique_ptr<QSignalSpy>>> told;
    for (int i = 0; i < 50; ++i) {
        QQuickItem *row = nullptr;
        ASSERT_TRUE(QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i)));
        ASSERT_TRUE(row) << i;
        rows.emplace_back(row);
        told.emplace_back();
        for (const char *name : {"zoneId", "number", "name", "sizeLine", "kind", "active"}) {
            const QMetaProperty property = row->metaObject()->property(row->metaObject()->indexOfProperty(name));
            ASSERT_TRUE(property.hasNotifySignal()) << name;
            told.back().push_back(std::make_unique<QSignalSpy>(row, QByteArray("2" + property.notifySignal().methodSignature()).constData()));
        }
    }

    view->renameZone(u"z7"_s, u"Glénan"_s);
    scene.settle(50);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(rows[size_t(i)].data(), [&] {
            QQuickItem *now = nullptr;
            QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, now), Q_ARG(int, i));
            return now;
        }()) << "row " << i << " was made again";
        qsizetype changes = 0;
        for (const auto &spy : told[size_t(i)])
            changes += spy->size();
        EXPECT_EQ(changes, i == 7 ? 1 : 0) << "row " << i;
    }
    EXPECT_EQ(rows[7]->property("name").toString(), u"Glénan"_s);
    EXPECT_EQ(TestQuick::findItem(rows[7], u"weatherZoneName"_s)->property("text").toString(), u"Glénan"_s);
}

TEST_P(WeatherDownloadViewTest, ALongZoneListFillsTheFirstFrameAndTheRestComeAfter)
{
    OfflineSettings settings;
    for (int i = 0; i < 50; ++i)
        settings.zones.push_back(OfflineZone{u"z%1"_s.arg(i), u"Zone %1"_s.arg(i), {47 + i * 0.01, -5, 48, -4}, std::nullopt});
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 640), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->isSettled(); }, 60s));
    (void)scene.window()->grabWindow(); // the screen shown, its choices not yet long
    TestAsync::spin();
    weather->replaceSettings(settings);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->isSettled(); }, 60s));
    QQuickItem *list = part(u"weatherZoneRows"_s);
    ASSERT_TRUE(list);
    QQuickWindow *window = scene.window();
    const auto rowAt = [&](int i) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));
        return row;
    };
    // Every frame drawn before the last rows come shows rows down to the window's bottom edge,
    // and the rows are all there after a few frames.
    int count = 0;
    for (int frame = 0; frame < 6 && count < 50; ++frame) {
        (void)window->grabWindow();
        count = list->property("count").toInt();
        ASSERT_GT(count, 0);
        if (count < 50) {
            QQuickItem *last = rowAt(count - 1);
            ASSERT_TRUE(last);
            EXPECT_GE(last->mapToScene(QPointF(0, last->height())).y(), window->height()) << "frame " << frame;
        }
        TestAsync::spin();
    }
    ASSERT_EQ(count, 50);
    (void)window->grabWindow();
    QQuickItem *first = rowAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->y(), 0); // nothing takes room above the first row
    for (int i = 1; i < 50; ++i) {
        QQuickItem *row = rowAt(i);
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->property("name").toString(), u"Zone %1"_s.arg(i));
        EXPECT_EQ(row->y(), rowAt(i - 1)->y() + rowAt(i - 1)->height() + 6) << i;
    }
}

TEST_P(WeatherDownloadViewTest, ZonesThatArriveBehindAnotherTabAllShowOnceTheSetupComesBack)
{
    OfflineSettings settings;
    for (int i = 0; i < 50; ++i)
        settings.zones.push_back(OfflineZone{u"z%1"_s.arg(i), u"Zone %1"_s.arg(i), {47 + i * 0.01, -5, 48, -4}, std::nullopt});
    QQuickItem *root = scene.open(QByteArray(kWeatherScene), QSize(724, 640), {{u"model"_s, QVariant::fromValue(view.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->settings().has_value() && weather->isSettled(); }, 60s));
    QQuickWindow *window = scene.window();
    (void)window->grabWindow();
    // the zones come while the presets show: the hidden card draws no frame of its own
    view->setTab(2);
    (void)window->grabWindow();
    weather->replaceSettings(settings);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return weather->isSettled(); }, 60s));
    for (int frame = 0; frame < 4; ++frame) {
        (void)window->grabWindow();
        TestAsync::spin();
    }
    EXPECT_FALSE(visible(u"weatherSetupCard"_s));
    view->setTab(0);
    QQuickItem *list = part(u"weatherZoneRows"_s);
    ASSERT_TRUE(list);
    for (int frame = 0; frame < 6 && list->property("count").toInt() < 50; ++frame) {
        (void)window->grabWindow();
        TestAsync::spin();
    }
    EXPECT_EQ(list->property("count").toInt(), 50);
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherDownloadViewTest, TestQuick::kThemes, TestQuick::themeName);
