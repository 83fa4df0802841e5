#pragma once

#include "Core/JSONValue.h"
#include "Core/RegattaModels.h"
#include "Core/WeatherCatalog.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <chrono>
#include <optional>
#include <vector>

/**
 * What the race screen shows at a moment and how its replay moves: the boats live or placed on
 * their tracks at the replay time, the replay's end and step, and the local wind's model and
 * time. Pure: no state; times are epoch ms.
 */
namespace RaceReplay {

/** The wait between two ticks of the replay. */
inline constexpr std::chrono::milliseconds kTick{250};
/** A replay covers the tracks in about this many ticks... */
inline constexpr double kTicks = 600;
/** ...advancing at least this much race time per tick. */
inline constexpr double kLeastStepMs = 1000;
/** Where the map opens and the wind is looked for without any boat placed: off La Rochelle. */
inline constexpr double kDefaultLat = 46.16;
inline constexpr double kDefaultLon = -1.15;

/** Whether a track point's time can be a boat's time: finite and within the 64-bit range. */
[[nodiscard]] bool usableTime(double epochMs);

/** The first track of `vesselId` in `tracks`, or none. */
[[nodiscard]] const RaceTrack *trackOf(const std::vector<RaceTrack> &tracks, const QString &vesselId);

/**
 * The last point of `track` at or before `time` (RaceMath::point), passing over points whose
 * time is not usable; none before the first point or without a track.
 */
[[nodiscard]] std::optional<RaceTrackPoint> pointAt(const RaceTrack *track, double time);

/**
 * The boats the screen shows: the state's boats in the server's order without the hidden ones,
 * as reported while live; during a replay each placed on its track at `playbackAt` (time,
 * position, speed and course of that point, all absent without one) and offline.
 */
[[nodiscard]] std::vector<RegattaBoat> displayedBoats(const std::optional<RaceState> &state,
                                                      const std::vector<RaceTrack> &tracks,
                                                      const std::optional<double> &playbackAt,
                                                      const QSet<QString> &hidden);

/** The latest usable point time of every track, hidden boats included; `start` without any. */
[[nodiscard]] double end(double start, const std::vector<RaceTrack> &tracks);
/** The race time one tick moves: the span over kTicks rounded up, at least kLeastStepMs. */
[[nodiscard]] double step(double start, double end);

/** Where a tick leaves the replay: at `playbackAt`, or back to live (none) at the end. */
[[nodiscard]] std::optional<double> nextTick(double start, double end, const std::optional<double> &playbackAt);

/** A longitude brought into [-180, 180). */
[[nodiscard]] double wrappedLongitude(double lon);

struct Place
{
    double lat = kDefaultLat;
    double lon = kDefaultLon;
    friend bool operator==(const Place &, const Place &) = default;
};

/**
 * Where the local wind is looked for: the first displayed boat with a latitude (its longitude,
 * or -1.15 without one), else off La Rochelle; the longitude wrapped.
 */
[[nodiscard]] Place referencePoint(const std::vector<RegattaBoat> &displayed);

/**
 * The model shown for `place`: the first available one that covers it (on the circle: a box
 * across 180° counts), else the first of the list; none for an empty catalogue.
 */
[[nodiscard]] const WeatherModel *chooseModel(const WeatherCatalog &catalog, const Place &place);

/** `nowMs` kept within the model's forecast: lowered to its end, then raised to its start. */
[[nodiscard]] double weatherTime(const WeatherModel &model, double nowMs);

/** The arguments of the page's "weather" showing `model`'s wind at `time`. */
[[nodiscard]] JSONValue weatherOn(const WeatherCatalog &catalog, const WeatherModel &model, double time);
/** The arguments of the page's "weather" hiding it. */
[[nodiscard]] JSONValue weatherOff();

} // namespace RaceReplay
