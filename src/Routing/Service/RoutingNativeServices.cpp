/*
 * Answers routing requests in the program itself, through handlers registered on a MapEngine. A
 * route or best start call is decoded, counted against a shared limit, given the page's catalogue,
 * a grid plan and its weather, then searched on a private thread pool; the coroutine waits without
 * blocking and wraps the outcome in a reply envelope. Both kinds of search share one state object,
 * so its pool, grid cache, land and running count are common to them. The remaining handlers build
 * their replies from the boat polars, the catalogue, the gazetteer resource or the stored offline
 * manifest.
 */
#include "Routing/Service/RoutingNativeServices.h"

#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/NetworkMonitor.h"
#include "Core/PoolWork.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Routing/Router/RouterLand.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingGazetteer.h"
#include "Routing/Service/RoutingLandTiles.h"
#include "Routing/Service/RoutingWeatherGrids.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

namespace {

/** A search gives its best partial route past this, well within the caller's time limit. */
constexpr std::chrono::seconds kSearchLimit{100};
// Sent with the busy refusal as "retryAfterSeconds", which RoutingService::failureOf() copies into
// the failure given to the caller.
constexpr double kBusyRetrySeconds = 30;

const QString kNoWeatherText = QStringLiteral("Les prévisions météo du parcours ne sont pas disponibles.");
const QString kHorizonText = QStringLiteral("Le départ est au-delà de l’horizon des prévisions.");

// Shared by the route and best start handlers and by each running coroutine, so it outlives the
// handlers when a search is still going.
struct NativeState
{
    NativeState()
    {
        pool.setMaxThreadCount(RoutingNativeServices::routerThreads());
    }
    /** The router's land, read once by the first search that needs it, on its worker. */
    const RouterLand *land()
    {
        // Concurrent first searches wait here until one of them has done the reading. A null
        // result counts as done too: it is kept, and later searches get null without another
        // attempt.
        std::call_once(landRead, [this] { landFile = RoutingLandTiles::land(); });
        return landFile.get();
    }

