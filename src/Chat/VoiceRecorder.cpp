/*
 * Turns microphone sound into an encoded voice note. Once start() has opened the input and armed
 * the clock, bytes enter through capture(), called on readyRead and from tick(), and append()
 * converts them into m_samples, the source of the length, the level and the final audio.
 * m_capturing tells whether sound is still taken in and m_isRecording whether a take is open, so a
 * full take can wait for finish() or cancel(). Ending an open take runs stopInput() before
 * cleanup(), because cleanup() clears the flags by which stopInput() decides to stop the input.
 */
#include "Chat/VoiceRecorder.h"

#include "Chat/FFmpegMedia.h"
#include "Chat/MediaError.h"
#include "Chat/MediaPreparation.h"
#include "Core/PoolWork.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioSource>
#include <QtMultimedia/QMediaDevices>

#include <algorithm>
#include <cmath>

namespace {

const QString kVoiceRefused =
    QStringLiteral("Micro refusé. Autorisez-le dans les réglages de l’appareil pour envoyer un vocal.");
const QString kVoiceNotStarted = QStringLiteral("L'enregistrement n'a pas démarré.");

/** One sample of one channel as a value from −1 to 1. */
double voiceSampleAt(const char *frame, QAudioFormat::SampleFormat format)
{
    // Unsigned 8-bit sound rests at 128, so 128 gives 0 and 0 gives −1. The wider formats are
    // copied out with memcpy because a frame inside a byte array need not be aligned for them.
    switch (format) {
    case QAudioFormat::UInt8:
        return (double(quint8(*frame)) - 128.0) / 128.0;
    case QAudioFormat::Int16: {
        qint16 value = 0;
        std::memcpy(&value, frame, sizeof value);
        return value / 32768.0;
    }
    case QAudioFormat::Int32: {
        qint32 value = 0;
        std::memcpy(&value, frame, sizeof value);
        return value / 2147483648.0;
    }
    case QAudioFormat::Float: {
        float value = 0;
        std::memcpy(&value, frame, sizeof value);
        return double(value);
    }
    default:
        // A format not handled above reads as silence.
        return 0;
    }
}

} // namespace

MicrophoneInput::MicrophoneInput() = default;
MicrophoneInput::~MicrophoneInput() = default;

QIODevice *MicrophoneInput::start(QAudioFormat &format, Failure &failure)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        failure = Failure::Failed;
        return nullptr;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(VoiceRecorder::kSampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    // The caller learns through `format` which of the two was chosen, and append() converts from
    // it.
    format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    m_source = std::make_unique<QAudioSource>(device, format);
    QIODevice *stream = m_source->start();
    // Without a permission interface, a microphone the system will not open counts as refused.
    if (m_source->error() == QAudio::OpenError) {
        failure = Failure::Refused;
        m_source.reset();
        return nullptr;
    }
    if (!stream || m_source->error() != QAudio::NoError) {
        failure = Failure::Failed;
        m_source.reset();
        return nullptr;
    }
    failure = Failure::None;
    return stream;
}

void MicrophoneInput::stop()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
}

VoiceRecorder::VoiceRecorder(std::unique_ptr<VoiceInput> input, Clock &clock, QObject *parent)
    : QObject(parent), m_input(input ? std::move(input) : std::make_unique<MicrophoneInput>()), m_clock(clock)
{
}

VoiceRecorder::~VoiceRecorder()
{
    m_clock.cancel(m_ticker);
    stopInput();
}

double VoiceRecorder::levelOf(double decibels)
{
    // Digital silence arrives as minus infinity and gives 0; NaN also gives 0, since it does not
    // compare greater than zero.
    if (!std::isfinite(decibels))
        return decibels > 0 ? 1 : 0;
    return std::clamp((decibels + 50.0) / 50.0, 0.0, 1.0);
}

bool VoiceRecorder::start()
{
    if (m_isRecording)
        return false;
    setError(std::nullopt);
    VoiceInput::Failure failure = VoiceInput::Failure::None;
    QAudioFormat format;
    QIODevice *device = m_input->start(format, failure);
    // append() divides by the frame size and the channel count, so neither may be zero.
    if (!device || !format.isValid() || format.channelCount() < 1 || format.bytesPerFrame() < 1) {
        // The input is stopped directly here: stopInput() would skip it, as neither flag is set
        // yet.
        if (device)
            m_input->stop();
        setError(failure == VoiceInput::Failure::Refused ? kVoiceRefused : kVoiceNotStarted);
        return false;
    }
    m_device = device;
    m_format = format;
    m_samples.clear();
    m_samples.reserve(size_t(kSampleRate * 10));
    m_meteredFrom = 0;
    m_resamplePosition = 0;
    m_partialFrame.clear();
    m_capturing = true;
    connect(device, &QIODevice::readyRead, this, &VoiceRecorder::capture);
    m_isRecording = true;
    Q_EMIT isRecordingChanged();
    setDuration(0);
    m_clock.cancel(m_ticker);
    m_ticker = m_clock.schedule(kMeteringPeriod, this, [this] { tick(); });
    return true;
}

void VoiceRecorder::capture()
{
    if (!m_device || !m_capturing)
        return;
    append(m_device->readAll());
}

