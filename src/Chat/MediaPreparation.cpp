#include "Chat/MediaPreparation.h"

#include "Chat/ChatPlatform.h"
#include "Chat/FFmpegMedia.h"
#include "Core/CancelToken.h"
#include "Core/Fmt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <QtGui/QImageReader>

#include <libheif/heif.h>

#include <cmath>
#include <memory>

namespace {

/** Removes a file when the step that owns it ends, whatever the outcome. */
class RemovedAtEnd
{
public:
    explicit RemovedAtEnd(QString path)
        : m_path(std::move(path))
    {
    }
    ~RemovedAtEnd()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    RemovedAtEnd(const RemovedAtEnd &) = delete;
    RemovedAtEnd &operator=(const RemovedAtEnd &) = delete;

private:
    QString m_path;
};

void mediaThrowIfCancelled(const std::atomic<bool> &cancelled)
{
    if (cancelled.load())
        throw CancelledError();
}

bool fitsDecodeLimit(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width * height * 4 <= MediaPreparation::kImageDecodeLimitBytes;
}

struct HeifContextDeleter
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HeifHandleDeleter
{
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct HeifImageDeleter
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};

bool isHeif(const QByteArray &head)
{
    return head.size() >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size()))
        == heif_filetype_yes_supported;
}

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64);
}

/** A HEIC/HEIF primary image, upright (libheif applies the stored rotation and mirror). */
QImage decodeHeif(const QString &path)
{
    std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
    if (!context)
        throw MediaError::unreadable();
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code
        != heif_error_Ok)
        throw MediaError::unreadable();
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok || !rawHandle)
        throw MediaError::unreadable();
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle(rawHandle);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!fitsDecodeLimit(width, height))
        throw MediaError::unreadable();
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
            != heif_error_Ok
        || !rawImage)
        throw MediaError::unreadable();
    std::unique_ptr<heif_image, HeifImageDeleter> image(rawImage);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || decodedWidth < 1 || decodedHeight < 1)
        throw MediaError::unreadable();
    return QImage(plane, decodedWidth, decodedHeight, stride, QImage::Format_RGBA8888).copy();
}

/**
 * Reads an image by its content, upright; `maxSide` above 0 lets formats that can (JPEG)
 * decode straight at the size the photo will be sent at.
 */
QImage readImage(const QString &path, int maxSide)
{
    const QByteArray head = fileHead(path);
    if (head.isEmpty())
        throw MediaError::unreadable();
    if (isHeif(head))
        return decodeHeif(path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!reader.canRead() || !fitsDecodeLimit(stored.width(), stored.height()))
        throw MediaError::unreadable();
    if (maxSide > 0 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The same rounding as the JPEG step, which then draws the image at its own size.
        const double scale = std::min(1.0, double(maxSide) / std::max(stored.width(), stored.height()));
        if (scale < 1)
            reader.setScaledSize(QSize(int(std::round(stored.width() * scale)), int(std::round(stored.height() * scale))));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw MediaError::unreadable();
    return image;
}

} // namespace

QString MediaPreparation::workFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/media-work");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString MediaPreparation::workFile(const QString &extension)
{
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += u'.' + extension;
    return workFolder() + u'/' + name;
}

QImage MediaPreparation::decodeImage(const QString &path)
{
    return readImage(path, 0);
}

