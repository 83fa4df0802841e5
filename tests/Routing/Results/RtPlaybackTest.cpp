// The playback texts and rules: summary row, cards, chart domains, lanes and capsules, and the
// instants a click stands for, including points whose time does not read.
#include "Routing/Results/RtPlayback.h"

#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace RtPlayback;

namespace {

// Stands for a missing figure in fields that are plain doubles. The tests below expect a dash in
// texts, a gap in chart lines, and 0 when it comes from a click or a slider.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fills the figures that are plain values, so a test changes only the field it checks. Gust, wave
// height, current and sail stay unset, which is why the cards further down read "Rafales — kn" and
// "Courant — kn".
RtRoutePoint at(const QString &time)
{
    RtRoutePoint p;
    p.time = time;
    p.sogKn = 6.4;
    p.stwKn = 6.1;
    p.twsKn = 12;
    p.twdFromDeg = 245;
    p.twaDeg = 95;
    p.headingDeg = 182;
    p.cogDeg = 185;
    return p;
}

// Gives the text of an instant counted from 08:00 UTC. Minutes may be negative: -30 gives 07:30,
// before the departure. The fractional seconds exist for the rounding test.
QString minutesAfter(int minutes, double extraSeconds = 0)
{
    const qint64 base = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);
    return RtISO8601::string(base + qint64(minutes) * 60000 + qint64(extraSeconds * 1000));
}

// Callers pass {} for a point without a name, which makes an empty optional and not an empty
// string. A blank text such as " " is a separate case, and both must lead to the same lane.
RtRoutePoint sail(const QString &time, std::optional<QString> name, bool engine = false)
{
    RtRoutePoint p = at(time);
    p.sail = std::move(name);
    p.engine = engine;
    return p;
}

TEST(RtPlaybackTextTest, PropulsionTrimsSpacesAndTabsOnly)
{
    struct Row { std::optional<QString> sail; bool engine; QString expected; };
    // The engine wins over a sail name, and a name left empty by the trim falls back to "Voile".
    // U+00A0 and U+2009 are trimmed as spaces are, while a newline belongs to the name and stays.
    const Row rows[] = {
        {u"Génois"_s, true, u"Moteur"_s},
        {u"  \t "_s, false, u"Voile"_s},
        {std::nullopt, false, u"Voile"_s},
        {u"\t Spi asymétrique  "_s, false, u"Spi asymétrique"_s},
        {u"Foc\n"_s, false, u"Foc\n"_s},
        {u"\u00a0Code 0\u2009"_s, false, u"Code 0"_s},
    };
    for (const Row &row : rows) {
        RtRoutePoint p = at(u"2026-05-01T08:00:00Z"_s);
        p.sail = row.sail;
        p.engine = row.engine;
        EXPECT_EQ(RtPlaybackText::propulsion(p), row.expected) << row.sail.value_or(u"(none)"_s).toStdString();
    }
    RtRoutePoint engine = at(u"2026-05-01T08:00:00Z"_s);
    engine.engine = true;
    EXPECT_EQ(RtPlaybackText::allure(engine), u"Au moteur"_s);
    RtRoutePoint sailing = at(u"2026-05-01T08:00:00Z"_s);
    // Compared with the route style's own label and not with a literal, so the playback and the
    // rest of the routing display cannot drift apart in wording.
    EXPECT_EQ(RtPlaybackText::allure(sailing), RtRouteStyle::sailingPointLabel(sailing));
}

TEST(RtPlaybackTest, ElapsedTimeRoundsToTheMinuteAndUnreadableTimesShowADash)
{
    struct Row { QString time; QString expected; };
    // Rounding is to the nearest minute: 59 min 30 s becomes 60 min and carries into "+1 h 00",
    // while 59 min 29 s stays at 59. A time before the departure stops at zero and never shows a
    // minus sign.
    const Row rows[] = {
        {minutesAfter(125), u"+2 h 05"_s},
        {minutesAfter(59, 30), u"+1 h 00"_s},
        {minutesAfter(59, 29), u"+0 h 59"_s},
        {minutesAfter(-30), u"+0 h 00"_s},
        {u"not a time"_s, u"—"_s},
    };
    for (const Row &row : rows) {
        const std::vector<RtRoutePoint> points{at(minutesAfter(0)), at(row.time)};
        const Summary s = summary(points, 1);
        EXPECT_TRUE(s.elapsedLine.startsWith(row.expected + u" · "_s)) << s.elapsedLine.toStdString();
    }
    // an unreadable departure: no hours counted from year 1
    const std::vector<RtRoutePoint> badStart{at(u"garbage"_s), at(minutesAfter(30))};
    // The four characters are the dash, a space, the dot and a space. One unreadable end is enough
    // to lose the elapsed time, even though the second point here reads well.
    EXPECT_EQ(summary(badStart, 1).elapsedLine.left(4), u"— · "_s);
    EXPECT_EQ(summary(badStart, 0).dayTime, u"—"_s);
}

