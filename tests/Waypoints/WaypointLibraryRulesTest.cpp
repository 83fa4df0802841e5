// The rules of the waypoint library panel: search, the two orders, distance and bearing from
// the boat, and the texts of its header, rows and plans.
#include "Core/Fmt.h"
#include "Waypoints/GPXWriter.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/WaypointLibraryRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
namespace Rules = WaypointLibraryRules;

/** A waypoint named `name` whose id is its place in the list ("w0", "w1" …). */
std::vector<SavedWaypoint> namedWaypoints(const QStringList &names)
{
    // All points share one position, so only the name or the place in the list can set them apart.
    std::vector<SavedWaypoint> waypoints;
    // The id is built before the push, when size() still counts only the earlier entries, so the
    // first name gets "w0" and the second "w1".
    for (const QString &name : names)
        waypoints.push_back({u"w"_s + QString::number(waypoints.size()), name, 47, -3});
    return waypoints;
}

// Reads through the pointers, so the waypoints they point to must still be alive; the tests below
// keep their list in a local until the check is done.
QStringList orderedNames(const std::vector<const SavedWaypoint *> &ordered)
{
    QStringList names;
    for (const SavedWaypoint *w : ordered)
        names.append(w->name);
    return names;
}

// Ids tell apart waypoints that share a name, which names alone could not: with two "Roche"
// entries only the ids show which came first.
QStringList orderedIds(const std::vector<const SavedWaypoint *> &ordered)
{
    QStringList ids;
    for (const SavedWaypoint *w : ordered)
        ids.append(w->id);
    return ids;
}

