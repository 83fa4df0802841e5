#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtGui/QImage>

class QThreadPool;

/**
 * A picked item before preparation: a photo (a file read in place, or an image already in
 * memory), or a film or audio file copied into the private work folder, which preparation
 * removes whatever its outcome.
 */
struct PickerResult
{
    enum class Kind { Image, Movie, Audio };

    /** The largest film or audio file a pick copies: the most the account server takes. */
    static constexpr qint64 kFileLimit = 26'214'400;
    static inline const QString kTooLargeText = QStringLiteral("Ce fichier dépasse la limite de 25 Mo.");

    Kind kind = Kind::Image;
    /** The photo's file, read where it lies, or the private copy of a film or audio file. */
    QString path;
    /** A photo already decoded (pasted or captured); used when `path` is empty. */
    QImage image;

    [[nodiscard]] static PickerResult fromImage(QImage image) { return {Kind::Image, {}, std::move(image)}; }

    /**
     * The pick of a chosen file, its kind told by its content, never by its name: an image is
     * read in place; a film or audio file of at most kFileLimit bytes is copied into the work
     * folder. Throws MediaError (unreadable, or too large) for any other file, a file that
     * cannot be read or a copy that fails. Blocking; any thread.
     */
    [[nodiscard]] static PickerResult read(const QString &filePath);
    /** `read` on a worker of `pool` (the global pool when none), never on the calling thread. */
    [[nodiscard]] static QCoro::Task<PickerResult> load(QString filePath, QThreadPool *pool = nullptr);
};
