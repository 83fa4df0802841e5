/*
 * Runs the HTTP listener on its own thread and gives endpoint handlers their shared checks and
 * JSON replies. The constructor migrates the database and installs the error replies; then bind()
 * must come before start(), and stop(), also called by the destructor, ends both streams and
 * listener. The require... checks return normally or throw HttpError, which the exception handler
 * turns into the JSON error body. Replies of status 400 and above that have no content get a
 * default body from the error handler.
 */
#include "devserver/Server.h"

#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Schema.h"

#include <chrono>
#include <iostream>
#include <memory>

namespace {

/** The error reply for a status that no handler explained (unknown path, unreadable request). */
HttpError defaultError(int status)
{
    switch (status) {
    case 400:
        return HttpError::badRequest();
    case 404:
        return HttpError::notFound();
    case 408:
        return {408, "request_timeout", "La requête arrive trop lentement."};
    case 413:
        return {413, "payload_too_large", "La requête est trop volumineuse."};
    default:
        // Server-side statuses share one neutral text, and other ones keep their number under a
        // general code: 503 gives "internal", 405 gives "refused".
        if (status >= 500)
            return {status, "internal", "Erreur interne du serveur."};
        return {status, "refused", "Requête refusée."};
    }
}

// Strips spaces and tabs at both ends; blank text gives an empty view. The result points into
// `text`, so it must not outlive the string behind it.
std::string_view trimmedView(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

Server::Server(Options options, HttpListener::Limits limits, EventStreams::Limits streamLimits)
    : m_options(std::move(options))
    , m_db(m_options.databasePath)
    , m_http(limits)
    , m_streams(streamLimits)
{
    // Runs before the listener can accept anything, so handlers find the tables in place.
    m_db.migrate(Schema::migrations());
    installErrorReplies();
}

Server::~Server()
{
    stop();
}

int Server::bind()
{
    const int port = m_http.bindTo(kHost, m_options.port);
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + std::string(kHost) + ':' + std::to_string(m_options.port));
    return port;
}

void Server::start(std::function<void()> onEnded)
{
    // Shared with the thread, which may still write the flag long after start() has returned and
    // its locals are gone.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_listener = std::thread([this, ended, onEnded = std::move(onEnded)] {
        m_http.listen_after_bind();
        *ended = true;
        // A wanted stop sets m_stopping first and so skips the callback. The callback must not
        // call stop(), which would make this thread join itself.
        if (!m_stopping && onEnded)
            onEnded();
    });
    // httplib's stop() does nothing until its accept loop runs: wait for it, so that a
    // stop() right after start() is never lost.
    while (!m_http.is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Listening ended before it was seen running. The join is needed because destroying a joinable
    // std::thread terminates the program; it also means `onEnded` has finished before the
    // exception leaves.
    if (*ended) {
        m_listener.join();
        throw std::runtime_error("cannot serve on " + std::string(kHost));
    }
}

void Server::stop()
{
    // Set before the listener is told to stop, or its thread could take this for an unexpected end
    // and run `onEnded`.
    m_stopping = true;
    m_streams.stop();
    m_http.stop();
    // False when start() never ran or an earlier stop() already joined, which lets the destructor
    // call stop() again.
    if (m_listener.joinable())
        m_listener.join();
}

