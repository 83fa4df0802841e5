/*
 * Turns one boat, its track and the course into finished texts, so that drawing the card needs no
 * arithmetic. An unset playbackAt means live; a set one moves the end of the averages, the head of
 * the "now" column and the distance to the next mark to the replayed moment. Current speed and
 * course come from the boat itself, the averages from its track.
 */
#include "Regatta/UI/RaceBoatCard.h"

#include "Regatta/RaceMath.h"
#include "Regatta/UI/RaceTexts.h"

using namespace Qt::StringLiterals;

namespace {

/** Where the boat heads for `target`: its mark, or the middle of the finish line; none when the course has no such mark. */
std::optional<RacePoint> targetPoint(const RegattaTarget &target, const RaceCourse &course)
{
    // The finish is a line, so its two ends are averaged: latitudes 46.10 and 46.20 give 46.15. A
    // course that finishes where it started takes the ends of the start line.
    if (target.kind == u"finish") {
        const RaceLine &line = course.finishUsesStart ? course.startLine : course.finishLine;
        return RacePoint{(line.a.lat + line.b.lat) / 2, (line.a.lng + line.b.lng) / 2};
    }
    for (const RaceMark &mark : course.marks) {
        if (mark.id == target.id)
            return RacePoint{mark.lat, mark.lng};
    }
    return std::nullopt;
}

} // namespace

RaceBoatCard RaceBoatCard::of(const RegattaBoat &boat, const RaceTrack *track, const RaceCourse &course,
                              const std::optional<double> &playbackAt, double nowMs)
{
    RaceBoatCard card;
    card.vesselId = boat.vesselId;
    card.name = boat.name;
    card.skipper = boat.skipper.value_or(QString());
    // a replayed boat is never live, whatever the server said of it
    card.live = !playbackAt && boat.online;
    if (card.live)
        card.time = u"LIVE"_s;
    else
        card.time = RaceTexts::clock(boat.timestamp ? std::optional<double>(double(*boat.timestamp)) : std::nullopt);

    // Both averaging windows end here: in a replay standing at 14:00, the long one covers 13:00 to
    // 14:00.
    const double until = playbackAt.value_or(nowMs);
    using RaceTexts::Turn;
    card.sogNow = RaceTexts::figure(boat.sog);
    card.sog30 = RaceTexts::figure(RaceMath::averageSog(track, kShortWindow, until));
    card.sog60 = RaceTexts::figure(RaceMath::averageSog(track, kLongWindow, until));
    card.cogNow = RaceTexts::course(boat.cog, Turn::withinTurn);
    card.cog30 = RaceTexts::course(RaceMath::averageCog(track, kShortWindow, until), Turn::withinTurn);
    card.cog60 = RaceTexts::course(RaceMath::averageCog(track, kLongWindow, until), Turn::withinTurn);
    card.nowColumn = playbackAt ? RaceTexts::clock(playbackAt) : u"LIVE"_s;
    std::optional<RegattaTarget> target = boat.nextTarget;
    if (target && playbackAt) {
        const std::optional<RacePoint> to = targetPoint(*target, course);
        // A missing latitude, longitude or mark clears the distance; otherwise the live one would
        // stand beside a replayed position.
        target->distanceNm = boat.lat && boat.lng && to ? std::optional(RaceMath::distanceNm({*boat.lat, *boat.lng}, *to))
                                                        : std::nullopt;
    }
    card.nextMark = RaceTexts::nextMark(target);
    return card;
}
