/*
 * Reads the statistics of a computed route from JSON, writes them back and hashes them. decode()
 * and toJSON() use the same nineteen keys, so a field added to one belongs in the other. The hash
 * covers the fields that the defaulted equality compares, in a fixed order, with each step seeded
 * by the result of the one before.
 */
#include "Shared/NavigationRouteSummary.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

NavigationRouteSummary NavigationRouteSummary::decode(const JSONDecode::Object &o)
{
    using Items = std::vector<RouteDistributionItem>;
    NavigationRouteSummary s;
    s.distanceNm = o.required<double>("distanceNm");
    s.durationH = o.required<double>("durationH");
    s.sailPercent = o.required<double>("sailPercent");
    s.motorPercent = o.required<double>("motorPercent");
    s.averageTwsKn = o.required<double>("averageTwsKn");
    s.maxTwsKn = o.required<double>("maxTwsKn");
    s.maxGustKn = o.required<double>("maxGustKn");
    s.maxWaveM = o.required<double>("maxWaveM");
    // These may be absent, and stay distinct from a measured 0 through equality and hash.
    s.averageSogKn = o.optional<double>("averageSogKn");
    s.maxSogKn = o.optional<double>("maxSogKn");
    s.averageGustKn = o.optional<double>("averageGustKn");
    s.averageWaveM = o.optional<double>("averageWaveM");
    s.averageCurrentKn = o.optional<double>("averageCurrentKn");
    s.tackCount = o.optional<qint64>("tackCount");
    s.gybeCount = o.optional<qint64>("gybeCount");
    s.pointOfSail = o.required<Items>("pointOfSail");
    s.windBands = o.required<Items>("windBands");
    // The only one of the four lists that may be absent; the other three must be present, though
    // they may be empty.
    s.sogBands = o.optional<Items>("sogBands");
    s.sailUsage = o.required<Items>("sailUsage");
    return s;
}

JSONValue NavigationRouteSummary::toJSON() const
{
    return JSONEncode::object({{"distanceNm", distanceNm},
                               {"durationH", durationH},
                               {"sailPercent", sailPercent},
                               {"motorPercent", motorPercent},
                               {"averageTwsKn", averageTwsKn},
                               {"maxTwsKn", maxTwsKn},
                               {"maxGustKn", maxGustKn},
                               {"maxWaveM", maxWaveM},
                               {"averageSogKn", averageSogKn},
                               {"maxSogKn", maxSogKn},
                               {"averageGustKn", averageGustKn},
                               {"averageWaveM", averageWaveM},
                               {"averageCurrentKn", averageCurrentKn},
                               {"tackCount", tackCount},
                               {"gybeCount", gybeCount},
                               {"pointOfSail", pointOfSail},
                               {"windBands", windBands},
                               {"sogBands", sogBands},
                               {"sailUsage", sailUsage}});
}

namespace {
// Chains the items in list order, as equality of the lists also depends on order.
size_t hashItems(const std::vector<RouteDistributionItem> &items, size_t seed)
{
    // The length goes in first, so the border between neighbouring lists counts: items {a, b} then
    // {} feed the hash differently from {a} then {b}.
    size_t hash = qHash(items.size(), seed);
    for (const RouteDistributionItem &item : items)
        hash = qHashMulti(hash, item);
    return hash;
}
} // namespace

size_t qHash(const NavigationRouteSummary &s, size_t seed)
{
    using NavText::hashNumber;
    // hashNumber() gives 0 and -0 one hash, as the equality of the struct treats them as equal.
    size_t hash = qHashMulti(seed, hashNumber(s.distanceNm), hashNumber(s.durationH), hashNumber(s.sailPercent),
                             hashNumber(s.motorPercent), hashNumber(s.averageTwsKn), hashNumber(s.maxTwsKn),
                             hashNumber(s.maxGustKn), hashNumber(s.maxWaveM));
    // A count goes in as presence plus value: an absent tackCount adds false and 0, a count of
    // zero adds true and 0.
    hash = qHashMulti(hash, hashNumber(s.averageSogKn), hashNumber(s.maxSogKn), hashNumber(s.averageGustKn),
                      hashNumber(s.averageWaveM), hashNumber(s.averageCurrentKn), s.tackCount.has_value(),
                      s.tackCount.value_or(0), s.gybeCount.has_value(), s.gybeCount.value_or(0));
    hash = hashItems(s.pointOfSail, hash);
    hash = hashItems(s.windBands, hash);
    // An absent sogBands is hashed below as an empty list, so this flag is what tells the two
    // apart.
    hash = qHashMulti(hash, s.sogBands.has_value());
    hash = hashItems(s.sogBands.value_or(std::vector<RouteDistributionItem>{}), hash);
    return hashItems(s.sailUsage, hash);
}
