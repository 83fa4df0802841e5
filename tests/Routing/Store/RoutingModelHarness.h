/*
 * Runs a RoutingModel without network, disk or real time: the fixture hands it a set of callbacks
 * that read and write plain members of the test. A test fills those members, calls the model,
 * moves the virtual clock and then looks at what was recorded. The callbacks read the members when
 * they are called, so a script can be changed after the model is built. Waiting goes through the
 * shared clock, so an answer with a delay arrives only once the test has advanced that far.
 * Setting accountClient turns the calls for saved routes and sharing over to a real server.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/JSONWriter.h"
#include "Routing/RoutingFailure.h"
#include "Routing/RoutingSavedRoutes.h"
#include "Routing/RoutingWindy.h"
#include "Routing/Store/RoutingModel.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

/** What the scripted "route" answers for one weather model, after `delay` of virtual time. */
struct ScriptedRouteReply
{
    // A default reply has neither result nor failure, and scriptedRoute turns it into its "Service
    // indisponible." failure. That is also what a model without a script gets.
    ScriptedRouteReply() = default;
    ScriptedRouteReply(std::chrono::milliseconds after, std::optional<RoutingResult> answer,
                       std::optional<RoutingFailure> failed = std::nullopt)
        : delay(after)
        , result(std::move(answer))
        , failure(std::move(failed))
    {
    }

    std::chrono::milliseconds delay{0};
    std::optional<RoutingResult> result;
    // Wins over result when both are set.
    std::optional<RoutingFailure> failure;
};

/** What a scripted load answers after `delay` of virtual time: `value`, or a failure when none. */
template<typename T>
struct ScriptedAnswer
{
    std::optional<T> value;
    std::chrono::milliseconds delay{0};
    /** Waits on, for as long as the call is not cancelled. */
    bool never = false;
    // Raised when a call starts, so calls that later fail or are cancelled are counted too.
    int calls = 0;
};

/** Answers a scripted load on the virtual clock; a cancelled wait ends as a cancellation. */
template<typename T>
QCoro::Task<T> answerScripted(ScriptedAnswer<T> &answer, CancelToken cancel)
{
    ++answer.calls;
    // Value and delay are copied before the wait. A test that changes the script while a call is
    // pending changes the next call, not this one.
    const std::optional<T> value = answer.value;
    // Waiting on is a sleep of 365 virtual days: a test that advances time by less sees the call
    // end by cancellation alone.
    const auto delay = answer.never ? std::chrono::milliseconds(std::chrono::hours(24 * 365)) : answer.delay;
    if (delay > std::chrono::milliseconds(0))
        co_await Clock::shared().sleep(delay, cancel);
    // Checked after the wait, so a failure is as late as a success would have been.
    if (!value)
        throw std::runtime_error("scripted failure");
    co_return *value;
}

/**
 * A routing store over scripted services: a "route" answering per weather model on the
 * virtual clock (a model not scripted fails), preferences, synced and device-local values, a
 * library and a boat of the case's own, and counted UUIDs.
 */
class RoutingModelFixture : public ::testing::Test
{
protected:
    // Built in the body, when the members that the callbacks refer to already exist.
    RoutingModelFixture() { model = std::make_unique<RoutingModel>(services()); }