// One row of the search table. The lambda at the end of the suite turns `name` into the test's
// suffix, so it must be unique within the table and made of plain letters and digits. PrintTo is
// found through the argument's type and makes GoogleTest print that name instead of raw bytes.
struct LibrarySearchCase
{
    std::string name;
    QString search;
    QStringList names;
    // Names in the order they must come out, so a row checks the sorting as well as the filtering.
    QStringList expected;
    friend void PrintTo(const LibrarySearchCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibrarySearchTest : public ::testing::TestWithParam<LibrarySearchCase> {};

TEST_P(WaypointLibrarySearchTest, KeepsTheNamesHoldingTheQuery)
{
    const auto waypoints = namedWaypoints(GetParam().names);
    Rules::WaypointNameKeys keys;
    // The raw text goes through searchQuery first, so each row covers the cleaning of the query
    // and the matching together. The empty boat plays no part in the name order.
    const auto found = Rules::sorted(waypoints, Rules::searchQuery(GetParam().search), Rules::Sort::name, {}, keys);
    EXPECT_EQ(orderedNames(found), GetParam().expected);
}

// " Port " has to lose its outer spaces and its capital to be found in "Vieux port" and "Portivy",
// which then come out P before V. Spaces and tabs are trimmed but a line break is not: "roche\n"
// keeps its last character and so misses "Roche". A query left empty after trimming keeps the
// whole list. Accents are ignored on both sides, so "ÉCL" finds "Ecluse nord" and "bouee" finds
// "Bouée WP10".
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibrarySearchTest, ::testing::Values(
    LibrarySearchCase{"EmptyKeepsAll", u""_s, {u"Roche"_s, u"Abri"_s}, {u"Abri"_s, u"Roche"_s}},
    LibrarySearchCase{"OnlySpacesKeepsAll", u"   \t "_s, {u"Roche"_s, u"Abri"_s}, {u"Abri"_s, u"Roche"_s}},
    LibrarySearchCase{"TrimmedAndLowerCased", u" Port "_s, {u"Vieux port"_s, u"Roche"_s, u"Portivy"_s},
                      {u"Portivy"_s, u"Vieux port"_s}},
    LibrarySearchCase{"AccentsAreIgnored", u"ecluse"_s, {u"Écluse"_s, u"Ecluse nord"_s}, {u"Écluse"_s, u"Ecluse nord"_s}},
    LibrarySearchCase{"PlainQueryFindsAccentedName", u"bouee"_s, {u"Bouée WP10"_s, u"Roche"_s}, {u"Bouée WP10"_s}},
    LibrarySearchCase{"AccentedQueryFindsPlainName", u"ÉCL"_s, {u"Écluse"_s, u"Ecluse nord"_s}, {u"Écluse"_s, u"Ecluse nord"_s}},
    LibrarySearchCase{"LineBreakIsNotTrimmed", u"roche\n"_s, {u"Roche"_s}, {}},
    LibrarySearchCase{"EmojiOnlyName", u"⚓"_s, {u"⚓⚓"_s, u"Roche"_s}, {u"⚓⚓"_s}},
    LibrarySearchCase{"RightToLeftName", u"مرسى"_s, {u"مرسى الصيد"_s, u"Roche"_s}, {u"مرسى الصيد"_s}},
    LibrarySearchCase{"NothingFound", u"zzz"_s, {u"Roche"_s}, {}}),
    [](const auto &row) { return row.param.name; });

struct LibraryNameOrderCase
{
    std::string name;
    QStringList names;
    QStringList expectedIds;
    friend void PrintTo(const LibraryNameOrderCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryNameOrderTest : public ::testing::TestWithParam<LibraryNameOrderCase> {};

TEST_P(WaypointLibraryNameOrderTest, FollowsFrenchCollationWithNumbersInOrder)
{
    const auto waypoints = namedWaypoints(GetParam().names);
    Rules::WaypointNameKeys keys;
    // The default query filters nothing, so every input name must show up in the expected ids.
    EXPECT_EQ(orderedIds(Rules::sorted(waypoints, {}, Rules::Sort::name, {}, keys)), GetParam().expectedIds);
}

// Digits compare by value: WP10, WP2, WP1 are w0, w1, w2 and come out as w2, w1, w0, whereas a
// character comparison would put WP10 before WP2. "Étang" belongs between "Eau" and "Fort",
// although its code point lies after Z. The three "Roche" entries stay as w0, w2, w3, so the sort
// has to be stable.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryNameOrderTest, ::testing::Values(
    LibraryNameOrderCase{"NumbersByValue", {u"WP10"_s, u"WP2"_s, u"WP1"_s}, {u"w2"_s, u"w1"_s, u"w0"_s}},
    LibraryNameOrderCase{"CaseInsensitive", {u"roche"_s, u"Abri"_s, u"BOUÉE"_s}, {u"w1"_s, u"w2"_s, u"w0"_s}},
    LibraryNameOrderCase{"AccentsBesideTheirLetter", {u"Zèbre"_s, u"Étang"_s, u"Eau"_s, u"Fort"_s},
                         {u"w2"_s, u"w1"_s, u"w3"_s, u"w0"_s}},
    LibraryNameOrderCase{"EqualNamesKeepLibraryOrder", {u"Roche"_s, u"Abri"_s, u"Roche"_s, u"Roche"_s},
                         {u"w1"_s, u"w0"_s, u"w2"_s, u"w3"_s}}),
    [](const auto &row) { return row.param.name; });

struct LibraryDistanceCase
{
    std::string name;
    // Latitude and longitude are optional separately; losing either one is enough to give up the
    // distance order.
    std::optional<double> boatLat;
    std::optional<double> boatLon;
    /** lat, lng of w0, w1 … named "P0", "P1" … */
    std::vector<std::pair<double, double>> points;
    QStringList expectedIds;
    friend void PrintTo(const LibraryDistanceCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryDistanceOrderTest : public ::testing::TestWithParam<LibraryDistanceCase> {};

TEST_P(WaypointLibraryDistanceOrderTest, PutsTheNearestFirst)
{
    std::vector<SavedWaypoint> waypoints;
    // Names run against the distance, so a fall back to the name order shows.
    for (size_t i = 0; i < GetParam().points.size(); ++i)
        waypoints.push_back({u"w"_s + QString::number(i), u"P"_s + QString::number(GetParam().points.size() - i),
                             GetParam().points[i].first, GetParam().points[i].second});
    BoatState boat;
    boat.lat = GetParam().boatLat;
    boat.lon = GetParam().boatLon;
    Rules::WaypointNameKeys keys;
    // The expected ids differ from what the name order would give in the rows that have a boat,
    // and from the distance order in the rows that lack a coordinate.
    EXPECT_EQ(orderedIds(Rules::sorted(waypoints, {}, Rules::Sort::distance, boat, keys)), GetParam().expectedIds);
}

// NaN compares false with every number, so distances made from it cannot be ordered by a plain
// less-than; the rows using it pin down what happens instead.
const double kLibraryNaN = std::numeric_limits<double>::quiet_NaN();

// In "EqualDistancesKeepLibraryOrder" the points half a degree north and south tie, so w0 stays
// ahead of w1 behind the nearer w2; by name w1 (P2) would precede w0 (P3). A NaN in either
// coordinate sends a point to the end, where w0 and w2 again keep their library order.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryDistanceOrderTest, ::testing::Values(
    LibraryDistanceCase{"Nearest", 47, -3, {{47.3, -3}, {47.1, -3}, {47.2, -3}}, {u"w1"_s, u"w2"_s, u"w0"_s}},
    LibraryDistanceCase{"EqualDistancesKeepLibraryOrder", 0, 0, {{0.5, 0}, {-0.5, 0}, {0.25, 0}},
                        {u"w2"_s, u"w0"_s, u"w1"_s}},
    LibraryDistanceCase{"WithoutBoatLatitudeByName", std::nullopt, -3, {{47.1, -3}, {47.3, -3}}, {u"w1"_s, u"w0"_s}},
    LibraryDistanceCase{"WithoutBoatLongitudeByName", 47, std::nullopt, {{47.1, -3}, {47.3, -3}}, {u"w1"_s, u"w0"_s}},
    LibraryDistanceCase{"PositionsThatAreNotNumbersLast", 47, -3,
                        {{kLibraryNaN, -3}, {47.2, -3}, {47.1, kLibraryNaN}, {47.1, -3}},
                        {u"w3"_s, u"w1"_s, u"w0"_s, u"w2"_s}}),
    [](const auto &row) { return row.param.name; });

// One boat and one target, with the range compared as formatted text, so rounding and the decimal
// comma are covered too.
struct LibraryRangeCase
{
    std::string name;
    std::optional<double> boatLat;
    std::optional<double> boatLon;
    double lat;
    double lng;
    /** Distance and bearing as shown; empty when there is no range. */
    std::string distance;
    std::string bearing;
    friend void PrintTo(const LibraryRangeCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryRangeTest : public ::testing::TestWithParam<LibraryRangeCase> {};

TEST_P(WaypointLibraryRangeTest, ReadsFromTheBoat)
{
    BoatState boat;
    boat.lat = GetParam().boatLat;
    boat.lon = GetParam().boatLon;
    const auto range = Rules::navRange(boat, GetParam().lat, GetParam().lng);
    // An empty `distance` marks a row where navRange must return nothing; its `bearing` is not
    // looked at.
    if (GetParam().distance.empty()) {
        EXPECT_FALSE(range);
        return;
    }
    // ASSERT rather than EXPECT, because the lines below dereference the range and must not run
    // when it is empty.
    ASSERT_TRUE(range);
    EXPECT_EQ(Fmt::distance(range->distanceNm).toStdString(), GetParam().distance);
    EXPECT_EQ(Fmt::bearing(range->bearing).toStdString(), GetParam().bearing);
}

// One minute of latitude, 1/60 of a degree, is one nautical mile, and 0.1° along the equator is
// six. In "AlmostNorthShowsZero" the target lies a hair west of north, at about 359.996°, which
// rounds to 360 and must be shown as 000°.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryRangeTest, ::testing::Values(
    LibraryRangeCase{"AtTheBoat", 47, -3, 47, -3, "0,00 NM", "000°"},
    LibraryRangeCase{"OneMinuteNorth", 47, -3, 47 + 1.0 / 60, -3, "1,0 NM", "000°"},
    LibraryRangeCase{"EastRoundsToThreeDigits", 0, 0, 0, 0.1, "6,0 NM", "090°"},
    LibraryRangeCase{"AlmostNorthShowsZero", 47, -3, 48, -3.0001, "60,0 NM", "000°"},
    LibraryRangeCase{"NoBoatLatitude", std::nullopt, -3, 47, -3, "", ""},
    LibraryRangeCase{"NoBoatLongitude", 47, std::nullopt, 47, -3, "", ""},
    LibraryRangeCase{"PointNotANumber", 47, -3, kLibraryNaN, -3, "", ""}),
    [](const auto &row) { return row.param.name; });

// The sign becomes a hemisphere letter and the fraction becomes minutes with three decimals:
// 0.123456 × 60 = 7.40736 gives 07,407. Latitude degrees take two digits and longitude three. One
// NaN coordinate replaces the whole text with a dash.
TEST(WaypointLibraryTexts, CoordinatesAreWrittenAsEveryPositionIs)
{
    EXPECT_EQ(Rules::coordinatesText(-12.5, 3.25), u"12°30,000 S  003°15,000 E"_s);
    EXPECT_EQ(Rules::coordinatesText(47.123456, -3.98766), u"47°07,407 N  003°59,260 W"_s);
    EXPECT_EQ(Rules::coordinatesText(kLibraryNaN, 3), u"—"_s);
}

// The origin and destination are set from the start and still count as zero passage points. Zero
// takes the singular, as French requires.
TEST(WaypointLibraryTexts, PlanDetailCountsPassagePointsOnly)
{
    WaypointRoutePlan plan;
    plan.origin = RoutePlanPoint{47, -3, u"Départ"_s, {}, {}};
    plan.destination = {47.3, -3.2, u"Belle-Île"_s, {}, {}};
    EXPECT_EQ(Rules::planDetail(plan), u"0 point de passage · → Belle-Île"_s);
    plan.waypoints = {{47.1, -3, u"A"_s, {}, {}}, {47.2, -3.1, u"B"_s, {}, {}}};
    EXPECT_EQ(Rules::planDetail(plan), u"2 points de passage · → Belle-Île"_s);
}

TEST(WaypointLibraryTexts, FooterSpeaksOfDistancesOnlyWithABoat)
{
    EXPECT_EQ(Rules::footer(false), u"Synchronisés avec votre compte. Un appui long sur la carte crée un repère."_s);
    EXPECT_EQ(Rules::footer(true), u"Synchronisés avec votre compte. Distances et relèvements depuis la position du "
                                   u"bateau. Un appui long sur la carte crée un repère."_s);
}

struct LibraryHeaderCase
{
    std::string name;
    Rules::Section section;
    // The outer optional says whether a zone draft is open, the inner one holds the id being
    // edited and is empty for a new zone. `{}` in a row therefore means no draft, while
    // std::optional<QString>() means a draft without an id.
    std::optional<std::optional<QString>> zoneDraft;
    std::optional<std::optional<QString>> waypointDraft;
    /** The list of the waypoint draft. */
    QString draftList;
    std::string title;
    std::string subtitle;
    friend void PrintTo(const LibraryHeaderCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryHeaderTest : public ::testing::TestWithParam<LibraryHeaderCase> {};

TEST_P(WaypointLibraryHeaderTest, FollowsTheDraftsThenTheTab)
{
    WaypointLibrary library;
    library.lists.push_back({u"l1"_s, u"Escales"_s, true});
    library.waypoints = {{u"a"_s, u"A"_s, 47, -3}, {u"b"_s, u"B"_s, 47, -3}, {u"c"_s, u"C"_s, 47, -3}};
    library.waypoints[0].active = true;
    library.waypoints[2].active = true; // several actives still say "1 en GOTO"
    ExclusionZone hidden;
    hidden.id = u"z1"_s;
    hidden.visible = false;
    ExclusionZone shown;
    // Visibility is left at its default, which the expected "1 affichée" relies on being true.
    shown.id = u"z2"_s;
    library.zones = {hidden, shown};
    // Two default plans are enough, since the summary only needs their number.
    library.routes = std::vector<WaypointRoutePlan>(2);
    const auto &row = GetParam();
    EXPECT_EQ(Rules::title(row.section, row.zoneDraft, row.waypointDraft).toStdString(), row.title);
    // The subtitle only learns that a zone draft exists, not whether it is new or edited; the
    // title gets the full draft. The draft's list is passed only while a waypoint draft is open.
    EXPECT_EQ(Rules::subtitle(library, row.section, row.zoneDraft.has_value(),
                              row.waypointDraft ? std::optional(row.draftList) : std::nullopt)
                  .toStdString(),
              row.subtitle);
}

// For the title a zone draft wins over a waypoint draft, and either wins over the tab. The
// subtitle differs: a zone draft or the zones tab gives the zone counts, even with a waypoint
// draft open, and only then does the draft's list name count. A list id missing from the library,
// such as "gone", reads "Mes waypoints".
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryHeaderTest, ::testing::Values(
    LibraryHeaderCase{"Waypoints", Rules::Section::waypoints, {}, {}, {}, "Waypoints", "3 repères · 1 en GOTO"},
    LibraryHeaderCase{"Zones", Rules::Section::zones, {}, {}, {}, "Zones d’exclusion", "2 zones · 1 affichée"},
    LibraryHeaderCase{"Plans", Rules::Section::plans, {}, {}, {}, "Plans de route", "2 plans"},
    LibraryHeaderCase{"NewWaypoint", Rules::Section::plans, {}, std::optional<QString>(), u"l1"_s, "Nouveau waypoint",
                      "Escales"},
    LibraryHeaderCase{"EditedWaypointOfUnknownList", Rules::Section::waypoints, {}, std::optional(u"a"_s),
                      u"gone"_s, "Modifier le waypoint", "Mes waypoints"},
    LibraryHeaderCase{"WaypointDraftOverZonesTab", Rules::Section::zones, {}, std::optional<QString>(), u"l1"_s,
                      "Nouveau waypoint", "2 zones · 1 affichée"},
    LibraryHeaderCase{"NewZone", Rules::Section::waypoints, std::optional<QString>(), {}, {}, "Nouvelle zone",
                      "2 zones · 1 affichée"},
    LibraryHeaderCase{"EditedZoneOverWaypointDraft", Rules::Section::plans, std::optional(u"z1"_s),
                      std::optional<QString>(), u"l1"_s, "Modifier la zone", "2 zones · 1 affichée"}),
    [](const auto &row) { return row.param.name; });

// Routes and zones that are unset count as zero, like empty lists. The GOTO part disappears when
// no waypoint is active, while the zones line keeps its "0 affichée".
TEST(WaypointLibraryTexts, EmptyLibrarySummary)
{
    WaypointLibrary library;
    library.routes.reset();
    library.zones.reset();
    EXPECT_EQ(Rules::subtitle(library, Rules::Section::waypoints, false, std::nullopt), u"0 repère"_s);
    EXPECT_EQ(Rules::subtitle(library, Rules::Section::plans, false, std::nullopt), u"0 plan"_s);
    EXPECT_EQ(Rules::subtitle(library, Rules::Section::zones, false, std::nullopt), u"0 zone · 0 affichée"_s);
}

struct LibrarySlugCase
{
    std::string name;
    QString input;
    std::string expected;
    friend void PrintTo(const LibrarySlugCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibrarySlugTest : public ::testing::TestWithParam<LibrarySlugCase> {};

TEST_P(WaypointLibrarySlugTest, NamesTheSavedFile)
{
    EXPECT_EQ(GPXWriter::fileName(GetParam().input).toStdString(), GetParam().expected);
}

// Accents are dropped and letters lowered, and each run of other characters becomes a single
// hyphen, with none left at the end: "Étang  Nord!" gives etang-nord. A name with nothing usable
// falls back to "waypoints". In the mixed row "Œ" vanishes instead of becoming "oe", and the dash,
// spaces and Arabic word together shrink to the one hyphen before 3.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibrarySlugTest, ::testing::Values(
    LibrarySlugCase{"PlanName", u"Étape 1"_s, "pelorin-etape-1.gpx"},
    LibrarySlugCase{"RunsOfSymbols", u"Étang  Nord!"_s, "pelorin-etang-nord.gpx"},
    LibrarySlugCase{"OnlyEmoji", u"⚓🌊"_s, "pelorin-waypoints.gpx"},
    LibrarySlugCase{"RightToLeft", u"مرسى"_s, "pelorin-waypoints.gpx"},
    LibrarySlugCase{"MixedScripts", u"Œil de Groix — مرسى 3"_s, "pelorin-il-de-groix-3.gpx"}),
    [](const auto &row) { return row.param.name; });

} // namespace