// Input may arrive cut anywhere, so an incomplete last frame is kept for the next call: with
// 4-byte frames, 10 bytes give 2 frames and leave 2 bytes over.
void VoiceRecorder::append(const QByteArray &bytes)
{
    const QByteArray data = m_partialFrame + bytes;
    const int frameBytes = m_format.bytesPerFrame();
    const int sampleBytes = m_format.bytesPerSample();
    const qsizetype frames = data.size() / frameBytes;
    m_partialFrame = data.mid(frames * frameBytes);
    // Mono by the mean of the channels, then taken to 22,050 Hz by the nearest earlier frame.
    const double step = double(m_format.sampleRate()) / kSampleRate;
    // 120 s at 22,050 Hz is 2,646,000 samples.
    const size_t limit = size_t(kLongestTake * kSampleRate);
    while (m_resamplePosition < double(frames) && m_samples.size() < limit) {
        const char *frame = data.constData() + qsizetype(m_resamplePosition) * frameBytes;
        double sum = 0;
        for (int channel = 0; channel < m_format.channelCount(); ++channel)
            sum += voiceSampleAt(frame + channel * sampleBytes, m_format.sampleFormat());
        // Float input can go beyond ±1; clamped and scaled by 32767, the result fits 16 bits.
        const double mono = std::clamp(sum / m_format.channelCount(), -1.0, 1.0);
        m_samples.push_back(qint16(std::lround(mono * 32767.0)));
        m_resamplePosition += step;
    }
    // Carries the read position into the next chunk. From 48,000 Hz the step is about 2.177: a
    // chunk of 4 frames is read at 0 and 2.177, and the next position, 4.354, becomes 0.354.
    m_resamplePosition = std::max(0.0, m_resamplePosition - double(frames));
    if (m_samples.size() >= limit) {
        // The take ends by itself at its longest length; the user still finishes or cancels it.
        m_capturing = false;
        // m_isRecording is still true, so this does stop the input, and the samples stay for
        // finish().
        stopInput();
    }
}

void VoiceRecorder::tick()
{
    m_ticker = 0;
    if (!m_isRecording)
        return;
    capture();
    setDuration(takeSeconds());
    // Meters just the samples added since the last tick, by their mean square: a steady amplitude
    // of 0.1 has power 0.01, which is −20 dB and a level of 0.6.
    if (m_meteredFrom < m_samples.size()) {
        double power = 0;
        for (size_t i = m_meteredFrom; i < m_samples.size(); ++i) {
            const double value = m_samples[i] / 32768.0;
            power += value * value;
        }
        power /= double(m_samples.size() - m_meteredFrom);
        setLevel(levelOf(power > 0 ? 10.0 * std::log10(power) : -INFINITY));
        m_meteredFrom = m_samples.size();
    } else if (m_capturing) {
        setLevel(0);
    }
    // Each tick books the next. Once the take is full the ticks end, and the last length and level
    // stay published until it is finished or cancelled.
    if (m_capturing)
        m_ticker = m_clock.schedule(kMeteringPeriod, this, [this] { tick(); });
}

QCoro::Task<std::optional<ChatOutgoingMedia>> VoiceRecorder::finish()
{
    if (!m_isRecording) {
        cleanup();
        co_return std::nullopt;
    }
    // Takes in what the device still holds, before stopInput() lets go of it.
    capture();
    const double seconds = takeSeconds();
    stopInput();
    // The length is read before this move and the move comes before cleanup(), which empties
    // m_samples. From cleanup() on only locals are used, so a new take can start while this one is
    // encoded.
    std::vector<qint16> samples = std::move(m_samples);
    cleanup();
    // The limit is 13,230 samples; a take of exactly that length is kept.
    if (seconds < kShortestTake)
        co_return std::nullopt;

    const QString file = MediaPreparation::workFile(QStringLiteral("m4a"));
    QCoro::Task<QByteArray> encoding = PoolWork::run([samples = std::move(samples), file]() -> QByteArray {
        QByteArray data;
        try {
            FFmpegMedia::encodeVoice(samples, kSampleRate, kBitRate, file);
            QFile encoded(file);
            if (encoded.open(QIODevice::ReadOnly))
                data = encoded.readAll();
        } catch (const MediaError &) {
        }
        // The work file goes after a MediaError too, and the empty array then tells the caller
        // that encoding failed.
        QFile::remove(file);
        return data;
    });
    const QByteArray data = co_await std::move(encoding);
    if (data.isEmpty())
        co_return std::nullopt;
    ChatOutgoingMedia media;
    media.kind = PLMediaKind::Audio;
    media.data = data;
    media.mime = QStringLiteral("audio/mp4");
    media.durationMs = qint64(seconds * 1000);
    co_return media;
}

void VoiceRecorder::cancel()
{
    stopInput();
    cleanup();
}

// Can run twice for one take, at the longest length and again at its end, so an input must accept
// a repeated stop().
void VoiceRecorder::stopInput()
{
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = nullptr;
    if (m_capturing || m_isRecording)
        m_input->stop();
    m_capturing = false;
}

void VoiceRecorder::cleanup()
{
    m_clock.cancel(m_ticker);
    m_ticker = 0;
    m_samples.clear();
    m_samples.shrink_to_fit();
    m_partialFrame.clear();
    m_device = nullptr;
    m_capturing = false;
    // Listeners are told just when a take was open, and they still read its last duration and
    // level, which are reset afterwards.
    if (m_isRecording) {
        m_isRecording = false;
        Q_EMIT isRecordingChanged();
    }
    setDuration(0);
    setLevel(0);
}

void VoiceRecorder::setError(std::optional<QString> text)
{
    if (m_error == text)
        return;
    m_error = std::move(text);
    Q_EMIT errorChanged();
}

void VoiceRecorder::setDuration(double value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    Q_EMIT durationChanged();
}

void VoiceRecorder::setLevel(double value)
{
    if (m_level == value)
        return;
    m_level = value;
    Q_EMIT levelChanged();
}