    RoutingModel::Services services()
    {
        // The entries are given by position, so their order must follow the declaration of
        // RoutingModel::Services. Those that can stay out of the list are set by name further
        // down.
        RoutingModel::Services given{
            time.clock(),
            [this](RoutingRequest request, CancelToken cancel) { return scriptedRoute(std::move(request), cancel); },
            [this] { return library; },
            [this](QObject *receiver, std::function<void()> changed) {
                // Borrows a signal that every QObject has. A test announces a library change by
                // giving libraryNotifier a new object name; setting the same name again emits
                // nothing. Edits made by the model do not trigger it.
                QObject::connect(&libraryNotifier, &QObject::objectNameChanged, receiver, std::move(changed));
            },
            [this](const QString &key) -> std::optional<JSONValue> {
                const auto found = preferences.find(key);
                return found == preferences.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const QString &key, const JSONValue &value) {
                preferences[key] = value;
                // Counts each write, even one that stores the value already there.
                ++preferenceWrites;
            },
            [this](const QString &key) -> std::optional<QString> {
                const auto found = uiState.find(key);
                return found == uiState.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const QString &key) -> std::optional<QByteArray> {
                const auto found = device.find(key);
                return found == device.end() ? std::nullopt : std::optional(found->second);
            },
            [this] { return boat; },
            [this] { return serverPoint; },
            [this] { return QStringLiteral("%1abcdef-0000-4000-8000-000000000000").arg(++uuids, 2, 16, QLatin1Char('0')).toUpper(); },
            [this] { return signedIn; },
            [this] { return userId; },
            [this] { return vesselId; },
            [this](CancelToken cancel) { return answerScripted(engineBoats, std::move(cancel)); },
            [this](CancelToken cancel) { return answerScripted(modelUpdates, std::move(cancel)); },
            [this](CancelToken cancel) -> QCoro::Task<std::optional<RtWindyConfig>> {
                // A runtime error, which is what a script without a value throws, becomes "no
                // configuration". Other kinds of exception pass through to the caller.
                try {
                    co_return co_await answerScripted(windy, std::move(cancel));
                } catch (const std::runtime_error &) {
                    co_return std::nullopt;
                }
            },
            [this](CancelToken cancel) { return answerScripted(offline, std::move(cancel)); },
            [this](std::vector<RtSavedRoute> held, CancelToken cancel) -> QCoro::Task<std::vector<RtSavedRoute>> {
                // The held routes matter only to the real service; the scripted answer ignores
                // them.
                if (accountClient)
                    co_return co_await RoutingService::savedRoutes(*accountClient, std::move(held), std::move(cancel));
                co_return co_await answerScripted(accountRoutes, std::move(cancel));
            },
            [this](const QString &fileName) -> std::optional<QByteArray> {
                // Also counts the reads of files that do not exist.
                ++fileReads;
                const auto found = files.find(fileName);
                return found == files.end() ? std::nullopt : std::optional(found->second);
            },
            [this](std::vector<std::pair<QString, std::vector<RtSavedRoute>>> written) -> QCoro::Task<AtomicFile::WriteError> {
                // Encodes the routes as a JSON array and keeps the bytes, so a later read of the
                // same name gets what a file would hold. This writer always reports success;
                // viewWriteError does not reach it.
                for (auto &[name, routes] : written) {
                    JSONWriter writer;
                    writer.beginArray();
                    for (const RtSavedRoute &route : routes)
                        route.write(writer);
                    writer.endArray();
                    files[name] = writer.take();
                    ++fileWrites[name];
                }
                co_return AtomicFile::WriteError::None;
            },
            [this](const QString &fileName) {
                const auto found = files.find(fileName);
                if (found == files.end())
                    return;
                // The content is kept before the entry is erased, and a second file set aside
                // under the same name replaces the first.
                setAside[fileName] = found->second;
                files.erase(found);
            },
            [this](std::optional<QString> name, RoutingRequest request, RoutingResult result) -> QCoro::Task<RtSavedRoute> {
                if (accountClient)
                    co_return co_await RoutingService::createSavedRoute(*accountClient, std::move(name), std::move(request),
                                                                        std::move(result));
                // Recorded before the wait, so a test can look at the request for a save that is
                // still pending or will fail.
                created.push_back({name, request, result});
                const std::optional<APIError> refusal = createRefusal;
                // The empty token means a save in progress cannot be cancelled. The wait comes
                // before the refusal, so a script without a value throws its runtime error and the
                // refusal is never reached.
                RtSavedRoute record = co_await answerScripted(createAnswer, {});
                if (refusal)
                    throw *refusal;
                co_return record;
            },
            [this](QString id, QString name) -> QCoro::Task<RtSavedRoute> {
                if (accountClient)
                    co_return co_await RoutingService::renameSavedRoute(*accountClient, std::move(id), std::move(name));
                renamed.emplace_back(id, name);
                co_return co_await answerScripted(renameAnswer, {});
            },
            [this](QString id) -> QCoro::Task<> {
                if (accountClient) {
                    co_await RoutingService::removeSavedRoute(*accountClient, std::move(id));
                    co_return;
                }
                // Recorded before the answer, so a removal that fails is listed as well.
                removed.push_back(id);
                (void)co_await answerScripted(removeAnswer, {});
            },
            [this](const QDateTime &now) -> std::optional<RoutingRelaunch> {
                // The relaunch is taken out before its age is checked, so one that is too old is
                // dropped and not offered again. An age of 600 seconds is still accepted; 601
                // gives nothing.
                std::optional<RoutingRelaunch> taken = std::exchange(relaunch, std::nullopt);
                if (taken && taken->at.secsTo(now) > 600)
                    return std::nullopt;
                return taken;
            },
            [this] { return std::exchange(pendingPlan, std::nullopt); },
            [this](const std::function<void(WaypointLibrary &)> &edit) {
                edit(library);
                ++libraryEdits;
            },
            [this](const ActiveNavigationRoute &route) {
                // Recorded whatever the answer is, so a route that navigation refuses is in the
                // list too.
                sentRoutes.push_back(route);
                return sendAccepted;
            },
            [this] { ++navigationShown; },
        };
        given.writeRoutingFile = [this](QString fileName, std::function<std::optional<QByteArray>()> encode)
            -> QCoro::Task<AtomicFile::WriteError> {
            // Count and time are noted before the outcome is known, so failed writes appear in
            // both.
            ++fileWrites[fileName];
            writtenAt[fileName].push_back(time.clock().monotonicMs());
            if (viewWriteError != AtomicFile::WriteError::None)
                co_return viewWriteError; // the old file stays
            // On an error the encoder is not called at all. If it runs and gives nothing, the old
            // file stays and the write still counts as successful.
            if (std::optional<QByteArray> bytes = encode())
                files[fileName] = std::move(*bytes);
            co_return AtomicFile::WriteError::None;
        };
        given.publishWindy = [this](RtOptimizedRoute route, QString name, int minutes,
                                    std::optional<QString> vessel) -> QCoro::Task<QUrl> {
            if (accountClient)
                co_return co_await RoutingService::publishWindy(*accountClient, std::move(route), std::move(name), minutes,
                                                                std::move(vessel));
            // The arguments are moved into the record, so they must not be read after this line.
            shares.push_back({std::move(route), std::move(name), minutes, std::move(vessel)});
            const std::optional<RoutingFailure> refusal = shareRefusal;
            const QUrl page = co_await answerScripted(shareAnswer, {});
            if (refusal)
                throw *refusal;
            co_return page;
        };
        given.openExternal = [this](const QUrl &page) { opened.push_back(page); };
        return given;
    }