    // Separate from Qt's global pool, so long searches do not take threads from other work.
    QThreadPool pool;
    RoutingGridCache cache;
    // A plain int, not an atomic: the coroutine reads and changes it through ActiveRouting, and
    // the worker lambdas must leave it alone.
    int active = 0;
    std::once_flag landRead;
    std::shared_ptr<const RouterLand> landFile;
};

/** Counts one routing as running for as long as it lives. */
class ActiveRouting
{
public:
    // Holding the shared state keeps the counter alive until the destructor has lowered it,
    // whichever way the coroutine ends: a reply, an exception or its destruction.
    explicit ActiveRouting(std::shared_ptr<NativeState> state)
        : m_state(std::move(state))
    {
        ++m_state->active;
    }
    // A copy would lower the count a second time without having raised it.
    ActiveRouting(const ActiveRouting &) = delete;
    ActiveRouting &operator=(const ActiveRouting &) = delete;
    ~ActiveRouting() { --m_state->active; }

private:
    std::shared_ptr<NativeState> m_state;
};

// The envelope that RoutingService::successValue() opens: "ok" must be the boolean true, and the
// payload sits under "value".
JSONValue success(JSONValue value)
{
    return JSONValue::object({{"ok", true}, {"value", std::move(value)}});
}

// The counterpart of success(), read back by RoutingService::failureOf(). Optional members are
// left out rather than written as null or empty, so the reader sees them as absent.
JSONValue failure(const QString &code, const QString &message, std::optional<JSONValue> diagnostics = std::nullopt,
                  const QString &requestId = {})
{
    JSONValue::Object reply{{QStringLiteral("ok"), false},
                            {QStringLiteral("error"), message},
                            {QStringLiteral("code"), code}};
    if (diagnostics)
        reply[QStringLiteral("diagnostics")] = std::move(*diagnostics);
    if (!requestId.isEmpty())
        reply[QStringLiteral("requestId")] = requestId;
    return JSONValue(std::move(reply));
}

/** The page's weather catalogue ({"models", "marineModels"}); none when the page gives none. */
QCoro::Task<std::optional<JSONValue>> pageCatalog(MapEngine &engine, CancelToken cancel)
{
    JSONValue arguments(JSONValue::Object{});
    try {
        // An EngineError, from the call or from opening its reply, becomes "no catalogue", which
        // callers report as unavailable weather. Exceptions of other types leave the coroutine.
        const JSONValue reply = co_await engine.call(QStringLiteral("weatherCatalog"), std::move(arguments), cancel);
        const JSONValue value = MapEngine::serviceReply(reply);
        // A catalogue that is not a JSON object counts as none, so callers can look up members
        // without checking its kind again.
        if (const JSONValue *catalog = value["catalog"]; catalog && catalog->asObject())
            co_return *catalog;
    } catch (const EngineError &) {
    }
    co_return std::nullopt;
}

// Turns what the search returned into an envelope: a result is written as a JSON tree, a refusal
// keeps the router's own code, message, diagnostics and request id.
template<typename Result>
JSONValue routerOutcome(std::variant<Result, RouterFailure> outcome)
{
    if (auto *result = std::get_if<Result>(&outcome)) {
        try {
            return success(RoutingWire::tree(*result));
        } catch (const std::exception &) {
            // Writing the tree can throw for a result that cannot be expressed. That is reported
            // as no feasible route, so the caller still gets an ordinary failure envelope.
            return failure(QStringLiteral("NO_FEASIBLE_ROUTE"), RoutingWire::unwritableText());
        }
    }
    RouterFailure &refused = std::get<RouterFailure>(outcome);
    return failure(refused.code, refused.message, std::move(refused.diagnostics), refused.requestId);
}

/**
 * "route" (no query) and "bestStart": the request read, the page's weather over the passage
 * (and the window of departures) loaded, then the search on the router's threads.
 */
QCoro::Task<JSONValue> routingService(MapEngine *engine, std::shared_ptr<NativeState> state, JSONValue arguments,
                                      CancelToken cancel, bool sweep)
{
    // Both stay empty when the member is missing, is not an object or fails to decode, so the
    // single test after the try block covers every kind of bad input. The query is looked at for a
    // sweep only; a plain route ignores one that was sent.
    std::optional<RoutingRequest> request;
    std::optional<RtBestStartQuery> query;
    try {
        if (const JSONValue *written = arguments["request"]; written && written->asObject())
            request = JSONDecode::decode<RoutingRequest>(written->data());
        if (const JSONValue *written = arguments["query"]; sweep && written && written->asObject())
            query = JSONDecode::decode<RtBestStartQuery>(written->data());
    } catch (const JSONDecodeError &) {
    }
    if (!request || (sweep && !query))
        co_return failure(QStringLiteral("INVALID_REQUEST"), RoutingNativeServices::kInvalidText);
    // There must be no co_await between this test and the ActiveRouting below. With seven routings
    // running, two requests could otherwise both pass the test during the wait and make nine. The
    // reply is built by hand because failure() has no member for the retry delay.
    if (state->active >= RoutingNativeServices::kMaxRoutings) {
        co_return JSONValue::object({{"ok", false},
                                     {"error", RoutingNativeServices::kBusyText},
                                     {"code", RoutingNativeServices::kBusyCode},
                                     {"retryAfterSeconds", kBusyRetrySeconds}});
    }
    // Taken before the first wait, so a routing still loading its weather fills a place just like
    // one being computed. The place is given back when the coroutine frame is destroyed.
    const ActiveRouting active(state);

    const std::optional<JSONValue> catalog = co_await pageCatalog(*engine, cancel);
    // The request names a routing model, while the catalogue is searched by the map's layer id,
    // hence the translation first.
    const QString layerId = RoutingCatalog::mapModelId(request->options.weatherModel);
    const std::optional<RoutingModelRun> run = catalog ? RoutingModelRun::find(*catalog, layerId) : std::nullopt;
    if (!run)
        co_return failure(QStringLiteral("WEATHER_UNAVAILABLE"), kNoWeatherText);
    const qint64 nowMs = Clock::shared().epochMs();
    // A departure that cannot be read as a date falls back to the present instant instead of
    // refusing the request.
    qint64 departureMs = RtISO8601::epochMs(std::optional<QString>(request->departure)).value_or(nowMs);
    // Zero means a single departure. For a sweep it is the width of the window, which the grid
    // plan needs so that the latest departure has weather too.
    qint64 spanMs = 0;
    if (query) {
        const std::optional<qint64> start = RtISO8601::epochMs(std::optional<QString>(query->window.start));
        const std::optional<qint64> end = RtISO8601::epochMs(std::optional<QString>(query->window.end));
        // A window from 06:00 to 18:00 the same day gives departureMs at 06:00 and spanMs
        // 43,200,000. Equal ends are accepted with a span of 0. An unreadable or reversed window
        // leaves the request's own departure and a span of 0 for the plan.
        if (start && end && *end >= *start) {
            departureMs = *start;
            spanMs = *end - *start;
        }
    }
    const std::optional<RoutingGridPlan> plan =
        RoutingGridPlan::of(*request, *run, departureMs, RoutingWeatherGrids::kMaxNodes, spanMs);
    // No plan means that no usable grid covers the departure, so the request is refused before any
    // weather is loaded.
    if (!plan)
        co_return failure(QStringLiteral("FORECAST_HORIZON"), kHorizonText);

    // Shared ownership matters here: the worker's lambda keeps its own reference, so the grids
    // stay valid even if this coroutine goes away during the search.
    std::shared_ptr<const RouterWeather> weather;
    try {
        // A request that names no wave or current model gets the first of the catalogue's list, so
        // the order of those lists decides the default.
        weather = co_await RoutingWeatherGrids::load(
            *engine, *request, *run, *plan,
            request->options.waveModel.value_or(RoutingCatalog::waveModels().front()),
            request->options.currentModel.value_or(RoutingCatalog::currentModels().front()), state->cache, cancel);
    } catch (const RoutingWeatherFailure &refused) {
        co_return failure(refused.code, refused.message);
    }

    // The search stops as soon as nobody waits for it, and frees its thread.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The registration has to stay in scope until the search is over, since it ties the caller's
    // cancellation to the flag. The callback owns the flag jointly with the search.
    const CancelToken::Registration registration = cancel.onCancel([stop] { stop->store(true); });
    // Called inside the worker's lambda, not here. That keeps the first reading of the land off
    // the main thread and starts the 100 seconds when a thread takes the search, not while it
    // queues. The context holds raw pointers, so this closure, which owns the weather, land state
    // and stop flag, must outlive the search.
    const auto contextOf = [state, weather, stop, runAt = RtISO8601::string(run->runAtMs)] {
        RouterContext context;
        context.weather = weather.get();
        context.land = state->land();
        context.modelRunAt = runAt;
        context.cancel = stop.get();
        context.deadline = std::chrono::steady_clock::now() + kSearchLimit;
        return context;
    };
    // The sweep and the single route differ from here on only in the router function called and in
    // the progress reports.
    if (query) {
        // each departure done is told to the engine's listeners under the caller's id
        std::function<void(size_t, size_t)> progress;
        // Without a string id the function stays empty, and no progress event is sent.
        if (const JSONValue *id = arguments["progressId"]; id && id->asString()) {
            progress = [engine, id = *id->asString()](size_t done, size_t total) {
                JSONValue body = JSONValue::object({{"type", RoutingNativeServices::kProgressEvent},
                                                    {"id", id},
                                                    {"done", double(done)},
                                                    {"total", double(total)}});
                // The router calls this from a worker thread. The queued call moves the event to
                // the engine's own thread, where listeners are told, and lets the search go on
                // without waiting for them.
                QMetaObject::invokeMethod(
                    engine, [engine, body = std::move(body)] { engine->tell({RoutingNativeServices::kProgressEvent, body}); },
                    Qt::QueuedConnection);
            };
        }
        // The request and query are copied into the lambda, so the worker reads nothing from the
        // coroutine's frame.
        QCoro::Task<std::variant<RtBestStartResult, RouterFailure>> search = PoolWork::run(
            [routing = *request, sweepQuery = *query, contextOf, progress] {
                RouterContext context = contextOf();
                context.progress = progress;
                return WeatherRouter::bestStart(routing, sweepQuery, context);
            },
            &state->pool);
        std::variant<RtBestStartResult, RouterFailure> outcome = co_await std::move(search);
        co_return routerOutcome(std::move(outcome));
    }
    QCoro::Task<std::variant<RoutingResult, RouterFailure>> search =
        PoolWork::run([routing = *request, contextOf] { return WeatherRouter::route(routing, contextOf()); }, &state->pool);
    std::variant<RoutingResult, RouterFailure> outcome = co_await std::move(search);
    co_return routerOutcome(std::move(outcome));
}

// Writes the polars as JSON. An optional the boat does not have is left out of its object instead
// of being written as null.
JSONValue boatsValue()
{
    JSONValue::Array boats;
    for (const RtBoatPolarMetadata &boat : RouterPolars::routingBoats()) {
        JSONValue::Object object{{QStringLiteral("id"), boat.id}, {QStringLiteral("name"), boat.name}};
        const auto put = [&object](const char *key, JSONValue value) {
            object[QString::fromLatin1(key)] = std::move(value);
        };
        const auto numbers = [](const std::vector<double> &list) {
            JSONValue::Array array;
            for (const double x : list)
                array.emplace_back(x);
            return JSONValue(std::move(array));
        };
        if (boat.lengthFt)
            put("lengthFt", JSONValue(*boat.lengthFt));
        if (boat.type)
            put("type", JSONValue(*boat.type));
        if (boat.examples) {
            JSONValue::Array examples;
            for (const QString &example : *boat.examples)
                examples.emplace_back(example);
            put("examples", JSONValue(std::move(examples)));
        }
        if (boat.minUpwindTwaDeg)
            put("minUpwindTwaDeg", JSONValue(*boat.minUpwindTwaDeg));
        if (boat.motorSpeedKn)
            put("motorSpeedKn", JSONValue(*boat.motorSpeedKn));
        if (boat.twsKn)
            put("twsKn", numbers(*boat.twsKn));
        if (boat.twaDeg)
            put("twaDeg", numbers(*boat.twaDeg));
        // The table becomes an array of arrays with its rows in the same order: two rows of three
        // speeds give two arrays of three numbers.
        if (boat.speeds) {
            JSONValue::Array rows;
            for (const std::vector<double> &row : *boat.speeds)
                rows.push_back(numbers(row));
            put("speeds", JSONValue(std::move(rows)));
        }
        boats.emplace_back(std::move(object));
    }
    return JSONValue(std::move(boats));
}

// Unlike a routing, this takes no place in the running count and needs nothing but the page's
// catalogue.
QCoro::Task<JSONValue> modelUpdatesService(MapEngine *engine, CancelToken cancel)
{
    const std::optional<JSONValue> catalog = co_await pageCatalog(*engine, cancel);
    if (!catalog)
        co_return failure(QStringLiteral("WEATHER_UNAVAILABLE"), kNoWeatherText);
    JSONValue::Object updates;
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        const std::optional<RoutingModelRun> run = RoutingModelRun::find(*catalog, RoutingCatalog::mapModelId(id));
        // A model without a run in the catalogue keeps its key with a null value, so the reply
        // still has an entry for every selectable model.
        if (!run) {
            updates[id] = JSONValue(nullptr);
            continue;
        }
        // Instants are held in milliseconds and sent in whole seconds, the division dropping any
        // remainder. Runs six hours apart differ by 21,600,000 ms, sent as 21600.
        updates[id] = JSONValue::object({{"runTime", double(run->runAtMs / 1000)},
                                         {"late", !run->fresh},
                                         {"updateIntervalSeconds", double((run->nextRunAtMs - run->runAtMs) / 1000)}});
    }
    co_return success(JSONValue(std::move(updates)));
}

