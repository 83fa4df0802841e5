#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <optional>

/**
 * Media files made at test time (painted images, `ffmpeg -f lavfi` clips and tones) and read
 * back with ffprobe. Clips are small and short so the tests stay fast.
 */
namespace MediaFixtures {

/** True when the ffmpeg and ffprobe programs are installed. */
[[nodiscard]] bool haveFFmpeg();
/** Runs ffmpeg with `arguments` (quiet, overwriting); true on success. */
bool ffmpeg(const QStringList &arguments);
/**
 * A test clip of `seconds` at `size` ("WxH") and `rate` frames per second with a 440 Hz tone,
 * H.264 and AAC in MPEG-4; `rotate` sets the stored rotation (degrees), `audio` false leaves
 * the tone out.
 */
bool clip(const QString &path, double seconds, const QString &size, int rate = 10, int rotate = 0, bool audio = true);
/** A 440 Hz tone of `seconds`, encoded as the extension of `path` asks (".mp3", ".wav", ".m4a"). */
bool tone(const QString &path, double seconds);

/** ffprobe's streams and format of a file: {"streams": [...], "format": {...}}; empty when it fails. */
[[nodiscard]] QJsonObject probe(const QString &path);
[[nodiscard]] QJsonObject probe(const QByteArray &data, const QString &extension);
/** The first stream of `type` ("video", "audio") of a probe, empty when none. */
[[nodiscard]] QJsonObject stream(const QJsonObject &probe, const QString &type);
/** The display rotation of a probed video stream, 0 when none. */
[[nodiscard]] int rotation(const QJsonObject &videoStream);

/** A painted test card: a gradient with a marker in the top-left corner. */
[[nodiscard]] QImage card(int width, int height);
/** The JPEG (or the format of the extension) of `image` written to `path`. */
bool save(const QImage &image, const QString &path, int quality = 90);
/** The JPEG bytes with an EXIF orientation tag (1 to 8) inserted after the start marker. */
[[nodiscard]] QByteArray withOrientation(const QByteArray &jpeg, int orientation);
bool write(const QString &path, const QByteArray &bytes);

} // namespace MediaFixtures
