// The planner form's texts: the three cards' summaries, the headers' counts and ranges, the
// model rows and their run line, and what a click on a model or a boat does to the presets.
#include "Routing/RoutingFormat.h"
#include "Routing/UI/RoutingPlannerTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Builds a boat with just the fields the planner texts read here. Without `upwind`, the smallest
// upwind angle stays `nullopt`, which stands for a polar that sets no limit.
RtBoatPolarMetadata plannerBoat(const QString &id, const QString &name, std::optional<double> upwind = std::nullopt)
{
    RtBoatPolarMetadata boat;
    boat.id = id;
    boat.name = name;
    boat.minUpwindTwaDeg = upwind;
    return boat;
}

// One row of the summary suite: `change` edits a fresh copy of the defaults and `summary` picks
// the function that turns the result into text, so the three cards and the angle header share a
// single test body.
struct SummaryCase
{
    std::string name;
    std::function<void(RoutingUserPresets &)> change;
    std::function<QString(const RoutingUserPresets &)> summary;
    QString expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name, where
    // it would otherwise dump the raw bytes of a struct holding `std::function` members.
    friend void PrintTo(const SummaryCase &c, std::ostream *os) { *os << c.name; }
};

class PlannerSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(PlannerSummaryTest, ReadsAsTheCardShowsIt)
{
    // Starting from the defaults means a case states only what it changes. The other parts of the
    // expected text, such as "30 min" or "vent ≤ 35 kn", come from the default presets, so
    // changing a default breaks several rows at once.
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    GetParam().change(presets);
    EXPECT_EQ(GetParam().summary(presets), GetParam().expected);
}

