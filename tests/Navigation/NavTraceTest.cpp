/*
 * Exercises the NavTrace functions that turn recorded positions into map lines: choosing the time
 * window, ordering and trimming points, cutting the track into segments, and extending a drawing
 * already held. Helpers build synthetic tracks with known spacing, holes and jumps, and the
 * parameterized suites pair inputs with the exact results expected. The extension suite uses
 * features() as its reference: a partial drawing plus its extension has to equal the drawing made
 * in one go. Other tests cover the cache, bounds, nearest point, signature and colour.
 */
#include "Navigation/NavTrace.h"

#include "Core/JSONValue.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <cmath>
#include <map>
#include <ostream>
#include <limits>

namespace {

// The default position is finite and within the poles, so tests that only care about time get
// usable points.
NavTracePoint tracePointAt(qint64 ts, double lat = 47, double lon = -3)
{
    NavTracePoint point;
    point.ts = ts;
    point.lat = lat;
    point.lon = lon;
    return point;
}

/** Points `stepMs` apart from time 0, with a hole of `holeMs` more before each index of `holesBefore`. */
std::vector<NavTracePoint> traceEvery(qint64 stepMs, int count, std::vector<int> holesBefore = {}, qint64 holeMs = 0)
{
    std::vector<NavTracePoint> points;
    qint64 ts = 0;
    for (int i = 0; i < count; ++i) {
        // The hole comes on top of the normal step: with stepMs 10'000 and holeMs 600'000 before
        // index 10, points 9 and 10 lie at 90'000 and 700'000, which is 610 s apart.
        if (std::find(holesBefore.begin(), holesBefore.end(), i) != holesBefore.end())
            ts += holeMs;
        // Each step moves about 11 m north, so positions are distinct while the movement stays far
        // below a jump.
        points.push_back(tracePointAt(ts, 47 + i * 0.0001, -3));
        ts += stepMs;
    }
    return points;
}

/** Ten points 10 s apart, a hole of `holeMs`, then ten more moved `degreesNorth` north. */
std::vector<NavTracePoint> farHole(qint64 holeMs, double degreesNorth)
{
    std::vector<NavTracePoint> points = traceEvery(10'000, 20, {10}, holeMs);
    // The shift starts at the same index as the hole, so the long wait and the long distance both
    // fall between points 9 and 10.
    for (size_t i = 10; i < points.size(); ++i)
        points[i].lat += degreesNorth;
    return points;
}

/** Ten points 10 s apart whose positions from index `at` on are moved `degreesNorth` north. */
std::vector<NavTracePoint> jumpAfter(size_t at, double degreesNorth)
{
    // There is no hole in time here: the step into index `at` still takes 10 s, so only the
    // distance can split the track.
    std::vector<NavTracePoint> points = traceEvery(10'000, 10);
    for (size_t i = at; i < points.size(); ++i)
        points[i].lat += degreesNorth;
    return points;
}

QString traceFeatureId(const GeoFeature &feature)
{
    return feature.properties.at(QStringLiteral("id")).asString().value_or(QString());
}

// One row of the window suite. The name becomes part of the test's name, so it has to be unique in
// the suite and use only letters, digits and underscores.
struct TraceWindowCase
{
    const char *name;
    std::optional<JSONValue> minutes;
    const char *source;
    qint64 start;
    const char *resolution;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the case type; without it a failing case would be printed as raw bytes.
void PrintTo(const TraceWindowCase &c, std::ostream *os)
{
    *os << c.name;
}


class TraceWindowTest : public ::testing::TestWithParam<TraceWindowCase>
{
};

// A fixed clock: window() receives the current time as an argument, so the expected starts can be
// written as constants.
constexpr qint64 kTraceNow = 1'800'000'000'000;

TEST_P(TraceWindowTest, AsksForTheSettingsWindow)
{
    const TraceWindowCase &c = GetParam();
    // An absent setting is handed over as a null pointer; the check comes first because an empty
    // optional must not be dereferenced.
    const NavTrace::Window window = NavTrace::window(c.minutes ? &*c.minutes : nullptr, kTraceNow,
                                                     QString::fromUtf8(c.source));
    EXPECT_EQ(window.start, c.start);
    EXPECT_EQ(window.resolution, QString::fromUtf8(c.resolution));
}

// Where a window applies, it starts at now minus minutes * 60'000: 1440 gives 86'400'000 ms, 60
// gives 3'600'000. 0.00001 minutes is 0.6 ms, which truncates to 0, so that window starts at now.
// A missing, textual or far too large setting gives start 0 and raw points.
INSTANTIATE_TEST_SUITE_P(NavTrace, TraceWindowTest, ::testing::Values(
    TraceWindowCase{"ADayFromTheBoatsOwnFeed", JSONValue(1440), "auto", kTraceNow - 86'400'000, "10s"},
    TraceWindowCase{"NoSettingIsTheWholeHistory", std::nullopt, "auto", 0, "raw"},
    TraceWindowCase{"MinutesWrittenAsTextAreNoWindow", JSONValue("1440"), "auto", 0, "raw"},
    TraceWindowCase{"AISServicesAskForRawPoints", JSONValue(60), "aisstream", kTraceNow - 3'600'000, "raw"},
    TraceWindowCase{"FractionsOfMinutesAreTruncatedMilliseconds", JSONValue(0.00001), "pelyr", kTraceNow, "raw"},
    TraceWindowCase{"AWindowPastTheClocksRangeIsTheWholeHistory", JSONValue(1e300), "auto", 0, "raw"}),
    [](const auto &info) { return std::string(info.param.name); });

struct TraceDrawingCase
{
    const char *name;
    std::vector<NavTracePoint> points;
    bool dashed;
    // Expected feature ids in drawing order: lines first, then the bridges across holes. A line's
    // number is its segment's index, so a segment that draws no line leaves its number out.
    std::vector<const char *> ids;
};

void PrintTo(const TraceDrawingCase &c, std::ostream *os)
{
    *os << c.name;
}


class TraceDrawingTest : public ::testing::TestWithParam<TraceDrawingCase>
{
};

TEST_P(TraceDrawingTest, CutsTheTrackAtItsHoles)
{
    const TraceDrawingCase &c = GetParam();
    const std::vector<GeoFeature> features = NavTrace::features(c.points, QStringLiteral("#ff0000"), c.dashed);
    std::vector<QString> ids;
    for (const GeoFeature &feature : features) {
        ids.push_back(traceFeatureId(feature));
        EXPECT_EQ(feature.properties.at(QStringLiteral("color")), JSONValue("#ff0000"));
        EXPECT_EQ(feature.properties.at(QStringLiteral("width")), JSONValue(3));
        EXPECT_EQ(feature.properties.at(QStringLiteral("opacity")), JSONValue(0.8));
        // Bridges carry the dashed property even when it is false, while track lines must not
        // carry it at all.
        const auto dashed = feature.properties.find(QStringLiteral("dashed"));
        if (ids.back().startsWith(u"gap-")) {
            ASSERT_NE(dashed, feature.properties.end());
            EXPECT_EQ(dashed->second, JSONValue(c.dashed));
        } else {
            EXPECT_EQ(dashed, feature.properties.end());
        }
    }
    std::vector<QString> expected;
    for (const char *id : c.ids)
        expected.push_back(QString::fromUtf8(id));
    EXPECT_EQ(ids, expected);
}

// The interval is the step plus the hole. In a one-minute track 120 s is still one line, while 180
// s cuts it. Not every cut is bridged: 3'590'000 + 10'000 ms is exactly one hour and gets a gap,
// but a day does not, nor does 0.5 degrees in 610 s. With holes before 5 and 6, point 5 stands
// alone, so trace-1 is missing though both gaps are drawn. A step of 0.0007 degrees, about 78 m in
// 10 s, stays in the line; one of 0.2 degrees breaks it.
INSTANTIATE_TEST_SUITE_P(NavTrace, TraceDrawingTest, ::testing::Values(
    TraceDrawingCase{"TenMinuteHoleInATenSecondTrack", traceEvery(10'000, 20, {10}, 600'000), true,
                     {"trace-0", "trace-1", "gap-1"}},
    TraceDrawingCase{"SolidGapsOnRequest", traceEvery(10'000, 20, {10}, 600'000), false, {"trace-0", "trace-1", "gap-1"}},
    TraceDrawingCase{"TwoMinutesInAMinuteTrackIsNoHole", traceEvery(60'000, 10, {5}, 60'000), true, {"trace-0"}},
    TraceDrawingCase{"ThreeMinutesInAMinuteTrackIsOne", traceEvery(60'000, 10, {5}, 120'000), true,
                     {"trace-0", "trace-1", "gap-1"}},
    TraceDrawingCase{"AnIsolatedPositionHasGapsButNoLine", traceEvery(10'000, 11, {5, 6}, 600'000), true,
                     {"trace-0", "trace-2", "gap-1", "gap-2"}},
    TraceDrawingCase{"AHoleEndingFarAwayBreaksTheLine", farHole(600'000, 0.5), true, {"trace-0", "trace-1"}},
    TraceDrawingCase{"AHoleOfADayBreaksTheLine", farHole(86'400'000, 0.0), true, {"trace-0", "trace-1"}},
    TraceDrawingCase{"AnHourLongHoleNearbyIsBridged", farHole(3'590'000, 0.001), true, {"trace-0", "trace-1", "gap-1"}},
    TraceDrawingCase{"AJumpInPositionBreaksTheLine", jumpAfter(5, 0.2), true, {"trace-0", "trace-1"}},
    TraceDrawingCase{"AFastButPossibleStepIsNoJump", jumpAfter(5, 0.0006), true, {"trace-0"}},
    TraceDrawingCase{"OnePointDrawsNothing", {tracePointAt(0)}, true, {}},
    TraceDrawingCase{"NoPoints", {}, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

/** A drawing as the page holds it: each feature's id with its positions, lines extended as the page extends them. */
using TraceDrawing = std::map<QString, std::vector<std::pair<double, double>>>;

// With extending false, each feature replaces what is held under its id; with it true, a known id
// grows and an unknown one is added.
void applyToDrawing(TraceDrawing &drawing, const std::vector<GeoFeature> &features, bool extending)
{
    for (const GeoFeature &feature : features) {
        const QString id = traceFeatureId(feature);
        std::vector<std::pair<double, double>> positions;
        for (const GeoPosition &position : std::get<GeoFeature::Line>(feature.geometry).positions)
            positions.emplace_back(position.lat, position.lon);
        auto held = drawing.find(id);
        // An extending line repeats the last held position as its first, so that one is skipped:
        // held [A, B] plus [B, C] becomes [A, B, C]. The line needs at least one position for
        // begin() + 1 to be valid.
        if (extending && held != drawing.end())
            held->second.insert(held->second.end(), positions.begin() + 1, positions.end());
        else
            drawing[id] = std::move(positions);
    }
}

struct TraceExtensionCase
{
    const char *name;
    std::vector<NavTracePoint> points;
    size_t drawnBefore; ///< how many of the points were drawn
    size_t maxSent;     ///< the most positions the extension may carry
};

void PrintTo(const TraceExtensionCase &c, std::ostream *os)
{
    *os << c.name;
}

class TraceExtensionTest : public ::testing::TestWithParam<TraceExtensionCase>
{
};

TEST_P(TraceExtensionTest, TheDrawingPlusItsExtensionIsTheWholeDrawing)
{
    const TraceExtensionCase &c = GetParam();
    // drawnBefore must not exceed the number of points, or the end iterator would lie outside the
    // vector.
    const std::vector<NavTracePoint> before(c.points.begin(), c.points.begin() + std::ptrdiff_t(c.drawnBefore));
    TraceDrawing drawing;
    applyToDrawing(drawing, NavTrace::features(before, QStringLiteral("#011632"), true), false);
    NavTrace::Drawn after;
    const std::optional<std::vector<GeoFeature>> added =
        NavTrace::extension(c.points, NavTrace::drawn(before), QStringLiteral("#011632"), true, after);
    ASSERT_TRUE(added.has_value());
    size_t sent = 0;
    for (const GeoFeature &feature : *added)
        sent += std::get<GeoFeature::Line>(feature.geometry).positions.size();
    // Bounds the repeated data: one more point in a track of 300 may cost two positions, the last
    // drawn one and the new one.
    EXPECT_LE(sent, c.maxSent) << "only what was added";
    applyToDrawing(drawing, *added, true);
    TraceDrawing whole;
    applyToDrawing(whole, NavTrace::features(c.points, QStringLiteral("#011632"), true), false);
    EXPECT_EQ(drawing, whole);
    // The state handed back has to equal what drawn() reports for the whole track, so it can serve
    // as the start of a further extension.
    EXPECT_EQ(after, NavTrace::drawn(c.points));
}

// With the hole before index 299, point 299 is a segment of its own and adds only the bridge from
// 298, two positions. Once point 300 follows, the new line can start with 299 and 300. The jump
// before index 5 is not bridged, so the five moved points arrive as a new line of five positions.
// A single drawn point left no line to extend, so the first line arrives whole with three.
INSTANTIATE_TEST_SUITE_P(NavTrace, TraceExtensionTest, ::testing::Values(
    TraceExtensionCase{"OnePointMore", traceEvery(10'000, 300), 299, 2},
    TraceExtensionCase{"APointAfterAShortHoleAddsNoLineButItsBridge", traceEvery(10'000, 300, {299}, 600'000), 299, 2},
    TraceExtensionCase{"ThePointAfterThatStartsTheNewLine", traceEvery(10'000, 301, {299}, 600'000), 300, 4},
    TraceExtensionCase{"AJumpStartsANewSegmentUnbridged", jumpAfter(5, 0.2), 5, 5},
    TraceExtensionCase{"TheFirstPointsOfATrack", traceEvery(10'000, 3), 1, 3},
    TraceExtensionCase{"NothingAdded", traceEvery(10'000, 30), 30, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavTraceTest, ATrackThatLostPointsIsDrawnWhole)
{
    const std::vector<NavTracePoint> points = traceEvery(10'000, 30);
    // Keeps points 5 to 24, 20 of the 30 that were drawn. Appending can't shorten a line, so no
    // extension is offered.
    const std::vector<NavTracePoint> fewer(points.begin() + 5, points.end() - 5);
    NavTrace::Drawn after;
    EXPECT_FALSE(NavTrace::extension(fewer, NavTrace::drawn(points), QStringLiteral("#011632"), true, after));
    EXPECT_FALSE(NavTrace::extension(points, {3, 1}, QStringLiteral("#011632"), true, after)) << "more segments drawn";
}

TEST(NavTraceTest, PositionsThatAreNotNumbersAreLeftOutOfTheDrawing)
{
    std::vector<NavTracePoint> points = traceEvery(10'000, 6);
    points[2].lat = std::numeric_limits<double>::quiet_NaN();
    points[3].lon = std::numeric_limits<double>::infinity();
    const std::vector<GeoFeature> features = NavTrace::features(points, QStringLiteral("#011632"), true);
    // Dropping points 2 and 3 leaves 30 s between points 1 and 4, too short to cut this ten-second
    // track, so the other four positions stay in one line.
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(std::get<GeoFeature::Line>(features[0].geometry).positions.size(), 4u);
    EXPECT_NE(GeoFeature::collection(features).data(), QByteArray("null"));
}

struct TraceAppendCase
{
    const char *name;
    // Time of the single point already in the trace; nullopt starts from an empty trace.
    std::optional<qint64> lastTs;
    std::vector<std::pair<qint64, bool>> samples; ///< time, has a position
    std::vector<qint64> appended;
};

void PrintTo(const TraceAppendCase &c, std::ostream *os)
{
    *os << c.name;
}


class TraceAppendTest : public ::testing::TestWithParam<TraceAppendCase>
{
};

TEST_P(TraceAppendTest, TakesOneSampleInMoreThanFourSeconds)
{
    const TraceAppendCase &c = GetParam();
    std::vector<NavTracePoint> trace;
    if (c.lastTs)
        trace.push_back(tracePointAt(*c.lastTs));
    std::deque<BoatSample> recent;
    for (const auto &[ts, positioned] : c.samples) {
        BoatSample sample{QDateTime::fromMSecsSinceEpoch(ts, QTimeZone::utc()), {}};
        if (positioned) {
            sample.state.lat = 47;
            sample.state.lon = -3;
            sample.state.sog = 6;
        }
        recent.push_back(sample);
    }
    EXPECT_EQ(NavTrace::appendLive(trace, recent), int(c.appended.size()));
    std::vector<qint64> times;
    // Skips the seeded point, so that only what appendLive added is compared.
    for (size_t i = c.lastTs ? 1 : 0; i < trace.size(); ++i)
        times.push_back(trace[i].ts);
    EXPECT_EQ(times, c.appended);
    if (!trace.empty() && !c.appended.empty()) {
        EXPECT_EQ(trace.back().sog, 6);
        EXPECT_FALSE(trace.back().source);
    }
}

// The wait is measured from the last point taken, not the last sample seen, and has to exceed
// 4'000 ms: after 100'000, 104'000 is refused and 104'001 taken; 108'001 is then exactly 4'000
// later and refused, 108'002 taken. An empty trace measures from 0. A sample without position does
// not move the mark, or 11'000 would be refused for following 10'000 by one second.
INSTANTIATE_TEST_SUITE_P(NavTrace, TraceAppendTest, ::testing::Values(
    TraceAppendCase{"SecondlySamplesAfterATrace", 100'000,
                    {{101'000, true}, {104'000, true}, {104'001, true}, {105'000, true}, {108'001, true},
                     {108'002, true}, {112'002, true}},
                    {104'001, 108'002}},
    TraceAppendCase{"AnEmptyTraceTakesTimesPastFourSeconds", std::nullopt, {{3'000, true}, {4'001, true}, {9'000, true}},
                    {4'001, 9'000}},
    TraceAppendCase{"SamplesWithoutPositionAreSkipped", 0, {{10'000, false}, {11'000, true}}, {11'000}},
    TraceAppendCase{"NothingNewer", 50'000, {{40'000, true}, {54'000, true}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavTraceTest, SortingKeepsTheServersOrderForEqualTimes)
{
    // The latitudes label the input order: 2 and 5 share time 1000, 1 and 3 share 3000, and a sort
    // that isn't stable could swap either pair.
    std::vector<NavTracePoint> points{tracePointAt(3000, 1), tracePointAt(1000, 2), tracePointAt(3000, 3),
                                      tracePointAt(2000, 4), tracePointAt(1000, 5)};
    NavTrace::sortByTime(points);
    std::vector<double> order;
    for (const NavTracePoint &point : points)
        order.push_back(point.lat);
    EXPECT_EQ(order, (std::vector<double>{2, 5, 4, 1, 3}));
}

TEST(NavTraceTest, NearestPointPrefersTheLowerIndexOnATie)
{
    const std::vector<NavTracePoint> points{tracePointAt(0), tracePointAt(1000), tracePointAt(3000)};
    EXPECT_EQ(NavTrace::nearestIndex(points, 2000), 1) << "29 and 31 minutes back: the first one";
    EXPECT_EQ(NavTrace::nearestIndex(points, 2001), 2);
    // At this extreme a plain signed subtraction would overflow: 0 minus the smallest qint64 does
    // not fit in a qint64.
    EXPECT_EQ(NavTrace::nearestIndex(points, std::numeric_limits<qint64>::min()), 0);
    EXPECT_EQ(NavTrace::nearestIndex(points, std::numeric_limits<qint64>::max()), 2);
    EXPECT_FALSE(NavTrace::nearestIndex({}, 0));
}

TEST(NavTraceTest, SignatureNamesCountLastTimeAndReplay)
{
    const QUuid id = QUuid::fromString(u"{6f1a2b3c-0000-4000-8000-00000000abcd}");
    // The parts are count, last time and replay id. An empty trace gives 0 for both numbers, and
    // the id is blank without a replay, otherwise upper case without braces.
    EXPECT_EQ(NavTrace::signature({}, std::nullopt), QStringLiteral("0-0-"));
    EXPECT_EQ(NavTrace::signature({tracePointAt(5), tracePointAt(42)}, std::nullopt), QStringLiteral("2-42-"));
    EXPECT_EQ(NavTrace::signature({tracePointAt(5)}, id), QStringLiteral("1-5-6F1A2B3C-0000-4000-8000-00000000ABCD"));
}

TEST(NavTraceTest, BoundsSkipUnusablePositions)
{
    std::vector<NavTracePoint> points{tracePointAt(0, 47.1, -3.2), tracePointAt(1, std::nan(""), 0),
                                      tracePointAt(2, 95, 0), tracePointAt(3, 46.9, -2.8)};
    // NaN and latitude 95 are both unusable. Had those points been counted, their longitude 0
    // would have moved the east edge from -2.8 to 0.
    const std::optional<NavTrace::Bounds> box = NavTrace::bounds(points);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->south, 46.9);
    EXPECT_EQ(box->north, 47.1);
    EXPECT_EQ(box->west, -3.2);
    EXPECT_EQ(box->east, -2.8);
    EXPECT_FALSE(NavTrace::bounds({tracePointAt(0, std::nan(""), 0)}));
}

TEST(NavTraceTest, TheCacheKeepsTheServersRecordsUnderASafeName)
{
    std::vector<TelemetryPoint> samples(2);
    samples[0].ts = 3000;
    samples[0].lat = 47;
    samples[0].lng = -3;
    samples[0].sog = 5.5;
    samples[0].provider = QStringLiteral("gps");
    // Older than the first sample and given no coordinates: the cache has to keep it in place,
    // neither filtering nor sorting.
    samples[1].ts = 1000;
    const std::optional<std::vector<TelemetryPoint>> back = NavTrace::decodeCache(NavTrace::encodeCache(samples));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, samples) << "in the server's order";
    // An object instead of an array, and a text cut off inside a record, both give no result
    // rather than a partial one.
    EXPECT_FALSE(NavTrace::decodeCache("{\"ts\": 1}"));
    EXPECT_FALSE(NavTrace::decodeCache("[{\"ts\": 1"));
    EXPECT_EQ(NavTrace::cachePath(QStringLiteral("/data/navigation"), QStringLiteral("v-42")),
              QStringLiteral("/data/navigation/trace-v-42.json"));
    // The id becomes part of a file name, so the result must hold no `..` that could lead out of
    // the folder.
    const QString hostile = NavTrace::cachePath(QStringLiteral("/data/navigation"), QStringLiteral("../../etc/passwd"));
    EXPECT_TRUE(hostile.startsWith(u"/data/navigation/trace-"));
    EXPECT_FALSE(hostile.contains(u".."));
}

TEST(NavTraceTest, AHugeTrackWithHolesAndDuplicatesStaysBounded)
{
    std::vector<NavTracePoint> points;
    points.reserve(NavTrace::kLimit + 10);
    qint64 ts = 0;
    for (qint64 i = 0; i < qint64(NavTrace::kLimit) + 10; ++i) {
        // Moving a point 15 s back exceeds the usual 10 s step, so it lands before its predecessor
        // and gives the sort real work.
        ts += i % 997 == 0 ? 3'600'000 : (i % 7 == 0 ? 0 : 10'000); // hours-long holes, duplicated times
        // every fifth point a little early: out of order
        points.push_back(tracePointAt(i % 5 == 0 ? ts - 15'000 : ts, 47 + double(i % 1000) * 1e-4,
                                      i % 1111 == 0 ? std::nan("") : -3));
    }
    // Sorting comes first, so the newest points stand together at the end when the ten surplus
    // ones are dropped.
    NavTrace::sortByTime(points);
    NavTrace::keepNewest(points);
    EXPECT_EQ(points.size(), NavTrace::kLimit);
    // The strict comparison still accepts neighbours with equal times, which the zero steps above
    // produce.
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](auto &a, auto &b) { return a.ts < b.ts; }));
    const std::vector<GeoFeature> features = NavTrace::features(points, QStringLiteral("#011632"), true);
    EXPECT_GT(features.size(), 2u);
    EXPECT_NE(GeoFeature::collection(features).data(), QByteArray("null")) << "no number that JSON cannot write";
}

struct TraceColorCase
{
    const char *name;
    const char *stored;
    const char *theme;
    const char *drawn;
};

void PrintTo(const TraceColorCase &c, std::ostream *os)
{
    *os << c.name;
}

class TraceColorTest : public ::testing::TestWithParam<TraceColorCase>
{
};

// The default colour is the light theme's ink: on a dark map it would hardly show.
TEST_P(TraceColorTest, DrawsTheDefaultInTheThemesInk)
{
    const TraceColorCase &c = GetParam();
    EXPECT_EQ(NavTrace::color(QString::fromUtf8(c.stored), QString::fromUtf8(c.theme)).toStdString(), c.drawn);
}

// The stored default #011632 is exchanged for the ink of the dark and nightRed themes; the other
// two colours come back as stored, letter case included.
INSTANTIATE_TEST_SUITE_P(NavTrace, TraceColorTest, ::testing::Values(
    TraceColorCase{"DefaultOnLight", "#011632", "light", "#011632"},
    TraceColorCase{"DefaultOnDark", "#011632", "dark", "#e3e8ec"},
    TraceColorCase{"DefaultOnNightRed", "#011632", "nightRed", "#ff6b5e"},
    TraceColorCase{"UnknownThemeIsLight", "#011632", "", "#011632"},
    TraceColorCase{"OwnColourOnDark", "#c2255c", "dark", "#c2255c"},
    TraceColorCase{"OwnColourOnLight", "#FFAA00", "light", "#FFAA00"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
