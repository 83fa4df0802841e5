/*
 * Runs the page's weather services and drawing commands through a real engine and checks their
 * answers. Decoded grids are sampled on rings of nodes to find a low and measure the wind around
 * it, so the weather is judged by its shape and movement rather than by stored figures. The first
 * test goes from the catalogue to point forecasts, layers and moving lows, reusing the model ids
 * and snapshot it got first. The second sends malformed requests and commands, then reads the
 * page's state to see what was kept.
 */
#include "MapEngineFixture.h"

#include "Core/JSONDecode.h"
#include "Navigation/NavWeatherSelection.h"
#include "Navigation/NavigationWeatherModels.h"
#include "Routing/RoutingCatalog.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

using namespace Qt::StringLiterals;

using WeatherPageTest = MapEngineFixture;

constexpr double kWeatherPageHourMs = 3'600'000;
const QString kGlobalModel = u"plk-synth-global"_s;
const QString kRegionalModel = u"plk-synth-atlantique"_s;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Waits for the service and decodes its value as T, which the caller has to name because no
// argument carries it. Checks that need the raw JSON or the error use serviceValue instead.
template <typename T>
T serviceRecord(MapEngine &engine, const QString &name, const JSONValue &arguments)
{
    return TestAsync::await(
        engine.service(name, arguments, [](const JSONValue &value) { return JSONDecode::record<T>(value); }));
}

/** A grid of the page over a box, with the node spacing of the request. */
struct WeatherBox
{
    // The counts are of nodes and include both borders, so the spacing is the span over the count
    // less one: 91 columns from -60 to 30 lie 90 / 90 = 1 degree apart.
    double south, west, north, east;
    qint64 columns, rows;
};

// The box and counts must give a one-degree spacing when the grid goes to ringAround or findLow,
// which take a row or a column for one degree.
NavWeatherGrid windGrid(MapEngine &engine, const QString &model, double time, const WeatherBox &box,
                        const QString &layer = u"wind"_s)
{
    return serviceRecord<NavWeatherGrid>(engine, u"weatherGrid"_s,
                                         JSONValue::object({{"model", model},
                                                            {"time", time},
                                                            {"layer", layer},
                                                            {"offline", false},
                                                            {"south", box.south},
                                                            {"west", box.west},
                                                            {"north", box.north},
                                                            {"east", box.east},
                                                            {"columns", box.columns},
                                                            {"rows", box.rows}}));
}

/**
 * The mean wind on a ring around a grid node: its anticlockwise (tangential) and inward parts
 * and its speed; none when the ring leaves the grid. Nodes lie one degree apart.
 */
struct WindRing
{
    // Sums of sixteenths, so they must start at zero; they end as means in the grid's own unit.
    double anticlockwise = 0, inward = 0, speed = 0;
};

// Samples 16 bearings, 22.5 degrees apart, at the node nearest to each point of the ring. The grid
// must hold a speed and a direction at those nodes, since value() throws on an empty one.
std::optional<WindRing> ringAround(const NavWeatherGrid &grid, qint64 row, qint64 column, double radiusDegrees)
{
    // Row 0 is the northern border, so latitude falls as the row grows.
    const double lat = grid.bounds.north - double(row);
    WindRing ring;
    constexpr int kPoints = 16;
    for (int k = 0; k < kPoints; ++k) {
        const double bearing = k * 360.0 / kPoints;
        const qint64 r = row - std::llround(radiusDegrees * std::cos(radians(bearing)));
        // Meridians close up toward the poles, so the eastward offset is widened by the cosine of
        // the centre's latitude. At 60° north a 3° ring reaches 3 / 0.5 = 6 columns to the east
        // but only 3 rows to the north.
        const qint64 c = column + std::llround(radiusDegrees * std::sin(radians(bearing)) / std::cos(radians(lat)));
        // One missing point discards the whole ring, because a mean over part of a circle would
        // favour one side of the low.
        if (r < 0 || r >= grid.rows || c < 0 || c >= grid.columns)
            return std::nullopt;
        const size_t i = size_t(r * grid.columns + c);
        const double speed = grid.speed[i].value();
        // The direction is where the wind comes from; half a turn gives where it blows to, which
        // the two projections need.
        const double toward = grid.direction[i].value() + 180;
        // Anticlockwise travel heads along bearing - 90. East of the centre (bearing 90) that is
        // north: a 20 kn wind from 180 blows toward 360, the cosine is 1, and the point adds 20 /
        // 16 = 1.25 here and nothing to the inward part.
        ring.anticlockwise += speed * std::cos(radians(toward - (bearing - 90))) / kPoints;
        // Inward is the heading from the ring's point back to the centre. Wind blowing outward
        // counts as negative.
        ring.inward += speed * std::cos(radians(toward - (bearing + 180))) / kPoints;
        ring.speed += speed / kPoints;
    }
    return ring;
}

