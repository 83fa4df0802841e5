#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <vector>

/** The connection rules of HttpListener (tests shorten them). */
struct HttpLimits
{
    std::chrono::milliseconds headTimeout{5'000}; ///< request line and headers, from the wait for their first byte
    std::chrono::milliseconds ioTimeout{5'000}; ///< each wait for a body's bytes or for room to write a reply
    std::chrono::milliseconds keepAlive{1'000}; ///< how long an idle connection waits for its next request
    /**
     * A whole request body, and a whole reply, must move at least this fast on average once
     * `transferGrace` has passed: a client that trickles its upload or reads a reply a few bytes
     * at a time is cut off, however often it sends or reads something.
     */
    std::size_t minimumBytesPerSecond = 8 * 1024;
    std::chrono::milliseconds transferGrace{10'000};
    std::size_t requestsPerConnection = 100;
    std::size_t workers = 64; ///< threads kept ready to serve connections
    /** Connections served at once, each on a thread of its own while it is served; more wait for one to end. */
    std::size_t connections = 1024;
    /** A connection beyond `connections` is answered 503 and closed at once instead of waiting. */
    bool refuseBeyondConnections = false;
    /** Request line and headers together, when a head gate reads them (see setHeadGate). */
    std::size_t headBytes = 64 * 1024;
};
/**
 * cpp-httplib's server with the connection rules of this one, so that slow or greedy clients
 * cannot take it down: the request line and headers must arrive within a deadline however
 * slowly they trickle in, a whole body and a whole reply must keep a minimum average rate,
 * every read and write has a time-out, and every route has a body limit. A body over its limit
 * is never held in memory: the request is answered 413 and its connection closed after the
 * reply. Connections are served on threads that grow with them up to a ceiling, so that slow
 * clients never keep a quick request waiting for a free worker; replies that last (event
 * streams) leave their thread altogether (handOver()).
 */
class HttpListener : public httplib::Server
{
public:
    using Limits = HttpLimits;

    /** Body limit of the routes that set none: a JSON request is small. */
    static constexpr std::size_t kDefaultBodyLimit = 64 * 1024;

    explicit HttpListener(Limits limits = {});

    /** Binds `host` on `port`, or on a free port for 0; returns the port, or -1 when it cannot. */
    int bindTo(const std::string &host, int port);

    /** The body limit of requests of `method` whose path matches `pattern` (as the route's own pattern). */
    void limitBody(const std::string &method, const std::string &pattern, std::size_t bytes);

    /**
     * Whether the request served on this thread announced or sent more body than its route
     * allows; its reply is then a 413 (see Server's error replies) and its connection closes.
     */
    [[nodiscard]] static bool bodyRefused();
    /** Whether the connection of the request served on this thread closes after the reply (its body was left unread). */
    [[nodiscard]] static bool closesAfterReply();
    /**
     * Whether the client of the request served on this thread has gone (its connection reset or
     * broken): a handler that computes for long asks it now and then and stops, its answer unread
     * anyway. A client that only shut its sending side still reads and is not gone; one that
     * closed its socket shows as gone once a byte sent to it comes back refused (before the
     * reply, an interim "100 Continue" sent at the first ask after its end was seen).
     */
    [[nodiscard]] static bool clientGone();
    /** Whether the body of the request served on this thread was cut off for arriving slower than the minimum rate. */
    [[nodiscard]] static bool bodyTooSlow();

    /**
     * Reads the request line and headers of every request before the library does. It gets
     * the head as sent (through its blank line, or what came of it before `headBytes` or the
     * head's deadline) and returns 0 to let the request through, or a status to answer with
     * an empty body before the connection closes. It may edit a complete head, which the
     * library then reads in its place. Called on the connection's thread.
     */
    using HeadGate = std::function<int(std::string &head, bool complete)>;
    void setHeadGate(HeadGate gate) { m_headGate = std::move(gate); }

    /** Where a handed-over connection goes: it owns the socket from then on, and writes the chunked body itself. */
    using Adopter = std::function<void(int socket)>;
    /**
     * Makes `response` a chunked reply of `contentType` whose body is written elsewhere: once
     * its head is sent, the thread that served the request lets go of the connection and gives
     * the socket to `adopt`. A reply that fails before (the client left) drops `adopt` unused.
     */
    static void handOver(httplib::Response &response, const std::string &contentType, Adopter adopt);

private:
    bool process_and_close_socket(socket_t sock) override;
    [[nodiscard]] std::size_t bodyLimit(const httplib::Request &request) const;

    struct BodyRule
    {
        std::string method;
        std::regex pattern;
        std::size_t bytes;
    };

    Limits m_limits;
    std::vector<BodyRule> m_bodyRules; // set before serving, read-only afterwards
    HeadGate m_headGate; // likewise
    std::atomic<std::size_t> m_open{0};
};
