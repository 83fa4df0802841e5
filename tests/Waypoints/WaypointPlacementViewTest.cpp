// The placement section of the waypoint editor offscreen in the three themes: the banner while
// the map waits for a tap, then the position card with the distance and bearing from the boat;
// a new waypoint named, placed by its typed position and saved by the keyboard alone. Screenshots go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Waypoints/WaypointEditorModel.h"

#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

using namespace Qt::StringLiterals;

namespace {

class WaypointPlacementViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(WaypointPlacementViewTest, BannerThenCard)
{
    WaypointEditorModel editor(*layer, *store);
    layer->newWaypoint(std::nullopt, std::nullopt);
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointEditorView.qml"_s), QSize(380, 560),
                             {{u"model"_s, QVariant::fromValue(&editor)}}));
    ASSERT_NE(item(u"waypointPickingBanner"_s), nullptr);
    EXPECT_EQ(item(u"waypointPositionCard"_s), nullptr);
    m_scene.screenshot(u"waypoints"_s, u"placement-banner"_s);
    m_scene.click(item(u"waypointPickingCancel"_s));
    EXPECT_FALSE(layer->picking());
    EXPECT_EQ(text(u"waypointPlace"_s), u"Placer"_s);
    ASSERT_NE(item(u"waypointNoPosition"_s), nullptr);

    BoatState there;
    there.lat = 47.0;
    there.lon = -3.25;
    editor.setBoat(there);
    layer->handleLongPress(47.5, -3.25, nullptr); // not picking: only the long-press card
    editor.togglePicking();
    layer->handleLongPress(47.5, -3.25, nullptr);
    EXPECT_EQ(text(u"waypointPositionText"_s), u"47°30,000 N  003°15,000 W"_s);
    EXPECT_EQ(text(u"waypointRangeText"_s), u"30,0 NM · 000° du bateau"_s);
    EXPECT_EQ(text(u"waypointLatField"_s), u"47.5"_s);
    m_scene.screenshot(u"waypoints"_s, u"placement-card"_s);
    m_scene.close();
}

TEST_P(WaypointPlacementViewTest, ANewWaypointIsNamedPlacedAndSavedWithTheKeyboardAlone)
{
    WaypointEditorModel editor(*layer, *store);
    layer->newWaypoint(std::nullopt, std::nullopt);
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointEditorView.qml"_s), QSize(380, 560),
                             {{u"model"_s, QVariant::fromValue(&editor)}}));
    TestQuick::KeyWalk keys(m_scene.window());
    // the map waits for a tap: the position is typed instead
    m_scene.click(item(u"waypointPickingCancel"_s));
    m_scene.settle();
    m_scene.click(item(u"waypointNameField"_s));
    ASSERT_EQ(keys.focusedBox(), u"waypointNameField"_s);
    keys.type(u"Les Moutons"_s);
    ASSERT_TRUE(keys.tabTo(u"waypointLatField"_s));
    keys.type(u"47.5"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"waypointLngField"_s);
    keys.type(u"-3.25"_s);
    const QSet<QString> boxes{u"waypointNameField"_s, u"waypointLatField"_s, u"waypointLngField"_s};
    EXPECT_EQ(TestQuick::KeyWalk::boxesUnder(m_scene.window()->contentItem()), boxes);
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward);
        EXPECT_TRUE(back);
        EXPECT_EQ(QSet<QString>(met.begin(), met.end()), boxes);
    }
    m_scene.screenshot(u"waypoints"_s, u"editor-by-keyboard"_s);
    ASSERT_TRUE(keys.tabTo(u"waypointLngField"_s));
    keys.key(Qt::Key_Return);
    TestAsync::spin();
    ASSERT_EQ(store->library().waypoints.size(), 1u) << qPrintable(editor.error());
    const SavedWaypoint &saved = store->library().waypoints.front();
    EXPECT_EQ(saved.name, u"Les Moutons"_s);
    EXPECT_EQ(saved.lat, 47.5);
    EXPECT_EQ(saved.lng, -3.25);
    m_scene.close();
}

INSTANTIATE_TEST_SUITE_P(Themes, WaypointPlacementViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
