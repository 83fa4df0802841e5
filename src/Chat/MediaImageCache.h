#pragma once

#include <QtCore/QCache>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

/**
 * The decoded previews of the chat's and moments' media, shared by every bubble of the same
 * preview address for the life of the process. Bounded by pixel memory (4 bytes a pixel,
 * 48 MiB in all); past the bound the least recently used go first. Nothing is written to disk.
 * Main thread.
 */
class MediaImageCache
{
public:
    static constexpr qsizetype kCostLimit = 50'331'648;

    explicit MediaImageCache(qsizetype costLimit = kCostLimit);
    [[nodiscard]] static MediaImageCache &shared();

    [[nodiscard]] std::optional<QImage> image(const QString &key) const;
    void store(const QImage &image, const QString &key);
    [[nodiscard]] static qsizetype costOf(const QImage &image);

private:
    QCache<QString, QImage> m_images;
};