QString weatherOf(const RoutingUserPresets &p)
{
    return RoutingPlannerTexts::weatherSummary(p);
}
QString advancedOf(const RoutingUserPresets &p)
{
    // The list offers `first_31` alone, which leaves the default boat out of it. That is how the
    // rows below get the raw id "cruiser_40ft" in place of a name. It is static because `summary`
    // takes the presets and nothing else, and its contents do not change.
    static const std::vector<RtBoatPolarMetadata> boats{plannerBoat(u"first_31"_s, u"First 31.7"_s)};
    return RoutingPlannerTexts::advancedSummary(p, boats);
}
QString preferencesOf(const RoutingUserPresets &p)
{
    return RoutingPlannerTexts::preferencesSummary(p);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, PlannerSummaryTest,
    ::testing::Values(
        SummaryCase{"weatherOneModel",
                    [](RoutingUserPresets &p) {
                        p.selectedWeatherModels = {u"arome_hd"_s};
                        p.propulsionMode = RoutingPropulsionMode::engineSail;
                    },
                    weatherOf, u"AROME HD · 30 min · moteur + voile"_s},
        SummaryCase{"weatherInSelectionOrderHiddenIncluded",
                    [](RoutingUserPresets &p) {
                        // The names must come out in this order, ICON first, although the
                        // catalogue puts AROME HD before ICON.
                        p.selectedWeatherModels = {u"icon"_s, u"arome_hd"_s, u"gfs"_s};
                        // Only one of the three selected models is visible, yet all three are
                        // named: the summary follows the selection, not the list of displayed
                        // rows.
                        p.visibleWeatherModels = {u"arome_hd"_s};
                        p.isochroneIntervalMinutes = 15;
                        p.propulsionMode = RoutingPropulsionMode::sail;
                    },
                    weatherOf, u"ICON, AROME HD, GFS · 15 min · voile seule"_s},
        SummaryCase{"weatherOddStep", [](RoutingUserPresets &p) { p.isochroneIntervalMinutes = 7; }, weatherOf,
                    u"ECMWF · 7 min · voile et moteur"_s},
        SummaryCase{"advancedDefaultsBeforeTheBoats", [](RoutingUserPresets &) {}, advancedOf,
                    u"cruiser_40ft · polaire 80\u00A0% · Courant, Vagues"_s},
        SummaryCase{"advancedOfferedBoat",
                    [](RoutingUserPresets &p) {
                        // This id is in the list given by `advancedOf`, so the text shows the
                        // boat's name, "First 31.7", and not its id.
                        p.boat = u"first_31"_s;
                        p.efficiency = 0.95;
                    },
                    advancedOf, u"First 31.7 · polaire 95\u00A0% · Courant, Vagues"_s},
        SummaryCase{"advancedNoMarineData",
                    [](RoutingUserPresets &p) {
                        // With both switches off, the last part goes away together with its " · "
                        // separator, so the text ends at the percentage.
                        p.useCurrents = false;
                        p.useWaves = false;
                    },
                    advancedOf, u"cruiser_40ft · polaire 80\u00A0%"_s},
        SummaryCase{"advancedWavesOnly", [](RoutingUserPresets &p) { p.useCurrents = false; }, advancedOf,
                    u"cruiser_40ft · polaire 80\u00A0% · Vagues"_s},
        SummaryCase{"advancedStoredEfficiencyOutOfRange", [](RoutingUserPresets &p) { p.efficiency = 3; }, advancedOf,
                    u"cruiser_40ft · polaire 300\u00A0% · Courant, Vagues"_s},
        SummaryCase{"preferencesDefaults", [](RoutingUserPresets &) {}, preferencesOf,
                    u"TWA 45–175° · vent ≤ 35 kn · rafales ≤ 45 kn"_s},
        SummaryCase{"preferencesEdited",
                    [](RoutingUserPresets &p) {
                        p.minTwa = 40;
                        p.maxTwa = 170;
                        p.maxWind = 30;
                        p.maxGust = 40;
                    },
                    preferencesOf, u"TWA 40–170° · vent ≤ 30 kn · rafales ≤ 40 kn"_s},
        SummaryCase{"preferencesAnglesTruncated",
                    [](RoutingUserPresets &p) {
                        // Angles lose their fraction while wind is rounded: 42.7 reads 42 and
                        // 175.9 reads 175, but 29.6 reads 30.
                        p.minTwa = 42.7;
                        p.maxTwa = 175.9;
                        p.maxWind = 29.6;
                    },
                    preferencesOf, u"TWA 42–175° · vent ≤ 30 kn · rafales ≤ 45 kn"_s},
        SummaryCase{"twaRangeHeader", [](RoutingUserPresets &p) { p.minTwa = 45.9; },
                    [](const RoutingUserPresets &p) { return RoutingPlannerTexts::twaRange(p); }, u"45° – 175°"_s},
        SummaryCase{"twaRangeMinAboveMax",
                    [](RoutingUserPresets &p) {
                        // A reversed range is shown as stored, neither swapped nor clamped; the
                        // text function only formats.
                        p.minTwa = 120;
                        p.maxTwa = 100;
                    },
                    [](const RoutingUserPresets &p) { return RoutingPlannerTexts::twaRange(p); }, u"120° – 100°"_s}),
    [](const auto &info) { return info.param.name; });

// One row of the sail suite. `sails` is a count, because the status depends on how many sails
// there are and not on what they contain.
struct SailStatusCase
{
    std::string name;
    bool enabled;
    size_t sails;
    QString expected;
    friend void PrintTo(const SailStatusCase &c, std::ostream *os) { *os << c.name; }
};

class PlannerSailStatusTest : public ::testing::TestWithParam<SailStatusCase>
{
};

TEST_P(PlannerSailStatusTest, CountsTheSailsOnlyWhenThePlanIsUsed)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    // The switch wins over the count: the "disabled" row has three sails and still reads
    // "Désactivée".
    presets.sailConfigurationEnabled = GetParam().enabled;
    // `resize` fills the plan with default-constructed sails, which is enough for a text that just
    // counts them.
    presets.sails.resize(GetParam().sails);
    EXPECT_EQ(RoutingPlannerTexts::sailStatus(presets), GetParam().expected);
}

