#include "Routing/Router/RouterAnalysis.h"

#include "Routing/Wire/RoutingVocabulary.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/**
 * The label a row of the analysis carries: the views label the points of sail and the wind
 * bands by their keys, but show the speed bands' own labels.
 */
QString routerBandLabel(const QString &key)
{
    static const std::array<std::pair<const char *, const char16_t *>, 6> kLabels{{
        {"engine", u"Moteur"},
        {"sog_0_2", u"0–2 kn"},
        {"sog_2_4", u"2–4 kn"},
        {"sog_4_6", u"4–6 kn"},
        {"sog_6_8", u"6–8 kn"},
        {"sog_8_plus", u"8 kn et +"},
    }};
    for (const auto &[k, label] : kLabels)
        if (key == QLatin1StringView(k))
            return QString::fromUtf16(label);
    return key;
}

/** Hours by band key, in the order the keys were first met; rows in the given key order. */
struct RouterDistribution
{
    std::vector<std::pair<QString, double>> hours;

    void add(const QString &key, double h)
    {
        for (auto &[k, v] : hours)
            if (k == key) {
                v += h;
                return;
            }
        hours.emplace_back(key, h);
    }

    [[nodiscard]] std::vector<RouteDistributionItem> items(const std::vector<QString> &order, double totalH) const
    {
        std::vector<RouteDistributionItem> out;
        for (const QString &key : order)
            for (const auto &[k, h] : hours)
                if (k == key && h > 0) {
                    RouteDistributionItem item;
                    item.key = key;
                    item.label = routerBandLabel(key);
                    item.hours = h;
                    item.percent = totalH > 0 ? 100 * h / totalH : 0;
                    out.push_back(item);
                }
        return out;
    }
};

RtRoutePoint routerPoint(const RouterNode &node, const RouterNode &leg, const RoutingRequest &request)
{
    RtRoutePoint point;
    point.lat = node.lat;
    point.lon = node.lon;
    point.time = routerTime(node.tMs);
    point.headingDeg = leg.headingDeg;
    point.cogDeg = leg.cogDeg;
    point.stwKn = leg.stwKn;
    point.sogKn = leg.sogKn;
    point.twsKn = leg.twsKn;
    point.twdFromDeg = leg.twdFromDeg;
    point.twaDeg = std::abs(leg.twaDeg);
    point.gustKn = leg.gustKn;
    if (request.options.useWaves)
        point.waveM = leg.waveM;
    if (request.options.useCurrents) {
        point.currentKn = leg.currentKn;
        point.currentDirectionToDeg = leg.currentToDeg;
    }
    point.engine = leg.engine;
    if (node.manoeuvre == 1)
        point.manoeuvre = u"tack"_s;
    else if (node.manoeuvre == 2)
        point.manoeuvre = u"gybe"_s;
    if (leg.sail >= 0 && size_t(leg.sail) < request.options.sails.size())
        point.sail = request.options.sails[size_t(leg.sail)].name;
    return point;
}

} // namespace

RtOptimizedRoute routerAnalysedRoute(const std::vector<RouterNode> &nodes, const std::vector<int> &chain,
                                     const RoutingRequest &request)
{
    RtOptimizedRoute route;
    double sailH = 0;
    double motorH = 0;
    double twsH = 0;
    double gustH = 0;
    double waveH = 0;
    double currentH = 0;
    double stwH = 0;
    RouterDistribution pointOfSail;
    RouterDistribution windBands;
    RouterDistribution sogBands;
    double uncomfortableH = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        const RouterNode &node = nodes[size_t(chain[i])];
        // Each point carries the leg that ends at it; the first carries the first leg.
        const RouterNode &leg = chain.size() > 1 && i == 0 ? nodes[size_t(chain[1])] : node;
        if (i > 0 && node.lat == nodes[size_t(chain[i - 1])].lat
            && node.lon == nodes[size_t(chain[i - 1])].lon && node.tMs == nodes[size_t(chain[i - 1])].tMs)
            continue; // a passage point reached where the previous leg ended
        route.points.push_back(routerPoint(node, leg, request));
        if (i == 0)
            continue;
        const RouterNode &before = nodes[size_t(chain[i - 1])];
        const double hours = (node.tMs - before.tMs) / 3'600'000.0;
        route.distanceNm += routerDistanceNm(before.lat, before.lon, node.lat, node.lon);
        (node.engine ? motorH : sailH) += hours;
        twsH += node.twsKn * hours;
        gustH += node.gustKn * hours;
        waveH += node.waveM * hours;
        currentH += node.currentKn * hours;
        stwH += node.stwKn * hours;
        pointOfSail.add(node.engine ? u"engine"_s : RoutingVocabulary::kSailingBands.key(std::abs(node.twaDeg)), hours);
        windBands.add(RoutingVocabulary::kWindBands.key(node.twsKn), hours);
        sogBands.add(RoutingVocabulary::kSogBands.key(node.sogKn), hours);
        if ((!node.engine && std::abs(node.twaDeg) < 60 && node.twsKn >= 15)
            || (request.options.useWaves && node.waveM > 2))
            uncomfortableH += hours;
        route.maxTwsKn = std::max(route.maxTwsKn, node.twsKn);
        route.maxGustKn = std::max(route.maxGustKn, node.gustKn);
        if (request.options.useWaves)
            route.maxWaveM = std::max(route.maxWaveM, node.waveM);
        route.tackCount += node.manoeuvre == 1 ? 1 : 0;
        route.gybeCount += node.manoeuvre == 2 ? 1 : 0;
    }
    const RouterNode &first = nodes[size_t(chain.front())];
    const RouterNode &end = nodes[size_t(chain.back())];
    route.departure = routerTime(first.tMs);
    route.arrival = routerTime(end.tMs);
    route.durationH = (end.tMs - first.tMs) / 3'600'000.0;
    route.engineH = motorH;
    route.averageSogKn = route.durationH > 0 ? route.distanceNm / route.durationH : 0;
    RtRouteAnalysis &analysis = route.analysis;
    analysis.sailH = sailH;
    analysis.motorH = motorH;
    if (route.durationH > 0) {
        analysis.sailPercent = 100 * sailH / route.durationH;
        analysis.motorPercent = 100 * motorH / route.durationH;
        analysis.averageTwsKn = twsH / route.durationH;
        analysis.averageGustKn = gustH / route.durationH;
        analysis.averageWaveM = waveH / route.durationH;
        analysis.averageCurrentKn = currentH / route.durationH;
        analysis.averageStwKn = stwH / route.durationH;
    }
    std::vector<QString> sailingOrder = RoutingVocabulary::kSailingBands.keys();
    sailingOrder.push_back(u"engine"_s);
    analysis.pointOfSail = pointOfSail.items(sailingOrder, route.durationH);
    analysis.windBands = windBands.items(RoutingVocabulary::kWindBands.keys(), route.durationH);
    analysis.sogBands = sogBands.items(RoutingVocabulary::kSogBands.keys(), route.durationH);
    if (route.durationH > 0)
        route.comfortScore = 100 * (1 - std::min(1.0, uncomfortableH / route.durationH));
    const RoutingConstraints &limits = request.constraints;
    double nearest = 0;
    for (const auto &[value, limit] : {std::pair{route.maxTwsKn, limits.maxWindKn}, std::pair{route.maxGustKn, limits.maxGustKn},
                                       std::pair{request.options.useWaves ? route.maxWaveM : 0.0, limits.maxWaveM}})
        if (limit > 0)
            nearest = std::max(nearest, value / limit);
    route.riskScore = 100 * std::min(1.0, nearest);
    return route;
}
