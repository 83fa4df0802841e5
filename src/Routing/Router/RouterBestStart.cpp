/*
 * Routes one passage for a series of departure times and picks the best of them, by shortest
 * duration or by the latest departure that still arrives in time. The request is checked and its
 * endpoints resolved once; worker threads then share an atomic counter to take departures, and
 * each result goes into the slot of its own index. Only after the workers have joined are the
 * candidates read, on the calling thread, to choose the best and gather the warnings. A stop
 * request or a passed deadline does not fail the sweep: departures not yet routed come back as
 * skipped.
 */
#include "Routing/Router/RouterChecks.h"
#include "Routing/Router/RouterReference.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/Wire/RtISO8601.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// True once the caller has cancelled or the deadline has been reached; a context with neither
// never stops the sweep. The flag guards no other data, so a relaxed load is enough.
bool routerSweepStopped(const RouterContext &context)
{
    if (context.cancel && context.cancel->load(std::memory_order_relaxed))
        return true;
    return context.deadline && std::chrono::steady_clock::now() >= *context.deadline;
}

/** One departure of a sweep routed, as its candidate. */
RtBestStartCandidate routerSweepCandidate(const RoutingRequest &request, qint64 departureMs, const RouterContext &context,
                                          const std::optional<qint64> &arriveByMs)
{
    RtBestStartCandidate candidate;
    candidate.departure = RtISO8601::string(departureMs);
    // The status holds until a route succeeds or fails, so both early returns below that set
    // nothing report the departure as skipped.
    candidate.status = u"skipped"_s;
    if (routerSweepStopped(context))
        return candidate;
    RoutingRequest one = request;
    one.departure = candidate.departure;
    // Only the first profile is routed, which needs a non-empty list: routerSweep() refuses an
    // empty one before any worker starts.
    one.profiles = {request.profiles.front()};
    const auto outcome = WeatherRouter::route(one, context);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        candidate.status = u"failed"_s;
        candidate.error = failure->message;
        return candidate;
    }
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    const auto limited = result.diagnostics[u"runtimeLimited"];
    if (limited && limited->asBool() == true)
        return candidate; // stopped half-way: not a passage to compare
    const RtOptimizedRoute &route = result.routes.front();
    candidate.status = u"ok"_s;
    candidate.arrival = route.arrival;
    candidate.durationH = route.durationH;
    candidate.distanceNm = route.distanceNm;
    candidate.engineH = route.engineH;
    candidate.maxTwsKn = route.maxTwsKn;
    candidate.maxGustKn = route.maxGustKn;
    // Left unset when waves were not asked for, so that it cannot be read as a calm sea.
    if (request.options.useWaves)
        candidate.maxWaveM = route.maxWaveM;
    candidate.comfortScore = route.comfortScore;
    candidate.riskScore = route.riskScore;
    candidate.incomplete = route.incomplete.value_or(false);
    if (arriveByMs) {
        const std::optional<qint64> arrival = RtISO8601::epochMs(route.arrival);
        // An incomplete route is never on time, whatever its arrival says; arriving exactly at the
        // wanted time counts as on time.
        candidate.onTime = !*candidate.incomplete && arrival && *arrival <= *arriveByMs;
    }
    return candidate;
}

