/*
 * Reads one point of a computed route from JSON, writes it back, and compares and hashes it. Only
 * the coordinates can make decode() fail; the rest falls back to a default or to absent. Equality
 * and hash treat texts by canonical equivalence, so both must go through NavText for the same
 * fields, or equal points could hash apart.
 */
#include "Shared/NavigationRouteWaypoint.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

NavigationRouteWaypoint NavigationRouteWaypoint::decode(const JSONDecode::Object &o)
{
    NavigationRouteWaypoint p;
    p.lat = o.required<double>("lat");
    p.lng = o.required<double>("lng");
    // For these four fields a missing value reads the same as the default: no sogKn and a sogKn of
    // 0 give equal points. The fields further down keep absence as a state of its own.
    p.name = o.lenient<QString>("name", {});
    p.eta = o.lenient<QString>("eta", {});
    p.headingDeg = o.lenient<double>("headingDeg", 0);
    p.sogKn = o.lenient<double>("sogKn", 0);
    // An unreadable value becomes absent here, so one bad measurement does not cost the whole
    // point.
    const auto number = [&](std::string_view key) { return o.lenient<std::optional<double>>(key, std::nullopt); };
    p.capDeg = number("capDeg");
    p.stwKn = number("stwKn");
    p.twsKn = number("twsKn");
    p.twdFromDeg = number("twdFromDeg");
    p.twaDeg = number("twaDeg");
    p.gustKn = number("gustKn");
    p.waveM = number("waveM");
    p.currentKn = number("currentKn");
    p.engine = o.lenient<std::optional<bool>>("engine", std::nullopt);
    p.manoeuvre = o.lenient<std::optional<QString>>("manoeuvre", std::nullopt);
    p.sail = o.lenient<std::optional<QString>>("sail", std::nullopt);
    return p;
}

JSONValue NavigationRouteWaypoint::toJSON() const
{
    return JSONEncode::object({{"name", name},           {"lat", lat},       {"lng", lng},
                               {"eta", eta},             {"headingDeg", headingDeg},
                               {"sogKn", sogKn},         {"capDeg", capDeg}, {"stwKn", stwKn},
                               {"twsKn", twsKn},         {"twdFromDeg", twdFromDeg},
                               {"twaDeg", twaDeg},       {"gustKn", gustKn}, {"waveM", waveM},
                               {"currentKn", currentKn}, {"engine", engine}, {"manoeuvre", manoeuvre},
                               {"sail", sail}});
}

bool operator==(const NavigationRouteWaypoint &a, const NavigationRouteWaypoint &b)
{
    // Two absent optionals are equal, and an absent one never equals a present one, not even 0 or
    // false.
    return NavText::same(a.name, b.name) && a.lat == b.lat && a.lng == b.lng && NavText::same(a.eta, b.eta)
        && a.headingDeg == b.headingDeg && a.sogKn == b.sogKn && a.capDeg == b.capDeg && a.stwKn == b.stwKn
        && a.twsKn == b.twsKn && a.twdFromDeg == b.twdFromDeg && a.twaDeg == b.twaDeg && a.gustKn == b.gustKn
        && a.waveM == b.waveM && a.currentKn == b.currentKn && a.engine == b.engine
        && NavText::same(a.manoeuvre, b.manoeuvre) && NavText::same(a.sail, b.sail);
}

size_t qHash(const NavigationRouteWaypoint &p, size_t seed)
{
    using NavText::hashNumber;
    // Texts are hashed in their normal form; a plain hash of name would separate a composed and a
    // decomposed spelling that operator== takes as equal.
    size_t hash = qHashMulti(seed, NavText::hash(p.name), hashNumber(p.lat), hashNumber(p.lng), NavText::hash(p.eta),
                             hashNumber(p.headingDeg), hashNumber(p.sogKn));
    hash = qHashMulti(hash, hashNumber(p.capDeg), hashNumber(p.stwKn), hashNumber(p.twsKn), hashNumber(p.twdFromDeg),
                      hashNumber(p.twaDeg), hashNumber(p.gustKn), hashNumber(p.waveM), hashNumber(p.currentKn));
    // The flag separates an absent engine from false, as both give false through value_or().
    return qHashMulti(hash, p.engine.has_value(), p.engine.value_or(false), NavText::hash(p.manoeuvre),
                      NavText::hash(p.sail));
}
