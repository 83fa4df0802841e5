#pragma once

#include "Chat/ChatRecords.h"
#include "Chat/MediaError.h"
#include "Chat/PickerResult.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <atomic>

/**
 * The blocking steps of media preparation: a photo to a bounded JPEG, a film re-encoded to a
 * short H.264/AAC MPEG-4 file with its poster, an audio file read with its duration and real
 * type. Pure: no state; any thread. Each step throws MediaError with the French text to show,
 * or CancelledError once `cancelled` is set. Film and audio files are removed whatever the outcome.
 */
namespace MediaPreparation {

inline constexpr int kPhotoMaxSide = 1600;
inline constexpr double kPhotoQuality = 0.72;
inline constexpr qint64 kPhotoAudioLimit = 8'388'608;
inline constexpr qint64 kFilmLimit = 26'214'400;
inline constexpr int kFilmBoxLong = 960;
inline constexpr int kFilmBoxShort = 540;
inline constexpr double kFilmLongestSeconds = 30;
inline constexpr double kPosterSeconds = 1;
inline constexpr double kPosterToleranceSeconds = 1;
inline constexpr int kPosterMaxSide = 800;
inline constexpr double kPosterQuality = 0.7;
/** Decoded pixels a picked image may take before it is refused (32-bit pixels). */
inline constexpr qint64 kImageDecodeLimitBytes = 256LL * 1024 * 1024;

/** The private folder (0700, in the user's cache) where picked files and re-encoded films wait. */
[[nodiscard]] QString workFolder();
/** A new file name in the work folder: a random upper-case UUID and `extension`. */
[[nodiscard]] QString workFile(const QString &extension);

/**
 * The image of a file, upright (EXIF orientation applied), HEIC/HEIF through libheif, the
 * format told by the content, never by the name; an image whose pixels would pass the decode
 * limit is refused before it is decoded. Throws unreadable.
 */
[[nodiscard]] QImage decodeImage(const QString &path);
/** True when the file's first bytes are those of an image the decoders read (no pixels decoded). */
[[nodiscard]] bool looksLikeImage(const QString &path);

[[nodiscard]] ChatOutgoingMedia prepareImage(const QImage &image);
/** A photo file decoded (scaled down while decoding where the format allows it) and prepared. */
[[nodiscard]] ChatOutgoingMedia prepareImageFile(const QString &path, const std::atomic<bool> &cancelled);
[[nodiscard]] ChatOutgoingMedia prepareMovie(const QString &path, const std::atomic<bool> &cancelled);
[[nodiscard]] ChatOutgoingMedia prepareAudio(const QString &path, const std::atomic<bool> &cancelled);
/** Chooses by the pick's kind. */
[[nodiscard]] ChatOutgoingMedia prepare(const PickerResult &pick, const std::atomic<bool> &cancelled);

/** The text of a re-encoded film over the limit, with its size. */
[[nodiscard]] QString filmTooLargeText(qint64 bytes);

} // namespace MediaPreparation
