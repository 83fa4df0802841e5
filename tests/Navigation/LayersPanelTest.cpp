// The layers panel's rules: the switches' details, the chart steppers and isobath, and the
// writes that go through more than one model property.
#include "NavModelScenario.h"

#include "Navigation/LayersPanelModel.h"
#include "Navigation/LayersPanelRules.h"
#include "Navigation/NavUIState.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using Field = NavWeatherField::Case;

struct ForecastDetailCase
{
    // Also used as the test's name suffix, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    std::string name;
    bool showWeather;
    std::vector<NavWeatherField> fields;
    QString detail;
    friend void PrintTo(const ForecastDetailCase &c, std::ostream *os) { *os << c.name; }
};

class LayersForecastDetail : public ::testing::TestWithParam<ForecastDetailCase>
{
};

TEST_P(LayersForecastDetail, NamesTheShownFieldsInTheListsOrder)
{
    EXPECT_EQ(LayersPanelRules::forecastDetail(GetParam().showWeather, GetParam().fields), GetParam().detail);
}

// Hidden forecasts read "Masquées" whatever fields are listed. Otherwise the names follow the
// order of the list, so gust before wind gives "Rafales · Vent", and an empty list gives an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, LayersForecastDetail,
    ::testing::Values(ForecastDetailCase{"hidden", false, {Field::Wind, Field::Gust}, u"Masquées"_s},
                      ForecastDetailCase{"oneField", true, {Field::Waves}, u"Vagues"_s},
                      ForecastDetailCase{"listOrderNotChipOrder", true, {Field::Gust, Field::Wind}, u"Rafales · Vent"_s},
                      ForecastDetailCase{"empty", true, {}, QString()}),
    [](const auto &info) { return info.param.name; });

struct WaypointsDetailCase
{
    std::string name;
    qsizetype count;
    bool shown;
    QString detail;
    friend void PrintTo(const WaypointsDetailCase &c, std::ostream *os) { *os << c.name; }
};

class LayersWaypointsDetail : public ::testing::TestWithParam<WaypointsDetailCase>
{
};

TEST_P(LayersWaypointsDetail, CountsTheLibrarysWaypoints)
{
    EXPECT_EQ(LayersPanelRules::waypointsDetail(GetParam().count, GetParam().shown), GetParam().detail);
}

// A count of zero has its own text, whether the waypoints are shown or hidden. One waypoint still
// takes the plural form, and 12345 is written without a thousands separator.
INSTANTIATE_TEST_SUITE_P(Table, LayersWaypointsDetail,
                         ::testing::Values(WaypointsDetailCase{"noneShown", 0, true, u"Aucun waypoint"_s},
                                           WaypointsDetailCase{"noneHidden", 0, false, u"Aucun waypoint"_s},
                                           WaypointsDetailCase{"oneHiddenSamePlural", 1, false, u"1 masqués"_s},
                                           WaypointsDetailCase{"manyShownUngrouped", 12345, true, u"12345 sur la carte"_s}),
                         [](const auto &info) { return info.param.name; });

struct StepCase
{
    std::string name;
    double value;
    // A signed number of 0.1 m steps, so -1 lowers the value by 0.1 m.
    int tenths;
    double result;
    friend void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }
};

class LayersStepper : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(LayersStepper, MovesByTenthsWithinZeroToTen)
{
    // Compared with a tolerance of a few units in the last place, since tenths have no exact
    // binary form.
    EXPECT_DOUBLE_EQ(LayersPanelRules::stepMetres(GetParam().value, GetParam().tenths), GetParam().result);
}

// The result is limited to 0 to 10 and lies on a tenth. A stored -3 stepped up once gives 0 and
// not -2.9, and 1.25 stepped up once gives 1.4 and not 1.35.
INSTANTIATE_TEST_SUITE_P(Table, LayersStepper,
                         ::testing::Values(StepCase{"up", 1.8, 1, 1.9}, StepCase{"down", 0.7, -1, 0.6},
                                           StepCase{"notBelowZero", 0, -1, 0}, StepCase{"notAboveTen", 10, 1, 10},
                                           StepCase{"storedNegativeComesBackToZero", -3, 1, 0},
                                           StepCase{"offGridSnapsToTheTenth", 1.25, 1, 1.4}),
                         [](const auto &info) { return info.param.name; });

