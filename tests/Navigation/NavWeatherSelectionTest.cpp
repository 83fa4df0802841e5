/*
 * Checks how a weather model is chosen for the map: which models a field offers, which one a
 * stored id names, which one finally serves a given view, which wind model is loaded and which
 * time step is shown. Tables of cases feed small parameterised fixtures, whose bodies call
 * NavWeatherSelection and compare the ids or times it returns. The models come from selModel(),
 * selModels() and selCatalog(), so a case states only what differs from an available, stale,
 * global model. The cases build their own values and change no shared state, so their order does
 * not matter.
 */
#include "Navigation/NavWeatherSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Qt::StringLiterals;
using SelectionField = NavWeatherField::Case;

// The cases fill this by position, as in {"h", true, false, kSelHere}. Swapping the two flags
// would still compile and would quietly turn available stale models into unavailable fresh ones.
struct SelModel
{
    const char *id;
    bool available = true;
    bool fresh = false;
    std::optional<NavWeatherBounds> coverage = std::nullopt; // the whole globe
    // Without a list the model is offered for Gust as well as Wind; a list of just "wind" keeps it
    // out of Gust.
    std::optional<std::vector<QString>> layers = std::nullopt;
};

NavWeatherModel selModel(const SelModel &m)
{
    NavWeatherModel model;
    model.id = QString::fromLatin1(m.id);
    model.name = model.id.toUpper();
    model.available = m.available;
    model.fresh = m.fresh;
    model.coverage = m.coverage;
    model.layers = m.layers;
    // The bounds are in milliseconds and the step in seconds: 3'600'000 × 10 is ten hours, walked
    // in steps of one hour.
    model.startAt = 0;
    model.endAt = 3'600'000 * 10;
    model.stepSeconds = 3600;
    return model;
}

std::vector<NavWeatherModel> selModels(std::initializer_list<SelModel> list)
{
    std::vector<NavWeatherModel> models;
    for (const SelModel &m : list)
        models.push_back(selModel(m));
    return models;
}

// Turns "no model" into the text "none", so that one comparison covers both outcomes. No model in
// a case may take that id, or the two could not be told apart.
QString selId(const std::optional<NavWeatherModel> &model)
{
    return model ? model->id : u"none"_s;
}

// Boxes {south, west, north, east}. The view is over Brittany; R and R2 are regional models.
const NavWeatherBounds kSelView{47, -5, 48, -4};
const NavWeatherBounds kSelR{0, 100, 5, 110};      // area 50, elsewhere
const NavWeatherBounds kSelR2{40, -10, 43, 0};      // area 30, elsewhere
// Area is height times width in degrees: (50 − 45) × (0 + 6) = 30. It is smaller than kSelR's 50
// on purpose, so a case can offer a model that covers the view and is still refused as a
// replacement for R.
const NavWeatherBounds kSelHere{45, -6, 50, 0};     // area 30, over the view
const NavWeatherBounds kSelHereWide{40, -10, 50, 0}; // area 100, over the view
// West is greater than east when a box crosses the antimeridian, so its width needs 360 added:
// −170 − 170 + 360 = 20 degrees, times 10 of latitude gives 200.
const NavWeatherBounds kSelAcross{40, 170, 50, -170}; // area 200, across the antimeridian
// Seven degrees wide by the same sum, −178 − 175 + 360, and wholly within kSelAcross.
const NavWeatherBounds kSelPacificView{44, 175, 46, -178};

