#include "Performance/PerfSummary.h"

#include "Core/Fmt.h"
#include "Core/RecordHash.h"
#include "Performance/PerfPolarMath.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

const PerfPosStats &PerfSummary::stats(PerfPointOfSail pos) const
{
    switch (pos) {
    case PerfPointOfSail::upwind:
        return upwind;
    case PerfPointOfSail::reach:
        return reach;
    case PerfPointOfSail::downwind:
        break;
    }
    return downwind;
}

namespace PerfAnalysis {

namespace {

template<typename Keep>
double totalSeconds(std::span<const PerfSample> samples, Keep keep)
{
    double sum = 0;
    for (const PerfSample &s : samples) {
        if (keep(s))
            sum += s.dt;
    }
    return sum;
}

std::optional<double> pctOf(const PerfSample &s) { return s.pct; }

struct BandKey
{
    const char *key;
    double min;
    double max;
};

constexpr BandKey bands[] = {{"Petit temps", 0, 8}, {"Médium", 8, 14}, {"Soutenu", 14, 20}, {"Fort", 20, 99}};

} // namespace

PerfPosStats posStats(std::span<const PerfSample> samples, PerfPointOfSail pos, const PerfPolar &polar,
                      std::span<const PerfLeg> legs)
{
    const auto own = [pos](const PerfSample &s) { return s.pos == pos; };
    PerfPosStats stats;
    stats.seconds = std::round(totalSeconds(samples, own));
    stats.pct = weightedWhere(samples, own, pctOf);
    stats.vmg = weightedWhere(samples, own, [](const PerfSample &s) { return s.vmg; });
    stats.targetVmg = weightedWhere(samples, own, [](const PerfSample &s) { return s.targetVmg; });
    if (stats.vmg && stats.targetVmg && *stats.targetVmg != 0)
        stats.vmgPct = *stats.vmg / *stats.targetVmg * 100;
    stats.absTwa = weightedWhere(samples, own, absTwa);
    stats.sog = weightedWhere(samples, own, [](const PerfSample &s) { return s.sog; });
    stats.target = weightedWhere(samples, own, [](const PerfSample &s) { return s.target; });

    const std::optional<double> tws = weightedWhere(samples, own, [](const PerfSample &s) { return s.tws; });
    if (pos != PerfPointOfSail::reach && tws && !polar.tws.empty()) {
        const double wind = std::clamp(*tws, polar.tws.front(), std::max(polar.tws.front(), polar.tws.back()));
        const PolarTargets targets = PerfMath::polarTargets(polar, wind);
        const std::optional<PolarTarget> &side = pos == PerfPointOfSail::upwind ? targets.up : targets.down;
        if (side)
            stats.targetTwa = side->angle;
    }

    const auto side = [&](PerfTack tack) {
        const auto onTack = [pos, tack](const PerfSample &s) { return s.pos == pos && s.tack == tack; };
        PerfSideStats result;
        result.pct = weightedWhere(samples, onTack, pctOf);
        result.vmgPct = weightedWhere(samples, onTack, [](const PerfSample &s) { return s.vmgPct; });
        result.seconds = std::round(totalSeconds(samples, onTack));
        return result;
    };
    stats.port = side(PerfTack::port);
    stats.starboard = side(PerfTack::starboard);

    for (const PerfLeg &leg : legs) {
        if (leg.pos == pos && leg.timeLostSeconds)
            stats.timeLostSeconds = stats.timeLostSeconds.value_or(0) + *leg.timeLostSeconds;
    }
    return stats;
}

PerfSummary summarizeSession(std::span<const PerfSample> samples, std::span<const PerfManeuver> maneuvers,
                             std::span<const PerfLeg> legs, const PerfPolar &polar)
{
    PerfSummary summary;
    if (!samples.empty()) {
        summary.start = samples.front().t;
        summary.end = samples.back().t;
    }
    summary.seconds = std::round((summary.end - summary.start) / 1000);
    summary.distanceNm = trackMeters(samples) / 1852;

    const auto moving = [](const PerfSample &s) { return s.sog && std::isfinite(*s.sog) && *s.sog >= 1.5; };
    for (const PerfSample &s : samples) {
        if (moving(s))
            summary.maxSog = std::max(summary.maxSog.value_or(*s.sog), *s.sog);
    }
    summary.sog = weightedWhere(samples, moving, [](const PerfSample &s) { return s.sog; });

    summary.tws = weighted(samples, [](const PerfSample &s) { return s.tws; });
    for (const PerfSample &s : samples) {
        if (!finite(s.tws))
            continue;
        summary.twsMin = std::min(summary.twsMin.value_or(*s.tws), *s.tws);
        summary.twsMax = std::max(summary.twsMax.value_or(*s.tws), *s.tws);
    }
    summary.noWind = !summary.twsMin.has_value();

    const auto compared = [](const PerfSample &s) { return finite(s.pct).has_value(); };
    double comparedTime = 0;
    double inBandTime = 0;
    for (const PerfSample &s : samples) {
        if (!compared(s))
            continue;
        comparedTime += s.dt;
        if (std::abs(*s.pct - 100) <= 5)
            inBandTime += s.dt;
    }
    summary.pct = weightedWhere(samples, compared, pctOf);
    if (comparedTime != 0)
        summary.inBandShare = finite(inBandTime / comparedTime);

    summary.upwind = posStats(samples, PerfPointOfSail::upwind, polar, legs);
    summary.reach = posStats(samples, PerfPointOfSail::reach, polar, legs);
    summary.downwind = posStats(samples, PerfPointOfSail::downwind, polar, legs);

    std::vector<double> tackLoss;
    std::vector<double> gybeLoss;
    std::vector<double> tackAngle;
    for (const PerfManeuver &m : maneuvers) {
        if (!m.scored)
            continue;
        if (m.type == PerfManeuverType::tack) {
            ++summary.tacks;
            if (finite(m.lossSeconds))
                tackLoss.push_back(*m.lossSeconds);
            if (finite(m.angle))
                tackAngle.push_back(*m.angle);
        } else {
            ++summary.gybes;
            if (finite(m.lossSeconds))
                gybeLoss.push_back(*m.lossSeconds);
        }
    }
    summary.tackLossSeconds = mean(tackLoss);
    summary.gybeLossSeconds = mean(gybeLoss);
    summary.tackAngle = mean(tackAngle);

    for (const BandKey &band : bands) {
        const auto inBand = [&](const PerfSample &s) {
            return compared(s) && s.tws && band.min <= *s.tws && *s.tws < band.max;
        };
        summary.windBands.push_back({windBandLabel(QString::fromUtf8(band.key)), band.min, band.max,
                                     std::round(totalSeconds(samples, inBand)), weightedWhere(samples, inBand, pctOf)});
    }

    std::vector<double> intervals;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double step = (samples[i].t - samples[i - 1].t) / 1000;
        if (step > 0 && step <= 90)
            intervals.push_back(step);
    }
    summary.sampleSeconds = median(std::move(intervals));
    return summary;
}

