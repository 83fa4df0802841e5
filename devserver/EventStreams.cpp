/*
 * Runs many long-lived event streams on a single thread. reserve counts a place for the account,
 * serve attaches it to the response, and adopt queues the socket for the thread and wakes it
 * through a pipe. From then on run owns the stream: each turn it asks the producer for text, sends
 * what the socket accepts, and drops streams that ended, stalled or lost their reader. The mutex
 * guards arrivals, place counts and the stop flag, while the running list belongs to the thread
 * alone. Destroying a stream closes its socket and lets go of its place.
 */
#include "devserver/EventStreams.h"

#include "devserver/HttpError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

using StreamClock = std::chrono::steady_clock;

/** `text` as one chunk of a chunked body. */
std::string chunkOf(const std::string &text)
{
    // Sixteen hex digits, the line break and the final zero need 19 bytes, so any 64-bit size
    // fits.
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", text.size());
    // A text of 26 bytes starts with "1a". An empty text would produce exactly the last chunk and
    // end the body, so run never passes one.
    return size + text + "\r\n";
}

constexpr const char *kLastChunk = "0\r\n\r\n";

} // namespace

// One counted place, given back by the destructor when its last shared owner goes. It cannot be
// copied, so it is released once; it must not outlive its owner.
class EventStreams::Place
{
public:
    Place(EventStreams &owner, std::string account)
        : m_owner(owner)
        , m_account(std::move(account))
    {
    }
    ~Place() { m_owner.release(m_account); }
    Place(const Place &) = delete;
    Place &operator=(const Place &) = delete;

private:
    EventStreams &m_owner;
    std::string m_account;
};

struct EventStreams::Stream
{
    int socket = -1;
    std::shared_ptr<Place> place;
    Producer producer;
    // Bytes already framed as chunks that the socket has not taken yet.
    std::string unsent;
    // Last time bytes went out or none were waiting; the stall limit counts from here.
    StreamClock::time_point lastProgress = StreamClock::now();
    bool ending = false; ///< the last chunk is queued: close once it is out
    // Only a mark: the loop erases marked streams later, so indexes stay valid while it walks the
    // list.
    bool gone = false;

    ~Stream()
    {
        // Runs before the members are destroyed, so the socket is closed before the stream lets go
        // of its place.
        if (socket >= 0) {
            shutdown(socket, SHUT_RDWR);
            close(socket);
        }
    }
};

EventStreams::EventStreams(Limits limits)
    : m_limits(limits)
{
    // Both ends are non-blocking: a full pipe cannot hold up adopt or stop, and the loop that
    // drains it ends when it is empty.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the event streams' pipe");
    m_thread = std::thread([this] { run(); });
}

EventStreams::~EventStreams()
{
    // The thread must have ended before the pipe it polls is closed.
    stop();
    close(m_wake[0]);
    close(m_wake[1]);
}

std::shared_ptr<EventStreams::Place> EventStreams::reserve(const std::string &account, httplib::Response &response)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        throw HttpError(503, "stopping", "Le serveur s’arrête.");
    std::size_t &held = m_perAccount[account];
    const auto tooMany = [&response] {
        response.set_header("Retry-After", "30");
        return HttpError(429, "too_many_streams", "Trop de flux en direct ouverts pour ce compte. Fermez-en un et réessayez.");
    };
    if (held >= m_limits.perAccount)
        throw tooMany();
    // With a total of 40, an account that already holds a stream is refused from 30 reserved
    // places on, while a newcomer is served until all 40 are taken. The lookup above created an
    // entry for this account, so a refused newcomer's zero count is erased again.
    if (m_reserved >= m_limits.total) {
        if (held == 0)
            m_perAccount.erase(account);
        response.set_header("Retry-After", "30");
        throw HttpError(503, "streams_full", "Le serveur sert déjà trop de flux en direct. Réessayez dans quelques instants.");
    }
    // The last quarter of the places goes to accounts that hold no stream yet, so that a few
    // accounts at their own cap cannot take every place from the others.
    if (held > 0 && m_reserved >= m_limits.total - m_limits.total / 4)
        throw tooMany();
    ++held;
    ++m_reserved;
    return std::make_shared<Place>(*this, account);
}

void EventStreams::release(const std::string &account)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_perAccount.find(account);
    // Entries at zero are removed, so the map does not grow with every account ever seen.
    if (it != m_perAccount.end() && --it->second == 0)
        m_perAccount.erase(it);
    --m_reserved;
}

void EventStreams::serve(httplib::Response &response, std::shared_ptr<Place> place, const std::string &contentType,
                         Producer producer)
{
    response.set_header("Cache-Control", "no-cache");
    // The callback holds the place, so a callback destroyed without running still gives it back.
    HttpListener::handOver(response, contentType,
                           [this, place = std::move(place), producer = std::move(producer)](int socket) {
                               adopt(socket, place, producer);
                           });
}

