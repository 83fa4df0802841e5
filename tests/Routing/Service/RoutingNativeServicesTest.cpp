// The routing services the program answers itself, against a scripted page that gives the
// weather catalogue and grids: the weather the router reads, what it does with a damaged or
// missing grid, and how many routings it takes at once.
#include "Core/JSONDecode.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingNativeServices.h"
#include "Routing/Service/RoutingService.h"
#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kNativeHourMs = 3'600'000;
// The page's name for the model. Requests use the router's own name, ecmwf_ifs, and
// RoutingCatalog::mapModelId leads from one to the other, so the two must stay a matching pair.
const QString kPageModel = QStringLiteral("ecmwf_ifs025");

/**
 * A page-less engine with the native services installed, whose page gives a catalogue of one
 * wind model (hourly, 0,25°) and grids of a steady 14 kn north-westerly gusting 18 kn, waves of
 * 1.2 m and a current of 0.5 kn setting east. A case may damage the
 * grids or hold them on the program's clock.
 */
class NativeServicesTest : public ::testing::Test
{
protected:
    // The page reads the flags at each call, so a case can change them between two routings. The
    // names it is asked go into `asked`, which lets a case prove that a service was answered
    // natively.
    NativeServicesTest()
    {
        // Integer division floors the clock to a six-hour step since the epoch: at 13:20 UTC the
        // run is 12:00 and the next one 18:00. The next run is therefore still ahead of the clock,
        // and the run is not late.
        runAtMs = time.clock().epochMs() / (6 * kNativeHourMs) * (6 * kNativeHourMs);
        engine.setReady(true);
        engine.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            // Noted before anything can fail, so calls that are refused, held or broken by a
            // reload count too.
            asked << name;
            if (name == u"weatherCatalog")
                co_return catalog();
            // Every name but the two weather ones is refused, so a native service that passed its
            // work on to the page would show up as a failure.
            if (name != u"weatherGrid")
                co_return JSONValue::object({{"ok", false}, {"error", QStringLiteral("Service indisponible.")}});
            // With no delay the page answers without sleeping, and a case need not advance the
            // clock to get its grids.
            if (gridDelay > 0ms)
                co_await Clock::shared().sleep(gridDelay);
            // A reload reaches the caller as an exception, not as an envelope with ok false, so it
            // takes another path than the refusal above.
            if (reloads)
                throw EngineError(QStringLiteral("La carte a été rechargée avant de répondre."));
            co_return grid(arguments);
        });
        RoutingNativeServices::install(engine);
    }

    JSONValue catalog() const
    {
        // The 72 hours cover the departures used here, at one to three hours after the run, with
        // ample time for the passage. Milliseconds since the epoch fit a double exactly (below
        // 2^53), so the run time can be compared for equality later.
        const JSONValue model = JSONValue::object({{"id", kPageModel},
                                                   {"resolution", QStringLiteral("0,25°")},
                                                   {"runAt", double(runAtMs)},
                                                   {"nextRunAt", double(runAtMs + 6 * kNativeHourMs)},
                                                   {"startAt", double(runAtMs)},
                                                   {"endAt", double(runAtMs + 72 * kNativeHourMs)},
                                                   {"stepSeconds", 3600},
                                                   {"fresh", true}});
        return JSONValue::object(
            {{"ok", true},
             {"value", JSONValue::object({{"catalog", JSONValue::object({{"models", JSONValue(JSONValue::Array{model})},
                                                                         {"marineModels", JSONValue::object({})}})}})}});
    }

    // Answers whatever size is asked, with rows * columns values in each array, and looks at no
    // model or position. The request must hold rows, columns and layer with the right types, since
    // they are dereferenced unchecked.
    JSONValue grid(const JSONValue &arguments) const
    {
        const int rows = int(*arguments["rows"]->asDouble());
        const int columns = int(*arguments["columns"]->asDouble());
        const QString layer = *arguments["layer"]->asString();
        // A layer not named here gets the 14 kn of the wind.
        const double value = layer == u"gust" ? 18.0 : layer == u"waves" ? 1.2 : layer == u"current" ? 0.5 : 14.0;
        // The name fits the current, where 90 means setting east. The wind's 315 comes back as
        // twdFromDeg in the routed points, so there it is the direction the wind blows from.
        const double toward = layer == u"current" ? 90.0 : 315.0;
        JSONValue::Array speed;
        JSONValue::Array direction;
        for (int i = 0; i < rows * columns; ++i) {
            // The middle cell, counted row by row: in a grid of 5 rows and 7 columns it is 2 * 7 +
            // 3 = 17 of 35. Only its speed becomes null; both arrays keep their full length, so
            // the damage cannot be seen from the sizes.
            const bool hole = holeAt && i == (rows / 2) * columns + columns / 2;
            speed.push_back(hole ? JSONValue(nullptr) : JSONValue(value));
            direction.emplace_back(toward);
        }
        return JSONValue::object({{"ok", true},
                                  {"value", JSONValue::object({{"rows", rows},
                                                               {"columns", columns},
                                                               {"speed", JSONValue(std::move(speed))},
                                                               {"direction", JSONValue(std::move(direction))}})}});
    }

    /** Groix to Belle-Île, leaving at the next whole hour. */
    JSONValue routeArguments() const
    {
        RoutingRequest request;
        request.origin = {47.60, -3.50, QStringLiteral("Groix")};
        request.destination = {47.30, -3.05, QStringLiteral("Le Palais")};
        request.departure = RtISO8601::string(runAtMs + kNativeHourMs);
        // Taken from the router's own list, so the request names a boat it knows whatever the list
        // holds. The list must not be empty.
        request.boat = RouterPolars::routingBoats().front().id;
        request.options.weatherModel = QStringLiteral("ecmwf_ifs");
        request.options.isochroneIntervalMinutes = 15;
        return JSONValue::object({{"request", RoutingWire::tree(request)}});
    }

    JSONValue callRoute(CancelToken cancel = {})
    {
        // Gives the whole envelope, refusals included: a failed routing is read through codeOf, a
        // successful one through RoutingService::successValue.
        return TestAsync::await(engine.call(QStringLiteral("route"), routeArguments(), cancel), 60s);
    }

    // None for a reply without a code, for a code that is not text, and also for a reply still at
    // its default value, which the count of busy routings relies on.
    static std::optional<QString> codeOf(const JSONValue &reply)
    {
        const JSONValue *code = reply["code"];
        return code ? code->asString() : std::nullopt;
    }

    // Declared before the engine, so the virtual clock is in place when the engine is built and
    // goes only after it.
    TestAsync::VirtualTime time;
    MapEngine engine{QStringLiteral("native-services")};
    qint64 runAtMs = 0;
    std::chrono::milliseconds gridDelay = 0ms;
    bool reloads = false;
    bool holeAt = false;
    QStringList asked;
};

