// Media preparation speed: a 4,000 by 3,000 JPEG taken to the photo sent (goal: under 300 ms),
// and a 30 s 1080p film re-encoded for sending (goal: faster than real time, the "realtime"
// counter above 1). The inputs are made once, before the runs; the film needs ffmpeg.

#include "Chat/MediaPreparation.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Builds one photo and one film on first use, keeps them in a temporary folder shared by both, and
// times MediaPreparation on each. The inputs are function-local statics, so the work of making
// them happens once even though the library may call a benchmark function several times to settle
// its iteration count. An empty path stands for an input that could not be made; each benchmark
// checks for it before its loop and reports an error instead of a time. The folder is removed when
// the program exits.
QTemporaryDir &benchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString photoInput()
{
    static const QString path = [] {
        const QString file = benchFolder().filePath(QStringLiteral("photo.jpg"));
        // A QImage made this way starts with undefined pixels; the gradient below covers the whole
        // rectangle, so the encoded file is the same from run to run.
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(20, 60, 160));
        gradient.setColorAt(1, QColor(240, 200, 40));
        painter.fillRect(image.rect(), gradient);
        // The remainders keep each 100-pixel square inside the image, since the largest corner is
        // 3899 by 2899. For i = 50 the square lies at (950, 2650) with hue 50.
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRect((i * 97) % 3900, (i * 53) % 2900, 100, 100), QColor::fromHsv((i * 37) % 360, 200, 200));
        painter.end();
        QImageWriter writer(file);
        writer.setQuality(90);
        return writer.write(image) ? file : QString();
    }();
    return path;
}

QString filmInput()
{
    static const QString path = [] {
        const QString file = benchFolder().filePath(QStringLiteral("film.mp4"));
        QProcess ffmpeg;
        // The 30 after -t sets the length of both generated tracks and must agree with the 30.0 in
        // the "realtime" counter.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"),
                                 QStringLiteral("30"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                 QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), file});
        // A missing ffmpeg, a run longer than ten minutes or a nonzero exit code all give the
        // empty path, which stays cached like a good one.
        const bool made = ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
        return made ? file : QString();
    }();
    return path;
}

const std::atomic<bool> kBenchNotCancelled{false};

void BM_Photo4000x3000(benchmark::State &state)
{
    const QString input = photoInput();
    if (input.isEmpty()) {
        state.SkipWithError("the photo could not be made");
        return;
    }
    for (auto _ : state) {
        const ChatOutgoingMedia media = MediaPreparation::prepareImageFile(input, kBenchNotCancelled);
        benchmark::DoNotOptimize(media.data.size());
    }
}

void BM_Film30s1080p(benchmark::State &state)
{
    const QString input = filmInput();
    if (input.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        // Each iteration prepares a fresh copy under a work file name, so the cached input itself
        // is never handed over; the copying stays out of the measured time.
        state.PauseTiming();
        const QString copy = MediaPreparation::workFile(QStringLiteral("mp4"));
        QFile::copy(input, copy);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const ChatOutgoingMedia media = MediaPreparation::prepareMovie(copy, kBenchNotCancelled);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        benchmark::DoNotOptimize(media.data.size());
    }
    // Seconds of film prepared per second of work: two iterations taking 20 s in total give 30 × 2
    // / 20 = 3.
    state.counters["realtime"] = 30.0 * double(state.iterations()) / seconds;
}

} // namespace

BENCHMARK(BM_Photo4000x3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The count is fixed because one iteration encodes a whole film.
BENCHMARK(BM_Film30s1080p)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // image format plugins
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
