#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>
#include <vector>

class QImage;

/** On-device text recognition (Tesseract, French then English) with lines rebuilt from its boxes. */
namespace WaypointTextRecognition {

/** One recognised piece: its box in image fractions with the origin at the lower left, its text. */
struct Observation
{
    QRectF box;
    QString text;
};

/**
 * The pieces as lines, top first: a piece joins the first line whose centre lies within half
 * the larger of the two heights, pieces of a line go left to right joined by " | ", lines by
 * a line feed. Empty without a piece.
 */
[[nodiscard]] QString assembleLines(std::vector<Observation> observations);

/**
 * Asked on the recognising thread before the engine starts and then between the words it reads;
 * true stops the recognition.
 */
using StopAsked = std::function<bool()>;

/**
 * The text lines of `image` as pieces, in the engine's order; throws ImportError when the engine
 * cannot run, ImportCancelled once `stopAsked` answered true (it is not asked again).
 */
[[nodiscard]] std::vector<Observation> observe(const QImage &image, const StopAsked &stopAsked = {});

/** assembleLines() of observe(): the text of the image, empty when it holds none. */
[[nodiscard]] QString recognize(const QImage &image, const StopAsked &stopAsked = {});

} // namespace WaypointTextRecognition
