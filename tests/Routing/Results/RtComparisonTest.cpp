// The comparison sheet's sampling and texts as tables over small routes sailing north along a
// meridian (a leg of 0.1° is 6880.13 × 0.05° in radians), in the French locale.
#include "Routing/Results/RoutingComparisonModel.h"
#include "Routing/Results/RtComparison.h"

#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <numbers>

using namespace Qt::StringLiterals;

namespace rtcomparison_test {

using RtComparison::Metric;
using RtComparison::kMetrics;
using RtComparison::Sample;
using RtComparison::Tick;
using RtComparison::Domain;
using RtComparison::Bar;
using RtComparison::Row;
using RtComparison::header;
using RtComparison::fastest;
using RtComparison::summaryRows;
using RtComparison::distanceAt;
using RtComparison::horizon;
using RtComparison::distanceSamples;
using RtComparison::progressSamples;
using RtComparison::autoDomain;
using RtComparison::progressDomain;
using RtComparison::distanceDomain;
using RtComparison::hourLabel;
using RtComparison::hourTicks;
using RtComparison::percentTicks;
using RtComparison::distributionLabels;
using RtComparison::barSamples;
using RtComparison::seriesColor;
using RtComparison::metricId;

constexpr double kComparisonNaN = std::numeric_limits<double>::quiet_NaN();
// Read with the same ISO parser that the code under test is given its times for. The optional is
// dereferenced at start-up, so this text has to stay readable.
const qint64 kStart = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);
/** The length of one leg of 0.1° of latitude. */
const double kLeg = 6880.13 * (0.1 * std::numbers::pi / 180) / 2;

/** Points `minutes` apart, 0.1° north each, with the wind, speed, angle and sea of their index. */
RtOptimizedRoute route(const QString &id, int points, double minutes = 60)
{
    RtOptimizedRoute r;
    r.id = id;
    for (int i = 0; i < points; ++i) {
        RtRoutePoint p;
        // The latitude is not clamped. A leg is about 6.004 NM wherever it lies, and the
        // 50,000-point route further down runs far past 90° while still expecting kLeg per leg.
        p.lat = 47 + 0.1 * i;
        p.lon = -3;
        // Rounded to whole milliseconds, so a fractional step does not lose one by truncation.
        // With 15 minutes, point 2 lies 1,800,000 ms after the start, at 08:30.
        p.time = RtISO8601::string(kStart + qint64(std::llround(i * minutes * 60000)));
        p.twsKn = 10 + i;
        p.sogKn = 5 + 0.5 * i;
        // Negative on purpose, -40, -50 and so on, so that a chart that drops the sign shows up.
        p.twaDeg = -40 - 10 * i;
        p.waveM = 1 + 0.1 * i;
        r.points.push_back(p);
    }
    // The legs count, not the points: 11 points an hour apart last 10 h, 3 points 15 minutes apart
    // 0.5 h. Zero points or one give 0 instead of a negative duration.
    r.durationH = points > 1 ? (points - 1) * minutes / 60 : 0;
    // back() is undefined on an empty vector, hence the empty arrival for a route without points.
    r.arrival = r.points.empty() ? QString() : r.points.back().time;
    return r;
}

RoutingComparisonEntry entry(RtOptimizedRoute r)
{
    return {u"current:"_s + r.id, r, u"Route "_s + r.id, u"Calcul actuel · GFS"_s};
}

// Keeps the order of the routes, because the position in this list is the series number found in
// samples and bars. The routes are moved out of the parameter, which is a copy when the caller
// passes a named vector.
std::vector<RoutingComparisonEntry> entries(std::vector<RtOptimizedRoute> routes)
{
    std::vector<RoutingComparisonEntry> out;
    for (RtOptimizedRoute &r : routes)
        out.push_back(entry(std::move(r)));
    return out;
}

// The sample functions return the routes one after another in a single list; this picks out one
// route's line, in step order.
std::vector<Sample> ofSeries(const std::vector<Sample> &samples, int series)
{
    std::vector<Sample> out;
    for (const Sample &s : samples)
        if (s.series == series)
            out.push_back(s);
    return out;
}

