#include "Chat/PickerResult.h"

#include "Chat/MediaPreparation.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>

std::optional<PickerResult> PickerResult::load(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    const QString type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
    if (type.startsWith(u"image/")) {
        if (!MediaPreparation::looksLikeImage(filePath))
            return std::nullopt;
        return PickerResult{Kind::Image, filePath, {}};
    }
    const bool movie = type.startsWith(u"video/");
    if (!movie && !type.startsWith(u"audio/"))
        return std::nullopt;
    const QString copy = MediaPreparation::workFile(info.suffix());
    if (!QFile::copy(filePath, copy))
        return std::nullopt;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return PickerResult{movie ? Kind::Movie : Kind::Audio, copy, {}};
}