QString windBandLabel(const QString &key)
{
    static const QString known[] = {QStringLiteral("Petit temps"), QStringLiteral("Médium"), QStringLiteral("Soutenu")};
    const QString text = std::find(std::begin(known), std::end(known), key) != std::end(known) ? key : QStringLiteral("Fort");
    return QCoreApplication::translate("PerfAnalysis", text.toUtf8().constData());
}

QString fmtSeconds(double seconds)
{
    return Fmt::duration(std::abs(seconds), Fmt::DurationStyle::Seconds);
}

} // namespace PerfAnalysis

size_t qHash(const PerfSideStats &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.pct, v.vmgPct, v.seconds);
}

size_t qHash(const PerfPosStats &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.seconds, v.pct, v.vmg, v.targetVmg, v.vmgPct, v.absTwa, v.targetTwa, v.sog,
                              v.target, v.port, v.starboard, v.timeLostSeconds);
}

size_t qHash(const PerfWindBand &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.label, v.min, v.max, v.seconds, v.pct);
}

size_t qHash(const PerfTimeRange &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.start, v.end);
}

size_t qHash(const PerfSummary &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.start, v.end, v.seconds, v.distanceNm, v.sog, v.maxSog, v.tws, v.twsMin, v.twsMax,
                              v.pct, v.inBandShare, v.upwind, v.reach, v.downwind, v.tacks, v.gybes, v.tackLossSeconds,
                              v.gybeLossSeconds, v.tackAngle, v.windBands, v.noWind, v.sampleSeconds);
}