// Key and label are the same text here. The tests that need a displayed name read it back from
// distributionLabels instead of spelling it out.
RouteDistributionItem item(const QString &key, double percent)
{
    RouteDistributionItem i;
    i.key = key;
    i.label = key;
    i.percent = percent;
    return i;
}

TEST(RtComparisonTest, NoEntriesRenderEverySectionEmpty)
{
    const std::vector<RoutingComparisonEntry> none;
    EXPECT_EQ(header(0), u"0 routage · valeurs comparées du départ à l’arrivée pour comprendre le meilleur scénario."_s);
    EXPECT_TRUE(fastest(none).empty());
    // One hour and not zero, so that the time axis has a width even with nothing to draw.
    EXPECT_EQ(horizon(none), 1.0);
    EXPECT_TRUE(distanceSamples(none).empty());
    for (const Metric m : kMetrics) {
        EXPECT_TRUE(progressSamples(none, m).empty());
        // Without values the span counts as 0 to 1 and gets the minimum padding of half a unit,
        // hence -0.5 to 1.5; the wind angle has a fixed domain. The parentheses around Domain{…}
        // keep the macro from splitting its arguments at the comma in the braces.
        EXPECT_EQ(progressDomain(m, {}), m == Metric::twa ? (Domain{0, 180}) : (Domain{-0.5, 1.5})) << qPrintable(metricId(m));
    }
    EXPECT_TRUE(distributionLabels(none, true).isEmpty());
    EXPECT_TRUE(barSamples(none, true, distributionLabels(none, true)).empty());
    const RoutingComparisonModel::Content c = RoutingComparisonModel::content(none);
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(c.cards.isEmpty());
    EXPECT_TRUE(c.legend.isEmpty());
    // The charts are there even without routes, in a fixed order that other tests index into: 0 is
    // the distance, 4 the waves.
    ASSERT_EQ(c.charts.size(), 7) << "distance, four progress charts, two distributions";
    EXPECT_EQ(c.charts[0].toMap()[u"xMax"_s].toDouble(), 1.0);
}

// French uses the singular for 0 as well as 1, so the plural only shows from 2 on; the case of 0
// is covered by the empty-list test.
TEST(RtComparisonTest, TheHeaderCountsTheRoutes)
{
    EXPECT_TRUE(header(1).startsWith(u"1 routage · "_s));
    EXPECT_EQ(header(3), u"3 routages · valeurs comparées du départ à l’arrivée pour comprendre le meilleur scénario."_s);
}

struct FastestCase
{
    const char *name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const FastestCase &c, std::ostream *os) { *os << c.name; }
    /** duration and partial flag of each route */
    std::vector<std::pair<double, std::optional<bool>>> routes;
    std::vector<bool> expected;
};

class RtComparisonFastestTest : public ::testing::TestWithParam<FastestCase>
{
};

TEST_P(RtComparisonFastestTest, MarksTheShortestCompleteRoute)
{
    std::vector<RoutingComparisonEntry> list;
    int n = 0;
    for (const auto &[hours, partial] : GetParam().routes) {
        RtOptimizedRoute r = route(QString::number(++n), 3);
        // Overrides the 2 h that the three points would give: the comparison goes by the stored
        // duration, not by the times of the points.
        r.durationH = hours;
        r.incomplete = partial;
        list.push_back(entry(r));
    }
    EXPECT_EQ(fastest(list), GetParam().expected);
}

