#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

/**
 * The one Node child that computes the weather grids and the model catalogue with the map
 * page's own weather code: started on the first request, spoken to a line at a time over its
 * pipes, one request at a time, each within a time limit. A child that dies, answers out of turn, answers garbage or takes too long
 * is killed and the request fails; the next one starts a new child. The child ends with this
 * object, and by itself when the server dies (its input closes). Thread-safe.
 */
class WeatherWorker
{
public:
    /** `script`: the worker module; `limit`: how long one answer may take. */
    WeatherWorker(std::string script, std::chrono::milliseconds limit);
    ~WeatherWorker();
    WeatherWorker(const WeatherWorker &) = delete;
    WeatherWorker &operator=(const WeatherWorker &) = delete;

    struct Answer
    {
        bool ok = false;
        /** ok: the grid's JSON as the model wrote it; else {"code","error"} of its refusal. Well-formed JSON. */
        std::string json;
    };

    /** One request (a JSON object of query texts, without newline); none when the child failed. */
    [[nodiscard]] std::optional<Answer> ask(const std::string &queryJson);

    /** The longest answer line read: a grid of the model's largest size is far smaller. */
    static constexpr std::size_t kMaxLine = 8 * 1024 * 1024;
    /** How long a new child may take to say "READY" (at least the answer's limit). */
    static constexpr std::chrono::milliseconds kStartLimit{30'000};

private:
    bool startLocked();
    void stopLocked();
    /** One line from the child before `deadline`; none on end, overflow or time-out. */
    std::optional<std::string> readLineLocked(std::chrono::steady_clock::time_point deadline);

    std::string m_script;
    std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_pending;
    std::uint64_t m_serial = 0;
};
