#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

/**
 * A picked item before preparation: a photo (a file read in place, or an image already in
 * memory), or a film or audio file copied into the private work folder, which preparation
 * removes whatever its outcome.
 */
struct PickerResult
{
    enum class Kind { Image, Movie, Audio };

    Kind kind = Kind::Image;
    /** The photo's file, read where it lies, or the private copy of a film or audio file. */
    QString path;
    /** A photo already decoded (pasted or captured); used when `path` is empty. */
    QImage image;

    [[nodiscard]] static PickerResult fromImage(QImage image) { return {Kind::Image, {}, std::move(image)}; }

    /**
     * The pick of a chosen file, by the type its name's extension names: an image is read in
     * place; a film or audio file is copied into the work folder. None for any other type,
     * a file that cannot be read or a copy that fails.
     */
    [[nodiscard]] static std::optional<PickerResult> load(const QString &filePath);
};
