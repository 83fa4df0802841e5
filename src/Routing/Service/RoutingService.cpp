/*
 * Gives the rest of the program typed calls to the routing services. Each operation writes its
 * arguments as JSON and hands them to one shared coroutine, which calls the services engine,
 * applies an optional time limit, opens the envelope and decodes the value. Failures travel as
 * exceptions, except in the two operations that turn all but cancellation into an empty result. A
 * best start also listens to engine events for the duration of its call.
 */
#include "Routing/Service/RoutingService.h"

#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Service/RoutingNativeServices.h"

#include <QtCore/QUuid>

#include <memory>

namespace {

/**
 * One service call: the answer's value read as T. With a limit, the call races it on the
 * program's clock: at the limit the work is cancelled (a native service stops computing) and
 * the call fails with the time-out failure.
 */
template<typename T>
QCoro::Task<T> serviceCall(QString name, JSONValue arguments, std::optional<Clock::Duration> limit,
                           CancelToken cancel)
{
    // A caller that has already given up gets its CancelledError before anything is sent.
    cancel.throwIfCancelled();
    MapEngine &engine = MapEngine::services();
    // The engine gets a token of its own, so the time limit can stop the work without cancelling
    // the caller's token. That difference is what later tells a time-out from a cancellation.
    CancelToken work;
    auto timedOut = std::make_shared<bool>(false);
    const CancelToken::Registration forward = cancel.onCancel([work]() mutable { work.cancel(); });
    Clock &clock = Clock::shared();
    // Stays 0 when there is no limit; the cancel calls below are made with it all the same.
    Clock::TimerId timer = 0;
    if (limit) {
        // The flag is set before the cancellation, because cancelling may wake the waiting code at
        // once and that code reads the flag.
        timer = clock.schedule(*limit, nullptr, [work, timedOut]() mutable {
            *timedOut = true;
            work.cancel();
        });
    }
    JSONValue answer;
    try {
        answer = co_await engine.call(std::move(name), std::move(arguments), work);
    } catch (const CancelledError &) {
        clock.cancel(timer);
        // If the limit passed and the caller cancelled as well, the cancellation wins and
        // CancelledError goes on. Only a pure time-out becomes a RoutingFailure.
        if (*timedOut && !cancel.isCancelled()) {
            RoutingFailure failure;
            failure.message = RoutingService::kTimeoutText;
            failure.code = RoutingService::kTimeoutCode;
            throw failure;
        }
        throw;
    } catch (...) {
        // Each way out drops the timer, so it cannot fire later for a call that has ended.
        clock.cancel(timer);
        throw;
    }
    clock.cancel(timer);
    // Throws the RoutingFailure described by the answer when it is not a success, so decoding sees
    // successful values only.
    const JSONValue value = RoutingService::successValue(answer);
    if constexpr (std::is_same_v<T, JSONValue>)
        co_return value;
    else
        co_return JSONDecode::decode<T>(value.data());
}

/** Follows the services engine's progress events of one call while it lives. */
class ProgressListener
{
public:
    // Events of every call reach this listener, so it filters by type and then by id: two sweeps
    // running together each hear their own. An event whose counts are missing or not numeric is
    // dropped.
    ProgressListener(const QString &id, RoutingService::RtBestStartProgress progress)
        : m_id(MapEngine::services().listen([id, progress = std::move(progress)](const EngineEvent &event) {
            if (event.type != RoutingNativeServices::kProgressEvent)
                return;
            const JSONValue *of = event.body["id"];
            const JSONValue *done = event.body["done"];
            const JSONValue *total = event.body["total"];
            if (!of || of->asString() != id || !done || !total || !done->asDouble() || !total->asDouble())
                return;
            progress(int(*done->asDouble()), int(*total->asDouble()));
        }))
    {
    }
    // Ends the subscription, which is why copying is forbidden: a second object would remove the
    // same listener again.
    ~ProgressListener() { MapEngine::services().unlisten(m_id); }
    ProgressListener(const ProgressListener &) = delete;
    ProgressListener &operator=(const ProgressListener &) = delete;

private:
    QUuid m_id;
};

JSONValue emptyArguments()
{
    return JSONValue(JSONValue::Object{});
}

JSONValue fallbackArguments()
{
    return JSONValue::object({{"offlineFallback", true}});
}

} // namespace