TEST(RtPlaybackTest, SummaryAtTheDepartureAndTheWindLine)
{
    std::vector<RtRoutePoint> points{at(minutesAfter(0)), at(minutesAfter(185))};
    Summary s = summary(points, 0);
    // Index 0 is special: "Départ" replaces the point of sail and the speed is a dash, although
    // the point carries 6.4 kn. The wind is still shown, as it is known before the boat moves.
    EXPECT_EQ(s.elapsedLine, u"+0 h 00 · Départ"_s);
    EXPECT_EQ(s.speed, u"—"_s);
    EXPECT_EQ(s.windLine, u"TWS 12 kn"_s);
    points[1].gustKn = 18;
    s = summary(points, 1);
    EXPECT_EQ(s.elapsedLine, u"+3 h 05 · "_s + RtRouteStyle::sailingPointLabel(points[1]));
    EXPECT_EQ(s.speed, u"6,4"_s);
    EXPECT_EQ(s.windLine, u"TWS 12 kn · raf. 18"_s);
    // Each half of the wind line falls back by itself: losing the mean wind leaves a dash in its
    // place and keeps the gust.
    points[1].twsKn = kNaN;
    EXPECT_EQ(summary(points, 1).windLine, u"TWS — kn · raf. 18"_s);
}

TEST(RtPlaybackTest, CardsAtTheFirstPointUnderEngineAndWithManoeuvres)
{
    // An empty values list, or an empty text among the details, means "not checked in this row",
    // so the manoeuvre rows can look at the last card alone.
    struct Row { int index; bool engine; std::optional<QString> manoeuvre; QStringList values; QStringList details; };
    // The index, not the point, makes a departure: the same figures give dashes for speed, angle
    // and heading at 0 and full values at 3. A known manoeuvre takes the last card's detail, even
    // at the departure; an unknown one such as "luff" leaves the wind direction there.
    const Row rows[] = {
        {0, false, std::nullopt,
         {u"—"_s, u"12,0"_s, u"—"_s, u"—"_s, u"—"_s, u"Départ"_s},
         {u"Surface · STW — kn"_s, u"Rafales — kn"_s, u"Au départ"_s, u"Courant — kn"_s, u"Route fond · COG —°"_s, u"Vent du 245°"_s}},
        {0, false, u"tack"_s, {}, {{}, {}, {}, {}, {}, u"Virement"_s}},
        {3, true, std::nullopt,
         {u"6,4"_s, u"12,0"_s, u"95"_s, u"—"_s, u"182"_s, u"Moteur"_s},
         {u"Surface · STW 6,1 kn"_s, u"Rafales — kn"_s, u"Au moteur"_s, u"Courant — kn"_s, u"Route fond · COG 185°"_s, u"Vent du 245°"_s}},
        {3, false, u"gybe"_s, {}, {{}, {}, {}, {}, {}, u"Empannage"_s}},
        {3, false, u"luff"_s, {}, {{}, {}, {}, {}, {}, u"Vent du 245°"_s}},
    };
    for (const Row &row : rows) {
        RtRoutePoint p = at(minutesAfter(0));
        p.engine = row.engine;
        p.manoeuvre = row.manoeuvre;
        const std::vector<Card> c = cards(p, row.index);
        // Must stop the test on failure, since the loop below indexes six cards. Their order
        // matters to it: speed, wind, wind angle, current, heading, propulsion.
        ASSERT_EQ(c.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            if (!row.values.isEmpty()) {
                EXPECT_EQ(c[size_t(k)].value, row.values[k]) << row.index << " card " << k;
            }
            if (!row.details[k].isEmpty()) {
                EXPECT_EQ(c[size_t(k)].detail, row.details[k]) << row.index << " card " << k;
            }
        }
    }
    RtRoutePoint p = at(minutesAfter(0));
    const std::vector<Card> c = cards(p, 2);
    EXPECT_EQ(c[0].accessibleLabel, u"Vitesse · SOG 6,4 kn, Surface · STW 6,1 kn"_s);
    EXPECT_EQ(c[1].toggleLabel, u"flèches de vent"_s);
    EXPECT_EQ(c[3].toggleLabel, u"flèches de courant"_s);
    EXPECT_TRUE(c[0].toggleLabel.isEmpty());
}

