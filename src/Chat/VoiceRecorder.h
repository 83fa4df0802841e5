#pragma once

#include "Chat/ChatRecords.h"
#include "Core/Clock.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtMultimedia/QAudioFormat>

#include <memory>
#include <optional>
#include <vector>

class QAudioSource;
class QIODevice;

/** Where a take's sound comes from: the default microphone, or a source a test feeds. */
class VoiceInput
{
public:
    enum class Failure { None, Refused, Failed };

    virtual ~VoiceInput() = default;
    /**
     * Starts capturing and returns the device the samples arrive on, in `format` (set by the
     * input); none with `failure` set when capture cannot start.
     */
    virtual QIODevice *start(QAudioFormat &format, Failure &failure) = 0;
    virtual void stop() = 0;
};

/** The default microphone through QAudioSource, asked for 22,050 Hz mono 16-bit when it takes it. */
class MicrophoneInput : public VoiceInput
{
public:
    MicrophoneInput();
    ~MicrophoneInput() override;
    QIODevice *start(QAudioFormat &format, Failure &failure) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSource> m_source;
};

/**
 * Records one voice note: the input's samples are kept as mono 16-bit at 22,050 Hz, the level
 * and length are published every 0.1 s on the clock, the take stops growing at 120 s, and
 * finish() encodes it off the main thread as AAC-LC at about 32 kbit/s in an MPEG-4 audio file.
 * Takes under 0.6 s are dropped. Main thread.
 */
class VoiceRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kBitRate = 32000;
    static constexpr double kLongestTake = 120;
    static constexpr double kShortestTake = 0.6;
    static constexpr std::chrono::milliseconds kMeteringPeriod{100};

    /** Records from `input`, the default microphone when none is given. */
    explicit VoiceRecorder(std::unique_ptr<VoiceInput> input = nullptr, Clock &clock = Clock::shared(),
                           QObject *parent = nullptr);
    ~VoiceRecorder() override;

    [[nodiscard]] bool isRecording() const { return m_isRecording; }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    /** Starts a take; false (with `error` set when it failed) when one runs or capture cannot start. */
    Q_INVOKABLE bool start();
    /** Ends the take and hands it over; none for a take under 0.6 s, a failed encoding or no take. */
    QCoro::Task<std::optional<ChatOutgoingMedia>> finish();
    /** Ends the take and throws it away. */
    Q_INVOKABLE void cancel();

    /** The level of an average power in dB: −50 dB and below give 0, 0 dB gives 1. */
    [[nodiscard]] static double levelOf(double decibels);

Q_SIGNALS:
    void isRecordingChanged();
    void durationChanged();
    void levelChanged();
    void errorChanged();

private:
    void capture();
    void append(const QByteArray &bytes);
    void tick();
    void stopInput();
    void cleanup();
    [[nodiscard]] double takeSeconds() const { return double(m_samples.size()) / kSampleRate; }
    void setError(std::optional<QString> text);
    void setDuration(double value);
    void setLevel(double value);

    std::unique_ptr<VoiceInput> m_input;
    Clock &m_clock;
    QPointer<QIODevice> m_device;
    QAudioFormat m_format;
    std::vector<qint16> m_samples;
    /** Where the samples since the last tick begin. */
    size_t m_meteredFrom = 0;
    /** The position of the input's rate conversion, in input frames per output sample. */
    double m_resamplePosition = 0;
    QByteArray m_partialFrame;
    Clock::TimerId m_ticker = 0;
    bool m_isRecording = false;
    bool m_capturing = false;
    double m_duration = 0;
    double m_level = 0;
    std::optional<QString> m_error;
};