    QCoro::Task<RoutingResult> scriptedRoute(RoutingRequest request, CancelToken cancel)
    {
        // Recorded first, so calls that end in a failure or a cancellation are listed as well.
        calls.push_back(request);
        const QString model = request.options.weatherModel;
        const auto found = replies.find(model);
        // A copy, as the test may change the replies while this call is waiting.
        const ScriptedRouteReply reply = found == replies.end() ? ScriptedRouteReply{} : found->second;
        // Held in a local for the length of the call; the callback counts the cancellations that
        // reach a running calculation.
        const CancelToken::Registration counted = cancel.onCancel([this] { ++cancelled; });
        if (reply.delay > std::chrono::milliseconds(0))
            co_await Clock::shared().sleep(reply.delay, cancel);
        if (reply.failure)
            throw *reply.failure;
        if (!reply.result) {
            RoutingFailure failure;
            failure.message = QStringLiteral("Service indisponible.");
            failure.code = QStringLiteral("SERVICE_UNAVAILABLE");
            throw failure;
        }
        co_return *reply.result;
    }

    /** A route of the service: its own id, profile and arrival. */
    static RtOptimizedRoute serviceRoute(const QString &id, const QString &arrival,
                                         RtRouteProfile profile = RtRouteProfile::sailing)
    {
        RtOptimizedRoute route;
        route.id = id;
        route.profile = profile;
        route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
        route.arrival = arrival;
        RtRoutePoint start;
        start.lat = 43.29;
        start.lon = 5.37;
        start.time = route.departure;
        route.points.push_back(start);
        return route;
    }

    /** A reply with these routes, a forecast run (unless none) and one warning. */
    static RoutingResult serviceResult(std::vector<RtOptimizedRoute> routes, std::optional<QString> runAt = QStringLiteral("2026-05-01T00:00:00Z"),
                                       std::vector<QString> warnings = {})
    {
        RoutingResult result;
        // Needs the first route's id, so it must come before the routes are moved out below. With
        // gfs-aaaaaaaa-r1 in front it gives req-gfs-aaaaaaaa-r1; without routes it gives req-none.
        result.requestId = QStringLiteral("req-") + (routes.empty() ? QStringLiteral("none") : routes.front().id);
        if (runAt)
            result.forecast = JSONValue::object({{"modelRunAt", *runAt}});
        result.routes = std::move(routes);
        RtRouteIsochrone front;
        front.time = QStringLiteral("2026-05-01T09:00:00.000Z");
        front.points = {{5.4, 43.3}, {5.5, 43.2}};
        result.isochrones = {front};
        result.warnings = std::move(warnings);
        return result;
    }