TEST(RtPlaybackTest, DomainsArePaddedAndFixedForAngles)
{
    std::vector<RtRoutePoint> points;
    for (int k = 0; k < 7; ++k) {
        RtRoutePoint p = at(minutesAfter(k * 10));
        p.sogKn = 3.0 + k;   // 4 … 9 from the second point
        p.stwKn = 2.5 + k;   // 3.5 … 8.5
        p.twsKn = 5.0 * std::max(k - 1, 0); // 0 … 25
        p.twaDeg = 90 + k;
        p.headingDeg = 10;
        points.push_back(p);
    }
    points[0].sogKn = 100; // the departure is not charted
    // Both speed lines share one domain. From the second point on they span 3.5 (through water) to
    // 9 (over ground), and 0.5 on each side gives 3.0 to 9.5. The departure's 100 would show here
    // at once if it counted.
    EXPECT_EQ(yDomain(Metric::sog, points), (Domain{3.0, 9.5}));
    // Winds of 0 to 25 get 2 kn on each side. The lower bound is allowed below zero, so a calm is
    // not drawn on the very edge.
    EXPECT_EQ(yDomain(Metric::wind, points), (Domain{-2.0, 27.0}));
    EXPECT_EQ(yDomain(Metric::twa, points), (Domain{0, 180}));
    EXPECT_EQ(yDomain(Metric::heading, points), (Domain{0, 360}));
    EXPECT_EQ(yDomain(Metric::sea, points), (Domain{-0.5, 1.5})) << "no wave heights";
    for (RtRoutePoint &p : points)
        p.waveM = 1.2;
    // Equal heights would give a domain of no height, so 0.5 is added on each side: 1.2 becomes
    // 0.7 to 1.7. The comparison is approximate because these decimals have no exact binary form.
    const Domain flat = yDomain(Metric::sea, points);
    EXPECT_NEAR(flat.lo, 0.7, 1e-9);
    EXPECT_NEAR(flat.hi, 1.7, 1e-9);
    // NaN values and NaN gusts are left out of the lines and the domain
    points[2].twsKn = kNaN;
    points[3].gustKn = kNaN;
    const Series s = series(Metric::wind, points);
    // Unlike the speeds, the wind is charted from the departure: seven points less the NaN at
    // index 2 leave six.
    EXPECT_EQ(s.value.size(), 6u);
    EXPECT_TRUE(s.compare.empty()) << "no gusts: no dashed line";
    for (const ChartPoint &c : s.value)
        EXPECT_TRUE(std::isfinite(c.v));
    EXPECT_EQ(series(Metric::sog, points).value.size(), 6u) << "from the second point";
    // Propulsion has no curve; its lanes and capsules come from timeline().
    EXPECT_TRUE(series(Metric::propulsion, points).value.empty());
}

TEST(RtPlaybackTest, AnUnreadableTimeLeavesNoMarkOnTheTimeAxis)
{
    std::vector<RtRoutePoint> points{at(minutesAfter(0)), at(u"bad"_s), at(minutesAfter(60))};
    const Series s = series(Metric::wind, points);
    // The size is asserted first, then the time axis is checked to span only the two readable
    // instants, 60 minutes or 3,600,000 ms.
    ASSERT_EQ(s.value.size(), 2u);
    const std::optional<Domain> d = timeDomain(points);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->hi - d->lo, 3600000.0) << "no stretch back to year 1";
    const Timeline t = timeline(points);
    EXPECT_EQ(t.durationMs, 3600000.0);
    EXPECT_TRUE(t.capsules.empty()) << "both stretches touch the unreadable point";
    // Lanes are kept per point, readable time or not, so that a point's index finds its own lane.
    // Dropping the point would shift each lane after it.
    EXPECT_EQ(t.filled.size(), 3) << "the point keeps its index";
    EXPECT_EQ(progress(t, points[1]), 0.0);
    // all at one instant: one second of axis
    const std::vector<RtRoutePoint> same{at(minutesAfter(0)), at(minutesAfter(0))};
    // The minimum length keeps the division by the axis length meaningful when the instants
    // coincide. With no readable time at all there is no axis, hence the empty optional on the
    // next line.
    EXPECT_EQ(timeDomain(same)->hi - timeDomain(same)->lo, 1000.0);
    EXPECT_FALSE(timeDomain({at(u""_s)}));
}