/** The node with the strongest anticlockwise circulation, within `reach` degrees of `near` when given. */
struct LowCentre
{
    qint64 row = 0, column = 0;
    WindRing ring;
};

// Tries the nodes row by row from the north-west and keeps the first of equal maxima. Nodes closer
// to a border than the ring's radius drop out, as ringAround gives none for them.
LowCentre findLow(const NavWeatherGrid &grid, std::optional<LowCentre> near = std::nullopt, double reach = 0)
{
    std::optional<LowCentre> best;
    for (qint64 r = 0; r < grid.rows; ++r) {
        for (qint64 c = 0; c < grid.columns; ++c) {
            // The distance is counted in nodes, without the narrowing of longitudes that
            // ringAround allows for.
            if (near && std::hypot(double(r - near->row), double(c - near->column)) > reach)
                continue;
            const auto ring = ringAround(grid, r, c, 3);
            if (ring && (!best || ring->anticlockwise > best->ring.anticlockwise))
                best = LowCentre{r, c, *ring};
        }
    }
    // Throws when no node within reach has a complete ring, which ends the test instead of
    // reporting a false centre.
    return best.value();
}

// Follows the data as the program uses it: the catalogue names the models, their timelines give
// the times to ask for, and the grids are then compared with the point forecasts and with each
// other.
TEST_F(WeatherPageTest, ServicesAnswerAMovingLowInTheShapesTheProgramDecodes)
{
    auto engine = makeEngine();
    // Read before the catalogue is requested, so a run dated no later than this had already begun
    // when the test asked. The layer requests further down use the same instant.
    const double now = double(QDateTime::currentMSecsSinceEpoch());

    // the catalogue: the page's two wind models of the latest run first, then the map layer of
    // every routing model, marine models for every marine field
    const auto response = serviceRecord<NavWeatherCatalogResponse>(*engine, u"weatherCatalog"_s,
                                                                   JSONValue::object({{"offlineFallback", true}}));
    // The request allows the offline fallback, so the answer has to say that it was not used.
    EXPECT_EQ(response.servingOffline, std::optional(false));
    const NavWeatherCatalog &catalog = response.catalog;
    // Fatal, because the next two checks index the first two models.
    ASSERT_GE(catalog.models.size(), 2u);
    EXPECT_EQ(catalog.models[0].id, kGlobalModel);
    EXPECT_EQ(catalog.models[1].id, kRegionalModel);
    QStringList listed;
    for (const NavWeatherModel &model : catalog.models)
        listed << model.id;
    // Routing has its own model ids; mapModelId turns each into the id the page must list.
    for (const QString &routing : RoutingCatalog::selectableWeatherModels())
        EXPECT_TRUE(listed.contains(RoutingCatalog::mapModelId(routing))) << qPrintable(routing);
    ASSERT_TRUE(catalog.marineModels);
    for (const auto &[field, ids] : {std::pair{u"waves"_s, RoutingCatalog::waveModels()},
                                     std::pair{u"current"_s, RoutingCatalog::currentModels()}}) {
        QStringList marine;
        for (const NavWeatherModel &model : catalog.marineModels->at(field))
            marine << model.id;
        for (const QString &id : ids)
            EXPECT_TRUE(marine.contains(id)) << qPrintable(id);
    }
    ASSERT_TRUE(catalog.marineModels);
    for (const char *field : {"waves", "swell", "current"})
        EXPECT_FALSE(catalog.marineModels->at(QString::fromUtf8(field)).empty()) << field;
    // the models' names and grid steps write their figures as the program does: "ECMWF WAM 0,25°"
    const QRegularExpression pointed(uR"(\d\.\d)"_s);
    // Gathers the wind and marine models in one list so that both pass the same check. The pattern
    // matches "0.25" but not "0,25".
    std::vector<NavWeatherModel> named = catalog.models;
    for (const auto &[field, models] : *catalog.marineModels)
        named.insert(named.end(), models.begin(), models.end());
    for (const NavWeatherModel &model : named) {
        EXPECT_FALSE(model.name.contains(pointed)) << qPrintable(model.name);
        EXPECT_FALSE(model.resolution.value_or(QString()).contains(pointed)) << qPrintable(model.id);
    }
    for (const NavWeatherModel &model : catalog.models) {
        EXPECT_TRUE(model.isAvailable() && model.isFresh()) << qPrintable(model.id);
        EXPECT_LE(*model.runAt, now);
        EXPECT_GT(*model.nextRunAt, *model.runAt);
        EXPECT_GE(model.timeline(NavWeatherSelection::kBackfillHours).size(), 17u) << qPrintable(model.id);
        EXPECT_TRUE(model.supports(NavWeatherField::Case::Gust));
    }
    // the regional model covers the demo's waters, not the trade winds
    const NavWeatherBounds glenan{47.5, -4.3, 47.9, -3.6};
    // The global model comes first in the list, so getting the regional one here shows that the
    // box decides and not the order.
    EXPECT_EQ(NavWeatherSelection::select(catalog.models, std::nullopt, glenan)->id, kRegionalModel);
    EXPECT_EQ(NavWeatherSelection::select(catalog.models, std::nullopt, NavWeatherBounds{10, -70, 20, -60})->id,
              kGlobalModel);

    // the point forecast runs along the model's timeline and agrees with the grid there
    for (const NavWeatherModel &model : catalog.models) {
        const auto series = serviceRecord<NavWeatherPointSeries>(
            *engine, u"weatherPoint"_s,
            JSONValue::object({{"model", model.id}, {"lat", 47.7}, {"lon", -3.9}, {"offline", false}}));
        EXPECT_EQ(series.model, std::optional(model.id));
        EXPECT_EQ(series.snapshot, std::optional(catalog.snapshot));
        // Point series are read by index, so their times must match the model's timeline entry for
        // entry.
        EXPECT_EQ(series.time, model.timeline(0));
        // The current is held in an optional, so it must be there before the loop takes its
        // address.
        ASSERT_TRUE(series.currentSpeed);
        for (const auto *values : {&series.windSpeed, &series.windDirection, &series.windGusts, &series.waveHeight,
                                   &series.swell, &*series.currentSpeed}) {
            // Fatal, because the checks below use one index across all the series.
            ASSERT_EQ(values->size(), series.time.size());
            for (const std::optional<double> &value : *values)
                EXPECT_TRUE(value && std::isfinite(*value) && *value >= 0);
        }
        for (size_t i = 0; i < series.time.size(); ++i) {
            EXPECT_GE(*series.windGusts[i], *series.windSpeed[i]);
            // With the check against negative values above, this keeps directions in 0 to 360, the
            // upper end excluded: north is 0, never 360.
            EXPECT_LT(*series.windDirection[i], 360);
        }
        // A box shrunk to a single point with one row and one column asks the grid for exactly the
        // forecast's place, at the fourth time of its series.
        const NavWeatherGrid here = windGrid(*engine, model.id, series.time[3], {47.7, -3.9, 47.7, -3.9, 1, 1});
        EXPECT_DOUBLE_EQ(*here.speed[0], *series.windSpeed[3]);
        EXPECT_DOUBLE_EQ(*here.direction[0], *series.windDirection[3]);
    }

    // every layer, in its unit; the current also names its marine model, as the MOB lookup reads
    const auto rawGrid = [&](const char *layer) {
        // Returns the undecoded value, because the marine model's name is read straight from the
        // JSON. Each request asks for 8 columns by 6 rows, hence the 48 values expected below.
        return TestAsync::await(engine->serviceValue(
            u"weatherGrid"_s, JSONValue::object({{"model", kGlobalModel}, {"time", now}, {"layer", layer}, {"south", 47.67},
                                                 {"west", -3.93}, {"north", 47.73}, {"east", -3.87}, {"columns", 8},
                                                 {"rows", 6}})));
    };
    const std::pair<const char *, const char *> layerUnits[] = {
        {"wind", "kn"}, {"gust", "kn"}, {"waves", "m"}, {"swell", "m"}, {"current", "kn"}};
    for (const auto &[layer, unit] : layerUnits) {
        const JSONValue value = rawGrid(layer);
        const auto grid = JSONDecode::record<NavWeatherGrid>(value);
        EXPECT_EQ(grid.units, std::optional(QString::fromUtf8(unit))) << layer;
        EXPECT_EQ(grid.speed.size(), 48u) << layer;
        EXPECT_EQ(grid.time, std::optional(now));
    }
    // The request names only the wind model, so this marine model is the page's own choice.
    EXPECT_EQ(rawGrid("current")["marineModel"]->asString(), u"plk-synth-courants"_s);

    // the weather itself, on fixed days so each run checks the same twelve days: the whole turn of
    // the lows' tracks, at 1° over the North Atlantic
    const double start = double(QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    const WeatherBox atlantic{25, -60, 75, 30, 91, 51};
    std::optional<LowCentre> before;
    // 24 steps of 12 hours make up the twelve days; the last sample falls 11.5 days after the
    // start.
    for (int step = 0; step < 24; ++step) {
        const double time = start + step * 12 * kWeatherPageHourMs;
        SCOPED_TRACE(qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(time), Qt::UTC).toString(Qt::ISODate)));
        const NavWeatherGrid grid = windGrid(*engine, kGlobalModel, time, atlantic);
        // Fatal, because ringAround computes its index from rows and columns: 91 × 51 = 4641
        // values must be there.
        ASSERT_EQ(grid.speed.size(), size_t(91 * 51));
        for (size_t i = 0; i < grid.speed.size(); ++i) {
            // Each node must hold a value here, before findLow reads them all through value().
            ASSERT_TRUE(grid.speed[i] && std::isfinite(*grid.speed[i]) && *grid.speed[i] >= 0 && *grid.speed[i] < 80);
            ASSERT_TRUE(grid.direction[i] && *grid.direction[i] >= 0 && *grid.direction[i] < 360);
        }
        const LowCentre low = findLow(grid);
        // Turns the node back into a place, one degree per step: row 25 and column 40 are 75 - 25
        // = 50° north and -60 + 40 = 20° west.
        const double lat = grid.bounds.north - double(low.row);
        const double lon = grid.bounds.west + double(low.column);
        // a low of the North Atlantic with a gale around it, turning anticlockwise and in toward it
        EXPECT_TRUE(lat > 38 && lat < 64 && lon > -40 && lon < 15) << lat << " " << lon;
        EXPECT_GT(low.ring.anticlockwise, 10);
        // The ratio of the two parts is the tangent of the angle at which the wind crosses the
        // circle: 0.25 to 0.6 means about 14° to 31° inward.
        EXPECT_GT(low.ring.inward, 0.25 * low.ring.anticlockwise);
        EXPECT_LT(low.ring.inward, 0.6 * low.ring.anticlockwise);
        // the wind grows toward the low
        const auto far = ringAround(grid, low.row, low.column, 9);
        // A 9° ring spans many columns in the north and can leave the grid, so its presence is
        // checked before its speed is read.
        ASSERT_TRUE(far);
        EXPECT_GT(low.ring.speed, 1.3 * far->speed);
        // twelve hours on, the same low has moved east
        if (before) {
            // Searches only around the last position. Another low may have become the strongest
            // over the whole grid meanwhile, and comparing with that one would look like a jump.
            const LowCentre moved = findLow(grid, before, 8);
            // Columns grow eastward, so this asks for at least 2° of longitude in twelve hours.
            EXPECT_GE(moved.column - before->column, 2);
            EXPECT_LE(std::hypot(double(moved.row - before->row), double(moved.column - before->column)), 8);
        }
        // Keeps the strongest low of the whole grid, not the one just followed, so the next step
        // starts from the main low of this one.
        before = low;
    }

    // the two wind models tell the same story with slightly different lows
    const WeatherBox regional{40, -20, 56, 10, 31, 17};
    double speedGap = 0, directionGap = 0;
    size_t nodes = 0;
    // Eight samples 36 hours apart cover the same twelve days more thinly. Both models get the
    // same box, so an index means the same place in both grids.
    for (int step = 0; step < 8; ++step) {
        const double time = start + step * 36 * kWeatherPageHourMs;
        const NavWeatherGrid a = windGrid(*engine, kGlobalModel, time, regional);
        const NavWeatherGrid b = windGrid(*engine, kRegionalModel, time, regional);
        for (size_t i = 0; i < a.speed.size(); ++i, ++nodes) {
            speedGap += std::abs(*a.speed[i] - *b.speed[i]);
            // The remainder takes the short way round the compass: 359 against 1 differs by 358,
            // which becomes -2 and counts as 2 rather than 358.
            directionGap += std::abs(std::remainder(*a.direction[i] - *b.direction[i], 360.0));
        }
    }
    // The lower bounds fail if both models give the same wind, the upper ones if they describe
    // different weather. All four apply to means over every node and time, so single nodes may
    // differ more.
    EXPECT_GT(speedGap / double(nodes), 0.3);
    EXPECT_LT(speedGap / double(nodes), 4);
    EXPECT_GT(directionGap / double(nodes), 1);
    EXPECT_LT(directionGap / double(nodes), 25);
}

