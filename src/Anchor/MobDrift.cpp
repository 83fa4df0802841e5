/*
 * Estimates where a person in the water has drifted to and how wide the search area has become,
 * and lays out a search pattern around a point. Wind and current samples are turned into a
 * velocity, and estimate applies that velocity piece by piece from the alert position up to now,
 * growing the radius as it goes. instrumentWind and initial supply the wind vectors such samples
 * are made of. Nothing is kept between calls, so the same entry, history and time give the same
 * result.
 */
#include "Anchor/MobDrift.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDriftRadians = std::numbers::pi / 180.0;

} // namespace

std::optional<DriftVector> MobDrift::instrumentWind(const BoatState &boat, const std::optional<QString> &serverWindSource,
                                                    const AnchorPoint &point, double nowMs)
{
    // Each field used below must be present before it is dereferenced. A direction of exactly 360
    // passes, while negative speeds and directions are rejected as no reading.
    if (!boat.instrumentsOrigin || !boat.lat || !boat.lon || !boat.tws || *boat.tws < 0 || !boat.twd || *boat.twd < 0
        || *boat.twd > 360 || !boat.date)
        return std::nullopt;
    if (*boat.instrumentsOrigin == TelemetryOrigin::Server && serverWindSource && *serverWindSource == u"weather")
        return std::nullopt;
    const double stamp = double(boat.date->toMSecsSinceEpoch());
    // With now at 600 000 ms, stamps from 480 000 to 610 000 pass. The small lead tolerates a boat
    // clock slightly ahead of this one.
    if (stamp > nowMs + kInstrumentMaxLeadMs || nowMs - stamp > kInstrumentMaxAgeMs)
        return std::nullopt;
    if (MobRules::distanceNm(point.lat, point.lng, *boat.lat, *boat.lon) > kInstrumentRangeNm)
        return std::nullopt;
    // Validity runs from the reading's own time, not from now: a reading already 90 s old holds
    // for only 30 s more.
    return DriftVector{*boat.tws, *boat.twd, kInstrumentSource, stamp + kInstrumentValidityMs};
}

MobConditions MobDrift::initial(const MobJournalEntry &entry)
{
    const auto number = [&](const char *key) -> std::optional<double> {
        const auto it = entry.details.find(QString::fromLatin1(key));
        return it == entry.details.end() ? std::nullopt : it->second.asDouble();
    };
    const auto instrument = entry.details.find(QStringLiteral("mobWindInstrument"));
    const auto tws = number("twsKn"), twd = number("twdDeg");
    // Both numbers and a true flag are required. Without the flag the recorded wind may not come
    // from instruments, so the episode starts with no wind and the wider uncertainty.
    if (tws && twd && instrument != entry.details.end() && instrument->second.asBool() == true)
        return {entry.occurredAt, DriftVector{*tws, *twd, kInstrumentSource, entry.occurredAt + kInstrumentValidityMs},
                std::nullopt};
    return {entry.occurredAt, std::nullopt, std::nullopt};
}

MobDrift::Velocity MobDrift::velocity(const MobConditions &sample, double t)
{
    const auto wind = sample.wind && sample.wind->appliesAt(t) ? sample.wind : std::nullopt;
    const auto current = sample.current && sample.current->appliesAt(t) ? sample.current : std::nullopt;
    double x = 0, y = 0;
    Velocity v;
    if (wind) {
        // Wind is named for where it blows from, hence the half turn. Wind of 20 kn from 270 gives
        // f = 0.6 and an angle of 450 degrees, so x = 0.6 and y = 0: a drift to the east.
        const double f = wind->speedKn * kLeeway, angle = (wind->direction + 180.0) * kDriftRadians;
        x += f * std::sin(angle);
        y += f * std::cos(angle);
        v.sources << wind->source;
    }
    if (current) {
        const double angle = current->direction * kDriftRadians;
        x += current->speedKn * std::sin(angle);
        y += current->speedKn * std::cos(angle);
        v.sources << current->source;
    }
    if (wind || current) {
        v.speedKn = std::hypot(x, y);
        // Below a thousandth of a knot the heading would be noise, so none is given; estimate then
        // leaves the position alone but still widens the radius. The arguments of atan2 are east
        // first, which yields a bearing clockwise from north.
        if (*v.speedKn > 0.001)
            v.direction = Angle::normalized(std::atan2(x, y) / kDriftRadians + 360.0);
    }
    v.partial = !wind || !current;
    // With 20 kn of wind and no known current this is 0.15 + 0.6 * 0.174 + 1.0, about 1.25 kn.
    // With neither known it is 1.6 kn.
    v.uncertaintyKn = (wind ? 0.15 + wind->speedKn * kLeeway * kSinTenDegrees : 0.6) + (current ? 0.3 : 1.0);
    return v;
}

