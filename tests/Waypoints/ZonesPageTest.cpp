// Drawing a zone on the real map page in an offscreen web engine: the page's taps place the
// corners of the panel's new zone, its drag moves one, the draft and then the saved zone reach
// the page's overlays, and centring sends the page its "fitBounds".
#include "NavLayerFixture.h"

#include "../Engine/MapEngineFixture.h"

#include "Shared/CacheFile.h"
#include "Waypoints/ExclusionZonesModel.h"

using namespace Qt::StringLiterals;

namespace {

class ZonesPageTest : public MapEngineFixture
{
};

/** The features of an overlay as the page holds it. */
JSONValue::Array zonesPageFeatures(const JSONValue &state, const char *overlay)
{
    const JSONValue *entry = (*state["overlays"])[overlay];
    if (!entry || !(*entry)["data"] || !(*(*entry)["data"])["features"])
        return {};
    return *(*(*entry)["data"])["features"]->asArray();
}

TEST_F(ZonesPageTest, CornersTappedOnThePageBecomeAZone)
{
    APIClient client(Clock::shared());
    NavDataStore store({client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; },
                        CacheFile::dataFolder(u"zones-page"_s)});
    NavRouteState routes(NavRouteState::Services{store, Clock::shared(), {}, {}, {}, {}});
    NavDataLayer layer(NavDataLayer::Services{store, routes, Clock::shared(), {}});
    const std::unique_ptr<MapEngine> page = makeEngine(u"navigation"_s);
    TestAsync::await(page->ready());
    layer.attach(page.get());
    ExclusionZonesModel panel(store, layer);
    panel.setEngine(page.get());
    const auto emit = [&](JSONValue::Object event) {
        (void)TestAsync::await(page->call(u"emitTestEvent"_s, JSONValue(std::move(event))));
        TestAsync::spin();
    };

    panel.startZone();
    for (const auto &[lat, lon] : {std::pair{47.0, -3.0}, {47.2, -3.0}, {47.2, -3.3}})
        emit({{u"type"_s, u"tap"_s}, {u"lat"_s, lat}, {u"lon"_s, lon}, {u"hits"_s, JSONValue::array({})}});
    ZoneDraftModel &editor = *panel.draftModel();
    EXPECT_EQ(editor.cornerCount(), 3);
    // a tap on the draft's own handle places no corner; dragging it moves that corner
    emit({{u"type"_s, u"tap"_s}, {u"lat"_s, 47.2}, {u"lon"_s, -3.3},
          {u"hits"_s, JSONValue::array({JSONValue::object({{"overlay", "nav-edit"}, {"id", "zh:2"}})})}});
    emit({{u"type"_s, u"dragEnd"_s}, {u"id"_s, u"zh:2"_s}, {u"lat"_s, 47.25}, {u"lon"_s, -3.35}});
    EXPECT_EQ(editor.cornerCount(), 3);
    TestAsync::spin();
    JSONValue state = pageState(*page);
    const JSONValue::Array edit = zonesPageFeatures(state, "nav-edit");
    ASSERT_EQ(edit.size(), 4u) << "the polygon and its three handles";
    EXPECT_EQ(*(*edit[0]["geometry"])["type"], JSONValue("Polygon"));
    EXPECT_EQ(*(*edit[3]["geometry"])["coordinates"], JSONValue::array({-3.35, 47.25}));

    editor.setName(u"Banc"_s);
    editor.save();
    TestAsync::spin();
    state = pageState(*page);
    EXPECT_TRUE(zonesPageFeatures(state, "nav-edit").empty());
    const JSONValue::Array zones = zonesPageFeatures(state, "nav-zones");
    ASSERT_EQ(zones.size(), 2u) << "the polygon and its label";
    const QString id = store.library().zones->front().id;
    EXPECT_EQ(*(*zones[0]["properties"])["id"], JSONValue(u"zone:"_s + id));
    EXPECT_EQ(*(*zones[1]["properties"])["label"], JSONValue("Banc"));

    // hidden, it leaves the map; centring reaches the page
    panel.toggleZoneVisible(id);
    TestAsync::spin();
    EXPECT_TRUE(zonesPageFeatures(pageState(*page), "nav-zones").empty());
    panel.centreZone(id);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return received(*page).contains(u"fitBounds"_s); }));
}

} // namespace
