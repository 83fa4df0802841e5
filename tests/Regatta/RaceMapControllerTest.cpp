// The race map: the course, tracks and boats overlays with their properties, the camera that
// follows the set of boats on the map, taps on boats, what goes again after the page forgot it,
// and bad input (a big fleet, boats without position, numbers that are no numbers) on a page-less
// engine that records what it is sent.
#include "RaceScreenHarness.h"

#include "Regatta/RaceMapController.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RaceReplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used below as a coordinate or course that cannot be drawn. It compares unequal even to itself,
// so the tests check what was left out or replaced instead of comparing with it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

/** The features an overlay's arguments hold, a table of points or lines read as the page reads it. */
JSONValue::Array featuresOf(const JSONValue &arguments)
{
    // Looking up a key that is missing gives a null pointer, so both steps are checked and
    // arguments without data end as an empty list at the bottom.
    const JSONValue *data = arguments["data"];
    const JSONValue *type = data ? (*data)["type"] : nullptr;
    const bool points = type && *type == JSONValue("PointTable");
    const bool lines = type && *type == JSONValue("LineTable");
    if (points || lines) {
        // A table keeps its parts in flat lists: the property names once, the positions as
        // longitude, latitude, longitude and so on, and the property values row after row. The
        // lists are dereferenced unchecked, so a table must carry all of them.
        const JSONValue::Array &keys = *(*data)["keys"]->asArray();
        JSONValue::Array coordinates = *(*data)["coordinates"]->asArray();
        const JSONValue::Array &values = *(*data)["values"]->asArray();
        // The scale is optional; without it the coordinates are already degrees and are used as
        // they stand.
        if (const JSONValue *scale = (*data)["scale"]) {
            // steps between whole counts of 1/scale degrees
            double axes[2] = {0, 0};
            // Even indexes are longitudes and odd ones latitudes, so two running sums undo the
            // steps. With a scale of 100, the list -390, 4770, 1, 2 becomes -3.9, 47.7, -3.89,
            // 47.72. The sums are not reset between lines: a line's first position is a step from
            // the last position of the line before.
            for (std::size_t i = 0; i < coordinates.size(); ++i) {
                axes[i % 2] += *coordinates[i].asDouble();
                coordinates[i] = JSONValue(axes[i % 2] / *scale->asDouble());
            }
        }
        // Lines have one entry in counts for each line, holding its number of positions; points
        // have none, so two coordinates make one feature.
        const std::size_t count = lines ? (*data)["counts"]->asArray()->size() : coordinates.size() / 2;
        JSONValue::Array features;
        // Position reached in the shared coordinate list. It lives outside the loop because a line
        // starts where the one before ended.
        std::size_t at = 0;
        for (std::size_t i = 0; i < count; ++i) {
            JSONValue::Object properties;
            // Row i starts at i times the number of keys: with 4 keys, the second feature's values
            // are at indexes 4 to 7.
            for (std::size_t k = 0; k < keys.size(); ++k)
                properties[*keys[k].asString()] = values[i * keys.size() + k];
            JSONValue geometry;
            if (lines) {
                JSONValue::Array positions;
                const auto n = std::size_t(*(*(*data)["counts"]->asArray())[i].asDouble());
                // Both counters advance together: p stops at the end of this line while at carries
                // on into the next one.
                for (std::size_t p = 0; p < n; ++p, ++at)
                    positions.push_back(JSONValue::array({coordinates[2 * at], coordinates[2 * at + 1]}));
                geometry = JSONValue::object({{"type", "LineString"}, {"coordinates", JSONValue(std::move(positions))}});
            } else {
                geometry = JSONValue::object({{"type", "Point"}, {"coordinates", JSONValue::array({coordinates[2 * i], coordinates[2 * i + 1]})}});
            }
            // Rebuilt in the same shape as a plain feature, so the checks below read properties
            // alike whichever form was sent.
            features.push_back(JSONValue::object({{"type", "Feature"}, {"geometry", std::move(geometry)}, {"properties", JSONValue(std::move(properties))}}));
        }
        return features;
    }
    // Not a table: the features are taken from a plain collection, and a missing or malformed list
    // counts as no features.
    const JSONValue *features = data ? (*data)["features"] : nullptr;
    return features && features->asArray() ? *features->asArray() : JSONValue::Array{};
}

// Returns a reference into the feature, which must outlive its use and must have properties. A
// temporary is fine within a single expression, as in the selection checks further down.
const JSONValue &propertiesOf(const JSONValue &feature)
{
    return *feature["properties"];
}

/** Whether `value` holds a null anywhere: what a number that is no number becomes on its way. */
bool holdsNull(const JSONValue &value)
{
    // The value itself counts too, so the recursion ends at a null leaf as well as at a plain
    // number, string or boolean.
    if (value.isNull())
        return true;
    if (const JSONValue::Array *array = value.asArray())
        return std::any_of(array->begin(), array->end(), holdsNull);
    if (const JSONValue::Object *object = value.asObject())
        return std::any_of(object->begin(), object->end(), [](const auto &member) { return holdsNull(member.second); });
    return false;
}

// ---- The pure rules ----

