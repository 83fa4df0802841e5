#include "devserver/Endpoints.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Server.h"
#include "devserver/VesselSettings.h"
#include "devserver/Voyage.h"
#include "Http/HttpListener.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t kDefaultPageSize = 5'000;
constexpr std::int64_t kLargestPageSize = 10'000;
/** An unpaged history holds at most this many points: a longer window gets a coarser step. */
constexpr std::int64_t kLargestArray = 20'000;
/** Windows of an unpaged history computed and written at a time: what one request holds. */
constexpr std::int64_t kStepsPerSlice = 500;
/** Points of a raw unpaged history written at a time, however dense the uploads. */
constexpr std::int64_t kRawSlicePoints = 2'000;
constexpr auto kLivePing = std::chrono::seconds(15);
/** A live stream ends after this long; the client reconnects. */
constexpr auto kLiveLifetime = std::chrono::minutes(10);

std::optional<std::int64_t> integerParam(const httplib::Request &request, const char *name)
{
    if (!request.has_param(name))
        return std::nullopt;
    const std::string text = request.get_param_value(name);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw HttpError::badRequest("Paramètre « " + std::string(name) + " » invalide.");
    return value;
}

std::int64_t requiredInteger(const httplib::Request &request, const char *name)
{
    if (auto value = integerParam(request, name))
        return *value;
    throw HttpError::badRequest("Paramètre « " + std::string(name) + " » manquant.");
}

