/*
 * Drives VoiceRecorder with an input whose samples, format and failures the test decides, and
 * checks the take, the meter and the error texts that come out. After start(), samples go into the
 * fed device, readyRead tells the recorder to take them, and advancing the virtual time ends a
 * metering period. finish() then waits for the encoded take, or for nothing if it was too short,
 * while cancel() drops it. The recorder owns its input, so the two sides share a log that both the
 * fixture and the input keep alive.
 */
#include "Chat/VoiceRecorder.h"

#include "MediaFixtures.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

/** A device the test fills with samples; reading takes what was fed. */
class FedDevice : public QIODevice
{
public:
    // Opened once and left open, since QIODevice refuses reads on a closed device and the same
    // device serves successive takes.
    FedDevice() { open(QIODevice::ReadOnly); }
    void feed(const QByteArray &bytes)
    {
        // The bytes must be in place before the signal, because a directly connected reader takes
        // them during the emit.
        m_pending += bytes;
        Q_EMIT readyRead();
    }
    [[nodiscard]] bool isSequential() const override { return true; }
    // The base class counts what QIODevice has already buffered; leaving it out would under-report
    // what can be read.
    [[nodiscard]] qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands out at most what is pending. An empty device gives 0, which on a sequential device
        // means "nothing yet", where -1 would report an error or the end.
        const qint64 count = std::min<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(count));
        m_pending.remove(0, count);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

/** The state a test reads of its input, alive after the recorder that owns the input is gone. */
struct InputLog
{
    VoiceInput::Failure failure = VoiceInput::Failure::None;
    QAudioFormat format;
    FedDevice device;
    int starts = 0;
    int stops = 0;
};

// Starts and stops are counted in the shared log rather than here, because the recorder holds the
// only pointer to this object.
class FedInput : public VoiceInput
{
public:
    explicit FedInput(std::shared_ptr<InputLog> log)
        : m_log(std::move(log))
    {
    }
    QIODevice *start(QAudioFormat &format, Failure &failure) override
    {
        // Counted before the failure check, so refused attempts count too. On failure the format
        // is left untouched; on success the returned device still belongs to the log, not to the
        // caller.
        ++m_log->starts;
        failure = m_log->failure;
        if (failure != Failure::None)
            return nullptr;
        format = m_log->format;
        return &m_log->device;
    }
    void stop() override { ++m_log->stops; }

private:
    std::shared_ptr<InputLog> m_log;
};

// The defaults equal the rate and channel count expected of the encoded take, so only tests that
// ask for another format exercise the conversion.
QAudioFormat voiceFormat(int rate = 22050, int channels = 1, QAudioFormat::SampleFormat sample = QAudioFormat::Int16)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sample);
    return format;
}

/** `seconds` of a square wave of `amplitude` (0 to 1) in `format`. */
QByteArray voiceSquare(const QAudioFormat &format, double seconds, double amplitude)
{
    // Rounded to whole frames: 3.4567 s at 22050 Hz is 76220.235, so 76220 frames.
    const qint64 frames = qint64(std::llround(seconds * format.sampleRate()));
    QByteArray bytes;
    bytes.reserve(frames * format.bytesPerFrame());
    for (qint64 i = 0; i < frames; ++i) {
        // The sign flips every 20 frames. In a square wave each sample has the full amplitude, so
        // the RMS level equals the amplitude and the expected meter reading can be worked out
        // exactly.
        const double value = (i / 20) % 2 == 0 ? amplitude : -amplitude;
        // Every channel gets the same value, so mixing down to mono keeps the level. Samples are
        // written as Float or else as 16-bit integers, so callers should use only those two
        // formats.
        for (int c = 0; c < format.channelCount(); ++c) {
            if (format.sampleFormat() == QAudioFormat::Float) {
                const float f = float(value);
                bytes.append(reinterpret_cast<const char *>(&f), sizeof f);
            } else {
                const qint16 s = qint16(std::lround(value * 32767));
                bytes.append(reinterpret_cast<const char *>(&s), sizeof s);
            }
        }
    }
    return bytes;
}

class VoiceRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousCache = qgetenv("XDG_CACHE_HOME");
        // Redirected before the recorder is made, so its working files land in the temporary
        // directory, where the tests can check that they are removed.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path()));
        log->format = voiceFormat();
        recorder = std::make_unique<VoiceRecorder>(std::make_unique<FedInput>(log));
    }
    void TearDown() override
    {
        // The recorder goes while the cache path still points at the temporary directory, so any
        // clean-up it does happens there.
        recorder.reset();
        qputenv("XDG_CACHE_HOME", previousCache);
    }

    // The small margin in the loop guards against rounding: ten additions of 0.1 give slightly
    // less than 1.0, which would otherwise cause an eleventh step and one metering period too
    // many. The last block is cut to what remains, so 0.25 s is fed as 0.1, 0.1 and 0.05.
    void record(double seconds, double amplitude = 0.3)
    {
        // Fed in steps of 0.1 s, as a sound card delivers it between two meter readings.
        for (double fed = 0; fed < seconds - 1e-9; fed += 0.1) {
            log->device.feed(voiceSquare(log->format, std::min(0.1, seconds - fed), amplitude));
            time.advance(VoiceRecorder::kMeteringPeriod);
        }
    }
    // Encoding a two-minute take is real work on a worker: under a loaded machine it may take
    // longer than the usual hang guard.
    std::optional<ChatOutgoingMedia> finish(std::chrono::milliseconds guard = TestAsync::kGuard)
    {
        return TestAsync::await(recorder->finish(), guard);
    }

    TestAsync::VirtualTime time;
    QTemporaryDir dir;
    QByteArray previousCache;
    std::shared_ptr<InputLog> log = std::make_shared<InputLog>();
    std::unique_ptr<VoiceRecorder> recorder;
};

TEST_F(VoiceRecorderTest, TakeIsEncodedAsSmallMonoAACInMPEG4)
{
    ASSERT_TRUE(recorder->start());
    EXPECT_TRUE(recorder->isRecording());
    // The whole take arrives at once while the clock moves by a single metering period, so the
    // duration below must come from the samples received and not from elapsed time.
    log->device.feed(voiceSquare(log->format, 3.4567, 0.3));
    time.advance(VoiceRecorder::kMeteringPeriod);
    EXPECT_NEAR(recorder->duration(), 3.4567, 1e-3);

    const std::optional<ChatOutgoingMedia> take = finish();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->kind, PLMediaKind::Audio);
    EXPECT_EQ(take->mime, QStringLiteral("audio/mp4"));
    // Truncated, not rounded: 76220 frames at 22050 Hz last 3456.69 ms.
    EXPECT_EQ(take->durationMs, 3456);
    EXPECT_FALSE(take->width);
    EXPECT_FALSE(take->poster);
    EXPECT_FALSE(take->previewData);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->duration(), 0);
    EXPECT_EQ(log->stops, 1);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("media-work"))).isEmpty()) << "the take's file is removed";

    // The skip leaves the test at this point, so everything above is still checked on machines
    // without the tool.
    if (!MediaFixtures::haveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    const QJsonObject probed = MediaFixtures::probe(take->data, QStringLiteral("m4a"));
    EXPECT_TRUE(probed.value(u"format").toObject().value(u"format_name").toString().contains(u"m4a"));
    const QJsonObject audio = MediaFixtures::stream(probed, QStringLiteral("audio"));
    EXPECT_EQ(audio.value(u"codec_name").toString(), QStringLiteral("aac"));
    EXPECT_EQ(audio.value(u"profile").toString(), QStringLiteral("LC"));
    EXPECT_EQ(audio.value(u"sample_rate").toString(), QStringLiteral("22050"));
    EXPECT_EQ(audio.value(u"channels").toInt(), 1);
    EXPECT_NEAR(audio.value(u"duration").toString().toDouble(), 3.4567, 0.1);
    // Average over the whole file, container included. For this length the bounds correspond to
    // roughly 8.6 and 20.7 kB.
    const double bitRate = take->data.size() * 8 / 3.4567;
    EXPECT_GT(bitRate, 20000);
    EXPECT_LT(bitRate, 48000);
}

// The limit lies above 0.5 s and no higher than 0.6 s. A dropped take gives no media and leaves
// the recorder ready for the next start.
TEST_F(VoiceRecorderTest, ShortestTakeIsKeptAndShorterDropped)
{
    ASSERT_TRUE(recorder->start());
    record(0.5);
    EXPECT_FALSE(finish());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->duration(), 0);

    ASSERT_TRUE(recorder->start());
    record(0.6);
    const std::optional<ChatOutgoingMedia> take = finish();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->durationMs, 600);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("media-work"))).isEmpty());
}

TEST_F(VoiceRecorderTest, AnyInputFormatIsTakenToMono22050Hz)
{
    // Changing the format after the recorder exists still works, because the input reports it only
    // when started.
    log->format = voiceFormat(48000, 2, QAudioFormat::Float);
    ASSERT_TRUE(recorder->start());
    record(2.0);
    // 96000 stereo frames at 48 kHz make 2 s; counting single samples instead of frames would give
    // 4 s.
    EXPECT_NEAR(recorder->duration(), 2.0, 0.001);
    const std::optional<ChatOutgoingMedia> take = finish();
    ASSERT_TRUE(take);
    EXPECT_NEAR(double(*take->durationMs), 2000, 1);
}