// The best time comes from the complete routes, and an unset flag counts as complete. With 10 h
// complete and 6 h partial, the best is 10 and only the first is marked; a partial route of
// exactly 10 h is marked too, since it equals the best. Only when no route is complete do the
// partial ones compete, so 9, 7 and 8 mark the 7. NaN neither sets the best nor equals it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtComparisonFastestTest,
    ::testing::Values(FastestCase{"one", {{12, std::nullopt}}, {true}},
                      FastestCase{"equalShortest", {{10, false}, {10, std::nullopt}, {11, false}}, {true, true, false}},
                      FastestCase{"partialShorterIsNot", {{10, false}, {6, true}}, {true, false}},
                      FastestCase{"partialAsShortAsTheBestIs", {{10, false}, {10, true}}, {true, true}},
                      FastestCase{"allPartial", {{9, true}, {7, true}, {8, true}}, {false, true, false}},
                      FastestCase{"notANumberIsNobodysBest", {{kComparisonNaN, false}, {12, false}}, {false, true}},
                      FastestCase{"onlyNotANumbers", {{kComparisonNaN, false}, {kComparisonNaN, true}}, {false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtComparisonTest, TheSummaryRowsFormatEveryFigureAndDashTheMissingOnes)
{
    RtOptimizedRoute r = route(u"a"_s, 3);
    r.distanceNm = 42.37;
    r.durationH = 5.5;
    r.averageSogKn = 6.04;
    r.maxTwsKn = 18.26;
    r.analysis.averageTwsKn = 12.5;
    r.maxGustKn = 24;
    r.maxWaveM = 1.66;
    r.analysis.sailPercent = 87.6;
    r.engineH = 0.75;
    r.tackCount = 12;
    r.gybeCount = 3;
    r.comfortScore = 71.4;
    r.riskScore = 18.5;
    const std::vector<Row> rows = summaryRows(r);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].label, u"Arrivée"_s);
    EXPECT_NE(rows[0].value, u"—"_s);
    EXPECT_EQ(rows[1], (Row{u"Durée"_s, u"5 h 30"_s}));
    EXPECT_EQ(rows[2], (Row{u"Distance"_s, u"42,4 NM"_s}));
    // The maximum is not set above: it comes from the points, whose third has 5 + 0.5 × 2 = 6.0
    // kn. The average of 6.04 rounds to the same text.
    EXPECT_EQ(rows[3], (Row{u"SOG moy. / max"_s, u"6,0 / 6,0 kn"_s}));
    EXPECT_EQ(rows[4], (Row{u"Vent moy. / max"_s, u"12,5 / 18,3 kn"_s}));
    // The 1.66 m stored on the route is shown, not the 1.2 m of its highest point.
    EXPECT_EQ(rows[5], (Row{u"Rafales / vagues max"_s, u"24,0 kn · 1,7 m"_s}));
    EXPECT_EQ(rows[6], (Row{u"Voile / moteur"_s, u"88\u00A0% · 0,8 h"_s}));
    EXPECT_EQ(rows[7], (Row{u"Virements / empannages"_s, u"12 / 3"_s}));
    EXPECT_EQ(rows[8], (Row{u"Confort / risque"_s, u"71 / 19"_s}));

    // The same route with broken figures. A duration or an arrival that cannot be read turns the
    // whole value into a dash, while a number with a unit keeps the unit, and a row of two figures
    // keeps its good half.
    r.durationH = kComparisonNaN;
    r.distanceNm = kComparisonNaN;
    r.maxGustKn = std::numeric_limits<double>::infinity();
    r.arrival = u"bientôt"_s;
    const std::vector<Row> broken = summaryRows(r);
    EXPECT_EQ(broken[0].value, u"—"_s);
    EXPECT_EQ(broken[1].value, u"—"_s);
    EXPECT_EQ(broken[2].value, u"— NM"_s);
    EXPECT_EQ(broken[5].value, u"— kn · 1,7 m"_s);
}

struct DistanceCase
{
    const char *name;
    friend void PrintTo(const DistanceCase &c, std::ostream *os) { *os << c.name; }
    // A function rather than a route, so a case can build one and then spoil a point of it inside
    // the table.
    std::function<RtOptimizedRoute()> make;
    double hours;
    // Empty means that the route has no position at that hour, which is not the same as having
    // sailed 0 NM.
    std::optional<double> expected;
};

class RtComparisonDistanceTest : public ::testing::TestWithParam<DistanceCase>
{
};

