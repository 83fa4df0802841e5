// The texts, colours and states of the routes list, the route subtitle, the analysis panel,
// the route details and the action bar, as tables over routes (French locale, Paris time).
#include "Routing/Results/RoutingResultTexts.h"
#include "Routing/RtRouteStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Checks the French texts, colours and states shown for routing results by calling the
// RoutingResultTexts functions on routes and comparing what they return; no store, scene or event
// loop takes part. Many checks are tables: a row holds a name, an input or an edit to a fresh base
// route, and the expected result, and runs as a test of its own. Times in the data are UTC, while
// the expected texts are in Paris summer time, two hours later. This NaN appears in several tables
// because a figure that is not a number has to read as a dash without spoiling the rest.
constexpr double kTextsNaN = std::numeric_limits<double>::quiet_NaN();

// The base route that rows edit. Its arrival at 07:05 UTC reads 09h05, and its points have speeds
// of 5, 6.25 and 7.5, the last being the maximum that the tiles show.
RtOptimizedRoute textsRoute()
{
    RtOptimizedRoute route;
    route.id = u"r1"_s;
    route.arrival = u"2025-07-05T07:05:00.000Z"_s;
    route.distanceNm = 42.34;
    route.durationH = 5.5;
    for (int i = 0; i < 3; ++i) {
        RtRoutePoint point;
        // One digit is filled in after a fixed 0, which works for hours up to 9; here they are 04,
        // 05 and 06.
        point.time = u"2025-07-05T0%1:00:00Z"_s.arg(i + 4);
        point.sogKn = 5.0 + i * 1.25;
        route.points.push_back(point);
    }
    return route;
}

// A radius of 0.5 and an approach of 0.26 read 0,5 and 0,3, so the lines also check the rounding.
// The default time reads 08:30; some rows replace it with an empty or unreadable one.
RtWaypointPassage passageNamed(std::optional<QString> name, std::optional<QString> kind, QString time = u"2025-07-05T06:30:00Z"_s)
{
    RtWaypointPassage passage;
    passage.name = std::move(name);
    passage.kind = std::move(kind);
    passage.radiusNm = 0.5;
    passage.closestApproachNm = 0.26;
    passage.time = std::move(time);
    return passage;
}

// name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores. edit gets a fresh route, so rows do not affect each other.
struct SubtitleCase
{
    const char *name;
    std::function<void(RtOptimizedRoute &)> edit;
    RoutingResultTexts::Subtitle expected;
};

class RoutingSubtitleTest : public ::testing::TestWithParam<SubtitleCase>
{
};

// Compares member by member, so that a failure says which part of the subtitle differs.
TEST_P(RoutingSubtitleTest, ShowsPivotPropulsionAndArrival)
{
    RtOptimizedRoute route = textsRoute();
    GetParam().edit(route);
    const RoutingResultTexts::Subtitle got = RoutingResultTexts::subtitle(route);
    EXPECT_EQ(got.pivot, GetParam().expected.pivot);
    EXPECT_EQ(got.engine, GetParam().expected.engine);
    EXPECT_EQ(got.partial, GetParam().expected.partial);
    EXPECT_EQ(got.arrivalText, GetParam().expected.arrivalText);
}

