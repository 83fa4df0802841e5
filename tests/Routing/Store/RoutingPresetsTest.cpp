// Routing presets read back from whatever the account holds: every field within its limits,
// each damaged member on its own fallback, and a clean value unchanged by a round trip.
#include "Routing/Store/RoutingPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Parses the row's text and hands the outcome to sanitize. The check on the parse is non-fatal: a
// typo in a row's JSON is reported with its text, and sanitize then gets an empty optional. A row
// that expects the defaults would therefore fail on the parse check alone.
RoutingUserPresets presetsOf(const char *json)
{
    const std::optional<JSONValue> value = JSONValue::from(QByteArray(json));
    EXPECT_TRUE(value) << json;
    return RoutingUserPresets::sanitize(value);
}

// Gives count sails that are each valid and distinct, s0, s1 and so on, so that only the limit on
// the number of sails can shorten the list.
QByteArray sailsJson(int count, const char *extra = "")
{
    QByteArray text = "{\"sails\":[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray(R"({"id":"s)") + QByteArray::number(i) + R"(","name":"Voile )"
                + QByteArray::number(i) + R"(","minTwaDeg":30,"maxTwaDeg":90,"minTwsKn":0,"maxTwsKn":20})";
    return text + "]" + extra + "}";
}

// Keys start at 10 so that their text order is also their number order: 13 polars run from boat10
// to boat22. Counted from 0, boat10 would sort before boat2 and the last key would no longer be
// the last one added.
QByteArray polarsJson(int count)
{
    QByteArray text = "{\"customPolarSpeeds\":{";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray("\"boat") + QByteArray::number(i + 10) + "\":[[1,2]]";
    return text + "}}";
}

