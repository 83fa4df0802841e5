#include "Chat/PickerResult.h"

#include "Chat/MediaPreparation.h"
#include "Core/PoolWork.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QThreadPool>

PickerResult PickerResult::read(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable() || info.size() == 0)
        throw MediaError::unreadable();
    if (MediaPreparation::looksLikeImage(filePath))
        return PickerResult{Kind::Image, filePath, {}};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    const bool movie = type.name().startsWith(u"video/");
    if (!movie && !type.name().startsWith(u"audio/"))
        throw MediaError::unreadable();
    if (info.size() > kFileLimit)
        throw MediaError::tooLarge(kTooLargeText);
    // The copy is named after what the content is: the decoders and the upload go by it.
    const QString suffix = type.suffixes().contains(info.suffix().toLower()) ? info.suffix().toLower()
                                                                           : type.preferredSuffix();
    const QString copy = MediaPreparation::workFile(suffix);
    if (!QFile::copy(filePath, copy)) {
        QFile::remove(copy);
        throw MediaError::unreadable();
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QFileInfo(copy).size() > kFileLimit) { // grew while it was copied
        QFile::remove(copy);
        throw MediaError::tooLarge(kTooLargeText);
    }
    return PickerResult{movie ? Kind::Movie : Kind::Audio, copy, {}};
}

QCoro::Task<PickerResult> PickerResult::load(QString filePath, QThreadPool *pool)
{
    QCoro::Task<PickerResult> reading = PoolWork::run([filePath] { return read(filePath); }, pool);
    co_return co_await std::move(reading);
}
