#include "Http/HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/** The most of a body left unread that a closing connection reads and drops so that its client gets the reply. */
constexpr std::size_t kDrainedBytes = 64 * 1024 * 1024;

/**
 * One accepted connection as httplib reads and writes it. While a request's head is read,
 * every wait is cut at the head's deadline; while its body is read, the bytes handed over are
 * counted against the route's allowance, and a read past it fails and marks the body refused.
 * A body and a reply each have a deadline that moves on with the bytes that went through
 * (the minimum rate): a read or write past it fails, however recently the last byte passed.
 */
class ListenerConnection final : public httplib::Stream
{
public:
    /** `listener` is the listening socket, INVALID_SOCKET once the server stops. */
    ListenerConnection(int fd, const HttpListener::Limits &limits, const std::atomic<socket_t> &listener)
        : m_fd(fd)
        , m_limits(limits)
        , m_listener(listener)
    {
    }

    /** Waits up to `timeout` for the next request's first byte; false when none came, the peer left or the server stops. */
    bool awaitRequest(milliseconds timeout)
    {
        m_inHead = true;
        m_replying = false;
        m_headDeadline = Clock::now() + timeout;
        return m_replayAt < m_replay.size() || m_begin < m_end || awaitBytes();
    }

    void beginHead(Clock::time_point deadline)
    {
        m_headDeadline = deadline;
        m_inHead = true;
        m_replying = false;
    }

    /** `announced`: the body's length when the request states it, nullopt for a chunked body. */
    void beginBody(std::size_t allowance, std::optional<std::size_t> announced, bool refused)
    {
        m_inHead = false;
        m_allowance = allowance;
        m_announced = announced;
        m_delivered = 0;
        m_refused = refused;
        m_bodyStart = Clock::now();
        m_tooSlow = false;
    }