namespace RoutingService {

// Starts from the general failure text and replaces only what the answer supplies in the right
// type. An answer that is not an object, null included, gives that text alone.
RoutingFailure failureOf(const JSONValue &answer)
{
    RoutingFailure failure;
    failure.message = kFailedText;
    if (!answer.asObject())
        return failure;
    if (const JSONValue *error = answer["error"]; error && error->asString())
        failure.message = *error->asString();
    if (const JSONValue *code = answer["code"]; code && code->asString())
        failure.code = *code->asString();
    if (const JSONValue *requestId = answer["requestId"]; requestId && requestId->asString())
        failure.requestId = *requestId->asString();
    if (const JSONValue *diagnostics = answer["diagnostics"]; diagnostics && !diagnostics->isNull())
        failure.diagnostics = *diagnostics;
    // The kind is tested explicitly, so a delay sent as anything but a JSON number is ignored.
    if (const JSONValue *retry = answer["retryAfterSeconds"];
        retry && retry->kind() == JSONValue::Kind::Number)
        failure.retryAfterSeconds = retry->asDouble();
    return failure;
}

JSONValue successValue(const JSONValue &answer)
{
    const JSONValue *ok = answer.asObject() ? answer["ok"] : nullptr;
    // Strict on purpose of the envelope: "ok" as 1 or "true" is not a success and leads to the
    // throw below.
    if (ok && ok->kind() == JSONValue::Kind::Bool && ok->asBool() == true) {
        const JSONValue *value = answer["value"];
        return value ? *value : JSONValue(nullptr);
    }
    throw failureOf(answer);
}

QCoro::Task<RoutingResult> route(RoutingRequest request, CancelToken cancel)
{
    JSONValue arguments = JSONValue::object({{"request", RoutingWire::tree(request)}});
    co_return co_await serviceCall<RoutingResult>(QStringLiteral("route"), std::move(arguments), kTimeLimit,
                                                  std::move(cancel));
}

QCoro::Task<RtBestStartResult> bestStart(RoutingRequest request, RtBestStartQuery query, CancelToken cancel,
                                         RtBestStartProgress progress)
{
    JSONValue tree = RoutingWire::tree(request); // the request is written first
    JSONValue::Object arguments{{QStringLiteral("request"), std::move(tree)},
                                {QStringLiteral("query"), RoutingWire::tree(query)}};
    // the sweep's news come as engine events under an id of this call's own
    std::optional<ProgressListener> listener;
    // Without a callback no id is sent, and the service then reports no progress.
    if (progress) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        arguments[QStringLiteral("progressId")] = id;
        // Subscribed before the call is sent, so the first departure cannot be missed. The
        // listener lives in this coroutine's frame and is removed when the call ends, by result or
        // exception.
        listener.emplace(id, std::move(progress));
    }
    // a named value, not a temporary inside the co_await: GCC 12 cannot keep it
    JSONValue written = JSONValue(std::move(arguments));
    co_return co_await serviceCall<RtBestStartResult>(QStringLiteral("bestStart"), std::move(written), kTimeLimit,
                                                      std::move(cancel));
}

QCoro::Task<std::vector<RtGeocodingResult>> geocode(QString query, CancelToken cancel)
{
    JSONValue arguments = JSONValue::object({{"query", query}});
    co_return co_await serviceCall<std::vector<RtGeocodingResult>>(QStringLiteral("geocode"), std::move(arguments),
                                                                   std::nullopt, std::move(cancel));
}

QCoro::Task<std::vector<RtBoatPolarMetadata>> boats(CancelToken cancel)
{
    co_return co_await serviceCall<std::vector<RtBoatPolarMetadata>>(QStringLiteral("routingBoats"), emptyArguments(),
                                                                     std::nullopt, std::move(cancel));
}

QCoro::Task<RtWeatherModelUpdates> weatherModelUpdates(CancelToken cancel)
{
    co_return co_await serviceCall<RtWeatherModelUpdates>(QStringLiteral("weatherModelUpdates"), emptyArguments(),
                                                          std::nullopt, std::move(cancel));
}

// The status is optional information, so a failed read is treated like nothing stored.
// Cancellation is caught first and rethrown, or the catch-all would hide it from the caller.
QCoro::Task<std::optional<RtOfflineRoutingStatus>> offlineStatus(CancelToken cancel)
{
    try {
        co_return co_await serviceCall<std::optional<RtOfflineRoutingStatus>>(
            QStringLiteral("routingOfflineStatus"), emptyArguments(), std::nullopt, cancel);
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
    }
    co_return std::nullopt;
}

// Asked with the "offlineFallback" flag, which the native services' own catalogue request does not
// send. As above, only cancellation gets out as an exception.
QCoro::Task<std::optional<JSONValue>> weatherCatalog(CancelToken cancel)
{
    // a named value, not a temporary inside the co_await: GCC 12 cannot keep it
    JSONValue arguments = fallbackArguments();
    try {
        co_return co_await serviceCall<JSONValue>(QStringLiteral("weatherCatalog"), std::move(arguments), std::nullopt,
                                                  cancel);
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace RoutingService