TEST_F(NativeServicesTest, RoutesInThePageWeatherAndNeverAsksThePageToRoute)
{
    const JSONValue reply = callRoute();
    const RoutingResult result = JSONDecode::decode<RoutingResult>(RoutingService::successValue(reply).data());
    ASSERT_FALSE(result.routes.empty());
    ASSERT_FALSE(result.routes.front().points.empty());
    // The weather is the same in every cell and at every hour, so interpolation in space or time
    // must give back the very values of the grid at each point.
    for (const RtRoutePoint &point : result.routes.front().points) {
        EXPECT_NEAR(point.twsKn, 14, 0.01);
        EXPECT_NEAR(point.twdFromDeg, 315, 0.01);
        ASSERT_TRUE(point.gustKn);
        EXPECT_NEAR(*point.gustKn, 18, 0.01);
        ASSERT_TRUE(point.waveM);
        EXPECT_NEAR(*point.waveM, 1.2, 0.01);
        ASSERT_TRUE(point.currentKn);
        EXPECT_NEAR(*point.currentKn, 0.5, 0.01);
    }
    // The result must name the run it was computed from: the ISO text is turned back into
    // milliseconds and compared with the catalogue's.
    const JSONValue *runAt = result.forecast["modelRunAt"];
    ASSERT_TRUE(runAt);
    EXPECT_EQ(RtISO8601::epochMs(runAt->asString()), runAtMs);
    EXPECT_FALSE(asked.contains(QStringLiteral("route")));
}

