#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <regex>
#include <string>
#include <vector>

/** The connection rules of HttpListener (tests shorten them). */
struct HttpLimits
{
    std::chrono::milliseconds headTimeout{5'000}; ///< request line and headers, from the wait for their first byte
    std::chrono::milliseconds ioTimeout{5'000}; ///< each wait for a body's bytes or for room to write a reply
    std::chrono::milliseconds keepAlive{1'000}; ///< how long an idle connection waits for its next request
    std::size_t requestsPerConnection = 100;
    std::size_t workers = 64; ///< connections served at once; more wait for a free worker
};

/**
 * cpp-httplib's server with the connection rules of this one, so that a few slow or greedy
 * clients cannot take it down: the request line and headers must arrive within a deadline
 * however slowly they trickle in, every read and write of a body or reply has a time-out, and
 * every route has a body limit. A body over its limit is never held in memory: the request is
 * answered 413 and its connection closed after the reply.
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
};
