/*
 * Runs MobWeather::fetch against scripted services and compares both the exact list of calls it
 * makes and the wind and current vectors it returns. A case's script fills a MobScriptedPage,
 * whose call() becomes the callable handed to fetch; requests are logged there as they arrive. The
 * expected path is the catalogue first, then point series for wind, then grids for current, each
 * stage moving on to another model when one gives nothing usable. MobWeather::covers is also
 * tested directly, and a last test drives the same fetch through a real MapEngine.
 */
#include "Anchor/MobWeather.h"

#include "Engine/MapEngine.h"
#include "Core/NetworkMonitor.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Lookup instant in epoch milliseconds. Step times, model windows and expiries are offsets from
// it, so the cases do not depend on the day they run.
constexpr double kWeatherAt = 1'765'000'000'000;
constexpr double kWeatherHour = 3'600'000;

// The defaults make a model eligible at kWeatherAt: its window runs from 6 hours before to 48
// hours after, and no coverage box is set. A case then spoils one property to see the model left
// out. The upper-cased name differs from the id, so "new" is looked for in the calls and "NEW" in
// the source label.
NavWeatherModel weatherModel(const QString &id, std::optional<bool> fresh = true)
{
    NavWeatherModel m;
    m.id = id;
    m.name = id.toUpper();
    m.startAt = kWeatherAt - 6 * kWeatherHour;
    m.endAt = kWeatherAt + 48 * kWeatherHour;
    m.stepSeconds = 3600;
    m.fresh = fresh;
    return m;
}

// Argument order is south, west, north, east. A west greater than east is meaningful: it describes
// a box that crosses the antimeridian.
NavWeatherBounds weatherBox(double south, double west, double north, double east)
{
    return {south, west, north, east};
}

/** The page's services as a script: a catalogue, point series and grids per model, and the calls made. */
struct MobScriptedPage
{
    // Left empty, the catalogue request throws, which is how the case without a catalogue is made.
    std::optional<NavWeatherCatalog> catalog;
    // By default there is no series, and call() turns that into an EngineError. A case that sets
    // no point script therefore tests the path where wind requests fail.
    std::function<std::optional<NavWeatherPointSeries>(const QString &model)> point = [](const QString &) {
        return std::optional<NavWeatherPointSeries>();
    };
    std::function<std::optional<NavWeatherGrid>(const JSONValue &args)> grid = [](const JSONValue &) {
        return std::optional<NavWeatherGrid>();
    };
    QStringList calls;
    std::vector<JSONValue> gridArguments;

    // The returned lambda is a coroutine that reaches the page through its captured pointer, so
    // the page and the callable must both live until the awaited fetch has ended.
    MobWeather::ServiceCall call()
    {
        return [this](QString name, JSONValue args) -> QCoro::Task<JSONValue> {
            // Builds the log line from the arguments present: a grid request for model a with
            // marine model cur2 reads "weatherGrid:a/cur2", and without a marine model
            // "weatherGrid:a".
            QString line = name;
            if (const JSONValue *model = args["model"])
                line += u':' + model->asString().value_or(QString());
            if (const JSONValue *marine = args["marineModel"])
                line += u'/' + marine->asString().value_or(QString());
            // Logged before any branch can throw, so refused requests keep their place in the
            // expected order too.
            calls << line;
            if (name == u"weatherCatalog") {
                // The arguments must equal this object exactly. Any other request fails just as a
                // missing catalogue does, and the calls that should follow then go missing from
                // the log.
                if (!catalog || args != JSONValue::object({{u"offlineFallback", JSONValue(true)}}))
                    throw EngineError(u"Service indisponible."_s, u"UNAVAILABLE"_s);
                co_return NavWeatherCatalogResponse{*catalog, std::nullopt}.toJSON();
            }
            if (name == u"weatherPoint") {
                if (auto series = point(args["model"]->asString().value_or(QString())))
                    co_return series->toJSON();
                throw EngineError(u"Pas de prévision."_s, std::nullopt);
            }
            // Whatever is neither catalogue nor point is handled as a grid request. The arguments
            // are kept even when no grid comes back, so a test can inspect a request that failed.
            gridArguments.push_back(args);
            if (auto g = grid(args))
                co_return g->toJSON();
            throw EngineError(u"Pas de grille."_s, std::nullopt);
        };
    }
};

