#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Invitations.h"
#include "devserver/Server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

/** A scripted failure for the next `remaining` requests of one method and path. */
struct Fault
{
    std::string method; ///< empty: any method
    std::string path; ///< exact path, without the query
    int status = 0; ///< 0: no reply of its own, the endpoint answers after the delay
    std::string body;
    int delayMs = 0;
    int remaining = 1;
    long long cutAfterBytes = -1; ///< from 0: the endpoint answers, but its body breaks off after that many bytes
};

/** The cut of the request served on this thread, from the pre-routing to the post-routing handler. */
thread_local long long tCutAfterBytes = -1;

/** The pending faults, shared by every request thread. */
class FaultTable
{
public:
    void add(Fault fault)
    {
        std::lock_guard lock(m_mutex);
        m_faults.push_back(std::move(fault));
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_faults.clear();
    }

    /** Consumes one use of the oldest fault matching the request. */
    std::optional<Fault> take(const std::string &method, const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            if (it->path != path || (!it->method.empty() && it->method != method))
                continue;
            Fault fault = *it;
            if (--it->remaining <= 0)
                m_faults.erase(it);
            return fault;
        }
        return std::nullopt;
    }

    /** The uses left of every fault, so that a test can wait until a request has met its own. */
    [[nodiscard]] long long pending()
    {
        std::lock_guard lock(m_mutex);
        long long uses = 0;
        for (const Fault &fault : m_faults)
            uses += fault.remaining;
        return uses;
    }

private:
    std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

/**
 * The virtual clock a test may switch on: from then on the server's time is the one the test
 * sets or advances, and a fault's delay ends when that time has moved past it, never by real
 * waiting, so a test decides exactly what a delayed request overtakes.
 */
class TestClock
{
public:
    /** The longest real time a request waits for a test that forgot to advance the clock. */
    static constexpr std::chrono::seconds kGuard{60};

    [[nodiscard]] bool isVirtual() const
    {
        std::lock_guard lock(m_mutex);
        return m_virtual;
    }

    /** Sets the time (switching to virtual) and/or moves it on; gives the time and the requests waiting. */
    std::pair<std::int64_t, int> update(std::optional<std::int64_t> setMs, std::int64_t advanceMs)
    {
        std::lock_guard lock(m_mutex);
        if (setMs) {
            m_now = *setMs;
            m_virtual = true;
        } else if (!m_virtual && advanceMs != 0) {
            m_now = Database::nowMs();
            m_virtual = true;
        }
        m_now += advanceMs;
        if (m_virtual)
            Database::setTestNowMs(m_now);
        m_changed.notify_all();
        return {m_virtual ? m_now : Database::nowMs(), m_waiting};
    }

