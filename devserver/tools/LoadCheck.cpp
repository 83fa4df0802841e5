// pelorinlink-devserver-load: holds many live streams and slow uploads open against a devserver
// on loopback while it times the health call, and prints the figures. Bounded in count and time;
// it stops by itself.
//
//   pelorinlink-devserver-load --port N [--streams 200] [--uploads 200] [--seconds 30]
//
// The devserver must run with --test-hooks: the tool creates the accounts whose streams it opens.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using LoadClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kMostStreams = 1000;
constexpr int kMostUploads = 1000;
constexpr int kMostSeconds = 300;
constexpr int kStreamsPerAccount = 8; // the server's cap

/** A connection to 127.0.0.1 only: the tool never reaches anything else. */
class Connection
{
public:
    // A failed socket() or connect() does not throw: it leaves `m_open` false, and callers learn
    // of it when send() or pump() returns false.
    explicit Connection(int port)
        : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_open = m_fd >= 0 && connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~Connection()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it twice; main() therefore keeps
    // its connections behind unique_ptr.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    [[nodiscard]] bool open() const { return m_open; }
    [[nodiscard]] int fd() const { return m_fd; }
    bool send(const std::string &data)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the tool. A short write also marks the connection as closed.
        if (m_open && ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) != ssize_t(data.size()))
            m_open = false;
        return m_open;
    }
    /** Takes what arrived without waiting; false once the server closed. */
    bool pump()
    {
        char buffer[16384];
        while (m_open) {
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                // Past the limit, bytes are still read but dropped, so a long stream keeps
                // draining without growing memory. The start of the reply is kept, and that is
                // where statusOf() looks.
                if (m_received.size() < 65536)
                    m_received.append(buffer, std::size_t(n));
                continue;
            }
            // Zero bytes means the server closed its side; EAGAIN only means nothing more has
            // arrived yet, so the connection stays open.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                m_open = false;
            break;
        }
        return m_open;
    }
    [[nodiscard]] const std::string &received() const { return m_received; }

private:
    int m_fd;
    bool m_open = false;
    std::string m_received;
};

/** One whole request on a fresh connection, waiting `timeout` at most; the reply, empty on failure. */
std::string exchange(int port, const std::string &request, std::chrono::milliseconds timeout)
{
    Connection connection(port);
    if (!connection.send(request))
        return {};
    const auto end = LoadClock::now() + timeout;
    // The loop ends when the server closes, which is why the requests sent through here ask for
    // `Connection: close`; a reply left open would last the whole timeout. What had arrived by
    // then is returned, even if incomplete.
    while (LoadClock::now() < end && connection.pump()) {
        pollfd entry{connection.fd(), POLLIN, 0};
        poll(&entry, 1, 20);
    }
    return connection.received();
}

