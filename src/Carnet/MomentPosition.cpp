/*
 * Decides where a new moment is placed, words that choice for the composer, and checks whether the
 * moment can be saved. nearestTracePoint() looks for a position near the capture time, and its
 * result is the first candidate of resolve(). The functions depend on their arguments and, for
 * dates, on the local time zone.
 */
#include "Carnet/MomentPosition.h"

#include "Core/Fmt.h"

#include <QtCore/QDateTime>
#include <QtCore/QTextBoundaryFinder>

#include <cstdlib>

std::optional<MomentPosition::Coordinate> MomentPosition::nearestTracePoint(const std::deque<BoatSample> &samples,
                                                                            qint64 capturedAtMs)
{
    const BoatSample *best = nullptr;
    qint64 bestDistance = 0;
    for (const BoatSample &sample : samples) {
        // Samples without a position are skipped, which is what allows lat and lon to be
        // dereferenced at the end.
        if (!sample.state.hasPosition())
            continue;
        const qint64 distance = std::llabs(sample.date.toMSecsSinceEpoch() - capturedAtMs);
        // For a capture at 14:05, samples at 13:20 and 15:00 are 45 and 55 minutes away, so 13:20
        // wins. The strict comparison keeps the sample met first on a tie.
        if (!best || distance < bestDistance) {
            best = &sample;
            bestDistance = distance;
        }
    }
    // The limit is inclusive: a sample exactly 3,600,000 ms (one hour) away still counts, one
    // millisecond more does not.
    if (!best || bestDistance > kTraceWindowMs)
        return std::nullopt;
    return Coordinate{*best->state.lat, *best->state.lon};
}

std::optional<MomentPosition::Coordinate> MomentPosition::resolve(const std::optional<Coordinate> &tracePoint,
                                                                  const BoatState &boat,
                                                                  const std::optional<Coordinate> &trackerFix,
                                                                  const std::optional<Coordinate> &computerFix)
{
    if (tracePoint)
        return tracePoint;
    if (boat.hasPosition())
        return Coordinate{*boat.lat, *boat.lon};
    if (trackerFix)
        return trackerFix;
    return computerFix;
}

QString MomentPosition::summary(qint64 capturedAtMs, qint64 nowMs, bool hasTracePoint, bool hasPosition)
{
    // Calendar dates are compared, not elapsed time: a moment taken at 23:50 and described at
    // 00:10 already gets the full date.
    const bool today = QDateTime::fromMSecsSinceEpoch(capturedAtMs).date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
    const QString time = today ? QStringLiteral("aujourd'hui à ") + Fmt::hourMinute(capturedAtMs) : Fmt::dateTime(capturedAtMs);
    if (!hasPosition)
        return QStringLiteral("Pris ") + time + QStringLiteral(" · position inconnue");
    return QStringLiteral("Pris ") + time + QStringLiteral(" · ")
        + (hasTracePoint ? QStringLiteral("au point de trace le plus proche") : QStringLiteral("position actuelle"));
}

bool MomentPosition::canSave(const QString &title, const QString &note, bool hasMedia, bool hasPosition,
                             bool isPreparing, bool isRecording)
{
    // Text made only of spaces does not count as content, but a medium alone is enough.
    const bool hasContent = !title.trimmed().isEmpty() || !note.trimmed().isEmpty() || hasMedia;
    return hasContent && hasPosition && !isPreparing && !isRecording;
}

QString MomentPosition::limited(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        // Cutting at a grapheme boundary keeps an emoji or an accented letter whole, even when it
        // spans several UTF-16 units. With limit 3, "abcd" stops at position 3 and gives "abc",
        // while "abc" is returned as it is.
        if (++count == limit)
            return finder.position() < text.size() ? text.left(finder.position()) : text;
    }
    return text;
}
