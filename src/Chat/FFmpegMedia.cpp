/*
 * Re-encodes films, identifies audio files and packs voice samples into MPEG-4 audio, all on top
 * of FFmpeg's C libraries. For a film, one loop reads packets from the source and sends them to a
 * video or audio decoder; the decoded frames go to FilmEncoder, which scales or resamples them,
 * encodes them and hands the packets to the muxer. The order is strict: every output stream exists
 * before the header is written, and the encoders are flushed before the trailer. Failing library
 * calls are logged and thrown as a MediaError through two small helpers, while cancellation is
 * polled between steps and also from inside FFmpeg's blocking reads.
 */
#include "Chat/FFmpegMedia.h"

#include "Chat/MediaError.h"
#include "Core/CancelToken.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtGui/QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcFFmpeg, "pelorinlink.chat.media")

struct FormatInputDeleter
{
    // FFmpeg's closing functions take the address of the pointer so that they can null it. Here
    // that is the deleter's own parameter, so the unique_ptr is unaffected. The deleters below
    // that pass an address work the same way.
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct FormatOutputDeleter
{
    // avformat_free_context does not close the file behind `pb`, so that comes first. Formats
    // flagged AVFMT_NOFILE do their own output and have no `pb` for us to close. The file is
    // closed but not removed, so an encoding that throws midway can leave a partial file on disk.
    void operator()(AVFormatContext *c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct SwsDeleter
{
    void operator()(SwsContext *c) const { sws_freeContext(c); }
};
struct SwrDeleter
{
    void operator()(SwrContext *c) const { swr_free(&c); }
};
struct FifoDeleter
{
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

using InputPtr = std::unique_ptr<AVFormatContext, FormatInputDeleter>;
using OutputPtr = std::unique_ptr<AVFormatContext, FormatOutputDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoDeleter>;

// The log level is global to the process, and the functions here may run on several threads at
// once, hence the once_flag. FFmpeg's own messages below error severity are dropped from the first
// call on.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

QString describeAv(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

/** Checks a library result: a negative one is logged and thrown as `failure`. */
int avCheck(int code, const char *step, const MediaError &failure)
{
    // Only negative codes are errors. Many calls return a useful count instead, such as the
    // samples written by swr_convert, so zero and positive results pass through to the caller.
    if (code < 0) {
        qCWarning(lcFFmpeg) << step << describeAv(code);
        throw failure;
    }
    return code;
}

// The counterpart of avCheck for calls that report failure with a null pointer and no error code.
// It takes no ownership: callers wrap the result in a smart pointer, or leave it alone when the
// library owns it, as with streams.
template<typename T>
T *avMade(T *made, const char *step, const MediaError &failure)
{
    if (!made) {
        qCWarning(lcFFmpeg) << step << "failed";
        throw failure;
    }
    return made;
}

// FFmpeg calls this repeatedly during blocking input work; a non-zero result makes the running
// call give up with an error. The signature is fixed by AVIOInterruptCB, so the flag travels as a
// void pointer.
int interruptWhenCancelled(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

void throwIfCancelled(const std::atomic<bool> &cancelled)
{
    if (cancelled.load())
        throw CancelledError();
}

// `cancelled` may be null, in which case opening cannot be interrupted. Otherwise its address
// stays in the context and is read again on every later av_read_frame, so the flag must outlive
// the returned pointer.
InputPtr openInput(const QString &path, const std::atomic<bool> *cancelled)
{
    quietLibraries();
    AVFormatContext *raw = avMade(avformat_alloc_context(), "avformat_alloc_context", MediaError::unreadable());
    if (cancelled) {
        raw->interrupt_callback.callback = &interruptWhenCancelled;
        raw->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(cancelled);
    }
    // On failure the library frees the context itself.
    const int opened = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (cancelled)
        throwIfCancelled(*cancelled);
    avCheck(opened, "open input", MediaError::unreadable());
    InputPtr input(raw);
    const int found = avformat_find_stream_info(input.get(), nullptr);
    // An interrupted call also returns an error code. Testing the flag before that code makes a
    // cancelled probe surface as CancelledError instead of being mistaken for an unreadable file.
    if (cancelled)
        throwIfCancelled(*cancelled);
    avCheck(found, "stream info", MediaError::unreadable());
    return input;
}

// A codec without a decoder in this FFmpeg build throws exportFailed, not unreadable: the
// container was understood, its content cannot be converted.
CodecPtr openDecoder(const AVStream *stream)
{
    const AVCodec *codec = avMade(avcodec_find_decoder(stream->codecpar->codec_id), "find decoder",
                                  MediaError::exportFailed());
    CodecPtr context(avMade(avcodec_alloc_context3(codec), "decoder context", MediaError::exportFailed()));
    avCheck(avcodec_parameters_to_context(context.get(), stream->codecpar), "decoder parameters",
            MediaError::exportFailed());
    // The decoder needs the unit of the packet times to work out frame times. It has to be set
    // before avcodec_open2, as does the thread count, where 0 lets FFmpeg choose one for the
    // machine.
    context->pkt_timebase = stream->time_base;
    context->thread_count = 0;
    avCheck(avcodec_open2(context.get(), codec, nullptr), "open decoder", MediaError::exportFailed());
    return context;
}

/** The clockwise angle in degrees that shows the stored picture upright, a multiple of 90. */
int uprightAngle(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // av_display_rotation_get gives counterclockwise degrees, and NaN for a matrix it cannot
    // interpret, which counts as no rotation.
    const double rotation = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (!std::isfinite(rotation))
        return 0;
    // The sign flips to clockwise and the angle snaps to the nearest quarter turn. A rotation of
    // -90 gives 90; a rotation of 88 gives lround(-0.98) = -1, so -90, which the next line turns
    // into 270. The result is one of 0, 90, 180 and 270.
    int angle = int(std::lround(-rotation / 90.0)) * 90 % 360;
    return angle < 0 ? angle + 360 : angle;
}

// YUV 4:2:0 stores one colour sample per 2 by 2 block of pixels, so both sides of the encoded
// picture must be even. 853.3 becomes lround(426.7) * 2 = 854, and 0.6 would round to 0 but is
// raised to 2.
int evenAtLeastTwo(double value)
{
    const int rounded = int(std::lround(value / 2.0)) * 2;
    return std::max(2, rounded);
}

/** The encoded size of a picture of `width` by `height` within the box, oriented as the picture. */
QSize fitInBox(int width, int height, int boxLong, int boxShort)
{
    const bool landscape = width >= height;
    const double boxWidth = landscape ? boxLong : boxShort;
    const double boxHeight = landscape ? boxShort : boxLong;
    // The 1.0 keeps small films at their size instead of enlarging them. With a box of 1280 by
    // 720, a portrait 1080 by 1920 picture is measured against 720 by 1280 and scaled by 2/3 to
    // 720 by 1280, while 640 by 480 stays as it is. Width and height must be above 0, which
    // transcode checks beforehand.
    const double scale = std::min({1.0, boxWidth / width, boxHeight / height});
    return QSize(evenAtLeastTwo(width * scale), evenAtLeastTwo(height * scale));
}

/** One decoded frame as an upright 32-bit image. */
QImage frameImage(const AVFrame *frame, int angle)
{
    SwsPtr sws(avMade(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr),
                      "poster scaler", MediaError::exportFailed()));
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    if (image.isNull())
        throw MediaError::exportFailed();
    // The scaler writes straight into the QImage's memory. Packed RGB uses a single plane, so the
    // other three entries stay empty, and bytesPerLine supplies the row stride because QImage may
    // pad its rows.
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    avCheck(sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, planes, strides), "poster scale",
            MediaError::exportFailed());
    // QTransform turns clockwise for positive angles, matching uprightAngle. A quarter turn swaps
    // the image's width and height.
    if (angle != 0)
        image = image.transformed(QTransform().rotate(angle));
    return image;
}

/** The encoders, the scaler and resampler of one re-encoding, and the muxer they feed. */
class FilmEncoder
{
public:
    // Sets up everything up to and including the file header, so a constructed encoder is ready
    // for frames. `audioIn` and `audioDecoder` may be null, which makes a silent film. The streams
    // and decoders are only read during construction; `size` must already be even.
    FilmEncoder(const QString &output, const AVStream *videoIn, const AVCodecContext *videoDecoder,
                const AVStream *audioIn, const AVCodecContext *audioDecoder, QSize size)
    {
        const MediaError failed = MediaError::exportFailed();
        AVFormatContext *raw = nullptr;
        avCheck(avformat_alloc_output_context2(&raw, nullptr, "mp4", QFile::encodeName(output).constData()),
                "output context", failed);
        m_output.reset(avMade(raw, "output context", failed));
        // MP4 keeps the codec's setup data in the file header rather than in the packets. Encoders
        // must be told so before they open, or the stream parameters copied from them would lack
        // that data.
        const bool globalHeader = m_output->oformat->flags & AVFMT_GLOBALHEADER;

        // libx264 is preferred by name, since the options below are its own. Any other H.264
        // encoder is accepted as a fallback.
        const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264)
            h264 = avMade(avcodec_find_encoder(AV_CODEC_ID_H264), "H.264 encoder", failed);
        m_video.reset(avMade(avcodec_alloc_context3(h264), "video encoder context", failed));
        m_video->width = size.width();
        m_video->height = size.height();
        m_video->pix_fmt = AV_PIX_FMT_YUV420P;
        // Using the source's time base lets addVideo pass source timestamps on without converting
        // them.
        m_video->time_base = videoIn->time_base;
        m_video->framerate = videoIn->avg_frame_rate;
        m_video->sample_aspect_ratio = videoDecoder->sample_aspect_ratio;
        m_video->thread_count = 0;
        if (globalHeader)
            m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
        // avcodec_open2 does not fail on options the encoder does not know; it leaves them in the
        // dictionary. That lets a fallback encoder open without them, and the dictionary must be
        // freed whether or not opening worked, so this happens before the result is checked.
        const int opened = avcodec_open2(m_video.get(), h264, &options);
        av_dict_free(&options);
        avCheck(opened, "open video encoder", failed);
        m_videoStream = avMade(avformat_new_stream(m_output.get(), nullptr), "video stream", failed);
        avCheck(avcodec_parameters_from_context(m_videoStream->codecpar, m_video.get()), "video parameters", failed);
        m_videoStream->time_base = m_video->time_base;
        // The pixels are encoded unrotated, as stored. Copying the 3 by 3 display matrix is what
        // makes players turn the picture; without it a film shot upright would lie on its side. It
        // must be attached before the header is written.
        if (const uint8_t *matrix = av_stream_get_side_data(videoIn, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
            uint8_t *copy = avMade(av_stream_new_side_data(m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)),
                                   "display matrix", failed);
            std::memcpy(copy, matrix, 9 * sizeof(int32_t));
        }
        m_scaler.reset(avMade(sws_getContext(videoDecoder->width, videoDecoder->height, videoDecoder->pix_fmt,
                                             size.width(), size.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                             nullptr, nullptr),
                              "video scaler", failed));
        m_scaled.reset(avMade(av_frame_alloc(), "scaled frame", failed));
        m_scaled->format = AV_PIX_FMT_YUV420P;
        m_scaled->width = size.width();
        m_scaled->height = size.height();
        // Allocates according to the format, width and height set just above. The same frame is
        // reused for each picture.
        avCheck(av_frame_get_buffer(m_scaled.get(), 0), "scaled frame buffer", failed);

        if (audioIn && audioDecoder)
            openAudio(audioDecoder, globalHeader);

        // The file is opened only once the encoders, scaler and resampler are set up, so a film
        // that fails in any of those steps does not create or empty the output. The header then
        // fixes the set of streams, so none can be added later.
        avCheck(avio_open(&m_output->pb, QFile::encodeName(output).constData(), AVIO_FLAG_WRITE), "open output",
                failed);
        avCheck(avformat_write_header(m_output.get(), nullptr), "write header", failed);
        m_packet.reset(avMade(av_packet_alloc(), "packet", failed));
    }

    [[nodiscard]] bool hasAudio() const { return m_audio != nullptr; }

    // `pts` is in the source video's time base, counted from the start of the track. The frame
    // must have the size and pixel format the scaler was made for.
    void addVideo(const AVFrame *frame, int64_t pts)
    {
        const MediaError failed = MediaError::exportFailed();
        if (m_lastVideoPts && pts <= *m_lastVideoPts)
            return; // the encoder needs strictly rising times
        m_lastVideoPts = pts;
        // The encoder may still hold a reference to the buffer of the previous picture. This call
        // gives the frame a fresh buffer in that case, so scaling does not overwrite a picture
        // waiting to be encoded.
        avCheck(av_frame_make_writable(m_scaled.get()), "scaled frame writable", failed);
        avCheck(sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, m_scaled->data,
                          m_scaled->linesize),
                "scale", failed);
        m_scaled->pts = pts;
        encode(m_video.get(), m_videoStream, m_scaled.get());
    }

    // Resamples one decoded frame into the queue, then encodes as many full AAC frames as the
    // queue holds. Does nothing for a silent film.
    void addAudio(const AVFrame *frame)
    {
        if (!m_audio)
            return;
        const MediaError failed = MediaError::exportFailed();
        // This is an upper bound that includes samples the resampler still buffers, so `made`
        // below can be smaller, even 0. Only `made` samples go into the queue. The floor of 1 is
        // there because a frame buffer cannot be allocated for 0 samples.
        const int capacity = swr_get_out_samples(m_resampler.get(), frame->nb_samples);
        avCheck(capacity, "resample size", failed);
        FramePtr converted(avMade(av_frame_alloc(), "resampled frame", failed));
        converted->format = m_audio->sample_fmt;
        avCheck(av_channel_layout_copy(&converted->ch_layout, &m_audio->ch_layout), "resampled layout", failed);
        converted->sample_rate = m_audio->sample_rate;
        converted->nb_samples = std::max(capacity, 1);
        avCheck(av_frame_get_buffer(converted.get(), 0), "resampled buffer", failed);
        const int made = avCheck(swr_convert(m_resampler.get(), converted->data, converted->nb_samples,
                                             const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples),
                                 "resample", failed);
        avCheck(av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(converted->data), made), "audio queue",
                failed);
        drainAudio(false);
    }

    // Call once, after the last frame. The queue is emptied before the audio encoder is flushed,
    // because an encoder accepts no frames after the null one. The trailer comes last, as it
    // indexes all packets written; without it the MP4 cannot be played.
    void finish()
    {
        if (m_audio) {
            drainAudio(true);
            encode(m_audio.get(), m_audioStream, nullptr);
        }
        encode(m_video.get(), m_videoStream, nullptr);
        avCheck(av_write_trailer(m_output.get()), "write trailer", MediaError::exportFailed());
    }

private:
    void openAudio(const AVCodecContext *decoder, bool globalHeader)
    {
        const MediaError failed = MediaError::exportFailed();
        const AVCodec *aac = avMade(avcodec_find_encoder(AV_CODEC_ID_AAC), "AAC encoder", failed);
        m_audio.reset(avMade(avcodec_alloc_context3(aac), "audio encoder context", failed));
        m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        // 48000 Hz is kept and every other rate becomes 44100, so 22050 and 96000 both end up
        // there. Likewise mono stays mono and any other layout, such as six channels, is mixed to
        // stereo.
        m_audio->sample_rate = decoder->sample_rate == 48000 ? 48000 : 44100;
        av_channel_layout_default(&m_audio->ch_layout, decoder->ch_layout.nb_channels == 1 ? 1 : 2);
        m_audio->bit_rate = 128000;
        // One tick per sample, so a timestamp is simply a count of samples.
        m_audio->time_base = AVRational{1, m_audio->sample_rate};
        if (globalHeader)
            m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        avCheck(avcodec_open2(m_audio.get(), aac, nullptr), "open audio encoder", failed);
        m_audioStream = avMade(avformat_new_stream(m_output.get(), nullptr), "audio stream", failed);
        avCheck(avcodec_parameters_from_context(m_audioStream->codecpar, m_audio.get()), "audio parameters", failed);
        m_audioStream->time_base = m_audio->time_base;

        SwrContext *resampler = nullptr;
        avCheck(swr_alloc_set_opts2(&resampler, &m_audio->ch_layout, m_audio->sample_fmt, m_audio->sample_rate,
                                    const_cast<AVChannelLayout *>(&decoder->ch_layout), decoder->sample_fmt, decoder->sample_rate, 0, nullptr),
                "resampler options", failed);
        m_resampler.reset(avMade(resampler, "resampler", failed));
        avCheck(swr_init(m_resampler.get()), "resampler init", failed);
        // 4096 is only the initial capacity in samples; av_audio_fifo_write enlarges the queue
        // when needed.
        m_fifo.reset(avMade(av_audio_fifo_alloc(m_audio->sample_fmt, m_audio->ch_layout.nb_channels, 4096),
                            "audio queue", failed));
    }

    // Cuts the queue into the fixed frame length the encoder wants, since decoded frames rarely
    // match it. With 1152 samples queued and a length of 1024, one frame is sent and 128 wait;
    // another 1152 make 1280, so one more goes out and 256 wait. With `all`, the remainder is sent
    // as a shorter frame, which the encoder accepts only as its last.
    void drainAudio(bool all)
    {
        const MediaError failed = MediaError::exportFailed();
        const int frameSize = m_audio->frame_size > 0 ? m_audio->frame_size : 1024;
        while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (all && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
            FramePtr frame(avMade(av_frame_alloc(), "audio frame", failed));
            frame->format = m_audio->sample_fmt;
            avCheck(av_channel_layout_copy(&frame->ch_layout, &m_audio->ch_layout), "audio layout", failed);
            frame->sample_rate = m_audio->sample_rate;
            frame->nb_samples = count;
            avCheck(av_frame_get_buffer(frame.get(), 0), "audio buffer", failed);
            avCheck(av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(frame->data), count), "audio read",
                    failed);
            // Times come from the running count of encoded samples, not from the source, so the
            // audio track starts at 0 and has no gaps.
            frame->pts = m_audioSamples;
            m_audioSamples += count;
            encode(m_audio.get(), m_audioStream, frame.get());
        }
    }