// The three steps lie 60 minutes before, 20 minutes after and 60 minutes after kWeatherAt. The
// middle one is nearest and carries the caller's values; the outer steps hold 1 at 10° and 2 at
// 20°, so picking a wrong step shows in the result.
NavWeatherPointSeries windSeries(double speed, double direction)
{
    NavWeatherPointSeries s;
    s.time = {kWeatherAt - kWeatherHour, kWeatherAt + 20 * 60'000, kWeatherAt + kWeatherHour};
    s.windSpeed = {1.0, speed, 2.0};
    s.windDirection = {10.0, direction, 20.0};
    // Gusts, waves and swell have one empty entry per time step, keeping these columns as long as
    // the time column.
    s.windGusts = {std::nullopt, std::nullopt, std::nullopt};
    s.waveHeight = s.windGusts;
    s.swell = s.windGusts;
    return s;
}

// Makes a one-row grid with a column per speed, so speed and direction must have the same length.
// An empty entry in either stands for a cell without that value.
NavWeatherGrid currentGrid(std::vector<std::optional<double>> speed, std::vector<std::optional<double>> direction,
                           std::optional<QString> units = u"kn"_s, double time = kWeatherAt)
{
    NavWeatherGrid g;
    g.time = time;
    g.bounds = weatherBox(0, 0, 1, 1);
    // Must come before speed is moved into the grid below, since the parameter's size is not
    // dependable afterwards.
    g.columns = qint64(speed.size());
    g.rows = 1;
    g.units = std::move(units);
    g.speed = std::move(speed);
    g.direction = std::move(direction);
    return g;
}

// One row of the table: the script prepares the page, calls is the full log expected, and an empty
// wind or current means that fetch must return none.
struct MobWeatherCase
{
    const char *name;
    std::function<void(MobScriptedPage &)> script;
    AnchorPoint point;
    QStringList calls;
    std::optional<DriftVector> wind;
    std::optional<DriftVector> current;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of a
    // dump of its bytes.
    friend void PrintTo(const MobWeatherCase &c, std::ostream *os) { *os << c.name; }
};

class MobWeatherFetchTest : public ::testing::TestWithParam<MobWeatherCase>
{
};

TEST_P(MobWeatherFetchTest, AsksTheRightModelsInOrder)
{
    const auto &c = GetParam();
    MobScriptedPage page;
    c.script(page);
    const MobWeather::Vectors found = TestAsync::await(MobWeather::fetch(page.call(), c.point, kWeatherAt));
    EXPECT_EQ(page.calls, c.calls);
    for (const auto &[got, want] : {std::pair(found.wind, c.wind), std::pair(found.current, c.current)}) {
        // Stops the test when only one side has a value, so that want can be dereferenced below
        // once got is known to be set.
        ASSERT_EQ(got.has_value(), want.has_value());
        if (!got)
            continue;
        EXPECT_NEAR(got->speedKn, want->speedKn, 1e-9);
        // The remainder brings the difference into -180 to 180, so directions on either side of
        // north compare as neighbours: 360 against 0 gives 0, not 360.
        EXPECT_NEAR(std::remainder(got->direction - want->direction, 360.0), 0, 1e-9);
        EXPECT_EQ(got->source, want->source);
        EXPECT_EQ(got->validUntil, want->validUntil);
    }
}

const AnchorPoint kWeatherBrest{48.3, -4.6};
// Expiry counts from the lookup time, not from the forecast step: the wind step chosen lies 20
// minutes after kWeatherAt, yet the vector still ends at kWeatherAt plus one hour.
const double kWeatherValid = kWeatherAt + kWeatherHour;

INSTANTIATE_TEST_SUITE_P(
    Rows, MobWeatherFetchTest,
    ::testing::Values(
        MobWeatherCase{"noCatalogueNothing", [](MobScriptedPage &) {}, kWeatherBrest, {u"weatherCatalog"_s}, {}, {}},
        MobWeatherCase{"freshBeforeStaleAndNearestStep",
                       [](MobScriptedPage &p) {
                           // The stale model is listed first, yet only "new" appears in the calls:
                           // fresh models go first, and an answer ends the search. The current
                           // request that follows carries the same model, and gets no grid from
                           // the default script.
                           p.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"old"_s, false), weatherModel(u"new"_s)}, {}, {}};
                           p.point = [](const QString &) { return std::optional(windSeries(15, 250)); };
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:new"_s, u"weatherGrid:new"_s},
                       DriftVector{15, 250, u"Vent météo · NEW"_s, kWeatherValid},
                       {}},
        MobWeatherCase{"modelsThatCannotAnswerAreNeverAsked",
                       [](MobScriptedPage &p) {
                           // Four models each fail a single condition, and only "ok" is left to be
                           // asked. It has no series to give, so the row ends without wind.
                           NavWeatherModel off = weatherModel(u"off"_s), noWind = weatherModel(u"waves"_s),
                                           ended = weatherModel(u"ended"_s), elsewhere = weatherModel(u"med"_s);
                           off.available = false;
                           // An explicit layer list without wind rules the model out, whereas
                           // models whose list is left at its default are asked.
                           noWind.layers = std::vector<QString>{u"gust"_s};
                           // Ends one millisecond more than an hour before the lookup.
                           ended.endAt = kWeatherAt - kWeatherHour - 1;
                           // Latitude alone excludes this box: 48.3 is north of 46, while
                           // longitude -4.6 lies between -6 and 36.
                           elsewhere.coverage = weatherBox(30, -6, 46, 36);
                           p.catalog = NavWeatherCatalog{u"s"_s, {off, noWind, ended, elsewhere, weatherModel(u"ok"_s)}, {}, {}};
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:ok"_s, u"weatherGrid:ok"_s},
                       {},
                       {}},
        MobWeatherCase{"atMostFiveWindModels",
                       [](MobScriptedPage &p) {
                           // Seven equally fresh models all fail to answer. The first five are
                           // tried in catalogue order, m6 and m7 are not, and the grid request
                           // still goes out with m1.
                           NavWeatherCatalog catalog{u"s"_s, {}, {}, {}};
                           for (int i = 1; i <= 7; ++i)
                               catalog.models.push_back(weatherModel(u"m"_s + QString::number(i)));
                           p.catalog = catalog;
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:m1"_s, u"weatherPoint:m2"_s, u"weatherPoint:m3"_s,
                        u"weatherPoint:m4"_s, u"weatherPoint:m5"_s, u"weatherGrid:m1"_s},
                       {},
                       {}},
        MobWeatherCase{"coverageAcrossTheAntimeridian",
                       [](MobScriptedPage &p) {
                           NavWeatherModel pacific = weatherModel(u"fiji"_s);
                           // West 170 to east -170 is a box 20 degrees wide across the
                           // antimeridian. A plain test for west <= longitude <= east would reject
                           // 179.99.
                           pacific.coverage = weatherBox(-25, 170, -10, -170);
                           p.catalog = NavWeatherCatalog{u"s"_s, {pacific}, {}, {}};
                           p.point = [](const QString &) { return std::optional(windSeries(8, 120)); };
                       },
                       AnchorPoint{-17.7, 179.99},
                       {u"weatherCatalog"_s, u"weatherPoint:fiji"_s, u"weatherGrid:fiji"_s},
                       DriftVector{8, 120, u"Vent météo · FIJI"_s, kWeatherValid},
                       {}},
        MobWeatherCase{"currentFromTheMarineModelAsMeanVector",
                       [](MobScriptedPage &p) {
                           // The fresh cur2 is asked before the stale cur1 listed ahead of it, and
                           // its usable grid makes a request for cur1 needless.
                           NavWeatherModel stale = weatherModel(u"cur1"_s, false), fresh = weatherModel(u"cur2"_s);
                           p.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"a"_s)}, std::map<QString, std::vector<NavWeatherModel>>{{u"current"_s, {stale, fresh}}}, {}};
                           p.grid = [](const JSONValue &args) {
                               // The last two cells lack a speed or a direction and must not
                               // count. The others, 10 kn at 0° and 10 kn at 90°, average to 5
                               // north and 5 east: about 7.07 kn at 45°. Averaging the speeds
                               // alone would give 10.
                               if (args["marineModel"]->asString() == u"cur2"_s)
                                   return std::optional(currentGrid({10.0, 10.0, std::nullopt, 3.0}, {0.0, 90.0, 45.0, std::nullopt}));
                               return std::optional(currentGrid({1.0}, {0.0}, u"m/s"_s));
                           };
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:a"_s, u"weatherGrid:a/cur2"_s},
                       {},
                       DriftVector{std::hypot(5.0, 5.0), 45, u"Courant météo · CUR2"_s, kWeatherValid}},
        MobWeatherCase{"staleOrForeignGridsAreSkipped",
                       [](MobScriptedPage &p) {
                           // The first two marine models answer with grids that cannot be used,
                           // and each time the next one is asked until c3 gives the current.
                           p.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"a"_s)}, std::map<QString, std::vector<NavWeatherModel>>{{u"current"_s, {weatherModel(u"c1"_s), weatherModel(u"c2"_s), weatherModel(u"c3"_s)}}}, {}};
                           p.grid = [](const JSONValue &args) {
                               const QString marine = args["marineModel"]->asString().value_or(QString());
                               // This grid is dated four hours after the lookup, too far away to
                               // be taken.
                               if (marine == u"c1"_s)
                                   return std::optional(currentGrid({1.0}, {90.0}, u"kn"_s, kWeatherAt + 4 * kWeatherHour));
                               // The time is right, but the only cell is empty, so there is
                               // nothing to average.
                               if (marine == u"c2"_s)
                                   return std::optional(currentGrid({std::nullopt}, {std::nullopt}));
                               return std::optional(currentGrid({0.5}, {180.0}));
                           };
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:a"_s, u"weatherGrid:a/c1"_s, u"weatherGrid:a/c2"_s, u"weatherGrid:a/c3"_s},
                       {},
                       DriftVector{0.5, 180, u"Courant météo · C3"_s, kWeatherValid}},
        MobWeatherCase{"noMarineModelOneRequestWithoutIt",
                       [](MobScriptedPage &p) {
                           // With no marine models in the catalogue, a single grid request goes
                           // out without marineModel, and the label falls back to "modèle marin".
                           p.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"a"_s)}, {}, {}};
                           p.grid = [](const JSONValue &) { return std::optional(currentGrid({2.0}, {270.0})); };
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:a"_s, u"weatherGrid:a"_s},
                       {},
                       DriftVector{2, 270, u"Courant météo · modèle marin"_s, kWeatherValid}},
        MobWeatherCase{"marineModelsElsewhereNoCurrentRequest",
                       [](MobScriptedPage &p) {
                           // Here a marine model is listed but does not cover the point. Unlike
                           // the row above, that means no grid request at all.
                           NavWeatherModel med = weatherModel(u"med"_s);
                           med.coverage = weatherBox(30, -6, 46, 36);
                           p.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"a"_s)}, std::map<QString, std::vector<NavWeatherModel>>{{u"current"_s, {med}}}, {}};
                       },
                       kWeatherBrest,
                       {u"weatherCatalog"_s, u"weatherPoint:a"_s},
                       {},
                       {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The point sits near both limits. Its box reaches 0.03 degrees each way: south is 84.99 - 0.03 =
// 84.96, north would be 85.02 and is cut to 85, and east is 179.99 + 0.03 = 180.02, left beyond
// 180 rather than wrapped to -179.98.
TEST(MobWeatherTest, GridRequestBoundsAreClampedInLatitudeOnly)
{
    MobScriptedPage page;
    NavWeatherModel marine = weatherModel(u"c"_s);
    marine.startAt = kWeatherAt + kWeatherHour / 2; // the lookup time is before the model: its start is asked
    page.catalog = NavWeatherCatalog{u"s"_s, {weatherModel(u"a"_s)}, std::map<QString, std::vector<NavWeatherModel>>{{u"current"_s, {marine}}}, {}};
    (void)TestAsync::await(MobWeather::fetch(page.call(), {84.99, 179.99}, kWeatherAt));
    // The default script returns no grid, but the request was recorded before it failed. The
    // assertion also protects the front() below from an empty vector.
    ASSERT_EQ(page.gridArguments.size(), 1u);
    const JSONValue &args = page.gridArguments.front();
    EXPECT_NEAR(*args["south"]->asDouble(), 84.96, 1e-9);
    EXPECT_EQ(*args["north"]->asDouble(), 85);
    EXPECT_NEAR(*args["east"]->asDouble(), 180.02, 1e-9);
    EXPECT_EQ(*args["time"]->asDouble(), kWeatherAt + kWeatherHour / 2);
    EXPECT_EQ(*args["columns"]->asDouble(), 8);
    EXPECT_EQ(*args["rows"]->asDouble(), 6);
    EXPECT_EQ(args["layer"]->asString(), std::optional(u"current"_s));
}

struct MobCoverCase
{
    const char *name;
    NavWeatherBounds box;
    AnchorPoint point;
    bool covered;
    friend void PrintTo(const MobCoverCase &c, std::ostream *os) { *os << c.name; }
};

class MobCoverTest : public ::testing::TestWithParam<MobCoverCase>
{
};

// Calls covers() without a fetch, changing only the model's box, so a failure here points to the
// geometry and not to the choice of models.
TEST_P(MobCoverTest, CoverageOnTheCircle)
{
    const auto &c = GetParam();
    NavWeatherModel model = weatherModel(u"m"_s);
    model.coverage = c.box;
    EXPECT_EQ(MobWeather::covers(model, c.point), c.covered);
}

// Edges belong to the box, and longitudes are compared on the circle: 358 is the same as -2 and
// falls between -10 and 5. In the box from 170 to -170, 179.99, 180 and -175 are inside while 0 is
// not.
INSTANTIATE_TEST_SUITE_P(Rows, MobCoverTest,
                         ::testing::Values(MobCoverCase{"inside", weatherBox(40, -10, 50, 5), {48, -4}, true},
                                           MobCoverCase{"edgesIncluded", weatherBox(40, -10, 50, 5), {50, 5}, true},
                                           MobCoverCase{"north", weatherBox(40, -10, 50, 5), {50.1, 0}, false},
                                           MobCoverCase{"unwrappedLongitude", weatherBox(40, -10, 50, 5), {45, 358}, true},
                                           MobCoverCase{"acrossWestSide", weatherBox(-25, 170, -10, -170), {-17, 179.99}, true},
                                           MobCoverCase{"acrossEastSide", weatherBox(-25, 170, -10, -170), {-17, -175}, true},
                                           MobCoverCase{"acrossAt180", weatherBox(-25, 170, -10, -170), {-17, 180}, true},
                                           MobCoverCase{"acrossOutside", weatherBox(-25, 170, -10, -170), {-17, 0}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MobWeatherTest, AgainstTheMapPageEitherAnAnswerOrNothing)
{
    // Starts at the present time so that a model window around today can match. The expiry is
    // compared exactly below, which needs the clock to read the same before and after the fetch.
    TestAsync::VirtualTime time(QDateTime::currentMSecsSinceEpoch());
    // Declared before the engine and so destroyed after it, because the options hand over a plain
    // pointer.
    NetworkMonitor network;
    MapEngine::Options options;
    options.network = &network;
    MapEngine engine(u"mob-weather"_s, MapEngine::Surface::Page, options);
    TestAsync::await(engine.ready());
    // Held in a named variable because the coroutine reads the engine through the lambda's
    // capture, which must outlive the awaited fetch.
    const MobWeather::ServiceCall call = [&engine](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
        co_return co_await engine.serviceValue(std::move(name), std::move(arguments));
    };
    const MobWeather::Vectors found = TestAsync::await(MobWeather::fetch(call, {47.5, -3.2}, double(time.clock().epochMs())));
    // A page without weather models answers nothing; a page with them, labelled vectors valid an hour.
    for (const auto &vector : {found.wind, found.current}) {
        if (!vector)
            continue;
        EXPECT_TRUE(vector->source.startsWith(u"Vent météo · "_s) || vector->source.startsWith(u"Courant météo · "_s));
        EXPECT_GE(vector->speedKn, 0);
        EXPECT_EQ(vector->validUntil, double(time.clock().epochMs()) + kWeatherHour);
    }
}

} // namespace
