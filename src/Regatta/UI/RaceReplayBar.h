#pragma once

#include "Regatta/RaceModels.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The replay bar of the race screen: where the replay stands between the race start and the
 * latest track point, and what each of its controls does to the store's replay time and the
 * screen's `playing`. Pure: the moves are applied by the caller.
 */
struct RaceReplayBar
{
    /** The replay states: live (no replay time), paused, playing. */
    enum class Mode { live, paused, playing };

    double start = 0;
    /** The latest track point, or the start when none lies after it. */
    double end = 0;
    /** The slider's upper bound: never equal to its lower one. */
    double sliderTo = 1;
    /** The moment shown: the end while live, else the replay time kept within start … end. */
    double shown = 0;
    Mode mode = Mode::live;
    /** The controls answer only when some track point lies after the start. */
    bool enabled = false;
    QString startText;
    QString endText;
    /** "Direct" while live, else the shown time's date and time with seconds. */
    QString centreText;

    [[nodiscard]] bool live() const { return mode == Mode::live; }
    [[nodiscard]] bool playing() const { return mode == Mode::playing; }

    /** The bar of a race starting at `startsAt` with `tracks`, the replay time and `playing`. */
    static RaceReplayBar of(double startsAt, const std::vector<RaceTrack> &tracks,
                            const std::optional<double> &playbackAt, bool playing);

    /** What a control leaves: the store's replay time (none is live) and `playing`. */
    struct Move
    {
        std::optional<double> playbackAt;
        bool playing = false;
        friend bool operator==(const Move &, const Move &) = default;
    };

    /** Play from the start when live or at the end, on from the shown time when paused; pause when playing. */
    [[nodiscard]] Move playPause(const std::optional<double> &playbackAt) const;
    [[nodiscard]] Move backToStart() const;
    /** Paused at the slider's value (shown within start … end); a value that is no number leaves the replay time. */
    [[nodiscard]] Move slide(double value, const std::optional<double> &playbackAt) const;
    [[nodiscard]] static Move backToLive();
};