    // Sends one frame, or null to flush, and writes every packet the encoder has ready. Emptying
    // it each time is what guarantees the next send is not refused with EAGAIN. One frame may
    // yield no packet or several, as encoders look ahead.
    void encode(AVCodecContext *encoder, AVStream *stream, const AVFrame *frame)
    {
        const MediaError failed = MediaError::exportFailed();
        avCheck(avcodec_send_frame(encoder, frame), "send frame", failed);
        for (;;) {
            const int received = avcodec_receive_packet(encoder, m_packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            avCheck(received, "receive packet", failed);
            // Writing the header may have replaced the stream's time base. If the encoder counts
            // in 1/30 s and the muxer settled on 1/15360, a pts of 1 becomes 512.
            av_packet_rescale_ts(m_packet.get(), encoder->time_base, stream->time_base);
            m_packet->stream_index = stream->index;
            // Takes over the packet's data and leaves it blank, which is why m_packet can be
            // reused without an unref. The muxer holds packets back as needed to interleave sound
            // and picture by time.
            avCheck(av_interleaved_write_frame(m_output.get(), m_packet.get()), "write packet", failed);
        }
    }

    OutputPtr m_output;
    CodecPtr m_video;
    CodecPtr m_audio;
    // Both streams belong to m_output and are freed with it.
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    SwsPtr m_scaler;
    FramePtr m_scaled;
    SwrPtr m_resampler;
    FifoPtr m_fifo;
    PacketPtr m_packet;
    // Empty until the first picture, so that one is accepted whatever its time, even a negative
    // one.
    std::optional<int64_t> m_lastVideoPts;
    int64_t m_audioSamples = 0;
};

} // namespace

