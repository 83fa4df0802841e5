#pragma once

#include "devserver/Database.h"
#include "devserver/EventStreams.h"
#include "devserver/HttpError.h"
#include "Http/HttpListener.h"
#include "devserver/Json.h"
#include "devserver/Options.h"
#include "devserver/PasswordThrottle.h"

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/**
 * The account server: an HTTP listener on 127.0.0.1 with its database, plus the helpers
 * that every endpoint file uses to find the session, check who owns a vessel and answer in
 * JSON. Handlers run on a pool of threads; the database serialises their statements.
 * An endpoint refuses a request by throwing HttpError: the server turns it into the
 * error body {"error", "message", "code"} with its status.
 */
class Server
{
public:
    /** `limits` are the connection rules and `streamLimits` the caps of event streams; tests shorten them. */
    explicit Server(Options options, HttpListener::Limits limits = {}, EventStreams::Limits streamLimits = {});
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    [[nodiscard]] const Options &options() const { return m_options; }
    [[nodiscard]] Database &db() { return m_db; }
    /** Where endpoint files add their routes (full paths, such as "/api/v1/health") and their body limits. */
    [[nodiscard]] HttpListener &http() { return m_http; }
    /** The one count of password attempts, for every route that checks a password. */
    [[nodiscard]] PasswordThrottle &passwordThrottle() { return m_passwordThrottle; }
    /** Where replies that last (event streams) are served, away from the request threads. */
    [[nodiscard]] EventStreams &streams() { return m_streams; }

    /** Binds 127.0.0.1 on the configured port, or on a free one for 0; returns the port or throws. */
    int bind();
    /**
     * Serves on a thread of its own and returns once requests are accepted; throws when
     * listening fails. `onEnded` runs on that thread if listening ever stops without stop().
     */
    void start(std::function<void()> onEnded = {});
    /** Ends the event streams, stops accepting, lets requests in progress finish, and joins the thread; idempotent. */
    void stop();
    /** True once stop() began: long replies (event streams) end at their next turn. */
    [[nodiscard]] bool isStopping() const { return m_stopping; }

    /** The signed-in user's id from the session cookie; a 401 HttpError when there is none. */
    [[nodiscard]] std::string requireSession(const httplib::Request &request);
    /**
     * Passes when `userId` owns the vessel; else the same 404 HttpError for another owner's
     * vessel as for no such vessel, so that nobody learns which vessel ids exist.
     */
    void requireVesselOwner(const std::string &userId, const std::string &vesselId);
    /**
     * Passes when the request's "X-Device-Key" is the vessel's key. An unknown vessel gets the
     * same 401 as a wrong key, so a device call cannot be used to find out which vessel ids exist.
     */
    void requireDeviceKey(const httplib::Request &request, const std::string &vesselId);
    /** The first vessel of the demo account: the one that sails the simulated voyage and has a polar. */
    [[nodiscard]] bool isDemoVessel(const std::string &vesselId);

    /**
     * Counts one end of a long piece of work under `what` ("speed-records.abandoned"...): the
     * tests read the counts to see that work stops once its client has gone.
     */
    void countWork(const std::string &what);
    [[nodiscard]] std::map<std::string, std::int64_t> workCounts();

    static void sendJson(httplib::Response &response, const Json::Value &body, int status = 200);
    /** The error body: the French text under both "error" and "message", the stable code under "code". */
    static void sendError(httplib::Response &response, const HttpError &error);

    /** The value of the "pelorin_session" cookie in the request, if any. */
    [[nodiscard]] static std::optional<std::string> sessionToken(const httplib::Request &request);
    static void setSessionCookie(httplib::Response &response, const std::string &token);
    /** Tells the client to drop its session cookie (an empty value). */
    static void clearSessionCookie(httplib::Response &response);

    static constexpr const char *kSessionCookie = "pelorin_session";
    static constexpr const char *kHost = "127.0.0.1";

private:
    void installErrorReplies();

    Options m_options;
    Database m_db;
    HttpListener m_http;
    EventStreams m_streams;
    PasswordThrottle m_passwordThrottle;
    std::thread m_listener;
    std::atomic<bool> m_stopping{false};
    std::mutex m_workMutex;
    std::map<std::string, std::int64_t> m_workCounts;
};