// The three flags are pivot, engine and partial, in that order. incomplete decides the wording:
// when true, the text gives the time the forecasts reach and may add the remaining distance; when
// false or absent, it gives the arrival and leaves the distance out.
const SubtitleCase kSubtitleCases[] = {
    {"sail_alone_without_pivot", [](RtOptimizedRoute &) {}, {false, false, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"every_point_under_engine_still_shows_the_sail_then_the_engine",
     [](RtOptimizedRoute &r) {
         // A route wholly under engine gets the same subtitle as one with a single engine point.
         for (RtRoutePoint &p : r.points)
             p.engine = true;
     },
     {false, true, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"one_point_under_engine", [](RtOptimizedRoute &r) { r.points[1].engine = true; },
     {false, true, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"a_pivot_passage_shows_the_badge", [](RtOptimizedRoute &r) { r.waypointPassage = passageNamed(u"Pivot"_s, {}); },
     {true, false, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"incomplete_false_ignores_the_remaining_distance",
     [](RtOptimizedRoute &r) {
         r.incomplete = false;
         r.remainingDistanceNm = 12.34;
     },
     {false, false, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"incomplete_absent_ignores_the_remaining_distance", [](RtOptimizedRoute &r) { r.remainingDistanceNm = 12.34; },
     {false, false, false, u"Arrivée le 05/07/25 - 09h05"_s}},
    {"partial_without_remaining_distance", [](RtOptimizedRoute &r) { r.incomplete = true; },
     {false, false, true, u"Prévisions jusqu’au 05/07/25 - 09h05"_s}},
    {"partial_with_remaining_distance",
     [](RtOptimizedRoute &r) {
         r.incomplete = true;
         r.remainingDistanceNm = 12.34;
     },
     {false, false, true, u"Prévisions jusqu’au 05/07/25 - 09h05 · reste 12,3 NM"_s}},
    {"partial_with_a_remaining_distance_not_a_number",
     [](RtOptimizedRoute &r) {
         // A distance that is present but not a number keeps its clause with a dash in it, while
         // an absent distance drops the clause.
         r.incomplete = true;
         r.remainingDistanceNm = kTextsNaN;
     },
     {false, false, true, u"Prévisions jusqu’au 05/07/25 - 09h05 · reste — NM"_s}},
    {"empty_arrival", [](RtOptimizedRoute &r) { r.arrival.clear(); }, {false, false, false, u"Arrivée le —"_s}},
    {"arrival_not_iso", [](RtOptimizedRoute &r) { r.arrival = u"demain matin"_s; }, {false, false, false, u"Arrivée le —"_s}},
    {"partial_with_an_unreadable_arrival",
     [](RtOptimizedRoute &r) {
         // Month 13 cannot be read as a date, so a dash replaces the time while the partial
         // wording stays.
         r.incomplete = true;
         r.arrival = u"2025-13-45"_s;
     },
     {false, false, true, u"Prévisions jusqu’au —"_s}},
    {"a_route_without_points", [](RtOptimizedRoute &r) { r.points.clear(); },
     {false, false, false, u"Arrivée le 05/07/25 - 09h05"_s}},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingSubtitleTest, ::testing::ValuesIn(kSubtitleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A warning of nullopt means that there is none, which is not the same as an empty text. passages
// holds the finished lines in the order they are returned.
struct DetailsCase
{
    const char *name;
    std::function<void(RtOptimizedRoute &)> edit;
    std::optional<QString> warning;
    QStringList passages;
};

class RoutingDetailsTest : public ::testing::TestWithParam<DetailsCase>
{
};

// passages() chooses between the list and the single passage, and passageLine() words each one, so
// a row covers the choice and the wording together.
TEST_P(RoutingDetailsTest, WarnsOfAPartialRouteAndListsItsPassages)
{
    RtOptimizedRoute route = textsRoute();
    GetParam().edit(route);
    EXPECT_EQ(RoutingResultTexts::partialWarning(route), GetParam().warning);
    QStringList lines;
    for (const RtWaypointPassage &passage : RoutingResultTexts::passages(route))
        lines.push_back(RoutingResultTexts::passageLine(passage));
    EXPECT_EQ(lines, GetParam().passages);
}

// Must stay above the table: both are initialised at start-up in the order they stand here, and
// the rows build their warnings from this text.
const QString kPartialStart = u"Tracé partiel : plus de données météo après ce point. Il reste "_s;
const DetailsCase kDetailsCases[] = {
    {"complete_route_has_no_warning_whatever_the_remaining_distance",
     [](RtOptimizedRoute &r) {
         r.incomplete = false;
         r.remainingDistanceNm = 3;
     },
     std::nullopt, {}},
    {"partial_without_remaining_distance_shows_the_dash", [](RtOptimizedRoute &r) { r.incomplete = true; },
     kPartialStart + u"— NM jusqu’à l’arrivée."_s, {}},
    {"partial_with_remaining_distance",
     [](RtOptimizedRoute &r) {
         // Unlike the subtitle, the warning keeps its sentence about the distance when the figure
         // is absent and puts a dash there, as the row above shows; 12.34 is rounded to 12,3.
         r.incomplete = true;
         r.remainingDistanceNm = 12.34;
     },
     kPartialStart + u"12,3 NM jusqu’à l’arrivée."_s, {}},
    {"an_empty_passage_list_hides_even_the_single_passage",
     [](RtOptimizedRoute &r) {
         // A list that is present but empty is an answer in itself. The single passage is used
         // when there is no list at all, so the optional must not be treated as if empty and
         // absent were the same.
         r.waypointPassages = std::vector<RtWaypointPassage>{};
         r.waypointPassage = passageNamed(u"Pivot"_s, {});
     },
     std::nullopt, {}},
    {"the_single_passage_without_a_list",
     [](RtOptimizedRoute &r) { r.waypointPassage = passageNamed(u"Les Mèdes"_s, u"hard"_s); }, std::nullopt,
     {u"Les Mèdes · passage exact · sam. 5 juil., 08:30"_s}},
    {"three_passages_in_list_order_of_every_kind",
     [](RtOptimizedRoute &r) {
         // The kind soft gives the zone with its radius and distance, while a missing or unknown
         // kind reads as an exact passage. A missing name becomes Point de passage, and an
         // unreadable time ends the line with a dash.
         r.waypointPassages = std::vector<RtWaypointPassage>{passageNamed(u"A"_s, u"soft"_s), passageNamed({}, {}),
                                                             passageNamed(u"C"_s, u"zone"_s, u"pas une date"_s)};
     },
     std::nullopt,
     {u"A · zone 0,5 NM, à 0,3 NM du centre · sam. 5 juil., 08:30"_s, u"Point de passage · passage exact · sam. 5 juil., 08:30"_s,
      u"C · passage exact · —"_s}},
    {"an_empty_passage_time_ends_with_the_dash",
     [](RtOptimizedRoute &r) { r.waypointPassage = passageNamed(u"B"_s, u"soft"_s, QString()); }, std::nullopt,
     {u"B · zone 0,5 NM, à 0,3 NM du centre · —"_s}},
    {"a_name_of_newlines_and_5000_characters_is_kept_for_the_view_to_cut",
     [](RtOptimizedRoute &r) { r.waypointPassage = passageNamed(QString(5000, u'x') + u"\n"_s, u"hard"_s); }, std::nullopt,
     {QString(5000, u'x') + u"\n · passage exact · sam. 5 juil., 08:30"_s}},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingDetailsTest, ::testing::ValuesIn(kDetailsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The order of the tiles is part of the check, as another test reads the manoeuvres by position.
// The maximum speed of 7,5 comes from the points, 5.0 + 2 × 1.25.
TEST(RoutingTilesTest, EightTilesInGridOrderWithTheirFigures)
{
    RtOptimizedRoute route = textsRoute();
    route.averageSogKn = 5.04;
    route.maxTwsKn = 18.25;
    route.maxGustKn = 24;
    route.maxWaveM = 1.44;
    route.engineH = 0;
    route.comfortScore = 72.4;
    route.riskScore = 18.6;
    route.tackCount = 1;
    route.gybeCount = 0;
    // A mean that is not a number puts a dash on its own side of the slash and leaves the maximum
    // readable.
    route.analysis.averageTwsKn = kTextsNaN;
    route.analysis.averageGustKn = 16;
    route.analysis.averageWaveM = 1.1;
    route.analysis.averageCurrentKn = 0.35;
    // Measured figures have one decimal, 18.25 going up to 18,3 and 5.04 down to 5,0. The scores
    // are whole numbers, so 72.4 and 18.6 give 72 / 19. An engine time of zero still reads 0,0 h.
    const std::vector<RoutingResultTexts::Tile> expected{
        {u"SOG moy. / max"_s, u"location.north.fill"_s, u"brand"_s, u"5,0 / 7,5 kn"_s},
        {u"Vent moy. / max"_s, u"wind"_s, u"brand"_s, u"— / 18,3 kn"_s},
        {u"Rafales moy. / max"_s, u"bolt.fill"_s, u"warn"_s, u"16,0 / 24,0 kn"_s},
        {u"Vagues moy. / max"_s, u"water.waves"_s, u"cyan"_s, u"1,1 / 1,4 m"_s},
        {u"Courant moy."_s, u"gauge.with.needle"_s, u"ok"_s, u"0,4 kn"_s},
        {u"Manœuvres"_s, u"arrow.up.arrow.down"_s, u"violet"_s, u"1 virement · 0 empannage"_s},
        {u"Moteur"_s, u"fuelpump.fill"_s, u"warn"_s, u"0,0 h"_s},
        {u"Confort / risque"_s, u"heart.fill"_s, u"ok"_s, u"72 / 19"_s},
    };
    EXPECT_EQ(RoutingResultTexts::tiles(route), expected);
}

// French uses the singular for 0 as well as for 1, and each count is worded by itself: 8 and 1
// give a plural followed by a singular.
TEST(RoutingTilesTest, TheManoeuvresTakeTheSingularBelowTwo)
{
    const struct
    {
        int tacks, gybes;
        const char16_t *text;
    } rows[] = {{0, 0, u"0 virement · 0 empannage"}, {8, 1, u"8 virements · 1 empannage"}, {2, 12, u"2 virements · 12 empannages"}};
    for (const auto &row : rows) {
        RtOptimizedRoute route;
        route.tackCount = row.tacks;
        route.gybeCount = row.gybes;
        EXPECT_EQ(RoutingResultTexts::tiles(route)[5].value, QString::fromUtf16(row.text)) << row.tacks << " " << row.gybes;
    }
}

// With no points to take a maximum from, the fastest speed is 0,0 and not a dash. The size is
// asserted first because tiles[0] on an empty vector would be undefined behaviour.
TEST(RoutingTilesTest, ARouteWithoutPointsShowsZeroAsItsFastestSpeedAndStillEightTiles)
{
    const RtOptimizedRoute route;
    const std::vector<RoutingResultTexts::Tile> tiles = RoutingResultTexts::tiles(route);
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_EQ(tiles[0].value, u"0,0 / 0,0 kn"_s);
}

// sail and motor are percentages, while the fills are fractions of the track from 0 to 1. The
// texts are listed separately because they keep the given figure even where the fill is cut.
struct SharesCase
{
    const char *name;
    double sail;
    double motor;
    double sailFill;
    double motorFill;
    QString sailText;
    QString motorText;
};

class RoutingSharesTest : public ::testing::TestWithParam<SharesCase>
{
};

// The fills are compared with a tolerance of a few last-place units, since 1 − 0.7 in doubles is
// not exactly the 0.3 of the table.
TEST_P(RoutingSharesTest, FillsTheTrackFromTheLeadingEdge)
{
    RtRouteAnalysis analysis;
    analysis.sailPercent = GetParam().sail;
    analysis.motorPercent = GetParam().motor;
    const RoutingResultTexts::Shares got = RoutingResultTexts::shares(analysis);
    EXPECT_DOUBLE_EQ(got.sail, GetParam().sailFill);
    EXPECT_DOUBLE_EQ(got.motor, GetParam().motorFill);
    EXPECT_EQ(got.sailText, GetParam().sailText);
    EXPECT_EQ(got.motorText, GetParam().motorText);
}

// The sail is served first and the engine gets what is left: 70 and 60 fill 0.7 and 0.3, while the
// text still says 60%. A negative or NaN share fills nothing and takes no room from the other.
const SharesCase kSharesCases[] = {
    {"all_sail", 100, 0, 1, 0, u"100% voile"_s, u"0% moteur"_s},
    {"both_zero_leave_the_track_empty", 0, 0, 0, 0, u"0% voile"_s, u"0% moteur"_s},
    {"eighty_twenty", 80, 20, 0.8, 0.2, u"80% voile"_s, u"20% moteur"_s},
    {"more_than_the_whole_is_cut_at_the_end", 70, 60, 0.7, 0.3, u"70% voile"_s, u"60% moteur"_s},
    {"negative_shares_draw_nothing", -20, 50, 0, 0.5, u"-20% voile"_s, u"50% moteur"_s},
    {"not_a_number_draws_nothing_and_reads_the_dash", kTextsNaN, 40, 0, 0.4, u"—% voile"_s, u"40% moteur"_s},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingSharesTest, ::testing::ValuesIn(kSharesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An item holds a key, a label, hours and a percentage. The key close_reach adds a range of angles
// to its label, while the unknown key mystery keeps the bare label and still gets a colour.
TEST(RoutingDistributionTest, RowsKeepTheirOrderFadeWithoutTimeAndTakeTheirColour)
{
    const std::vector<RouteDistributionItem> items{
        {u"close_reach"_s, u"Bon plein"_s, 1.5, 23}, {u"beam_reach"_s, u"Travers"_s, 0, 0},
        {u"mystery"_s, u"Autre"_s, 2, 250}, {u"running"_s, u"Vent arrière"_s, 1, -15}};
    const auto rows = RoutingResultTexts::distributionRows(items, RoutingResultTexts::DistributionColors::fixed);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, u"Bon plein · 60–85°"_s);
    EXPECT_EQ(rows[0].color, u"#2586a0"_s);
    // The two texts are joined so that the separator is checked whichever of them holds it. The
    // space before the percent sign is a no-break space.
    EXPECT_EQ(rows[0].hoursText + rows[0].percentText, u"1,5 h · 23\u00A0%"_s);
    EXPECT_FALSE(rows[0].faded);
    // The fill is the percentage over 100, cut to the range 0 to 1: 23 gives 0.23, 250 gives 1 and
    // −15 gives 0.
    EXPECT_DOUBLE_EQ(rows[0].fill, 0.23);
    EXPECT_TRUE(rows[1].faded) << "no time: drawn at 0.45, in its place";
    EXPECT_EQ(rows[2].label, u"Autre"_s);
    EXPECT_EQ(rows[2].color, u"#0c78f0"_s);
    EXPECT_DOUBLE_EQ(rows[2].fill, 1.0) << "above 100 fills the bar";
    EXPECT_DOUBLE_EQ(rows[3].fill, 0.0);
    EXPECT_FALSE(RoutingResultTexts::distributionEmpty(items));
}

// The hue comes from the whole key, its sail: prefix included, so the expected colour is worked
// out from the same string. Hors plage has a sail key too, but gets a fixed grey instead of a hue.
TEST(RoutingDistributionTest, SailsTakeTheirOwnColourAndTheOutOfRangeBucketItsGrey)
{
    const std::vector<RouteDistributionItem> items{{u"sail:Génois"_s, u"Génois"_s, 3, 75},
                                                   {u"sail:Hors plage"_s, u"Hors plage"_s, 1, 25}};
    const auto rows = RoutingResultTexts::distributionRows(items, RoutingResultTexts::DistributionColors::sails);
    EXPECT_EQ(rows[0].color, RtRouteStyle::laneHex(RtRouteStyle::traceHue(u"sail:Génois"_s)));
    EXPECT_EQ(rows[1].color, u"#878f98"_s);
    EXPECT_EQ(rows[1].label, u"Hors plage"_s);
}

// The hours decide, not the percentage: 0, −1 and NaN hours count as no time, even where the
// percentage is 10.
TEST(RoutingDistributionTest, EmptyWhenNoItemHasTime)
{
    EXPECT_TRUE(RoutingResultTexts::distributionEmpty({}));
    EXPECT_TRUE(RoutingResultTexts::distributionEmpty({{u"calm"_s, u"Calme"_s, 0, 0}, {u"light"_s, u"Petit"_s, -1, 10}}));
    EXPECT_TRUE(RoutingResultTexts::distributionEmpty({{u"calm"_s, u"Calme"_s, kTextsNaN, 10}}));
    // Two hundred items with the same key give two hundred rows, so rows are not merged by key.
    std::vector<RouteDistributionItem> many(200, {u"sog_2_4"_s, u"x"_s, 0.1, 0.5});
    EXPECT_FALSE(RoutingResultTexts::distributionEmpty(many));
    EXPECT_EQ(RoutingResultTexts::distributionRows(many, RoutingResultTexts::DistributionColors::fixed).size(), 200u);
}

// 5.5 hours reads 5 h 30. Without a finite value the duration becomes a bare dash, while the
// distance keeps its NM after the dash.
TEST(RoutingDistanceLineTest, DistanceAndDurationInFrench)
{
    RtOptimizedRoute route = textsRoute();
    EXPECT_EQ(RoutingResultTexts::distanceLine(route), u"42,3 NM · 5 h 30"_s);
    route.distanceNm = kTextsNaN;
    route.durationH = kTextsNaN;
    EXPECT_EQ(RoutingResultTexts::distanceLine(route), u"— NM · —"_s);
    route.durationH = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RoutingResultTexts::distanceLine(route), u"— NM · —"_s);
}

struct CompareCase
{
    const char *name;
    bool mode;
    qsizetype selected;
    qsizetype total;
    RoutingResultTexts::CompareButton expected;
};

class RoutingCompareButtonTest : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(RoutingCompareButtonTest, LabelStateAndHelp)
{
    EXPECT_EQ(RoutingResultTexts::compareButton(GetParam().mode, GetParam().selected, GetParam().total), GetParam().expected);
}

// With the mode off the total decides, from two routes on, and the label has no count. With it on
// the ticked routes decide: four routes with one ticked leave the button disabled.
const CompareCase kCompareCases[] = {
    {"off_with_one_route", false, 0, 1, {u"Comparer"_s, false, u"Deux routages minimum sont nécessaires"_s}},
    {"off_with_two_routes", false, 0, 2, {u"Comparer"_s, true, u"Comparer les routages sélectionnés"_s}},
    {"on_with_none_ticked", true, 0, 4, {u"Comparer (0)"_s, false, u"Sélectionnez au moins deux routages"_s}},
    {"on_with_one_ticked", true, 1, 4, {u"Comparer (1)"_s, false, u"Sélectionnez au moins deux routages"_s}},
    {"on_with_two_ticked", true, 2, 4, {u"Comparer (2)"_s, true, u"Comparer les routages sélectionnés"_s}},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingCompareButtonTest, ::testing::ValuesIn(kCompareCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A recalculation under way takes precedence: with both arguments true the help does not mention
// the newer weather.
TEST(RoutingRowTextsTest, RefreshAndActionBarHelp)
{
    EXPECT_EQ(RoutingResultTexts::refreshHelp(true, true), u"Recalcul en cours"_s);
    EXPECT_EQ(RoutingResultTexts::refreshHelp(false, true), u"Actualiser · nouvelle version météo disponible"_s);
    EXPECT_EQ(RoutingResultTexts::refreshHelp(false, false), u"Actualiser"_s);
    EXPECT_EQ(RoutingResultTexts::refreshLabel(true), u"Recalcul du routage en cours"_s);
    EXPECT_EQ(RoutingResultTexts::refreshLabel(false), u"Actualiser ce routage"_s);
    EXPECT_EQ(RoutingResultTexts::gpxHelp(true), u"GPX indisponible : routage partiel"_s);
    EXPECT_EQ(RoutingResultTexts::gpxHelp(false), u"GPX pour B&G, Garmin et Raymarine"_s);
    EXPECT_EQ(RoutingResultTexts::windyHelp(true), u"Windy · routage et position du bateau en direct"_s);
    EXPECT_EQ(RoutingResultTexts::windyHelp(false), u"Windy · routage (connectez-vous avec un bateau pour y voir sa position)"_s);
}

// routeRun is ISO text and updateRun is in seconds since 1970, so they have to be brought to one
// unit before they are compared. Either may be absent, and the answer is then false.
struct NewerWeatherCase
{
    const char *name;
    std::optional<QString> model;
    std::optional<QString> routeRun;
    std::optional<double> updateRun;
    bool expected;
};

class RoutingNewerWeatherTest : public ::testing::TestWithParam<NewerWeatherCase>
{
};

TEST_P(RoutingNewerWeatherTest, ANewerRunByMoreThanASecond)
{
    RtOptimizedRoute route;
    route.weatherModel = GetParam().model;
    route.weatherModelRunAt = GetParam().routeRun;
    RtWeatherModelUpdates updates;
    RtWeatherModelUpdate update;
    update.runTime = GetParam().updateRun;
    // gfs and best_match share one update, so a row without a model gets its answer from
    // best_match. icon is listed with no update and arome is not listed at all, two separate ways
    // of having nothing to compare.
    updates[u"gfs"_s] = update;
    updates[u"best_match"_s] = update;
    updates[u"icon"_s] = std::nullopt;
    // The gap has to exceed one second: against an update at 06:00:00, a route run at 05:59:59
    // does not count as outdated, but one at 05:59:58.999 does, being 1.001 s older.
    EXPECT_EQ(RoutingResultTexts::newerWeatherAvailable(updates, route), GetParam().expected);
}

// 2025-07-05T06:00:00Z is 1751695200 s
const NewerWeatherCase kNewerWeatherCases[] = {
    {"six_hours_newer", u"gfs"_s, u"2025-07-05T00:00:00Z"_s, 1751695200, true},
    {"absent_model_reads_best_match", std::nullopt, u"2025-07-05T00:00:00Z"_s, 1751695200, true},
    {"one_second_newer_is_not_newer", u"gfs"_s, u"2025-07-05T05:59:59Z"_s, 1751695200, false},
    {"just_over_a_second_newer", u"gfs"_s, u"2025-07-05T05:59:58.999Z"_s, 1751695200, true},
    {"same_run", u"gfs"_s, u"2025-07-05T06:00:00Z"_s, 1751695200, false},
    {"model_without_update", u"icon"_s, u"2025-07-05T00:00:00Z"_s, 1751695200, false},
    {"model_not_listed", u"arome"_s, u"2025-07-05T00:00:00Z"_s, 1751695200, false},
    {"update_without_run", u"gfs"_s, u"2025-07-05T00:00:00Z"_s, std::nullopt, false},
    {"route_run_unreadable", u"gfs"_s, u"hier"_s, 1751695200, false},
    {"route_run_absent", u"gfs"_s, std::nullopt, 1751695200, false},
    {"update_run_not_a_number", u"gfs"_s, u"2025-07-05T00:00:00Z"_s, kTextsNaN, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingNewerWeatherTest, ::testing::ValuesIn(kNewerWeatherCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The colour is worked out from the whole key, so r1 and saved:s1:r1 differ although both end in
// the same route id.
TEST(RoutingRouteColorTest, ALaneHasTheColourOfTheHueOfItsKey)
{
    EXPECT_EQ(RoutingResultTexts::routeColor(u"r1"_s), RtRouteStyle::laneHex(RtRouteStyle::traceHue(u"r1"_s)));
    EXPECT_NE(RoutingResultTexts::routeColor(u"r1"_s), RoutingResultTexts::routeColor(u"saved:s1:r1"_s));
}

} // namespace