    static RoutingFailure failureWith(const QString &message, const QString &code)
    {
        RoutingFailure failure;
        failure.message = message;
        failure.code = code;
        return failure;
    }

    void setArrival() { model->setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false); }

    void selectModels(std::vector<QString> models)
    {
        // Starts from the present settings and writes them all back, so that only the selection of
        // weather models changes.
        RoutingUserPresets presets = model->settings();
        presets.selectedWeatherModels = std::move(models);
        model->setSettings(presets);
    }

    /** Starts a calculation and returns whether it has ended, as time moves on. */
    std::shared_ptr<TestAsync::Outcome<std::exception>> startCalculation()
    {
        return TestAsync::start<std::exception>(model->calculate());
    }

    // Declared first, so the virtual clock is set up before the other members and taken down after
    // them.
    TestAsync::VirtualTime time;
    QObject libraryNotifier;
    std::map<QString, JSONValue> preferences;
    std::map<QString, QString> uiState;
    std::map<QString, QByteArray> device;
    WaypointLibrary library;
    BoatState boat;
    std::optional<TelemetryPoint> serverPoint;
    std::map<QString, ScriptedRouteReply> replies;
    std::vector<RoutingRequest> calls;
    int cancelled = 0;
    int preferenceWrites = 0;
    // Gives the first two hex digits of the next UUID: the first one handed out is
    // 01ABCDEF-0000-4000-8000-000000000000, in upper case.
    int uuids = 0;
    bool signedIn = false;
    std::optional<QString> userId;
    std::optional<QString> vesselId;
    ScriptedAnswer<std::vector<RtBoatPolarMetadata>> engineBoats;
    ScriptedAnswer<RtWeatherModelUpdates> modelUpdates;
    ScriptedAnswer<RtWindyConfig> windy;
    // The inner optional is part of the answer. No value in the outer one makes the load fail,
    // while an empty inner one is a successful answer that there is no status.
    ScriptedAnswer<std::optional<RtOfflineRoutingStatus>> offline;
    ScriptedAnswer<std::vector<RtSavedRoute>> accountRoutes;
    std::map<QString, QByteArray> files;
    /** What the writer of the routing folder answers the view file's writes (they keep the old file unless None). */
    AtomicFile::WriteError viewWriteError = AtomicFile::WriteError::None;
    struct Creation
    {
        std::optional<QString> name;
        RoutingRequest request;
        RoutingResult result;
    };
    std::vector<Creation> created;
    std::vector<std::pair<QString, QString>> renamed;
    std::vector<QString> removed;
    // Empty at first, so a scripted account save fails until a test gives it a record.
    ScriptedAnswer<RtSavedRoute> createAnswer;
    /** Thrown by the scripted save once its answer is due. */
    std::optional<APIError> createRefusal;
    ScriptedAnswer<RtSavedRoute> renameAnswer;
    // Holds a value from the start, so removals succeed by default; the value itself is not read.
    ScriptedAnswer<bool> removeAnswer{true};
    std::optional<RoutingRelaunch> relaunch;
    std::optional<WaypointRoutePlan> pendingPlan;
    int libraryEdits = 0;
    std::vector<ActiveNavigationRoute> sentRoutes;
    bool sendAccepted = true;
    int navigationShown = 0;
    /** When set, the account calls go to this client's server instead of the scripted answers. */
    APIClient *accountClient = nullptr;
    std::map<QString, int> fileWrites;
    /** When each write of a file was handed over, in virtual milliseconds. */
    std::map<QString, std::vector<qint64>> writtenAt;
    struct Share
    {
        RtOptimizedRoute route;
        QString name;
        int markerIntervalMinutes = 0;
        std::optional<QString> liveVesselId;
    };
    std::vector<Share> shares;
    ScriptedAnswer<QUrl> shareAnswer{QUrl(QStringLiteral("https://www.windy.com/routes/share-1"))};
    std::optional<RoutingFailure> shareRefusal;
    std::vector<QUrl> opened;
    /** The files moved aside, under their former names. */
    std::map<QString, QByteArray> setAside;
    int fileReads = 0;
    // Declared last and so destroyed first, while the members its callbacks refer to are still
    // alive.
    std::unique_ptr<RoutingModel> model;
};
