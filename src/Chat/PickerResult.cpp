#include "Chat/PickerResult.h"

#include "Chat/MediaPreparation.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QThreadPool>

#include <variant>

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
    using Outcome = std::variant<PickerResult, std::exception_ptr>;
    QFuture<Outcome> reading = QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), [filePath]() -> Outcome {
        try {
            return read(filePath);
        } catch (...) {
            return std::current_exception();
        }
    });
    Outcome outcome = co_await reading;
    if (auto *failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    co_return std::get<PickerResult>(std::move(outcome));
}
