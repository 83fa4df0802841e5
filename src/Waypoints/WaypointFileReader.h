#pragma once

#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QByteArray>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

class QImage;

/**
 * Reads a file chosen for the waypoint import: text as it stands, GPX as rows, PDF pages by
 * their text layer or by text recognition, images by text recognition. Blocking and without
 * state: run it off the GUI thread; failures are ImportError with their French message.
 */
namespace WaypointFileReader {

struct Extracted
{
    /** The text to parse; for GPX one "name | lat | lng" line per row. */
    QString text;
    /** Present for GPX files only. */
    std::optional<std::vector<WaypointImportRow>> rows;
    /** A remark for the user (the 500-point limit of a PDF). */
    std::optional<QString> notice;
};

/** A short French text and a fraction between 0 and 1; called on the extracting thread. */
using Progress = std::function<void(const QString &text, double fraction)>;

inline constexpr qint64 kMaxBytes = 20971520;
inline constexpr int kMaxPDFPages = 20;
inline constexpr int kRecognitionMaxSide = 3600;
/** The most memory one decoded image may take, in MiB; a larger image counts as unreadable. */
inline constexpr int kImageAllocationLimitMiB = 256;

/** The file dialog's filters: every accepted kind together, then each kind. */
[[nodiscard]] QStringList acceptedTypes();

/**
 * The text (or GPX rows) of the file at `path`, chosen by its extension alone. Throws
 * ImportError, or ImportCancelled when `stop` was requested during a PDF reading or a text
 * recognition (the engine stops between two words).
 */
[[nodiscard]] Extracted extract(const QString &path, const Progress &progress, std::stop_token stop = {});

/** The PDF reading of extract(), from the file's bytes. */
[[nodiscard]] Extracted readPDF(const QByteArray &bytes, const Progress &progress, std::stop_token stop = {});

/** The rendering scale of a PDF page of `points`: 2600 over its longer side, at most 2.5. */
[[nodiscard]] double renderScale(QSizeF points);

/** The decoded image with its orientation applied and its longest side at most `maxSide`; null when unreadable. */
[[nodiscard]] QImage downscaledImage(const QByteArray &bytes, int maxSide);

} // namespace WaypointFileReader
