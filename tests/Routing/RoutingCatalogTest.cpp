/*
 * Pins the fixed tables and rules of RoutingCatalog: model descriptions, map layer ids, passage
 * radii, recommendations and the choice of warnings to keep. Most groups are rows run through one
 * parameterized test, with display texts compared exactly, so a reworded label fails here. The
 * last test starts a development server, logs in and looks up the offered ids in the server's own
 * catalogue, which ties the fixed tables to what the server lists.
 */
#include "Routing/RoutingCatalog.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/WeatherCatalog.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <set>

#include <limits>
#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct WeatherMetaCase
{
    const char *name;
    // Unset and empty are separate rows, since an optional can hold an empty text. Both must give
    // the fallback description.
    std::optional<QString> id;
    RtWeatherModelMeta expected;
};

void PrintTo(const WeatherMetaCase &row, std::ostream *os) { *os << row.name; }

class RoutingWeatherMetaTest : public ::testing::TestWithParam<WeatherMetaCase>
{
};

TEST_P(RoutingWeatherMetaTest, Describes) { EXPECT_EQ(RoutingCatalog::weatherMeta(GetParam().id), GetParam().expected); }

// The fallback description. An absent id, an empty one, best_match and a known id in the wrong
// case are all expected to give it.
const RtWeatherModelMeta kOpenMeteo{u"Open-Meteo"_s,         u"Open-Meteo"_s,   u"Toutes zones"_s,
                                    u"variable 5 à 25 km"_s, u"multi-modèle"_s, u"selon modèle"_s};

// Ids match exactly. ECMWF_IFS falls back although ecmwf_ifs is known, and ecmwf_ifs and
// ecmwf_ifs_hres have separate texts, so matching by prefix would mix them up. The id of 10,000
// characters must end in the fallback like any other unknown one.
INSTANTIATE_TEST_SUITE_P(
    Models, RoutingWeatherMetaTest,
    ::testing::Values(
        WeatherMetaCase{"AromeHd", u"arome_hd"_s,
                        {u"Météo-France AROME HD"_s, u"AROME HD"_s, u"France"_s, u"1,5 km"_s, u"0,0135°"_s, u"2 jours"_s}},
        WeatherMetaCase{"Arpege", u"arpege"_s,
                        {u"Météo-France ARPEGE"_s, u"ARPEGE"_s, u"Europe"_s, u"11 km"_s, u"0,1°"_s, u"4 jours"_s}},
        WeatherMetaCase{"IfsHres", u"ecmwf_ifs_hres"_s,
                        {u"ECMWF IFS 9 km"_s, u"ECMWF 9 km"_s, u"Global"_s, u"9 km"_s, u"0,1°"_s, u"15 jours"_s}},
        WeatherMetaCase{"Ifs", u"ecmwf_ifs"_s,
                        {u"ECMWF IFS 0,25°"_s, u"ECMWF"_s, u"Global"_s, u"25 km"_s, u"0,25°"_s, u"15 jours"_s}},
        WeatherMetaCase{"Aifs", u"ecmwf_aifs"_s,
                        {u"ECMWF AIFS"_s, u"AIFS"_s, u"Global"_s, u"25 km"_s, u"0,25°"_s, u"15 jours"_s}},
        WeatherMetaCase{"Gfs", u"gfs"_s, {u"NOAA GFS"_s, u"GFS"_s, u"Global"_s, u"14 km"_s, u"0,125°"_s, u"16 jours"_s}},
        WeatherMetaCase{"Icon", u"icon"_s,
                        {u"DWD ICON"_s, u"ICON"_s, u"Europe / global"_s, u"13 km"_s, u"0,125°"_s, u"8 jours"_s}},
        WeatherMetaCase{"Gem", u"gem_gdps"_s,
                        {u"Environment Canada GEM"_s, u"GEM"_s, u"Global"_s, u"15 km"_s, u"0,15°"_s, u"10 jours"_s}},
        WeatherMetaCase{"Absent", std::nullopt, kOpenMeteo}, WeatherMetaCase{"BestMatch", u"best_match"_s, kOpenMeteo},
        WeatherMetaCase{"IdInCapitals", u"ECMWF_IFS"_s, kOpenMeteo}, WeatherMetaCase{"Empty", QString(), kOpenMeteo},
        WeatherMetaCase{"VeryLongId", QString(10000, u'x'), kOpenMeteo}),
    [](const auto &info) { return std::string(info.param.name); });

