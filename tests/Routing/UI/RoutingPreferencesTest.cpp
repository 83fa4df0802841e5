// The preference sheet over a real routing store: each page's edits are written into the
// presets and saved, what each page shows follows the store (boats arriving, another boat
// chosen, presets from another device), and the recommendations only highlight.
#include "Routing/UI/RoutingPreferences.h"
#include "Routing/RoutingCatalog.h"

#include "../Store/RoutingModelHarness.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using Matrix = RoutingUserPresets::PolarMatrix;

namespace {

// The axes are fixed at two wind speeds and three angles whatever `speeds` holds; a test that
// needs other axes replaces them afterwards.
RtBoatPolarMetadata sheetBoat(const QString &id, std::optional<Matrix> speeds)
{
    RtBoatPolarMetadata boat;
    boat.id = id;
    boat.name = u"Bateau "_s + id;
    boat.twsKn = std::vector<double>{6, 12};
    boat.twaDeg = std::vector<double>{45, 90, 135};
    boat.speeds = std::move(speeds);
    return boat;
}

class PreferencesSheetTest : public RoutingModelFixture
{
protected:
    PreferencesSheetTest()
    {
        // The presets are loaded before the sheet is given the model, so its pages start from
        // loaded settings.
        model->loadPresets();
        // The sheet gets a plain pointer; the fixture keeps ownership of the model.
        sheet.setModel(model.get());
        int next = 0;
        // Predictable ids replace random ones. The lambda holds its own counter, and `mutable`
        // lets it advance, so successive calls give ID-1, ID-2 and so on.
        sheet.setUuid([next]() mutable { return u"ID-%1"_s.arg(++next); });
    }

    // Changes the presets from outside the sheet, as another part of the program would: a copy is
    // edited, handed back whole, and the sheet is then refreshed so that its pages can be read
    // straight away.
    void setPresets(const std::function<void(RoutingUserPresets &)> &change)
    {
        RoutingUserPresets presets = model->settings();
        change(presets);
        model->setSettings(presets);
        sheet.refresh();
    }
    [[nodiscard]] QVariantMap sails() const { return sheet.sailsPage(); }
    [[nodiscard]] QVariantMap polar() const { return sheet.polarPage(); }
    [[nodiscard]] QVariantMap weather() const { return sheet.weatherPage(); }
    // Looks a card up by id in a freshly read weather page. An id without a card gives a
    // default-constructed row.
    [[nodiscard]] RtWeatherModelRow card(const QString &id) const
    {
        for (const RtWeatherModelRow &card : weather().value(u"cards"_s).value<QList<RtWeatherModelRow>>()) {
            if (card.id == id)
                return card;
        }
        return {};
    }
    // `list` is the page's key for the rows to search, "currents" or "waves".
    [[nodiscard]] RtMarineModelRow marine(const QString &list, const QString &id) const
    {
        for (const RtMarineModelRow &row : weather().value(list).value<QList<RtMarineModelRow>>()) {
            if (row.id == id)
                return row;
        }
        return {};
    }
    // `i` is the wind speed row and `j` the angle column. QList::at() needs an index in range, so
    // call this only while the page is showing a grid that has the cell.
    [[nodiscard]] QVariant cell(int i, int j) const
    {
        return polar().value(u"cells"_s).toList().at(i).toList().at(j).toMap().value(u"value"_s);
    }
    /** The presets as the account holds them. */
    [[nodiscard]] RoutingUserPresets saved() const
    {
        // Reads the stored preference itself and sanitises it as a load would, so a check on
        // saved() proves that an edit went beyond the model's memory.
        return RoutingUserPresets::sanitize(preferences.at(RoutingUserPresets::kPreferenceKey));
    }

