#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSizeF>
#include <QtGui/QImage>

#include <optional>

/** Image helpers of the chat's media: pixel sizes and scaled JPEG copies. Pure: no state, any thread. */
namespace ChatPlatform {

/** A JPEG file with its size in pixels. */
struct JPEG
{
    QByteArray data;
    int width = 0;
    int height = 0;
};

/**
 * The image's size in pixels; an image without pixels (null) gives its size in
 * device-independent units instead.
 */
[[nodiscard]] QSizeF pixelSize(const QImage &image);

/**
 * A JPEG copy scaled down so that its longest side is at most `maxSide` pixels (never
 * enlarged; sides rounded half away from zero), drawn once with smooth scaling onto an
 * opaque black bitmap and encoded with `quality` (0 to 1) as the compression factor.
 * None for a null image, a target of zero pixels or a failed encoding.
 */
[[nodiscard]] std::optional<JPEG> jpeg(const QImage &image, double maxSide, double quality);

/** The image's bitmap in 32-bit ARGB; none for a null image. */
[[nodiscard]] std::optional<QImage> bitmap(const QImage &image);

/** An image of the bitmap in which one unit is one pixel. */
[[nodiscard]] QImage fromBitmap(const QImage &bitmap);

} // namespace ChatPlatform