// `lanes` lists distinct sails in order of first appearance, with the engine moved to the end;
// `filled` has one lane key per point, in route order.
struct LaneRow
{
    const char *name;
    std::vector<RtRoutePoint> points;
    QStringList lanes;
    QStringList filled;
};

TEST(RtPlaybackTest, LanesCarryTheSailAndTheEngineComesLast)
{
    const QString t0 = minutesAfter(0), t1 = minutesAfter(10), t2 = minutesAfter(20), t3 = minutesAfter(30);
    const QString engine = engineKey();
    // A point without a name takes the sail before it, and leading ones take the first sail named:
    // blank, A, B, blank becomes A, A, B, B. "Voile" appears only when no point has a name.
    const LaneRow rows[] = {
        {"no point", {}, {}, {}},
        {"one engine point", {sail(t0, std::nullopt, true)}, {engine}, {engine}},
        {"one sail point", {sail(t0, u"Génois"_s)}, {u"Génois"_s}, {u"Génois"_s}},
        {"no names", {sail(t0, {}), sail(t1, {}), sail(t2, u" "_s)}, {u"Voile"_s}, {u"Voile"_s, u"Voile"_s, u"Voile"_s}},
        {"first points take the first sail", {sail(t0, {}), sail(t1, u"A"_s), sail(t2, u"B"_s), sail(t3, {})},
         {u"A"_s, u"B"_s}, {u"A"_s, u"A"_s, u"B"_s, u"B"_s}},
        {"blanks at the ends are one lane", {sail(t0, u"A"_s), sail(t1, u"\tA  "_s)}, {u"A"_s}, {u"A"_s, u"A"_s}},
        {"engine first, lane last", {sail(t0, {}, true), sail(t1, u"A"_s), sail(t2, {}, true)},
         {u"A"_s, engine}, {engine, u"A"_s, engine}},
        {"newline kept", {sail(t0, u"A\n"_s), sail(t1, u"A"_s)}, {u"A\n"_s, u"A"_s}, {u"A\n"_s, u"A"_s}},
    };
    for (const LaneRow &row : rows) {
        const Timeline t = timeline(row.points);
        EXPECT_EQ(t.lanes, row.lanes) << row.name;
        EXPECT_EQ(t.filled, row.filled) << row.name;
    }
    EXPECT_EQ(laneLabel(engine), u"Moteur"_s);
    EXPECT_EQ(laneColor(engine), u"#94a3b8"_s);
    EXPECT_EQ(laneColor(u"A"_s), RtRouteStyle::laneHex(RtRouteStyle::traceHue(u"sail:A"_s)));
    // The key must differ from the plain word, or a sail named "engine" would be put in the
    // engine's lane.
    EXPECT_NE(engine, u"engine"_s);
}

// The axis runs 100 minutes, so fractions read as minutes over 100. Capsule k joins points k and k
// + 1 and takes the lane of k + 1: the one from minute 30 to 60 starts at 0.3, is 0.3 wide and
// belongs to B.
TEST(RtPlaybackTest, CapsulesTakeTheLaneOfTheirEndPoint)
{
    const std::vector<RtRoutePoint> points{sail(minutesAfter(0), u"A"_s), sail(minutesAfter(30), u"A"_s),
                                           sail(minutesAfter(60), u"B"_s), sail(minutesAfter(60), u"B"_s),
                                           sail(minutesAfter(100), {}, true)};
    const Timeline t = timeline(points);
    ASSERT_EQ(t.capsules.size(), 4u);
    EXPECT_EQ(t.capsules[0].lane, 0);
    EXPECT_EQ(t.capsules[1].lane, 1) << "a change of sail colours the stretch ending there";
    EXPECT_DOUBLE_EQ(t.capsules[1].x, 0.3);
    EXPECT_DOUBLE_EQ(t.capsules[1].width, 0.3);
    EXPECT_EQ(t.capsules[2].width, 0.0) << "one instant: the view draws 1 point";
    EXPECT_EQ(t.capsules[3].lane, 2);
    // The argument is a point index, not a capsule index. Indexes outside the route, here 5 and
    // -1, give -1 for no lane.
    EXPECT_EQ(emphasisedLane(t, 2), 1);
    EXPECT_EQ(emphasisedLane(t, 4), 2);
    EXPECT_EQ(emphasisedLane(t, 5), -1);
    EXPECT_EQ(emphasisedLane(t, -1), -1);
}

