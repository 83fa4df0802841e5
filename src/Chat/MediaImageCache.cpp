#include "Chat/MediaImageCache.h"

#include "Chat/ChatPlatform.h"

MediaImageCache::MediaImageCache(qsizetype costLimit)
    : m_images(costLimit)
{
}

MediaImageCache &MediaImageCache::shared()
{
    static MediaImageCache cache;
    return cache;
}

std::optional<QImage> MediaImageCache::image(const QString &key) const
{
    if (const QImage *found = m_images.object(key))
        return *found;
    return std::nullopt;
}

qsizetype MediaImageCache::costOf(const QImage &image)
{
    const QSizeF size = ChatPlatform::pixelSize(image);
    return qsizetype(size.width()) * qsizetype(size.height()) * 4;
}

void MediaImageCache::store(const QImage &image, const QString &key)
{
    // An image above the whole limit is not kept (QCache refuses it and deletes it).
    m_images.insert(key, new QImage(image), std::max<qsizetype>(1, costOf(image)));
}