std::string post(const std::string &path, const std::string &body, const std::string &extra = {})
{
    // `extra` is inserted as it stands between two header lines, so each line in it must end with
    // its own CRLF.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n"
        + extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string bodyOf(const std::string &reply)
{
    const auto at = reply.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

std::string statusOf(const std::string &reply)
{
    // Without a CRLF the whole text comes back, so an empty reply gives an empty status; main()
    // relies on that to tell "no answer yet" from a refusal.
    return reply.substr(0, reply.find("\r\n"));
}

struct Account
{
    std::string vesselId;
    std::string cookie;
};

std::optional<Account> makeAccount(int port, int index)
{
    // The index separates accounts within one run, and the process id separates runs against the
    // same server.
    const std::string email = "charge-" + std::to_string(index) + "-" + std::to_string(getpid()) + "@example.test";
    const std::string password = "Vent-de-suroit-9";
    const std::string created = bodyOf(exchange(
        port, post("/__test/users", nlohmann::json{{"email", email}, {"password", password}, {"vessels", {"Bro"}}}.dump()),
        10s));
    // With exceptions turned off, an empty or malformed reply parses to a discarded value, which
    // fails is_object() and ends in nullopt.
    const auto user = nlohmann::json::parse(created, nullptr, false);
    if (!user.is_object() || !user.contains("user"))
        return std::nullopt;
    const std::string signIn =
        exchange(port, post("/api/v1/auth/login", nlohmann::json{{"email", email}, {"password", password}}.dump()), 10s);
    const auto at = signIn.find("pelorin_session=");
    if (at == std::string::npos)
        return std::nullopt;
    // Name and value are kept together, ready for a Cookie header: "pelorin_session=abc; Path=/"
    // gives "pelorin_session=abc". With no semicolon, substr() stops at the end of the reply.
    return Account{user["user"]["vessels"][0]["id"].get<std::string>(),
                   signIn.substr(at, signIn.find(';', at) - at)};
}

int argument(int argc, char **argv, const char *name, int fallback, int most)
{
    // The first match wins, and a name given last without a value is ignored. Text that is not a
    // number reads as 0, so `--port abc` ends in the usage message, while `--streams 5000` is cut
    // to 1000.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::clamp(std::atoi(argv[i + 1]), 0, most);
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    const int port = argument(argc, argv, "--port", 0, 65535);
    const int streamCount = argument(argc, argv, "--streams", 200, kMostStreams);
    const int uploadCount = argument(argc, argv, "--uploads", 200, kMostUploads);
    const int seconds = std::max(1, argument(argc, argv, "--seconds", 30, kMostSeconds));
    if (port <= 0) {
        std::fprintf(stderr, "usage: %s --port N [--streams 200] [--uploads 200] [--seconds 30]\n", argv[0]);
        return 2;
    }

    std::vector<Account> accounts;
    // Rounded up so that no account exceeds its share: 200 streams need 25 accounts, 201 need 26,
    // and 0 need none.
    for (int i = 0; i < (streamCount + kStreamsPerAccount - 1) / kStreamsPerAccount; ++i) {
        auto account = makeAccount(port, i);
        if (!account) {
            std::fprintf(stderr, "cannot create account %d (is the server running with --test-hooks?)\n", i);
            return 2;
        }
        accounts.push_back(*account);
    }

    std::vector<std::unique_ptr<Connection>> streams;
    for (int i = 0; i < streamCount; ++i) {
        const Account &account = accounts[std::size_t(i / kStreamsPerAccount)];
        streams.push_back(std::make_unique<Connection>(port));
        // The answer is not awaited here; the timed loop below reads it.
        streams.back()->send("GET /api/v1/vessels/" + account.vesselId + "/live HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: "
                             + account.cookie + "\r\nAccept: text/event-stream\r\n\r\n");
    }
    std::vector<std::unique_ptr<Connection>> uploads;
    for (int i = 0; i < uploadCount; ++i) {
        uploads.push_back(std::make_unique<Connection>(port));
        // The head promises 60000 bytes but only one follows, so the request stays incomplete.
        // Even the longest run, 300 s at about a byte a second, falls far short of that length.
        uploads.back()->send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: 60000\r\n\r\n{");
    }

    std::vector<double> latencies;
    int healthFailures = 0;
    const auto start = LoadClock::now();
    const auto end = start + std::chrono::seconds(seconds);
    auto nextTrickle = start;
    int peakStreams = 0;
    while (LoadClock::now() < end) {
        if (LoadClock::now() >= nextTrickle) { // one byte a second on every upload: a few bytes over the whole run
            for (auto &upload : uploads) {
                // An upload that already has an answer gets no more bytes.
                if (upload->pump() && upload->received().empty())
                    upload->send(" ");
            }
            // Advancing from the planned time rather than from now keeps the average rate: after a
            // pass held up by a slow health call, the next passes each send one overdue byte.
            nextTrickle += 1s;
        }
        int streaming = 0;
        for (auto &stream : streams) {
            if (stream->pump() && statusOf(stream->received()) == "HTTP/1.1 200 OK")
                ++streaming;
        }
        // The peak is the largest number seen in a single pass, so streams that were open at
        // different times do not add up.
        peakStreams = std::max(peakStreams, streaming);
        // The time covers the whole exchange on a fresh connection: connecting, sending, and
        // reading until the server closes.
        const auto asked = LoadClock::now();
        const std::string health = exchange(port, "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                                            5s);
        const double ms = std::chrono::duration<double, std::milli>(LoadClock::now() - asked).count();
        if (statusOf(health) == "HTTP/1.1 200 OK")
            latencies.push_back(ms);
        else
            ++healthFailures;
        std::this_thread::sleep_for(200ms);
    }

    int streamsOpen = 0, streamsRefused = 0;
    for (auto &stream : streams) {
        // One last read picks up answers and closures since the final pass. A stream that got its
        // 200 and then closed, or never got an answer, falls in neither count, so the two may
        // total less than was asked.
        stream->pump();
        const std::string status = statusOf(stream->received());
        if (status == "HTTP/1.1 200 OK" && stream->open())
            ++streamsOpen;
        else if (!status.empty() && status != "HTTP/1.1 200 OK")
            ++streamsRefused;
    }
    int uploadsHeld = 0, uploadsAnswered = 0;
    for (auto &upload : uploads) {
        upload->pump();
        // The answer is tested first, so an upload that was answered but is still open counts
        // once, as answered.
        if (!upload->received().empty())
            ++uploadsAnswered;
        else if (upload->open())
            ++uploadsHeld;
    }
    std::sort(latencies.begin(), latencies.end());
    // Needs the sorted list. The index is cut down to a whole number: with 10 samples the median
    // is index 4 and p99 index 8, so p99 can lie below the maximum in a short run.
    const auto at = [&](double q) { return latencies.empty() ? 0.0 : latencies[std::size_t(q * double(latencies.size() - 1))]; };
    std::printf("streams: %d asked, %d streaming at the peak, %d still open at the end, %d refused\n", streamCount,
                peakStreams, streamsOpen, streamsRefused);
    std::printf("slow uploads: %d asked, %d still held at the end, %d answered (cut off)\n", uploadCount, uploadsHeld,
                uploadsAnswered);
    std::printf("health: %zu answered, %d failed; ms min %.1f, median %.1f, p99 %.1f, max %.1f over %d s\n",
                latencies.size(), healthFailures, at(0), at(0.5), at(0.99), at(1), seconds);
    // After the sort, back() is the slowest call, and the emptiness test must come before it. Only
    // health calls decide the exit code; refused streams and cut-off uploads are just reported.
    const bool healthy = healthFailures == 0 && !latencies.empty() && latencies.back() < 1000;
    std::printf("%s\n", healthy ? "health answered within 1 s throughout" : "health was slower than 1 s or failed");
    return healthy ? 0 : 1;
}
