/*
 * Measures images and makes scaled JPEG copies of them, working on 32-bit bitmaps and counting in
 * real pixels rather than device-independent units.
 */
#include "Chat/ChatPlatform.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

QSizeF ChatPlatform::pixelSize(const QImage &image)
{
    if (image.width() >= 1)
        return QSizeF(image.width(), image.height());
    return image.deviceIndependentSize();
}

std::optional<QImage> ChatPlatform::bitmap(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage ChatPlatform::fromBitmap(const QImage &bitmap)
{
    QImage image = bitmap;
    // QImage shares its pixels until written to, so this changes the local copy and leaves the
    // caller's image as it was.
    image.setDevicePixelRatio(1);
    return image;
}

std::optional<ChatPlatform::JPEG> ChatPlatform::jpeg(const QImage &image, double maxSide, double quality)
{
    const std::optional<QImage> source = bitmap(image);
    if (!source)
        return std::nullopt;
    const double w = source->width();
    const double h = source->height();
    // The cap at 1.0 prevents enlarging. With a limit of 1600, 4000 by 3000 gives 0.4 and so 1600
    // by 1200, while 800 by 600 keeps its size.
    const double scale = std::min(1.0, maxSide / std::max(w, h));
    const int width = int(std::round(w * scale)); // std::round takes halves away from zero
    const int height = int(std::round(h * scale));
    // A very thin image can round to nothing: 4000 by 1 at scale 0.4 has a height of 0.4, which
    // rounds to 0.
    if (width < 1 || height < 1)
        return std::nullopt;

    // Opaque, with nothing laid under transparent areas but the bitmap's own zeroed pixels.
    QImage target(width, height, QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels, so it must be filled before anything is
    // blended onto it.
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage drawn = *source;
        drawn.setDevicePixelRatio(1);
        painter.drawImage(QRectF(0, 0, width, height), drawn);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The writer takes whole numbers from 0 to 100: 0.8 becomes 80, and values outside 0 to 1 are
    // held at the ends.
    writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
    if (!writer.write(target) || data.isEmpty())
        return std::nullopt;
    return JPEG{data, width, height};
}
