/*
 * Derives the replay bar's whole display from the race start, the tracks and the replay time, then
 * answers each control with a Move. Nothing is stored between calls: the caller applies the Move
 * and builds a new bar with of(), which is where the shown time is bounded.
 */
#include "Regatta/UI/RaceReplayBar.h"

#include "Regatta/RaceReplay.h"
#include "Regatta/UI/RaceTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

RaceReplayBar RaceReplayBar::of(double startsAt, const std::vector<RaceTrack> &tracks,
                                const std::optional<double> &playbackAt, bool playing)
{
    RaceReplayBar bar;
    bar.start = std::isfinite(startsAt) ? startsAt : 0;
    bar.end = std::max(bar.start, RaceReplay::end(bar.start, tracks));
    // With start and end both 1000 the slider runs from 1000 to 1001, and the bar is disabled.
    bar.sliderTo = std::max(bar.end, bar.start + 1);
    bar.enabled = bar.start < bar.end;
    if (!playbackAt) {
        bar.mode = Mode::live;
        bar.shown = bar.end;
        bar.centreText = u"Direct"_s;
    } else {
        bar.mode = playing ? Mode::playing : Mode::paused;
        const double at = std::isfinite(*playbackAt) ? *playbackAt : bar.start;
        // With a range of 1000 to 5000, a replay time of 7000 shows as 5000.
        bar.shown = std::min(std::max(at, bar.start), bar.end);
        bar.centreText = RaceTexts::dateAndTime(bar.shown);
    }
    bar.startText = RaceTexts::clock(bar.start);
    bar.endText = RaceTexts::clock(bar.end);
    return bar;
}

RaceReplayBar::Move RaceReplayBar::playPause(const std::optional<double> &playbackAt) const
{
    switch (mode) {
    case Mode::live:
        return {start, true};
    case Mode::paused:
        // At the end there is nothing left to play, so play begins again from the start.
        if (shown < end)
            return {playbackAt, true};
        return {start, true};
    case Mode::playing:
        break;
    }
    return {playbackAt, false};
}

RaceReplayBar::Move RaceReplayBar::backToStart() const
{
    return {start, false};
}

RaceReplayBar::Move RaceReplayBar::slide(double value, const std::optional<double> &playbackAt) const
{
    // Playback pauses even when the value is rejected.
    if (!std::isfinite(value))
        return {playbackAt, false};
    return {value, false};
}

RaceReplayBar::Move RaceReplayBar::backToLive()
{
    return {std::nullopt, false};
}
