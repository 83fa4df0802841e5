#pragma once

#include "Core/APIError.h"
#include "Core/CancelToken.h"
#include "Core/ChatMessage.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Core/PLUser.h"
#include "Core/TrackPost.h"
#include "Core/TrackerConfig.h"
#include "Core/VesselIdentity.h"
#include "Core/VesselPositionConfig.h"
#include "Core/WeatherCatalog.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <functional>
#include <optional>
#include <type_traits>

class QNetworkAccessManager;
// The race records of the regatta area, whose calls below are defined there (plk_regatta).
struct RaceEdit;
struct RaceState;
struct RaceSummary;
struct RaceTrack;

/**
 * The program's only client of the account server: builds every request under the API
 * root with the standard headers and the session cookie, runs it with a whole-call time
 * limit on the program's clock, and turns every failure into one APIError. It owns the
 * session cookie (kept in the keychain item "pl.session") and calls back the account store
 * when the server ends the session. Main thread only.
 */
class APIClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)

public:
    /** Query items in order: a name and an optional value. */
    using Query = QList<std::pair<QString, std::optional<QString>>>;
    /** Extra request headers; each replaces a standard header of the same name. */
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    static constexpr double kDefaultTimeout = 20;
    /** No transfer lasts longer than this, whatever the call's own time-out. */
    static constexpr double kTransferLimit = 120;
    static constexpr char16_t kSessionKey[] = u"pl.session";
    /** The transport failure of a reply past its request's body limit. */
    static inline const QString kTooLargeText = QStringLiteral("Réponse du serveur trop volumineuse.");

    /** A finished HTTP exchange. */
    struct Reply
    {
        QByteArray body;
        int status = 0;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QUrl url;
        /** The value of a header, names compared without regard to case; several lines joined by ", ". */
        [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
    };

    /** A request ready to run: the network request, its method and body. */
    struct Request
    {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        double timeout = kDefaultTimeout;
        /** For openStream: the body read from this device instead (parent it to the reply). */
        QIODevice *bodyDevice = nullptr;
        /**
         * The most bytes of reply body taken in; past it (announced or received) the transfer
         * stops and fails as kTooLargeText. 0: no limit.
         */
        qint64 bodyLimit = 0;
    };

    /** Reads the session from the keychain. `network` defaults to one owned by the client. */
    explicit APIClient(Clock &clock = Clock::shared(), QObject *parent = nullptr);
    ~APIClient() override;

    /** The process-wide client, created on first use. */
    [[nodiscard]] static APIClient &shared();

    [[nodiscard]] bool isAuthenticated() const { return m_cookie.has_value(); }
    /** Called once per 401 to an authenticated request, after the session was cleared. */
    void setOnSessionExpired(std::function<void()> callback) { m_onSessionExpired = std::move(callback); }

    /**
     * An id made safe to place in a path: "/" and "%" are escaped, so the id stays exactly
     * one path segment whatever it holds.
     */
    [[nodiscard]] static QString segment(const QString &id);
    /** The URL of `path` under the API root; throws APIError.transport for an invalid address. */
    [[nodiscard]] static QUrl url(const QString &path, const Query &query = {});
    /** A request with the standard headers and, when authenticated, the held cookie; no body. */
    [[nodiscard]] Request makeRequest(const QByteArray &method, const QString &path, const Query &query,
                                      bool authenticated, double timeout = kDefaultTimeout);

    /**
     * Options of `send`; only the method and the path are needed. Not an aggregate: callers
     * write `co_await send(method, path, {})`, and GCC 12 destroys a member of an aggregate
     * built inside a co_await expression twice (here the cancel token's shared state, freed
     * while the request still ran). A declared constructor makes `{}` a plain construction.
     */
    struct SendOptions
    {
        SendOptions() = default;
        Query query;
        std::optional<JSONValue> json;
        std::optional<QByteArray> raw;
        std::optional<QByteArray> contentType;
        Headers headers;
        double timeout = kDefaultTimeout;
        CancelToken cancel;
    };
    /** Runs an authenticated request with a JSON or raw body and returns the reply body. */
    QCoro::Task<QByteArray> send(QByteArray method, QString path, SendOptions options);
    static_assert(!std::is_aggregate_v<SendOptions>, "built as {} inside co_await expressions");

    /**
     * The "Cookie" header value of the held session ("name=value"); none when no session is
     * held, or when it belonged to another server address, which drops it.
     */
    [[nodiscard]] std::optional<QString> cookie();
    /**
     * Runs a request built by the caller and returns the reply whatever its status; a failed
     * transfer, the time limit or a cancel become an APIError. A 401 to a request that
     * carried the held cookie ends the session as it does for any call.
     */
    QCoro::Task<Reply> relay(Request request, CancelToken cancel = {});
    /**
     * Sends a request whose reply is read as it arrives (an event stream): no whole-call time
     * limit applies; the caller enforces its own idle limit and deletes the reply. A HEAD
     * ends with the head; a body device is read while it is sent, never whole.
     */
    [[nodiscard]] QNetworkReply *openStream(const Request &request);
    /**
     * The server refused the session sent as `sentCookie` (a 401): when it is still the one
     * held, clears it and calls the session-expired callback; a late refusal of a session
     * since replaced changes nothing.
     */
    void sessionRefused(const QByteArray &sentCookie);

    /** The APIError of a failed transfer; `offline` maps a lost or absent connection to offline. */
    [[nodiscard]] static APIError transferFailure(QNetworkReply::NetworkError error, bool offline);
    /** The reply's connection failed or broke off, whatever status had arrived before. */
    [[nodiscard]] static bool transportFailed(const QNetworkReply &reply);

    /** Runs a request; a non-2xx status, a transport failure or the time limit become an APIError. */
    QCoro::Task<Reply> perform(Request request, bool authenticated, CancelToken cancel = {});

    /** Fetches `path` and decodes its reply as T (a record, a list, an optional or a JSONValue). */
    template<typename T>
    QCoro::Task<T> get(QString path, Query query = {}, double timeout = kDefaultTimeout, CancelToken cancel = {})
    {
        const QByteArray body = co_await fetch(std::move(path), std::move(query), timeout, std::move(cancel));
        co_return decode<T>(body);
    }
    /** Fetches `path` and returns its body unchanged; a body past `bodyLimit` bytes (when > 0) fails. */
    QCoro::Task<QByteArray> data(QString path, Query query, double timeout, CancelToken cancel = {}, qint64 bodyLimit = 0);

    /** Sends a JSON body ("{}" when none) and decodes the reply as T. */
    template<typename T>
    QCoro::Task<T> post(QString path, std::optional<JSONValue> json = std::nullopt, QByteArray method = "POST",
                        Query query = {}, double timeout = kDefaultTimeout, CancelToken cancel = {})
    {
        SendOptions options;
        options.query = std::move(query);
        options.json = json ? std::move(json) : JSONValue(JSONValue::Object{});
        options.timeout = timeout;
        options.cancel = std::move(cancel);
        const QByteArray body = co_await send(std::move(method), std::move(path), std::move(options));
        co_return decode<T>(body);
    }
    /** Sends a request whose reply carries nothing needed; the reply body is not read. */
    QCoro::Task<> call(QByteArray method, QString path, std::optional<JSONValue> json = std::nullopt,
                       Query query = {}, Headers headers = {}, double timeout = kDefaultTimeout,
                       CancelToken cancel = {});

    /** Decodes reply bytes as T; any failure becomes APIError.decoding naming the key path. */
    template<typename T>
    [[nodiscard]] static T decode(const QByteArray &bytes)
    {
        try {
            return JSONDecode::decode<T>(bytes);
        } catch (const JSONDecodeError &error) {
            throw APIError::decoding(QString::fromUtf8(error.what()));
        }
    }

    /** JSON bytes of a value; a non-finite number fails with "Requête impossible à encoder.". */
    [[nodiscard]] static QByteArray encode(const JSONValue &value);
    /** The server's text from an error body ({error} first, then {message}), or none. */
    [[nodiscard]] static std::optional<QString> message(const QByteArray &body);
    /** False for an empty body, blanks only, or the JSON literal null. */
    [[nodiscard]] static bool hasContent(const QByteArray &body);
    /** The failure as an APIError: APIErrors unchanged, anything else a transport error. */
    [[nodiscard]] static APIError mapped(std::exception_ptr error);

    /**
     * The "pelorin_session" cookie ("name=value", attributes dropped) of a Set-Cookie header,
     * parsed for `url` when given, else read by hand; none when absent or empty.
     */
    [[nodiscard]] static std::optional<QString> sessionCookie(const QByteArray &setCookie, const std::optional<QUrl> &url);

    /** Signs in; the session is kept only once the server's reply is accepted. */
    QCoro::Task<PLUser> login(QString email, QString password);
    /** Creates an account from an invitation and signs in, as login does. */
    QCoro::Task<PLUser> registerAccount(QString firstName, QString lastName, QString email, QString password,
                                        QString inviteToken);
    /** The account of the held session; none when the server knows no user for it. */
    QCoro::Task<std::optional<PLUser>> me();
    /** Closes the session on the server when one is held, then always forgets it; never fails. */
    QCoro::Task<> logout();
    /** The device key of one vessel, as the server sends it. */
    QCoro::Task<QString> deviceKey(QString vesselId);
    static constexpr double kAISShareTimeout = 10;
    /**
     * Uploads raw AIS sentences for a vessel, authenticated by its device key alone. A failed
     * transfer is a transport error (never offline); a status outside 2xx is a refusal.
     */
    QCoro::Task<> shareAIS(QString vesselId, QString deviceKey, QStringList lines);
    /** The server's catalogue of weather models for the map. */
    QCoro::Task<WeatherCatalog> weatherModels();

    // Media, moments, crew messages and the share link.
    static constexpr double kMediaFetchTimeout = 60;
    static constexpr double kMediaUploadTimeout = 180;
    static constexpr qint64 kVideoUploadLimit = 26'214'400; // 25 MiB
    static constexpr qint64 kOtherUploadLimit = 8'388'608; // 8 MiB
    /**
     * Uploads one file as raw bytes with its MIME type and returns the server's record of
     * it. Empty data and data over the limit (25 MiB for a "video/" type, 8 MiB otherwise)
     * fail with APIError.transport naming the file's kind, before anything is sent. An
     * `idempotencyKey` goes as "Idempotency-Key": the server answers a repeat with the file it stored.
     */
    /** Why uploadMedia() would refuse these bytes before sending (empty, over the limit), as its French text; none when it would send them. */
    [[nodiscard]] static std::optional<QString> uploadRefusal(const QByteArray &data, const QString &mime);
    QCoro::Task<ChatMedia> uploadMedia(QString vesselId, QByteArray data, QString mime,
                                       std::optional<qint64> width = std::nullopt,
                                       std::optional<qint64> height = std::nullopt,
                                       std::optional<qint64> durationMs = std::nullopt,
                                       std::optional<QString> posterId = std::nullopt, CancelToken cancel = {},
                                       std::optional<QString> idempotencyKey = std::nullopt);
    /**
     * Creates a moment on the vessel's track; a non-finite position fails before sending. With
     * an idempotency key (sent as "Idempotency-Key"), the server answers a repeated creation
     * with the moment it already stored under that key.
     */
    QCoro::Task<TrackPost> createTrackPost(QString vesselId, QString title, QString body,
                                           std::optional<QString> mediaId, double lat, double lng,
                                           qint64 capturedAt, bool anchorToTrack,
                                           std::optional<QString> idempotencyKey = std::nullopt);
    /** The vessel's moments, in the server's order. */
    QCoro::Task<std::vector<TrackPost>> trackPosts(QString vesselId);
    QCoro::Task<> deleteTrackPost(QString vesselId, QString postId);
    /**
     * The unsent GET of a stored file or document: `path` is an absolute URL or a reference
     * resolved against the base URL (unreadable, empty or not http(s): the base URL itself).
     * It carries the user agent, and the session cookie only when the URL has the scheme,
     * host and port of the server, and then never follows a redirect to another origin.
     * `fetchMedia` runs it; a caller that runs it itself enforces the 60 s in `timeout`.
     */
    [[nodiscard]] Request mediaRequest(const QString &path);
    /**
     * Runs the media request of `path` within its 60 s on the clock and returns the reply
     * whatever its status; a failed transfer, the time limit or a cancel become an APIError.
     */
    QCoro::Task<Reply> fetchMedia(QString path, CancelToken cancel = {});

    /** The regatta chat's messages the server has after `since` (epoch milliseconds). */
    QCoro::Task<std::vector<ChatMessage>> regattaMessages(QString id, qint64 since);
    /**
     * Posts a message from aboard to the vessel's chat and returns it as stored. With a
     * `clientId` (sent as "Idempotency-Key") a repeat gets the message the server already
     * stored under it. Without one, a reply that does not decode (APIError.decoding) most
     * likely follows a stored message, so a caller must not send it again on that error.
     */
    QCoro::Task<ChatMessage> sendMessage(QString vesselId, QString body, std::optional<QString> mediaId = std::nullopt,
                                         CancelToken cancel = {}, std::optional<QString> clientId = std::nullopt);
    /** Posts a text message to the regatta's chat; fails like sendMessage. */
    QCoro::Task<ChatMessage> sendRegattaMessage(QString id, QString body, CancelToken cancel = {});

    // The race calls, defined by the regatta area (plk_regatta): ids are one path segment each.
    static constexpr double kRaceTracksTimeout = 45;
    /** The most bytes of a tracks reply read in: past it the call fails as kTooLargeText. */
    static constexpr qint64 kRaceTracksBodyLimit = 48 * 1024 * 1024;
    /** PATCH of the fields the edit holds; the server's summary of the race. */
    QCoro::Task<RaceSummary> updateRace(QString id, RaceEdit edit);
    /** Joins the race of `code` with one of the account's vessels. */
    QCoro::Task<RaceSummary> joinRace(QString code, QString vesselId);
    /** The live state: the race and its boats in the server's ranking. */
    QCoro::Task<RaceState> raceState(QString id, CancelToken cancel = {});
    /** The boats' fixes the server has after `since` (epoch ms, see raceSince), one track per boat in reply order. */
    QCoro::Task<std::vector<RaceTrack>> raceTracks(QString id, double since, CancelToken cancel = {});
    /** Leaves the race; any success status will do. */
    QCoro::Task<> leaveRace(QString id);
    /** Closes the race (its organiser only); the server's summary of the race. */
    QCoro::Task<RaceSummary> closeRace(QString id);
    /**
     * Creates the race's public link and returns its address (AppConfig::shareLink of the
     * server's path); a path that is no http or https address with a host fails as APIError.decoding.
     */
    QCoro::Task<QUrl> createRaceLink(QString id);
    /** Removes the race's public link (its organiser only). */
    QCoro::Task<> deleteRaceLink(QString id);
    /** The "since" query text of an epoch-ms time: the fraction dropped, 0 for a negative or non-number, at most 2^63 − 1. */
    [[nodiscard]] static QString raceSince(double epochMs);

    /** The vessel's public share link, as the server describes it. */
    QCoro::Task<ChatShareState> chatShare(QString vesselId);
    /** Creates (or replaces) the vessel's public share link; the result is active. */
    QCoro::Task<ChatShareState> createChatShare(QString vesselId);
    QCoro::Task<> revokeChatShare(QString vesselId);

    // The account settings' own calls.
    static constexpr double kAccountExportTimeout = 120;
    /** The whole account as the server's JSON document, its bytes unchanged (120 s). */
    QCoro::Task<QByteArray> accountExport();
    /** The vessel's identity, read from its logbook profile ("profile" of the reply). */
    QCoro::Task<VesselIdentity> vesselIdentity(QString vesselId);
    /**
     * Sends the six identity texts as the body of a PUT of the vessel's logbook profile and
     * returns the identity as the server stored it; the profile's other fields stay on the server.
     */
    QCoro::Task<VesselIdentity> putVesselIdentity(QString vesselId, VesselIdentity identity);
    /** The vessel's tracker configuration, decoded strictly. */
    QCoro::Task<TrackerConfig> trackerConfig(QString vesselId);
    /** Sends only the keys of `patch` (never "revision"); the reply is the whole configuration after it. */
    QCoro::Task<TrackerConfig> putTrackerConfig(QString vesselId, JSONValue::Object patch);
    /** The vessel's SIM data usage over the last 31 days. */
    QCoro::Task<CellularUsage> cellularUsage(QString vesselId);
    /** Where the server takes the vessel's position from, with its MMSI and AIS coverage. */
    QCoro::Task<VesselPositionConfig> positionConfig(QString vesselId);
    /** Stores the three settable members, unchanged (`mmsi` none: null); the reply is the whole configuration. */
    QCoro::Task<VesselPositionConfig> putPositionConfig(QString vesselId, std::optional<QString> mmsi, QString source,
                                                        double fallbackAgeSec);
    /** Asks the server to start following the boat on AIS; the reply body is not read. */
    QCoro::Task<> primePositionConfig(QString vesselId);

    /** Keeps the cookie for the current server (memory and keychain). */
    void storeCookie(const QString &cookie);
    /** What becomes of the keychain's copy of the session when a client forgets its own. */
    enum class KeptSession {
        /** Goes whatever it holds: the user signs out of this computer. */
        Forget,
        /** Goes only while it is the very cookie the client held: a session another client of
            the machine opened since stays. */
        ForgetIfOwn,
    };
    /** Forgets the session it holds, and the keychain's copy as `kept` says. */
    void clearSession(KeptSession kept = KeptSession::ForgetIfOwn);

Q_SIGNALS:
    void isAuthenticatedChanged();

private:
    /** A transfer that ran to its end: the reply as far as it came, and how it ended. */
    struct Transfer
    {
        Reply reply;
        bool hasStatus = false;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        /** The connection failed or broke off, whatever status had arrived before. */
        [[nodiscard]] bool failed() const;
        /** The HTTP reply; throws the mapped APIError when the transfer failed or was not HTTP. */
        [[nodiscard]] const Reply &checked() const;
    };
    /**
     * Sends the request on the client's network within its time limit on the clock; throws
     * APIError only for a cancel, the client going away or the time limit.
     */
    QCoro::Task<Transfer> transfer(Request request, CancelToken cancel);
    QCoro::Task<PLUser> openSession(QString path, JSONValue body, QString missingUserText);
    QCoro::Task<QByteArray> fetch(QString path, Query query, double timeout, CancelToken cancel, qint64 bodyLimit = 0);
    /** Drops a cookie that belongs to another server than the current one. */
    void dropCookieOfOtherServer();
    void setCookie(std::optional<QString> cookie);

    Clock &m_clock;
    QNetworkAccessManager *m_network;
    std::optional<QString> m_cookie;
    std::function<void()> m_onSessionExpired;
};

/** The empty JSON object "{}", the body of a post that has nothing to say; reads from any reply. */
struct EmptyBody
{
    [[nodiscard]] JSONValue toJSON() const { return JSONValue(JSONValue::Object{}); }
};

template<>
struct JSONDecode::Reader<EmptyBody>
{
    static EmptyBody read(const Element &) { return {}; }
};