TEST_P(RtComparisonDistanceTest, WalksTheRouteFromItsOwnFirstPoint)
{
    const std::optional<double> got = distanceAt(GetParam().make(), GetParam().hours);
    // Settles whether there is a distance at all before either optional is dereferenced.
    ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
    if (got) {
        EXPECT_NEAR(*got, *GetParam().expected, 1e-9);
    }
}

// The cases bracket the slack after the last point: 0.001 h (3.6 s) still gives the end's
// distance, 0.01 h (36 s) gives none. Within the slack the distance is held at the end and not
// extrapolated, so 4.0005 h stays at 4 legs.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtComparisonDistanceTest,
    ::testing::Values(
        DistanceCase{"noPoints", [] { return route(u"a"_s, 0); }, 0, std::nullopt},
        DistanceCase{"singlePointAtZero", [] { return route(u"a"_s, 1); }, 0, 0.0},
        DistanceCase{"singlePointWithinTheSlack", [] { return route(u"a"_s, 1); }, 0.001, 0.0},
        DistanceCase{"singlePointAfterwards", [] { return route(u"a"_s, 1); }, 0.5, std::nullopt},
        DistanceCase{"departure", [] { return route(u"a"_s, 5); }, 0, 0.0},
        DistanceCase{"exactlyOnAPoint", [] { return route(u"a"_s, 5); }, 3, 3 * kLeg},
        DistanceCase{"insideALeg", [] { return route(u"a"_s, 5); }, 2.25, 2.25 * kLeg},
        DistanceCase{"atTheEnd", [] { return route(u"a"_s, 5); }, 4, 4 * kLeg},
        DistanceCase{"justPastTheEnd", [] { return route(u"a"_s, 5); }, 4.0005, 4 * kLeg},
        DistanceCase{"arrived", [] { return route(u"a"_s, 5); }, 4.01, std::nullopt},
        DistanceCase{"twoPointsAtOneTime",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 5);
                         // Points 2 and 3 both stand at 2 h. The walk stops at the first one
                         // reached, so the answer is 2 legs and not 3.
                         r.points[3].time = r.points[2].time;
                         return r;
                     },
                     2, 2 * kLeg},
        // an unreadable time is no step of the walk: the next point is reached from the one before
        DistanceCase{"unreadableTimeInTheMiddle",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 5);
                         r.points[2].time = u"demain"_s;
                         return r;
                     },
                     3, 6880.13 * (0.3 * std::numbers::pi / 180) / 2},
        // an unreadable first time does not put the start at year 1: the route starts at its
        // first point with an instant
        DistanceCase{"unreadableFirstTime",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 5);
                         // The start moves to point 1 at 09:00, so hour 1 is point 2 at 10:00, one
                         // leg on. The stretch before the first readable time is not counted.
                         r.points[0].time = QString();
                         return r;
                     },
                     1, kLeg},
        DistanceCase{"noReadableTime",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 3);
                         // Month 13 has the shape of a date but is no instant. With no readable
                         // time in the route there is no start, hence no distance even at hour 0.
                         for (RtRoutePoint &p : r.points)
                             p.time = u"2026-13-01T00:00:00Z"_s;
                         return r;
                     },
                     0, std::nullopt},
        DistanceCase{"positionNotANumber",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 5);
                         // A point without a usable position is passed over like one without a
                         // time: the walk goes straight from point 0 to point 2, and 0.2° is again
                         // 2 legs.
                         r.points[1].lat = kComparisonNaN;
                         return r;
                     },
                     2, 2 * kLeg},
        DistanceCase{"timesGoingBackCountAsTheStart",
                     [] {
                         RtOptimizedRoute r = route(u"a"_s, 3);
                         // Point 1 is stamped 07:00, an hour before the start, and is held at hour
                         // 0. Its leg therefore counts at once, and the next one runs from hour 0
                         // to hour 2: at 0.5 h that is 1 + 0.5 / 2 = 1.25 legs.
                         r.points[1].time = RtISO8601::string(kStart - 3'600'000);
                         return r;
                     },
                     0.5, 1.25 * kLeg}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtComparisonTest, TheDistanceHorizonIsTheLongestRouteInThirtySteps)
{
    // a 10 h route beside a 20 h one: 40 minute steps, the short line ends at 10 h (k = 15)
    const std::vector<RoutingComparisonEntry> list = entries({route(u"short"_s, 11), route(u"long"_s, 21)});
    EXPECT_EQ(horizon(list), 20.0);
    const std::vector<Sample> samples = distanceSamples(list);
    const std::vector<Sample> shortLine = ofSeries(samples, 0);
    const std::vector<Sample> longLine = ofSeries(samples, 1);
    // Steps 0 to 15 make 16 samples, and 0 to 30 make 31. A route stops giving samples once it has
    // arrived instead of running on flat.
    ASSERT_EQ(shortLine.size(), 16u);
    EXPECT_EQ(longLine.size(), 31u);
    EXPECT_NEAR(shortLine[1].x, 40.0 / 60, 1e-12);
    EXPECT_EQ(shortLine.back().step, 15);
    EXPECT_EQ(shortLine.back().id(), u"0-15"_s);
    EXPECT_NEAR(shortLine.back().x, 10, 1e-12);
    EXPECT_NEAR(shortLine.back().y, 10 * kLeg, 1e-9);
    EXPECT_NEAR(longLine.back().y, 20 * kLeg, 1e-9);

    // alone and shorter than an hour: an hour, the steps past its end left out
    const std::vector<RoutingComparisonEntry> brief = entries({route(u"brief"_s, 3, 15)});
    // The minimum of one hour makes the steps 2 minutes long; the half-hour route ends at step 15.
    EXPECT_EQ(horizon(brief), 1.0);
    const std::vector<Sample> b = distanceSamples(brief);
    EXPECT_EQ(b.size(), 16u) << "0 … 30 min of the hour";
    EXPECT_NEAR(b.back().x, 0.5, 1e-12);

    // a single point: one sample, at 0 h and 0 NM
    const std::vector<Sample> one = distanceSamples(entries({route(u"one"_s, 1)}));
    ASSERT_EQ(one.size(), 1u);
    // A sample reads series, step, x, y. Step 1 would lie 2 minutes in, beyond the slack after a
    // single point, so only step 0 is left.
    EXPECT_EQ(one[0], (Sample{0, 0, 0, 0}));
}

