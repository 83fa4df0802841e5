#pragma once

#include "Core/RegattaModels.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QString>

#include <optional>

/**
 * The texts of the boat card over the race map: who the boat is, the moment of its shown
 * position, its speed and course now and over the last 30 and 60 minutes, its next mark.
 */
struct RaceBoatCard
{
    QString vesselId;
    QString name;
    /** Empty without a skipper. */
    QString skipper;
    /** "LIVE", the short time of the shown position, or "—". */
    QString time;
    /** Whether `time` reads "LIVE" (drawn green). */
    bool live = false;
    /** The head of the "now" column: "LIVE", or during a replay the replayed time it shows. */
    QString nowColumn;
    QString sogNow, sog30, sog60;
    QString cogNow, cog30, cog60;
    /**
     * Empty without a next mark. During a replay its distance is the replayed position's to
     * that mark (the server gives the live one), none where the replay has no position.
     */
    QString nextMark;

    /** The figures' mean windows, in minutes. */
    static constexpr double kShortWindow = 30;
    static constexpr double kLongWindow = 60;

    /**
     * The card of the displayed boat `boat` with its track (none without one) on `course`, at
     * the store's replay time `playbackAt` or, live, at `nowMs`: the means cover the minutes up
     * to that time.
     */
    static RaceBoatCard of(const RegattaBoat &boat, const RaceTrack *track, const RaceCourse &course,
                           const std::optional<double> &playbackAt, double nowMs);
};
