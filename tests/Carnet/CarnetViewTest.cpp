// The moments views offscreen in the three themes, in one scene per theme: the list with its
// banner, waiting and published cards, the composer, and the detail sheet whose "Supprimer"
// opens its confirmation. Each scene is written as a screenshot.

#include "CarnetServer.h"

#include "Carnet/CarnetListModel.h"
#include "Carnet/CarnetMapModel.h"
#include "Carnet/TrackPostComposerModel.h"
#include "Chat/MediaImageCache.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

using namespace Qt::StringLiterals;

// The three widths, 440, 480 and 520, add up to the 1440 of the window, so no view is cut off in
// the screenshot. The property names have to match the keys of the initial properties given at
// creation.
constexpr char kCarnetScene[] = R"(
import QtQuick
import PelorinLink.Carnet
Row {
    property CarnetListModel listModel
    property CarnetMapModel mapModel
    property TrackPostComposerModel composerModel
    CarnetView { width: 440; height: 820; model: listModel }
    TrackPostComposer { width: 480; height: 820; model: composerModel }
    MomentDetailSheet { width: 520; height: 820; model: mapModel }
}
)";

// Runs one test per theme with animations stepped by hand. The preference is set before any QML is
// created, so the scene starts in its theme.
class CarnetViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        ThemeStore::shared().setPreference(GetParam().preference);
        m_engine.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    void TearDown() override
    {
        // Already empty when the test ran to its end; after an early ASSERT the window is still
        // here, and it goes before the animation driver is removed.
        m_window.reset();
        m_driver.uninstall();
        // The theme store is shared by the whole process, so a dark preference left behind would
        // reach the tests that follow.
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    }
    // Records a failure naming the missing item but still returns null, because an ASSERT cannot
    // be used in a function that returns a value.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = TestQuick::findItem(m_window->contentItem(), name, true);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    void screenshot()
    {
        TestAsync::spin();
        // Takes 94 steps of 16 ms, 1504 ms in all, so that animations lasting up to a second and a
        // half have finished before the window is grabbed.
        for (int elapsed = 0; elapsed < 1500; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
        const QImage image = m_window->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // The theme is part of the name, so the runs do not overwrite each other's picture.
        const QString file = dir + u"/carnet-"_s + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }

    // Declared before the window because members are destroyed in reverse order: QML items must be
    // gone before the engine that made them.
    QQmlEngine m_engine;
    TestQuick::SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(CarnetViewTest, ListComposerAndDetailInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    CarnetServer s;
    auto outbox = s.makeOutbox();
    // Set before anything is queued, so the moments stay waiting and the banner and the composer's
    // offline note have something to show.
    s.setOnline(false);
    // Newer than the demo's published moments, which the server dates from its own clock.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // One minute old against two for the voice moment below, which puts the photo at the top of
    // the list; the thumbnail check on the first row relies on that order.
    outbox->enqueue(s.vessel(), u"Grain au large"_s, u"Ris pris en vitesse, tout le monde au sec."_s, now - 60'000, 47.3,
                    -3.2, carnetPhoto(320, 200));
    // The bytes are filler and not playable sound; the moment is here to be shown as a card.
    ChatOutgoingMedia voice{PLMediaKind::Audio, QByteArray(2000, 'a'), u"audio/mp4"_s, std::nullopt, std::nullopt, 4000,
                            std::nullopt, std::nullopt};
    outbox->enqueue(s.vessel(), u"Chant de quart"_s, {}, now - 120'000, 47.31, -3.21, voice);
    // A third waiting moment, on the other vessel: the banner must still say 2, which shows that
    // it counts per vessel and not the whole queue.
    outbox->enqueue(s.vessel(1), u"Autre bord"_s, {}, now, 47, -3, std::nullopt);
    TestAsync::await(s.store.load(s.vessel(), false));

    CarnetListModel list({s.store, *outbox, s.network, s.client(), MediaImageCache::shared()});
    list.setVesselId(s.vessel());
    CarnetMapModel map({s.store, *outbox, s.time.clock(), s.client(), MediaImageCache::shared()});
    map.setVesselId(s.vessel());
    // Selects the first published moment as a tap on the chart would, so the detail sheet has
    // content from its first frame.
    map.handle({u"tap"_s, *JSONValue::from(QStringLiteral(R"({"hits":[{"overlay":"track-posts","id":"%1"}]})")
                                               .arg(s.store.posts().front().id)
                                               .toUtf8())});
    // The first function finds a trace position for whatever time it is given and the second knows
    // no current position, so the summary can only name the trace.
    TrackPostComposerModel composer(
        {*outbox, s.network, s.time.clock(), [](qint64) { return std::optional(MomentPosition::Coordinate{47.3, -3.2}); },
         [] { return std::optional<MomentPosition::Coordinate>(); }},
        new VoiceRecorder());
    composer.setVesselId(s.vessel());
    composer.setTitle(u"Arrivée à Houat"_s);
    composer.attach(carnetPhoto(400, 260));

    QQmlComponent component(&m_engine);
    component.setData(kCarnetScene, QUrl(u"qrc:/carnet-scene.qml"_s));
    ASSERT_EQ(component.status(), QQmlComponent::Ready) << qPrintable(component.errorString());
    // The models are passed as properties at creation, so bindings never run against null models.
    // They remain locals of this test, and the scene only points at them.
    auto *scene = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"listModel"_s, QVariant::fromValue(&list)},
         {u"mapModel"_s, QVariant::fromValue(&map)},
         {u"composerModel"_s, QVariant::fromValue(&composer)}}));
    ASSERT_NE(scene, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1440, 820);
    // Both parents are needed: the QObject parent makes the window delete the scene, the visual
    // parent makes the window draw it.
    scene->setParent(m_window->contentItem());
    scene->setParentItem(m_window->contentItem());
    m_window->show();
    // Until the window is exposed it may not have rendered, and neither the layout nor the grabbed
    // image could be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TestAsync::spin();

    // The list: this vessel's banner, two waiting cards over the published ones.
    EXPECT_EQ(item(u"carnetView"_s)->property("color").value<QColor>(), palette.canvas);
    EXPECT_EQ(item(u"carnetBannerText"_s)->property("text").toString(), u"2 moments attendent le retour du réseau."_s);
    QQuickItem *firstRow = TestQuick::findItem(item(u"carnetList"_s), u"momentRow"_s, true);
    ASSERT_TRUE(firstRow);
    // A waiting card is dimmed to 0.82, while the published card in the detail sheet is checked at
    // full opacity further down.
    EXPECT_DOUBLE_EQ(firstRow->opacity(), 0.82);
    EXPECT_EQ(firstRow->property("color").value<QColor>(), palette.panel);
    EXPECT_TRUE(TestQuick::findItem(firstRow, u"momentThumbnail"_s, true)) << "the waiting photo shows its thumbnail";
    EXPECT_TRUE(TestQuick::findItem(firstRow, u"momentPendingMarker"_s, true));
    EXPECT_EQ(TestQuick::findItem(m_window->contentItem(), u"carnetEmptyState"_s, true), nullptr);

    // The composer: the photo attached, the position from the trace, the offline note.
    EXPECT_TRUE(item(u"composerAttached"_s)->isVisible());
    EXPECT_TRUE(item(u"composerSummary"_s)->property("text").toString().endsWith(u"au point de trace le plus proche"_s));
    EXPECT_TRUE(item(u"composerOffline"_s)->isVisible());
    EXPECT_TRUE(item(u"composerSave"_s)->isEnabled());

    // The detail sheet: its card's "Supprimer" opens the confirmation.
    QQuickItem *sheet = item(u"momentDetailSheet"_s);
    EXPECT_EQ(sheet->property("color").value<QColor>(), palette.canvas);
    EXPECT_FALSE(item(u"momentDetailTitle"_s)->property("text").toString().isEmpty());
    QQuickItem *detailRow = TestQuick::findItem(sheet, u"momentRow"_s, true);
    ASSERT_TRUE(detailRow);
    EXPECT_DOUBLE_EQ(detailRow->opacity(), 1.0);
    // Called by name in place of a click, so the test does not depend on where the button is
    // drawn. The events are then processed before the dialog is looked at.
    QMetaObject::invokeMethod(detailRow, "deleteRequested");
    TestAsync::spin();
    EXPECT_TRUE(TestQuick::findItem(sheet, u"momentDetailDeleteDialog"_s)->property("isPresented").toBool());

    screenshot();
    m_window.reset(); // before the models it shows
}

INSTANTIATE_TEST_SUITE_P(Themes, CarnetViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
