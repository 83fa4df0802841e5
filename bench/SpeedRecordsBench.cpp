// The stand-in server's speed records over 30 days of the simulated voyage (518,400 points
// every 5 s), walked as its endpoint walks them, with an empty upload table beside them; and
// over HTTP, a vessel with days of 1 Hz tracker uploads (30 days: 2,592,000 of them): its
// speed records and its last 24 hours at one point a minute, as the analysis screen asks them;
// and the navigation trace's windows of 1, 7, 30 and 90 days over 90 days of 1 Hz uploads, at
// one point a minute and one every 10 s.
#include "devserver/Database.h"
#include "devserver/Endpoints.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Schema.h"
#include "devserver/Seed.h"
#include "devserver/Server.h"
#include "devserver/SpeedRecords.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <ctime>
#include <unistd.h>

namespace {

constexpr std::int64_t kBenchNowMs = 1'718'841'600'000; // 2024-06-20T00:00:00Z
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kThirtyDaysMs = 30LL * kDayMs;

void BM_SpeedRecordsThirtyDays(benchmark::State &state)
{
    Database db;
    db.migrate(Schema::migrations());
    std::size_t days = 0;
    for (auto _ : state) {
        const SpeedRecords::Summary summary =
            SpeedRecords::compute(db, "v-bench", kBenchNowMs, kBenchNowMs - kThirtyDaysMs, true);
        days = summary.daily.size();
        benchmark::DoNotOptimize(summary.allTime);
    }
    state.counters["days"] = double(days);
}
BENCHMARK(BM_SpeedRecordsThirtyDays)->Unit(benchmark::kMillisecond);

/** The demo account's vessel that sails no simulated voyage: its track is its uploads alone. */
std::string quietDemoVessel(Server &server, const std::string &user)
{
    std::string vesselId;
    for (const SqlRow &row : server.db().query("SELECT id FROM vessels WHERE owner_id = ? ORDER BY rowid", {user}))
        if (!server.isDemoVessel(row.text(0)))
            vesselId = row.text(0);
    return vesselId;
}

/** The demo account signed in over `client`: the session cookie as request headers. */
httplib::Headers signedIn(httplib::Client &client, const Options &options)
{
    const auto login = client.Post("/api/v1/auth/login",
                                   "{\"email\":\"" + options.demoEmail + "\",\"password\":\"" + options.demoPassword + "\"}",
                                   "application/json");
    if (!login || login->status != 200)
        throw std::runtime_error("sign-in refused");
    const std::string setCookie = login->get_header_value("Set-Cookie");
    return {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
}

/** A devserver on loopback whose demo account's second vessel has `days` of 1 Hz uploads up to now. */
class UploadedServer
{
public:
    explicit UploadedServer(int days)
    {
        Options options;
        options.port = 0;
        options.testHooks = true;
        options.demoPassword = "bench-password";
        m_server = std::make_unique<Server>(options);
        const std::string user = Seed::demoAccount(m_server->db(), options.demoEmail, options.demoPassword);
        registerAuthEndpoints(*m_server);
        registerTelemetryEndpoints(*m_server);
        registerAnchorEndpoints(*m_server);
        registerSpeedRecordEndpoints(*m_server);
        m_port = m_server->bind();
        m_server->start();
        vesselId = quietDemoVessel(*m_server, user);
        client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
        client->set_read_timeout(600, 0);
        nowMs = Database::nowMs() / 1000 * 1000;
        // A day a request through the test hook, as a tracker's upload stores them.
        for (int day = 0; day < days; ++day) {
            std::string body = "{\"vesselId\":\"" + vesselId + "\",\"points\":[";
            const std::int64_t dayStart = nowMs - (days - day) * kDayMs;
            for (std::int64_t s = 0; s < kDayMs / 1000; ++s) {
                const std::int64_t i = (days - day) * 86'400 - s;
                const double sog = 5 + 2 * std::sin(double(i) / 3'000.0);
                char point[256];
                std::snprintf(point, sizeof point,
                              "%s{\"ts\":%lld,\"lat\":%.6f,\"lng\":%.6f,\"sog\":%.2f,\"cog\":%.1f,\"tws\":14.2,\"twd\":270.5,"
                              "\"sats\":11,\"hdop\":0.8}",
                              s == 0 ? "" : ",", static_cast<long long>(dayStart + s * 1000), 47.5 + 0.1 * std::sin(i * 1e-4),
                              -3.5 + 0.1 * std::cos(i * 1e-4), sog, std::fmod(double(i) * 0.1, 360.0));
                body += point;
            }
            body += "]}";
            const auto reply = client->Post("/__test/anchor-points", body, "application/json");
            if (!reply || reply->status != 200)
                throw std::runtime_error("uploads refused");
        }
        headers = signedIn(*client, options);
    }
    ~UploadedServer() { m_server->stop(); }

    /** The body of a GET that must answer 200. */
    std::string get(const std::string &path)
    {
        const auto reply = client->Get(path, headers);
        if (!reply || reply->status != 200)
            throw std::runtime_error("GET " + path + " failed");
        return reply->body;
    }

    std::string vesselId;
    std::int64_t nowMs = 0;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;

private:
    std::unique_ptr<Server> m_server;
    int m_port = 0;
};

/** One server per number of days, kept for every benchmark that asks it. */
UploadedServer &uploadedServer(int days)
{
    static std::map<int, std::unique_ptr<UploadedServer>> servers;
    auto &server = servers[days];
    if (!server)
        server = std::make_unique<UploadedServer>(days);
    return *server;
}

void BM_SpeedRecordsOfOneHertzUploads(benchmark::State &state)
{
    UploadedServer &server = uploadedServer(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = server.get("/api/v1/vessels/" + server.vesselId + "/speed-records").size();
    state.counters["replyBytes"] = double(bytes);
}
BENCHMARK(BM_SpeedRecordsOfOneHertzUploads)->Arg(1)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MinuteHistoryOfTheLastDay(benchmark::State &state)
{
    UploadedServer &server = uploadedServer(int(state.range(0)));
    std::size_t bytes = 0;
    const std::string path = "/api/v1/vessels/" + server.vesselId + "/history?start=" + std::to_string(server.nowMs - kDayMs)
                             + "&end=" + std::to_string(server.nowMs) + "&resolution=1m";
    for (auto _ : state)
        bytes = server.get(path).size();
    state.counters["replyBytes"] = double(bytes);
}
BENCHMARK(BM_MinuteHistoryOfTheLastDay)->Arg(1)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(5);

/**
 * A devserver whose demo account's second vessel has 90 days of 1 Hz uploads up to now, stored
 * straight into a database file (7,776,000 rows: too many for memory, too slow over HTTP).
 */
class LongTrackServer
{
public:
    static constexpr int kDays = 90;

    LongTrackServer()
        : m_path(std::filesystem::temp_directory_path() / ("plk-bench-history-" + std::to_string(::getpid()) + ".sqlite"))
    {
        Options options;
        options.port = 0;
        options.demoPassword = "bench-password";
        options.databasePath = m_path.string();
        m_server = std::make_unique<Server>(options);
        const std::string user = Seed::demoAccount(m_server->db(), options.demoEmail, options.demoPassword);
        registerAuthEndpoints(*m_server);
        registerTelemetryEndpoints(*m_server);
        m_port = m_server->bind();
        m_server->start();
        vesselId = quietDemoVessel(*m_server, user);
        nowMs = Database::nowMs() / 1000 * 1000;
        Database &db = m_server->db();
        for (int day = 0; day < kDays; ++day) {
            db.transaction([&] {
                const std::int64_t dayStart = nowMs - (kDays - day) * kDayMs;
                for (std::int64_t s = 0; s < kDayMs / 1000; ++s) {
                    const double i = double(day * 86'400 + s);
                    const std::int64_t ts = dayStart + s * 1000;
                    IngestedTrack::store(db, vesselId,
                                         Json::Value{{"ts", ts},
                                                     {"lat", 47.5 + 0.1 * std::sin(i * 1e-4)},
                                                     {"lng", -3.5 + 0.1 * std::cos(i * 1e-4)},
                                                     {"sog", 5 + 2 * std::sin(i / 3'000.0)},
                                                     {"cog", std::fmod(i * 0.1, 360.0)}},
                                         ts);
                }
            });
        }
        client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
        client->set_read_timeout(900, 0);
        headers = signedIn(*client, options);
    }
    ~LongTrackServer()
    {
        m_server->stop();
        m_server.reset();
        std::error_code ignored;
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(m_path.string() + suffix, ignored);
    }

    static LongTrackServer &instance()
    {
        static LongTrackServer server;
        return server;
    }

    std::string vesselId;
    std::int64_t nowMs = 0;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;

private:
    std::filesystem::path m_path;
    std::unique_ptr<Server> m_server;
    int m_port = 0;
};

/** The CPU time of the whole process so far, in milliseconds. */
double processCpuTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/** The trace's window of `days` up to now at one point every `resolution`, as the navigation page asks it. */
void historyOfLongTrack(benchmark::State &state, const char *resolution)
{
    LongTrackServer &server = LongTrackServer::instance();
    const std::string path = "/api/v1/vessels/" + server.vesselId + "/history?start="
                             + std::to_string(server.nowMs - state.range(0) * kDayMs) + "&end=" + std::to_string(server.nowMs)
                             + "&resolution=" + resolution;
    std::size_t bytes = 0;
    double processCpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuTimeMs();
        const auto reply = server.client->Get(path, server.headers);
        if (!reply || reply->status != 200)
            throw std::runtime_error("GET " + path + " failed");
        bytes = reply->body.size();
        processCpuMs += processCpuTimeMs() - cpuBefore;
    }
    state.counters["replyBytes"] = double(bytes);
    // The server's threads and the client's together: what the request costs a core, however
    // busy the machine that the wall time also counts.
    state.counters["processCpuMs"] = processCpuMs / double(state.iterations());
}

void BM_HistoryOfLongTrackAtOneMinute(benchmark::State &state)
{
    historyOfLongTrack(state, "1m");
}
BENCHMARK(BM_HistoryOfLongTrackAtOneMinute)->Arg(1)->Arg(7)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistoryOfLongTrackAtTenSeconds(benchmark::State &state)
{
    historyOfLongTrack(state, "10s");
}
BENCHMARK(BM_HistoryOfLongTrackAtTenSeconds)->Arg(1)->Arg(7)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