// Only exactly one sail takes the singular. An enabled plan with no sails is still counted, as "0
// voiles configurées", and is not reported as disabled.
INSTANTIATE_TEST_SUITE_P(Plans, PlannerSailStatusTest,
                         ::testing::Values(SailStatusCase{"disabled", false, 3, u"Désactivée"_s},
                                           SailStatusCase{"one", true, 1, u"1 voile configurée"_s},
                                           SailStatusCase{"three", true, 3, u"3 voiles configurées"_s},
                                           SailStatusCase{"none", true, 0, u"0 voiles configurées"_s}),
                         [](const auto &info) { return info.param.name; });

TEST(RoutingPlannerTextsTest, HeadersCountStepAndThreshold)
{
    EXPECT_EQ(RoutingPlannerTexts::selectedCount(1), u"1 modèle sélectionné"_s);
    EXPECT_EQ(RoutingPlannerTexts::selectedCount(2), u"2 modèles sélectionnés"_s);
    EXPECT_EQ(RoutingPlannerTexts::selectedCount(50), u"50 modèles sélectionnés"_s);
    EXPECT_EQ(RoutingPlannerTexts::stepText(7), u"7 min"_s);
    // The threshold has one decimal even for a whole number, with a comma as the decimal mark: 4
    // gives "4,0".
    EXPECT_EQ(RoutingPlannerTexts::engineThreshold(4), u"< 4,0 kn"_s);
    EXPECT_EQ(RoutingPlannerTexts::engineThreshold(2.5), u"< 2,5 kn"_s);
    EXPECT_EQ(RoutingPlannerTexts::propulsionLabel(RoutingPropulsionMode::both), u"voile et moteur"_s);
}

TEST(RoutingPlannerTextsTest, RowsFollowTheCatalogueOrderAndShowTheRun)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    // The ids are stored out of catalogue order and include one the catalogue does not know. The
    // result must put `arome_hd` before `icon` and drop `not_a_model`.
    presets.visibleWeatherModels = {u"icon"_s, u"arome_hd"_s, u"not_a_model"_s};
    EXPECT_EQ(RoutingPlannerTexts::visibleModels(presets), (std::vector<QString>{u"arome_hd"_s, u"icon"_s}));

    const RtWeatherModelMeta arome = RoutingCatalog::weatherMeta(u"arome_hd"_s);
    // The flag picks the shorter wording: `true` gives the range as "2 jours", `false` as "portée
    // 2 jours". The grid part is the same in both.
    EXPECT_EQ(RoutingPlannerTexts::gridLine(arome, true), u"Maille 1,5 km - 0,0135° - 2 jours"_s);
    EXPECT_EQ(RoutingPlannerTexts::gridLine(arome, false), u"Maille 1,5 km - 0,0135° - portée 2 jours"_s);

    // No update table at all means the check has not answered yet, which reads differently from a
    // table that has no run for the model.
    EXPECT_EQ(RoutingPlannerTexts::runLine(std::nullopt, u"icon"_s), u"Vérification des mises à jour…"_s);
    RtWeatherModelUpdates updates;
    // Three shapes of "no run known" must give the same sentence: `ecmwf_ifs` has no entry,
    // `arpege` has an empty one, and `gfs` has an update whose run time was not filled in.
    updates[u"arpege"_s] = std::nullopt;
    updates[u"gfs"_s] = RtWeatherModelUpdate{};
    RtWeatherModelUpdate late;
    late.runTime = 1'777'000'000;
    late.late = true;
    updates[u"icon"_s] = late;
    // Copied from `late` so that the two updates differ in the flag alone; the " · en retard"
    // ending can then only come from it.
    RtWeatherModelUpdate onTime = late;
    onTime.late = false;
    updates[u"arome_hd"_s] = onTime;
    const QString unknown = u"Heure du run non fournie par le modèle"_s;
    EXPECT_EQ(RoutingPlannerTexts::runLine(updates, u"ecmwf_ifs"_s), unknown);
    EXPECT_EQ(RoutingPlannerTexts::runLine(updates, u"arpege"_s), unknown);
    EXPECT_EQ(RoutingPlannerTexts::runLine(updates, u"gfs"_s), unknown);
    // The expected run text is made with the same formatter, so this test checks the wording
    // around the run and not how the time itself is written.
    const QString run = RoutingFormat::modelRun(1'777'000'000);
    EXPECT_EQ(RoutingPlannerTexts::runLine(updates, u"icon"_s), u"Run servi "_s + run + u" · en retard"_s);
    EXPECT_EQ(RoutingPlannerTexts::runLine(updates, u"arome_hd"_s), u"Run servi "_s + run);
}