TEST(RaceMapRulesTest, TheCourseIsBothLinesThenTheNumberedMarks)
{
    RaceCourse course = raceStateOf({}).regatta.course;
    // Both settings run over the same course, which shows that the flag changes the dash and not
    // the number or order of the features.
    for (const bool usesStart : {false, true}) {
        course.finishUsesStart = usesStart;
        const JSONValue drawn = GeoFeature::collection(RaceMapRules::courseFeatures(course));
        const JSONValue::Array &features = *drawn["features"]->asArray();
        ASSERT_EQ(features.size(), 4u);
        // The whole object is compared, so the start line must have no dashed property at all, not
        // merely a false one.
        EXPECT_EQ(propertiesOf(features[0]), JSONValue::object({{"color", "#16a34a"}, {"width", 5}}));
        EXPECT_EQ(propertiesOf(features[1]), JSONValue::object({{"color", "#e11d48"}, {"width", 5}, {"dashed", usesStart}}));
        // Longitude comes first in a position, the reverse of the latitude-first order used for
        // boats and track points in this file.
        EXPECT_EQ(*features[1]["geometry"], JSONValue::object({{"type", "LineString"},
                                                               {"coordinates", JSONValue::array({JSONValue::array({-3.94, 47.78}),
                                                                                                 JSONValue::array({-3.93, 47.78})})}}))
            << "the finish line's own points, also when it is the start line";
        // The label joins the mark's rank, counted from one, with its name. Index 3 is the second
        // mark, as the two lines take indexes 0 and 1.
        EXPECT_EQ(propertiesOf(features[3]),
                  JSONValue::object({{"icon", "mark"}, {"color", "#f59e0b"}, {"label", "2 Bravo"}, {"labelSize", 11}}));
    }
    // a line or a mark the page could not place is left out, never sent as a null
    course.startLine.a.lat = kNaN;
    // Each remaining kind of bad number gets its own mark: an infinite longitude here, then a
    // finite latitude beyond the pole at 91.
    course.marks[0].lng = std::numeric_limits<double>::infinity();
    course.marks[1].lat = 91;
    const std::vector<GeoFeature> features = RaceMapRules::courseFeatures(course);
    // Of the four features, the start line and both marks drop out. The finish line stays although
    // the loop left finishUsesStart true, because it is drawn from its own points.
    ASSERT_EQ(features.size(), 1u);
    EXPECT_FALSE(holdsNull(GeoFeature::collection(features)));
}

