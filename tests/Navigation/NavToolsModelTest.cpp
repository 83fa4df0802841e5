/*
 * Drives a navigation model through taps, panel changes and boat data, then checks what it sends
 * to a page that records the calls. Input comes in through page messages, the telemetry, the
 * stores and the model's setters; output is read back from the nav-measure and nav-tools overlays,
 * the boatWind calls and the model's own state. Page checks follow a spin or a step of the
 * harness. The measuring mode and the boat wind are stored outside the model, so the fixture
 * clears them around each test.
 */
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include "Core/APIClient.h"
#include "Navigation/BoatCard.h"
#include "Navigation/LayersPanelModel.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavUIState.h"
#include "Shared/MobTargetStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <cmath>

namespace {

// Boat readings where an absent value and a NaN stay distinct: an empty optional is passed on as
// no reading, a NaN as a number the model must not draw from.
struct NavToolsBoat
{
    std::optional<double> lat, lon, sog, cog, heading, tws, twd;

    [[nodiscard]] BoatState state() const
    {
        BoatState boat;
        boat.lat = lat;
        boat.lon = lon;
        boat.sog = sog;
        boat.cog = cog;
        boat.heading = heading;
        boat.tws = tws;
        boat.twd = twd;
        return boat;
    }
};

/** A model over a recording page, with the preferences and the waypoint library it reads. */
class NavToolsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both values outlive the fixture, so without this a mode or boat wind saved by one test
        // would be the starting choice of the next.
        QSettings().remove(QString::fromUtf16(NavigationModel::kMeasureKindKey));
        NavUIState::set(QString::fromUtf16(NavigationModel::kBoatWindKey), std::nullopt);
    }
    void TearDown() override { SetUp(); }

    std::unique_ptr<NavigationModel> makeModel()
    {
        // The model gets pointers to what the fixture owns. Models are locals or temporaries of a
        // test body, so they are gone before the members they point to. A test may call this again
        // to see what a new model reads back from storage.
        NavigationModel::Services services;
        services.engine = &page.engine;
        services.telemetry = &harness.telemetry;
        services.boatData = &harness.boatData;
        services.replay = &harness.replay;
        services.clock = &Clock::shared();
        services.network = &harness.network;
        services.preferences = &preferences;
        services.navData = &navData;
        services.mob = &mob;
        return std::make_unique<NavigationModel>(services);
    }
    // Hands over a complete new state: readings left empty here do not carry over from the
    // previous call.
    void placeBoat(const NavToolsBoat &boat) { harness.telemetry.setBoat(boat.state()); }
    void tap(JSONValue::Object body)
    {
        // Added here so callers give only the rest of the body. The message then goes through the
        // page, unlike in NavTapModelTest, which calls handle directly.
        body[u"type"_qs] = "tap";
        page.post(std::move(body));
    }
    void activateWaypoint(double lat, double lon)
    {
        navData.updateLibrary([lat, lon](WaypointLibrary &library) {
            // The last value marks the waypoint as the active one, the GOTO the laylines head for.
            // The entry is appended, so a second call in one test would leave two with the id w1.
            library.waypoints.push_back(SavedWaypoint{u"w1"_qs, u"Les Glénan"_qs, lat, lon, true});
        });
    }
    [[nodiscard]] QStringList ids(const QString &overlay) const
    {
        QStringList list;
        // The order of the features is kept, so tests can check it; a feature whose id is not text
        // adds an empty string rather than being skipped.
        for (const JSONValue &feature : page.features(overlay))
            list << (*feature["properties"])["id"]->asString().value_or(QString());
        return list;
    }

    NavModelHarness harness;
    NavRecordingEngine page;
    // Members are built in declaration order, and the stores below use client and paths in this
    // folder in their initialisers, so both have to stay above them.
    QTemporaryDir folder;
    APIClient client{Clock::shared()};
    PreferencesStore preferences{client, Clock::shared(), folder.filePath(u"prefs"_qs)};
    NavDataStore navData{{client, Clock::shared(), [] { return std::optional<QString>(); }, folder.filePath(u"nav"_qs)}};
    MobTargetStore mob;
};