TEST(RtComparisonTest, AnUnreadableFirstTimeGivesNoCenturiesAndNoFlatLine)
{
    RtOptimizedRoute r = route(u"a"_s, 11);
    r.points[0].time = u"n/a"_s;
    const std::vector<Sample> samples = distanceSamples(entries({r}));
    ASSERT_FALSE(samples.empty());
    // The horizon follows the stored duration of 10 h, although the walk starts at point 1 and has
    // only 9 h and 9 legs to cover. Step 15 is 5 h in, so the line stands at 5 legs there, above
    // the 4 asked for below.
    EXPECT_EQ(horizon(entries({r})), 10.0);
    EXPECT_NEAR(samples.back().y, 9 * kLeg, 1e-9) << "the walk from the first point with an instant";
    EXPECT_GT(samples[15].y, 4 * kLeg) << "the line grows with the time sailed";
}

TEST(RtComparisonTest, ProgressSamplesFollowThePointsFromDepartureToArrival)
{
    // 5 points: step k sits at point k / 6
    const std::vector<RoutingComparisonEntry> list = entries({route(u"a"_s, 5)});
    const std::vector<Sample> wind = progressSamples(list, Metric::wind);
    // Steps 0 to 24 spread evenly over the points and not over time: step k is at 100 × k / 24
    // percent, and over 4 legs at point 4 × k / 24. Step 3 is thus at point 0.5 with 10.5 kn, step
    // 6 on point 1 with its -50°.
    ASSERT_EQ(wind.size(), 25u);
    EXPECT_EQ(wind.front(), (Sample{0, 0, 0, 10}));
    EXPECT_EQ(wind.back().x, 100.0);
    EXPECT_EQ(wind.back().y, 14.0);
    EXPECT_NEAR(wind[3].y, 10 + 0.5, 1e-12) << "a step half-way between two points";
    EXPECT_NEAR(progressSamples(list, Metric::twa)[6].y, -50, 1e-12) << "the angle as stored, sign kept";

    // a single point: a flat line at its value from 0 to 100
    const std::vector<Sample> flat = progressSamples(entries({route(u"one"_s, 1)}), Metric::sog);
    ASSERT_EQ(flat.size(), 25u);
    for (const Sample &s : flat)
        EXPECT_EQ(s.y, 5.0);
    EXPECT_EQ(flat.back().x, 100.0);
}