TEST_F(VoiceRecorderTest, MeterFollowsTheLevelEveryTenthOfASecond)
{
    ASSERT_TRUE(recorder->start());
    QList<double> levels;
    QObject::connect(recorder.get(), &VoiceRecorder::levelChanged, [&] { levels.append(recorder->level()); });
    // An amplitude of 10^(-25/20), about 0.056, is -25 dB, halfway along the meter's range of -50
    // to 0 dB, hence 0.5.
    log->device.feed(voiceSquare(log->format, 0.1, std::pow(10.0, -25.0 / 20.0)));
    EXPECT_EQ(recorder->level(), 0) << "nothing is published before the period ends";
    time.advance(VoiceRecorder::kMeteringPeriod);
    EXPECT_NEAR(recorder->level(), 0.5, 0.01);
    log->device.feed(voiceSquare(log->format, 0.1, 1.0));
    time.advance(VoiceRecorder::kMeteringPeriod);
    EXPECT_NEAR(recorder->level(), 1.0, 0.01);
    log->device.feed(voiceSquare(log->format, 0.1, 0.0));
    time.advance(VoiceRecorder::kMeteringPeriod);
    EXPECT_EQ(recorder->level(), 0);
    EXPECT_EQ(levels.size(), 3);
    // The connected lambda refers to the local list, so the take is ended before that list goes
    // out of scope.
    recorder->cancel();
}

// The scale is linear, (dB + 50) / 50, and clamped below: -25 gives 0.5 and -80 gives 0. Negative
// infinity is the logarithm of complete silence and must give 0 as well.
TEST(VoiceRecorderLevel, MapsMinus50To0DecibelsOnto0To1)
{
    EXPECT_EQ(VoiceRecorder::levelOf(-80), 0);
    EXPECT_EQ(VoiceRecorder::levelOf(-50), 0);
    EXPECT_EQ(VoiceRecorder::levelOf(-25), 0.5);
    EXPECT_EQ(VoiceRecorder::levelOf(0), 1);
    EXPECT_EQ(VoiceRecorder::levelOf(-INFINITY), 0);
}

TEST_F(VoiceRecorderTest, TakeStopsGrowingAt120sAndWaitsForTheUser)
{
    ASSERT_TRUE(recorder->start());
    // Feeds 125 s, five more than a take can hold; the surplus must not lengthen it. Reaching the
    // limit stops the input but not the recording state, which lasts until finish() or cancel().
    for (int second = 0; second < 125; ++second) {
        log->device.feed(voiceSquare(log->format, 1.0, 0.2));
        time.advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(recorder->duration(), 120);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(log->stops, 1) << "the input stops at the limit";
    const std::optional<ChatOutgoingMedia> take = finish(std::chrono::minutes(2));
    ASSERT_TRUE(take);
    EXPECT_EQ(take->durationMs, 120000);
    // Over 120 s this bound amounts to 40 kbit/s.
    EXPECT_LT(take->data.size(), 600'000);
}

TEST_F(VoiceRecorderTest, StartWhileRecordingChangesNothing)
{
    ASSERT_TRUE(recorder->start());
    record(1.0);
    // The second start is refused before the input is touched, so the count stays at 1 and the
    // second already recorded is kept.
    EXPECT_FALSE(recorder->start());
    EXPECT_EQ(log->starts, 1);
    EXPECT_NEAR(recorder->duration(), 1.0, 1e-3);
    EXPECT_TRUE(recorder->isRecording());
    recorder->cancel();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->duration(), 0);
    EXPECT_EQ(recorder->level(), 0);
}

struct StartFailureCase
{
    const char *name;
    VoiceInput::Failure failure;
    const char *text;
};

class VoiceStartFailure : public VoiceRecorderTest, public ::testing::WithParamInterface<StartFailureCase>
{
};

TEST_P(VoiceStartFailure, SaysSoInFrenchAndStaysIdle)
{
    log->failure = GetParam().failure;
    EXPECT_FALSE(recorder->start());
    EXPECT_EQ(recorder->errorText(), QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(recorder->isRecording());
    // On an idle recorder cancel() and finish() have nothing to act on, and neither may clear the
    // error text.
    recorder->cancel();
    EXPECT_FALSE(finish());
    EXPECT_EQ(recorder->errorText(), QString::fromUtf8(GetParam().text)) << "the text stays until the next start";

    // The input reads the failure on each start, so the same recorder can succeed on a retry, and
    // that start clears the text.
    log->failure = VoiceInput::Failure::None;
    EXPECT_TRUE(recorder->start());
    EXPECT_TRUE(recorder->errorText().isEmpty());
    recorder->cancel();
}

// The texts are compared character by character, including their apostrophes: the first uses the
// typographic form, the second the straight one.
INSTANTIATE_TEST_SUITE_P(
    Inputs, VoiceStartFailure,
    ::testing::Values(StartFailureCase{"microphone_refused", VoiceInput::Failure::Refused,
                                       "Micro refusé. Autorisez-le dans les réglages de l’appareil pour envoyer un vocal."},
                      StartFailureCase{"capture_failed", VoiceInput::Failure::Failed,
                                       "L'enregistrement n'a pas démarré."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