bool MediaPreparation::looksLikeImage(const QString &path)
{
    const QByteArray head = fileHead(path);
    if (head.isEmpty())
        return false;
    if (isHeif(head))
        return true;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

QString MediaPreparation::filmTooLargeText(qint64 bytes)
{
    return QStringLiteral("Cette vidéo pèse ") + Fmt::bytes(bytes)
        + QStringLiteral(" après réencodage, au-delà des 25 Mo acceptés. Filmez une séquence plus courte.");
}

ChatOutgoingMedia MediaPreparation::prepareImage(const QImage &image)
{
    const std::optional<ChatPlatform::JPEG> jpeg = ChatPlatform::jpeg(image, kPhotoMaxSide, kPhotoQuality);
    if (!jpeg)
        throw MediaError::unreadable();
    if (jpeg->data.size() > kPhotoAudioLimit)
        throw MediaError::tooLarge(QStringLiteral("Cette photo dépasse 8 Mo après compression."));
    ChatOutgoingMedia media;
    media.kind = PLMediaKind::Image;
    media.data = jpeg->data;
    media.mime = QStringLiteral("image/jpeg");
    media.width = jpeg->width;
    media.height = jpeg->height;
    media.previewData = jpeg->data;
    return media;
}

ChatOutgoingMedia MediaPreparation::prepareImageFile(const QString &path, const std::atomic<bool> &cancelled)
{
    const QImage image = readImage(path, kPhotoMaxSide);
    mediaThrowIfCancelled(cancelled);
    return prepareImage(image);
}

ChatOutgoingMedia MediaPreparation::prepareMovie(const QString &path, const std::atomic<bool> &cancelled)
{
    const RemovedAtEnd picked(path);
    if (!QFileInfo(path).isFile())
        throw MediaError::unreadable();
    const QString out = workFile(QStringLiteral("mp4"));
    const RemovedAtEnd encoded(out);
    const FFmpegMedia::Film film = FFmpegMedia::transcode(path, out, kFilmLongestSeconds, kFilmBoxLong,
                                                          kFilmBoxShort, kPosterSeconds, kPosterToleranceSeconds,
                                                          cancelled);
    mediaThrowIfCancelled(cancelled);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw MediaError::exportFailed();
    if (file.size() > kFilmLimit)
        throw MediaError::tooLarge(filmTooLargeText(file.size()));
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        throw MediaError::exportFailed();
    const std::optional<ChatPlatform::JPEG> poster = ChatPlatform::jpeg(film.poster, kPosterMaxSide, kPosterQuality);
    if (!poster)
        throw MediaError::unreadable();

    ChatOutgoingMedia media;
    media.kind = PLMediaKind::Video;
    media.data = data;
    media.mime = QStringLiteral("video/mp4");
    media.width = film.width;
    media.height = film.height;
    media.durationMs = qint64(std::min(film.seconds, kFilmLongestSeconds) * 1000);
    media.poster = ChatOutgoingPoster{poster->data, poster->width, poster->height};
    media.previewData = poster->data;
    return media;
}

ChatOutgoingMedia MediaPreparation::prepareAudio(const QString &path, const std::atomic<bool> &cancelled)
{
    const RemovedAtEnd picked(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        throw MediaError::unreadable();
    if (file.size() > kPhotoAudioLimit)
        throw MediaError::tooLarge(QStringLiteral("Ce fichier audio dépasse la limite de 8 Mo."));
    const QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty())
        throw MediaError::unreadable();
    mediaThrowIfCancelled(cancelled);
    // Sent with the type its content shows; a file that holds no sound is refused.
    const std::optional<FFmpegMedia::AudioProbe> probe = FFmpegMedia::probeAudio(path);
    if (!probe)
        throw MediaError::unreadable();
    ChatOutgoingMedia media;
    media.kind = PLMediaKind::Audio;
    media.data = data;
    media.mime = probe->mime;
    if (probe->seconds)
        media.durationMs = qint64(*probe->seconds * 1000);
    return media;
}

ChatOutgoingMedia MediaPreparation::prepare(const PickerResult &pick, const std::atomic<bool> &cancelled)
{
    switch (pick.kind) {
    case PickerResult::Kind::Image:
        return pick.path.isEmpty() ? prepareImage(pick.image) : prepareImageFile(pick.path, cancelled);
    case PickerResult::Kind::Movie:
        return prepareMovie(pick.path, cancelled);
    case PickerResult::Kind::Audio:
        return prepareAudio(pick.path, cancelled);
    }
    throw MediaError::unreadable();
}