TEST(RtComparisonTest, AMissingWaveTakesItsNeighboursValueNeverAnInterpolation)
{
    RtOptimizedRoute r = route(u"a"_s, 5);
    r.points[1].waveM.reset();
    r.points[2].twsKn = kComparisonNaN;
    const std::vector<Sample> wave = progressSamples(entries({r}), Metric::wave);
    // step 3 lies half-way from point 0 (1.0 m) to point 1 (no wave)
    EXPECT_DOUBLE_EQ(wave[3].y, 1.0);
    // step 9 lies from point 1 (none) to point 2 (1.2 m)
    EXPECT_DOUBLE_EQ(wave[9].y, 1.2);
    EXPECT_DOUBLE_EQ(wave[6].y, 1.2) << "on point 1 itself: its neighbour ahead";
    const std::vector<Sample> wind = progressSamples(entries({r}), Metric::wind);
    // Step 12 falls exactly on point 2, whose wind is NaN, so it takes the 13 kn of point 3 ahead.
    EXPECT_EQ(wind[12].y, 13.0) << "a wind that is not a number counts as missing";

    // a route without waves: no line of its own, its legend still there
    RtOptimizedRoute dry = route(u"b"_s, 5);
    for (RtRoutePoint &p : dry.points)
        p.waveM.reset();
    const std::vector<RoutingComparisonEntry> both = entries({route(u"a"_s, 5), dry});
    const std::vector<Sample> waves = progressSamples(both, Metric::wave);
    EXPECT_EQ(ofSeries(waves, 0).size(), 25u);
    EXPECT_TRUE(ofSeries(waves, 1).empty());
    const RoutingComparisonModel::Content c = RoutingComparisonModel::content(both);
    EXPECT_EQ(c.legend.size(), 2);
    const QVariantMap waveChart = c.charts[4].toMap();
    EXPECT_EQ(waveChart[u"id"_s].toString(), u"wave"_s);
    EXPECT_EQ(waveChart[u"lines"_s].toList().size(), 2);
    EXPECT_TRUE(waveChart[u"lines"_s].toList()[1].toMap()[u"points"_s].toList().isEmpty());
}

TEST(RtComparisonTest, TheDomainsPadTheSpanOrStayFixed)
{
    // The padding is 8 % of the span on both sides, 0.08 × 10 = 0.8 here, but no less than 0.5,
    // which gives a constant value some height.
    EXPECT_EQ(autoDomain({{0, 0, 0, 10}, {0, 1, 50, 20}}), (Domain{10 - 0.8, 20 + 0.8}));
    EXPECT_EQ(autoDomain({{0, 0, 0, 3}}), (Domain{2.5, 3.5})) << "at least half a unit";
    EXPECT_EQ(progressDomain(Metric::twa, {{0, 0, 0, 300}}), (Domain{0, 180}));
    EXPECT_EQ(distanceDomain({}), (Domain{0, 1}));
    // The distance axis starts at 0 and ends on a round figure above the farthest sample: 42.3
    // gives 50, 120 gives 125.
    EXPECT_EQ(distanceDomain({{0, 0, 0, 0}, {0, 1, 1, 42.3}}), (Domain{0, 50}));
    EXPECT_EQ(distanceDomain({{0, 0, 0, 120}}), (Domain{0, 125}));
}