std::variant<RtBestStartResult, RouterFailure> routerSweep(const RoutingRequest &asked, const RtBestStartQuery &query,
                                                           const RouterContext &context, unsigned threads)
{
    const auto began = std::chrono::steady_clock::now();
    // its endpoints resolved once, not again by every departure
    const RoutingRequest request = routerResolvedEndpoints(asked, context.land);
    std::vector<RouterZone> zones;
    const RtBoatPolarMetadata *boat = nullptr;
    std::optional<RouterPolar> polar;
    // Checked here so that a bad request fails the sweep once, not every candidate separately. The
    // zones, boat and polar it fills are not passed on to the candidates.
    if (std::optional<RouterFailure> failure = routerCheckAll(request, context, zones, boat, polar))
        return *failure;
    if (request.profiles.empty())
        return routerFailure("INVALID_REQUEST", u"La demande ne précise aucun profil de trajet."_s);
    const std::optional<RtBestStartSweep::Departures> departures = RtBestStartSweep::departures(query.window);
    if (!departures)
        return routerFailure("INVALID_REQUEST", u"La fenêtre de départ est invalide : un début et une fin lisibles, dans "
                                                u"l’ordre, au plus 16 jours d’écart, et un pas d’au moins une minute."_s);
    std::optional<qint64> arriveByMs;
    if (query.objective == RtBestStartObjective::arriveBy) {
        arriveByMs = RtISO8601::epochMs(query.arriveBy);
        if (!arriveByMs)
            return routerFailure("INVALID_REQUEST", u"L’heure d’arrivée voulue manque ou est illisible."_s);
    }

    const size_t count = departures->epochMs.size();
    std::vector<RtBestStartCandidate> candidates(count);
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex doneLock;
    const auto work = [&] {
        // Each fetch_add hands out an index once, so no two threads write the same slot and the
        // vector, sized beforehand, needs no lock. After a stop the loop still runs through the
        // remaining indices, each returning at once as skipped.
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            candidates[i] = routerSweepCandidate(request, departures->epochMs[i], context, arriveByMs);
            if (context.progress) {
                // The lock covers both the count and the call, so progress is reported by one
                // thread at a time and in rising order.
                const std::scoped_lock hold(doneLock);
                context.progress(++done, count);
            }
        }
    };
    const size_t workers = WeatherRouter::sweepWorkers(count, threads);
    {
        std::vector<std::jthread> pool;
        // Starts at 1 because the calling thread is itself a worker. The pool's closing brace
        // joins the threads, which must happen before the candidates are read.
        for (size_t w = 1; w < workers; ++w)
            pool.emplace_back(work);
        work();
    }

    RtBestStartResult result;
    result.requestId = routerSweepReference(asked, query);
    result.profile = request.profiles.front();
    result.objective = query.objective;
    if (arriveByMs)
        result.arriveBy = RtISO8601::string(*arriveByMs);
    result.windModel = request.options.weatherModel;
    std::vector<QString> warnings;
    if (departures->truncated)
        warnings.push_back(u"La fenêtre compte plus de %1 départs : seuls les %1 premiers sont calculés."_s.arg(
            RtBestStartSweep::kMaxDepartures));
    std::optional<size_t> best;
    for (size_t i = 0; i < count; ++i) {
        const RtBestStartCandidate &c = candidates[i];
        if (c.status != u"ok"_s || c.incomplete.value_or(false))
            continue;
        if (arriveByMs) {
            // Later indices overwrite earlier ones, so the last on-time candidate wins.
            if (c.onTime.value_or(false))
                best = i; // the latest departure on time
        } else if (!best || *c.durationH < *candidates[*best].durationH) {
            // The strict comparison keeps the earlier index on a tie: durations of 10, 8 and 8
            // hours give index 1.
            best = i;
        }
    }
    if (best)
        result.bestIndex = qint64(*best);
    else if (arriveByMs)
        warnings.push_back(u"Aucun départ de la fenêtre n’arrive à l’heure voulue."_s);
    if (std::any_of(candidates.begin(), candidates.end(), [](const RtBestStartCandidate &c) { return c.status == u"skipped"_s; }))
        warnings.push_back(u"Le calcul a été arrêté avant la fin : les départs restants n’ont pas été calculés."_s);
    if (!warnings.empty())
        result.warnings = std::move(warnings);
    result.candidates = std::move(candidates);
    result.truncated = departures->truncated;
    result.scanMs = double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count()) / 1000.0;
    return result;
}

} // namespace

// How many threads a sweep uses, the caller's included. With `threads` at 0 it leaves one core
// free: 8 cores and 5 departures give min(5, 7) = 5. An unknown core count, reported as 0, gives
// one worker, and so do zero departures.
size_t WeatherRouter::sweepWorkers(size_t departures, unsigned threads)
{
    const unsigned cores = std::thread::hardware_concurrency();
    const size_t wanted = threads > 0 ? threads : (cores > 1 ? cores - 1 : 1);
    return std::max<size_t>(1, std::min(departures, wanted));
}

std::variant<RtBestStartResult, RouterFailure> WeatherRouter::bestStart(const RoutingRequest &request,
                                                                        const RtBestStartQuery &query,
                                                                        const RouterContext &context, unsigned threads)
{
    return routerReferenced(routerSweep(request, query, context, threads), routerSweepReference(request, query));
}