// The record is returned to the caller untouched; the folded text serves for matching alone.
struct GazetteerEntry
{
    JSONValue record;
    QString folded;
};

// Read on the first search and kept for the life of the program. A resource that cannot be opened
// or parsed leaves an empty list that is not read again, and searches then find nothing.
const std::vector<GazetteerEntry> &gazetteer()
{
    static const std::vector<GazetteerEntry> places = [] {
        std::vector<GazetteerEntry> list;
        QFile file(QStringLiteral(":/PelorinLink/Routing/routing/gazetteer.json"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        const std::optional<JSONValue> all = JSONValue::from(file.readAll());
        if (!all || !all->asArray())
            return list;
        for (const JSONValue &place : *all->asArray()) {
            const JSONValue *name = place["name"];
            const JSONValue *region = place["admin1"];
            // Name and region are joined by a space, as in "brest bretagne". A missing or
            // non-string part counts as empty text. The name must come first, because
            // geocodeValue() takes a match at the start as a match on the name.
            list.push_back({place, RoutingGazetteer::folded(name ? name->asString().value_or(QString()) : QString()) + u' '
                                       + RoutingGazetteer::folded(region ? region->asString().value_or(QString()) : QString())});
        }
        return list;
    }();
    return places;
}

/** The places whose name or region holds the text, those whose name begins with it first. */
JSONValue geocodeValue(const QString &query)
{
    // The text is cut before folding, which bounds the work done on a very long query. It must be
    // folded the same way as the entries, or accents and capitals would prevent matches.
    const QString wanted = RoutingGazetteer::folded(query.left(RoutingNativeServices::kMaxQueryLength));
    JSONValue::Array first;
    JSONValue::Array others;
    // Every string contains the empty one, so without this test an empty query would match the
    // whole gazetteer.
    if (!wanted.isEmpty()) {
        for (const GazetteerEntry &place : gazetteer()) {
            // With "brest bretagne", the query "bre" goes to the first group, and "bretagne" to
            // the second because it is found further on.
            if (!place.folded.contains(wanted))
                continue;
            (place.folded.startsWith(wanted) ? first : others).push_back(place.record);
        }
    }
    // Each group keeps the gazetteer's order. With 3 places in the first and 12 in the second, the
    // cut to 10 keeps those 3 and the first 7 of the others.
    first.insert(first.end(), others.begin(), others.end());
    if (first.size() > size_t(RoutingNativeServices::kMaxPlaces))
        first.resize(size_t(RoutingNativeServices::kMaxPlaces));
    return JSONValue(std::move(first));
}

} // namespace

namespace RoutingNativeServices {

int routerThreads() { return int(WeatherRouter::sweepWorkers(std::numeric_limits<int>::max())); }

JSONValue offlineStatusValue(const JSONValue *manifest, bool online)
{
    const JSONValue *settings = manifest ? (*manifest)["settings"] : nullptr;
    const JSONValue *fields = settings ? (*settings)["fields"] : nullptr;
    // Also covers a manifest without settings or whose "fields" is not an array. Past this point
    // settings is known to be non-null, which the later reading of the zones relies on.
    if (!fields || !fields->asArray() || fields->asArray()->empty())
        return JSONValue(nullptr);
    JSONValue::Array models;
    bool waves = false;
    bool currents = false;
    for (const JSONValue &field : *fields->asArray()) {
        const JSONValue *model = field["model"];
        const JSONValue *layer = field["layer"];
        const std::optional<QString> id = model ? model->asString() : std::nullopt;
        const std::optional<QString> family = layer ? layer->asString() : std::nullopt;
        // A field lacking either string is passed over entirely: it adds no model and sets neither
        // flag.
        if (!id || !family)
            continue;
        // Keeps one entry per model in order of first appearance. Fields (A, wind), (A, swell) and
        // (B, current) give the models A and B, with waves and currents both true.
        if (std::find(models.begin(), models.end(), JSONValue(*id)) == models.end())
            models.push_back(*id);
        waves = waves || *family == u"waves" || *family == u"swell";
        currents = currents || *family == u"current";
    }
    // Reached when the list had entries but none was usable; that too counts as nothing stored.
    if (models.empty())
        return JSONValue(nullptr);
    const JSONValue *zones = (*settings)["zones"];
    const JSONValue *downloadedAt = (*manifest)["downloadedAt"];
    JSONValue::Object status;
    // A missing or non-numeric date is sent as 0, and missing zones as a count of 0, so the
    // members are present in every non-null status.
    status.emplace(QStringLiteral("downloadedAt"), downloadedAt ? downloadedAt->asDouble().value_or(0) : 0.0);
    status.emplace(QStringLiteral("zones"), zones && zones->asArray() ? double(zones->asArray()->size()) : 0.0);
    status.emplace(QStringLiteral("models"), JSONValue(std::move(models)));
    status.emplace(QStringLiteral("waves"), waves);
    status.emplace(QStringLiteral("currents"), currents);
    status.emplace(QStringLiteral("online"), online);
    return JSONValue(std::move(status));
}

void install(MapEngine &engine)
{
    install(engine, OfflineStore::shared(), NetworkMonitor::shared());
}

void install(MapEngine &engine, OfflineStore &offline, NetworkMonitor &network)
{
    // One state for both handlers below: the limit of eight, the thread pool and the grid cache
    // apply to routes and best starts together. A second install() creates a separate state.
    auto state = std::make_shared<NativeState>();
    MapEngine *target = &engine;
    engine.registerNative(QStringLiteral("route"), [target, state](JSONValue arguments, CancelToken cancel) {
        return routingService(target, state, std::move(arguments), std::move(cancel), false);
    });
    engine.registerNative(QStringLiteral("bestStart"), [target, state](JSONValue arguments, CancelToken cancel) {
        return routingService(target, state, std::move(arguments), std::move(cancel), true);
    });
    engine.registerNative(QStringLiteral("routingBoats"), [](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
        co_return success(boatsValue());
    });
    engine.registerNative(QStringLiteral("weatherModelUpdates"), [target](JSONValue, CancelToken cancel) {
        return modelUpdatesService(target, std::move(cancel));
    });
    engine.registerNative(QStringLiteral("geocode"), [](JSONValue arguments, CancelToken) -> QCoro::Task<JSONValue> {
        const JSONValue *query = arguments["query"];
        if (!query || !query->asString())
            co_return failure(QStringLiteral("INVALID_REQUEST"), kInvalidQueryText);
        co_return success(geocodeValue(*query->asString()));
    });
    // Guarded pointers, since the store or the monitor may be destroyed while the handler is still
    // registered.
    const QPointer<OfflineStore> store(&offline);
    const QPointer<NetworkMonitor> monitor(&network);
    // This lambda is itself a coroutine and reads a capture after its wait, so the registered
    // closure must stay alive until the call ends.
    engine.registerNative(QStringLiteral("routingOfflineStatus"), [store, monitor](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
        // what the offline weather download stored, read on the store's file thread
        std::optional<JSONValue> manifest;
        if (store)
            manifest = co_await store->readJSON(QStringLiteral("meta"), QStringLiteral("manifest"));
        // Evaluated after the wait, so it reflects the network at reply time. A monitor that no
        // longer exists counts as online.
        const bool online = !monitor || monitor->isOnline();
        co_return success(offlineStatusValue(manifest ? &*manifest : nullptr, online));
    });
}

} // namespace RoutingNativeServices