TEST_F(NativeServicesTest, SweepsTheWindowInThePageWeather)
{
    // The object is copied out within the statement, before the temporary that holds it is gone.
    // The query is then added beside the request.
    JSONValue::Object arguments = *routeArguments().asObject();
    RtBestStartQuery query;
    query.window.start = RtISO8601::string(runAtMs + kNativeHourMs);
    query.window.end = RtISO8601::string(runAtMs + 3 * kNativeHourMs);
    query.window.stepMinutes = 60;
    arguments[QStringLiteral("query")] = RoutingWire::tree(query);
    const JSONValue reply =
        TestAsync::await(engine.call(QStringLiteral("bestStart"), JSONValue(std::move(arguments))), 60s);
    const RtBestStartResult result =
        JSONDecode::decode<RtBestStartResult>(RoutingService::successValue(reply).data());
    // Both ends of the window count: with a run at 12:00, the departures are 13:00, 14:00 and
    // 15:00.
    ASSERT_EQ(result.candidates.size(), 3u);
    for (const RtBestStartCandidate &candidate : result.candidates) {
        EXPECT_EQ(candidate.status, QStringLiteral("ok")) << candidate.departure.toStdString();
        ASSERT_TRUE(candidate.maxTwsKn);
        EXPECT_NEAR(*candidate.maxTwsKn, 14, 0.01);
    }
    EXPECT_TRUE(result.recommended());
    EXPECT_FALSE(asked.contains(QStringLiteral("bestStart")));
}

TEST_F(NativeServicesTest, ASecondRoutingOnTheSameRunReadsNoGridAgain)
{
    callRoute();
    const qsizetype grids = asked.count(QStringLiteral("weatherGrid"));
    // Without this check the comparison below would also hold if neither routing had read a grid.
    EXPECT_GT(grids, 0);
    callRoute();
    EXPECT_EQ(asked.count(QStringLiteral("weatherGrid")), grids);
}

// Two kinds of damage, a null inside a well-formed grid and an exception from the page call, must
// end in the same code, given as a reply and not thrown at the caller.
TEST_F(NativeServicesTest, WeatherThatCannotBeReadGivesNoRoute)
{
    holeAt = true;
    EXPECT_EQ(codeOf(callRoute()), QStringLiteral("WEATHER_UNAVAILABLE"));
    // Cleared so that the second failure can come from the reload alone.
    holeAt = false;
    reloads = true; // the page reloads while the grids load
    EXPECT_EQ(codeOf(callRoute()), QStringLiteral("WEATHER_UNAVAILABLE"));
}

// In turn: no request at all, a request that is not an object, and an origin whose latitude is
// text. Each must come back as an envelope with a code; an exception would fail the await.
TEST_F(NativeServicesTest, AnUnreadableRequestIsRefused)
{
    for (const QByteArray &text : {QByteArray("{}"), QByteArray(R"({"request":7})"),
                                   QByteArray(R"({"request":{"origin":{"lat":"47"}}})")}) {
        const JSONValue reply = TestAsync::await(engine.call(QStringLiteral("route"), *JSONValue::from(text)));
        EXPECT_EQ(codeOf(reply), QStringLiteral("INVALID_REQUEST")) << text.constData();
    }
}

TEST_F(NativeServicesTest, FiftyRoutingsAtOnceAreQueuedUpToTheLimitThenBusy)
{
    // Holds each routing at its first grid, so none finishes and frees its place while the others
    // arrive.
    gridDelay = 10s;
    CancelToken cancel;
    std::vector<std::shared_ptr<JSONValue>> replies;
    for (int i = 0; i < 50; ++i) {
        auto reply = std::make_shared<JSONValue>();
        // The lambda captures nothing and takes all it needs as parameters: those are kept in the
        // coroutine's frame, while captures would be gone with the temporary lambda at the end of
        // the statement. The shared pointer keeps the reply alive as long as the coroutine may
        // write to it.
        [](MapEngine &e, JSONValue arguments, CancelToken c, std::shared_ptr<JSONValue> out) -> QCoro::Task<> {
            try {
                *out = co_await e.call(QStringLiteral("route"), std::move(arguments), c);
            } catch (const CancelledError &) {
                *out = JSONValue(QStringLiteral("cancelled"));
            }
        }(engine, routeArguments(), cancel, reply);
        replies.push_back(reply);
    }
    // Lets the calls run as far as they can. The clock is not advanced, so the grids asked for
    // stay held.
    TestAsync::spin();
    // Routings taken or queued have no reply yet and so no code; only those refused are counted.
    int busy = 0;
    for (const auto &reply : replies)
        busy += codeOf(*reply) == RoutingNativeServices::kBusyCode ? 1 : 0;
    // A limit of 8, for instance, would give 42 busy replies. The limit must not exceed 50 for
    // this to hold.
    EXPECT_EQ(busy, 50 - RoutingNativeServices::kMaxRoutings);
    // The last call came when the places were already taken, so its reply is a refusal and must
    // say when to try again.
    const JSONValue *retry = (*replies.back())["retryAfterSeconds"];
    EXPECT_TRUE(retry && retry->asDouble());

    // the routings held are given up: a new one is taken again
    cancel.cancel();
    TestAsync::spin();
    // The page's own sleeps run out here. The delay is then dropped, so the new routing gets its
    // grids without the clock being moved.
    time.advance(10s);
    gridDelay = 0ms;
    EXPECT_FALSE(codeOf(callRoute()));
}

