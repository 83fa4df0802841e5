// The media and moment calls of the API client: raw uploads, the moments of a track, and
// the request that fetches a stored file with its runner.

#include "Core/APIClient.h"

#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"

namespace {

struct MediaEnvelope
{
    ChatMedia media;
    static MediaEnvelope decode(const JSONDecode::Object &o) { return {o.required<ChatMedia>("media")}; }
};

struct TrackPostEnvelope
{
    TrackPost post;
    static TrackPostEnvelope decode(const JSONDecode::Object &o) { return {o.required<TrackPost>("post")}; }
};

struct TrackPostsEnvelope
{
    std::vector<TrackPost> posts;
    static TrackPostsEnvelope decode(const JSONDecode::Object &o)
    {
        return {o.required<std::vector<TrackPost>>("posts")};
    }
};

/** The refusal of a file over the limit names what the file is, so the user knows which one. */
QString tooLargeText(const QString &mime, bool video)
{
    if (video)
        return QStringLiteral("Cette vidéo dépasse la limite de 25 Mo.");
    if (mime.startsWith(u"image/", Qt::CaseInsensitive))
        return QStringLiteral("Cette photo dépasse la limite de 8 Mo.");
    if (mime.startsWith(u"audio/", Qt::CaseInsensitive))
        return QStringLiteral("Ce fichier audio dépasse la limite de 8 Mo.");
    return QStringLiteral("Ce fichier dépasse la limite de 8 Mo.");
}

QString vesselPath(const QString &vesselId, const QString &rest)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + rest;
}

/** Only http(s) URLs with a host are fetched: never a local file or another scheme. */
bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

} // namespace

std::optional<QString> APIClient::uploadRefusal(const QByteArray &data, const QString &mime)
{
    const bool video = mime.startsWith(u"video/");
    if (data.isEmpty())
        return QStringLiteral("Ce fichier est vide.");
    if (data.size() > (video ? kVideoUploadLimit : kOtherUploadLimit))
        return tooLargeText(mime, video);
    return std::nullopt;
}

QCoro::Task<ChatMedia> APIClient::uploadMedia(QString vesselId, QByteArray data, QString mime,
                                              std::optional<qint64> width, std::optional<qint64> height,
                                              std::optional<qint64> durationMs, std::optional<QString> posterId,
                                              CancelToken cancel, std::optional<QString> idempotencyKey)
{
    if (const auto refusal = uploadRefusal(data, mime))
        throw APIError::transport(*refusal);

    SendOptions options;
    if (width)
        options.headers.append({"X-Media-Width", QByteArray::number(*width)});
    if (height)
        options.headers.append({"X-Media-Height", QByteArray::number(*height)});
    if (durationMs)
        options.headers.append({"X-Media-Duration-Ms", QByteArray::number(*durationMs)});
    if (posterId)
        options.headers.append({"X-Media-Poster-Id", posterId->toUtf8()});
    if (idempotencyKey)
        options.headers.append({"Idempotency-Key", idempotencyKey->toUtf8()});
    options.raw = std::move(data);
    options.contentType = mime.toUtf8();
    options.timeout = kMediaUploadTimeout;
    options.cancel = std::move(cancel);
    const QByteArray body = co_await send("POST", vesselPath(vesselId, QStringLiteral("/media")), std::move(options));
    co_return decode<MediaEnvelope>(body).media;
}

QCoro::Task<TrackPost> APIClient::createTrackPost(QString vesselId, QString title, QString body,
                                                  std::optional<QString> mediaId, double lat, double lng,
                                                  qint64 capturedAt, bool anchorToTrack,
                                                  std::optional<QString> idempotencyKey)
{
    SendOptions options;
    if (idempotencyKey)
        options.headers.append({"Idempotency-Key", idempotencyKey->toUtf8()});
    options.json = JSONEncode::object({{"title", title},
                                       {"body", body},
                                       {"mediaId", mediaId},
                                       {"lat", lat},
                                       {"lng", lng},
                                       {"capturedAt", capturedAt},
                                       {"anchorToTrack", anchorToTrack}});
    const QByteArray reply =
        co_await send("POST", vesselPath(vesselId, QStringLiteral("/track-posts")), std::move(options));
    co_return decode<TrackPostEnvelope>(reply).post;
}

QCoro::Task<std::vector<TrackPost>> APIClient::trackPosts(QString vesselId)
{
    const QByteArray reply = co_await send("GET", vesselPath(vesselId, QStringLiteral("/track-posts")), {});
    co_return decode<TrackPostsEnvelope>(reply).posts;
}

QCoro::Task<> APIClient::deleteTrackPost(QString vesselId, QString postId)
{
    co_await send("DELETE", vesselPath(vesselId, QStringLiteral("/track-posts/") + APIClient::segment(postId)), {});
}

APIClient::Request APIClient::mediaRequest(const QString &path)
{
    dropCookieOfOtherServer();
    const QUrl base = AppConfig::baseURL();
    QUrl target = base;
    const QUrl reference(path, QUrl::TolerantMode);
    if (!path.isEmpty() && reference.isValid()) {
        const QUrl resolved = base.resolved(reference);
        if (isFetchable(resolved))
            target = resolved;
    }

    Request result;
    result.method = "GET";
    result.timeout = kMediaFetchTimeout;
    QNetworkRequest &request = result.request;
    request.setUrl(target);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    // The session belongs to the server: a file elsewhere is fetched without it.
    if (m_cookie && sameOrigin(target, base)) {
        request.setRawHeader("Cookie", m_cookie->toUtf8());
        // Qt sends the same headers after a redirect: the cookie must not follow one elsewhere.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    return result;
}

QCoro::Task<APIClient::Reply> APIClient::fetchMedia(QString path, CancelToken cancel)
{
    const Transfer transferred = co_await transfer(mediaRequest(path), std::move(cancel));
    co_return transferred.checked();
}
