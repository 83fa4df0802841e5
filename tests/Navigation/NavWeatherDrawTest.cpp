/*
 * Checks the plain functions that turn weather state into what the map page receives: the layer
 * command, the symbol and station features, and the list of models to compare. The tests build a
 * small state, grid or station by hand, call the function and read the result, often after turning
 * it into JSON, so they pin member names and missing members as well as values. No engine, clock
 * or server takes part, and the tests share no mutable state. Grid bounds are written south, west,
 * north, east throughout, while GeoJSON coordinates come out longitude first.
 */
#include "Navigation/NavWeatherDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDrawNaN = std::numeric_limits<double>::quiet_NaN();

// Leaving out `available` is not the same as passing false: the comparison keeps a model without
// the flag and drops one marked false. A model without coverage counts as covering any position.
NavWeatherModel drawModel(const QString &id, std::optional<NavWeatherBounds> coverage = std::nullopt,
                          std::optional<bool> available = std::nullopt)
{
    NavWeatherModel model;
    model.id = id;
    model.name = id;
    model.coverage = coverage;
    model.available = available;
    return model;
}

// The "weather" command.

struct CommandCase
{
    const char *name;
    std::function<void(NavWeatherDraw::LayerState &, NavWeatherCatalog &)> arrange;
    const char *json; ///< the whole command expected
};

class WeatherCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(WeatherCommandTest, Builds)
{
    NavWeatherCatalog catalog;
    catalog.snapshot = u"snap-1"_s;
    NavWeatherDraw::LayerState state;
    state.field = NavWeatherField::Case::Wind;
    state.model = drawModel(u"m1"_s);
    // The state holds a pointer, so an edit a case makes to `catalog` reaches the command without
    // touching the state again.
    state.catalog = &catalog;
    state.timeline = {1000, 2000, 3000};
    state.time = 2000;
    GetParam().arrange(state, catalog);
    const NavWeatherDraw::Command command = NavWeatherDraw::weatherCommand(state);
    // Whole values are compared after decoding, so spacing in the expected text is irrelevant, but
    // a missing or extra member fails. That is how the cases tell an absent nextTime from a null
    // one.
    EXPECT_EQ(command.arguments, JSONDecode::decode<JSONValue>(QByteArray(GetParam().json))) << command.arguments.data().toStdString();
}

