#pragma once

#include "Shared/BoatState.h"

#include <QtCore/QString>

#include <deque>
#include <optional>

/** Where a new moment is placed and how the composer says so. Pure. */
namespace MomentPosition {

struct Coordinate
{
    double lat = 0;
    double lng = 0;
    friend bool operator==(const Coordinate &, const Coordinate &) = default;
};

/** Seconds either side of the capture time within which a recorded sample places the moment. */
inline constexpr qint64 kTraceWindowMs = 3'600'000;

/** The position of the sample nearest in time to `capturedAtMs` (the earlier one on a tie), within the window. */
[[nodiscard]] std::optional<Coordinate> nearestTracePoint(const std::deque<BoatSample> &samples, qint64 capturedAtMs);

/** The first position known: the trace point, the boat's, the tracker's fix, this computer's. */
[[nodiscard]] std::optional<Coordinate> resolve(const std::optional<Coordinate> &tracePoint, const BoatState &boat,
                                                const std::optional<Coordinate> &trackerFix,
                                                const std::optional<Coordinate> &computerFix);

/** "Pris aujourd'hui à 14:05 · au point de trace le plus proche", "… · position actuelle" or "… · position inconnue". */
[[nodiscard]] QString summary(qint64 capturedAtMs, qint64 nowMs, bool hasTracePoint, bool hasPosition);

/** Text and story trimmed; something to say (or a medium), a position, and nothing being prepared or recorded. */
[[nodiscard]] bool canSave(const QString &title, const QString &note, bool hasMedia, bool hasPosition, bool isPreparing,
                           bool isRecording);

/** The first `limit` characters as the user sees them (grapheme clusters). */
[[nodiscard]] QString limited(const QString &text, int limit);

} // namespace MomentPosition
