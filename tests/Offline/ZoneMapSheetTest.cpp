// The zone map sheet on the real map page in an offscreen web engine: its opening view, two
// taps posted as the page posts them drawing a zone, a corner dragged, the zone read back from
// the page's overlays, a sheet closed mid-drag, and the map's margin under the hint bar.

#include "../Engine/MapEngineFixture.h"

#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/ZoneMapSheetModel.h"

#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Walks data.features of the named overlay. A missing overlay, data or features member gives an
// empty list, so a caller expecting "empty" passes both when the overlay is gone and when it holds
// no features. The features member must be an array, because the result of asArray is dereferenced
// unchecked.
JSONValue::Array overlayFeatures(const JSONValue &state, const char *overlay)
{
    const JSONValue *entry = (*state["overlays"])[overlay];
    if (!entry || !(*entry)["data"] || !(*(*entry)["data"])["features"])
        return {};
    return *(*(*entry)["data"])["features"]->asArray();
}

class ZoneMapSheetTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        services.setReady(true);
        // Each page call on the services engine is answered with a refusal, so no test depends on
        // a real service reply. The lambda captures nothing, so its coroutine never refers back to
        // the lambda object.
        services.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
            co_return JSONValue::object({{"ok", false}, {"error", "Service indisponible."}});
        });
        model = std::make_unique<OfflineWeatherModel>(OfflineWeatherModel::Services{services, offline, network, Clock::shared(), nullptr});
        TestAsync::await(model->load());
        settle();
    }
    void TearDown() override
    {
        // The sheet goes first because it was given both the model and a raw pointer to the page.
        // The model outlasts settle, which asks it whether it is settled.
        sheet.reset();
        page.reset();
        settle();
        model.reset();
        MapEngineFixture::TearDown();
    }
    void settle()
    {
        // The first spins let queued work start, since a model that has not begun yet could
        // already read as settled. The key list is thrown away: only waiting for the store's
        // answer matters. A failed assertion here leaves settle alone, not the calling test.
        for (int i = 0; i < 5; ++i)
            TestAsync::spin();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
        (void)TestAsync::await(offline.keys(u"meta"_s));
        TestAsync::spin();
    }
    void openSheet(bool startDrawing, double hintCover = 0)
    {
        // The page is made once and reused by a later call, while the sheet is new each time.
        // Engine and hint cover are set before show, so the margin is known when the sheet first
        // frames its zones.
        if (!page)
            page = makeEngine(u"offline-zones"_s);
        sheet = std::make_unique<ZoneMapSheetModel>(*model);
        sheet->setEngine(page.get());
        sheet->setHintCover(hintCover);
        sheet->show(startDrawing);
        TestAsync::await(page->ready());
        TestAsync::spin();
        settle();
    }
    void emitEvent(JSONValue::Object event)
    {
        (void)TestAsync::await(page->call(u"emitTestEvent"_s, JSONValue(std::move(event))));
        TestAsync::spin();
        settle();
    }
    void tap(double lat, double lon)
    {
        // The empty hits list makes this a tap on bare map, touching no drawn feature.
        emitEvent({{u"type"_s, u"tap"_s}, {u"lat"_s, lat}, {u"lon"_s, lon}, {u"hits"_s, JSONValue::array({})}});
    }
    // The type is "dragging" while the pointer moves and "dragEnd" on release; the handle is a
    // corner id such as "se".
    void drag(const char *type, const char *handle, double lat, double lon)
    {
        emitEvent({{u"type"_s, QString::fromLatin1(type)}, {u"overlay"_s, u"offline-zone-handles"_s},
                   {u"id"_s, QString::fromLatin1(handle)}, {u"lat"_s, lat}, {u"lon"_s, lon}});
    }
    /** What the page holds once every send so far reached it. */
    JSONValue state()
    {
        TestAsync::spin();
        return pageState(*page);
    }

    // Declared before the store, which takes its path during construction. Members are destroyed
    // in reverse order, so the folder is removed after the store has gone.
    QTemporaryDir folder;
    OfflineStore offline{folder.path()};
    MapEngine services{u"zones-sheet-services"_s};
    std::unique_ptr<OfflineWeatherModel> model;
    std::unique_ptr<MapEngine> page;
    std::unique_ptr<ZoneMapSheetModel> sheet;
};

} // namespace