// One selection and the width and opacity expected for the tracks of boats a and b under it.
struct TrackStyleCase
{
    const char *name;
    // Nothing here means no selection at all, which differs from selecting a boat that has no
    // track.
    std::optional<QString> selected;
    double widthA, opacityA, widthB, opacityB;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct. The other case types below do the same.
void PrintTo(const TrackStyleCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrackStyleTest : public ::testing::TestWithParam<TrackStyleCase>
{
};

TEST_P(TrackStyleTest, TheSelectedTrackStandsOut)
{
    const TrackStyleCase &c = GetParam();
    const QHash<QString, QString> colors = RaceMath::colors({u"a"_s, u"b"_s});
    // Three points a second apart, enough for a line; with no replay time and nothing hidden both
    // tracks are drawn in full.
    const std::vector<RaceTrack> tracks{raceTrackOf(u"a"_s, 0, 3, 1000), raceTrackOf(u"b"_s, 0, 3, 1000)};
    const JSONValue drawn = GeoFeature::collection(RaceMapRules::trackFeatures(tracks, std::nullopt, {}, c.selected, colors));
    const JSONValue::Array &features = *drawn["features"]->asArray();
    ASSERT_EQ(features.size(), 2u);
    // The first track is compared whole, which also fixes the set of properties sent; for the
    // second only the two that depend on the selection are checked.
    EXPECT_EQ(propertiesOf(features[0]), JSONValue::object({{"id", "a"},
                                                           {"color", RaceMath::color(u"a"_s, {u"a"_s, u"b"_s})},
                                                           {"width", c.widthA},
                                                           {"opacity", c.opacityA}}));
    EXPECT_EQ(*propertiesOf(features[1])["width"], JSONValue(c.widthB));
    EXPECT_EQ(*propertiesOf(features[1])["opacity"], JSONValue(c.opacityB));
}

// The style has three levels: 2.5 wide at 0.78 with no selection, 4 at 1 for the selected track,
// 1.5 at 0.42 for the others. The last case shows that a selection matching no track still dims
// both.
INSTANTIATE_TEST_SUITE_P(RaceMapRules, TrackStyleTest,
                         ::testing::Values(TrackStyleCase{"NoSelection", std::nullopt, 2.5, 0.78, 2.5, 0.78},
                                           TrackStyleCase{"ThisOneSelected", u"a"_s, 4, 1, 1.5, 0.42},
                                           TrackStyleCase{"AnotherSelected", u"b"_s, 1.5, 0.42, 4, 1},
                                           TrackStyleCase{"ABoatWithoutTrackSelected", u"z"_s, 1.5, 0.42, 1.5, 0.42}),
                         [](const auto &info) { return std::string(info.param.name); });

// One track of vessel a, the replay time and hidden vessels it is drawn with, and the number of
// positions its line should have.
struct DrawnTrackCase
{
    const char *name;
    std::vector<RaceTrackPoint> points;
    // Milliseconds on the same clock as the points' times; nothing means live, where no point is
    // cut off by time.
    std::optional<double> playbackAt;
    QSet<QString> hidden;
    int drawnPoints; // 0: no line
};

void PrintTo(const DrawnTrackCase &c, std::ostream *os)
{
    *os << c.name;
}

class DrawnTrackTest : public ::testing::TestWithParam<DrawnTrackCase>
{
};

TEST_P(DrawnTrackTest, ATrackIsDrawnUpToTheReplayTimeWithTwoPointsAtLeast)
{
    const DrawnTrackCase &c = GetParam();
    // The colours are passed empty on purpose, so the vessel is unknown to them and the fallback
    // colour is what the last check sees.
    const std::vector<GeoFeature> features =
        RaceMapRules::trackFeatures({RaceTrack{u"a"_s, c.points}}, c.playbackAt, c.hidden, std::nullopt, {});
    if (c.drawnPoints == 0) {
        // Too few points means no feature at all, not a line with one position or none.
        EXPECT_TRUE(features.empty());
        return;
    }
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(std::get<GeoFeature::Line>(features.front().geometry).positions.size(), std::size_t(c.drawnPoints));
    EXPECT_EQ(*features.front().properties.at(u"color"_s).asString(), RaceMath::color(u"a"_s, {})) << "a vessel outside the fleet";
}

// Fixes at 1000, 2000 and 3000 ms. A fix at exactly the replay time counts: at 1999 one point is
// reached and no line is drawn, at 2000 there are two.
const std::vector<RaceTrackPoint> kThreePoints{{1000, 47.1, -3, {}, {}}, {2000, 47.2, -3, {}, {}}, {3000, 47.3, -3, {}, {}}};

// Bad points are dropped before the two-point minimum is applied. Of four points with a latitude
// that is no number and one of 95, the first and last still make a line; with one good point left
// there is none.
INSTANTIATE_TEST_SUITE_P(
    RaceMapRules, DrawnTrackTest,
    ::testing::Values(DrawnTrackCase{"LiveAllPoints", kThreePoints, std::nullopt, {}, 3},
                      DrawnTrackCase{"OnePointByTheReplayTimeIsNoLine", kThreePoints, 1999.0, {}, 0},
                      DrawnTrackCase{"TwoPointsByTheReplayTime", kThreePoints, 2000.0, {}, 2},
                      DrawnTrackCase{"HiddenIsLeftOut", kThreePoints, std::nullopt, {u"a"_s}, 0},
                      DrawnTrackCase{"PointsOffTheGlobeLeftOut",
                                     {{1000, 47.1, -3, {}, {}}, {2000, kNaN, -3, {}, {}}, {3000, 95, -3, {}, {}}, {4000, 47.4, -3, {}, {}}},
                                     std::nullopt, {}, 2},
                      DrawnTrackCase{"OneDrawablePointIsNoLine", {{1000, 47.1, -3, {}, {}}, {2000, kNaN, kNaN, {}, {}}}, std::nullopt, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A replay moving forward extends the drawn lines: each line that goes on, from its last
// drawn position, makes with the line drawn before the whole drawing at the new replay time.
struct TrackExtensionCase
{
    const char *name;
    std::vector<RaceTrackPoint> points;
    // Replay times in milliseconds, before and after the move; after may be the earlier one, for a
    // jump backwards.
    double before;
    double after;
    QSet<QString> hidden;
    /** The extension's positions; none when the tracks must be drawn whole. */
    std::optional<std::size_t> extended;
};

void PrintTo(const TrackExtensionCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrackExtensionTest : public ::testing::TestWithParam<TrackExtensionCase>
{
};

TEST_P(TrackExtensionTest, TheNewPointsGoOnFromTheLastDrawnOne)
{
    const TrackExtensionCase &c = GetParam();
    const std::vector<RaceTrack> tracks{RaceTrack{u"a"_s, c.points}};
    // Turns a replay time into the list trackExtension takes, with one drawn count per track in
    // the order of the tracks; here there is a single track.
    const auto drawnAt = [&tracks](double at) { return std::vector<qsizetype>{RaceMapRules::drawnCount(tracks[0], at)}; };
    const std::optional<std::vector<GeoFeature>> added =
        RaceMapRules::trackExtension(tracks, drawnAt(c.before), drawnAt(c.after), c.hidden);
    // Two different answers must not be confused: no value asks for the tracks to be drawn whole,
    // while an empty list says that the drawn lines are already right.
    ASSERT_EQ(added.has_value(), c.extended.has_value());
    if (!added)
        return;
    if (*c.extended == 0) {
        EXPECT_TRUE(added->empty());
        return;
    }
    ASSERT_EQ(added->size(), 1u);
    EXPECT_EQ(*added->front().properties.at(u"id"_s).asString(), u"a"_s) << "named as the drawn line";
    const auto &positions = std::get<GeoFeature::Line>(added->front().geometry).positions;
    // The count includes the position shared with the drawn line, so one new fix gives 2 positions
    // and three new fixes give 4.
    ASSERT_EQ(positions.size(), *c.extended);
    // the drawn line, less its last position, then the extension: the whole line at the new time
    std::vector<GeoPosition> joined =
        std::get<GeoFeature::Line>(RaceMapRules::trackFeatures(tracks, c.before, {}, std::nullopt, {}).front().geometry).positions;
    // The extension's first position repeats the last drawn one, so it is skipped when joining.
    // From 2000 to 3000 the drawn line holds 47.1 and 47.2, the extension 47.2 and 47.3, and the
    // joined line has three positions, not four.
    joined.insert(joined.end(), positions.begin() + 1, positions.end());
    EXPECT_EQ(joined, std::get<GeoFeature::Line>(RaceMapRules::trackFeatures(tracks, c.after, {}, std::nullopt, {}).front().geometry).positions);
}

// Five fixes one second apart, so a replay time of n thousand milliseconds has reached n of them.
const std::vector<RaceTrackPoint> kFivePoints{{1000, 47.1, -3, {}, {}}, {2000, 47.2, -3, {}, {}}, {3000, 47.3, -3, {}, {}},
                                              {4000, 47.4, -3, {}, {}}, {5000, 47.5, -3, {}, {}}};

// A whole drawing is needed in two cases: going back, as an extension cannot shorten a line, and
// going on from 1000, when a single fix was reached and no line exists yet. Where the fixes at
// 3000 and 4000 cannot be drawn, the extension runs from 47.2 straight to 47.5.
INSTANTIATE_TEST_SUITE_P(
    RaceMapRules, TrackExtensionTest,
    ::testing::Values(TrackExtensionCase{"OnePointOn", kFivePoints, 2000, 3000, {}, 2},
                      TrackExtensionCase{"ThreePointsOn", kFivePoints, 2000, 5000, {}, 4},
                      TrackExtensionCase{"WithinTheSameFix", kFivePoints, 2000, 2999, {}, 0},
                      TrackExtensionCase{"BackInTimeIsDrawnWhole", kFivePoints, 4000, 2000, {}, std::nullopt},
                      TrackExtensionCase{"AFirstLineIsDrawnWhole", kFivePoints, 1000, 3000, {}, std::nullopt},
                      TrackExtensionCase{"AHiddenTrackAddsNothing", kFivePoints, 2000, 4000, {u"a"_s}, 0},
                      TrackExtensionCase{"GoesOnFromTheLastDrawablePoint",
                                         {{1000, 47.1, -3, {}, {}}, {2000, 47.2, -3, {}, {}}, {3000, kNaN, -3, {}, {}},
                                          {4000, 95, -3, {}, {}}, {5000, 47.5, -3, {}, {}}},
                                         3000, 5000, {}, 2},
                      TrackExtensionCase{"OnlyUndrawablePointsAddNothing",
                                         {{1000, 47.1, -3, {}, {}}, {2000, 47.2, -3, {}, {}}, {3000, kNaN, -3, {}, {}}},
                                         2000, 3000, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RaceMapRulesTest, BoatsAreHullsTurnedToTheirCourse)
{
    // The ids are given here as b, a, c, while the colour expected below is worked out from a, b,
    // c: a boat's colour must not depend on the order the fleet arrives in.
    const QHash<QString, QString> colors = RaceMath::colors({u"b"_s, u"a"_s, u"c"_s});
    // In turn: a boat with everything, one without a course, one without a position, one whose
    // longitude is no number and one whose course is no number. The last two differ: a bad
    // position drops the boat, a bad course only leaves it unturned.
    const std::vector<RegattaBoat> boats{raceBoat(u"b"_s, 47.7, -3.9, 250), raceBoat(u"a"_s, 47.8, -3.8), raceBoat(u"c"_s),
                                         raceBoat(u"d"_s, 47.6, kNaN, 10), raceBoat(u"e"_s, 47.5, -3.7, kNaN)};
    const JSONValue drawn = GeoFeature::collection(RaceMapRules::boatFeatures(boats, u"a"_s, colors));
    const JSONValue::Array &features = *drawn["features"]->asArray();
    ASSERT_EQ(features.size(), 3u) << "the boats without a position the page can take are left out";
    // Features keep the order of the boats given, not the sorted order of the signature, so b
    // comes first and e third.
    EXPECT_EQ(propertiesOf(features[0]), JSONValue::object({{"id", "b"},
                                                           {"icon", "boat"},
                                                           {"color", RaceMath::color(u"b"_s, {u"a"_s, u"b"_s, u"c"_s})},
                                                           {"rotation", 250},
                                                           {"size", 1},
                                                           {"label", "Bateau b"},
                                                           {"labelSize", 11}}));
    EXPECT_EQ(*propertiesOf(features[1])["rotation"], JSONValue(0)) << "no course: bow up";
    EXPECT_EQ(*propertiesOf(features[1])["size"], JSONValue(1.3)) << "the selected boat";
    EXPECT_EQ(*propertiesOf(features[2])["rotation"], JSONValue(0)) << "a course that is no number";
    EXPECT_FALSE(holdsNull(drawn));

    // The signature joins the sorted ids of the boats that can be drawn, so c and d are missing
    // from it just as they are from the features.
    EXPECT_EQ(RaceMapRules::signature(boats), u"a:b:e"_s);
    // The same set in another order must give the same text, or the camera would move whenever the
    // server listed the boats differently.
    EXPECT_EQ(RaceMapRules::signature({raceBoat(u"a"_s, 1, 1), raceBoat(u"b"_s, 1, 1)}),
              RaceMapRules::signature({raceBoat(u"b"_s, 1, 1), raceBoat(u"a"_s, 1, 1)}));
    // A vessel listed twice must get the same colour from the table of the whole fleet as from the
    // lookup of a single vessel.
    EXPECT_EQ(RaceMath::colors({u"a"_s, u"b"_s, u"a"_s}).value(u"b"_s), RaceMath::color(u"b"_s, {u"a"_s, u"b"_s, u"a"_s}));
}

TEST(RaceMapRulesTest, TheMapOpensOnTheCourseElseOnTheFirstBoatWithALatitude)
{
    // With no race state there is neither a course nor a boat to open on, so the fixed position
    // and the wide zoom of 6 are used; a place found from the race opens at 12.
    EXPECT_EQ(JSONValue(RaceMapRules::initialValues(std::nullopt)),
              JSONValue::object({{"lat", 46.16}, {"lon", -1.15}, {"zoom", 6}, {"base", "standard"}}));
    // the Glénan course spans 47.72–47.80 N, 3.98–3.90 W: its middle, wherever the boats lie
    const JSONValue opening(RaceMapRules::initialValues(raceStateOf({raceBoat(u"b"_s, 45.0, -1.5)})));
    // The middle of the course's box: (47.72 + 47.80) / 2 = 47.76 and (-3.98 - 3.90) / 2 = -3.94.
    // The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(*opening["lat"]->asDouble(), 47.76, 1e-9);
    EXPECT_NEAR(*opening["lon"]->asDouble(), -3.94, 1e-9);
    EXPECT_EQ(*opening["zoom"], JSONValue(12));

    // a course the page could not place: the first boat with a latitude
    const auto withoutCourse = [](std::vector<RegattaBoat> boats) {
        RaceState state = raceStateOf(std::move(boats));
        // Both ends of both lines lose their latitude and the list of marks is empty, so nothing
        // of the course is left to take a middle from.
        state.regatta.course = {{{kNaN, 0}, {kNaN, 0}}, {{kNaN, 0}, {kNaN, 0}}, false, false, {}};
        return state;
    };
    // Boat a has no position and is passed over; the search goes on to b instead of giving up at
    // the first boat.
    EXPECT_EQ(JSONValue(RaceMapRules::initialValues(withoutCourse({raceBoat(u"a"_s), raceBoat(u"b"_s, 47.7, -3.9)}))),
              JSONValue::object({{"lat", 47.7}, {"lon", -3.9}, {"zoom", 12}, {"base", "standard"}}));
    // The missing longitude is filled with the default one while the zoom is still the close one,
    // since a latitude was found.
    EXPECT_EQ(JSONValue(RaceMapRules::initialValues(withoutCourse({raceBoat(u"a"_s, 47.7)}))),
              JSONValue::object({{"lat", 47.7}, {"lon", -1.15}, {"zoom", 12}, {"base", "standard"}}))
        << "only the latitude is looked for";
    // A latitude that is no number counts as none, so the default comes back even though this boat
    // has a usable longitude.
    EXPECT_EQ(*RaceMapRules::initialValues(withoutCourse({raceBoat(u"a"_s, kNaN, 3)})).at(u"lat"_s).asDouble(), 46.16);
}

// An event from the page as its type and JSON text, with the boat it should name, if any.
struct TapCase
{
    const char *name;
    // The type is handed over beside the body, which is why several bodies can leave theirs out.
    const char *type;
    const char *body;
    std::optional<QString> boat;
};

void PrintTo(const TapCase &c, std::ostream *os)
{
    *os << c.name;
}

class TapTest : public ::testing::TestWithParam<TapCase>
{
};

TEST_P(TapTest, ATapNamesTheFirstBoatUnderIt)
{
    const TapCase &c = GetParam();
    const std::optional<JSONValue> body = JSONValue::from(QByteArray(c.body));
    // The text must parse, so that a case expecting no boat is turned down for its shape and not
    // for a typing error in its JSON.
    ASSERT_TRUE(body) << c.body;
    EXPECT_EQ(RaceMapRules::tappedBoat(QString::fromLatin1(c.type), *body), c.boat);
}

// Hits that are not a boat are skipped, whatever their shape, but the first boat hit decides: when
// its id is the number 7 and not text, the result is no boat, and the b behind it is not tried. An
// id may stand on the hit itself or in its properties.
INSTANTIATE_TEST_SUITE_P(
    RaceMapRules, TapTest,
    ::testing::Values(
        TapCase{"ATrackThenABoat", "tap",
                R"({"type":"tap","hits":[{"overlay":"regatta-tracks","id":"a"},{"overlay":"regatta-boats","id":"b"}]})", u"b"_s},
        TapCase{"TheIdOfItsProperties", "tap", R"({"hits":[{"overlay":"regatta-boats","properties":{"id":"c"}}]})", u"c"_s},
        TapCase{"AFirstBoatHitWithoutId", "tap",
                R"({"hits":[{"overlay":"regatta-boats","id":7},{"overlay":"regatta-boats","id":"b"}]})", std::nullopt},
        TapCase{"OnlyOtherOverlays", "tap", R"({"hits":[{"overlay":"regatta-course","id":"m1"}]})", std::nullopt},
        TapCase{"NoHits", "tap", R"({"type":"tap","hits":[]})", std::nullopt},
        TapCase{"HitsNotAList", "tap", R"({"type":"tap","hits":{"overlay":"regatta-boats","id":"b"}})", std::nullopt},
        TapCase{"HitsOfEveryShape", "tap", R"({"hits":[null,3,"b",[],{},{"overlay":null},{"overlay":"regatta-boats","id":"b"}]})", u"b"_s},
        TapCase{"ABodyThatIsNoObject", "tap", R"([{"overlay":"regatta-boats","id":"b"}])", std::nullopt},
        TapCase{"AnEmptyBody", "tap", R"({})", std::nullopt},
        TapCase{"AnotherEvent", "longPress", R"({"hits":[{"overlay":"regatta-boats","id":"b"}]})", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The controller ----

class RaceMapControllerTest : public RaceScreenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the controller built below needs the screen.
        RaceScreenFixture::SetUp();
        auto made = std::make_unique<MapEngine>(u"regatta"_s);
        // Ownership moves to the controller a few lines down; this plain pointer is kept so the
        // tests can still act as the page.
        page = made.get();
        // Takes the place of a web page: it records the call and answers true at once. The
        // arguments come by value, so the coroutine holds its own copy.
        page->setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.emplace_back(function, std::move(arguments));
            co_return JSONValue(true);
        });
        // Most tests start with a page that is ready; the ones about waiting or reloading switch
        // this off themselves.
        page->setReady(true);
        map = std::make_unique<RaceMapController>(*screen, std::move(made));
    }

    void TearDown() override
    {
        // The controller refers to the screen, so it goes before the base fixture is torn down. It
        // takes the engine with it, and page must not be used afterwards.
        map.reset();
        RaceScreenFixture::TearDown();
    }

    /** The overlays and commands sent since the last call, in order ("setOverlay:<id>", "camera"...). */
    QStringList sentSince()
    {
        // Spins first, so that drawings still waiting to run are counted in this batch and do not
        // turn up in the next one.
        TestAsync::spin();
        QStringList names;
        for (std::size_t i = m_seen; i < calls.size(); ++i) {
            const auto &[name, arguments] = calls[i];
            // An overlay's id is added to the name so that one comparison checks which overlays
            // were sent and in what order.
            names.append(name == u"setOverlay" ? name + u':' + *arguments["id"]->asString() : name);
        }
        // Marks the calls as read. Tests that ignore the result call this only to start the next
        // check from a clean slate.
        m_seen = calls.size();
        return names;
    }

    /** The arguments of the last call of `function` (for "setOverlay", of that overlay). */
    JSONValue last(const QString &function, const QString &overlay = {})
    {
        // Searches all recorded calls from the newest back, including those sentSince has already
        // reported. It does not spin, so pending drawings must be let through first.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->first == function && (overlay.isEmpty() || *it->second["id"]->asString() == overlay))
                return it->second;
        }
        // No such call gives a null value, which a test can check before reading members from it.
        return {};
    }

    // Not owned; valid while map is.
    MapEngine *page = nullptr;
    std::unique_ptr<RaceMapController> map;

private:
    // Index of the first call sentSince has not reported yet.
    std::size_t m_seen = 0;
};

TEST_F(RaceMapControllerTest, SetUpConfiguresListensAndDrawsOnceReady)
{
    // Undoes the fixture's default, so the race arrives and the screen is set up while the page
    // cannot take anything yet.
    page->setReady(false);
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 47.7, -3.9)}), {});
    map->setup();
    EXPECT_EQ(page->listenerCount(), 1);
    EXPECT_TRUE(screen->shown());
    EXPECT_TRUE(sentSince().isEmpty()) << "nothing before the page is ready";
    page->setReady(true);
    // Tracks follow the course and boats come last; the camera is moved after the three overlays.
    EXPECT_EQ(sentSince(), QStringList({u"setOverlay:regatta-course"_s, u"setOverlay:regatta-tracks"_s,
                                        u"setOverlay:regatta-boats"_s, u"fitBounds"_s}));
    // the course and the boat south-east of it, with the margin all round
    EXPECT_EQ(last(u"fitBounds"_s),
              JSONValue::object({{"south", 47.7}, {"west", -3.98}, {"north", 47.8}, {"east", -3.9},
                                 {"padding", JSONValue::object({{"top", 40}, {"right", 40}, {"bottom", 40}, {"left", 40}})},
                                 {"maxZoom", 14}}));
    // The signature remembers which boats the camera was framed on. It is compared at later
    // drawings, which is why showing the screen again does not move the camera.
    EXPECT_EQ(screen->fittedSignature(), u"a"_s);

    // shown again: the same listener's id is dropped first, one handler stays
    map->disappear();
    EXPECT_EQ(page->listenerCount(), 0);
    map->setup();
    // Called twice without leaving in between: a second handler here would make a tap toggle the
    // selection twice, and so do nothing.
    map->setup();
    EXPECT_EQ(page->listenerCount(), 1);
    EXPECT_TRUE(sentSince().isEmpty()) << "the page holds it all already; the camera stays";
}

TEST_F(RaceMapControllerTest, WithoutARaceNothingIsSent)
{
    map->setup();
    // Neither setting up nor an explicit drawing may send empty overlays or a camera move when
    // there is no race state.
    map->draw();
    EXPECT_TRUE(sentSince().isEmpty());
}

// One change of the fleet or of the hidden vessels, with the camera command and signature expected
// after it.
struct CameraStep
{
    const char *what;
    std::vector<RegattaBoat> boats;
    QSet<QString> hidden;
    const char *command; // nullptr: none
    const char *signature;
};

TEST_F(RaceMapControllerTest, TheCameraFollowsTheSetOfBoatsOnTheMapNeverTheirMoves)
{
    // The steps build on one another: whether the camera moves depends on the signature the step
    // before left behind, so their order matters. The last step sends no fit, so the bounds
    // checked after the loop come from the step before it: 47.61 and -4.01, not 47.62 and -4.02.
    const std::vector<CameraStep> steps{
        {"no boat has a position: the course", {raceBoat(u"b"_s), raceBoat(u"a"_s)}, {}, "fitBounds", ""},
        {"one gets a position", {raceBoat(u"b"_s, 47.7, -3.9), raceBoat(u"a"_s)}, {}, "fitBounds", "b"},
        {"a second one", {raceBoat(u"b"_s, 47.7, -3.9), raceBoat(u"a"_s, 47.6, -4.0)}, {}, "fitBounds", "a:b"},
        {"both move", {raceBoat(u"b"_s, 47.71, -3.91), raceBoat(u"a"_s, 47.61, -4.01)}, {}, nullptr, "a:b"},
        {"one hidden", {raceBoat(u"b"_s, 47.71, -3.91), raceBoat(u"a"_s, 47.61, -4.01)}, {u"b"_s}, "fitBounds", "a"},
        {"shown again", {raceBoat(u"b"_s, 47.71, -3.91), raceBoat(u"a"_s, 47.61, -4.01)}, {}, "fitBounds", "a:b"},
        {"all hidden: the course", {raceBoat(u"b"_s, 47.71, -3.91), raceBoat(u"a"_s, 47.61, -4.01)}, {u"a"_s, u"b"_s},
         "fitBounds", ""},
        {"the same shown again", {raceBoat(u"b"_s, 47.71, -3.91), raceBoat(u"a"_s, 47.61, -4.01)}, {}, "fitBounds", "a:b"},
        {"they move on", {raceBoat(u"b"_s, 47.72, -3.92), raceBoat(u"a"_s, 47.62, -4.02)}, {}, nullptr, "a:b"},
    };
    map->setup();
    qint64 t = kRaceScreenNow;
    for (const CameraStep &step : steps) {
        std::vector<RegattaBoat> boats = step.boats;
        // Reports come three seconds apart, so the boats' data changes even where the set of boats
        // does not.
        t += 3000;
        for (RegattaBoat &boat : boats) {
            if (boat.lat)
                boat.timestamp = t; // a fresh report: the boats' times changed
        }
        regattas->adoptRefresh(raceStateOf(boats), {});
        // The hidden vessels change after the refresh, before anything is read back, so what both
        // send is judged as one step.
        regattas->setHiddenVessels(step.hidden);
        const QStringList sent = sentSince();
        // Either command moves the camera, so a step that expects none must see neither.
        const bool fitted = sent.contains(u"camera"_s) || sent.contains(u"fitBounds"_s);
        EXPECT_EQ(fitted, step.command != nullptr) << step.what;
        if (step.command) {
            EXPECT_TRUE(sent.contains(QString::fromLatin1(step.command))) << step.what;
        }
        EXPECT_EQ(screen->fittedSignature(), QString::fromLatin1(step.signature)) << step.what;
        const bool allHidden = step.hidden.size() == 2;
        // The boats must be redrawn even when the camera stays. Excused are the step with both
        // boats hidden and the first step, where no boat has a position.
        EXPECT_TRUE(sent.contains(u"setOverlay:regatta-boats"_s) || allHidden || !step.boats[0].lat) << step.what;
    }
    // the course (47.72–47.80 N, 3.98–3.90 W) and both boats
    EXPECT_EQ(last(u"fitBounds"_s),
              JSONValue::object({{"south", 47.61}, {"west", -4.01}, {"north", 47.8}, {"east", -3.9},
                                 {"padding", JSONValue::object({{"top", 40}, {"right", 40}, {"bottom", 40}, {"left", 40}})},
                                 {"maxZoom", 14}}));
}

TEST_F(RaceMapControllerTest, TheCameraFramesWhatThePanelsLeaveOfTheMap)
{
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 47.7, -3.9)}), {});
    map->setup();
    (void)sentSince();
    // the toolbar over the top, the leaderboard down the right, the replay bar along the bottom
    map->setCovered(64, 310, 90, 0);
    EXPECT_EQ(sentSince(), QStringList({u"fitBounds"_s})) << "framed again at once";
    // The margin of 40 is added to what each side has covered: 64 + 40 = 104, 310 + 40 = 350, 90 +
    // 40 = 130, and 40 alone on the left. The arguments run top, right, bottom, left.
    EXPECT_EQ(*last(u"fitBounds"_s)["padding"],
              JSONValue::object({{"top", 104}, {"right", 350}, {"bottom", 130}, {"left", 40}}));
    map->setCovered(64, 310, 90, 0);
    EXPECT_TRUE(sentSince().isEmpty()) << "the same panels frame nothing again";
    // The boats are the same as before, so this shows that a change of the covered area is enough
    // to frame again.
    map->setCovered(64, 0, 90, 0);
    EXPECT_EQ(*last(u"fitBounds"_s)["padding"], JSONValue::object({{"top", 104}, {"right", 40}, {"bottom", 130}, {"left", 40}}))
        << "the leaderboard closed";
}