struct TickCase
{
    const char *name;
    friend void PrintTo(const TickCase &c, std::ostream *os) { *os << c.name; }
    double horizon;
    std::vector<Tick> expected;
};

class RtComparisonTickTest : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(RtComparisonTickTest, MarksRoundHoursTruncated)
{
    EXPECT_EQ(hourTicks(GetParam().horizon), GetParam().expected);
}

// Twelve hours are marked every 2.5 h, and the labels drop the fraction, so 7.5 reads 7 h. The
// marks stop at 10 because 12.5 would pass the end, whereas 20 falls on a step and gets its own
// mark. A horizon that is not a number yields no marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtComparisonTickTest,
    ::testing::Values(TickCase{"oneHour", 1, {{0, u"0 h"_s}, {1, u"1 h"_s}}},
                      TickCase{"twelveHoursByTwoAndAHalf",
                               12,
                               {{0, u"0 h"_s}, {2.5, u"2 h"_s}, {5, u"5 h"_s}, {7.5, u"7 h"_s}, {10, u"10 h"_s}}},
                      TickCase{"twentyHours", 20, {{0, u"0 h"_s}, {5, u"5 h"_s}, {10, u"10 h"_s}, {15, u"15 h"_s}, {20, u"20 h"_s}}},
                      TickCase{"notANumber", kComparisonNaN, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtComparisonTest, ThePercentMarksAndTheHourLabel)
{
    EXPECT_EQ(hourLabel(2.5), u"2 h"_s);
    EXPECT_EQ(hourLabel(0.9), u"0 h"_s);
    const std::vector<Tick> p = percentTicks();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[1], (Tick{25, u"25%"_s}));
    EXPECT_EQ(p[4], (Tick{100, u"100%"_s}));
}

TEST(RtComparisonTest, ALabelMissingFromARouteGivesItAZeroBar)
{
    RtOptimizedRoute a = route(u"a"_s, 3);
    a.analysis.pointOfSail = {item(u"beam_reach"_s, 60), item(u"running"_s, 40)};
    a.analysis.windBands = {item(u"light"_s, 100)};
    RtOptimizedRoute b = route(u"b"_s, 3);
    b.analysis.pointOfSail = {item(u"close_hauled"_s, 30), item(u"beam_reach"_s, 70)};
    const std::vector<RoutingComparisonEntry> list = entries({a, b});
    // True selects the points of sail, false the wind bands. The labels are the union over the
    // routes in order of first appearance: beam reach and running from a, then close-hauled from
    // b.
    const QStringList labels = distributionLabels(list, true);
    ASSERT_EQ(labels.size(), 3);
    const std::vector<Bar> bars = barSamples(list, true, labels);
    // Two routes by three labels, laid out route by route: bar i belongs to route i / 3 and label
    // i % 3. Bar 3 is thus b's beam reach, although b lists it second.
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(bars[0], (Bar{0, labels[0], 60}));
    EXPECT_EQ(bars[2], (Bar{0, labels[2], 0})) << "route a was never close-hauled";
    EXPECT_EQ(bars[3], (Bar{1, labels[0], 70}));
    EXPECT_EQ(bars[4], (Bar{1, labels[1], 0}));
    EXPECT_EQ(bars[3].id(), u"1-"_s + labels[0]);
    const std::vector<Bar> wind = barSamples(list, false, distributionLabels(list, false));
    ASSERT_EQ(wind.size(), 2u);
    EXPECT_EQ(wind[1].value, 0.0) << "route b has no wind bands";
}