TEST_F(NativeServicesTest, CatalogueServicesFollowTheRouterAndThePage)
{
    const std::vector<RtBoatPolarMetadata> boats = TestAsync::await(
        engine.service(QStringLiteral("routingBoats"), JSONValue(JSONValue::Object{}), [](const JSONValue &value) {
            return JSONDecode::decode<std::vector<RtBoatPolarMetadata>>(value.data());
        }));
    EXPECT_EQ(boats, RouterPolars::routingBoats());

    const RtWeatherModelUpdates updates = TestAsync::await(engine.service(
        QStringLiteral("weatherModelUpdates"), JSONValue(JSONValue::Object{}),
        [](const JSONValue &value) { return JSONDecode::decode<RtWeatherModelUpdates>(value.data()); }));
    // Each selectable model has an entry, even one the page does not list; such an entry is
    // present but empty, which is why presence and content are checked apart.
    EXPECT_EQ(updates.size(), RoutingCatalog::selectableWeatherModels().size());
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        ASSERT_TRUE(updates.contains(id)) << id.toStdString();
        if (RoutingCatalog::mapModelId(id) != kPageModel) {
            EXPECT_FALSE(updates.at(id)) << id.toStdString(); // not in this page's catalogue
            continue;
        }
        ASSERT_TRUE(updates.at(id)) << id.toStdString();
        // The catalogue counts in milliseconds, the updates in seconds. The interval is the gap
        // between the run and the next one, 6 * 3600 = 21600 s.
        EXPECT_EQ(updates.at(id)->runTime, double(runAtMs / 1000));
        EXPECT_EQ(updates.at(id)->updateIntervalSeconds, 6 * 3600.0);
        EXPECT_EQ(updates.at(id)->late, false);
    }

    // The services were installed here without an offline store, so there is no stored weather to
    // report.
    EXPECT_EQ(TestAsync::await(engine.serviceValue(QStringLiteral("routingOfflineStatus"), JSONValue(JSONValue::Object{}))),
              JSONValue(nullptr));
    EXPECT_FALSE(asked.contains(QStringLiteral("routingBoats")));
}

// The place search over the gazetteer: what a text finds, first names first.
struct GeocodeCase
{
    // Becomes the test's name, so it must be unique and hold only letters, digits or underscores,
    // as GoogleTest asks.
    const char *name;
    QString query;
    // Only the head of the answer, in order; `count` is the size of the whole answer. An empty
    // list leaves the order unchecked.
    QStringList firstNames;
    size_t count;
};