void Server::installErrorReplies()
{
    // Rethrowing recovers the exception's type. An HttpError goes to the client with its own
    // status and text; the text of other exceptions goes to stderr only, and the client sees the
    // general 500 reply.
    m_http.set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const HttpError &refusal) {
            sendError(response, refusal);
        } catch (const std::exception &failure) {
            std::cerr << "pelorinlink-devserver: " << failure.what() << std::endl;
            sendError(response, defaultError(500));
        } catch (...) {
            sendError(response, defaultError(500));
        }
    });
    // Runs for every reply of status 400 and above. It fills only those that carry nothing
    // at all: a reply with a content type (even an empty body, as a test fault may script
    // on purpose) is left exactly as its handler made it.
    m_http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &response) {
            // A body left unread: the connection cannot carry another request.
            if (HttpListener::closesAfterReply())
                response.set_header("Connection", "close");
            // The Connection header is set before this return, so error replies written by a
            // handler close the connection too.
            if (!response.body.empty() || response.has_header("Content-Type"))
                return httplib::Server::HandlerResponse::Unhandled;
            // The listener's own findings outrank the status already in the reply: a refused body
            // becomes 413, else a slow one 408, and sendError overwrites the status with that
            // choice.
            sendError(response, defaultError(HttpListener::bodyRefused() ? 413
                                             : HttpListener::bodyTooSlow() ? 408
                                                                           : response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

std::string Server::requireSession(const httplib::Request &request)
{
    const auto token = sessionToken(request);
    if (!token)
        throw HttpError::unauthorized();
    // A token without a session gets the same 401 as a request without a cookie.
    auto userId = Accounts::sessionUser(m_db, *token);
    if (!userId)
        throw HttpError::unauthorized();
    return *std::move(userId);
}

void Server::requireVesselOwner(const std::string &userId, const std::string &vesselId)
{
    const auto owner = Accounts::vesselOwner(m_db, vesselId);
    if (!owner || *owner != userId)
        throw HttpError::notFound("Bateau introuvable.");
}

void Server::countWork(const std::string &what)
{
    std::lock_guard lock(m_workMutex);
    // A name seen for the first time is inserted at 0 and so becomes 1; the lock is needed because
    // handlers run on several threads.
    ++m_workCounts[what];
}

std::map<std::string, std::int64_t> Server::workCounts()
{
    std::lock_guard lock(m_workMutex);
    // The copy is made while the lock is still held, so the caller gets a consistent snapshot.
    return m_workCounts;
}

bool Server::isDemoVessel(const std::string &vesselId)
{
    // The row order settles a tie between vessels created in the same millisecond. No demo
    // account, or one without vessels, gives no row and so false.
    const auto first = m_db.queryOne("SELECT v.id FROM vessels v JOIN users u ON u.id = v.owner_id "
                                     "WHERE u.email = ? ORDER BY v.created_ms, v.rowid LIMIT 1",
                                     {m_options.demoEmail});
    return first && first->text(0) == vesselId;
}

void Server::requireDeviceKey(const httplib::Request &request, const std::string &vesselId)
{
    const std::string given = request.get_header_value("X-Device-Key");
    const auto expected = Accounts::deviceKey(m_db, vesselId);
    // A missing header reads as an empty string and is refused before any comparison.
    if (given.empty() || !expected || !Crypto::sameSecret(given, *expected))
        throw HttpError(401, "device_key_rejected", "Clé du bord refusée par le serveur.");
}

void Server::sendJson(httplib::Response &response, const Json::Value &body, int status)
{
    response.status = status;
    response.set_content(Json::write(body), "application/json; charset=utf-8");
}

void Server::sendError(httplib::Response &response, const HttpError &error)
{
    sendJson(response, {{"error", error.message()}, {"message", error.message()}, {"code", error.code()}},
             error.status());
}

std::optional<std::string> Server::sessionToken(const httplib::Request &request)
{
    const std::string_view name = kSessionCookie;
    const std::size_t count = request.get_header_value_count("Cookie");
    // Looks through every Cookie header, pair by pair. For "a=1; pelorin_session=abc" the first
    // pass takes "a=1" and leaves " pelorin_session=abc"; the second trims it, finds '=' at 15 and
    // returns "abc". The first match with a value wins, and an empty value, as clearSessionCookie
    // sends, is passed over.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string header = request.get_header_value("Cookie", i);
        std::string_view rest = header;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            const std::string_view pair = trimmedView(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const auto equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name && equals + 1 < pair.size())
                return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

void Server::setSessionCookie(httplib::Response &response, const std::string &token)
{
    // Without Max-Age or Expires the cookie lasts for the browser's session; HttpOnly hides it
    // from page scripts.
    response.set_header("Set-Cookie", std::string(kSessionCookie) + '=' + token + "; Path=/; HttpOnly; SameSite=Lax");
}

void Server::clearSessionCookie(httplib::Response &response)
{
    // Name and path must match those of setSessionCookie, or the browser would keep the old cookie
    // beside this one.
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
}
