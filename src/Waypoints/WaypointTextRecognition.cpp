#include "WaypointTextRecognition.h"

#include "Waypoints/ImportError.h"

#include <QtGui/QImage>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// From libgomp, which the recognition engine brings along; declared here so that this file
// needs no OpenMP compile flags.
extern "C" void omp_set_dynamic(int dynamic);

namespace WaypointTextRecognition {

namespace {

const QString kRecognitionUnavailable =
    QStringLiteral("La reconnaissance de texte n’est pas disponible sur cet ordinateur.");

/** The engine's view of a stop request: asked between words, never again once it said yes. */
struct RecognitionStop
{
    const StopAsked &asked;
    bool stopped = false;

    bool operator()()
    {
        if (!stopped && asked)
            stopped = asked();
        return stopped;
    }

    static bool engineAsks(void *self, int /*words*/) { return (*static_cast<RecognitionStop *>(self))(); }
};

struct RecognisedLine
{
    double centre = 0;
    double height = 0;
    std::vector<std::pair<double, QString>> pieces;
};

} // namespace

QString assembleLines(std::vector<Observation> observations)
{
    std::stable_sort(observations.begin(), observations.end(), [](const Observation &a, const Observation &b) {
        return a.box.center().y() > b.box.center().y();
    });
    std::vector<RecognisedLine> lines;
    for (const Observation &observation : observations) {
        const double centre = observation.box.center().y();
        const double height = observation.box.height();
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const RecognisedLine &l) {
            return std::abs(l.centre - centre) < std::max(l.height, height) / 2;
        });
        if (line != lines.end())
            line->pieces.emplace_back(observation.box.left(), observation.text);
        else
            lines.push_back({centre, height, {{observation.box.left(), observation.text}}});
    }
    QStringList out;
    for (RecognisedLine &line : lines) {
        std::stable_sort(line.pieces.begin(), line.pieces.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList texts;
        for (const auto &piece : line.pieces)
            texts.append(piece.second);
        out.append(texts.join(QStringLiteral(" | ")));
    }
    return out.join(u'\n');
}

std::vector<Observation> observe(const QImage &image, const StopAsked &stopAsked)
{
    RecognitionStop stop{stopAsked};
    if (stop())
        throw ImportCancelled();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0)
        return {};
    // The engine asks OpenMP for a fixed team; on a busy machine the spinning team runs several
    // times slower than one thread. Dynamic teams shrink with the load average.
    omp_set_dynamic(1);
    tesseract::TessBaseAPI api;
    // No dictionary: the engine must not "correct" coordinates into words.
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file"};
    std::vector<std::string> values{"0", "0", "/dev/null"};
    if (api.Init(nullptr, "fra+eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        throw ImportError(kRecognitionUnavailable);
    if (stop()) // the page's layout, read first, is not stopped by the engine
        throw ImportCancelled();
    api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    api.SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &RecognitionStop::engineAsks;
    monitor.cancel_this = &stop;
    const int failed = api.Recognize(&monitor);
    if (stop.stopped)
        throw ImportCancelled();
    if (failed != 0)
        throw ImportError(kRecognitionUnavailable);
    std::vector<Observation> out;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return out;
    const auto level = tesseract::RIL_TEXTLINE;
    const double width = rgb.width();
    const double height = rgb.height();
    do {
        const std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !it->BoundingBox(level, &left, &top, &right, &bottom))
            continue;
        const QString piece = QString::fromUtf8(text.get()).trimmed();
        if (piece.isEmpty())
            continue;
        out.push_back({QRectF(left / width, 1 - bottom / height, (right - left) / width, (bottom - top) / height), piece});
    } while (it->Next(level));
    return out;
}

QString recognize(const QImage &image, const StopAsked &stopAsked)
{
    return assembleLines(observe(image, stopAsked));
}

} // namespace WaypointTextRecognition