// GoogleTest finds this by the argument's type, so it must stand in the same namespace as the
// type. Without it a failing case would print as raw bytes.
void PrintTo(const GeocodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NativeGeocodeTest : public NativeServicesTest, public ::testing::WithParamInterface<GeocodeCase>
{
};

TEST_P(NativeGeocodeTest, FindsThePlacesOfTheText)
{
    const GeocodeCase &c = GetParam();
    const JSONValue value =
        TestAsync::await(engine.serviceValue(QStringLiteral("geocode"), JSONValue::object({{"query", c.query}})));
    const std::vector<RtGeocodingResult> places = JSONDecode::decode<std::vector<RtGeocodingResult>>(value.data());
    EXPECT_EQ(places.size(), c.count);
    // Bounded by both lists: an answer that is too short fails on the count above and is not read
    // past its end.
    for (qsizetype i = 0; i < c.firstNames.size() && size_t(i) < places.size(); ++i)
        EXPECT_EQ(places[size_t(i)].name, c.firstNames[i]);
    EXPECT_FALSE(asked.contains(QStringLiteral("geocode")));
}

// Corse and the single letter e both stop at ten places, the most an answer holds. An empty text,
// spaces alone and a text of ten thousand characters give an empty list, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Queries, NativeGeocodeTest,
    ::testing::Values(GeocodeCase{"WithoutAccents", QStringLiteral("sete"), {QStringLiteral("Sète")}, 1},
                      GeocodeCase{"InCapitals", QStringLiteral("  SAINT-MALO "), {QStringLiteral("Saint-Malo")}, 1},
                      GeocodeCase{"ApostropheAndHyphenAsSpaces", QStringLiteral("sables d olonne"),
                                  {QStringLiteral("Les Sables-d’Olonne")}, 1},
                      // a name that begins with the text ("Corsept", by the Loire) before the region's places
                      GeocodeCase{"ByRegionAfterNames", QStringLiteral("Corse"),
                                  {QStringLiteral("Corsept"), QStringLiteral("Ajaccio"), QStringLiteral("Bonifacio"),
                                   QStringLiteral("Cap Corse")},
                                  10},
                      GeocodeCase{"SmallHarbour", QStringLiteral("le croisic"), {QStringLiteral("Le Croisic")}, 1},
                      GeocodeCase{"IslandTown", QStringLiteral("Groix"), {QStringLiteral("Groix")}, 1},
                      GeocodeCase{"Islet", QStringLiteral("houat"), {QStringLiteral("Île de Houat")}, 1},
                      GeocodeCase{"Archipelago", QStringLiteral("GLENAN"), {QStringLiteral("Archipel des Glénan")}, 1},
                      GeocodeCase{"TownsFirstByName", QStringLiteral("quiberon"),
                                  {QStringLiteral("Quiberon"), QStringLiteral("Saint-Pierre-Quiberon")}, 2},
                      GeocodeCase{"Nothing", QStringLiteral("Xyzzy"), {}, 0},
                      GeocodeCase{"AtMostTen", QStringLiteral("e"), {}, 10},
                      GeocodeCase{"Empty", QString(), {}, 0},
                      GeocodeCase{"OnlySpaces", QStringLiteral("   "), {}, 0},
                      GeocodeCase{"TenThousandCharacters", QString(10'000, u'a'), {}, 0}),
    [](const ::testing::TestParamInfo<GeocodeCase> &info) { return std::string(info.param.name); });

// The offline status answers from the stored weather's manifest: the models stored, waves and
// currents among them, the zones; null while nothing is stored.
TEST(RoutingOfflineStatusTest, AnswersFromTheStoredManifest)
{
    MapEngine engine{QStringLiteral("offline-status")};
    engine.setReady(true);
    QTemporaryDir folder;
    OfflineStore offline(folder.path());
    NetworkMonitor network;
    RoutingNativeServices::install(engine, offline, network);
    // Asks the engine anew each time. The answers must follow each write below, so a status kept
    // from an earlier call would fail here.
    const auto status = [&] {
        return TestAsync::await(engine.serviceValue(QStringLiteral("routingOfflineStatus"), JSONValue(JSONValue::Object{})));
    };
    EXPECT_EQ(status(), JSONValue(nullptr));

    // Four fields make two models: arome stands under two layers but is listed once, and the field
    // whose model is the number 7 is passed over without spoiling the rest.
    const QByteArray manifest = R"({"snapshot":"s","downloadedAt":1767000000000,"bytes":10,
        "settings":{"zones":[{"id":"a","name":"Iroise","bounds":{"south":47,"west":-5.5,"north":49,"east":-2}}],
        "fields":[{"layer":"wind","model":"arome"},{"layer":"gust","model":"arome"},{"layer":"swell","model":"mfwam"},
                  {"layer":"wind","model":7}],"hours":48,"stepHours":3}})";
    TestAsync::await(offline.write(QStringLiteral("meta"), QStringLiteral("manifest"), manifest, QStringLiteral("json"),
                                   QStringLiteral("identity")));
    const std::optional<RtOfflineRoutingStatus> read =
        JSONDecode::record<RtOfflineRoutingStatus>(status().data());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (RtOfflineRoutingStatus{1767000000000, 1, {QStringLiteral("arome"), QStringLiteral("mfwam")}, true,
                                             false, true}));

    // a manifest of no field, or one that is not a manifest at all, is nothing stored
    for (const QByteArray &other : {QByteArray(R"({"settings":{"zones":[],"fields":[]}})"), QByteArray("[1,2]")}) {
        // Replaces the manifest written before under the same key, so the answer must go back from
        // a full status to null.
        TestAsync::await(offline.write(QStringLiteral("meta"), QStringLiteral("manifest"), other, QStringLiteral("json"),
                                       QStringLiteral("identity")));
        EXPECT_EQ(status(), JSONValue(nullptr)) << other.toStdString();
    }
}

} // namespace