    [[nodiscard]] bool refused() const { return m_refused; }
    /** Whether the request being served may be sent an interim reply: HTTP/1.0 knows none. */
    void allowInterim(bool allowed)
    {
        m_interimAllowed = allowed;
        m_probed = false;
    }
    /**
     * Whether the client is gone: the connection was reset or broke, so nothing written to it
     * would be read. The end of what it sends does not tell: a client that shuts its sending
     * side once its request is out (as some clients and proxies do) still reads the answer, and
     * one that closed its socket looks the same until a byte reaches it and comes back refused.
     * So once that end is seen, before any byte of the reply, the client is sent an interim
     * "100 Continue" (which every HTTP/1.1 client passes over); once the reply runs, its own
     * bytes do the same. A closed client's refusal then shows on a later ask.
     */
    [[nodiscard]] bool peerGone() const
    {
        pollfd wait{m_fd, POLLRDHUP, 0};
        if (::poll(&wait, 1, 0) <= 0)
            return false;
        if ((wait.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return true;
        if ((wait.revents & POLLRDHUP) != 0 && !m_replying && !m_probed && m_interimAllowed) {
            m_probed = true;
            static constexpr char kInterim[] = "HTTP/1.1 100 Continue\r\n\r\n";
            if (send(m_fd, kInterim, sizeof kInterim - 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN
                && errno != EWOULDBLOCK && errno != EINTR)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool tooSlow() const { return m_tooSlow; }

    /**
     * Whether the connection cannot carry another request: the body was refused, or its handler
     * answered without reading it all (a chunked body's end is not tracked: it always closes).
     */
    [[nodiscard]] bool mustClose() const
    {
        return !m_inHead && (m_refused || m_tooSlow || !m_announced || m_delivered < *m_announced);
    }

    /** Whether the last request's line and headers were read whole. */
    [[nodiscard]] bool headRead() const { return !m_inHead; }

    /**
     * Shuts the write side and reads and drops what the client still sends of its body, so
     * that it gets to read the reply: a client that sends its whole body before reading (as
     * most do) would otherwise meet a reset, which discards the reply it has not read yet.
     * Bounded: at most what the request announced, and never more than `most` bytes, for at
     * most `longest`, and each wait for bytes within the time-out of a read.
     */
    void drain(milliseconds longest, std::size_t most)
    {
        shutdown(m_fd, SHUT_WR);
        std::size_t left = most;
        if (m_announced && !m_inHead) {
            const std::size_t buffered = m_end - m_begin;
            const std::size_t read = m_delivered + buffered;
            left = std::min(left, *m_announced - std::min(*m_announced, read));
        }
        m_begin = m_end = 0;
        const auto end = Clock::now() + longest;
        while (left > 0) {
            const auto now = Clock::now();
            if (now >= end || waitFor(POLLIN, std::min(m_limits.ioTimeout, remaining(end))) <= 0)
                break;
            const ssize_t received = recv(m_fd, m_buffer.data(), std::min(m_buffer.size(), left), 0);
            if (received < 0 && errno == EINTR)
                continue;
            if (received <= 0)
                break;
            left -= std::size_t(received);
        }
    }

    /**
     * Reads the next request's line and headers ahead of the library, up to `limit` bytes or
     * the head's deadline. Returns what came; `complete` tells whether the blank line ending
     * the head is in it. Nothing is consumed: give the bytes back with replay().
     */
    std::string readHeadAhead(std::size_t limit, bool &complete)
    {
        std::string bytes = m_replay.substr(m_replayAt);
        bytes.append(m_buffer.data() + m_begin, m_end - m_begin);
        m_replay.clear();
        m_replayAt = m_begin = m_end = 0;
        std::size_t end = std::string::npos;
        while ((end = bytes.find("\r\n\r\n")) == std::string::npos && bytes.size() < limit) {
            if (Clock::now() >= m_headDeadline || !awaitBytes())
                break;
            ssize_t received = 0;
            do
                received = recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
            while (received < 0 && errno == EINTR);
            if (received <= 0)
                break;
            bytes.append(m_buffer.data(), std::size_t(received));
        }
        complete = end != std::string::npos && end + 4 <= limit;
        return bytes;
    }

    /** Bytes read ahead, to be read again before anything more from the socket. */
    void replay(std::string bytes)
    {
        m_replay = std::move(bytes);
        m_replayAt = 0;
    }

    /** Answers `status` with an empty body and closes our side; the caller drains and closes. */
    void refuse(int status, const char *reason)
    {
        const std::string reply = "HTTP/1.1 " + std::to_string(status) + ' ' + reason
                                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        std::size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t written = write(reply.data() + sent, reply.size() - sent);
            if (written <= 0)
                break;
            sent += std::size_t(written);
        }
    }

    bool is_readable() const override { return m_replayAt < m_replay.size() || m_begin < m_end || awaitBytes(); }
    bool is_writable() const override
    {
        startReply();
        return waitFor(POLLOUT, std::min(m_limits.ioTimeout, remaining(replyDeadline()))) > 0;
    }

    ssize_t read(char *data, size_t size) override
    {
        if (m_replayAt < m_replay.size())
            return readReplay(data, size);
        if (m_inHead && Clock::now() >= m_headDeadline)
            return -1;
        if (!m_inHead && m_begin == m_end && Clock::now() >= bodyDeadline()) {
            m_tooSlow = true;
            return -1;
        }
        if (!m_inHead) {
            if (m_allowance == 0) {
                m_refused = true;
                return -1;
            }
            size = std::min(size, m_allowance);
        }
        if (m_begin == m_end) {
            if (!awaitBytes())
                return -1;
            ssize_t received = 0;
            do
                received = recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
            while (received < 0 && errno == EINTR);
            if (received <= 0)
                return received;
            m_begin = 0;
            m_end = std::size_t(received);
        }
        const std::size_t count = std::min(size, m_end - m_begin);
        std::memcpy(data, m_buffer.data() + m_begin, count);
        m_begin += count;
        if (!m_inHead) {
            m_allowance -= count;
            m_delivered += count;
        }
        return ssize_t(count);
    }

    /** Writes what the socket takes now, after waiting for room within the reply's deadline; never blocks past it. */
    ssize_t write(const char *data, size_t size) override
    {
        startReply();
        for (;;) {
            if (waitFor(POLLOUT, std::min(m_limits.ioTimeout, remaining(replyDeadline()))) <= 0)
                return -1;
            const ssize_t sent = send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (sent > 0)
                m_written += std::size_t(sent);
            return sent;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { describe(getpeername, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { describe(getsockname, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    /** Reads from the bytes read ahead, under the same body allowance as the socket's. */
    ssize_t readReplay(char *data, size_t size)
    {
        if (!m_inHead) {
            if (m_allowance == 0) {
                m_refused = true;
                return -1;
            }
            size = std::min(size, m_allowance);
        }
        const std::size_t count = std::min(size, m_replay.size() - m_replayAt);
        std::memcpy(data, m_replay.data() + m_replayAt, count);
        m_replayAt += count;
        if (!m_inHead) {
            m_allowance -= count;
            m_delivered += count;
        }
        return ssize_t(count);
    }

    static milliseconds remaining(Clock::time_point end)
    {
        if (end == Clock::time_point::max())
            return milliseconds::max();
        return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(end - Clock::now()));
    }

    /** When a transfer begun at `start` that has moved `bytes` so far is too slow to go on. */
    Clock::time_point transferDeadline(Clock::time_point start, std::size_t bytes) const
    {
        if (m_limits.minimumBytesPerSecond == 0)
            return Clock::time_point::max();
        return start + m_limits.transferGrace + milliseconds(bytes * 1000 / m_limits.minimumBytesPerSecond);
    }
    Clock::time_point bodyDeadline() const { return transferDeadline(m_bodyStart, m_delivered); }
    /**
     * The reply's deadline counts the bytes the reader took, not those the kernel holds for it:
     * a large send buffer must not lend a slow reader minutes of credit.
     */
    Clock::time_point replyDeadline() const
    {
        int queued = 0;
        if (ioctl(m_fd, SIOCOUTQ, &queued) != 0 || queued < 0)
            queued = 0;
        return transferDeadline(m_replyStart, m_written - std::min(m_written, std::size_t(queued)));
    }

    /** The reply's clock starts with its first write (or the first wait for room). */
    void startReply() const
    {
        if (m_replying)
            return;
        m_replying = true;
        m_replyStart = Clock::now();
        m_written = 0;
    }

    /** Waits for bytes to read, in short steps so that a stopping server is not held by a slow client. */
    bool awaitBytes() const
    {
        const auto deadline = m_inHead ? m_headDeadline : bodyDeadline();
        const auto end = std::min(Clock::now() + m_limits.ioTimeout, deadline);
        while (m_listener != INVALID_SOCKET) {
            const int ready = waitFor(POLLIN, std::min(milliseconds(50), remaining(end)));
            if (ready != 0)
                return ready > 0;
            if (Clock::now() >= end) {
                m_tooSlow = !m_inHead && end == deadline;
                return false;
            }
        }
        return false;
    }

    /** poll() for one event: above 0 when ready, 0 on time-out, below 0 on failure or hang-up. */
    int waitFor(short event, milliseconds timeout) const
    {
        pollfd entry{m_fd, event, 0};
        int ready = 0;
        do
            ready = poll(&entry, 1, int(timeout.count()));
        while (ready < 0 && errno == EINTR);
        if (ready > 0 && (entry.revents & event) == 0)
            return -1;
        return ready;
    }

    using NameFunction = int (*)(int, sockaddr *, socklen_t *);
    void describe(NameFunction name, std::string &ip, int &port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ip.clear();
        port = 0;
        if (name(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int m_fd;
    const HttpListener::Limits &m_limits;
    const std::atomic<socket_t> &m_listener;
    std::array<char, 4096> m_buffer{};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::string m_replay; ///< a head read ahead (and what followed it), read again first
    std::size_t m_replayAt = 0;
    bool m_inHead = true;
    Clock::time_point m_headDeadline;
    std::size_t m_allowance = 0;
    std::optional<std::size_t> m_announced;
    std::size_t m_delivered = 0;
    bool m_refused = false;
    Clock::time_point m_bodyStart;
    mutable bool m_tooSlow = false; ///< set by a wait for body bytes that reached the body's deadline
    // The reply's progress: is_writable() may start it, and httplib holds it const.
    mutable bool m_replying = false;
    mutable Clock::time_point m_replyStart;
    mutable std::size_t m_written = 0;
    bool m_interimAllowed = false;
    mutable bool m_probed = false; ///< the interim reply that tells a closed client from a half-closed one went out
};

/** The connection this worker thread serves, for bodyRefused(). */
thread_local const ListenerConnection *tServedConnection = nullptr;
/** Set by a handed-over reply once its head is out: who takes the connection. */
thread_local HttpListener::Adopter tAdopter;

/**
 * The threads that serve connections: `kept` wait for work at all times, more start when every
 * one is busy, up to `most`, and those leave again after a while without work. A connection
 * beyond `most` waits for one to end.
 */
class ConnectionThreads final : public httplib::TaskQueue
{
public:
    ConnectionThreads(std::size_t kept, std::size_t most)
        : m_kept(std::max<std::size_t>(1, kept))
        , m_most(std::max(m_kept, most))
    {
        std::lock_guard lock(m_mutex);
        while (m_threads < m_kept)
            startThread();
    }

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_idle < m_jobs.size() && m_threads < m_most)
            startThread();
        else
            m_changed.notify_one();
    }

    void shutdown() override
    {
        std::unique_lock lock(m_mutex);
        m_shutdown = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_threads == 0; });
    }

private:
    static constexpr auto kIdleLife = std::chrono::seconds(10);

    /** With the mutex held. Threads are detached: shutdown() waits for their count to reach 0. */
    void startThread()
    {
        ++m_threads;
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            const bool woken = m_changed.wait_for(lock, kIdleLife, [this] { return !m_jobs.empty() || m_shutdown; });
            --m_idle;
            if (m_jobs.empty() && (m_shutdown || (!woken && m_threads > m_kept)))
                break;
            if (m_jobs.empty())
                continue;
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
        --m_threads;
        m_changed.notify_all();
    }

    const std::size_t m_kept;
    const std::size_t m_most;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_threads = 0;
    std::size_t m_idle = 0;
    bool m_shutdown = false;
};

bool isChunked(const httplib::Request &request)
{
    return request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
}

/** The body length the request states (0 without a body); nullopt for a chunked body or a length that does not read. */
std::optional<std::size_t> announcedLength(const httplib::Request &request)
{
    if (isChunked(request))
        return std::nullopt;
    if (!request.has_header("Content-Length"))
        return 0;
    const std::string text = request.get_header_value("Content-Length");
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return length;
}

} // namespace

HttpListener::HttpListener(Limits limits)
    : m_limits(limits)
{
    // Refusing needs a thread of its own: the connection over the ceiling gets it, hears 503 and goes.
    new_task_queue = [limits = m_limits] {
        return new ConnectionThreads(limits.workers, limits.connections + (limits.refuseBeyondConnections ? 1 : 0));
    };
    // Only for the "Keep-Alive" header of replies: the connection loop below applies the limits.
    set_keep_alive_timeout(std::max<time_t>(1, time_t(m_limits.keepAlive.count() / 1000)));
    set_keep_alive_max_count(m_limits.requestsPerConnection);
}

int HttpListener::bindTo(const std::string &host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib queues only five connections not yet accepted: a burst of clients beyond that
    // would wait a second for their connection to be retried.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

void HttpListener::limitBody(const std::string &method, const std::string &pattern, std::size_t bytes)
{
    m_bodyRules.push_back({method, std::regex(pattern), bytes});
}

std::size_t HttpListener::bodyLimit(const httplib::Request &request) const
{
    for (const BodyRule &rule : m_bodyRules) {
        if (rule.method == request.method && std::regex_match(request.path, rule.pattern))
            return rule.bytes;
    }
    return kDefaultBodyLimit;
}

bool HttpListener::bodyRefused()
{
    return tServedConnection && tServedConnection->refused();
}

bool HttpListener::clientGone()
{
    return tServedConnection && tServedConnection->peerGone();
}

bool HttpListener::closesAfterReply()
{
    return tServedConnection && tServedConnection->mustClose();
}

bool HttpListener::bodyTooSlow()
{
    return tServedConnection && tServedConnection->tooSlow();
}

void HttpListener::handOver(httplib::Response &response, const std::string &contentType, Adopter adopt)
{
    // The provider runs once the head is written; failing it ends httplib's part of the reply,
    // and process_and_close_socket() then gives the connection away instead of closing it.
    response.set_chunked_content_provider(contentType, [adopt = std::move(adopt)](std::size_t, httplib::DataSink &) {
        tAdopter = adopt;
        return false;
    });
}

static const char *listenerRefusalReason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Refused";
    }
}

bool HttpListener::process_and_close_socket(socket_t sock)
{
    // A reply leaves in several writes (head, then body): with Nagle's algorithm the body would
    // wait for the client's delayed acknowledgement of the head, some 40 ms a request.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ListenerConnection connection(sock, m_limits, svr_sock_);
    // Only the connections served count: one being refused holds no place.
    if (m_limits.refuseBeyondConnections && ++m_open > m_limits.connections) {
        --m_open;
        connection.refuse(503, listenerRefusalReason(503));
        connection.drain(std::min(m_limits.ioTimeout, milliseconds(1'000)), kDrainedBytes);
        shutdown(sock, SHUT_RDWR);
        close(sock);
        return false;
    }
    struct OpenCount
    {
        std::atomic<std::size_t> &count;
        bool counted;
        ~OpenCount()
        {
            if (counted)
                --count;
        }
    } openCount{m_open, m_limits.refuseBeyondConnections};
    tServedConnection = &connection;
    bool answered = false;
    for (std::size_t served = 0; served < m_limits.requestsPerConnection; ++served) {
        // A fresh connection owes its first request within the head's deadline; a kept one may idle a while.
        const auto waitStart = Clock::now();
        if (!connection.awaitRequest(served == 0 ? m_limits.headTimeout : m_limits.keepAlive))
            break;
        connection.beginHead((served == 0 ? waitStart : Clock::now()) + m_limits.headTimeout);
        if (m_headGate) {
            bool complete = false;
            std::string head = connection.readHeadAhead(m_limits.headBytes, complete);
            if (head.empty())
                break;
            const std::size_t headEnd = complete ? head.find("\r\n\r\n") + 4 : head.size();
            std::string rest = head.substr(headEnd);
            head.resize(headEnd);
            int refusal = m_headGate(head, complete);
            if (refusal == 0 && !complete)
                refusal = head.size() >= m_limits.headBytes ? 431 : 0;
            if (refusal == 0 && !complete)
                break; // the client left or its head ran out of time: nothing to answer
            if (refusal != 0) {
                connection.refuse(refusal, listenerRefusalReason(refusal));
                connection.drain(std::min(m_limits.ioTimeout, milliseconds(1'000)), kDrainedBytes);
                tServedConnection = nullptr;
                shutdown(sock, SHUT_RDWR);
                close(sock);
                return false;
            }
            connection.replay(head + rest);
        }
        bool clientClosed = false;
        tAdopter = nullptr;
        answered = process_request(connection, served + 1 == m_limits.requestsPerConnection, clientClosed,
                                   [&](httplib::Request &request) {
            const std::size_t limit = bodyLimit(request);
            const auto announced = announcedLength(request);
            // Counted on the wire: chunked framing gets some room of its own.
            const std::size_t allowance = isChunked(request) ? limit + limit / 8 + 4096 : limit;
            const bool tooLong = announced ? *announced > limit : !isChunked(request);
            connection.beginBody(tooLong ? 0 : allowance, announced, tooLong);
            connection.allowInterim(request.version == "HTTP/1.1");
        });
        if (tAdopter) {
            const Adopter adopt = std::exchange(tAdopter, nullptr);
            tServedConnection = nullptr;
            adopt(sock);
            return true;
        }
        if (!answered || clientClosed || !connection.headRead() || connection.mustClose()
            || svr_sock_ == INVALID_SOCKET)
            break;
    }
    if (connection.mustClose())
        connection.drain(m_limits.transferGrace, kDrainedBytes);
    tServedConnection = nullptr;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return answered;
}