TEST_F(RaceMapControllerTest, BeforeTheStartTheCourseIsFramedWhereverTheBoatsLie)
{
    // boats in their home ports across the bay, the start in an hour
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 46.15, -1.15), raceBoat(u"b"_s, 43.48, -1.56)},
                                       double(kRaceScreenNow + 3'600'000)),
                           {});
    map->setup();
    (void)sentSince();
    // The four sides are exactly those of the course. Had the boats counted, the south side would
    // be 43.48 and the east side -1.15.
    const JSONValue course = last(u"fitBounds"_s);
    EXPECT_EQ(*course["south"], JSONValue(47.72));
    EXPECT_EQ(*course["west"], JSONValue(-3.98));
    EXPECT_EQ(*course["north"], JSONValue(47.8));
    EXPECT_EQ(*course["east"], JSONValue(-3.9));
}

TEST_F(RaceMapControllerTest, AReplayKeepsItsFleetInView)
{
    // two boats sailing east from 47.7 N, 4.0 W at a thousandth of a degree a minute, for two hours
    const double start = double(kRaceScreenNow - 7'200'000);
    // Each track has 120 fixes a minute apart, so the last one lies 119 minutes after the start.
    // The live boats sit further east, at -3.88, and the second track runs a hundredth of a degree
    // south of the first.
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 47.7, -3.88), raceBoat(u"b"_s, 47.69, -3.88)}, start),
                           {raceTrackOf(u"a"_s, start, 120, 60'000), raceTrackOf(u"b"_s, start, 120, 60'000, 47.69)});
    map->setup();
    (void)sentSince();
    const auto framed = [&] {
        // Reads the latest fit sent, however long ago. When a step sends none, the boats are
        // checked against the frame the camera still has.
        const JSONValue fit = last(u"fitBounds"_s);
        return RaceMapRules::GeoBox{*fit["south"]->asDouble(), *fit["west"]->asDouble(), *fit["north"]->asDouble(),
                                    *fit["east"]->asDouble()};
    };
    // the replay opens framed on its own boats, and as they sail every one stays in the frame
    regattas->setPlaybackAt(start);
    EXPECT_TRUE(sentSince().contains(u"fitBounds"_s)) << "a replay frames its fleet";
    int framings = 0;
    // Steps of five minutes from 0 to 115, so 24 in all, during which the boats sail about 0.115
    // degrees east.
    for (double at = start; at <= start + 7'000'000; at += 300'000) {
        regattas->setPlaybackAt(at);
        framings += int(sentSince().count(u"fitBounds"_s));
        const RaceMapRules::GeoBox box = framed();
        for (const RegattaBoat &boat : screen->displayedBoats()) {
            // A boat may have no position at the replay time; only placed ones can be held to the
            // frame.
            if (boat.lat && boat.lng) {
                EXPECT_TRUE(box.holds(*boat.lat, *boat.lng)) << boat.vesselId.toStdString() << " at " << (at - start) / 60'000 << " min";
            }
        }
    }
    // Fewer than 10 framings over the 24 steps leaves room for the fleet to outgrow its frame, but
    // fails if the camera follows each step.
    EXPECT_LT(framings, 10) << "framed again only as the fleet leaves the frame, never at each step";
    // back to live: framed on the live fleet again
    regattas->setPlaybackAt(std::nullopt);
    EXPECT_TRUE(sentSince().contains(u"fitBounds"_s));
}