// One row of the table: a stored text and the check of what comes out. The check gets the whole
// presets, so a row can look at several fields that one input affects.
struct PresetsSanitizeCase
{
    // Also becomes the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    QByteArray json;
    std::function<void(const RoutingUserPresets &)> check;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages. Without it a
// failing row would be shown as a dump of the struct's bytes.
void PrintTo(const PresetsSanitizeCase &row, std::ostream *out)
{
    *out << row.name;
}

class PresetsSanitizeTest : public ::testing::TestWithParam<PresetsSanitizeCase>
{
};

// An ASSERT inside a row's check leaves only that lambda, which is enough here because nothing
// runs after the call.
TEST_P(PresetsSanitizeTest, GivesTheExpectedPresets)
{
    GetParam().check(presetsOf(GetParam().json.constData()));
}

// Refers to the function, not to its result, so each D() in a row calls it when the row is
// checked.
const auto &D = RoutingUserPresets::defaults;

// The table is filled before main starts, so the texts from sailsJson and polarsJson are built
// even when a filter skips their rows.
const PresetsSanitizeCase kPresetsSanitizeCases[] = {
    {"a_text_gives_the_defaults", R"("presets")", [](const auto &p) { EXPECT_EQ(p, D()); }},
    {"a_number_gives_the_defaults", "12", [](const auto &p) { EXPECT_EQ(p, D()); }},
    {"an_array_gives_the_defaults", "[1,2]", [](const auto &p) { EXPECT_EQ(p, D()); }},
    {"an_empty_object_gives_the_defaults_and_sails", "{}",
     [](const auto &p) {
         EXPECT_EQ(p, D());
         // Comparing with D() cannot notice a change in the defaults themselves, so the size and
         // one id of the default sail plan are pinned here too.
         EXPECT_EQ(p.sails.size(), 4u);
         EXPECT_EQ(p.sails[2].id, QStringLiteral("asymmetric-spinnaker"));
     }},
    {"sail_only_keeps_the_engine_flag_as_stored", R"({"propulsionMode":"sail"})",
     [](const auto &p) {
         EXPECT_EQ(p.propulsionMode, RoutingPropulsionMode::sail);
         // The flag is not derived from the mode: it is absent from the text and stays true beside
         // sail. Derivation goes the other way, as the next rows show, and only when no known mode
         // is stored.
         EXPECT_TRUE(p.allowEngine);
     }},
    {"no_mode_and_engine_refused_is_sail", R"({"allowEngine":false})",
     [](const auto &p) { EXPECT_EQ(p.propulsionMode, RoutingPropulsionMode::sail); }},
    {"no_mode_and_engine_allowed_is_both", R"({"allowEngine":true})",
     [](const auto &p) { EXPECT_EQ(p.propulsionMode, RoutingPropulsionMode::both); }},
    {"an_unknown_mode_counts_as_absent", R"({"propulsionMode":"motor","allowEngine":false})",
     [](const auto &p) { EXPECT_EQ(p.propulsionMode, RoutingPropulsionMode::sail); }},
    {"a_boat_id_loses_what_is_not_an_identifier", R"j({"boat":"Cruiser 40' (2019)"})j",
     [](const auto &p) { EXPECT_EQ(p.boat, QStringLiteral("Cruiser402019")); }},
    {"a_boat_id_of_accented_letters_only_is_the_default", R"({"boat":"éàü"})",
     [](const auto &p) { EXPECT_EQ(p.boat, QStringLiteral("cruiser_40ft")); }},
    {"an_empty_boat_id_is_the_default", R"({"boat":""})",
     [](const auto &p) { EXPECT_EQ(p.boat, QStringLiteral("cruiser_40ft")); }},
    {"a_boat_id_of_sixty_keeps_forty", R"({"boat":"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"})",
     [](const auto &p) { EXPECT_EQ(p.boat, QStringLiteral("abcdefghijabcdefghijabcdefghijabcdefghij")); }},
    {"interval_15_9_is_15", R"({"isochroneIntervalMinutes":15.9})",
     [](const auto &p) { EXPECT_EQ(p.isochroneIntervalMinutes, 15); }},
    {"interval_20_is_30", R"({"isochroneIntervalMinutes":20})",
     [](const auto &p) { EXPECT_EQ(p.isochroneIntervalMinutes, 30); }},
    {"interval_1e300_is_30", R"({"isochroneIntervalMinutes":1e300})",
     [](const auto &p) { EXPECT_EQ(p.isochroneIntervalMinutes, 30); }},
    {"interval_as_text_is_30", R"({"isochroneIntervalMinutes":"15"})",
     [](const auto &p) { EXPECT_EQ(p.isochroneIntervalMinutes, 30); }},
    {"efficiency_0_3_is_0_5", R"({"efficiency":0.3})", [](const auto &p) { EXPECT_EQ(p.efficiency, 0.5); }},
    {"efficiency_1_5_is_1", R"({"efficiency":1.5})", [](const auto &p) { EXPECT_EQ(p.efficiency, 1.0); }},
    {"efficiency_as_bool_is_0_8", R"({"efficiency":true})", [](const auto &p) { EXPECT_EQ(p.efficiency, 0.8); }},
    {"engine_start_speed_bounds", R"({"engineStartSpeedKn":0,"tackPenaltyMinutes":-3,"gybePenaltyMinutes":90})",
     [](const auto &p) {
         // Numbers outside their range move to the nearest limit instead of taking the default: 0
         // becomes 0.5, -3 becomes 0 and 90 becomes 60.
         EXPECT_EQ(p.engineStartSpeedKn, 0.5);
         EXPECT_EQ(p.tackPenaltyMinutes, 0);
         EXPECT_EQ(p.gybePenaltyMinutes, 60);
     }},
    {"engine_start_speed_25_is_10", R"({"engineStartSpeedKn":25})",
     [](const auto &p) { EXPECT_EQ(p.engineStartSpeedKn, 10); }},
    {"twa_and_coast_limits", R"({"maxTwa":60,"minTwa":120,"coastBuffer":80})",
     [](const auto &p) {
         // The two angles have ranges that touch at 90, so 60 is raised and 120 is lowered to the
         // same value and the maximum does not end up below the minimum.
         EXPECT_EQ(p.maxTwa, 90);
         EXPECT_EQ(p.minTwa, 90);
         EXPECT_EQ(p.coastBuffer, 50);
     }},
    {"an_empty_sail_plan_is_the_default_one", R"({"sails":[]})",
     [](const auto &p) { EXPECT_EQ(p.sails, RoutingUserPresets::defaultSails()); }},
    {"blank_sail_names_give_the_default_plan", R"({"sails":[{"name":"  \t"},{"name":""},{"id":"x"}]})",
     [](const auto &p) { EXPECT_EQ(p.sails, RoutingUserPresets::defaultSails()); }},
    {"fourteen_sails_keep_twelve", sailsJson(14),
     [](const auto &p) {
         // Fatal, because back() on an empty list is undefined. Ids count from s0, so s11 as the
         // last one shows that the first twelve were kept in their order.
         ASSERT_EQ(p.sails.size(), 12u);
         EXPECT_EQ(p.sails.back().id, QStringLiteral("s11"));
     }},
    {"ten_thousand_sails_keep_twelve", sailsJson(10'000),
     [](const auto &p) { EXPECT_EQ(p.sails.size(), 12u); }},
    {"a_sail_with_only_a_name", R"({"sails":[7,{"name":"x","minTwaDeg":"a"},{"name":" Code 0 "}]})",
     [](const auto &p) {
         // The bare 7 is dropped, while the sail whose angle is a text stays, since only that
         // angle is damaged. The check is fatal because sails[1] is read next.
         ASSERT_EQ(p.sails.size(), 2u);
         const RtSailConfiguration &sail = p.sails[1];
         // The made-up id counts places in the stored list, dropped entries included: Code 0 is
         // third there, after 7 and x, although it is the second sail kept.
         EXPECT_EQ(sail.id, QStringLiteral("sail-3"));
         EXPECT_EQ(sail.name, QStringLiteral("Code 0"));
         EXPECT_EQ(sail.minTwaDeg, 40);
         EXPECT_EQ(sail.maxTwaDeg, 180);
         EXPECT_EQ(sail.minTwsKn, 0);
         EXPECT_EQ(sail.maxTwsKn, 60);
     }},
    {"crossed_angles_meet_at_the_lower", R"({"sails":[{"name":"a","minTwaDeg":100,"maxTwaDeg":80}]})",
     [](const auto &p) {
         // When the angles cross, the lower bound wins and the upper one is raised to it: 100 and
         // 80 give 100 and 100, and the sail is kept.
         EXPECT_EQ(p.sails[0].minTwaDeg, 100);
         EXPECT_EQ(p.sails[0].maxTwaDeg, 100);
     }},
    {"a_sail_id_loses_spaces_and_hash", R"({"sails":[{"name":"a","id":"my #1 sail"}]})",
     [](const auto &p) { EXPECT_EQ(p.sails[0].id, QStringLiteral("my1sail")); }},
    {"two_sails_with_one_id_are_both_kept", R"({"sails":[{"name":"a","id":"x"},{"name":"b","id":"x"}]})",
     [](const auto &p) { EXPECT_EQ(p.sails.size(), 2u); }},
    {"a_polar_key_with_a_space_is_dropped", R"({"customPolarSpeeds":{"my boat":[[1]],"ok":[[2]]}})",
     [](const auto &p) {
         // A bad polar key is refused, not cleaned as a boat or sail id is. A size of 1 also shows
         // that no shortened key such as myboat slipped in.
         EXPECT_EQ(p.customPolarSpeeds.size(), 1u);
         EXPECT_TRUE(p.customPolarSpeeds.contains(QStringLiteral("ok")));
     }},
    {"a_polar_key_of_41_is_dropped", R"({"customPolarSpeeds":{"abcdefghijabcdefghijabcdefghijabcdefghijk":[[1]]}})",
     [](const auto &p) { EXPECT_TRUE(p.customPolarSpeeds.empty()); }},
    {"thirteen_polars_keep_the_first_twelve_by_key", polarsJson(13),
     [](const auto &p) {
         // The keys run from boat10 to boat22, so the thirteenth in key order, boat22, is the one
         // left out.
         EXPECT_EQ(p.customPolarSpeeds.size(), 12u);
         EXPECT_FALSE(p.customPolarSpeeds.contains(QStringLiteral("boat22")));
     }},
    {"a_text_in_a_row_drops_the_polar", R"({"customPolarSpeeds":{"a":[[1,"2"]],"b":[[1]]}})",
     [](const auto &p) {
         // A single text among the speeds discards the whole matrix, but the neighbouring polar is
         // untouched.
         EXPECT_FALSE(p.customPolarSpeeds.contains(QStringLiteral("a")));
         EXPECT_TRUE(p.customPolarSpeeds.contains(QStringLiteral("b")));
     }},
    {"twenty_six_rows_drop_the_polar",
     R"({"customPolarSpeeds":{"a":[[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1]]}})",
     [](const auto &p) { EXPECT_TRUE(p.customPolarSpeeds.empty()); }},
    {"a_row_of_twenty_six_drops_the_polar",
     R"({"customPolarSpeeds":{"a":[[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]]}})",
     [](const auto &p) { EXPECT_TRUE(p.customPolarSpeeds.empty()); }},
    {"polar_speeds_are_brought_into_0_to_40", R"({"customPolarSpeeds":{"a":[[45,-2,7]],"e":[],"r":[[]]}})",
     [](const auto &p) {
         // A number out of range is only clamped, 45 to 40 and -2 to 0, where a text would have
         // dropped the polar. The shape is kept as well: no rows and one empty row remain two
         // different matrices.
         EXPECT_EQ(p.customPolarSpeeds.at(QStringLiteral("a")), (RoutingUserPresets::PolarMatrix{{40, 0, 7}}));
         EXPECT_TRUE(p.customPolarSpeeds.at(QStringLiteral("e")).empty());
         EXPECT_EQ(p.customPolarSpeeds.at(QStringLiteral("r")), (RoutingUserPresets::PolarMatrix{{}}));
     }},
    {"model_lists_drop_repeats_strangers_and_numbers",
     R"({"selectedWeatherModels":["gfs","nope",3,"gfs","icon"],"visibleWeatherModels":[]})",
     [](const auto &p) {
         // The order of the stored list survives. The unknown name, the number 3 and the second
         // gfs go, which leaves gfs and icon.
         EXPECT_EQ(p.selectedWeatherModels, (std::vector<QString>{QStringLiteral("gfs"), QStringLiteral("icon")}));
         // An empty list does not mean that no model is visible: it falls back to seven.
         EXPECT_EQ(p.visibleWeatherModels.size(), 7u);
     }},
    {"a_model_list_of_strangers_is_the_default", R"({"selectedWeatherModels":["nope","meteofrance_wave"]})",
     [](const auto &p) { EXPECT_EQ(p.selectedWeatherModels, (std::vector<QString>{QStringLiteral("ecmwf_ifs")})); }},
    {"wave_and_current_models", R"({"waveModel":"ecmwf_wam025","currentModel":"best_match"})",
     [](const auto &p) {
         EXPECT_EQ(p.waveModel, QStringLiteral("ecmwf_wam025"));
         EXPECT_EQ(p.currentModel, QStringLiteral("best_match"));
     }},
    {"a_weather_model_as_wave_model_is_the_default", R"({"waveModel":"ecmwf_ifs","currentModel":7})",
     [](const auto &p) {
         // Each kind of model has its own list of known names: ecmwf_ifs is accepted for weather
         // but is a stranger here. The number 7 is no name at all and falls back too.
         EXPECT_EQ(p.waveModel, QStringLiteral("meteofrance_wave"));
         EXPECT_EQ(p.currentModel, QStringLiteral("meteofrance_currents"));
     }},
    {"unknown_keys_are_ignored", R"({"colour":"red","useWaves":false})",
     [](const auto &p) {
         EXPECT_FALSE(p.useWaves);
         EXPECT_TRUE(p.useCurrents);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, PresetsSanitizeTest, ::testing::ValuesIn(kPresetsSanitizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingPresetsTest, NoValueGivesTheDefaults)
{
    EXPECT_EQ(RoutingUserPresets::sanitize(std::nullopt), RoutingUserPresets::defaults());
}

// NaN compares false with everything, so a plain comparison with the limits would let it through.
// Infinity takes the fallback as well.
TEST(RoutingPresetsTest, NumbersThatAreNotFiniteTakeTheirFallbacks)
{
    // a value built in memory may hold what JSON text cannot
    JSONValue::Object members{{QStringLiteral("maxWind"), JSONValue(std::nan(""))},
                              {QStringLiteral("maxGust"), JSONValue(std::numeric_limits<double>::infinity())},
                              {QStringLiteral("customPolarSpeeds"),
                               JSONValue::object({{"a", JSONValue::array({JSONValue::array({std::nan("")})})}})}};
    const RoutingUserPresets presets = RoutingUserPresets::sanitize(JSONValue(std::move(members)));
    EXPECT_EQ(presets.maxWind, 35);
    EXPECT_EQ(presets.maxGust, 45);
    EXPECT_TRUE(presets.customPolarSpeeds.empty());
    // A single number that is not finite would leave json() empty, so a value here shows that none
    // survived in the presets.
    EXPECT_TRUE(presets.json());
}

// Every value set below must already be within its limits, or sanitize would alter it and the
// comparison would fail: 45 is an accepted interval, whereas 20 becomes 30.
TEST(RoutingPresetsTest, ACleanValueComesBackEqualThroughItsStoredForm)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.boat = QStringLiteral("first-36");
    presets.propulsionMode = RoutingPropulsionMode::sail;
    presets.allowEngine = false;
    presets.isochroneIntervalMinutes = 45;
    presets.selectedWeatherModels = {QStringLiteral("arome_hd"), QStringLiteral("gfs")};
    presets.customPolarSpeeds[QStringLiteral("first-36")] = {{4.5, 6}, {5.5, 7.25}};
    presets.customPolarEnabled = true;
    // A fifth sail after the four default ones, still under the limit of twelve.
    presets.sails.push_back({QStringLiteral("code-0"), QStringLiteral("Code 0"), 60, 110, 0, 14});
    const std::optional<JSONValue> stored = presets.json();
    ASSERT_TRUE(stored);
    // Goes through the JSON text and a fresh parse, not just the value in memory, so fractions
    // such as 7.25 must survive being written and read.
    EXPECT_EQ(RoutingUserPresets::sanitize(JSONValue::from(stored->data())), presets);
}

// One bad number is enough to refuse the whole value, as JSON has no way to write NaN.
TEST(RoutingPresetsTest, ANumberThatIsNotFiniteHasNoStoredForm)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.maxWave = std::nan("");
    EXPECT_FALSE(presets.json());
}

// A three-way merge: a member changed here since the base is taken from mine, and the others keep
// what the latest stored value holds.
TEST(RoutingPresetsTest, AWriteKeepsWhatAnotherDeviceChangedSinceTheRead)
{
    const JSONValue base = *RoutingUserPresets::defaults().json();
    RoutingUserPresets mine = RoutingUserPresets::defaults();
    mine.maxWind = 25; // changed here
    RoutingUserPresets theirs = RoutingUserPresets::defaults();
    theirs.boat = QStringLiteral("first-36"); // changed on the other device meanwhile
    // Changed on both sides, 25 here and 30 there, to show which one wins.
    theirs.maxWind = 30;
    JSONValue::Object latest = *theirs.json()->asObject();
    // A key that sanitize does not know. It must outlive the write all the same, so it is looked
    // up in the merged value and not in the presets read from it.
    latest[QStringLiteral("futureKey")] = JSONValue(true);

    // The three arguments share one type, so a swap would still compile: first this device's
    // value, then the base, then the latest stored one.
    const JSONValue merged = RoutingUserPresets::mergedForWrite(*mine.json(), base, JSONValue(latest));
    const RoutingUserPresets read = RoutingUserPresets::sanitize(merged);
    EXPECT_EQ(read.maxWind, 25);
    EXPECT_EQ(read.boat, QStringLiteral("first-36"));
    // Fatal, because the next line dereferences the member.
    ASSERT_TRUE(merged["futureKey"]);
    EXPECT_EQ(*merged["futureKey"], JSONValue(true));
}

} // namespace
