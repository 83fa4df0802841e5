#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

/**
 * A bare connection to a server on loopback, for what no HTTP client sends or does: partial
 * heads, announced giants, bodies and reads that trickle, connections from another loopback
 * address. Header-only: each test file of the area uses it.
 */
class LoopbackSocket
{
public:
    /** `from`: the loopback address the connection comes from (another client on another address). */
    explicit LoopbackSocket(std::uint16_t port, const char *from = nullptr)
        : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0)
                return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~LoopbackSocket() { close(m_fd); }
    LoopbackSocket(const LoopbackSocket &) = delete;
    LoopbackSocket &operator=(const LoopbackSocket &) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }

    bool send(const std::string &data)
    {
        return ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size());
    }

    /** Shuts the sending side only, as some clients do once their request is out; the answer still comes in. */
    void halfClose() { ::shutdown(m_fd, SHUT_WR); }

    /** What the server sends until it closes the connection, `timeout` at most. */
    std::string receive(std::chrono::milliseconds timeout)
    {
        std::string received;
        const auto end = std::chrono::steady_clock::now() + timeout;
        char buffer[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd entry{m_fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (poll(&entry, 1, int(std::max<std::int64_t>(1, left.count()))) <= 0)
                break;
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, std::size_t(n));
        }
        return received;
    }

    /** Whether the server answers or hangs up within `timeout`. */
    bool hearsBackWithin(std::chrono::milliseconds timeout)
    {
        pollfd entry{m_fd, POLLIN, 0};
        return poll(&entry, 1, int(timeout.count())) > 0;
    }

    /** Adds what is there to received() without waiting, `most` bytes at most; false once the server closed. */
    bool readSome(std::size_t most = 1 << 20)
    {
        char buffer[65536];
        for (std::size_t total = 0; total < most;) {
            const ssize_t n = recv(m_fd, buffer, std::min(sizeof buffer, most - total), MSG_DONTWAIT);
            if (n == 0)
                return false;
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            m_received.append(buffer, std::size_t(n));
            total += std::size_t(n);
        }
        return true;
    }

    /** What readSome() gathered. */
    [[nodiscard]] const std::string &received() const { return m_received; }
    /** The first line of received(). */
    [[nodiscard]] std::string statusLine() const { return m_received.substr(0, m_received.find("\r\n")); }

private:
    int m_fd;
    bool m_connected = false;
    std::string m_received;
};