    /** Blocks the calling request thread until the virtual time has moved `delayMs` on. */
    void wait(std::int64_t delayMs)
    {
        std::unique_lock lock(m_mutex);
        const std::int64_t until = m_now + delayMs;
        ++m_waiting;
        m_changed.wait_for(lock, kGuard, [&] { return m_now >= until; });
        --m_waiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_virtual = false;
    std::int64_t m_now = 0;
    int m_waiting = 0;
};

Fault readFault(const Json::Value &body)
{
    Fault fault;
    fault.path = Json::text(body, "path");
    fault.method = Json::optionalText(body, "method").value_or("");
    std::transform(fault.method.begin(), fault.method.end(), fault.method.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    fault.body = Json::optionalText(body, "body").value_or("");
    const auto status = Json::optionalInteger(body, "status").value_or(0);
    const auto delayMs = Json::optionalInteger(body, "delayMs").value_or(0);
    const auto count = Json::optionalInteger(body, "count").value_or(1);
    if (status != 0 && (status < 100 || status > 599))
        throw HttpError::badRequest("Champ « status » invalide.");
    if (delayMs < 0 || delayMs > 60'000)
        throw HttpError::badRequest("Champ « delayMs » invalide.");
    if (count < 1)
        throw HttpError::badRequest("Champ « count » invalide.");
    fault.cutAfterBytes = Json::optionalInteger(body, "cutAfterBytes").value_or(-1);
    fault.status = int(status);
    fault.delayMs = int(delayMs);
    fault.remaining = int(std::min<std::int64_t>(count, 1'000'000));
    return fault;
}

/**
 * A reply written as it goes (chunked, or of a length announced first) broken off after `cut`
 * bytes of its body: what the endpoint writes past them is dropped and the connection closes,
 * a chunked reply's last chunk never sent. A body shorter than the cut goes out whole.
 */
void cutStreamed(httplib::Response &response, std::size_t cut)
{
    auto inner = std::move(response.content_provider_);
    auto sent = std::make_shared<std::size_t>(0);
    response.content_provider_ = [inner = std::move(inner), sent, cut](std::size_t offset, std::size_t length,
                                                                        httplib::DataSink &sink) {
        if (*sent >= cut)
            return false;
        httplib::DataSink kept;
        kept.write = [&sink, sent, cut](const char *data, std::size_t size) {
            const std::size_t taken = std::min(size, cut - *sent);
            *sent += taken;
            return (taken == 0 || sink.write(data, taken)) && *sent < cut;
        };
        kept.done = [&sink] { sink.done(); }; // a body shorter than the cut ends whole
        kept.is_writable = sink.is_writable;
        return inner(offset, length, kept) && *sent < cut;
    };
}

void installFaults(Server &server, const std::shared_ptr<FaultTable> &faults, const std::shared_ptr<TestClock> &clock)
{
    server.http().set_pre_routing_handler([faults, clock](const httplib::Request &request, httplib::Response &response) {
        tCutAfterBytes = -1;
        if (request.path.starts_with("/__test/"))
            return httplib::Server::HandlerResponse::Unhandled;
        const auto fault = faults->take(request.method, request.path);
        if (!fault)
            return httplib::Server::HandlerResponse::Unhandled;
        if (fault->delayMs > 0 && clock->isVirtual())
            clock->wait(fault->delayMs);
        else if (fault->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        tCutAfterBytes = fault->cutAfterBytes;
        if (fault->status == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = fault->status;
        response.set_content(fault->body, "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    // A body cut short: the length announced is the whole body's, the connection closes after the cut.
    server.http().set_post_routing_handler([](const httplib::Request &, httplib::Response &response) {
        if (tCutAfterBytes >= 0 && response.content_provider_) {
            if (response.is_chunked_content_provider_ || std::size_t(tCutAfterBytes) < response.content_length_)
                cutStreamed(response, std::size_t(tCutAfterBytes));
            return;
        }
        if (tCutAfterBytes < 0 || std::size_t(tCutAfterBytes) >= response.body.size())
            return;
        auto body = std::make_shared<std::string>(std::move(response.body));
        const std::size_t cut = std::size_t(tCutAfterBytes);
        response.body.clear();
        response.set_content_provider(body->size(), response.get_header_value("Content-Type"),
                                      [body, cut](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                          if (offset >= cut)
                                              return false;
                                          sink.write(body->data() + offset, std::min(length, cut - offset));
                                          return true;
                                      });
    });
    server.http().Post("/__test/faults", [faults](const httplib::Request &request, httplib::Response &response) {
        faults->add(readFault(Json::parseObject(request.body)));
        Server::sendJson(response, {{"ok", true}});
    });
    server.http().Post("/__test/faults/pending", [faults](const httplib::Request &, httplib::Response &response) {
        Server::sendJson(response, {{"pending", faults->pending()}});
    });
    server.http().Post("/__test/reset", [faults](const httplib::Request &, httplib::Response &response) {
        faults->clear();
        Server::sendJson(response, {{"ok", true}});
    });
    server.http().Post("/__test/clock", [clock](const httplib::Request &request, httplib::Response &response) {
        const auto body = Json::parseObject(request.body);
        const auto [nowMs, waiting] =
            clock->update(Json::optionalInteger(body, "nowMs"), Json::optionalInteger(body, "advanceMs").value_or(0));
        Server::sendJson(response, {{"nowMs", nowMs}, {"waiting", waiting}});
    });
}

/** {email, password, firstName?, lastName?, displayName?, vessels?: [name]} → {user, deviceKeys: {vesselId: key}}. */
void createUser(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const auto body = Json::parseObject(request.body);
    const Accounts::NewUser newUser{Json::text(body, "email"), Json::text(body, "password"),
                                    Json::optionalText(body, "firstName").value_or("Test"),
                                    Json::optionalText(body, "lastName").value_or("Marin"),
                                    Json::optionalText(body, "displayName").value_or("")};
    std::vector<std::string> vesselNames;
    if (const auto it = body.find("vessels"); it != body.end() && !it->is_null()) {
        if (!it->is_array())
            throw HttpError::badRequest("Champ « vessels » invalide.");
        for (const auto &name : *it) {
            if (!name.is_string())
                throw HttpError::badRequest("Champ « vessels » invalide.");
            vesselNames.push_back(name.get<std::string>());
        }
    }
    Database &db = server.db();
    const auto user = db.transaction([&] {
        const std::string userId = Accounts::createUser(db, newUser);
        for (const std::string &name : vesselNames)
            (void)Accounts::addVessel(db, userId, name);
        return *Accounts::findUser(db, userId);
    });
    Json::Value keys = Json::Value::object();
    for (const Accounts::Vessel &vessel : user.vessels)
        keys[vessel.id] = Accounts::deviceKey(db, vessel.id).value_or("");
    Server::sendJson(response, {{"user", Accounts::toJson(user)}, {"deviceKeys", std::move(keys)}}, 201);
}

/** {email?, vesselName?} → {token, email?, vesselName?}: an unused invitation. */
void createInvitation(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const auto body = Json::parseObject(request.body);
    const Invitations::NewInvitation invitation{Json::optionalText(body, "email"),
                                                Json::optionalText(body, "vesselName")};
    Json::Value reply{{"token", Invitations::create(server.db(), invitation)}};
    if (invitation.email)
        reply["email"] = *invitation.email;
    if (invitation.vesselName)
        reply["vesselName"] = *invitation.vesselName;
    Server::sendJson(response, reply, 201);
}

} // namespace

void registerTestingEndpoints(Server &server)
{
    if (!server.options().testHooks)
        return;
    installFaults(server, std::make_shared<FaultTable>(), std::make_shared<TestClock>());
    server.http().Post("/__test/users", [&server](const httplib::Request &request, httplib::Response &response) {
        createUser(server, request, response);
    });
    server.http().Post("/__test/invitations", [&server](const httplib::Request &request, httplib::Response &response) {
        createInvitation(server, request, response);
    });
    // How long pieces of work ended: {what: count}.
    server.http().Post("/__test/work", [&server](const httplib::Request &, httplib::Response &response) {
        Json::Value counts = Json::Value::object();
        for (const auto &[what, count] : server.workCounts())
            counts[what] = count;
        Server::sendJson(response, counts);
    });
}