// Taps.

struct NavTapCase
{
    const char *name;
    std::optional<RailPanel> panel;
    const char *body;
    std::optional<RailPanel> panelAfter;
    bool boatCard;
    // Entries expected in the inspector, after those with an empty title are left out.
    size_t inspectorEntries;
};

class NavTapModelTest : public NavToolsModelTest, public ::testing::WithParamInterface<NavTapCase>
{
};

TEST_P(NavTapModelTest, DecidesWhatATapMeans)
{
    const NavTapCase &c = GetParam();
    std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    model->setPanel(c.panel);
    const std::optional<JSONValue> body = JSONValue::from(c.body);
    // Stops the row on malformed JSON before the optional is dereferenced.
    ASSERT_TRUE(body);
    model->handle(EngineEvent{u"tap"_qs, *body});
    EXPECT_EQ(model->panel(), c.panelAfter);
    EXPECT_EQ(model->showBoatCard(), c.boatCard);
    EXPECT_EQ(model->chartFeatures().size(), c.inspectorEntries);
    EXPECT_TRUE(model->measurePoints().empty());
}

// The rows tell the outcomes of a tap apart. A body without numeric lat and lon is ignored, even
// on the boat. A hit on the boat opens its card, wherever it stands in the hits. An open Layers,
// Routes or Offline panel closes and uses up the tap. Otherwise the chart entries fill the
// inspector, unless the Weather panel is open or another overlay's feature was hit. Three entries
// titled A, empty and B leave two.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavTapModelTest,
    ::testing::Values(
        NavTapCase{"BoatOpensTheCard", std::nullopt, R"({"lat":47,"lon":-3,"hits":[{"overlay":"nav-boat","id":"boat"}]})",
                   std::nullopt, true, 0},
        NavTapCase{"BoatWinsOverAStationWhateverTheOrder", std::nullopt,
                   R"({"lat":47,"lon":-3,"hits":[{"overlay":"nav-observations","id":"x/1"},{"overlay":"nav-boat","id":"boat"}]})",
                   std::nullopt, true, 0},
        NavTapCase{"LayersPanelClosesAndFillsNothing", RailPanel::Layers,
                   R"({"lat":47,"lon":-3,"hits":[],"chart":[{"description":{"title":"Bouée"}}]})", std::nullopt, false, 0},
        NavTapCase{"RoutesPanelCloses", RailPanel::Routes, R"({"lat":47,"lon":-3})", std::nullopt, false, 0},
        NavTapCase{"OfflinePanelCloses", RailPanel::Offline, R"({"lat":47,"lon":-3})", std::nullopt, false, 0},
        NavTapCase{"WaypointsPanelGoesOnToTheInspector", RailPanel::Waypoints,
                   R"({"lat":47,"lon":-3,"chart":[{"description":{"title":"Bouée"}}]})", RailPanel::Waypoints, false, 1},
        NavTapCase{"WeatherPanelLeavesTheInspector", RailPanel::Weather,
                   R"({"lat":47,"lon":-3,"chart":[{"description":{"title":"Bouée"}}]})", RailPanel::Weather, false, 0},
        NavTapCase{"NoPanelFillsTheInspector", std::nullopt,
                   R"({"lat":47,"lon":-3,"chart":[{"description":{"title":"A"}},{"description":{"title":""}},{"description":{"title":"B"}}]})",
                   std::nullopt, false, 2},
        NavTapCase{"AnotherOverlaysFeatureKeepsTheInspector", std::nullopt,
                   R"({"lat":47,"lon":-3,"hits":[{"overlay":"nav-waypoints","id":"w1"}],"chart":[{"description":{"title":"A"}}]})",
                   std::nullopt, false, 0},
        NavTapCase{"UnknownStationGoesOn", std::nullopt,
                   R"({"lat":47,"lon":-3,"hits":[{"overlay":"nav-observations","id":"1"}],"chart":[{"description":{"title":"A"}}]})",
                   std::nullopt, false, 0},
        NavTapCase{"WithoutLatNothingEvenOnTheBoat", RailPanel::Layers,
                   R"({"lon":-3,"hits":[{"overlay":"nav-boat","id":"boat"}]})", RailPanel::Layers, false, 0},
        NavTapCase{"NumbersAsTextAreNoTap", std::nullopt,
                   R"({"lat":"47","lon":"-3","hits":[{"overlay":"nav-boat","id":"boat"}]})", std::nullopt, false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavToolsModelTest, TheInspectorKeepsItsEntriesUntilATapBringsNewOnes)
{
    std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    // Counts announcements: one for each of the two taps that bring entries and one for the first
    // clear. The tap without entries and the second clear, on an empty list, add none.
    QSignalSpy changes(model.get(), &NavigationModel::chartFeaturesChanged);
    tap({{u"lat"_qs, 47}, {u"lon"_qs, -3}, {u"chart"_qs, *JSONValue::from(R"([{"description":{"title":"A","rows":[["Type","Bouée"]]}}])")}});
    ASSERT_EQ(model->chartFeatures().size(), 1u);
    // The title A comes back in the later tap, so the id is what shows that the entry was replaced
    // rather than kept.
    const QUuid first = model->chartFeatures()[0].id;
    tap({{u"lat"_qs, 47}, {u"lon"_qs, -3}});
    EXPECT_EQ(model->chartFeatures().size(), 1u) << "a tap without entries keeps the open inspector";
    tap({{u"lat"_qs, 47}, {u"lon"_qs, -3}, {u"chart"_qs, *JSONValue::from(R"([{"description":{"title":"A"}}])")}});
    EXPECT_NE(model->chartFeatures()[0].id, first);
    EXPECT_EQ(changes.count(), 2);
    const NavChartFeatureRow shown = model->chartFeaturesList().at(0);
    EXPECT_EQ(shown.title, u"A"_qs);
    EXPECT_FALSE(shown.hasSubtitle);
    model->clearChartFeatures();
    model->clearChartFeatures();
    EXPECT_TRUE(model->chartFeatures().empty());
    EXPECT_EQ(changes.count(), 3);
}

// The measuring tool.

TEST_F(NavToolsModelTest, MeasuringThroughTapsPanelsAndDrags)
{
    placeBoat(NavToolsBoat{47, -3, {}, {}, {}, {}, {}});
    std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    TestAsync::spin();
    EXPECT_EQ(page.count(u"clearOverlay"_qs, u"nav-measure"_qs), 1) << "no panel, no point: nothing drawn";
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-measure"_qs), 0);
    EXPECT_EQ(model->measureKind(), u"bearing"_qs);

    model->togglePanel(RailPanel::Measure);
    TestAsync::spin();
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-measure"_qs), 1);
    EXPECT_TRUE(page.features(u"nav-measure"_qs).empty()) << "the open panel draws an empty overlay";

    // bearing mode keeps the last tap only, on the boat too, without the boat card
    for (double lon : {-2.9, -2.8, -2.7})
        tap({{u"lat"_qs, 47}, {u"lon"_qs, lon}, {u"hits"_qs, *JSONValue::from(R"([{"overlay":"nav-boat","id":"boat"}])")}});
    TestAsync::spin();
    EXPECT_EQ(model->measurePoints(), (std::vector<NavPoint>{{47, -2.7}}));
    EXPECT_FALSE(model->showBoatCard());
    // A single point gives a leg from the boat, its label and the handle m0.
    EXPECT_EQ(ids(u"nav-measure"_qs), (QStringList{u"leg-boat"_qs, u"leg-boat-label"_qs, u"m0"_qs}));

    // a new mode empties the points, also when it is the same mode
    model->setMeasureKind(u"bearing"_qs);
    EXPECT_TRUE(model->measurePoints().empty());
    model->setMeasureKind(u"distance"_qs);
    EXPECT_EQ(QSettings().value(QString::fromUtf16(NavigationModel::kMeasureKindKey)).toString(), u"distance"_qs);
    for (double lon : {-2.9, -2.8, -2.7})
        tap({{u"lat"_qs, 47}, {u"lon"_qs, lon}});
    EXPECT_EQ(model->measurePoints(), (std::vector<NavPoint>{{47, -2.9}, {47, -2.8}, {47, -2.7}}));

    // a handle dragged to its new place
    page.post({{u"type"_qs, "dragEnd"}, {u"overlay"_qs, "nav-measure"}, {u"id"_qs, "m2"}, {u"lat"_qs, 47.1}, {u"lon"_qs, -2.7}});
    TestAsync::spin();
    // Three points make two legs, each with its label, followed by three handles: 2 x 2 + 3 = 7
    // features, so index 6 is the dragged handle m2.
    EXPECT_EQ(ids(u"nav-measure"_qs), (QStringList{u"leg-1"_qs, u"leg-1-label"_qs, u"leg-2"_qs, u"leg-2-label"_qs,
                                                   u"m0"_qs, u"m1"_qs, u"m2"_qs}));
    const JSONValue::Array drawn = page.features(u"nav-measure"_qs);
    // Coordinates go longitude first, as in GeoJSON, the reverse of NavPoint's order.
    EXPECT_EQ(*(*drawn[6]["geometry"])["coordinates"], JSONValue::array({-2.7, 47.1}));

    // another panel keeps the points drawn; the measuring panel again starts from none
    model->togglePanel(RailPanel::Weather);
    TestAsync::spin();
    EXPECT_EQ(model->measurePoints().size(), 3u);
    EXPECT_EQ(page.features(u"nav-measure"_qs).size(), 7u);
    tap({{u"lat"_qs, 46}, {u"lon"_qs, -2}});
    EXPECT_EQ(model->measurePoints().size(), 3u) << "taps measure only while the measuring panel is open";
    model->togglePanel(RailPanel::Measure);
    TestAsync::spin();
    EXPECT_TRUE(model->measurePoints().empty());
    EXPECT_TRUE(page.features(u"nav-measure"_qs).empty());
    const int clears = page.count(u"clearOverlay"_qs, u"nav-measure"_qs);
    model->togglePanel(RailPanel::Measure);
    TestAsync::spin();
    EXPECT_FALSE(model->panel());
    EXPECT_EQ(page.count(u"clearOverlay"_qs, u"nav-measure"_qs), clears + 1) << "closed without points: removed";

    // the list QML writes: points without finite numbers are dropped
    model->togglePanel(RailPanel::Measure);
    // The first map is valid, the second has text for its latitude and the third a NaN, so one
    // point is left.
    model->setMeasurePointList({QVariantMap{{u"lat"_qs, 47}, {u"lon"_qs, -3}}, QVariantMap{{u"lat"_qs, u"x"_qs}, {u"lon"_qs, 1}},
                                QVariantMap{{u"lat"_qs, std::nan("")}, {u"lon"_qs, 1}}});
    EXPECT_EQ(model->measurePoints(), (std::vector<NavPoint>{{47, -3}}));
    // Closing to no panel empties the points, whereas the switch to the Weather panel above kept
    // them.
    model->closePanel();
    TestAsync::spin();
    EXPECT_TRUE(model->measurePoints().empty());
    EXPECT_EQ(page.last(u"clearOverlay"_qs, u"nav-measure"_qs), JSONValue::object({{"id", "nav-measure"}}));
    EXPECT_TRUE(page.allFinite());
    EXPECT_EQ(makeModel()->measureKind(), u"distance"_qs) << "the mode is kept on this computer";
    // Stored modes are matched with their case: Distance is not recognised, so the model falls
    // back to bearing.
    QSettings().setValue(QString::fromUtf16(NavigationModel::kMeasureKindKey), u"Distance"_qs);
    EXPECT_EQ(makeModel()->measureKind(), u"bearing"_qs);
}

// Motion vectors, laylines and the boat wind.

TEST_F(NavToolsModelTest, VectorsLaylinesAndBoatWindFollowTheBoatEverySecond)
{
    preferences.setSettings({{u"navigationVectorSource"_qs, JSONValue("ground")}});
    activateWaypoint(47.1, -3);
    placeBoat(NavToolsBoat{.lat = 47, .lon = -3, .sog = 6, .cog = 45, .heading = 40, .tws = 12, .twd = 0});
    std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"dark"_qs);
    TestAsync::spin();
    EXPECT_TRUE(page.features(u"nav-tools"_qs).empty()) << "vectors and laylines start hidden";
    EXPECT_EQ(*page.last(u"boatWind"_qs)["mode"], JSONValue("off")) << "boat wind starts off";
    EXPECT_EQ(*page.last(u"boatWind"_qs)["dark"], JSONValue(true));

    QSignalSpy status(model.get(), &NavigationModel::laylinesStatusChanged);
    model->setVectorMinutes(10);
    model->setShowLaylines(true);
    model->setBoatWind(u"bubble"_qs);
    TestAsync::spin();
    EXPECT_EQ(NavUIState::string(QString::fromUtf16(NavigationModel::kBoatWindKey)), u"bubble"_qs);
    EXPECT_EQ(ids(u"nav-tools"_qs), (QStringList{u"vector-ground"_qs, u"vector-label-ground"_qs, u"layline-#ef4444"_qs,
                                                 u"layline-#10b981"_qs}));
    // The waypoint lies due north and the wind comes from 0, so the leg is upwind and the angle is
    // 45 either side.
    EXPECT_EQ(model->laylinesStatusText(), u"Laylines vers Les Glénan : ±45,0° (indicatif, sans polaire), hors courant."_qs);
    EXPECT_EQ(status.count(), 1);
    const JSONValue wind = page.last(u"boatWind"_qs);
    EXPECT_EQ(*wind["mode"], JSONValue("bubble"));
    // A wind from 0 degrees is a real direction and must not be taken for a missing one.
    EXPECT_EQ(*wind["twd"], JSONValue(0));
    EXPECT_EQ(*wind["tws"], JSONValue(12));

    // every fifth frame sends the boat wind again; the unchanged overlay is not resent
    const int winds = page.count(u"boatWind"_qs);
    const int tools = page.count(u"setOverlay"_qs, u"nav-tools"_qs);
    harness.step(10);
    EXPECT_EQ(page.count(u"boatWind"_qs), winds + 2);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-tools"_qs), tools) << "the boat did not move";

    // the wind goes: no laylines, the status says why, boat wind off; a NaN course draws no vector
    placeBoat(NavToolsBoat{.lat = 47, .lon = -3, .sog = std::nan(""), .cog = std::nan(""), .heading = std::nan(""),
                        .tws = std::nan(""), .twd = std::nan("")});
    // Five frames are one round of the refresh, enough for the new readings to reach the overlay
    // and the boat wind.
    harness.step(5);
    EXPECT_TRUE(page.features(u"nav-tools"_qs).empty());
    EXPECT_EQ(model->laylinesStatusText(), u"Laylines : direction du vent réel indisponible."_qs);
    EXPECT_EQ(*page.last(u"boatWind"_qs)["mode"], JSONValue("off"));

    // a boat without a position: the overlay empties, the boat wind is still sent
    placeBoat(NavToolsBoat{{}, {}, {}, {}, {}, {}, {}});
    // Neither infinity nor NaN may reach the page as a number. NaN differs even from itself, so
    // the repeated call would pass a plain test for a changed value.
    model->setVectorMinutes(std::numeric_limits<double>::infinity());
    model->setVectorMinutes(std::nan(""));
    model->setVectorMinutes(std::nan(""));
    TestAsync::spin();
    EXPECT_TRUE(page.features(u"nav-tools"_qs).empty());
    EXPECT_TRUE(page.allFinite());

    // the camera settling redraws with the new viewport
    placeBoat(NavToolsBoat{47, -3, 0, 90, {}, {}, {}});
    model->setVectorMinutes(10);
    model->setShowLaylines(false);
    page.post({{u"type"_qs, "camera"}, {u"width"_qs, 1000}, {u"height"_qs, 600}, {u"south"_qs, 46.5}, {u"west"_qs, -4},
               {u"north"_qs, 47.5}, {u"east"_qs, -2}});
    // Lets the settling delay run out after the camera message; the scale checked below depends on
    // the viewport that message carried.
    harness.advance(NavigationModel::kCameraSettle);
    TestAsync::spin();
    const JSONValue::Array features = page.features(u"nav-tools"_qs);
    ASSERT_EQ(features.size(), 2u);
    // Speed is 0 while the course of 90 is valid: there is no distance to run in ten minutes, yet
    // the vector is drawn and its label says that it gives the direction alone.
    EXPECT_EQ(*(*features[1]["properties"])["label"], JSONValue("Route fond · 090° · direction seule"));
    EXPECT_EQ(model->laylinesStatus(), std::nullopt);
    // The view is 1000 pixels wide from -4 to -2, so 100 pixels are a tenth of that width,
    // measured at 47, midway between 46.5 and 47.5.
    EXPECT_NEAR(model->pixelsToNm(100), *NavMath::distanceNm({47, -4}, {47, -2}) / 10, 1e-9);

    EXPECT_EQ(makeModel()->boatWind(), u"bubble"_qs) << "the synced setting is read at creation";
    // Arrow with a capital is not a recognised mode, so the new model starts at off.
    NavUIState::set(QString::fromUtf16(NavigationModel::kBoatWindKey), u"Arrow"_qs);
    EXPECT_EQ(makeModel()->boatWind(), u"off"_qs);
}

