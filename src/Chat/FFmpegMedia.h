#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <atomic>
#include <optional>
#include <span>

/**
 * The FFmpeg side of the media pipeline: re-encoding a film, probing an audio file and
 * encoding a voice take. Every library error is checked and becomes a MediaError; a set
 * `cancelled` flag aborts the work with CancelledError. Any thread.
 */
namespace FFmpegMedia {

/** What a film's re-encoding made besides the file. */
struct Film
{
    /** The size of the picture as shown (the stored size with its rotation applied). */
    int width = 0;
    int height = 0;
    /** The source's length in seconds. */
    double seconds = 0;
    /** The frame nearest the poster time, upright. */
    QImage poster;
};

/**
 * Re-encodes the first `maxSeconds` of the film at `input` into an MPEG-4 file at `output`:
 * H.264 within a box of `boxLong` by `boxShort` pixels (oriented as the stored picture), the
 * rotation kept as metadata, and the first audio track as AAC. Takes the poster frame at
 * `posterSeconds` give or take `toleranceSeconds`. Throws unreadable when the file does not
 * open as media, exportFailed when it has no video track, no finite length or an encoding fails.
 */
[[nodiscard]] Film transcode(const QString &input, const QString &output, double maxSeconds, int boxLong, int boxShort,
                             double posterSeconds, double toleranceSeconds, const std::atomic<bool> &cancelled);

/** An audio file as probed from its content. */
struct AudioProbe
{
    /** The length in seconds when known, finite and above 0. */
    std::optional<double> seconds;
    /** The MIME type of the container found in the content. */
    QString mime;
};

/** None when the content is not a media file with an audio track. */
[[nodiscard]] std::optional<AudioProbe> probeAudio(const QString &path);

/**
 * Encodes mono 16-bit samples at `sampleRate` Hz as AAC-LC at `bitRate` bit/s in an MPEG-4
 * audio file at `output`. Throws exportFailed.
 */
void encodeVoice(std::span<const qint16> samples, int sampleRate, int bitRate, const QString &output);

} // namespace FFmpegMedia
