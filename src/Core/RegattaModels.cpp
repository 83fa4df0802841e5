#include "Core/RegattaModels.h"

#include "Core/JSONEncode.h"

RegattaTarget RegattaTarget::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name"), o.required<QString>("kind"),
            o.optional<double>("distanceNm")};
}

JSONValue RegattaTarget::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"kind", kind}, {"distanceNm", distanceNm}});
}

size_t qHash(const RegattaTarget &target, size_t seed)
{
    // Adding 0.0 turns -0 into 0, so equal distances give equal hashes.
    return qHashMulti(seed, target.id, target.name, target.kind, target.distanceNm.has_value(),
                      target.distanceNm.value_or(0) + 0.0);
}

RegattaBoat RegattaBoat::decode(const JSONDecode::Object &o)
{
    RegattaBoat boat;
    boat.vesselId = o.required<QString>("vesselId");
    boat.name = o.required<QString>("name");
    boat.skipper = o.optional<QString>("skipper");
    boat.timestamp = o.optional<qint64>("timestamp");
    boat.lat = o.optional<double>("lat");
    boat.lng = o.optional<double>("lng");
    boat.sog = o.optional<double>("sog");
    boat.cog = o.optional<double>("cog");
    boat.online = o.required<bool>("online");
    boat.progressIndex = o.required<qint64>("progressIndex");
    boat.finishedAt = o.optional<qint64>("finishedAt");
    boat.rank = o.optional<qint64>("rank");
    boat.gapToLeaderNm = o.optional<double>("gapToLeaderNm");
    boat.nextTarget = o.optional<RegattaTarget>("nextTarget");
    return boat;
}

JSONValue RegattaBoat::toJSON() const
{
    return JSONEncode::object({{"vesselId", vesselId},
                               {"name", name},
                               {"skipper", skipper},
                               {"timestamp", timestamp},
                               {"lat", lat},
                               {"lng", lng},
                               {"sog", sog},
                               {"cog", cog},
                               {"online", online},
                               {"progressIndex", progressIndex},
                               {"finishedAt", finishedAt},
                               {"rank", rank},
                               {"gapToLeaderNm", gapToLeaderNm},
                               {"nextTarget", nextTarget}});
}