struct SelectCase
{
    // Becomes the last part of the test's name through the lambda given to the instantiation, so
    // it must be unique in its table and hold only letters, digits and underscores.
    std::string name;
    std::vector<NavWeatherModel> models;
    std::optional<NavWeatherModel> preferred;
    std::optional<NavWeatherBounds> view;
    QString expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure,
    // rather than the bytes of the struct.
    friend void PrintTo(const SelectCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(NavWeatherSelectTest, Chooses)
{
    const SelectCase &c = GetParam();
    EXPECT_EQ(selId(NavWeatherSelection::select(c.models, c.preferred, c.view)), c.expected);
}

// A preferred model stays while it is available and covers at least half the view. The view spans
// −5 to −4, so a west edge at −4.5 overlaps 0.5 and is kept, while −4.4 overlaps 0.4 and gives way
// to "g". A replacement must cover the view and be no smaller: "hw" (100) replaces "r2" (30) ahead
// of the fresh globe, but "h" (30) cannot replace "r" (50), which then stays although off screen.
// An unavailable preferred model does not stay, hence "none". On equal area fresh wins, then
// catalogue order.
INSTANTIATE_TEST_SUITE_P(
    Choices, NavWeatherSelectTest,
    ::testing::Values(
        SelectCase{"NoViewKeepsUsablePreferred", selModels({{"g", true, true}}), selModel({"r", true, false, kSelR}),
                   std::nullopt, u"r"_s},
        SelectCase{"CoveringPreferredKept", selModels({{"g", true, true}}), selModel({"h", true, false, kSelHere}),
                   kSelView, u"h"_s},
        SelectCase{"OffScreenTakesFreshGlobal", selModels({{"r"}, {"g1"}, {"g2", true, true}}),
                   selModel({"r", true, false, kSelR}), kSelView, u"g2"_s},
        SelectCase{"NeverASmallerModel", selModels({{"r2", true, true, kSelR2}, {"g1"}}),
                   selModel({"r", true, false, kSelR}), kSelView, u"g1"_s},
        SelectCase{"SmallestWiderFirst", selModels({{"g", true, true}, {"hw", true, false, kSelHereWide}}),
                   selModel({"r2", true, false, kSelR2}), kSelView, u"hw"_s},
        SelectCase{"UnavailableCandidateSkipped",
                   selModels({{"hw", false, true, kSelHereWide}, {"g"}}), selModel({"r2", true, false, kSelR2}),
                   kSelView, u"g"_s},
        SelectCase{"CatalogueOrderOnEqualFooting", selModels({{"g1"}, {"g2"}}), selModel({"r", true, false, kSelR}),
                   kSelView, u"g1"_s},
        SelectCase{"UnavailablePreferredNothingWider", selModels({{"h", true, true, kSelHere}}),
                   selModel({"g", false}), kSelView, u"none"_s},
        SelectCase{"OffScreenPreferredNothingWider", selModels({{"h", true, true, kSelHere}}),
                   selModel({"r", true, false, kSelR}), kSelView, u"r"_s},
        SelectCase{"UnavailablePreferredWithoutView", selModels({{"g"}}), selModel({"x", false}), std::nullopt,
                   u"g"_s},
        SelectCase{"NoPreferredSmallestCovering", selModels({{"g", true, true}, {"hw"}, {"h", true, false, kSelHere}}),
                   std::nullopt, kSelView, u"h"_s},
        SelectCase{"NoPreferredFreshFirstOnEqualArea", selModels({{"g1"}, {"g2", true, true}}), std::nullopt,
                   kSelView, u"g2"_s},
        SelectCase{"NoPreferredNothingUsable", selModels({{"g", false}}), std::nullopt, kSelView, u"none"_s},
        SelectCase{"ExactlyHalfCovers", selModels({{"g"}}), selModel({"half", true, false, NavWeatherBounds{47, -4.5, 48, 0}}),
                   kSelView, u"half"_s},
        SelectCase{"JustUnderHalfDoesNot", selModels({{"g"}}),
                   selModel({"under", true, false, NavWeatherBounds{47, -4.4, 48, 0}}), kSelView, u"g"_s},
        SelectCase{"AcrossTheAntimeridianCovers", selModels({{"across", true, false, kSelAcross}, {"g", true, true}}),
                   selModel({"r", true, false, kSelR}), kSelPacificView, u"across"_s},
        SelectCase{"AcrossTheAntimeridianKept", selModels({{"g", true, true}}),
                   selModel({"across", true, false, kSelAcross}), kSelPacificView, u"across"_s}),
    [](const auto &info) { return info.param.name; });

// Each entry serves a case: "arome" carries only wind, "gfs" has no limits, and "icon" is
// unavailable yet still offered as a choice. The marine map has no entry for currents, and swell
// has ids of its own.
NavWeatherCatalog selCatalog()
{
    NavWeatherCatalog catalog;
    catalog.snapshot = u"s"_s;
    catalog.models = selModels({{"arome", true, true, kSelHere, std::vector<QString>{u"wind"_s}},
                                {"gfs"},
                                {"icon", false}});
    catalog.marineModels = std::map<QString, std::vector<NavWeatherModel>>{
        {u"waves"_s, selModels({{"mfwam"}, {"ww3"}})},
        {u"swell"_s, selModels({{"mfwam-swell"}, {"ww3-swell"}})},
    };
    return catalog;
}

struct ChoicesCase
{
    std::string name;
    std::optional<NavWeatherCatalog> catalog;
    NavWeatherField field;
    std::optional<QString> hidden;
    QStringList expected;
    friend void PrintTo(const ChoicesCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherChoicesTest : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(NavWeatherChoicesTest, OffersTheFieldsModels)
{
    const ChoicesCase &c = GetParam();
    QStringList ids;
    // The hidden set is worked out for the field first, from the stored JSON text, and then handed
    // to modelChoices(), so a case exercises both functions together.
    const QSet<QString> hidden = NavWeatherSelection::hiddenModels(c.hidden, c.field);
    for (const NavWeatherModel &model : NavWeatherSelection::modelChoices(c.catalog, c.field, hidden))
        ids << model.id;
    EXPECT_EQ(ids, c.expected);
}

// The key that hides a model is not always the key that lists it: wind models are hidden under
// "weather", and swell models are listed under "swell" but hidden under "waves". A string where a
// list is expected, or text that is not JSON, hides nothing rather than emptying the choice.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, NavWeatherChoicesTest,
    ::testing::Values(
        ChoicesCase{"NoCatalogue", std::nullopt, SelectionField::Wind, std::nullopt, {}},
        ChoicesCase{"Wind", selCatalog(), SelectionField::Wind, std::nullopt, {u"arome"_s, u"gfs"_s, u"icon"_s}},
        ChoicesCase{"GustSkipsWindOnlyLayers", selCatalog(), SelectionField::Gust, std::nullopt, {u"gfs"_s, u"icon"_s}},
        ChoicesCase{"HiddenWindModel", selCatalog(), SelectionField::Wind, uR"({"weather":["gfs"],"waves":["arome"]})"_s,
                    {u"arome"_s, u"icon"_s}},
        ChoicesCase{"SwellUnderItsOwnKey", selCatalog(), SelectionField::Swell, std::nullopt,
                    {u"mfwam-swell"_s, u"ww3-swell"_s}},
        ChoicesCase{"SwellHiddenUnderWaves", selCatalog(), SelectionField::Swell, uR"({"waves":["ww3-swell"]})"_s,
                    {u"mfwam-swell"_s}},
        ChoicesCase{"SwellNotHiddenUnderSwell", selCatalog(), SelectionField::Swell, uR"({"swell":["ww3-swell"]})"_s,
                    {u"mfwam-swell"_s, u"ww3-swell"_s}},
        ChoicesCase{"NoCurrentEntry", selCatalog(), SelectionField::Current, std::nullopt, {}},
        ChoicesCase{"MalformedHidesNothing", selCatalog(), SelectionField::Wind, uR"({"weather":"gfs"})"_s,
                    {u"arome"_s, u"gfs"_s, u"icon"_s}},
        ChoicesCase{"NotJSONHidesNothing", selCatalog(), SelectionField::Waves, u"gfs"_s, {u"mfwam"_s, u"ww3"_s}}),
    [](const auto &info) { return info.param.name; });

// A plain TEST may reuse the fixture's name because the parameterised cases run under the prefixed
// suite Catalogue/NavWeatherChoicesTest. Here the whole marine map is absent, whereas
// NoCurrentEntry lacks just one key.
TEST(NavWeatherChoicesTest, NoMarineModelsOffersNoMarineChoice)
{
    NavWeatherCatalog catalog = selCatalog();
    catalog.marineModels.reset();
    EXPECT_TRUE(NavWeatherSelection::modelChoices(catalog, SelectionField::Waves, {}).empty());
}

struct PreferredCase
{
    std::string name;
    std::vector<NavWeatherModel> choices;
    QString id;
    QString expected;
    friend void PrintTo(const PreferredCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherPreferredTest : public ::testing::TestWithParam<PreferredCase> {};

TEST_P(NavWeatherPreferredTest, NamesTheModelToWeigh)
{
    const PreferredCase &c = GetParam();
    EXPECT_EQ(selId(NavWeatherSelection::preferredModel(c.choices, c.id)), c.expected);
}

// The results are those of preferredModel() followed by select(). "r" stands without a view but
// lies away from kSelView; "x" is unavailable, so the global "g" takes over. An unknown id first
// falls back to "r", the first available choice, and so ends at "g" too.
TEST(NavWeatherPreferredTest, ModelForWeighsTheNamedChoiceAgainstTheView)
{
    const auto choices = selModels({{"r", true, true, kSelR}, {"x", false}, {"g"}});
    EXPECT_EQ(selId(NavWeatherSelection::modelFor(choices, u"r"_s, std::nullopt)), u"r"_s);
    EXPECT_EQ(selId(NavWeatherSelection::modelFor(choices, u"r"_s, kSelView)), u"g"_s);
    EXPECT_EQ(selId(NavWeatherSelection::modelFor(choices, u"unknown"_s, kSelView)), u"g"_s);
    EXPECT_EQ(selId(NavWeatherSelection::modelFor({}, u"r"_s, kSelView)), u"none"_s);
}

// A named model is returned even when unavailable, since rejecting it is left to select(). Only an
// id that is not among the choices falls back, to the first available model or else to the first
// of the list.
INSTANTIATE_TEST_SUITE_P(
    Ids, NavWeatherPreferredTest,
    ::testing::Values(PreferredCase{"Named", selModels({{"a"}, {"b"}}), u"b"_s, u"b"_s},
                      PreferredCase{"NamedEvenUnavailable", selModels({{"a"}, {"b", false}}), u"b"_s, u"b"_s},
                      PreferredCase{"UnknownTakesFirstAvailable", selModels({{"a", false}, {"b"}}), u"x"_s, u"b"_s},
                      PreferredCase{"NoneAvailableTakesFirst", selModels({{"a", false}, {"b", false}}), u""_s,
                                    u"a"_s},
                      PreferredCase{"NoChoices", {}, u"a"_s, u"none"_s}),
    [](const auto &info) { return info.param.name; });

struct WindPickCase
{
    std::string name;
    std::vector<NavWeatherModel> models;
    QString selected;
    QString expected;
    friend void PrintTo(const WindPickCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherWindPickTest : public ::testing::TestWithParam<WindPickCase> {};

TEST_P(NavWeatherWindPickTest, KeepsOrChoosesTheWindModel)
{
    const WindPickCase &c = GetParam();
    EXPECT_EQ(selId(NavWeatherSelection::windPick(c.models, c.selected)), c.expected);
}

// The order these cases fix is: the selected model if available and fresh, another available fresh
// one, the selected one if merely available, the first available, and last the first of the list.
// Freshness counts for nothing on an unavailable model, so "b" selected with {"b", false, true}
// gives way to the stale "a".
INSTANTIATE_TEST_SUITE_P(
    Loads, NavWeatherWindPickTest,
    ::testing::Values(
        WindPickCase{"EmptyChoiceTakesFresh", selModels({{"a"}, {"b", true, true}}), u""_s, u"b"_s},
        WindPickCase{"StaleChoiceGivesWayToFresh", selModels({{"a"}, {"b", true, true}}), u"a"_s, u"b"_s},
        WindPickCase{"ChoiceKeptWhenNothingFresh", selModels({{"a"}, {"b"}}), u"b"_s, u"b"_s},
        WindPickCase{"FreshChoiceKept", selModels({{"a", true, true}, {"b", true, true}}), u"b"_s, u"b"_s},
        WindPickCase{"UnavailableChoiceDropped", selModels({{"a"}, {"b", false, true}}), u"b"_s, u"a"_s},
        WindPickCase{"UnavailableFreshIgnored", selModels({{"a", false, true}, {"b"}}), u""_s, u"b"_s},
        WindPickCase{"AllUnavailableTakesFirst", selModels({{"a", false}, {"b", false}}), u"b"_s, u"a"_s},
        WindPickCase{"NoModels", {}, u"a"_s, u"none"_s}),
    [](const auto &info) { return info.param.name; });

struct TimeIndexCase
{
    std::string name;
    size_t count;
    int index;
    int fitted;
    friend void PrintTo(const TimeIndexCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherTimeIndexTest : public ::testing::TestWithParam<TimeIndexCase> {};

TEST_P(NavWeatherTimeIndexTest, FitsTheTimeline)
{
    const TimeIndexCase &c = GetParam();
    std::vector<double> timeline;
    for (size_t i = 0; i < c.count; ++i)
        timeline.push_back(1000.0 * double(i));
    // The index is clamped to 0 … count − 1: 12 in a timeline of 8 becomes 7, and −2 becomes 0. An
    // empty timeline also gives 0, so the index alone does not prove there is a time to read.
    EXPECT_EQ(NavWeatherSelection::fittedIndex(c.index, c.count), c.fitted);
    // The raw index goes in, so selectedTime() has to do the fitting itself: 12 of 8 reads 7000.
    // With no times it returns an empty optional.
    const auto time = NavWeatherSelection::selectedTime(timeline, c.index);
    if (c.count == 0)
        EXPECT_FALSE(time);
    else
        EXPECT_EQ(time, 1000.0 * c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Indexes, NavWeatherTimeIndexTest,
                         ::testing::Values(TimeIndexCase{"Inside", 8, 3, 3}, TimeIndexCase{"PastTheEnd", 8, 12, 7},
                                           TimeIndexCase{"Negative", 8, -2, 0}, TimeIndexCase{"Empty", 0, 4, 0},
                                           TimeIndexCase{"Single", 1, 5, 0}),
                         [](const auto &info) { return info.param.name; });

TEST(NavWeatherSelectionTest, OfflineFlagPrimaryFieldAndTimeline)
{
    NavWeatherCatalogResponse response{selCatalog(), std::nullopt};
    EXPECT_FALSE(NavWeatherSelection::servingOffline(response));
    response.catalog.offline = NavWeatherCatalog::OfflineMark{5, u"o"_s};
    EXPECT_TRUE(NavWeatherSelection::servingOffline(response)) << "a mark without the flag";
    // The mark is cleared before the flag is set, so that each of the two is shown to be enough
    // alone.
    response.catalog.offline.reset();
    response.servingOffline = true;
    EXPECT_TRUE(NavWeatherSelection::servingOffline(response));

    EXPECT_EQ(NavWeatherSelection::primaryField({}), SelectionField::Wind);
    EXPECT_EQ(NavWeatherSelection::primaryField({SelectionField::Swell, SelectionField::Wind}), SelectionField::Swell);

    EXPECT_TRUE(NavWeatherSelection::timeline(std::nullopt).empty());
    NavWeatherModel model = selModel({"a"});
    model.runAt = 0;
    // With the run at 0 and the start six hours later, the timeline must begin at 0 and not at
    // 21'600'000.
    model.startAt = 6 * 3'600'000.0;
    EXPECT_EQ(NavWeatherSelection::timeline(model).front(), 0) << "the backfill reaches back to the run";
    EXPECT_EQ(NavWeatherSelection::noWindModelText(), u"Aucun modèle de vent publié."_s);
}

} // namespace