TEST(RtPlaybackTest, MarkerAndSeekFractionsAreClampedToTheAxis)
{
    const std::vector<RtRoutePoint> points{sail(minutesAfter(0), {}), sail(minutesAfter(100), {})};
    const Timeline t = timeline(points);
    struct MarkerRow { QString time; double expected; };
    // Times outside the axis stick to its nearer end, and an unreadable one sits at the start.
    for (const MarkerRow &row : {MarkerRow{minutesAfter(-10), 0.0}, MarkerRow{minutesAfter(25), 0.25},
                                 MarkerRow{minutesAfter(200), 1.0}, MarkerRow{u"nope"_s, 0.0}})
        EXPECT_DOUBLE_EQ(progress(t, at(row.time)), row.expected) << row.time.toStdString();
    struct SeekRow { double x; double width; int minutes; };
    // A width below 1 counts as 1: 0.5 in 0.5 lands at half the axis, minute 50, not at the end. 3
    // in 0.5 is past the end and stops at minute 100, and a NaN position means the start.
    for (const SeekRow &row : {SeekRow{-20, 200, 0}, SeekRow{50, 200, 25}, SeekRow{260, 200, 100},
                               SeekRow{0.5, 0.5, 50}, SeekRow{3, 0.5, 100}, SeekRow{kNaN, 200, 0}})
        EXPECT_EQ(RtISO8601::string(qint64(instantAtFraction(t, row.x, row.width))), minutesAfter(row.minutes))
            << row.x << " in " << row.width;
}

TEST(RtPlaybackTest, BadInputShowsDashesAndPaintsNoNaN)
{
    // 100 sails, NaN speeds and winds, missing waves, times going backwards
    std::vector<RtRoutePoint> points;
    for (int k = 0; k < 200; ++k) {
        // Each name covers two points, so 200 points make 100 lanes. Odd points count down from
        // minute 99 to -99 while even ones climb to 198, so most stretches run backwards.
        RtRoutePoint p = sail(minutesAfter(k % 2 ? 100 - k : k), QStringLiteral("Voile %1").arg(k / 2));
        p.sogKn = kNaN;
        p.twsKn = kNaN;
        p.twaDeg = kNaN;
        points.push_back(p);
    }
    const Timeline t = timeline(points);
    EXPECT_EQ(t.lanes.size(), 100);
    for (const Capsule &c : t.capsules)
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.width));
    // The cast needs the metrics numbered from 0 without gaps. Heading is the one line left, since
    // at() fills it and the loop above does not spoil it.
    for (int m = 0; m < kMetricCount; ++m) {
        const Domain d = yDomain(Metric(m), points);
        EXPECT_TRUE(std::isfinite(d.lo) && std::isfinite(d.hi) && d.hi > d.lo) << m;
        EXPECT_TRUE(series(Metric(m), points).value.empty() || Metric(m) == Metric::heading) << m;
    }
    const std::vector<Card> c = cards(points[3], 3);
    EXPECT_EQ(c[0].value, u"—"_s);
    EXPECT_EQ(c[1].value, u"—"_s);
    EXPECT_EQ(c[2].value, u"—"_s);
    EXPECT_EQ(summary(points, 3).speed, u"—"_s);
}

TEST(RtPlaybackTest, ControlsTexts)
{
    // Index and last index are both counted from 0 and shown from 1, so a single point reads "1 /
    // 1". Thousands are not grouped.
    EXPECT_EQ(counter(0, 0), u"1 / 1"_s);
    EXPECT_EQ(counter(1233, 49999), u"1234 / 50000"_s);
    // Playing comes first: even on the last point the button pauses. Stopped there, it offers a
    // replay; stopped earlier, it plays on.
    EXPECT_EQ(playLabel(true, 4, 4), u"Mettre en pause"_s);
    EXPECT_EQ(playLabel(false, 4, 4), u"Relire le routage"_s);
    EXPECT_EQ(playLabel(false, 3, 4), u"Lire le routage"_s);
    EXPECT_EQ(sliderIndex(2.5), 3);
    EXPECT_EQ(sliderIndex(2.49), 2);
    EXPECT_EQ(sliderIndex(kNaN), 0);
    EXPECT_EQ(metricOfKey(u"sea"_s), Metric::sea);
    EXPECT_FALSE(metricOfKey(u"other"_s));
}

} // namespace
