// The place search's gazetteer: places moved off the coast by the router's own coastline, the
// GeoNames table read, the named places first, and the gazetteer the program ships holding every
// place at sea where the router can leave from it.
#include "Core/JSONDecode.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Service/RoutingGazetteer.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

const RouterLand &gzLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

double gzMiles(double lat1, double lon1, double lat2, double lon2)
{
    const double dy = (lat2 - lat1) * 60;
    const double dx = (lon2 - lon1) * 60 * std::cos(lat1 * std::numbers::pi / 180);
    return std::hypot(dx, dy);
}

bool gzOpen(double lat, double lon)
{
    return !gzLand().nearLand(lat, lon, RoutingGazetteer::kClearanceNm);
}

struct SeaCase
{
    const char *name;
    double lat;
    double lon;
    /** How far the water lies at most; negative: none within reach. */
    double withinNm;
};

void PrintTo(const SeaCase &c, std::ostream *os) { *os << c.name; }

class GazetteerAtSeaTest : public ::testing::TestWithParam<SeaCase>
{
};

TEST_P(GazetteerAtSeaTest, MovesThePlaceToTheNearestOpenWater)
{
    const SeaCase &c = GetParam();
    const std::optional<RouterLandPoint> water = RoutingGazetteer::atSea(gzLand(), c.lat, c.lon);
    if (c.withinNm < 0) {
        EXPECT_FALSE(water);
        return;
    }
    ASSERT_TRUE(water);
    EXPECT_TRUE(gzOpen(water->lat, water->lon)) << water->lat << ", " << water->lon;
    EXPECT_LE(gzMiles(c.lat, c.lon, water->lat, water->lon), c.withinNm);
    EXPECT_EQ(water->lat, std::round(water->lat * 1e4) / 1e4) << "four decimals";
}

INSTANTIATE_TEST_SUITE_P(
    Places, GazetteerAtSeaTest,
    ::testing::Values(
        // the middle of Groix's main village, inland of Port-Tudy
        SeaCase{"VillageOnAnIsland", 47.63887, -3.4543, RoutingGazetteer::kReachNm},
        SeaCase{"TownOnTheMainland", 47.29276, -2.51797, RoutingGazetteer::kReachNm},
        // already in open water off Belle-Île: kept where it is (to four decimals)
        SeaCase{"AlreadyAtSea", 47.2, -3.3, 0.001},
        SeaCase{"Inland", 48.1173, -1.6778, -1},
        SeaCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), -3, -1},
        SeaCase{"AtThePole", 90, 0, -1}),
    [](const ::testing::TestParamInfo<SeaCase> &info) { return std::string(info.param.name); });

// The table's French seaside towns come out, others do not; names take the typographic apostrophe.
TEST(GazetteerGeoNamesTest, ReadsTheLivingPlacesOfTheSeaDepartements)
{
    const auto line = [](const char *name, const char *lat, const char *lon, const char *featureCode,
                         const char *country, const char *region, const char *departement,
                         const char *population) -> QByteArray {
        return QByteArray("1\t") + name + "\t" + name + "\t\t" + lat + "\t" + lon + "\tP\t" + featureCode + "\t"
               + country + "\t\t" + region + "\t" + departement + "\t\t\t" + population + "\t\t12\tEurope/Paris\t2024-01-01\n";
    };
    const QByteArray table = line("Le Croisic", "47.29276", "-2.51797", "PPL", "FR", "52", "44", "4593")
                             + line("Les Sables-d'Olonne", "46.49", "-1.78", "PPLA3", "FR", "52", "85", "45000")
                             + line("Rennes", "48.11", "-1.68", "PPLA", "FR", "53", "35", "220000")
                             + line("Annecy", "45.9", "6.12", "PPLA2", "FR", "84", "74", "130000")
                             + line("Ruines", "47.3", "-2.5", "PPLH", "FR", "52", "44", "0")
                             + line("Jersey", "49.2", "-2.1", "PPL", "JE", "00", "", "100000")
                             + line("Sans région", "47.3", "-2.5", "PPL", "FR", "99", "44", "600")
                             + line("Sans position", "", "-2.5", "PPL", "FR", "52", "44", "600")
                             + QByteArray("une ligne coupée\t47\n\n");
    const std::vector<GazetteerPlace> places = RoutingGazetteer::readGeoNames(table);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].name, u"Le Croisic"_s);
    EXPECT_EQ(places[0].region, u"Pays de la Loire"_s);
    EXPECT_DOUBLE_EQ(places[0].lat, 47.29276);
    EXPECT_DOUBLE_EQ(places[0].lon, -2.51797);
    EXPECT_EQ(places[0].population, 4593);
    EXPECT_EQ(places[1].name, u"Les Sables-d’Olonne"_s);
    EXPECT_EQ(places[2].name, u"Rennes"_s) << "a sea département's inland town is read; coastal() leaves it out";
    EXPECT_EQ(places[2].region, u"Bretagne"_s);
}