// During a man-overboard alert the laylines, the boat card and the layers panel head for the
// person, whatever the GOTO; the GOTO comes back once the alert ends.
TEST_F(NavToolsModelTest, TheLaylinesHeadForTheManOverboardWhileTheAlertLasts)
{
    placeBoat(NavToolsBoat{.lat = 47, .lon = -3, .sog = 6, .cog = 45, .heading = 40, .tws = 12, .twd = 0});
    std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    model->setShowLaylines(true);
    BoatCardModel card;
    card.setModel(model.get());
    LayersPanelModel layers;
    layers.setStores(&navData, &preferences);
    layers.setModel(model.get());
    EXPECT_FALSE(card.hasActiveWaypoint());
    EXPECT_EQ(layers.laylinesDetail(), u"Activez un GOTO pour les afficher"_qs);

    activateWaypoint(47.1, -3);
    QSignalSpy changed(&card, &BoatCardModel::changed);
    mob.setTarget(MobTarget{46.99, -3.01}); // astern, south-west: the first layline changes side
    TestAsync::spin();
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(card.laylinesShown());
    EXPECT_EQ(layers.laylinesDetail(), u"Vers le MOB"_qs);
    // The person bears about 214 degrees from the boat, so with the wind from 0 the leg is
    // downwind and the angle becomes 135 instead of the 45 used towards the waypoint.
    EXPECT_EQ(model->laylinesStatusText(), u"Laylines vers MOB : ±135,0° (indicatif, sans polaire), hors courant."_qs);
    const JSONValue::Array toMob = page.features(u"nav-tools"_qs);
    ASSERT_EQ(toMob.size(), 2u);
    EXPECT_EQ(*(*toMob[0]["geometry"])["coordinates"]->asArray()->front().asArray()->front().asDouble(), -3.01)
        << "the lines start at the person";

    // The waypoint stayed active throughout, so ending the alert is enough to bring its laylines
    // back.
    mob.setTarget(std::nullopt);
    TestAsync::spin();
    EXPECT_EQ(model->laylinesStatusText(), u"Laylines vers Les Glénan : ±45,0° (indicatif, sans polaire), hors courant."_qs);
    EXPECT_EQ(layers.laylinesDetail(), u"Vers le waypoint actif"_qs);
}

TEST_F(NavToolsModelTest, NothingIsDrawnBeforeThePageIsReady)
{
    page.engine.setReady(false);
    std::unique_ptr<NavigationModel> model = makeModel();
    model->setVectorMinutes(10);
    model->setBoatWind(u"arrow"_qs);
    TestAsync::spin();
    // The vector length and boat wind set above produce neither an overlay nor a wind call.
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-tools"_qs), 0);
    EXPECT_EQ(page.count(u"boatWind"_qs), 0);
}

} // namespace
