/*
 * Loads and holds the preview picture of one medium and announces its changes by signals. load()
 * asks the shared cache first; on a miss it fetches the bytes, decodes them under a pixel limit
 * and stores the result before showing it. The token m_loading ties a running fetch to the current
 * preview: setMedia() and the destructor cancel it, and load() tests its own copy after the await.
 */
#include "Chat/MediaBubbleModel.h"

#include "Chat/MediaImageCache.h"
#include "Chat/MediaPreparation.h"
#include "Core/APIClient.h"
#include "Core/Fmt.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtGui/QImageReader>

#include <cmath>

namespace {

/** A preview's bytes as an image, refused when their pixels would pass the decode limit. */
QImage bubbleDecode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is read without decoding the pixels where the format allows it, so an oversized
    // picture is refused before its memory is taken. At 4 bytes a pixel, 4000 by 3000 counts as
    // 48,000,000 bytes; the qint64 cast keeps the product out of int overflow.
    const QSize size = reader.size();
    if (!reader.canRead() || size.width() < 1 || size.height() < 1
        || qint64(size.width()) * size.height() * 4 > MediaPreparation::kImageDecodeLimitBytes)
        return {};
    return reader.read();
}

} // namespace

MediaBubbleModel::MediaBubbleModel(ChatMedia media, double maxWidth, APIClient &client, MediaImageCache &cache,
                                   QObject *parent)
    : QObject(parent), m_media(std::move(media)), m_maxWidth(maxWidth), m_client(client), m_cache(cache)
{
}

MediaBubbleModel::~MediaBubbleModel()
{
    m_loading.cancel();
}

void MediaBubbleModel::setMedia(ChatMedia media)
{
    if (media == m_media)
        return;
    const bool newPreview = media.previewPath() != m_media.previewPath();
    m_media = std::move(media);
    Q_EMIT mediaChanged();
    if (newPreview) {
        m_loading.cancel();
        // The old load keeps its copy of the cancelled token and drops its late result; the new
        // load needs a token that is not cancelled.
        m_loading = CancelToken();
        setImage({});
        setFailed(false);
        setIsLoading(false);
        load();
    }
}

double MediaBubbleModel::aspectRatio(const ChatMedia &media)
{
    if (media.width && media.height && *media.width >= 1 && *media.height >= 1)
        return double(*media.width) / double(*media.height);
    return 4.0 / 3.0;
}

double MediaBubbleModel::frameHeight(const ChatMedia &media, double maxWidth)
{
    // With a width of 240, a 1600 by 900 medium gives 135, and one without a declared size gives
    // 180.
    return std::round(maxWidth / aspectRatio(media));
}

QString MediaBubbleModel::accessibleName() const
{
    return isVideo() ? QStringLiteral("Vidéo") : QStringLiteral("Photo");
}

QString MediaBubbleModel::durationText() const
{
    if (!m_media.durationMs)
        return {};
    return Fmt::duration(double(*m_media.durationMs) / 1000.0);
}

void MediaBubbleModel::setShowsFullScreen(bool value)
{
    if (value == m_showsFullScreen)
        return;
    m_showsFullScreen = value;
    Q_EMIT showsFullScreenChanged();
}

QCoro::Task<> MediaBubbleModel::load()
{
    if (isAudio())
        co_return;
    // Copied before the await, since setMedia() may replace m_media while the fetch runs.
    const QString key = m_media.previewPath();
    if (const std::optional<QImage> cached = m_cache.image(key)) {
        setImage(*cached);
        co_return;
    }
    setIsLoading(true);
    setFailed(false);
    const QPointer<MediaBubbleModel> self(this);
    const CancelToken token = m_loading;
    // Stays null after an exception, a status other than 200 or undecodable bytes, so one test
    // below covers these failures.
    QImage decoded;
    try {
        const APIClient::Reply reply = co_await m_client.fetchMedia(key, token);
        if (reply.status == 200)
            decoded = bubbleDecode(reply.body);
    } catch (...) {
    }
    // The model may be gone here, so no member is touched before this test. A cancelled load also
    // leaves the flags alone: after setMedia() they belong to the next load.
    if (!self || token.isCancelled())
        co_return;
    if (!decoded.isNull()) {
        m_cache.store(decoded, key);
        setImage(decoded);
    } else {
        setFailed(true);
    }
    setIsLoading(false);
}

void MediaBubbleModel::retry()
{
    setFailed(false);
    load();
}

void MediaBubbleModel::setImage(QImage image)
{
    if (image == m_image)
        return;
    m_image = std::move(image);
    Q_EMIT imageChanged();
}

void MediaBubbleModel::setIsLoading(bool value)
{
    if (value == m_isLoading)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void MediaBubbleModel::setFailed(bool value)
{
    if (value == m_failed)
        return;
    m_failed = value;
    Q_EMIT failedChanged();
}