TEST(GazetteerNamedTest, RefusesAListItCannotRead)
{
    EXPECT_THROW((void)RoutingGazetteer::readNamed("{}"), RoutingGazetteerError);
    EXPECT_THROW((void)RoutingGazetteer::readNamed("[{\"name\": \"Houat\", \"lat\": 47.39}]"), RoutingGazetteerError);
    EXPECT_THROW((void)RoutingGazetteer::readNamed("[{\"name\": \" \", \"lat\": 47.39, \"lon\": -2.96}]"), RoutingGazetteerError);
    EXPECT_THROW((void)RoutingGazetteer::readNamed("[{\"name\": \"Houat\", \"lat\": 147.39, \"lon\": -2.96}]"), RoutingGazetteerError);
    const std::vector<GazetteerPlace> named = RoutingGazetteer::readNamed(
        "[{\"name\": \"Île de Houat\", \"admin1\": \"Bretagne\", \"lat\": 47.391, \"lon\": -2.958}]");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, u"Île de Houat"_s);
    EXPECT_EQ(named[0].region, u"Bretagne"_s);
}

// Named places come first and win a name they share with a town; towns follow from the most
// populous; an inland town and a second one of the same name and region are left out.
TEST(GazetteerCoastalTest, NamedFirstThenTownsByPopulationEachAtSea)
{
    const std::vector<GazetteerPlace> named{{u"Groix"_s, u"Bretagne"_s, 47.645, -3.43, 0},
                                            {u"Île de Houat"_s, u"Bretagne"_s, 47.391, -2.958, 0}};
    const std::vector<GazetteerPlace> towns{{u"Le Croisic"_s, u"Pays de la Loire"_s, 47.29276, -2.51797, 4593},
                                            {u"GROIX"_s, u"Bretagne"_s, 47.63887, -3.4543, 2429},
                                            {u"Rennes"_s, u"Bretagne"_s, 48.11, -1.68, 220000},
                                            {u"Quiberon"_s, u"Bretagne"_s, 47.48368, -3.11986, 5430},
                                            {u"Le  Croisic"_s, u"Pays de la Loire"_s, 47.3, -2.52, 10}};
    const std::vector<GazetteerPlace> places = RoutingGazetteer::coastal(gzLand(), named, towns);
    QStringList names;
    for (const GazetteerPlace &place : places) {
        names << place.name;
        EXPECT_TRUE(gzOpen(place.lat, place.lon)) << qPrintable(place.name);
    }
    EXPECT_EQ(names, (QStringList{u"Groix"_s, u"Île de Houat"_s, u"Quiberon"_s, u"Le Croisic"_s}));
    EXPECT_EQ(places[0].population, 0) << "the named Groix, not the town's";

    // the file reads back as the place search's answers, one place a line
    const QByteArray file = RoutingGazetteer::write(places);
    EXPECT_EQ(file.count('\n'), qsizetype(places.size()) + 2);
    const auto answers = JSONDecode::decode<std::vector<RtGeocodingResult>>(file);
    ASSERT_EQ(answers.size(), places.size());
    EXPECT_EQ(answers[3].name, u"Le Croisic"_s);
    EXPECT_EQ(answers[3].admin1, u"Pays de la Loire"_s);
    EXPECT_EQ(answers[3].country, u"France"_s);
    EXPECT_EQ(answers[3].lat, places[3].lat);
    EXPECT_EQ(answers[3].id, JSONValue(4.0));
}

// What the program ships: every place at sea with room to leave, none twice, and the islands
// and small harbours of the coast among them.
TEST(GazetteerShippedTest, EveryPlaceAtSeaAndTheSmallHarboursThere)
{
    QFile file(u":/PelorinLink/Routing/routing/gazetteer.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto places = JSONDecode::decode<std::vector<RtGeocodingResult>>(file.readAll());
    EXPECT_GT(places.size(), 500u);
    QSet<QString> keys;
    for (const RtGeocodingResult &place : places) {
        EXPECT_TRUE(gzOpen(place.lat, place.lon)) << qPrintable(place.name) << " " << place.lat << ", " << place.lon;
        const QString key = RoutingGazetteer::folded(place.name) + u'|' + place.admin1.value_or(QString());
        EXPECT_FALSE(keys.contains(key)) << qPrintable(key);
        keys.insert(key);
    }
    for (const char *name : {"Le Croisic", "Quiberon", "Groix", "Île de Houat", "Archipel des Glénan", "Douarnenez",
                             "La Trinité-sur-Mer", "Île de Sein", "Porquerolles"})
        EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                                [&](const RtGeocodingResult &place) { return place.name == QString::fromUtf8(name); }))
            << name;
}

} // namespace