struct BadWeatherRequest
{
    // Only labels the failure trace; the service, the JSON text of its arguments and the expected
    // error code make up the request.
    const char *name;
    const char *service;
    const char *arguments;
    const char *code;
};

// The two halves treat bad input differently: a service answers with an error and its code, while
// a drawing command still completes and reports acceptance or refusal in its result.
TEST_F(WeatherPageTest, BadRequestsAnswerErrorsAndDrawingCommandsKeepTheirState)
{
    auto engine = makeEngine();
    // Most rows spoil one thing in an otherwise valid request. A missing model on a point request
    // counts as unknown, and where both layer and model are wrong the answer is BAD_REQUEST. Names
    // such as "toString" and "__proto__" exist on ordinary JavaScript objects, so a plain property
    // lookup would find them although they are no model or layer.
    const BadWeatherRequest requests[] = {
        {"GridWithoutArguments", "weatherGrid", "null", "BAD_REQUEST"},
        {"GridWithoutTime", "weatherGrid",
         R"({"model":"plk-synth-global","layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":6})",
         "BAD_REQUEST"},
        {"GridWithTextColumns", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":"8","rows":6})",
         "BAD_REQUEST"},
        {"GridWithFractionalRows", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":2.5})",
         "BAD_REQUEST"},
        {"GridWithNoRows", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":0})",
         "BAD_REQUEST"},
        {"GridOfAMillionNodes", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":1000,"rows":1000})",
         "BAD_REQUEST"},
        {"GridUpsideDown", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":48,"west":-5,"north":40,"east":0,"columns":8,"rows":6})",
         "BAD_REQUEST"},
        {"GridPastThePole", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"wind","south":80,"west":-5,"north":95,"east":0,"columns":8,"rows":6})",
         "BAD_REQUEST"},
        {"GridOfAnUnknownLayer", "weatherGrid",
         R"({"model":"plk-synth-global","time":0,"layer":"pluie","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":6})",
         "BAD_REQUEST"},
        {"GridOfAnUnknownModel", "weatherGrid",
         R"({"model":"ecmwf","time":0,"layer":"wind","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":6})",
         "UNKNOWN_MODEL"},
        {"GridOfAWindModelAsMarine", "weatherGrid",
         R"({"model":"plk-synth-global","marineModel":"plk-synth-global","time":0,"layer":"current","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":6})",
         "UNKNOWN_MODEL"},
        {"GridOfAnInheritedName", "weatherGrid",
         R"({"model":"toString","time":0,"layer":"constructor","south":40,"west":-5,"north":48,"east":0,"columns":8,"rows":6})",
         "BAD_REQUEST"},
        {"PointWithoutPlace", "weatherPoint", R"({"model":"plk-synth-global"})", "BAD_REQUEST"},
        {"PointWithTextLatitude", "weatherPoint", R"({"model":"plk-synth-global","lat":"47","lon":-3})", "BAD_REQUEST"},
        {"PointPastThePole", "weatherPoint", R"({"model":"plk-synth-global","lat":91,"lon":-3})", "BAD_REQUEST"},
        {"PointOfNoModel", "weatherPoint", R"({"lat":47,"lon":-3})", "UNKNOWN_MODEL"},
        {"PointOfAnInheritedName", "weatherPoint", R"({"model":"__proto__","lat":47,"lon":-3})", "UNKNOWN_MODEL"},
    };
    for (const BadWeatherRequest &request : requests) {
        SCOPED_TRACE(request.name);
        // Waits for the failure itself, so the code and message can be compared. The arguments are
        // decoded first and must be valid JSON even where the request is not; the text "null"
        // sends a JSON null.
        const auto error = TestAsync::awaitFailure<EngineError>(engine->serviceValue(
            QString::fromUtf8(request.service), JSONDecode::decode<JSONValue>(QByteArray(request.arguments))));
        EXPECT_EQ(error.code(), std::optional(QString::fromUtf8(request.code)));
        // The wording is left free; only the code is fixed.
        EXPECT_FALSE(error.message().isEmpty());
    }

    // odd places still get an answer: the poles, the equator, a box across the antimeridian
    const auto acrossTheDateLine = serviceRecord<NavWeatherGrid>(
        *engine, u"weatherGrid"_s,
        JSONValue::object({{"model", kGlobalModel}, {"time", 0}, {"layer", "wind"}, {"south", -90}, {"west", 170},
                           {"north", 90}, {"east", -170}, {"columns", 5}, {"rows", 7}}));
    // An east border smaller than the west one means the box crosses the antimeridian. The answer
    // adds a full turn, -170 + 360 = 190, so that east stays greater than west. The seven rows lie
    // 30° apart and so include both poles and the equator.
    EXPECT_DOUBLE_EQ(acrossTheDateLine.bounds.east, 190);
    for (const std::optional<double> &speed : acrossTheDateLine.speed)
        EXPECT_TRUE(speed && std::isfinite(*speed));

    // the drawing commands: kept as given, refused (false, here 0) when they make no sense, never a failure
    const auto call = [&](const char *name, const char *arguments) {
        // Compares replies as JSON text, in which an accepted command reads "1" and a refused one
        // "0".
        return TestAsync::await(engine->call(QString::fromUtf8(name), JSONDecode::decode<JSONValue>(QByteArray(arguments))))
            .data();
    };
    QList<JSONValue> statuses;
    // Registered before the first weather command, so that the statuses of both commands are
    // counted.
    engine->listen([&statuses](const EngineEvent &event) {
        if (event.type == u"weatherStatus"_s)
            statuses.append(event.body);
    });
    const char *weather = R"({"active":true,"layer":"wind","particles":true,"visible":true,"snapshot":"s","model":"plk-synth-global","time":1796083200000,"offline":false})";
    // Fields of the wrong type do not make the command fail; the valid command after it then sets
    // the state checked below.
    EXPECT_EQ(call("weather", R"({"active":"oui","layer":7,"time":"midi"})"), "1");
    EXPECT_EQ(call("weather", weather), "1");
    EXPECT_EQ(call("boatWind", R"({"mode":"bubble","dark":false,"lat":47.7,"lon":-3.9,"twd":240,"tws":14.5})"), "1");
    // Accepted although the longitude and the wind are missing; the state below shows the arrow
    // turned off with the new "dark" kept.
    EXPECT_EQ(call("boatWind", R"({"mode":"arrow","dark":true,"lat":47.7})"), "1");
    EXPECT_EQ(call("imageOverlay", R"({"id":"ais","url":"/api/v1/ais/overlay.svg?t=1","south":47,"west":-5,"north":48,"east":-3,"opacity":0.95,"attribution":"AIS"})"),
              "1");
    // Refused for its address on another host; the accepted overlays use paths relative to the
    // page's origin.
    EXPECT_EQ(call("imageOverlay", R"({"id":"ailleurs","url":"https://example.invalid/x.svg","south":47,"west":-5,"north":48,"east":-3})"),
              "0");
    // South equals north, so the box has no height and the image nowhere to go.
    EXPECT_EQ(call("imageOverlay", R"({"id":"plat","url":"/x.svg","south":47,"west":-5,"north":47,"east":-3})"), "0");
    EXPECT_EQ(call("imageOverlay", R"({"id":"autre","url":"/y.png","south":46,"west":-6,"north":47,"east":-4})"), "1");
    EXPECT_EQ(call("clearImageOverlay", R"({"id":"autre"})"), "1");
    // Clearing an id that was never added still succeeds, so a caller need not track what is
    // shown; an id that is not a string is refused.
    EXPECT_EQ(call("clearImageOverlay", R"({"id":"jamais"})"), "1");
    EXPECT_EQ(call("clearImageOverlay", R"({"id":3})"), "0");

    const JSONValue state = pageState(*engine);
    // Equal to the second command in full, so nothing of the malformed first one remains.
    EXPECT_EQ(state["weather"]->data(), JSONDecode::decode<JSONValue>(QByteArray(weather)).data());
    // The bubble sent first has not survived the incomplete arrow: its position and wind are gone
    // too.
    EXPECT_EQ(state["boatWind"]->data(), R"({"dark":true,"mode":"off"})");
    const JSONValue::Object *images = state["imageOverlays"]->asObject();
    ASSERT_NE(images, nullptr);
    // Of the two accepted overlays "autre" was cleared, and the refused ones left no entry, so
    // only "ais" remains.
    EXPECT_EQ(images->size(), 1u);
    EXPECT_EQ((*state["imageOverlays"])["ais"]->operator[]("opacity")->asDouble(), std::optional(0.95));
    // without WebGL the layer is never drawn, and the page says so
    ASSERT_TRUE(TestAsync::spinUntil([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses.last().data(), R"({"ready":false,"type":"weatherStatus"})");
    // None of the refused requests and commands may have cost the engine its page.
    EXPECT_TRUE(engine->isReady());
}

} // namespace