    // Members of a derived class are destroyed before its base, so the sheet goes before the
    // fixture's model that it points to.
    RoutingPreferences sheet;
};

TEST_F(PreferencesSheetTest, TitlesFollowThePage)
{
    sheet.setSheet(u"polar"_s);
    EXPECT_EQ(sheet.title(), u"Polaire personnalisée"_s);
    // Page names are case-sensitive. An unknown one clears the title instead of leaving that of
    // the previous page.
    sheet.setSheet(u"Sails"_s);
    EXPECT_EQ(sheet.title(), QString());
}

TEST_F(PreferencesSheetTest, SailsAreAddedUpToTwelveDeletedAndSaved)
{
    EXPECT_FALSE(sails().value(u"enabled"_s).toBool());
    sheet.setSailConfigurationEnabled(true);
    EXPECT_TRUE(saved().sailConfigurationEnabled);
    // Eleven sails are one short of the limit, so a single addition is enough to reach it.
    setPresets([](RoutingUserPresets &p) {
        p.sails.clear();
        for (int i = 0; i < 11; ++i)
            p.sails.push_back({u"s%1"_s.arg(i), u"Voile %1"_s.arg(i), 40, 120, 0, 20});
    });
    EXPECT_TRUE(sails().value(u"canAdd"_s).toBool());
    sheet.addSail();
    EXPECT_FALSE(sails().value(u"canAdd"_s).toBool());
    ASSERT_EQ(saved().sails.size(), 12u);
    // The name counts 11 + 1 = 12. The id is "sail-" followed by the generated ID-1 in lower case,
    // and the angles 45 and 175 come from the presets.
    EXPECT_EQ(saved().sails.back(), (RtSailConfiguration{u"sail-id-1"_s, u"Nouvelle voile 12"_s, 45, 175, 0, 60}));
    sheet.addSail(); // no thirteenth
    // The call at the limit has to be refused by the sheet itself, since nothing but `canAdd`
    // tells the page to stop offering it.
    EXPECT_EQ(model->settings().sails.size(), 12u);
    sheet.deleteSail(u"s3"_s);
    EXPECT_TRUE(sails().value(u"canAdd"_s).toBool());
    EXPECT_EQ(saved().sails.size(), 11u);
    // s3 stood at index 3, so after its deletion s4 has moved up into that place.
    EXPECT_EQ(saved().sails[3].id, u"s4"_s);
    // turning the plan off hides it, the sails stay
    sheet.setSailConfigurationEnabled(false);
    EXPECT_EQ(saved().sails.size(), 11u);
}

TEST_F(PreferencesSheetTest, RangesAndNamesAreWrittenInOrderAndCut)
{
    // The field is named by a string, as the page sends it. The raised minimum has to carry the
    // maximum along, and both must reach the saved presets.
    sheet.setSailRange(u"genoa"_s, u"minTwaDeg"_s, 150);
    EXPECT_EQ(saved().sails[0].minTwaDeg, 150);
    EXPECT_EQ(saved().sails[0].maxTwaDeg, 150);
    sheet.setSailRange(u"solent"_s, u"maxTwsKn"_s, 120);
    // 120 knots is held to the upper limit of 80.
    EXPECT_EQ(saved().sails[1].maxTwsKn, 80);
    sheet.setSailRange(u"solent"_s, u"colour"_s, 3); // no such field
    // The call returns the name as kept, so the caller can show the forty characters stored
    // instead of the forty-five typed.
    EXPECT_EQ(sheet.setSailName(u"genoa"_s, QString(45, u'g')), QString(40, u'g'));
    EXPECT_EQ(saved().sails[0].name, QString(40, u'g'));
    sheet.setSailChangePenalty(75);
    // The penalty is capped at 60 minutes.
    EXPECT_EQ(saved().sailChangePenaltyMinutes, 60);
    sheet.setSailChangePenalty(std::numeric_limits<double>::quiet_NaN());
    // NaN leaves the 60 stored just before.
    EXPECT_EQ(saved().sailChangePenaltyMinutes, 60);
}

TEST_F(PreferencesSheetTest, TenThousandSailsFromElsewhereShowWhatTheStoreKeeps)
{
    JSONValue::Array many;
    // Every entry breaks the rules three ways at once: too many sails, a name of a thousand
    // characters, and a minimum angle of 150 above a maximum of 20.
    for (int i = 0; i < 10'000; ++i)
        many.push_back(JSONValue(JSONValue::Object{{u"id"_s, u"s%1"_s.arg(i)}, {u"name"_s, QString::fromUtf8("⛵").repeated(1000)},
                                                   {u"minTwaDeg"_s, 150}, {u"maxTwaDeg"_s, 20}, {u"minTwsKn"_s, 0}, {u"maxTwsKn"_s, 20}}));
    // The raw value goes into the account behind the model's back, as a write from another device
    // would.
    preferences[RoutingUserPresets::kPreferenceKey] = JSONValue(JSONValue::Object{{u"sails"_s, JSONValue(std::move(many))}});
    // The fixture's model has already loaded its presets, so a second model is needed to read the
    // replaced value from the start.
    auto other = std::make_unique<RoutingModel>(services());
    other->loadPresets();
    // Declared after `other`, so it is destroyed first and never outlives the model it points to.
    RoutingPreferences elsewhere;
    elsewhere.setModel(other.get());
    const QVariantList shown = elsewhere.sailsPage().value(u"sails"_s).toList();
    // Loading keeps 12 of the 10,000 sails, and the page shows just those.
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown[0].toMap().value(u"name"_s).toString(), QString::fromUtf8("⛵").repeated(40));
    // The reversed range is mended on loading too: the maximum of 20 rises to the minimum, 150.
    EXPECT_EQ(shown[0].toMap().value(u"maxTwaDeg"_s).toDouble(), 150);
    EXPECT_FALSE(elsewhere.sailsPage().value(u"canAdd"_s).toBool());
}

TEST_F(PreferencesSheetTest, BeforeTheBoatsComeThePolarPageWaits)
{
    model->boats.set({});
    // The custom polar is turned on first; with it off the page would say "off" rather than
    // "loading".
    setPresets([](RoutingUserPresets &p) { p.customPolarEnabled = true; });
    EXPECT_EQ(polar().value(u"boatLine"_s), u"Bateau sélectionné · vitesses en nœuds selon le TWS et le TWA."_s);
    // The switch is locked while no boat is known, although the saved setting is already on.
    EXPECT_FALSE(polar().value(u"switchEnabled"_s).toBool());
    EXPECT_EQ(polar().value(u"content"_s), u"loading"_s);
    // The test picks no boat, so this id has to be the one the presets already choose, or the page
    // would not find it.
    model->boats.set({sheetBoat(u"cruiser_40ft"_s, Matrix{{3, 4, 3.5}, {5, 7, 6}})});
    sheet.refresh();
    EXPECT_EQ(polar().value(u"content"_s), u"editor"_s);
    EXPECT_TRUE(polar().value(u"switchEnabled"_s).toBool());
    // The labels follow the boat's axes: three angles for the columns, two wind speeds for the
    // rows.
    EXPECT_EQ(polar().value(u"twaLabels"_s).toStringList(), (QStringList{u"45°"_s, u"90°"_s, u"135°"_s}));
    EXPECT_EQ(polar().value(u"twsLabels"_s).toStringList(), (QStringList{u"6 kn"_s, u"12 kn"_s}));
}

TEST_F(PreferencesSheetTest, ACellEditMakesTheBoatsCustomMatrixAndOnlyFiniteNumbersCommit)
{
    model->boats.set({sheetBoat(u"a"_s, Matrix{{3, 4, 3.5}, {5, 7, 6}}), sheetBoat(u"b"_s, Matrix{{1, 1, 1}, {2, 2, 2}})});
    setPresets([](RoutingUserPresets &p) {
        p.boat = u"a"_s;
        p.customPolarEnabled = true;
    });
    // Nothing custom is stored yet, so this 6 comes from the boat's own matrix.
    EXPECT_EQ(cell(1, 2).toDouble(), 6);
    sheet.setPolarCell(1, 2, 7.5);
    // The first edit stores a full copy of the own matrix with one cell changed, not the changed
    // cell alone.
    EXPECT_EQ(saved().customPolarSpeeds.at(u"a"_s), (Matrix{{3, 4, 3.5}, {5, 7, 7.5}}));
    EXPECT_EQ(cell(1, 2).toDouble(), 7.5);
    // The sheet has to stop these before RoutingPreferencesEdits::withPolarCell(), which would
    // turn NaN into 0 and write it.
    sheet.setPolarCell(0, 0, std::numeric_limits<double>::quiet_NaN());
    sheet.setPolarCell(0, 0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(saved().customPolarSpeeds.at(u"a"_s)[0][0], 3) << "a cell commits only a finite number";
    sheet.setPolarCell(0, 1, 55);
    // 55 is a finite number, so it is accepted and then held to the limit of 40.
    EXPECT_EQ(cell(0, 1).toDouble(), 40);

    // boat B shows its own matrix; A's custom one comes back with A
    setPresets([](RoutingUserPresets &p) { p.boat = u"b"_s; });
    EXPECT_EQ(cell(1, 2).toDouble(), 2);
    setPresets([](RoutingUserPresets &p) { p.boat = u"a"_s; });
    EXPECT_EQ(cell(1, 2).toDouble(), 7.5);

    // the switch off keeps the matrix, on again shows it
    sheet.setCustomPolarEnabled(false);
    EXPECT_EQ(polar().value(u"content"_s), u"off"_s);
    // Only the flag changes; the matrix stays under the boat's id, which is how the 40 can come
    // back below.
    EXPECT_EQ(saved().customPolarSpeeds.count(u"a"_s), 1u);
    sheet.setCustomPolarEnabled(true);
    EXPECT_EQ(cell(0, 1).toDouble(), 40);

    sheet.restorePolar();
    // Restoring removes the boat's entry instead of overwriting it with the own values, so later
    // reads fall through to the boat's matrix. The switch is left on.
    EXPECT_EQ(saved().customPolarSpeeds.count(u"a"_s), 0u);
    EXPECT_TRUE(saved().customPolarEnabled);
    EXPECT_EQ(cell(1, 2).toDouble(), 6);
    const JSONValue before = preferences.at(RoutingUserPresets::kPreferenceKey);
    // The spy is created after the first restore, so it counts only signals from the second, which
    // has no entry to remove.
    QSignalSpy polarSpy(&sheet, &RoutingPreferences::polarPageChanged);
    sheet.restorePolar(); // nothing to restore: nothing changes
    EXPECT_EQ(preferences.at(RoutingUserPresets::kPreferenceKey), before);
    EXPECT_EQ(polarSpy.count(), 0);
}

TEST_F(PreferencesSheetTest, ACustomMatrixFromOlderAxesIsShownAndEditedOverTheBoatsAxes)
{
    model->boats.set({sheetBoat(u"a"_s, Matrix{{3, 4, 3.5}, {5, 7, 6}})});
    // another device wrote a 1 × 2 matrix plus a row beyond today's axes
    setPresets([](RoutingUserPresets &p) {
        p.boat = u"a"_s;
        p.customPolarEnabled = true;
        p.customPolarSpeeds[u"a"_s] = Matrix{{9, 9}, {}, {1, 2, 3, 4}};
    });
    // Row 0 of the custom matrix holds two of three columns, so column 2 comes from the own
    // matrix. Row 1 is empty and takes all its values from there.
    EXPECT_EQ(cell(0, 0).toDouble(), 9);
    EXPECT_EQ(cell(0, 2).toDouble(), 3.5) << "the boat's own value fills what the custom matrix lacks";
    EXPECT_EQ(cell(1, 1).toDouble(), 7);
    sheet.setPolarCell(1, 1, 8);
    // The edit fills the empty row from the boat's values only as far as needed: 5 for column 0,
    // then the new 8. Column 2 is not stored and goes on following the own matrix.
    EXPECT_EQ(saved().customPolarSpeeds.at(u"a"_s), (Matrix{{9, 9}, {5, 8}, {1, 2, 3, 4}}))
        << "the row beyond the axes is kept";
}

TEST_F(PreferencesSheetTest, AMatrixLargerThanThePresetsKeepIsShownButNotEdited)
{
    // Builds a square matrix of 6s with axes of matching length. The axis values all repeat, as
    // only their number matters here.
    const auto boatOfSide = [](size_t side) {
        RtBoatPolarMetadata big = sheetBoat(u"big"_s, Matrix(side, std::vector<double>(side, 6)));
        big.twsKn = std::vector<double>(side, 10);
        big.twaDeg = std::vector<double>(side, 90);
        return big;
    };
    model->boats.set({boatOfSide(100)});
    setPresets([](RoutingUserPresets &p) {
        p.boat = u"big"_s;
        p.customPolarEnabled = true;
    });
    ASSERT_EQ(polar().value(u"cells"_s).toList().size(), 100);
    // Even a cell that the own matrix holds is locked when the matrix as a whole is too large to
    // be stored.
    EXPECT_FALSE(polar().value(u"cells"_s).toList().at(0).toList().at(0).toMap().value(u"editable"_s).toBool());
    sheet.setPolarCell(99, 99, 12); // the presets would drop it on saving: nothing is written
    // The model's settings are checked, not just the account: an edit kept in memory would be
    // shown now and lost on the next load.
    EXPECT_EQ(model->settings().customPolarSpeeds.count(u"big"_s), 0u);
    EXPECT_EQ(cell(99, 99).toDouble(), 6);

    model->boats.set({boatOfSide(RoutingUserPresets::kMaxPolarSide)});
    sheet.refresh();
    // Index 24 needs a side of at least 25, so the edit falls inside the largest matrix allowed.
    // The fresh boat list also has to reach the sheet first, hence the refresh.
    sheet.setPolarCell(24, 24, 12);
    EXPECT_EQ(saved().customPolarSpeeds.at(u"big"_s)[24][24], 12) << "the largest the presets keep is edited and saved";
}

TEST_F(PreferencesSheetTest, TheLastShownModelStaysAndHidingKeepsTheSelection)
{
    setPresets([](RoutingUserPresets &p) { p.visibleWeatherModels = {u"ecmwf_ifs"_s}; });
    // This is the only model shown, so the click must change nothing; the count stays at 1.
    sheet.toggleVisibility(u"ecmwf_ifs"_s);
    EXPECT_EQ(weather().value(u"shownCount"_s), u"1 modèle affiché"_s);
    EXPECT_TRUE(card(u"ecmwf_ifs"_s).shown);
    sheet.toggleVisibility(u"gfs"_s);
    EXPECT_EQ(saved().visibleWeatherModels, (std::vector<QString>{u"ecmwf_ifs"_s, u"gfs"_s}));
    sheet.toggleVisibility(u"ecmwf_ifs"_s);
    EXPECT_EQ(saved().visibleWeatherModels, std::vector<QString>{u"gfs"_s});
    // The shown and the selected models are separate lists: hiding a card leaves its model in the
    // calculation.
    EXPECT_TRUE(card(u"ecmwf_ifs"_s).selected) << "Sélectionné pour le calcul";
    EXPECT_EQ(saved().selectedWeatherModels, std::vector<QString>{u"ecmwf_ifs"_s});
    // Only gfs is shown at this point, so switching every model once hides gfs and shows the other
    // six. Hiding it works only because another model comes before it in the catalog; as the last
    // one shown it would have stayed.
    for (const QString &id : RoutingCatalog::selectableWeatherModels())
        sheet.toggleVisibility(id);
    EXPECT_EQ(weather().value(u"shownCount"_s), u"6 modèles affichés"_s);
    sheet.toggleVisibility(u"gfs"_s);
    EXPECT_EQ(weather().value(u"shownCount"_s), u"7 modèles affichés"_s);
    // A model shown again goes to the end of the list, not back to its former place.
    EXPECT_EQ(saved().visibleWeatherModels.back(), u"gfs"_s);
}

// The models advised for one region and scenario; those not listed must stay unmarked.
struct RecommendationCase
{
    std::string name;
    QString region;
    QString scenario;
    std::vector<QString> weather;
    QString wavesCount;
    std::vector<QString> waves;
    friend void PrintTo(const RecommendationCase &c, std::ostream *os) { *os << c.name; }
};

// The sheet fixture is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class PreferencesRecommendationTest : public PreferencesSheetTest,
                                      public ::testing::WithParamInterface<RecommendationCase>
{
};

TEST_P(PreferencesRecommendationTest, HighlightOnlyWhileOpen)
{
    // Kept for the last check, which compares all the settings and not just the model choices.
    const RoutingUserPresets before = model->settings();
    sheet.setRecommendationRegion(GetParam().region);
    sheet.setRecommendationScenario(GetParam().scenario);
    // Region and scenario are already set here, so opening the panel is the only thing left that
    // can mark a card.
    for (const RtWeatherModelRow &card : weather().value(u"cards"_s).value<QList<RtWeatherModelRow>>())
        EXPECT_FALSE(card.recommended) << "closed: no card is highlighted";
    EXPECT_EQ(weather().value(u"wavesCount"_s), QString());
    sheet.setRecommendationsOpen(true);
    // Walking the whole catalog catches a model marked by mistake as well as one left out.
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        const bool advised = std::find(GetParam().weather.begin(), GetParam().weather.end(), id) != GetParam().weather.end();
        EXPECT_EQ(card(id).recommended, advised) << qPrintable(id);
    }
    EXPECT_EQ(weather().value(u"wavesCount"_s), GetParam().wavesCount);
    for (const QString &id : RoutingCatalog::waveModels()) {
        const bool advised = std::find(GetParam().waves.begin(), GetParam().waves.end(), id) != GetParam().waves.end();
        EXPECT_EQ(marine(u"waves"_s, id).recommended, advised) << qPrintable(id);
    }
    EXPECT_EQ(model->settings(), before) << "recommendations change no choice";
}

// The unknown zone checks the fallback: one weather model, ecmwf_ifs, and one wave model,
// ecmwf_wam025, instead of an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Zones, PreferencesRecommendationTest,
    ::testing::Values(RecommendationCase{"mediterranee_bay_day", u"france_mediterranee"_s, u"bay_day"_s, {u"arome_hd"_s},
                                         u"1 modèle recommandé"_s, {u"meteofrance_wave"_s}},
                      RecommendationCase{"atlantique_coastal", u"france_atlantique_manche"_s, u"coastal"_s,
                                         {u"arpege"_s, u"icon"_s}, u"1 modèle recommandé"_s, {u"meteofrance_wave"_s}},
                      RecommendationCase{"etats_unis_offshore", u"etats_unis"_s, u"offshore"_s,
                                         {u"ecmwf_ifs"_s, u"ecmwf_aifs"_s, u"gfs"_s}, u"2 modèles recommandés"_s,
                                         {u"ncep_gfswave025"_s, u"ecmwf_wam025"_s}},
                      RecommendationCase{"unknown_zone", u"antarctique"_s, u"coastal"_s, {u"ecmwf_ifs"_s},
                                         u"1 modèle recommandé"_s, {u"ecmwf_wam025"_s}}),
    [](const auto &info) { return info.param.name; });

TEST_F(PreferencesSheetTest, MarineModelsAndSwitches)
{
    sheet.chooseCurrentModel(u"best_match"_s);
    EXPECT_EQ(saved().currentModel, u"best_match"_s);
    EXPECT_TRUE(marine(u"currents"_s, u"best_match"_s).chosen);
    EXPECT_FALSE(marine(u"currents"_s, u"meteofrance_currents"_s).chosen);
    sheet.chooseWaveModel(u"not_a_model"_s);
    // An id outside the catalog is ignored, so the wave model chosen before stays.
    EXPECT_EQ(saved().waveModel, u"meteofrance_wave"_s);
    sheet.setSwitch(u"useCurrents"_s, false);
    EXPECT_FALSE(saved().useCurrents);
    // The switch is named by a string and has to show in both the saved presets and the page.
    EXPECT_FALSE(weather().value(u"useCurrents"_s).toBool());
    EXPECT_EQ(weather().value(u"currents"_s).value<QList<RtMarineModelRow>>().size(), 2) << "the list stays available";
}

} // namespace