std::optional<MobEstimate> MobDrift::estimate(const MobJournalEntry &entry, const std::vector<MobConditions> &history,
                                              double nowMs)
{
    const auto origin = entry.position();
    if (!origin)
        return std::nullopt;
    // A time before the alert is clamped to it, so the result is the starting point with the
    // initial radius.
    const double start = entry.occurredAt, end = std::max(start, nowMs);
    // An empty sample at the start covers the time before the first recorded one at full
    // uncertainty. When a recorded sample begins at the same instant, this one has no length and
    // adds nothing.
    std::vector<MobConditions> samples{MobConditions{start, std::nullopt, std::nullopt}};
    std::vector<MobConditions> kept;
    std::copy_if(history.begin(), history.end(), std::back_inserter(kept),
                 [&](const MobConditions &c) { return c.at >= start && c.at <= end; });
    std::stable_sort(kept.begin(), kept.end(), [](const MobConditions &a, const MobConditions &b) { return a.at < b.at; });
    samples.insert(samples.end(), kept.begin(), kept.end());

    AnchorPoint position = *origin;
    std::vector<AnchorPoint> track{*origin};
    double radius = kInitialRadiusM;
    for (size_t i = 0; i < samples.size(); ++i) {
        const MobConditions &sample = samples[i];
        const double segStart = sample.at, segEnd = i + 1 < samples.size() ? samples[i + 1].at : end;
        // A segment is cut where its wind or current expires, so the velocity is constant within
        // each piece and an expired vector stops counting at the right moment.
        std::vector<double> instants{segStart};
        for (const auto &vector : {sample.wind, sample.current}) {
            if (vector && vector->validUntil > segStart && vector->validUntil < segEnd)
                instants.push_back(vector->validUntil);
        }
        instants.push_back(segEnd);
        std::sort(instants.begin(), instants.end());
        for (size_t k = 0; k + 1 < instants.size(); ++k) {
            const double hours = (instants[k + 1] - instants[k]) / 3'600'000.0;
            // Evaluated one millisecond into the piece, so a vector that expires exactly on the
            // cut is judged from the later side.
            const Velocity v = velocity(sample, instants[k] + 1);
            if (v.speedKn && v.direction)
                position = MobRules::vectorDestination(position, *v.direction, *v.speedKn, hours * 60.0);
            // One hour at 1.6 kn of uncertainty adds about 2963 m to the radius.
            radius += hours * v.uncertaintyKn * kMetresPerNm;
        }
        if (segStart < segEnd)
            track.push_back(position);
    }
    const Velocity now = velocity(samples.back(), end);
    return MobEstimate{*origin, position, std::move(track), radius, now.speedKn, now.direction, now.sources, now.partial};
}

std::vector<AnchorPoint> MobDrift::searchSquare(const AnchorPoint &center, double bearing, double spacingNm)
{
    std::vector<AnchorPoint> points{center};
    for (int k = 0; k < kSearchLegs; ++k) {
        const double heading = Angle::normalized(bearing + 90.0 * k);
        // Integer division lengthens the leg every second turn: k = 0 and 1 give 1 spacing, 2 and
        // 3 give 2, and 10 and 11 give 6. The length is passed on as a speed held for 60 minutes,
        // which covers that many nautical miles.
        const double length = spacingNm * (k / 2 + 1);
        points.push_back(MobRules::vectorDestination(points.back(), heading, length, 60.0));
    }
    return points;
}

QString MobDrift::localizedSource(const QString &source)
{
    return source == kInstrumentSource ? QStringLiteral("Instruments") : source;
}