struct MapModelCase
{
    const char *name;
    QString id;
    QString expected;
};

void PrintTo(const MapModelCase &row, std::ostream *os) { *os << row.name; }

class RoutingMapModelTest : public ::testing::TestWithParam<MapModelCase>
{
};

TEST_P(RoutingMapModelTest, NamesTheMapLayer) { EXPECT_EQ(RoutingCatalog::mapModelId(GetParam().id), GetParam().expected); }

// The two vocabularies share a name with a shifted meaning: the routing's ecmwf_ifs_hres is the
// map's ecmwf_ifs, while the routing's ecmwf_ifs is the map's ecmwf_ifs025. The translation must
// therefore be applied once; a second pass would turn ecmwf_ifs_hres into ecmwf_ifs025, another
// layer. Empty, unknown and wrongly cased ids give ecmwf_ifs025 as well.
INSTANTIATE_TEST_SUITE_P(Models, RoutingMapModelTest,
                         ::testing::Values(MapModelCase{"IfsHresIsTheMapsIfs", u"ecmwf_ifs_hres"_s, u"ecmwf_ifs"_s},
                                           MapModelCase{"IfsIsTheQuarterDegree", u"ecmwf_ifs"_s, u"ecmwf_ifs025"_s},
                                           MapModelCase{"Aifs", u"ecmwf_aifs"_s, u"ecmwf_aifs025_single"_s},
                                           MapModelCase{"Gfs", u"gfs"_s, u"ncep_gfs_global"_s},
                                           MapModelCase{"Icon", u"icon"_s, u"dwd_icon"_s},
                                           MapModelCase{"Arpege", u"arpege"_s, u"meteofrance_arpege_europe"_s},
                                           MapModelCase{"AromeHd", u"arome_hd"_s, u"meteofrance_arome_france_hd"_s},
                                           MapModelCase{"Gem", u"gem_gdps"_s, u"cmc_gem_gdps"_s},
                                           MapModelCase{"BestMatch", u"best_match"_s, u"ecmwf_ifs025"_s},
                                           MapModelCase{"InCapitals", u"GFS"_s, u"ecmwf_ifs025"_s},
                                           MapModelCase{"Empty", QString(), u"ecmwf_ifs025"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SeaModelCase
{
    const char *name;
    // Picks the function under test: true for waveMeta, false for currentMeta. The id alone can't
    // decide, because best_match appears in rows of both kinds with different results.
    bool waves;
    QString id;
    QString label;
    QString detail;
};

void PrintTo(const SeaModelCase &row, std::ostream *os) { *os << row.name; }

class RoutingSeaModelTest : public ::testing::TestWithParam<SeaModelCase>
{
};

TEST_P(RoutingSeaModelTest, Describes)
{
    // Both calls must yield a common type that unpacks into label, then detail. Both parts are
    // texts, so swapping them would still compile and show up just in the two checks below.
    const auto [label, detail] =
        GetParam().waves ? RoutingCatalog::waveMeta(GetParam().id) : RoutingCatalog::currentMeta(GetParam().id);
    EXPECT_EQ(label, GetParam().label);
    EXPECT_EQ(detail, GetParam().detail);
}

// For waves best_match is an unknown id and gets the Météo-France text, while for currents it is a
// choice with a text of its own. Written as Best_Match it is no longer recognised and falls back
// to the Météo-France current. A caller can't tell an unknown id from the Météo-France one by the
// returned texts.
INSTANTIATE_TEST_SUITE_P(
    Models, RoutingSeaModelTest,
    ::testing::Values(
        SeaModelCase{"Wam", true, u"ecmwf_wam025"_s, u"ECMWF WAM 0.25°"_s, u"Modèle de vagues global · maille 25 km"_s},
        SeaModelCase{"GfsWave", true, u"ncep_gfswave025"_s, u"GFS Wave 0.25°"_s,
                     u"Modèle de vagues global NOAA · maille 25 km"_s},
        SeaModelCase{"MeteoFranceWave", true, u"meteofrance_wave"_s, u"MFWAM · Météo-France"_s,
                     u"Global · maille 8 km (0,08°) · 10 jours"_s},
        SeaModelCase{"UnknownWave", true, u"best_match"_s, u"MFWAM · Météo-France"_s,
                     u"Global · maille 8 km (0,08°) · 10 jours"_s},
        SeaModelCase{"AutomaticCurrent", false, u"best_match"_s, u"Automatique · Open-Meteo"_s,
                     u"Maille variable 5-25 km · multi-modèle · selon modèle"_s},
        SeaModelCase{"MeteoFranceCurrent", false, u"meteofrance_currents"_s, u"SMOC · Météo-France"_s,
                     u"Global · maille 8 km (0,08°) · 10 jours"_s},
        SeaModelCase{"UnknownCurrent", false, u"Best_Match"_s, u"SMOC · Météo-France"_s,
                     u"Global · maille 8 km (0,08°) · 10 jours"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingProfileLabelTest, NamesBothProfiles)
{
    EXPECT_EQ(RoutingCatalog::profileLabel(RtRouteProfile::sailing), u"Full voile"_s);
    EXPECT_EQ(RoutingCatalog::profileLabel(RtRouteProfile::fastest), u"Voile + moteur"_s);
}

struct RadiusCase
{
    const char *name;
    // Compared exactly, case included: "Soft" is not "soft" and gets the radius of 1.0.
    std::optional<QString> kind;
    std::optional<double> radius;
    double expected;
};

void PrintTo(const RadiusCase &row, std::ostream *os) { *os << row.name; }

class RoutingRadiusTest : public ::testing::TestWithParam<RadiusCase>
{
};

TEST_P(RoutingRadiusTest, GivesThePassageRadius)
{
    // Position and name stay fixed while the rows vary kind and radius, so a difference between
    // two results comes from those two fields.
    const RouteWaypoint waypoint{46, -2, u"Bouée"_s, GetParam().kind, GetParam().radius};
    // The rounded tenths are computed in binary floating point, so the comparison allows a few
    // units in the last place instead of asking for identical bits.
    EXPECT_DOUBLE_EQ(RoutingCatalog::waypointRadiusNm(waypoint), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Waypoints, RoutingRadiusTest,
    ::testing::Values(RadiusCase{"SoftCappedAtThree", u"soft"_s, 5, 3.0},
                      RadiusCase{"SoftRaisedToTheLeast", u"soft"_s, 0.05, 0.2},
                      RadiusCase{"SoftToATenth", u"soft"_s, 1.26, 1.3},
                      RadiusCase{"SoftHalfTenthAwayFromZero", u"soft"_s, 1.25, 1.3},
                      RadiusCase{"SoftWithoutRadius", u"soft"_s, std::nullopt, 0.2},
                      RadiusCase{"SoftNegative", u"soft"_s, -4, 0.2},
                      RadiusCase{"SoftNotANumber", u"soft"_s, std::numeric_limits<double>::quiet_NaN(), 0.2},
                      RadiusCase{"SoftInfinite", u"soft"_s, std::numeric_limits<double>::infinity(), 0.2},
                      RadiusCase{"Hard", u"hard"_s, 2, 1.0}, RadiusCase{"NoKind", std::nullopt, 2, 1.0},
                      RadiusCase{"SoftWithACapital", u"Soft"_s, 2, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

// Has no field for currents, because the test expects the same single current model whatever the
// region and scenario.
struct RecommendationCase
{
    const char *name;
    QString region;
    QString scenario;
    std::vector<QString> weather;
    std::vector<QString> waves;
};

void PrintTo(const RecommendationCase &row, std::ostream *os) { *os << row.name; }

class RoutingRecommendationTest : public ::testing::TestWithParam<RecommendationCase>
{
};

TEST_P(RoutingRecommendationTest, Suggests)
{
    const RoutingCatalog::Recommendation got = RoutingCatalog::recommended(GetParam().region, GetParam().scenario);
    // Vector equality checks the order too, and the order carries meaning here: offshore in the
    // United States lists ncep_gfswave025 before ecmwf_wam025, and the rest of the world has them
    // the other way round.
    EXPECT_EQ(got.weather, GetParam().weather);
    EXPECT_EQ(got.waves, GetParam().waves);
    EXPECT_EQ(got.currents, std::vector<QString>{u"meteofrance_currents"_s});
}

// The weather models expected for offshore rows in each region, and also for a scenario in France
// that matches none of the listed ones.
const std::vector<QString> kOffshoreModels{u"ecmwf_ifs"_s, u"ecmwf_aifs"_s, u"gfs"_s};

// A region that isn't listed is treated like reste_du_monde, and so is a listed one in capitals:
// ETATS_UNIS with coastal gives ecmwf_ifs, where etats_unis gives gfs. The regatta row shows that
// weather and waves are decided separately. It gets the three offshore weather models but one wave
// model, so the second wave model depends on the scenario being offshore.
INSTANTIATE_TEST_SUITE_P(
    Regions, RoutingRecommendationTest,
    ::testing::Values(
        RecommendationCase{"AtlanticBay", u"france_atlantique_manche"_s, u"bay_day"_s, {u"arome_hd"_s}, {u"meteofrance_wave"_s}},
        RecommendationCase{"MediterraneanCoastal", u"france_mediterranee"_s, u"coastal"_s, {u"arpege"_s, u"icon"_s},
                           {u"meteofrance_wave"_s}},
        RecommendationCase{"AtlanticOffshore", u"france_atlantique_manche"_s, u"offshore"_s, kOffshoreModels,
                           {u"meteofrance_wave"_s, u"ncep_gfswave025"_s}},
        RecommendationCase{"FranceOtherScenario", u"france_mediterranee"_s, u"regatta"_s, kOffshoreModels,
                           {u"meteofrance_wave"_s}},
        RecommendationCase{"EuropeOffshore", u"europe_hors_france"_s, u"offshore"_s, kOffshoreModels,
                           {u"meteofrance_wave"_s, u"ncep_gfswave025"_s}},
        RecommendationCase{"EuropeBay", u"europe_hors_france"_s, u"bay_day"_s, {u"arpege"_s, u"icon"_s},
                           {u"meteofrance_wave"_s}},
        RecommendationCase{"UnitedStatesOffshore", u"etats_unis"_s, u"offshore"_s, kOffshoreModels,
                           {u"ncep_gfswave025"_s, u"ecmwf_wam025"_s}},
        RecommendationCase{"UnitedStatesCoastal", u"etats_unis"_s, u"coastal"_s, {u"gfs"_s}, {u"ncep_gfswave025"_s}},
        RecommendationCase{"RestOfTheWorldOffshore", u"reste_du_monde"_s, u"offshore"_s, kOffshoreModels,
                           {u"ecmwf_wam025"_s, u"ncep_gfswave025"_s}},
        RecommendationCase{"UnlistedRegionOffshore", u"antarctique"_s, u"offshore"_s, kOffshoreModels,
                           {u"ecmwf_wam025"_s, u"ncep_gfswave025"_s}},
        RecommendationCase{"UnlistedRegionBay", u"antarctique"_s, u"bay_day"_s, {u"ecmwf_ifs"_s}, {u"ecmwf_wam025"_s}},
        RecommendationCase{"RegionInCapitals", u"ETATS_UNIS"_s, u"coastal"_s, {u"ecmwf_ifs"_s}, {u"ecmwf_wam025"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

struct WarningsCase
{
    const char *name;
    std::vector<QString> warnings;
    std::vector<QString> expected;
};

void PrintTo(const WarningsCase &row, std::ostream *os) { *os << row.name; }

class RoutingWarningsTest : public ::testing::TestWithParam<WarningsCase>
{
};

// The expected lists hold the kept texts in input order, so both the filtering and the order are
// under test.
TEST_P(RoutingWarningsTest, KeepsWhatAsksToAct)
{
    EXPECT_EQ(RoutingCatalog::actionableWarnings(GetParam().warnings), GetParam().expected);
}

// Serves as input and as expected output: a kept warning comes back whole, not cut down to the
// part that matched.
const QString kPartial = u"Route partielle : la météo s’arrête avant l’arrivée."_s;
const QString kRepositioned = u"Le départ a été repositionné en mer."_s;

// Some patterns count just at the start of a text: "Attention : Route partielle." is dropped
// although kPartial, which begins with the same words, is kept. The one for a repositioned
// departure matches further in, as kRepositioned shows. Of equal texts the first stays in its
// place, so repositioned, partial, repositioned gives repositioned, partial.
INSTANTIATE_TEST_SUITE_P(
    Warnings, RoutingWarningsTest,
    ::testing::Values(
        WarningsCase{"Empty", {}, {}},
        WarningsCase{"EachPattern",
                     {u"L’heure de départ était passée."_s, u"La route atteint votre limite de vent."_s,
                      u"La route atteint vos limites de vagues."_s, u"La recherche a été resserrée."_s,
                      u"La garde de temps a limité le calcul."_s, kPartial, u"Aucune route 100 % voile trouvée."_s,
                      u"Le run précédent a servi."_s, u"Le modèle météo est en retard."_s, kRepositioned},
                     {u"L’heure de départ était passée."_s, u"La route atteint votre limite de vent."_s,
                      u"La route atteint vos limites de vagues."_s, u"La recherche a été resserrée."_s,
                      u"La garde de temps a limité le calcul."_s, kPartial, u"Aucune route 100 % voile trouvée."_s,
                      u"Le run précédent a servi."_s, u"Le modèle météo est en retard."_s, kRepositioned}},
        WarningsCase{"AnchoredPatternsOnlyAtTheStart",
                     {u"Attention : Route partielle."_s, u"Note : La route atteint votre limite."_s},
                     {}},
        WarningsCase{"OtherTextsDropped", {u"Vent faible au départ."_s, QString()}, {}},
        WarningsCase{"CaseSensitive", {u"route partielle"_s, u"REPOSITIONNÉ"_s}, {}},
        WarningsCase{"FirstOfTwinsKept", {kRepositioned, kPartial, kRepositioned}, {kRepositioned, kPartial}},
        WarningsCase{"ThreeTimesOnce", {kPartial, kPartial, kPartial}, {kPartial}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingWarningsBadInputTest, LongAndBrokenTextsAreSearchedSafely)
{
    const QString longPlain(100'000, u'a');
    // The match starts after 99,980 other characters, so a search that stopped early would drop
    // this text. The plain one beside it has to be scanned to its end without a match.
    const QString longActionable = QString(99'980, u'a') + u"repositionné"_s;
    // Lone surrogates of both halves, around and inside a pattern.
    const QString broken = QString(QChar(0xD800)) + u"repositi"_s + QChar(0xDC00) + u"onn"_s + QChar(0xDBFF);
    // Here the surrogates stand outside the word, so "repositionn" is unbroken and the text is
    // returned unchanged, surrogates included. In the text above one of them splits the word after
    // "repositi", and that text is dropped. The match can't depend on the final é, which this text
    // lacks.
    const QString brokenActionable = QString(QChar(0xDC00)) + u"repositionn"_s + QChar(0xD800);
    EXPECT_EQ(RoutingCatalog::actionableWarnings({longPlain, longActionable, broken, brokenActionable}),
              (std::vector<QString>{longActionable, brokenActionable}));
}

TEST(RoutingCatalogListsTest, HoldTheFixedVocabulary)
{
    // The order is part of the check. The id ecmwf_ifs_hres isn't offered here, yet weatherMeta
    // and mapModelId still have entries for it, so it must not be removed from those on the
    // strength of this list.
    EXPECT_EQ(RoutingCatalog::selectableWeatherModels(),
              (std::vector<QString>{u"arome_hd"_s, u"arpege"_s, u"gfs"_s, u"ecmwf_ifs"_s, u"ecmwf_aifs"_s, u"icon"_s,
                                    u"gem_gdps"_s}));
    EXPECT_EQ(RoutingCatalog::defaultWeatherModels(), std::vector<QString>{u"ecmwf_ifs"_s});
    EXPECT_EQ(RoutingCatalog::waveModels(),
              (std::vector<QString>{u"meteofrance_wave"_s, u"ecmwf_wam025"_s, u"ncep_gfswave025"_s}));
    EXPECT_EQ(RoutingCatalog::currentModels(), (std::vector<QString>{u"meteofrance_currents"_s, u"best_match"_s}));
    EXPECT_EQ(RoutingCatalog::isochroneIntervals(), (std::vector<int>{5, 15, 30, 45, 60, 90}));
    // The first text of each pair is the id that recommended() takes, the second the label to
    // display. Renaming an id here without renaming it there would turn the region into an
    // unlisted one.
    EXPECT_EQ(RoutingCatalog::recommendationRegions(),
              (std::vector<RoutingCatalog::Choice>{{u"france_atlantique_manche"_s, u"France Atlantique & Manche"_s},
                                                   {u"france_mediterranee"_s, u"France Méditerranée"_s},
                                                   {u"europe_hors_france"_s, u"Europe hors France"_s},
                                                   {u"etats_unis"_s, u"États-Unis"_s},
                                                   {u"reste_du_monde"_s, u"Reste du monde"_s}}));
    // These ids are likewise the scenario argument of recommended().
    EXPECT_EQ(RoutingCatalog::recommendationScenarios(),
              (std::vector<RoutingCatalog::Choice>{
                  {u"bay_day"_s, u"Baie · journée"_s}, {u"coastal"_s, u"Côtière"_s}, {u"offshore"_s, u"Au large"_s}}));
}

// Sets just the fields the default boats carry and leaves the others as default-constructed.
// Equality with its result therefore also fails when a default boat has something extra set.
RtBoatPolarMetadata catalogBoat(const QString &id, const QString &name, double lengthFt, const QString &type,
                                const QString &example, double minUpwindTwaDeg, double motorSpeedKn)
{
    RtBoatPolarMetadata boat;
    boat.id = id;
    boat.name = name;
    boat.lengthFt = lengthFt;
    boat.type = type;
    boat.examples = std::vector<QString>{example};
    boat.minUpwindTwaDeg = minUpwindTwaDeg;
    boat.motorSpeedKn = motorSpeedKn;
    return boat;
}

TEST(RoutingCatalogListsTest, OffersTheDefaultBoatsWithoutPolars)
{
    // The whole list is compared in order, so adding, moving or retuning a boat means changing
    // this table too.
    EXPECT_EQ(RoutingCatalog::defaultBoats(),
              (std::vector<RtBoatPolarMetadata>{
                  catalogBoat(u"cruiser_20ft"_s, u"Croiseur 20 pieds"_s, 20, u"monohull"_s, u"First 210"_s, 46, 4.5),
                  catalogBoat(u"cruiser_30ft"_s, u"Croiseur 30 pieds"_s, 30, u"monohull"_s, u"Sun Odyssey 32"_s, 45, 5.5),
                  catalogBoat(u"cruiser_40ft"_s, u"Croiseur 40 pieds"_s, 40, u"monohull"_s, u"Sun Odyssey 410"_s, 44, 6.5),
                  catalogBoat(u"cruiser_50ft"_s, u"Croiseur 50 pieds"_s, 50, u"monohull"_s, u"Sun Odyssey 519"_s, 44, 7.0),
                  catalogBoat(u"catamaran_40ft"_s, u"Catamaran 40 pieds"_s, 40, u"catamaran"_s, u"Lagoon 40"_s, 50, 7.0),
                  catalogBoat(u"racer_cruiser"_s, u"Croiseur-régate 40 pieds"_s, 40, u"monohull"_s, u"J/122"_s, 42, 6.5),
              }));
}

} // namespace

namespace {

// A set suits the lookups below, which ask whether an id is present and don't care about the
// server's order or about repeats.
std::set<QString> idsOf(const std::vector<WeatherModel> &models)
{
    std::set<QString> ids;
    for (const WeatherModel &model : models)
        ids.insert(model.id);
    return ids;
}

} // namespace

// The routing's models are shown on the map by their map layer, and the settings' "Modèles météo"
// lists the account's catalogue: each model the routing offers must be one the user can find there.
TEST(RoutingCatalogServerTest, EveryModelTheRoutingOffersIsInTheAccountsCatalogue)
{
    // Declared before the client, so it is destroyed after it: locals go in reverse order, and the
    // server outlives the client that talks to it.
    DevServer server;
    // The client is constructed without an address, so the base URL is set first. If it is refused
    // the test stops here instead of sending requests to some other address.
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    (void)TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
    // Requested after the awaited login, because the catalogue belongs to the account.
    const WeatherCatalog catalog = TestAsync::await(client.weatherModels());
    const std::set<QString> listed = idsOf(catalog.models);
    // The catalogue lists map layers, not routing ids, so each id is translated first: gfs is
    // looked up as ncep_gfs_global. An unknown id would translate to ecmwf_ifs025, so this loop
    // shows that the layer exists, and RoutingMapModelTest shows that it is the right one.
    for (const QString &id : RoutingCatalog::selectableWeatherModels())
        EXPECT_TRUE(listed.count(RoutingCatalog::mapModelId(id))) << id.toStdString() << " shows an unlisted layer";
    // Needs its own check, since the loop above goes through the selectable models and this id
    // isn't one of them.
    EXPECT_TRUE(listed.count(RoutingCatalog::mapModelId(u"ecmwf_ifs_hres"_s))) << "the stored older id's layer";

    // the marine families as the settings read them: waves and swell together, then current
    const JSONValue reply = TestAsync::await(client.get<JSONValue>(u"weather/map/models"_s));
    // Collects the ids of one marine family. If marineModels or the family is absent, or the
    // family isn't an array, the set stays empty, and a model without a text id adds an empty
    // string. A malformed reply thus appears as failed lookups below, not as a null dereference.
    const auto marineIds = [&](const char *family) {
        std::set<QString> ids;
        const JSONValue *marine = reply[u"marineModels"_s];
        const JSONValue *models = marine ? (*marine)[QString::fromLatin1(family)] : nullptr;
        // One branch of the conditional is a temporary, so its result is one too. The range-for
        // keeps it alive for the whole loop.
        for (const JSONValue &model : models && models->asArray() ? *models->asArray() : JSONValue::Array{})
            ids.insert(model[u"id"_s] ? model[u"id"_s]->asString().value_or(QString()) : QString());
        return ids;
    };
    // Marine ids are looked up as they are, without mapModelId, so the routing and the server must
    // use the same spelling.
    const std::set<QString> waves = marineIds("waves");
    for (const QString &id : RoutingCatalog::waveModels())
        EXPECT_TRUE(waves.count(id)) << id.toStdString();
    // The automatic choice best_match is among the offered currents, so the server has to list it
    // as a model as well.
    const std::set<QString> currents = marineIds("current");
    for (const QString &id : RoutingCatalog::currentModels())
        EXPECT_TRUE(currents.count(id)) << id.toStdString();
}