FFmpegMedia::Film FFmpegMedia::transcode(const QString &input, const QString &output, double maxSeconds, int boxLong,
                                         int boxShort, double posterSeconds, double toleranceSeconds,
                                         const std::atomic<bool> &cancelled)
{
    const MediaError failed = MediaError::exportFailed();
    InputPtr source = openInput(input, &cancelled);
    throwIfCancelled(cancelled);

    const int videoIndex = av_find_best_stream(source.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || (source->streams[videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        throw failed; // sound alone, or only a cover picture: nothing to show
    const AVStream *videoIn = source->streams[videoIndex];
    // Passing the video's index makes FFmpeg prefer a sound track belonging to the same programme.
    // A negative result means no usable track, and the film is made silent.
    const int audioFound = av_find_best_stream(source.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    const AVStream *audioIn = audioFound >= 0 ? source->streams[audioFound] : nullptr;

    // The container's length is in microseconds: 12500000 gives 12.5. When it is missing, zero or
    // negative, the video track's own length is used, and NAN makes the same test fail if neither
    // is known. The result is the full source length, not cut to `maxSeconds`.
    double seconds = source->duration != AV_NOPTS_VALUE ? double(source->duration) / AV_TIME_BASE : NAN;
    if (!(std::isfinite(seconds) && seconds > 0) && videoIn->duration != AV_NOPTS_VALUE)
        seconds = double(videoIn->duration) * av_q2d(videoIn->time_base);
    if (!(std::isfinite(seconds) && seconds > 0))
        throw failed;

    CodecPtr videoDecoder = openDecoder(videoIn);
    if (videoDecoder->width < 1 || videoDecoder->height < 1 || videoDecoder->pix_fmt == AV_PIX_FMT_NONE)
        throw failed;
    CodecPtr audioDecoder = audioIn ? openDecoder(audioIn) : nullptr;
    // A sound track without a usable rate or channel count is dropped rather than failing the
    // whole film. From here on a null audioDecoder, not audioIn, tells that there is no sound.
    if (audioDecoder && (audioDecoder->sample_rate < 1 || audioDecoder->ch_layout.nb_channels < 1))
        audioDecoder.reset();

    const int angle = uprightAngle(videoIn);
    const QSize encodedSize = fitInBox(videoDecoder->width, videoDecoder->height, boxLong, boxShort);
    FilmEncoder encoder(output, videoIn, videoDecoder.get(), audioIn, audioDecoder.get(), encodedSize);

    const auto startOf = [](const AVStream *stream) {
        return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    };
    const int64_t videoStart = startOf(videoIn);
    // The limit in ticks of the video's time base: 60 seconds at 1/90000 give 5400000. The
    // comparison below is `>=`, so a frame at exactly 60 seconds is left out.
    const int64_t videoEnd = int64_t(std::floor(maxSeconds / av_q2d(videoIn->time_base)));
    const double audioBase = audioIn ? av_q2d(audioIn->time_base) : 0;
    const int64_t audioStart = audioIn ? startOf(audioIn) : 0;

    FramePtr frame(avMade(av_frame_alloc(), "frame", failed));
    FramePtr poster;
    double posterDistance = INFINITY;
    bool videoDone = false;
    // True from the start for a silent film; otherwise the read loop would wait for sound and run
    // through the whole file.
    bool audioDone = !encoder.hasAudio();

    // Takes every frame the decoder has ready, so that it accepts the next packet. Frames arrive
    // in display order, so the first one past the limit ends the video; stopping without emptying
    // the decoder is fine then, because no more packets are sent to it.
    const auto takeVideoFrames = [&] {
        for (;;) {
            const int received = avcodec_receive_frame(videoDecoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            avCheck(received, "decode video", failed);
            const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                 : frame->pts;
            const int64_t pts = (stamp != AV_NOPTS_VALUE ? stamp : 0) - videoStart;
            const double at = double(pts) * av_q2d(videoIn->time_base);
            if (pts >= videoEnd) {
                videoDone = true;
                av_frame_unref(frame.get());
                return;
            }
            // Keeps the frame closest to the poster time. The strict `<` lets the earlier of two
            // equally distant frames win. For a poster at 1.0 with a tolerance of 0.5, frames at
            // 0.4, 0.9 and 1.1 leave the one at 0.9: the first is too far and the last is no
            // closer.
            const double distance = std::abs(at - posterSeconds);
            if (distance <= toleranceSeconds && distance < posterDistance) {
                posterDistance = distance;
                if (!poster)
                    poster.reset(avMade(av_frame_alloc(), "poster frame", failed));
                av_frame_unref(poster.get());
                // Shares the decoded picture by reference instead of copying it. av_frame_ref
                // needs a blank target, hence the unref before it; the decoder will not reuse the
                // buffer while the poster holds it.
                avCheck(av_frame_ref(poster.get(), frame.get()), "keep poster", failed);
            }
            if (frame->width == videoDecoder->width && frame->height == videoDecoder->height
                && frame->format == videoDecoder->pix_fmt)
                encoder.addVideo(frame.get(), pts);
            av_frame_unref(frame.get());
        }
    };
    const auto takeAudioFrames = [&] {
        for (;;) {
            const int received = avcodec_receive_frame(audioDecoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            avCheck(received, "decode audio", failed);
            const int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts - audioStart : 0;
            // The same limit as for the picture, compared in seconds because the sound has its own
            // time base. A frame that starts before the limit is passed on whole.
            if (double(pts) * audioBase >= maxSeconds) {
                audioDone = true;
                av_frame_unref(frame.get());
                return;
            }
            encoder.addAudio(frame.get());
            av_frame_unref(frame.get());
        }
    };

    PacketPtr packet(avMade(av_packet_alloc(), "packet", failed));
    // Stops reading as soon as both tracks have reached the limit, so a long film is not read to
    // its end. A track that ends early never sets its flag, and the loop then runs to the end of
    // the file.
    while (!(videoDone && audioDone)) {
        throwIfCancelled(cancelled);
        const int read = av_read_frame(source.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        // The interrupt callback makes a cancelled read fail, so the flag is looked at before the
        // error code; otherwise a cancellation would be logged and thrown as a failed export.
        throwIfCancelled(cancelled);
        avCheck(read, "read packet", failed);
        if (packet->stream_index == videoIndex && !videoDone) {
            avCheck(avcodec_send_packet(videoDecoder.get(), packet.get()), "send video packet", failed);
            takeVideoFrames();
        } else if (audioDecoder && packet->stream_index == audioFound && !audioDone) {
            avCheck(avcodec_send_packet(audioDecoder.get(), packet.get()), "send audio packet", failed);
            takeAudioFrames();
        }
        av_packet_unref(packet.get());
    }
    // A null packet makes the decoder release the frames it held back for reordering or threading.
    // Without it the last pictures of a short film would be lost. A track that reached the limit
    // needs nothing more.
    if (!videoDone) {
        avCheck(avcodec_send_packet(videoDecoder.get(), nullptr), "flush video decoder", failed);
        takeVideoFrames();
    }
    if (audioDecoder && !audioDone) {
        avCheck(avcodec_send_packet(audioDecoder.get(), nullptr), "flush audio decoder", failed);
        takeAudioFrames();
    }
    // Catches a cancellation set during the last read or the flushes, before the file is
    // completed.
    throwIfCancelled(cancelled);
    encoder.finish();

    // A film with no frame within the tolerance fails even though its file is finished. With a
    // poster at 1.0 and a tolerance of 0.2, a film of half a second ends here.
    if (!poster)
        throw failed;
    Film film;
    film.seconds = seconds;
    film.poster = frameImage(poster.get(), angle);
    // At 90 or 270 degrees the sides swap: a stored 1920 by 1080 is reported as 1080 by 1920.
    // These are the source's dimensions, not those of the scaled output.
    const bool quarterTurn = angle % 180 != 0;
    film.width = quarterTurn ? videoDecoder->height : videoDecoder->width;
    film.height = quarterTurn ? videoDecoder->width : videoDecoder->height;
    return film;
}

// Returns none for a file that does not open, has no audio track or uses a container outside the
// list below. An unknown length is no reason to refuse: `seconds` just stays empty.
std::optional<FFmpegMedia::AudioProbe> FFmpegMedia::probeAudio(const QString &path)
{
    InputPtr input;
    try {
        input = openInput(path, nullptr);
    } catch (const MediaError &) {
        return std::nullopt;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    AudioProbe probe;
    double seconds = input->duration != AV_NOPTS_VALUE ? double(input->duration) / AV_TIME_BASE : NAN;
    const AVStream *stream = input->streams[index];
    if (!(std::isfinite(seconds) && seconds > 0) && stream->duration != AV_NOPTS_VALUE)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    if (std::isfinite(seconds) && seconds > 0)
        probe.seconds = seconds;
    // The container as found in the content, whatever the file's name says.
    const QString format = QString::fromLatin1(input->iformat->name);
    // FFmpeg names a demuxer by all the formats it covers, such as "mov,mp4,m4a,3gp,3g2,mj2".
    // Splitting compares whole names rather than parts of them.
    const QStringList names = format.split(u',');
    if (names.contains(u"mp3"))
        probe.mime = QStringLiteral("audio/mpeg");
    else if (names.contains(u"wav"))
        probe.mime = QStringLiteral("audio/wav");
    else if (names.contains(u"mp4") || names.contains(u"m4a") || names.contains(u"mov"))
        probe.mime = QStringLiteral("audio/mp4");
    else if (names.contains(u"ogg"))
        probe.mime = QStringLiteral("audio/ogg");
    else if (names.contains(u"flac"))
        probe.mime = QStringLiteral("audio/flac");
    else if (names.contains(u"aac"))
        probe.mime = QStringLiteral("audio/aac");
    else if (names.contains(u"aiff"))
        probe.mime = QStringLiteral("audio/aiff");
    else if (names.contains(u"matroska") || names.contains(u"webm"))
        probe.mime = QStringLiteral("audio/webm");
    else
        return std::nullopt; // not a container the crew's devices play
    return probe;
}

// Works in one go and cannot be cancelled. With no samples the loop is skipped and only the flush
// and the trailer follow the header.
void FFmpegMedia::encodeVoice(std::span<const qint16> samples, int sampleRate, int bitRate, const QString &output)
{
    quietLibraries();
    const MediaError failed = MediaError::exportFailed();
    AVFormatContext *raw = nullptr;
    // "ipod" is FFmpeg's name for the M4A flavour of its MP4 muxer.
    avCheck(avformat_alloc_output_context2(&raw, nullptr, "ipod", QFile::encodeName(output).constData()),
            "voice output context", failed);
    OutputPtr muxer(avMade(raw, "voice output context", failed));
    const AVCodec *aac = avMade(avcodec_find_encoder(AV_CODEC_ID_AAC), "AAC encoder", failed);
    CodecPtr encoder(avMade(avcodec_alloc_context3(aac), "voice encoder context", failed));
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = sampleRate;
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->bit_rate = bitRate;
    encoder->profile = FF_PROFILE_AAC_LOW;
    // Ticks are samples, so the index of a frame's first sample serves directly as its pts.
    encoder->time_base = AVRational{1, sampleRate};
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    avCheck(avcodec_open2(encoder.get(), aac, nullptr), "open voice encoder", failed);
    AVStream *stream = avMade(avformat_new_stream(muxer.get(), nullptr), "voice stream", failed);
    avCheck(avcodec_parameters_from_context(stream->codecpar, encoder.get()), "voice parameters", failed);
    stream->time_base = encoder->time_base;
    avCheck(avio_open(&muxer->pb, QFile::encodeName(output).constData(), AVIO_FLAG_WRITE), "open voice output",
            failed);
    avCheck(avformat_write_header(muxer.get(), nullptr), "voice header", failed);

    PacketPtr packet(avMade(av_packet_alloc(), "voice packet", failed));
    // The same send-then-empty pattern as FilmEncoder::encode, with the same rescaling after the
    // header; it runs after each frame and once more after the flush.
    const auto drain = [&] {
        for (;;) {
            const int received = avcodec_receive_packet(encoder.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            avCheck(received, "receive voice packet", failed);
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            avCheck(av_interleaved_write_frame(muxer.get(), packet.get()), "write voice packet", failed);
        }
    };
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    FramePtr frame(avMade(av_frame_alloc(), "voice frame", failed));
    // With a frame length of 1024, 2500 samples go out as 1024, 1024 and 452, with pts 0, 1024 and
    // 2048. Only the last frame may be short.
    for (size_t at = 0; at < samples.size(); at += size_t(frameSize)) {
        const int count = int(std::min<size_t>(size_t(frameSize), samples.size() - at));
        // The encoder may still refer to the previous buffer, so each round drops ours and
        // allocates a new one. Unref also resets the frame's fields, which is why format, layout
        // and rate are set again every time.
        av_frame_unref(frame.get());
        frame->format = encoder->sample_fmt;
        avCheck(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "voice layout", failed);
        frame->sample_rate = sampleRate;
        frame->nb_samples = count;
        avCheck(av_frame_get_buffer(frame.get(), 0), "voice buffer", failed);
        auto *plane = reinterpret_cast<float *>(frame->data[0]);
        // The encoder takes floats from -1 to 1. Dividing by 32768 maps -32768 to exactly -1.0 and
        // 16384 to 0.5, while the largest sample, 32767, stays just below 1. Mono planar audio has
        // a single plane, data[0].
        for (int i = 0; i < count; ++i)
            plane[i] = float(samples[at + size_t(i)]) / 32768.0f;
        frame->pts = int64_t(at);
        avCheck(avcodec_send_frame(encoder.get(), frame.get()), "send voice frame", failed);
        drain();
    }
    avCheck(avcodec_send_frame(encoder.get(), nullptr), "flush voice encoder", failed);
    drain();
    avCheck(av_write_trailer(muxer.get()), "voice trailer", failed);
}
