/*
 * Checks that rail panel ids lead to panels and back, how a model over an engine opens, switches
 * and closes its panel, and how flags are kept as text. The model test goes in by enum and by
 * string, and counts panelChanged to tell a real change from an ignored one. The flag test writes
 * to state that outlives it, so it clears its key at both ends.
 */
#include "NavModelScenario.h"

#include "Navigation/NavUIState.h"
#include "Navigation/RailPanel.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

TEST(RailPanelsTest, EveryPanelReadsBackFromItsIdAndNothingElseNamesOne)
{
    for (RailPanel panel : RailPanels::kAll)
        EXPECT_EQ(RailPanels::fromId(RailPanels::id(panel)), panel) << RailPanels::id(panel).toStdString();
    EXPECT_EQ(RailPanels::title(RailPanel::Zones), QStringLiteral("Zones d\u2019exclusion"));
    EXPECT_EQ(RailPanels::title(RailPanel::Chat), QStringLiteral("Bord\u2013terre et carnet"));
    // Matching is exact: a capital letter or a trailing space already makes an id unknown, and
    // fromId() then returns an empty optional.
    for (const QString &id : {u""_qs, u"Layers"_qs, u"layers "_qs, u"ancre"_qs})
        EXPECT_FALSE(RailPanels::fromId(id)) << id.toStdString();
}

TEST(NavPanelModelTest, ToggleOpensClosesAndTheMeasuringPanelStartsEmpty)
{
    NavModelHarness harness;
    MapEngine engine{QStringLiteral("navigation")};
    // The model keeps pointers to the harness's stores and to the engine, so it is declared after
    // both and destroyed before them.
    std::unique_ptr<NavigationModel> model = harness.makeModel(engine);
    QSignalSpy changes(model.get(), &NavigationModel::panelChanged);

    model->togglePanel(u"weather"_qs);
    EXPECT_EQ(model->panelId(), u"weather"_qs);
    model->togglePanel(u"weather"_qs);
    EXPECT_EQ(model->panelId(), QString());
    model->togglePanel(u"nowhere"_qs);
    EXPECT_EQ(changes.count(), 2) << "an unknown id changes nothing";

    model->togglePanel(RailPanel::Measure);
    model->setMeasurePoints({NavPoint{47, -3}, NavPoint{47.1, -3}});
    model->togglePanel(RailPanel::Layers);
    EXPECT_EQ(model->measurePoints().size(), 2u) << "another panel keeps the measured points";
    model->togglePanel(RailPanel::Measure);
    EXPECT_TRUE(model->measurePoints().empty());
    model->setMeasurePoints({NavPoint{47, -3}});
    model->closePanel();
    EXPECT_FALSE(model->panel());
    EXPECT_TRUE(model->measurePoints().empty());

    model->setPanelId(u"anchor"_qs);
    EXPECT_EQ(model->panel(), RailPanel::Anchor);
    // An unknown id given to setPanelId() closes the open panel, whereas togglePanel() ignores it.
    model->setPanelId(u"?"_qs);
    EXPECT_FALSE(model->panel());
}

TEST(NavUIStateTest, FlagsAreTrueOnlyForOneAndAbsentGivesTheDefault)
{
    const QString key = u"pelorin-test-flag"_qs;
    NavUIState::set(key, std::nullopt);
    EXPECT_TRUE(NavUIState::flag(key, true));
    EXPECT_FALSE(NavUIState::flag(key, false));
    // The default passed is true, so each false here comes from the stored text; an empty text
    // counts as stored.
    for (const auto &[text, expected] :
         std::initializer_list<std::pair<QString, bool>>{{u"1"_qs, true}, {u"0"_qs, false}, {u"true"_qs, false}, {u""_qs, false}}) {
        NavUIState::set(key, text);
        EXPECT_EQ(NavUIState::flag(key, true), expected) << text.toStdString();
    }
    NavUIState::setFlag(key, true);
    EXPECT_EQ(NavUIState::string(key), u"1"_qs);
    NavUIState::setFlag(key, false);
    EXPECT_EQ(NavUIState::string(key), u"0"_qs);
    NavUIState::set(key, std::nullopt);
    EXPECT_EQ(NavKeys::statsWide(u"u1"_qs), u"pelorin-navigation-stats:u1:wide"_qs);
    EXPECT_EQ(NavKeys::mapReadings(NavUIState::scope()), u"pelorin-map-readings-v1:anonymous"_qs);
}