TEST_F(RaceMapControllerTest, ATapTogglesTheBoatsSelectionAndRedraws)
{
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 47.7, -3.9), raceBoat(u"b"_s, 47.6, -3.8)}),
                           {raceTrackOf(u"a"_s, 0, 3, 1000), raceTrackOf(u"b"_s, 0, 3, 1000)});
    map->setup();
    (void)sentSince();
    // Posts the raw message as the page would, so the listener, the parsing and the tap rule are
    // tested together.
    const auto tap = [&](const char *body) { page->postFromPage(QString::fromLatin1(body)); };
    // The track of a lies on top of the hits, yet the boat b is chosen: only hits on the boats
    // overlay select.
    tap(R"({"type":"tap","hits":[{"overlay":"regatta-tracks","id":"a"},{"overlay":"regatta-boats","id":"b"}]})");
    EXPECT_EQ(screen->selectedBoat(), u"b"_s);
    EXPECT_EQ(sentSince(), QStringList({u"setOverlay:regatta-tracks"_s, u"setOverlay:regatta-boats"_s}))
        << "the course is as it was";
    // Index 1 is b, the second boat of the refresh. It gets the selected size, and its track the
    // selected width of 4.
    EXPECT_EQ(*propertiesOf(featuresOf(last(u"setOverlay"_s, u"regatta-boats"_s))[1])["size"], JSONValue(1.3));
    EXPECT_EQ(*propertiesOf(featuresOf(last(u"setOverlay"_s, u"regatta-tracks"_s))[1])["width"], JSONValue(4));
    tap(R"({"type":"tap","hits":[{"overlay":"regatta-boats","id":"a"}]})");
    EXPECT_EQ(screen->selectedBoat(), u"a"_s);
    tap(R"({"type":"tap","hits":[{"overlay":"regatta-boats","properties":{"id":"a"}}]})");
    EXPECT_FALSE(screen->selectedBoat()) << "a second tap clears it";
    // Nothing is selected before these three, so a hit on the course, a list that is no list or a
    // missing one would show up as a selection if it were taken for a boat.
    tap(R"({"type":"tap","hits":[{"overlay":"regatta-course","id":"m1"}]})");
    tap(R"({"type":"tap","hits":"regatta-boats"})");
    tap(R"({"type":"tap"})");
    EXPECT_FALSE(screen->selectedBoat()) << "beside the boats nothing changes";

    map->disappear();
    // The same message that selected a earlier; with the listener gone it must have no effect.
    tap(R"({"type":"tap","hits":[{"overlay":"regatta-boats","id":"a"}]})");
    EXPECT_FALSE(screen->selectedBoat()) << "the screen away, taps are not handled";
}