void EventStreams::adopt(int socket, std::shared_ptr<Place> place, Producer producer)
{
    // Declared before the lock on purpose: on the early return the lock is released first, and the
    // stream's place can then take the same mutex in release.
    auto stream = std::make_unique<Stream>();
    stream->socket = socket;
    stream->place = std::move(place);
    stream->producer = std::move(producer);
    // One slow reader must not block the thread that serves all the others.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return; // closed right away by its destructor
    m_arriving.push_back(std::move(stream));
    ++m_open;
    // Ends the poll at once instead of at the next turn. The result is ignored because a full pipe
    // wakes the thread just as well.
    const char wake = 1;
    (void)!::write(m_wake[1], &wake, 1);
}

std::size_t EventStreams::openCount() const
{
    return m_open;
}

void EventStreams::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping && !m_thread.joinable())
            return;
        m_stopping = true;
    }
    const char wake = 1;
    (void)!::write(m_wake[1], &wake, 1);
    // Joined without holding the mutex, which the thread needs in order to see the flag.
    if (m_thread.joinable())
        m_thread.join();
}

void EventStreams::run()
{
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<pollfd> waits;
    auto nextTurn = StreamClock::now();
    for (;;) {
        bool stopping = false;
        {
            // The flag and the arrivals are taken under one lock: once stopping is seen, adopt
            // queues nothing more, so no stream is left behind. The rest of the pass runs
            // unlocked, since dropping a stream takes this mutex in release.
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
            for (auto &stream : m_arriving)
                streams.push_back(std::move(stream));
            m_arriving.clear();
        }
        const auto now = StreamClock::now();
        // Sockets can wake the loop between turns; producers are asked only when a turn is due.
        // Stopping forces a turn so that every stream gets its last chunk.
        const bool turn = now >= nextTurn || stopping;
        if (turn)
            nextTurn = now + m_limits.turn;
        for (auto &stream : streams) {
            if (turn && !stream->ending) {
                std::optional<std::string> text;
                try {
                    text = stopping ? std::nullopt : stream->producer();
                } catch (...) {
                    // A throwing producer ends its own stream; an exception leaving the thread
                    // would end the whole process.
                    text = std::nullopt;
                }
                if (!text) {
                    // Queued behind any text still waiting, so the reader gets that first.
                    stream->unsent += kLastChunk;
                    stream->ending = true;
                } else if (!text->empty()) {
                    stream->unsent += chunkOf(*text);
                }
            }
            if (!stream->unsent.empty()) {
                // MSG_NOSIGNAL turns a closed connection into an error instead of a signal that
                // could end the process. A partial send leaves the rest for a later pass.
                const ssize_t sent = send(stream->socket, stream->unsent.data(), stream->unsent.size(),
                                          MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0) {
                    stream->unsent.erase(0, std::size_t(sent));
                    stream->lastProgress = now;
                } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    stream->gone = true;
                }
            } else {
                // A quiet stream is not a stalled one: time counts only while bytes wait.
                stream->lastProgress = now;
            }
            if (stream->unsent.size() > m_limits.unsentBytes || now - stream->lastProgress > m_limits.stalled
                || (stream->ending && stream->unsent.empty()))
                stream->gone = true;
        }
        if (stopping) {
            streams.clear(); // what was not taken at once is lost: the server is going away
            m_open = 0;
            return;
        }
        // Done before the poll list is built, so closed streams are not polled and the two lists
        // line up.
        std::erase_if(streams, [this](const std::unique_ptr<Stream> &stream) {
            if (stream->gone)
                --m_open;
            return stream->gone;
        });

        // Entry 0 is the wake pipe, so entry i belongs to stream i - 1.
        waits.assign(1, pollfd{m_wake[0], POLLIN, 0});
        // POLLOUT is asked for only while bytes wait: an idle socket is nearly always writable,
        // and poll would return at once, over and over.
        for (const auto &stream : streams)
            waits.push_back({stream->socket, short(POLLIN | (stream->unsent.empty() ? 0 : POLLOUT)), 0});
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextTurn - StreamClock::now());
        // A turn already overdue gives a negative wait, which poll would take as no limit, so it
        // is raised to 0.
        const int ready = poll(waits.data(), waits.size(), int(std::max<std::int64_t>(0, wait.count())));
        if (ready <= 0)
            continue;
        // Several arrivals may have left a byte each; any left unread would make the next poll
        // return immediately.
        if (waits[0].revents & POLLIN) {
            char drained[64];
            while (::read(m_wake[0], drained, sizeof drained) > 0) {
            }
        }
        for (std::size_t i = 1; i < waits.size(); ++i) {
            if (waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                streams[i - 1]->gone = true;
            } else if (waits[i].revents & POLLIN) {
                // A reader sends nothing on an event stream: bytes are dropped, the end of its side closes the stream.
                char dropped[512];
                const ssize_t got = recv(streams[i - 1]->socket, dropped, sizeof dropped, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    streams[i - 1]->gone = true;
            }
        }
        // Erased before the next pass, so the producer of a closed stream is not asked again.
        std::erase_if(streams, [this](const std::unique_ptr<Stream> &stream) {
            if (stream->gone)
                --m_open;
            return stream->gone;
        });
    }
}
