#include "devserver/Endpoints.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Server.h"
#include "devserver/Voyage.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr std::int64_t kDefaultPageSize = 5'000;
constexpr std::int64_t kLargestPageSize = 10'000;
/** An unpaged history holds at most this many points: a longer window gets a coarser step. */
constexpr std::int64_t kLargestArray = 20'000;
constexpr auto kLivePoll = std::chrono::milliseconds(200);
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

void history(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = checkedVessel(server, request);
    const std::int64_t start = requiredInteger(request, "start");
    const std::int64_t now = Database::nowMs();
    const std::int64_t end = std::min(requiredInteger(request, "end"), now); // no point of the future
    const std::string resolution = request.get_param_value("resolution");
    // the simulated track begins a day back: a request for the whole history gets that day, not 1970 on
    const std::int64_t voyageStart = std::max(start, Voyage::oldestAt(now));
    const bool hasData = server.isDemoVessel(vesselId) && voyageStart <= end;
    if (resolution == "raw") {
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
            from = std::max(from, Voyage::firstFrom(after + 1));
            lower = std::max(lower, after + 1);
        }
        Json::Value points = Json::Value::array();
        if (hasData) {
            VoyageWalk walk(from, Voyage::kStepMs, IngestedTrack::trackedSpans(server.db(), vesselId, from, end));
            for (; walk.time() <= end && std::int64_t(points.size()) < pageSize; walk.next())
                points.push_back(Voyage::point(walk.time()));
            if (walk.time() <= end && !points.empty())
                next = "c-" + std::to_string(walk.time() - Voyage::kStepMs);
        }
        if (start <= end && (IngestedTrack::mergeInto(points, server.db(), vesselId, lower, end, pageSize) || !next.is_null()))
            next = "c-" + std::to_string(points.back().at("ts").get<std::int64_t>());
        Server::sendJson(response, {{"points", std::move(points)}, {"nextCursor", std::move(next)}});
        return;
    }
    std::int64_t step = resolutionStep(resolution);
    Json::Value points = Json::Value::array();
    if (hasData) {
        const std::int64_t span = end - voyageStart;
        step = std::max(step, span / kLargestArray + 1);
        step = (step + Voyage::kStepMs - 1) / Voyage::kStepMs * Voyage::kStepMs;
        const std::int64_t first = Voyage::firstFrom(voyageStart);
        for (VoyageWalk walk(first, step, IngestedTrack::trackedSpans(server.db(), vesselId, first, end)); walk.time() <= end;
             walk.next())
            points.push_back(Voyage::point(walk.time()));
    }
    if (start <= end)
        IngestedTrack::mergeStepped(points, server.db(), vesselId, start, end, step);
    Server::sendJson(response, points);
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
    const std::string vesselId = checkedVessel(server, request);
    Json::Value point = IngestedTrack::newest(server.db(), vesselId);
    const std::int64_t simulated = Voyage::latestAt(Database::nowMs());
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
    const std::string vesselId = checkedVessel(server, request);
    const bool sailing = server.isDemoVessel(vesselId);
    response.set_header("Cache-Control", "no-cache");
    struct Progress
    {
        std::int64_t lastSent = 0;
        std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point lastWrite = opened;
        bool greeted = false;
        std::int64_t ingestedRow = 0;
    };
    auto progress = std::make_shared<Progress>();
    progress->ingestedRow = IngestedTrack::lastRowId(server.db());
    response.set_chunked_content_provider(
        "text/event-stream", [&server, sailing, progress, vesselId](size_t, httplib::DataSink &sink) {
            const auto now = std::chrono::steady_clock::now();
            if (server.isStopping() || now - progress->opened > kLiveLifetime) {
                sink.done();
                return true;
            }
            std::string out;
            if (!progress->greeted) {
                out = ": flux ouvert\n\n";
                progress->greeted = true;
            }
            if (sailing) {
                const std::int64_t ts = Voyage::latestAt(Database::nowMs());
                if (ts > progress->lastSent) {
                    progress->lastSent = ts;
                    if (simulatedAt(server, vesselId, ts))
                        out += "event: telemetry\ndata: " + Json::write(Voyage::point(ts)) + "\n\n";
                }
            }
            for (const Json::Value &point : IngestedTrack::arrivedSince(server.db(), vesselId, progress->ingestedRow))
                out += "event: telemetry\ndata: " + Json::write(point) + "\n\n";
            if (out.empty() && now - progress->lastWrite >= kLivePing)
                out = ": ping\n\n";
            if (!out.empty()) {
                progress->lastWrite = now;
                return sink.write(out.data(), out.size());
            }
            std::this_thread::sleep_for(kLivePoll);
            return sink.is_writable();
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