// nextTime is the entry after the current time: 2000 in {1000, 2000, 3000} gives 3000, and 3000
// gives no member at all. A hidden layer changes only `active`; `visible` stays true. Without a
// model, time is sent as null and model as an empty string. The offline key is cut towards zero,
// so 1234.9 gives "1234" and -7.5 gives "-7", and NaN gives "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherCommandTest,
    ::testing::Values(
        CommandCase{"middleTimeHasTheNext", [](auto &, auto &) {},
                    R"({"active":true,"layer":"wind","particles":true,"visible":true,"snapshot":"snap-1","model":"m1","time":2000,"nextTime":3000,"offline":false})"},
        CommandCase{"lastTimeHasNoNext", [](auto &s, auto &) { s.time = 3000; },
                    R"({"active":true,"layer":"wind","particles":true,"visible":true,"snapshot":"snap-1","model":"m1","time":3000,"offline":false})"},
        CommandCase{"hiddenIsStillSentVisible", [](auto &s, auto &) { s.show = false; },
                    R"({"active":false,"layer":"wind","particles":true,"visible":true,"snapshot":"snap-1","model":"m1","time":2000,"nextTime":3000,"offline":false})"},
        CommandCase{"noModelForTheField",
                    [](auto &s, auto &) {
                        s.field = NavWeatherField::Case::Current;
                        s.model.reset();
                        s.timeline.clear();
                        s.time.reset();
                    },
                    R"({"active":false,"layer":"current","particles":true,"visible":true,"snapshot":"snap-1","model":"","time":null,"offline":false})"},
        CommandCase{"noCatalogue", [](auto &s, auto &) { s.catalog = nullptr; },
                    R"({"active":false,"layer":"wind","particles":true,"visible":true,"snapshot":"","model":"m1","time":2000,"nextTime":3000,"offline":false})"},
        CommandCase{"offlineKeyTruncates",
                    [](auto &s, auto &c) {
                        c.offline = NavWeatherCatalog::OfflineMark{1234.9, u"s"_s};
                        s.mode = NavWeatherVectorMode::Case::Barbs;
                    },
                    R"({"active":true,"layer":"wind","particles":false,"visible":true,"snapshot":"snap-1","model":"m1","time":2000,"nextTime":3000,"offline":true,"offlineKey":"1234"})"},
        CommandCase{"offlineKeyKeepsItsSign", [](auto &, auto &c) { c.offline = NavWeatherCatalog::OfflineMark{-7.5, u"s"_s}; },
                    R"({"active":true,"layer":"wind","particles":true,"visible":true,"snapshot":"snap-1","model":"m1","time":2000,"nextTime":3000,"offline":true,"offlineKey":"-7"})"},
        CommandCase{"offlineKeyOfNaN", [](auto &, auto &c) { c.offline = NavWeatherCatalog::OfflineMark{kDrawNaN, u"s"_s}; },
                    R"({"active":true,"layer":"wind","particles":true,"visible":true,"snapshot":"snap-1","model":"m1","time":2000,"nextTime":3000,"offline":true,"offlineKey":"0"})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WeatherCommandSignature, ChangesWithWhatThePageDrawsOnly)
{
    NavWeatherCatalog catalog;
    catalog.snapshot = u"a"_s;
    // The timeline {1, 2} standing at 1 leaves a later time to move to, which one of the changes
    // below uses.
    NavWeatherDraw::LayerState state{true, NavWeatherField::Case::Wind, drawModel(u"m1"_s), &catalog, {1, 2}, 1, {}};
    const QString base = NavWeatherDraw::weatherCommand(state).signature;
    // the mark's own snapshot is not sent; which download it names is
    catalog.offline = NavWeatherCatalog::OfflineMark{5, u"x"_s};
    const QString stored = NavWeatherDraw::weatherCommand(state).signature;
    EXPECT_NE(stored, base) << "the stored weather instead of the live one";
    catalog.offline = NavWeatherCatalog::OfflineMark{5, u"y"_s};
    EXPECT_EQ(NavWeatherDraw::weatherCommand(state).signature, stored) << "the mark's snapshot alone";
    catalog.offline = NavWeatherCatalog::OfflineMark{6, u"y"_s};
    EXPECT_NE(NavWeatherDraw::weatherCommand(state).signature, stored) << "another download";
    // The mark has to go before the loop, because `base` was taken without one and any command
    // with a mark would differ from it anyway.
    catalog.offline.reset();
    // Each entry alters one input of the command. Setting the time to 2 also takes nextTime away,
    // since 2 is the last of the timeline.
    const std::vector<std::function<void()>> changes{
        [&] { state.show = false; },
        [&] { state.field = NavWeatherField::Case::Gust; },
        [&] { state.model = drawModel(u"m2"_s); },
        [&] { state.time = 2; },
        [&] { state.mode = NavWeatherVectorMode::Case::Arrows; },
        [&] { catalog.snapshot = u"b"_s; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // State and catalogue are both put back after each change, so a later change is measured
        // alone against `base`. The catalogue is restored by assignment into the same object,
        // which keeps the pointer inside the state valid.
        NavWeatherDraw::LayerState saved = state;
        const NavWeatherCatalog savedCatalog = catalog;
        changes[i]();
        EXPECT_NE(NavWeatherDraw::weatherCommand(state).signature, base) << "change " << i;
        state = saved;
        catalog = savedCatalog;
    }
}

// Symbols.

struct NodeCase
{
    const char *name;
    // The field decides the unit, the colours and whether the direction is turned; the symbol name
    // is only a wish, as waves come out as arrows even when barbs are asked for.
    NavWeatherField field;
    const char *symbol;
    double speed;
    double direction;
    const char *icon;
    double rotation;
    // No value means the feature must lack the label member altogether, not carry an empty one.
    std::optional<QString> label;
};

/** The symbols' features as the page receives them. */
JSONValue::Array drawnFeatures(const NavWeatherGrid &grid, NavWeatherField field, const QString &symbol)
{
    const std::optional<JSONValue> arguments =
        JSONValue::from(NavWeatherDraw::symbolsOverlay(u"nav-weather-symbols"_s, NavWeatherDraw::symbols(grid, field, symbol)));
    const JSONValue *features = arguments ? (*arguments)[u"data"_s] : nullptr;
    features = features ? (*features)[u"features"_s] : nullptr;
    // Returned by value: the array lives inside the local `arguments`, so a reference would
    // dangle. Arguments that could not be built, or that lack data or features, give an empty
    // array, which the callers' size checks then catch.
    return features && features->asArray() ? *features->asArray() : JSONValue::Array{};
}

// GeoJSON writes longitude before latitude, so the pair is swapped to match GeoPosition. Nothing
// is checked on the way, so the feature must be a point.
GeoPosition drawnPosition(const JSONValue &feature)
{
    const JSONValue::Array &pair = *(*feature[u"geometry"_s])[u"coordinates"_s]->asArray();
    return {*pair.at(1).asDouble(), *pair.at(0).asDouble()};
}

class WeatherSymbolNodeTest : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(WeatherSymbolNodeTest, Draws)
{
    const NodeCase &c = GetParam();
    NavWeatherGrid grid;
    grid.bounds = {40, -5, 41, -4};
    grid.columns = 1;
    grid.rows = 1;
    grid.speed = {c.speed};
    grid.direction = {c.direction};
    const JSONValue::Array features = drawnFeatures(grid, c.field, QString::fromLatin1(c.symbol));
    ASSERT_EQ(features.size(), 1u);
    const JSONValue::Object &p = *features[0][u"properties"_s]->asObject();
    EXPECT_EQ(p.at(u"id"_s), JSONValue(c.field.rawValue() + u"-0"_s));
    EXPECT_EQ(p.at(u"icon"_s), JSONValue(QString::fromLatin1(c.icon)));
    EXPECT_DOUBLE_EQ(*p.at(u"rotation"_s).asDouble(), c.rotation);
    if (c.label) {
        EXPECT_EQ(p.at(u"label"_s), JSONValue(*c.label));
        EXPECT_EQ(p.at(u"labelSize"_s), JSONValue(10));
    } else {
        EXPECT_FALSE(p.contains(u"label"_s));
    }
    // Arrows carry a size of their own and barbs do not, so the member's presence has to follow
    // the icon's prefix.
    EXPECT_EQ(p.contains(u"size"_s), QString::fromLatin1(c.icon).startsWith(u"plk-arrow-"_s));
}

// Barbs round to the nearest five: 12.5 gives 15, 2.4 gives 0, and anything large stops at 195,
// even 1e300. Their direction passes unchanged, so 370 stays 370. Arrows for wind, swell and waves
// are turned by half a circle and wrapped into 0 to 360: 270 gives 90, 190 gives 10, -200 gives
// 340. A current is wrapped but not turned, so 370 gives 10. The colour follows the unrounded
// value: 4.99 is labelled "5" yet has another colour than 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherSymbolNodeTest,
    ::testing::Values(NodeCase{"barbRoundsToFive", NavWeatherField::Case::Wind, "barbs", 12.5, 370, "plk-barb-15", 370, {}},
                      NodeCase{"barbCalm", NavWeatherField::Case::Gust, "barbs", 2.4, 10, "plk-barb-0", 10, {}},
                      NodeCase{"barbCapped", NavWeatherField::Case::Wind, "barbs", 250, 10, "plk-barb-195", 10, {}},
                      NodeCase{"barbOfAHugeValue", NavWeatherField::Case::Wind, "barbs", 1e300, 10, "plk-barb-195", 10, {}},
                      NodeCase{"windArrowTurned", NavWeatherField::Case::Wind, "arrows", 12.5, 270, "plk-arrow-eab308", 90, u"13"_s},
                      NodeCase{"windArrowWraps", NavWeatherField::Case::Wind, "arrows", 4.99, 190, "plk-arrow-60a5fa", 10, u"5"_s},
                      NodeCase{"negativeDirection", NavWeatherField::Case::Wind, "arrows", 5, -200, "plk-arrow-22c55e", 340, u"5"_s},
                      NodeCase{"currentKeepsItsWay", NavWeatherField::Case::Current, "arrows", 0.4, 370, "plk-arrow-38bdf8", 10, u"0"_s},
                      NodeCase{"currentStrong", NavWeatherField::Case::Current, "arrows", 150, 0, "plk-arrow-dc2626", 0, u"150"_s},
                      NodeCase{"swellOneDecimal", NavWeatherField::Case::Swell, "arrows", 1.26, 0, "plk-arrow-eab308", 180, u"1.3"_s},
                      NodeCase{"wavesAsArrowsInBarbsMode", NavWeatherField::Case::Waves, "barbs", 0.5, 0, "plk-arrow-22c55e", 180, u"0.5"_s},
                      NodeCase{"veryStrongWind", NavWeatherField::Case::Wind, "arrows", 1200, 0, "plk-arrow-581c87", 180, u"1200"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WeatherSymbols, NodesSitOnTheGridAndSkipMissingValues)
{
    NavWeatherGrid grid;
    grid.bounds = {40, -6, 42, -4};
    grid.columns = 3;
    grid.rows = 2;
    // Nodes run west to east, then from the north row to the south one. Node 0 is complete and
    // sits at 42, -6; node 1 is null, node 2 has an infinite direction, node 3 is NaN and node 5
    // has no speed. Node 4 is row 1, column 1, hence 40, -5.
    grid.speed = {1, std::nullopt, 3, kDrawNaN, 5};          // one short, one null, one NaN
    grid.direction = {0, 0, std::numeric_limits<double>::infinity(), 0, 0, 0};
    const JSONValue::Array features = drawnFeatures(grid, NavWeatherField::Case::Gust, u"arrows"_s);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(*(*features[0][u"properties"_s])[u"id"_s], JSONValue(u"gust-0"_s));
    EXPECT_EQ(drawnPosition(features[0]), (GeoPosition{42, -6}));
    EXPECT_EQ(*(*features[1][u"properties"_s])[u"id"_s], JSONValue(u"gust-4"_s)) << "ids keep their grid index";
    EXPECT_EQ(drawnPosition(features[1]), (GeoPosition{40, -5}));

    grid.rows = 1;
    grid.columns = 1;
    grid.speed = {1};
    grid.direction = {1};
    EXPECT_EQ(drawnPosition(drawnFeatures(grid, NavWeatherField::Case::Wind, u"arrows"_s).at(0)), (GeoPosition{42, -6}))
        << "one row lies on the north bound, one column on the west bound";
    // A grid without columns, or with a bound that is not a number, gives no symbols instead of
    // symbols at meaningless places.
    grid.columns = 0;
    EXPECT_TRUE(NavWeatherDraw::symbols(grid, NavWeatherField::Case::Wind, u"arrows"_s).empty());
    grid.columns = 1;
    grid.bounds.north = kDrawNaN;
    EXPECT_TRUE(NavWeatherDraw::symbols(grid, NavWeatherField::Case::Wind, u"arrows"_s).empty());
}

TEST(WeatherSymbols, FieldsSharingAnOverlayKeepTheirIdsAndUnits)
{
    NavWeatherGrid grid;
    grid.bounds = {40, -6, 42, -4};
    grid.columns = 1;
    grid.rows = 1;
    grid.speed = {1.24};
    grid.direction = {0};
    // The gust symbols are put in twice, around the waves, to show that the overlay keeps the
    // given order and does not merge features with equal ids. The same 1.24 reads "1" as a gust
    // and "1.2" as a wave height.
    std::vector<NavWeatherDraw::Symbol> symbols = NavWeatherDraw::symbols(grid, NavWeatherField::Case::Gust, u"arrows"_s);
    for (const NavWeatherField field : {NavWeatherField::Case::Waves, NavWeatherField::Case::Gust}) {
        const std::vector<NavWeatherDraw::Symbol> more = NavWeatherDraw::symbols(grid, field, u"arrows"_s);
        symbols.insert(symbols.end(), more.begin(), more.end());
    }
    const std::optional<JSONValue> arguments = JSONValue::from(NavWeatherDraw::symbolsOverlay(u"o"_s, symbols));
    ASSERT_TRUE(arguments);
    const JSONValue::Array &features = *(*(*arguments)[u"data"_s])[u"features"_s]->asArray();
    ASSERT_EQ(features.size(), 3u);
    const auto property = [&](size_t i, const char16_t *name) { return *(*features[i][u"properties"_s])[name]; };
    EXPECT_EQ(property(0, u"id"), JSONValue(u"gust-0"_s));
    EXPECT_EQ(property(0, u"label"), JSONValue(u"1"_s));
    EXPECT_EQ(property(1, u"id"), JSONValue(u"waves-0"_s));
    EXPECT_EQ(property(1, u"label"), JSONValue(u"1.2"_s)) << "metres with one decimal";
    EXPECT_EQ(property(2, u"id"), JSONValue(u"gust-0"_s));
    EXPECT_EQ(*(*arguments)[u"id"_s], JSONValue(u"o"_s));
    EXPECT_EQ(*(*arguments)[u"z"_s], JSONValue(NavWeatherDraw::kSymbolsZ));
}

TEST(WeatherSymbols, ColoursAndDensity)
{
    EXPECT_EQ(NavWeatherDraw::colorHex(NavWeatherField::Case::Wind, 5), u"22c55e"_s);
    EXPECT_EQ(NavWeatherDraw::colorHex(NavWeatherField::Case::Waves, 99), u"7e22ce"_s);
    EXPECT_EQ(NavWeatherDraw::colorHex(NavWeatherField::Case::Current, kDrawNaN), u"38bdf8"_s);
    EXPECT_EQ(NavWeatherDraw::gridColumns({0, 0}), 11);
    EXPECT_EQ(NavWeatherDraw::gridRows({0, 0}), 8);
    EXPECT_EQ(NavWeatherDraw::gridColumns({300, 200}), 6);
    EXPECT_EQ(NavWeatherDraw::gridRows({300, 200}), 5);
    EXPECT_EQ(NavWeatherDraw::gridColumns({1400, 900}), 20);
}

// Stations.

struct StationCase
{
    const char *name;
    double speedMs;
    // Without a direction the station becomes a dot with a radius, since an arrow would have
    // nothing to point along.
    std::optional<double> direction;
    std::optional<QString> freshness;
    const char *properties; ///< all but "id"
};

class StationFeatureTest : public ::testing::TestWithParam<StationCase>
{
};

TEST_P(StationFeatureTest, Marks)
{
    NavWindStation station;
    station.provider = u"abc"_s;
    station.id = u"17"_s;
    station.lat = 47.7;
    station.lon = -3.9;
    station.speedMs = GetParam().speedMs;
    station.direction = GetParam().direction;
    station.freshness = GetParam().freshness;
    const GeoFeature feature = NavWeatherDraw::stationFeature(station);
    JSONValue::Object expected = *JSONDecode::decode<JSONValue>(QByteArray(GetParam().properties)).asObject();
    // The id joins provider and station, so equal station numbers of two providers stay distinct.
    expected[u"id"_s] = u"abc/17"_s;
    EXPECT_EQ(JSONValue(feature.properties), JSONValue(expected)) << JSONValue(feature.properties).data().toStdString();
}

// Speeds go from metres per second to whole knots: 5.0 is 9.72 and reads "10", while 2.829 and
// 2.830 fall on either side of 5.5 and read "5" and "6". Arrows are turned by half a circle, so
// 350 gives 170 and -270 gives 270. Full opacity needs the freshness "recent"; a missing or
// unknown one is dimmed like "stale", but only "stale" greys the label.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationFeatureTest,
    ::testing::Values(
        StationCase{"tenKnots", 5.0, 350, u"recent"_s,
                    R"({"label":"10","labelSize":11,"labelColor":"#0b1726","icon":"arrow","rotation":170,"opacity":1})"},
        StationCase{"calm", 0.0, 0, std::nullopt,
                    R"({"label":"0","labelSize":11,"labelColor":"#0b1726","icon":"arrow","rotation":180,"opacity":0.6})"},
        StationCase{"justUnderHalf", 2.829, 180, u"stale"_s,
                    R"({"label":"5","labelSize":11,"labelColor":"#64748b","icon":"arrow","rotation":0,"opacity":0.6})"},
        StationCase{"justOverHalf", 2.830, -270, u"other"_s,
                    R"({"label":"6","labelSize":11,"labelColor":"#0b1726","icon":"arrow","rotation":270,"opacity":0.6})"},
        StationCase{"noVaneIsADot", 3, std::nullopt, u"stale"_s,
                    R"({"label":"6","labelSize":11,"labelColor":"#64748b","radius":5,"color":"#64748b"})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StationMarks, BoxQueryAndUnusableStations)
{
    // The query wants west, south, east, north with four decimals, another order than that of the
    // bounds passed in.
    EXPECT_EQ(NavWeatherDraw::stationBox({43.1, 5.2, 43.4, 5.9}), u"5.2000,43.1000,5.9000,43.4000"_s);
    NavWindStation good;
    good.speedMs = 3;
    NavWindStation bad = good;
    bad.lat = kDrawNaN;
    NavWindStation noSpeed = good;
    noSpeed.speedMs = std::numeric_limits<double>::infinity();
    // A latitude or speed that is not finite drops that station alone; the good one beside it is
    // kept.
    const std::vector<GeoFeature> features = NavWeatherDraw::stationFeatures({good, bad, noSpeed});
    EXPECT_EQ(features.size(), 1u);

    // a station with its optional members missing decodes; one without a required member does not
    EXPECT_NO_THROW((void)JSONDecode::decode<NavWindStation>(
        QByteArray(R"({"provider":"p","id":"1","name":"n","lat":1,"lon":2,"observedAt":3,"speedMs":4})")));
    // One station without its speed fails the decoding of the whole catalogue, so a caller gets no
    // partial list.
    EXPECT_THROW((void)JSONDecode::decode<NavWindStationCatalog>(
                     QByteArray(R"({"stations":[{"provider":"p","id":"1","name":"n","lat":1,"lon":2,"observedAt":3}]})")),
                 JSONDecodeError);
}

// The comparison's models.

TEST(ComparisonModels, AvailableCoveringFirstSix)
{
    // The first position below is exactly the north-east corner of this box, which still counts as
    // inside. A hundredth of a degree further north the box model drops out and g6 moves up to
    // fill the sixth place.
    const NavWeatherBounds box{40, -10, 50, 5};
    const std::vector<NavWeatherModel> choices{drawModel(u"off"_s, std::nullopt, false), drawModel(u"box"_s, box),
                                               drawModel(u"g1"_s), drawModel(u"g2"_s, std::nullopt, true),
                                               drawModel(u"g3"_s), drawModel(u"g4"_s), drawModel(u"g5"_s),
                                               drawModel(u"g6"_s), drawModel(u"g7"_s)};
    const auto ids = [](const std::vector<NavWeatherModel> &models) {
        QStringList list;
        for (const NavWeatherModel &m : models)
            list.append(m.id);
        return list;
    };
    EXPECT_EQ(ids(NavWeatherDraw::comparisonModels(choices, {50, 5})),
              (QStringList{u"box"_s, u"g1"_s, u"g2"_s, u"g3"_s, u"g4"_s, u"g5"_s}))
        << "closed bounds; unavailable left out; six at most";
    EXPECT_EQ(ids(NavWeatherDraw::comparisonModels(choices, {50.01, 5})),
              (QStringList{u"g1"_s, u"g2"_s, u"g3"_s, u"g4"_s, u"g5"_s, u"g6"_s}));
    EXPECT_TRUE(NavWeatherDraw::comparisonModels({}, {0, 0}).empty());
}

} // namespace