/** "10s", "1m", "1h": the step of an unpaged resolution in milliseconds; 400 for anything else. */
std::int64_t resolutionStep(const std::string &resolution)
{
    std::int64_t count = 0;
    const char *begin = resolution.data();
    const char *last = begin + resolution.size();
    const auto [unit, error] = std::from_chars(begin, last, count);
    if (error != std::errc() || count <= 0 || count > 1'000'000 || last - unit != 1)
        throw HttpError::badRequest("Résolution inconnue.");
    switch (*unit) {
    case 's': return std::max<std::int64_t>(count * 1'000, Voyage::kStepMs);
    case 'm': return count * 60'000;
    case 'h': return count * 3'600'000;
    default: throw HttpError::badRequest("Résolution inconnue.");
    }
}

/**
 * The simulated voyage's times from `first` by `step`, passing over the spans where the
 * vessel's own tracker reports: there the uploads are the track, and a simulated point among
 * them would draw a line to another place and back.
 */
class VoyageWalk
{
public:
    VoyageWalk(std::int64_t first, std::int64_t step, std::vector<IngestedTrack::Span> tracked)
        : m_ts(first), m_step(step), m_tracked(std::move(tracked))
    {
        passTracked();
    }
    [[nodiscard]] std::int64_t time() const { return m_ts; }
    void next()
    {
        m_ts += m_step;
        passTracked();
    }

private:
    void passTracked()
    {
        for (; m_span < m_tracked.size(); ++m_span) {
            const auto [from, to] = m_tracked[m_span];
            if (m_ts > to)
                continue;
            if (m_ts >= from)
                m_ts += ((to - m_ts) / m_step + 1) * m_step; // the first step past the span
            else
                return;
        }
    }

    std::int64_t m_ts;
    std::int64_t m_step;
    std::vector<IngestedTrack::Span> m_tracked;
    size_t m_span = 0;
};

/** Whether the simulated voyage has the vessel at `ts`: not while its own tracker reports. */
bool simulatedAt(Server &server, const std::string &vesselId, std::int64_t ts)
{
    return server.isDemoVessel(vesselId) && IngestedTrack::trackedSpans(server.db(), vesselId, ts, ts).empty();
}

std::string checkedVessel(Server &server, const httplib::Request &request)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

/**
 * An unpaged history as it is written out: the simulated voyage's points on its grid of `step`
 * from `first`, merged with the vessel's uploads (one per window of `step` from `start`, or
 * every one of them when `raw`), a slice of kStepsPerSlice windows at a time.
 */
struct SteppedHistory
{
    std::string vesselId;
    bool hasData = false; ///< the simulated voyage has points in the range
    bool withLogbook = false; ///< the vessel's logbook points are part of its track
    bool raw = false; ///< every point, none thinned to its window
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t first = 0;
    std::int64_t step = Voyage::kStepMs;
    std::int64_t next = 0; ///< where the next slice starts: on a window's start
    bool opened = false;
    bool wrotePoint = false;
    bool finished = false;

    /** The first simulated time at or after `ms`. */
    [[nodiscard]] std::int64_t simulatedFrom(std::int64_t ms) const
    {
        return ms <= first ? first : first + (ms - first + step - 1) / step * step;
    }

    /**
     * The text of the next slice holding points, with the array's brackets; the last one sets
     * `finished`. The slice's reads share one read transaction: the file's lock is taken once a
     * slice rather than once a window, and every read of the slice sees one state.
     */
    std::string nextText(Server &server)
    {
        return server.db().transaction([&] { return sliceText(server); });
    }

private:
    std::string sliceText(Server &server)
    {
        std::string out = opened ? "" : "[";
        opened = true;
        std::optional<std::int64_t> from;
        if (start <= end && next <= end) {
            if (hasData && simulatedFrom(next) <= end)
                from = simulatedFrom(next);
            if (const auto uploaded = IngestedTrack::firstTimeWithin(server.db(), vesselId, next, end, withLogbook))
                from = std::min(from.value_or(*uploaded), *uploaded);
        }
        if (!from) {
            finished = true;
            return out + "]";
        }
        // A raw slice starts at its first point: after a full slice, `next` is no window's start.
        const std::int64_t sliceFrom = raw ? *from : IngestedTrack::windowStart(start, *from, step);
        const std::int64_t sliceTo = IngestedTrack::advancedWithin(sliceFrom, std::uint64_t(kStepsPerSlice * step - 1), end);
        Json::Value points = Json::Value::array();
        if (hasData) {
            const std::int64_t simulated = simulatedFrom(sliceFrom);
            for (VoyageWalk walk(simulated, step,
                                 IngestedTrack::trackedSpans(server.db(), vesselId, simulated, sliceTo, withLogbook));
                 walk.time() <= sliceTo; walk.next())
                points.push_back(Voyage::point(walk.time()));
        }
        bool full = false;
        if (raw)
            full = IngestedTrack::mergeInto(points, server.db(), vesselId, sliceFrom, sliceTo, kRawSlicePoints, withLogbook);
        else
            IngestedTrack::mergeStepped(points, server.db(), vesselId, sliceFrom, sliceTo, step, withLogbook);
        if (!points.empty()) {
            // The slice written as one array, its brackets left out: the points go on the one before.
            const std::string slice = Json::write(points);
            if (wrotePoint)
                out += ',';
            out.append(slice, 1, slice.size() - 2);
            wrotePoint = true;
        }
        // A slice cut short by its size goes on after its last point.
        next = full && !points.empty() ? points.back().at("ts").get<std::int64_t>() + 1 : sliceTo + 1;
        return out;
    }
};

void history(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = checkedVessel(server, request);
    const std::int64_t start = requiredInteger(request, "start");
    const std::int64_t now = Database::nowMs();
    const std::int64_t end = std::min(requiredInteger(request, "end"), now); // no point of the future
    const std::string resolution = request.get_param_value("resolution");
    // the simulated track begins a day back: a request for the whole history gets that day, not 1970 on
    const std::int64_t voyageStart = std::max(start, Voyage::oldestAt(now));
    const bool demo = server.isDemoVessel(vesselId);
    const bool hasData = demo && voyageStart <= end;
    // Callers that page (a page size or a cursor) keep the paged form; others get one array.
    if (resolution == "raw" && (request.has_param("pageSize") || request.has_param("after"))) {
        const std::int64_t pageSize = integerParam(request, "pageSize").value_or(kDefaultPageSize);
        if (pageSize < 1 || pageSize > kLargestPageSize)
            throw HttpError::badRequest("Paramètre « pageSize » invalide.");
        std::int64_t from = Voyage::firstFrom(voyageStart);
        std::int64_t lower = start;
        Json::Value next = nullptr;
        if (request.has_param("after")) {
            // The cursor is the time of the last point sent, behind a prefix that keeps it opaque.
            const std::string cursor = request.get_param_value("after");
            std::int64_t after = 0;
            const auto [end2, error] = std::from_chars(cursor.data() + std::min<size_t>(2, cursor.size()),
                                                       cursor.data() + cursor.size(), after);
            if (!cursor.starts_with("c-") || error != std::errc() || end2 != cursor.data() + cursor.size())
                throw HttpError::badRequest("Curseur invalide.");
            if (after == std::numeric_limits<std::int64_t>::max()) { // nothing comes after the last time there is
                Server::sendJson(response, {{"points", Json::Value::array()}, {"nextCursor", nullptr}});
                return;
            }
            from = std::max(from, Voyage::firstFrom(after + 1));
            lower = std::max(lower, after + 1);
        }
        Json::Value points = Json::Value::array();
        if (hasData) {
            VoyageWalk walk(from, Voyage::kStepMs, IngestedTrack::trackedSpans(server.db(), vesselId, from, end, demo));
            for (; walk.time() <= end && std::int64_t(points.size()) < pageSize; walk.next())
                points.push_back(Voyage::point(walk.time()));
            if (walk.time() <= end && !points.empty())
                next = "c-" + std::to_string(walk.time() - Voyage::kStepMs);
        }
        if (start <= end
            && (IngestedTrack::mergeInto(points, server.db(), vesselId, lower, end, pageSize, demo) || !next.is_null()))
            next = "c-" + std::to_string(points.back().at("ts").get<std::int64_t>());
        Server::sendJson(response, {{"points", std::move(points)}, {"nextCursor", std::move(next)}});
        return;
    }
    SteppedHistory stepped;
    stepped.vesselId = vesselId;
    stepped.hasData = hasData;
    stepped.withLogbook = demo;
    stepped.raw = resolution == "raw";
    stepped.start = start;
    stepped.end = end;
    stepped.step = stepped.raw ? Voyage::kStepMs : resolutionStep(resolution);
    if (hasData) {
        if (!stepped.raw) {
            const std::int64_t span = end - voyageStart;
            stepped.step = std::max(stepped.step, span / kLargestArray + 1);
            stepped.step = (stepped.step + Voyage::kStepMs - 1) / Voyage::kStepMs * Voyage::kStepMs;
        }
        stepped.first = Voyage::firstFrom(voyageStart);
    }
    stepped.next = start;
    // Written a slice at a time as the client reads: the whole array is never held at once.
    auto state = std::make_shared<SteppedHistory>(std::move(stepped));
    response.set_chunked_content_provider("application/json; charset=utf-8",
                                          [&server, state](std::size_t, httplib::DataSink &sink) {
        try {
            if (HttpListener::clientGone()) {
                server.countWork("history.abandoned");
                return false; // no slice more for a client that left
            }
            std::string text = state->nextText(server);
            server.countWork("history.slices");
            if (!text.empty() && !sink.write(text.data(), text.size())) {
                server.countWork("history.cut");
                return false;
            }
            if (state->finished) {
                server.countWork("history.answered");
                sink.done();
            }
            return true;
        } catch (const std::exception &failure) {
            std::cerr << "pelorinlink-devserver: history: " << failure.what() << std::endl;
            server.countWork("history.cut");
            return false; // the reply breaks off: the client sees a cut body, never a wrong one
        }
    });
}

void status(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = checkedVessel(server, request);
    if (!server.isDemoVessel(vesselId)) {
        Server::sendJson(response, {{"vesselId", vesselId}, {"online", false}});
        return;
    }
    const std::int64_t latest = Voyage::latestAt(Database::nowMs());
    Server::sendJson(response, {{"vesselId", vesselId},
                                {"online", true},
                                {"lastSeen", latest},
                                {"lastContact", latest},
                                {"hasFix", true},
                                {"fw", "pelorinlink-sim 1.0"},
                                {"status",
                                 {{"fix", true},
                                  {"sats", 11},
                                  {"hdop", 0.8},
                                  {"csq", 21},
                                  {"signalPercent", 68},
                                  {"networkType", "4G"},
                                  {"operator", "Orange F"},
                                  {"gpsEnabled", true},
                                  {"queue", 0}}}});
}

void latest(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    const std::int64_t now = Database::nowMs();
    if (VesselSettings::followsAIS(server.db(), vesselId, request.get_param_value("source"))) {
        // followed by its MMSI: the boat is where its newest AIS report puts it
        if (const auto fix = VesselSettings::aisFix(server.db(), userId, vesselId, now)) {
            Server::sendJson(response, fix->point);
            return;
        }
    }
    Json::Value point = IngestedTrack::newest(server.db(), vesselId, now);
    const std::int64_t simulated = Voyage::latestAt(now);
    if (simulatedAt(server, vesselId, simulated) && (point.is_null() || point.at("ts").get<std::int64_t>() < simulated))
        point = Voyage::point(simulated);
    if (point.is_null()) {
        response.set_content("null", "application/json; charset=utf-8");
        return;
    }
    Server::sendJson(response, point);
}

void live(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    auto place = server.streams().reserve(userId, response);
    const bool byAIS = VesselSettings::followsAIS(server.db(), vesselId, request.get_param_value("source"));
    const bool sailing = server.isDemoVessel(vesselId) && !byAIS;
    struct Progress
    {
        std::int64_t lastSent = 0;
        std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point lastWrite = opened;
        bool greeted = false;
        std::int64_t ingestedRow = 0;
        std::int64_t aisRow = 0;
    };
    Progress progress;
    progress.ingestedRow = IngestedTrack::lastRowId(server.db());
    server.streams().serve(response, std::move(place), "text/event-stream",
                           [&server, sailing, byAIS, progress, vesselId, userId]() mutable -> std::optional<std::string> {
        const auto now = std::chrono::steady_clock::now();
        if (server.isStopping() || now - progress.opened > kLiveLifetime)
            return std::nullopt;
        std::string out;
        if (!progress.greeted) {
            out = ": flux ouvert\n\n";
            progress.greeted = true;
        }
        if (sailing) {
            const std::int64_t ts = Voyage::latestAt(Database::nowMs());
            if (ts > progress.lastSent) {
                progress.lastSent = ts;
                if (simulatedAt(server, vesselId, ts))
                    out += "event: telemetry\ndata: " + Json::write(Voyage::point(ts)) + "\n\n";
            }
        }
        if (byAIS) {
            if (const auto fix = VesselSettings::aisFix(server.db(), userId, vesselId, Database::nowMs(), progress.aisRow)) {
                progress.aisRow = fix->row;
                out += "event: telemetry\ndata: " + Json::write(fix->point) + "\n\n";
            }
        } else {
            for (const Json::Value &point : IngestedTrack::arrivedSince(server.db(), vesselId, progress.ingestedRow))
                out += "event: telemetry\ndata: " + Json::write(point) + "\n\n";
        }
        if (out.empty() && now - progress.lastWrite >= kLivePing)
            out = ": ping\n\n";
        if (!out.empty())
            progress.lastWrite = now;
        return out;
    });
}

} // namespace

void registerTelemetryEndpoints(Server &server)
{
    server.http().Get("/api/v1/vessels/([^/]+)/history", [&server](const httplib::Request &request, httplib::Response &response) {
        history(server, request, response);
    });
    server.http().Get("/api/v1/vessels/([^/]+)/status", [&server](const httplib::Request &request, httplib::Response &response) {
        status(server, request, response);
    });
    server.http().Get("/api/v1/vessels/([^/]+)/latest", [&server](const httplib::Request &request, httplib::Response &response) {
        latest(server, request, response);
    });
    server.http().Get("/api/v1/vessels/([^/]+)/live", [&server](const httplib::Request &request, httplib::Response &response) {
        live(server, request, response);
    });
}
