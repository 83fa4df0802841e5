// The placement section of the waypoint editor offscreen in the three themes: the banner while
// the map waits for a tap, then the position card with the distance and bearing from the boat.
// Screenshots go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Waypoints/WaypointEditorModel.h"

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

INSTANTIATE_TEST_SUITE_P(Themes, WaypointPlacementViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
