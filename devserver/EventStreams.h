#pragma once

#include "Http/HttpListener.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/** The caps and pace of EventStreams (tests lower them). */
struct EventStreamLimits
{
    std::size_t perAccount = 8;
    std::size_t total = 256;
    std::chrono::milliseconds turn{200}; ///< how often each producer is asked for more
    std::size_t unsentBytes = 256 * 1024; ///< a reader further behind than this is dropped
    std::chrono::milliseconds stalled{30'000}; ///< … and so is one that takes nothing for this long
};

/**
 * The replies that last (event streams), served from one thread of their own rather than from
 * the request threads: a request hands its connection over once the reply's head is out, and
 * this thread writes the chunked body from then on, calling each stream's producer once per
 * turn. Each account may hold a few streams and the server a bounded number in all, its last
 * quarter kept for accounts that hold none yet; a stream
 * whose reader stops reading (too much left unsent, or nothing taken for a while) is closed.
 */
class EventStreams
{
public:
    using Limits = EventStreamLimits;

    /**
     * What a stream sends at a turn: text to write (empty when nothing is new), or nullopt once
     * it is over. Runs on the streams' thread, never at the same time as another producer.
     */
    using Producer = std::function<std::optional<std::string>()>;

    /** One stream's place under the caps, kept until the stream ends or its request fails. */
    class Place;

    explicit EventStreams(Limits limits = {});
    ~EventStreams();
    EventStreams(const EventStreams &) = delete;
    EventStreams &operator=(const EventStreams &) = delete;

    /**
     * A place for one more stream of `account`: a 429 HttpError when the account holds its
     * share already (its cap, or any stream once three quarters of the places are taken), a 503
     * when the server holds all its places (both with "Retry-After" set on `response`).
     */
    [[nodiscard]] std::shared_ptr<Place> reserve(const std::string &account, httplib::Response &response);

    /** Serves `response` as a stream of `contentType` from the streams' thread, under `place`. */
    void serve(httplib::Response &response, std::shared_ptr<Place> place, const std::string &contentType,
               Producer producer);

    /** Streams open now (handed over and not yet closed). */
    [[nodiscard]] std::size_t openCount() const;

    /** Ends every stream (with the chunked body's last chunk when the reader takes it) and the thread; idempotent. */
    void stop();

private:
    struct Stream;
    void adopt(int socket, std::shared_ptr<Place> place, Producer producer);
    void run();
    void release(const std::string &account);

    Limits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::size_t> m_perAccount;
    std::size_t m_reserved = 0;
    std::vector<std::unique_ptr<Stream>> m_arriving; ///< handed over, not yet taken by the thread
    std::atomic<std::size_t> m_open{0};
    bool m_stopping = false;
    int m_wake[2] = {-1, -1}; ///< a pipe that interrupts the thread's wait
    std::thread m_thread;
};