TEST_F(RaceMapControllerTest, APageThatForgotGetsEveryOverlayAtTheNextDrawing)
{
    const double start = double(kRaceScreenNow - 600'000);
    // 61 fixes ten seconds apart cover the ten minutes from the start to now exactly.
    regattas->adoptRefresh(raceStateOf({raceBoat(u"a"_s, 47.7, -3.9)}, start), {raceTrackOf(u"a"_s, start, 61, 10'000)});
    map->setup();
    (void)sentSince();
    // Asks for a drawing with nothing changed: what was sent before is compared, and equal
    // overlays are not sent again.
    map->draw();
    EXPECT_TRUE(sentSince().isEmpty()) << "the same map costs the page nothing";

    // a new style holds none of the overlays
    page->postFromPage(uR"({"type":"styleLoaded"})"_s);
    EXPECT_TRUE(sentSince().isEmpty()) << "nothing is redrawn at that moment";
    // The loss is only noted when the style loads; the overlays go out with the next drawing,
    // whoever asks for it.
    map->draw();
    EXPECT_EQ(sentSince(), QStringList({u"setOverlay:regatta-course"_s, u"setOverlay:regatta-tracks"_s,
                                        u"setOverlay:regatta-boats"_s}))
        << "the camera is not brought back";

    // a page that reloads during a replay gets the three again at the next tick; the replay's
    // first tick frames its fleet
    screen->setPlaying(true);
    time.advance(250ms);
    // The course does not depend on the replay time and the page still holds it, so only tracks
    // and boats are sent with the fit.
    EXPECT_EQ(sentSince(), QStringList({u"setOverlay:regatta-tracks"_s, u"setOverlay:regatta-boats"_s, u"fitBounds"_s}));
    // Going from not ready to ready stands for a reload: the page has lost its overlays, the
    // course included.
    page->setReady(false);
    page->setReady(true);
    time.advance(250ms);
    // The course is back in the list, but there is no fit: a reload alone does not frame the fleet
    // again.
    EXPECT_EQ(sentSince(), QStringList({u"setOverlay:regatta-course"_s, u"setOverlay:regatta-tracks"_s,
                                        u"setOverlay:regatta-boats"_s}));
    // a tick that brings no track a new point moves no boat either: the page is sent nothing
    const double at = *regattas->playbackAt();
    // One millisecond further, with fixes ten seconds apart.
    regattas->setPlaybackAt(at + 1);
    EXPECT_TRUE(sentSince().isEmpty());
    screen->setPlaying(false);
}

// A full fleet with long tracks, boats without position, tracks that start after the replay
// time and a race across 180°: every drawing is sent whole, with numbers only.
TEST_F(RaceMapControllerTest, ABigFleetAcrossTheAntimeridianSendsNumbersOnly)
{
    const double start = double(kRaceScreenNow - 6'000'000);
    std::vector<RegattaBoat> boats;
    std::vector<RaceTrack> tracks;
    for (int i = 0; i < 133; ++i) {
        // Padded to three digits, v000 to v132, so that sorting the ids as text keeps the order of
        // the numbers.
        const QString id = u"v%1"_s.arg(i, 3, 10, QChar(u'0'));
        // Leaves out i = 0, 10 and so on up to 130: 14 boats, so 133 - 14 = 119 have a position
        // and a track.
        if (i % 10 == 0) {
            boats.push_back(raceBoat(id)); // no position, no track
            continue;
        }
        // Boats lie a hundredth of a degree apart. Above i = 60 a full turn is taken off: i = 61
        // gives 179.5 + 0.61 - 360 = -179.89, on the far side of the antimeridian.
        const double lon = 179.5 + 0.01 * i - (i > 60 ? 360 : 0);
        // Every seventh placed boat has no course; the others turn by 2.5 degrees for each step of
        // i, up to 330.
        boats.push_back(raceBoat(id, -17 + 0.01 * i, lon, i % 7 == 0 ? std::optional<double>() : std::optional<double>(i * 2.5)));
        // the later boats' tracks start after the replay time used below
        RaceTrack track = raceTrackOf(id, start + (i > 100 ? 3'000'000 : 0), 1200, 2500, -17 + 0.01 * i);
        // The helper's tracks begin at 4.0 W, so adding 4.0 leaves the distance sailed, which is
        // then laid on from the boat's own longitude. Wrapping keeps a track that crosses 180°
        // within range.
        for (RaceTrackPoint &point : track.points)
            point.lng = RaceReplay::wrappedLongitude(lon + (point.lng + 4.0));
        tracks.push_back(std::move(track));
    }
    map->setup();
    regattas->adoptRefresh(raceStateOf(boats, start), tracks);
    ASSERT_EQ(regattas->tracks().size(), 119u);
    // 1200 fixes went in for each boat; the store cuts them to the cap for a fleet of 119.
    EXPECT_EQ(qsizetype(regattas->tracks().front().points.size()), RaceMath::pointCap(119)) << "thinned by the store";
    // Later than the start of the early tracks and well before the late ones, which begin at
    // 3,000,000 ms.
    regattas->setPlaybackAt(start + 1'000'000);
    (void)sentSince();
    // Goes over all calls since setup, so the live drawings are checked along with the replay.
    for (const auto &[name, arguments] : calls)
        EXPECT_FALSE(holdsNull(arguments)) << name.toStdString();
    const JSONValue::Array &shownBoats = featuresOf(last(u"setOverlay"_s, u"regatta-boats"_s));
    EXPECT_EQ(shownBoats.size(), 119u - 29u) << "placed boats only: 14 without position, 29 whose tracks start later";
    // A track that starts after the replay time has no point to draw yet, so the same 29 are
    // missing here: i from 101 to 132 is 32 boats, less the three without a position.
    EXPECT_EQ(featuresOf(last(u"setOverlay"_s, u"regatta-tracks"_s)).size(), 119u - 29u);
    const JSONValue fit = last(u"fitBounds"_s);
    // Stops here if no fit was sent, as the sides read below would not exist.
    ASSERT_FALSE(fit.isNull());
    // The frame reaches from the lowest to the highest longitude, so boats on both sides of 180°
    // put its west side near -180 and its east side near 180.
    EXPECT_LT(*fit["west"]->asDouble(), -179);
    EXPECT_GT(*fit["east"]->asDouble(), 179);
}

} // namespace