TEST(RtComparisonTest, TheEleventhRouteTakesTheFirstColourAgain)
{
    std::vector<RtOptimizedRoute> routes;
    for (int i = 0; i < 11; ++i)
        routes.push_back(route(QString::number(i), 2));
    const RoutingComparisonModel::Content c = RoutingComparisonModel::content(entries(routes));
    EXPECT_EQ(c.cards[10].color, u"#0ea5e9"_s);
    EXPECT_EQ(c.legend[10].color, u"#0ea5e9"_s);
    // The palette has ten colours, so index 9 is the last and 10 the first again. A negative index
    // wraps as well and -1 gives the last; a plain % would leave it negative in C++.
    EXPECT_EQ(c.cards[9].color, u"#d946ef"_s);
    EXPECT_EQ(seriesColor(-1), u"#d946ef"_s);
}

TEST(RtComparisonTest, LongAndManyRoutesKeepTheirFixedSampleCounts)
{
    // 50 routes of 1 to 50 points, and one of 50,000 points a minute apart
    std::vector<RtOptimizedRoute> routes;
    for (int i = 1; i <= 50; ++i)
        routes.push_back(route(QString::number(i), i));
    routes.push_back(route(u"long"_s, 50'000, 1));
    const std::vector<RoutingComparisonEntry> list = entries(routes);
    const std::vector<Sample> distance = distanceSamples(list);
    EXPECT_EQ(ofSeries(distance, 50).size(), 31u);
    // The sum runs over 49,999 legs, about 300,000 NM, so rounding errors add up and the tolerance
    // is wider than in the short routes.
    EXPECT_NEAR(ofSeries(distance, 50).back().y, 49'999 * kLeg, 1e-3);
    // Only an upper bound: the horizon is about 833 h and a step nearly 28 h, so the hourly routes
    // end after one or two samples.
    EXPECT_LE(distance.size(), list.size() * 31);
    for (const Metric m : kMetrics)
        EXPECT_EQ(progressSamples(list, m).size(), list.size() * 25) << qPrintable(metricId(m));
    const RoutingComparisonModel::Content c = RoutingComparisonModel::content(list);
    EXPECT_EQ(c.cards.size(), 51);
    EXPECT_EQ(c.charts[0].toMap()[u"lines"_s].toList().size(), 51);
}

TEST(RtComparisonTest, EqualDurationsAndNotANumberFiguresStillRender)
{
    RtOptimizedRoute a = route(u"a"_s, 4);
    RtOptimizedRoute b = route(u"b"_s, 4);
    b.points[2].lat = kComparisonNaN;
    b.points[3].sogKn = kComparisonNaN;
    b.analysis.pointOfSail = {item(u"running"_s, kComparisonNaN)};
    // times out of order and a time of year 1: a line, finite and never negative
    RtOptimizedRoute c3 = route(u"c"_s, 40);
    // Points 3 and 30 trade times, so the clock jumps ahead and then falls back. The year 1 time
    // parses well but lies long before the start; neither may give a negative or endless distance.
    std::swap(c3.points[3].time, c3.points[30].time);
    c3.points[12].time = u"0001-01-01T00:00:00Z"_s;
    for (const Sample &s : distanceSamples(entries({c3})))
        EXPECT_TRUE(std::isfinite(s.y) && s.y >= 0) << s.step;
    const RoutingComparisonModel::Content c = RoutingComparisonModel::content(entries({a, b}));
    // Both routes last 3 h, and the broken figures in b do not touch its stored duration, so they
    // share the mark.
    EXPECT_TRUE(c.cards[0].fastest);
    EXPECT_TRUE(c.cards[1].fastest);
    for (const QVariant &chart : c.charts) {
        const QVariantMap m = chart.toMap();
        // The distribution charts are of another kind; the axis bounds and points checked here
        // belong to the line charts.
        if (m[u"kind"_s] == u"lines"_s) {
            EXPECT_TRUE(std::isfinite(m[u"yMin"_s].toDouble()) && std::isfinite(m[u"yMax"_s].toDouble()))
                << qPrintable(m[u"id"_s].toString());
            for (const QVariant &line : m[u"lines"_s].toList())
                for (const QVariant &p : line.toMap()[u"points"_s].toList())
                    EXPECT_TRUE(std::isfinite(p.toPointF().y())) << qPrintable(m[u"id"_s].toString());
        }
    }
}

} // namespace rtcomparison_test