TEST_F(ZoneMapSheetTest, TwoTapsDrawAZoneAndACornerDraggedResizesIt)
{
    openSheet(true);
    const JSONValue initState = pageState(*page);
    const JSONValue *init = initState["init"];
    ASSERT_TRUE(init && (*init)["lat"] && (*init)["zoom"] && (*init)["base"]) << initState.data().left(600).toStdString();
    EXPECT_EQ(*(*init)["lat"], JSONValue(47.5));
    EXPECT_EQ(*(*init)["lon"], JSONValue(-3.5));
    EXPECT_EQ(*(*init)["zoom"], JSONValue(5));
    EXPECT_EQ(*(*init)["base"], JSONValue("standard"));
    ZoneMapEditor &editor = *sheet->editor();
    EXPECT_TRUE(editor.drawing());
    EXPECT_EQ(editor.hint(), u"Cliquez sur la carte pour poser un premier coin de la zone."_s);
    EXPECT_FALSE(received(*page).contains(u"fitBounds"_s)); // nothing to frame

    tap(48.2, -6.0); // off Brittany
    tap(47.4, -4.6);
    ASSERT_EQ(model->settings()->zones.size(), 1u);
    // A copy, so it still holds the bounds from before the drag when they are compared below.
    const OfflineZone zone = model->settings()->zones[0];
    // Bounds run south, west, north, east: taps at (48.2, -6.0) and (47.4, -4.6) give 47.4, -6.0,
    // 48.2, -4.6.
    EXPECT_EQ(zone.bounds, (ZoneBounds{47.4, -6.0, 48.2, -4.6}));
    EXPECT_EQ(model->activeZoneId(), zone.id);
    JSONValue shown = state();
    EXPECT_EQ(overlayFeatures(shown, "offline-zone-handles").size(), 5u);

    drag("dragging", "se", 47.0, -4.0);
    // Moving a handle leaves the stored zone alone; only the release writes it.
    EXPECT_EQ(model->settings()->zones[0].bounds, zone.bounds);
    drag("dragEnd", "se", 46.9, -3.9);
    // The release point counts, not the last move: south becomes 46.9 and east -3.9, while north
    // and west stay put.
    EXPECT_EQ(model->settings()->zones[0].bounds, (ZoneBounds{46.9, -6.0, 48.2, -3.9}));
    shown = state();
    const JSONValue::Array zones = overlayFeatures(shown, "offline-zones");
    ASSERT_EQ(zones.size(), 2u);
    // Page coordinates are longitude first. The ring starts at the north-west corner, runs
    // clockwise and repeats its first point to close.
    EXPECT_EQ(*(*zones[0]["geometry"])["coordinates"], *JSONValue::from("[[[-6,48.2],[-3.9,48.2],[-3.9,46.9],[-6,46.9],[-6,48.2]]]"));
    EXPECT_EQ(*(*overlayFeatures(shown, "offline-zone-handles")[2]["geometry"])["coordinates"], *JSONValue::from("[-3.9,46.9]"));
}

TEST_F(ZoneMapSheetTest, ASheetClosedMidDragOpensOnTheStoredZone)
{
    model->addZone(ZoneBounds{47, -5.5, 49, -2});
    settle();
    openSheet(false);
    const JSONValue initState = pageState(*page);
    const JSONValue *init = initState["init"];
    ASSERT_TRUE(init && (*init)["lat"] && (*init)["zoom"]);
    // The opening latitude is the middle of the zone: (47 + 49) / 2 = 48.
    EXPECT_EQ(*(*init)["lat"], JSONValue(48));
    EXPECT_EQ(*(*init)["zoom"], JSONValue(7));
    EXPECT_TRUE(received(*page).contains(u"fitBounds"_s)); // the active zone framed
    EXPECT_EQ(sheet->editor()->hint(), u"Glissez les coins ou le centre pour ajuster la zone."_s);

    drag("dragging", "ne", 50, 0);
    // Counted while the first editor is listening, as the reference for the reopened sheet.
    const int listeners = page->listenerCount();
    sheet->hide();
    JSONValue shown = state();
    EXPECT_TRUE(overlayFeatures(shown, "offline-zones").empty());
    EXPECT_TRUE(overlayFeatures(shown, "offline-zone-handles").empty());
    drag("dragEnd", "ne", 50, 0); // the page's late release reaches nobody
    EXPECT_EQ(model->settings()->zones[0].bounds, (ZoneBounds{47, -5.5, 49, -2}));

    sheet->show(false);
    TestAsync::spin();
    settle();
    shown = state();
    // Handle 1 is the north-east corner. It is back at the stored 49, -2 and not at the abandoned
    // 50, 0.
    EXPECT_EQ(*(*overlayFeatures(shown, "offline-zone-handles")[1]["geometry"])["coordinates"], *JSONValue::from("[-2,49]"));
    EXPECT_EQ(page->listenerCount(), listeners); // the first editor's handler went
    EXPECT_EQ(model->settings()->zones[0].bounds, (ZoneBounds{47, -5.5, 49, -2}));
}

TEST_F(ZoneMapSheetTest, TheMapFramesZonesBelowTheHintBar)
{
    model->addZone(ZoneBounds{47, -5.5, 49, -2});
    settle();
    openSheet(false, 58);
    // Yields no value when the page has no padding, so a comparison with a number fails instead of
    // dereferencing null.
    const auto topMargin = [&] {
        const JSONValue shown = state();
        const JSONValue *padding = (*shown["camera"])["padding"];
        return padding && (*padding)["top"] ? (*padding)["top"]->asDouble() : std::nullopt;
    };
    // told before the active zone is framed, so the fit keeps its northern handles off the bar
    const QStringList names = received(*page);
    // Both names must be present before their order is compared: indexOf gives -1 for a missing
    // one, and a missing setPadding would then pass as coming first.
    ASSERT_TRUE(names.contains(u"setPadding"_s) && names.contains(u"fitBounds"_s)) << names.join(u' ').toStdString();
    EXPECT_LT(names.indexOf(u"setPadding"_s), names.indexOf(u"fitBounds"_s));
    EXPECT_EQ(topMargin(), 58);
    EXPECT_EQ(*(*state()["camera"])["padding"], JSONValue::object({{"top", 58}, {"bottom", 0}, {"left", 0}, {"right", 0}}));

    // a bar that grows (its text wrapped on a narrower sheet) moves the margin with it
    sheet->setHintCover(80);
    EXPECT_EQ(topMargin(), 80);
    // hidden, the sheet tells its map nothing; shown again, the last margin goes first
    sheet->hide();
    sheet->setHintCover(64);
    // Still the margin from before hiding; the 64 is held back until show.
    EXPECT_EQ(topMargin(), 80);
    sheet->show(false);
    TestAsync::spin();
    settle();
    EXPECT_EQ(topMargin(), 64);
}