TEST(RoutingPlannerTextsTest, AClickOnAModelNeverLeavesTheSelectionEmpty)
{
    using List = std::vector<QString>;
    // `nullopt` means the click is refused and the caller should keep its selection; an empty list
    // is not returned here.
    EXPECT_EQ(RoutingPlannerTexts::toggledModel({u"gfs"_s}, u"gfs"_s), std::nullopt);
    EXPECT_EQ(RoutingPlannerTexts::toggledModel({u"gfs"_s, u"icon"_s}, u"gfs"_s), List{u"icon"_s});
    // A newly chosen model goes to the end, which keeps the selection order that the weather
    // summary shows. The outer parentheses stop the macro from splitting its arguments at the
    // comma inside the braces.
    EXPECT_EQ(RoutingPlannerTexts::toggledModel({u"icon"_s}, u"arome_hd"_s), (List{u"icon"_s, u"arome_hd"_s}));
    // A stored selection may repeat an id. One click removes every copy, so nothing of `gfs` is
    // left behind.
    EXPECT_EQ(RoutingPlannerTexts::toggledModel({u"gfs"_s, u"gfs"_s, u"icon"_s}, u"gfs"_s), List{u"icon"_s});
    // Two entries but a single model: removing it would empty the list, so the click is refused.
    // Comparing the list's size with one would miss this case.
    EXPECT_EQ(RoutingPlannerTexts::toggledModel({u"gfs"_s, u"gfs"_s}, u"gfs"_s), std::nullopt);
}

TEST(RoutingPlannerTextsTest, PickingABoatRaisesTheSmallestAngleNeverLowersIt)
{
    // One boat limits the upwind angle to 48° and the other has no limit, which gives the two
    // branches of `withBoat`.
    const std::vector<RtBoatPolarMetadata> boats{plannerBoat(u"close"_s, u"Près serré"_s, 48),
                                                 plannerBoat(u"plain"_s, u"Sans limite"_s)};
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.minTwa = 45;
    // The angle becomes the larger of the stored one and the polar's limit: 45 rises to 48 here,
    // while 55 stays at 55 below.
    EXPECT_EQ(RoutingPlannerTexts::withBoat(presets, u"close"_s, boats).minTwa, 48);
    presets.minTwa = 55;
    EXPECT_EQ(RoutingPlannerTexts::withBoat(presets, u"close"_s, boats).minTwa, 55);
    presets.minTwa = 45;
    EXPECT_EQ(RoutingPlannerTexts::withBoat(presets, u"plain"_s, boats).minTwa, 45);
    // An id missing from the list is still stored as the chosen boat, with the angle untouched.
    // `selectedBoat` then returns null, so its callers must handle a choice that has no matching
    // boat.
    const RoutingUserPresets unknown = RoutingPlannerTexts::withBoat(presets, u"gone"_s, boats);
    EXPECT_EQ(unknown.boat, u"gone"_s);
    EXPECT_EQ(unknown.minTwa, 45);
    EXPECT_EQ(RoutingPlannerTexts::selectedBoat(unknown, boats), nullptr);
}

} // namespace