struct IsobathCase
{
    std::string name;
    double draft;
    double margin;
    QString text;
    friend void PrintTo(const IsobathCase &c, std::ostream *os) { *os << c.name; }
};

class LayersIsobath : public ::testing::TestWithParam<IsobathCase>
{
};

TEST_P(LayersIsobath, ShowsTheSafetyDepthWithAPoint)
{
    NavMarineChartSettings settings;
    settings.draft = GetParam().draft;
    settings.margin = GetParam().margin;
    EXPECT_EQ(LayersPanelRules::isobathText(settings), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, LayersIsobath,
                         ::testing::Values(IsobathCase{"defaults", 1.8, 0.7, u"Isobathe de sécurité : 2,5 m"_s},
                                           IsobathCase{"halfAwayFromZero", 1.25, 0, u"Isobathe de sécurité : 1,3 m"_s},
                                           IsobathCase{"negativeDraftCountsAsZero", -2, 0.7, u"Isobathe de sécurité : 0,7 m"_s}),
                         [](const auto &info) { return info.param.name; });

TEST(LayersPanelTexts, AisAndLaylinesDetails)
{
    // The texts are matched exactly, including the typographic apostrophe in "d’un", so a straight
    // one would fail.
    EXPECT_EQ(LayersPanelRules::aisDetail(true), u"AISHub · indicatif, pas pour la navigation"_s);
    EXPECT_EQ(LayersPanelRules::aisDetail(false), u"En attente d’un accès AISHub"_s);
    EXPECT_EQ(LayersPanelRules::laylinesDetail(true), u"Vers le waypoint actif"_s);
    EXPECT_EQ(LayersPanelRules::laylinesDetail(false), u"Activez un GOTO pour les afficher"_s);
    EXPECT_EQ(LayersPanelRules::metresText(0), u"0,0 m"_s);
}

/** A panel model over a navigation model on a page-less engine. */
class LayersPanelModelTest : public ::testing::Test
{
protected:
    // Both stored keys are cleared before the model is made, so that it cannot start from values
    // left behind by an earlier test. The page call answers true to every request, which lets the
    // engine count as ready without a page.
    void SetUp() override
    {
        NavUIState::set(NavigationModel::kChartSettingsKey, std::nullopt);
        NavUIState::set(u"pelorin-wind-observations-visible"_s, std::nullopt);
        engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        engine.setReady(true);
        model = harness.makeModel(engine);
        layers.setModel(model.get());
    }
    void TearDown() override
    {
        // The stored state and the module opener are static and outlive the fixture. The opener
        // set by the offline test refers to a local list and to this fixture, so it must be
        // cleared before either is gone.
        NavUIState::set(NavigationModel::kChartSettingsKey, std::nullopt);
        NavUIState::set(u"pelorin-wind-observations-visible"_s, std::nullopt);
        LayersPanelModel::setModuleOpener({});
    }

    // The panel refers to the model and the model is made on the engine, so the order matters:
    // destruction runs from the panel up to the harness.
    NavModelHarness harness;
    MapEngine engine{u"navigation"_s};
    std::unique_ptr<NavigationModel> model;
    LayersPanelModel layers;
};

TEST_F(LayersPanelModelTest, ObservedWindNeedsTheForecastsAndTurnsThemOn)
{
    // `setShowObservations` alone leaves the forecasts hidden, so the panel's switch needs both
    // flags to read as on.
    model->setShowWeather(false);
    model->setShowObservations(true);
    EXPECT_FALSE(layers.observedOn()) << "off while the forecasts are hidden, whatever the observations say";

    layers.setObserved(true);
    EXPECT_TRUE(model->showWeather());
    EXPECT_TRUE(model->showObservations());
    EXPECT_TRUE(layers.observedOn());

    // The two directions differ: switching on writes both properties, switching off writes the
    // observations only.
    layers.setObserved(false);
    EXPECT_TRUE(model->showWeather()) << "switching it off leaves the forecasts on";
    EXPECT_FALSE(model->showObservations());
}

TEST_F(LayersPanelModelTest, ChipsFollowTheShownFieldsAndTheLastOneHidesTheLayer)
{
    model->setShowWeather(false);
    EXPECT_TRUE(layers.activeFields().isEmpty()) << "no chip is active while the forecasts are hidden";

    // Toggling a field while the layer is hidden shows the layer with that field alone, which is
    // why the detail names only "Houle".
    model->toggleField(Field::Swell);
    EXPECT_TRUE(model->showWeather());
    EXPECT_EQ(layers.forecastDetail(), u"Houle"_s);
    EXPECT_EQ(layers.activeFields(), QStringList{u"swell"_s});

    // Toggling off the only field hides the layer instead of emptying the list, so showing the
    // forecasts again brings the same field back.
    model->toggleField(Field::Swell);
    EXPECT_FALSE(model->showWeather());
    EXPECT_EQ(layers.forecastDetail(), u"Masquées"_s);
    model->setShowWeather(true);
    EXPECT_EQ(layers.forecastDetail(), u"Houle"_s) << "the field stays in the list";
}

TEST_F(LayersPanelModelTest, ModelButtonOpensTheWeatherPanelWithTheForecasts)
{
    model->setPanel(RailPanel::Layers);
    model->setShowWeather(false);
    layers.openWeatherPanel();
    EXPECT_EQ(model->panelId(), u"weather"_s);
    EXPECT_TRUE(model->showWeather());
}

TEST_F(LayersPanelModelTest, StepsAndGroupSwitchesWriteOnlyTheirOwnMember)
{
    // The draft and margin keep their defaults, 1.8 and 0.7. The map holds one key set to false,
    // to show that entries no edit touches survive unchanged.
    NavMarineChartSettings stored;
    stored.visible = {{u"soundings"_s, true}, {u"debug"_s, true}, {u"extra"_s, false}};
    model->setChartSettings(stored);

    // There are five rows although only three keys are stored, so the rows do not come from the
    // stored map.
    const QList<NavChartGroupRow> groups = layers.chartGroups();
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups.at(1).key, u"seabed"_s);
    EXPECT_FALSE(groups.at(1).on) << "a missing key shows off";

    // Three edits in a row, each of which must keep what the previous one wrote. The draft goes
    // from 1.8 to 1.9, and the margin from 0.7 down eight tenths, which stops at 0 and not at
    // -0.1. The isobath is then 1.9 + 0.
    model->setChartGroupVisible(u"seabed"_s, true);
    layers.stepDraft(1);
    layers.stepMargin(-8);
    const NavMarineChartSettings now = model->chartSettings();
    EXPECT_DOUBLE_EQ(now.draft, 1.9);
    EXPECT_DOUBLE_EQ(now.margin, 0);
    const std::map<QString, bool> expected{{u"soundings"_s, true}, {u"debug"_s, true}, {u"extra"_s, false}, {u"seabed"_s, true}};
    EXPECT_EQ(now.visible, expected);
    EXPECT_EQ(layers.draftText(), u"1,9 m"_s);
    EXPECT_EQ(layers.isobathText(), u"Isobathe de sécurité : 1,9 m"_s);
    EXPECT_EQ(NavUIState::json<NavMarineChartSettings>(NavigationModel::kChartSettingsKey), now) << "stored as a whole";
}

TEST_F(LayersPanelModelTest, OfflineButtonClosesThePanelThenOpensTheModule)
{
    EXPECT_FALSE(LayersPanelModel::canOpenOffline()) << "no shell, no button";
    std::vector<std::pair<QString, QString>> calls;
    // Records which panel is open at the moment of the call. The empty panel ids expected below
    // therefore show that the panel closes before the module opens, and not after.
    LayersPanelModel::setModuleOpener([&](AppModule module) { calls.emplace_back(module.id(), model->panelId()); });
    EXPECT_TRUE(LayersPanelModel::canOpenOffline());

    model->setPanel(RailPanel::Offline);
    layers.openOffline();
    layers.openOffline(); // no panel open: the module is still asked for
    const std::vector<std::pair<QString, QString>> expected{{u"offline"_s, QString()}, {u"offline"_s, QString()}};
    EXPECT_EQ(calls, expected);
}

} // namespace
