#include "Regatta/UI/RaceBoatCard.h"

#include "Regatta/RaceMath.h"
#include "Regatta/UI/RaceTexts.h"

using namespace Qt::StringLiterals;

RaceBoatCard RaceBoatCard::of(const RegattaBoat &boat, const RaceTrack *track, const std::optional<double> &playbackAt,
                              double nowMs)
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

    const double until = playbackAt.value_or(nowMs);
    using RaceTexts::Turn;
    card.sogNow = RaceTexts::figure(boat.sog);
    card.sog30 = RaceTexts::figure(RaceMath::averageSog(track, kShortWindow, until));
    card.sog60 = RaceTexts::figure(RaceMath::averageSog(track, kLongWindow, until));
    card.cogNow = RaceTexts::course(boat.cog, Turn::withinTurn);
    card.cog30 = RaceTexts::course(RaceMath::averageCog(track, kShortWindow, until), Turn::withinTurn);
    card.cog60 = RaceTexts::course(RaceMath::averageCog(track, kLongWindow, until), Turn::withinTurn);
    card.nextMark = RaceTexts::nextMark(boat.nextTarget);
    return card;
}
