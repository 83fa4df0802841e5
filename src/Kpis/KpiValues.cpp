#include "Kpis/KpiValues.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Kpis/KpiMath.h"
#include "Kpis/KpiSpecs.h"
#include "Navigation/NavMath.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum class KpiValueKind {
    sog, stw, cog, sats, hdop, alt, heading, tws, twd, awa, aws, twa,
    avgSog, maxSog, best10s, vmgWind, vmcTarget, avgVmcTarget, distanceWindow, dmgTarget,
    speedDelta, cogShift, gpsQuality, polarSpeed, polarPct, currentSpeed, extra,
};

struct KpiValueRoute
{
    KpiValueKind kind;
    NMEAExtras::Field extra = nullptr;
};

const QHash<QString, KpiValueRoute> &kpiValueRoutes()
{
    static const QHash<QString, KpiValueRoute> routes = [] {
        using K = KpiValueKind;
        QHash<QString, KpiValueRoute> r{
            {QStringLiteral("sog"), {K::sog}},
            {QStringLiteral("stw"), {K::stw}},
            {QStringLiteral("cog"), {K::cog}},
            {QStringLiteral("sats"), {K::sats}},
            {QStringLiteral("hdop"), {K::hdop}},
            {QStringLiteral("alt"), {K::alt}},
            {QStringLiteral("heading"), {K::heading}},
            {QStringLiteral("tws"), {K::tws}},
            {QStringLiteral("twd"), {K::twd}},
            {QStringLiteral("awa"), {K::awa}},
            {QStringLiteral("aws"), {K::aws}},
            {QStringLiteral("twa"), {K::twa}},
            {QStringLiteral("avg_sog"), {K::avgSog}},
            {QStringLiteral("max_sog"), {K::maxSog}},
            {QStringLiteral("best_10s"), {K::best10s}},
            {QStringLiteral("vmg_wind"), {K::vmgWind}},
            {QStringLiteral("vmc_target"), {K::vmcTarget}},
            {QStringLiteral("avg_vmc_target"), {K::avgVmcTarget}},
            {QStringLiteral("distance_window"), {K::distanceWindow}},
            {QStringLiteral("dmg_target"), {K::dmgTarget}},
            {QStringLiteral("speed_delta"), {K::speedDelta}},
            {QStringLiteral("cog_shift"), {K::cogShift}},
            {QStringLiteral("gps_quality"), {K::gpsQuality}},
            {QStringLiteral("polar_speed"), {K::polarSpeed}},
            {QStringLiteral("polar_pct"), {K::polarPct}},
            {QStringLiteral("current_speed"), {K::currentSpeed}},
        };
        const std::pair<const char *, NMEAExtras::Field> extras[] = {
            {"depth", &NMEAExtras::depth},
            {"water_temp", &NMEAExtras::waterTemp},
            {"air_temp", &NMEAExtras::airTemp},
            {"pressure", &NMEAExtras::pressure},
            {"humidity", &NMEAExtras::humidity},
            {"heading_true", &NMEAExtras::headingTrue},
            {"mag_variation", &NMEAExtras::magVariation},
            {"rudder", &NMEAExtras::rudder},
            {"roll", &NMEAExtras::roll},
            {"pitch", &NMEAExtras::pitch},
            {"rate_of_turn", &NMEAExtras::rateOfTurn},
            {"rpm", &NMEAExtras::rpm},
            {"battery_volts", &NMEAExtras::batteryVolts},
            {"fuel_level", &NMEAExtras::fuelLevel},
            {"log_total", &NMEAExtras::logTotal},
            {"log_trip", &NMEAExtras::logTrip},
            {"cross_track", &NMEAExtras::crossTrack},
        };
        for (const auto &[id, field] : extras)
            r.insert(QString::fromLatin1(id), {K::extra, field});
        return r;
    }();
    return routes;
}

/** A number that is not finite is no number. */
std::optional<double> kpiFinite(std::optional<double> v)
{
    return v && std::isfinite(*v) ? v : std::nullopt;
}

/** The samples of a time-ordered history with from ≤ t ≤ to. */
std::span<const KpiSample> kpiBetween(const std::vector<KpiSample> *history, qint64 from, qint64 to)
{
    if (!history)
        return {};
    const auto first = std::partition_point(history->begin(), history->end(),
                                            [from](const KpiSample &s) { return s.t < from; });
    const auto last = std::partition_point(first, history->end(), [to](const KpiSample &s) { return s.t <= to; });
    return {first, last};
}

std::optional<double> kpiAverageSog(std::span<const KpiSample> window)
{
    double sum = 0;
    int count = 0;
    for (const KpiSample &s : window)
        if (s.sog) {
            sum += *s.sog;
            ++count;
        }
    return count ? std::optional(sum / count) : std::nullopt;
}

/** The absolute true wind angle against the true heading (else the course), 0 to 180. */
std::optional<double> kpiPolarAngle(const KpiSample &p)
{
    const std::optional<double> reference = p.heading ? p.heading : p.cog;
    if (!p.twd || !reference)
        return std::nullopt;
    return std::fabs(Angle::difference(*reference, *p.twd));
}

/** The start of the local day of an instant, epoch milliseconds. */
qint64 kpiStartOfDay(qint64 t)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(t).toLocalTime();
    return local.date().startOfDay().toMSecsSinceEpoch();
}

/** Index range [first, last) of the columns' samples with from ≤ t ≤ to. */
std::pair<size_t, size_t> kpiColumnRange(const KpiHistoryColumns &c, qint64 from, qint64 to)
{
    const auto first = std::lower_bound(c.t.begin(), c.t.end(), from);
    const auto last = std::upper_bound(first, c.t.end(), to);
    return {size_t(first - c.t.begin()), size_t(last - c.t.begin())};
}

/** The legs (j − 1, j) with first < j < last, from the prefix sums; none when no leg counts. */
std::optional<double> kpiColumnLegs(const KpiHistoryColumns &c, std::pair<size_t, size_t> range, bool projected)
{
    const auto [first, last] = range;
    if (last < first + 2)
        return std::nullopt;
    if (c.legCount[last - 1] - c.legCount[first] == 0)
        return std::nullopt;
    const auto &sums = projected ? c.legProjected : c.legPlain;
    return sums[last - 1] - sums[first];
}

/** The windowed KPIs from the running sums; none for the other ids. */
std::optional<std::optional<double>> kpiColumnValue(KpiValueKind kind, const KpiSample &p,
                                                    const KpiHistoryColumns &c, std::pair<size_t, size_t> window,
                                                    qint64 dayStart)
{
    // Named copies rather than a structured binding: clang 14 (the fuzz build) cannot capture one.
    const size_t first = window.first;
    const size_t last = window.second;
    using K = KpiValueKind;
    const auto averageSog = [&]() -> std::optional<double> {
        const int count = c.sogCount[last] - c.sogCount[first];
        return count ? std::optional((c.sogSum[last] - c.sogSum[first]) / count) : std::nullopt;
    };
    switch (kind) {
    case K::avgSog:
        return averageSog();
    case K::maxSog: {
        std::optional<double> best;
        for (size_t i = first; i < last; ++i)
            if (!std::isnan(c.sog[i]) && (!best || c.sog[i] > *best))
                best = c.sog[i];
        return best;
    }
    case K::best10s: {
        std::optional<double> best;
        double sum = 0, total = 0;
        size_t kept = 0;
        size_t start = first;
        for (size_t end = first; end < last; ++end) {
            if (std::isnan(c.sog[end]))
                continue;
            while (std::isnan(c.sog[start]))
                ++start;
            sum += c.sog[end];
            total += c.sog[end];
            ++kept;
            while (c.t[end] - c.t[start] > 10'000) {
                sum -= c.sog[start];
                do
                    ++start;
                while (std::isnan(c.sog[start]));
            }
            if (c.t[end] - c.t[start] >= 8'000) {
                const int count = c.sogCount[end + 1] - c.sogCount[start];
                const double mean = sum / double(count);
                if (!best || mean > *best)
                    best = mean;
            }
        }
        if (!kept)
            return std::optional<double>();
        return kpiFinite(best ? best : std::optional(total / double(kept)));
    }
    case K::avgVmcTarget: {
        const int count = c.vmcCount[last] - c.vmcCount[first];
        return count ? std::optional((c.vmcSum[last] - c.vmcSum[first]) / count) : std::nullopt;
    }
    case K::distanceWindow:
        return kpiColumnLegs(c, kpiColumnRange(c, dayStart, p.t), false);
    case K::dmgTarget:
        return kpiColumnLegs(c, window, true);
    case K::speedDelta: {
        const auto average = averageSog();
        return p.sog && average ? std::optional(*p.sog - *average) : std::nullopt;
    }
    case K::cogShift: {
        if (!p.cog || c.cogCount[last] == c.cogCount[first])
            return std::optional<double>();
        const double mean = Angle::normalized(
            qRadiansToDegrees(std::atan2(c.cogSin[last] - c.cogSin[first], c.cogCos[last] - c.cogCos[first])));
        return std::optional(Angle::difference(mean, *p.cog));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

bool KpiHistoryColumns::matches(const std::vector<KpiSample> &history, double bearing) const
{
    return bearing == target && t.size() == history.size() && (t.empty() || t.back() == history.back().t)
           && (t.empty() || t.front() == history.front().t);
}

void KpiHistoryColumns::update(const std::vector<KpiSample> &history, double bearing)
{
    // Keep what still describes the history's beginning (a sample replaced at the end is
    // taken again); rebuild otherwise.
    size_t kept = std::min(t.size(), history.size());
    for (int step = 0; kept > 0 && t[kept - 1] != history[kept - 1].t; ++step)
        kept = step < 16 ? kept - 1 : 0;
    if (bearing != target || (kept && t.front() != history.front().t))
        kept = 0;
    target = bearing;
    t.resize(kept);
    sog.resize(kept);
    sogSum.resize(kept + 1);
    sogCount.resize(kept + 1);
    vmcSum.resize(kept + 1);
    vmcCount.resize(kept + 1);
    cogSin.resize(kept + 1);
    cogCos.resize(kept + 1);
    cogCount.resize(kept + 1);
    legPlain.resize(kept);
    legProjected.resize(kept);
    legCount.resize(kept);
    for (size_t i = kept; i < history.size(); ++i) {
        const KpiSample &s = history[i];
        t.push_back(s.t);
        sog.push_back(s.sog ? *s.sog : std::numeric_limits<double>::quiet_NaN());
        sogSum.push_back(sogSum.back() + s.sog.value_or(0));
        sogCount.push_back(sogCount.back() + (s.sog ? 1 : 0));
        const auto vmc = KpiMath::projection(s.sog, s.cog, target);
        vmcSum.push_back(vmcSum.back() + vmc.value_or(0));
        vmcCount.push_back(vmcCount.back() + (vmc ? 1 : 0));
        cogSin.push_back(cogSin.back() + (s.cog ? std::sin(qDegreesToRadians(*s.cog)) : 0));
        cogCos.push_back(cogCos.back() + (s.cog ? std::cos(qDegreesToRadians(*s.cog)) : 0));
        cogCount.push_back(cogCount.back() + (s.cog ? 1 : 0));
        double plain = 0, projected = 0;
        int used = 0;
        if (i > 0) {
            if (const auto leg = KpiValues::sailedLeg(history[i - 1], s)) {
                plain = leg->nm;
                projected = leg->madeGood(target);
                used = 1;
            }
        }
        legPlain.push_back((i ? legPlain.back() : 0) + plain);
        legProjected.push_back((i ? legProjected.back() : 0) + projected);
        legCount.push_back((i ? legCount.back() : 0) + used);
    }
}

namespace {

std::optional<double> kpiRouteValue(const KpiValueRoute *route, const KpiSample &p,
                                    const std::vector<KpiSample> *history, const KpiValueInputs &in)
{
    const auto window = [&] {
        return kpiBetween(history, p.t - qint64(std::llround(60'000 * in.calculatedWindowMinutes)), p.t);
    };
    using K = KpiValueKind;
    if (history && in.columns && in.columns->matches(*history, in.vmgTargetBearing)) {
        const qint64 from = p.t - qint64(std::llround(60'000 * in.calculatedWindowMinutes));
        if (auto v = kpiColumnValue(route->kind, p, *in.columns, kpiColumnRange(*in.columns, from, p.t),
                                    route->kind == K::distanceWindow ? kpiStartOfDay(p.t) : 0))
            return kpiFinite(*v);
    }
    switch (route->kind) {
    case K::sog:
        return p.sog;
    case K::stw:
        return p.stw;
    case K::cog:
        return p.cog;
    case K::sats:
        return p.sats;
    case K::hdop:
        return p.hdop;
    case K::alt:
        return p.alt;
    case K::heading:
        return p.headingMagnetic;
    case K::tws:
        return p.tws;
    case K::twd:
        return p.twd;
    case K::awa:
        return p.awa;
    case K::aws:
        return p.aws;
    case K::twa:
        return p.trueWindAngle();
    case K::avgSog:
        return kpiAverageSog(window());
    case K::maxSog: {
        std::optional<double> best;
        for (const KpiSample &s : window())
            if (s.sog && (!best || *s.sog > *best))
                best = s.sog;
        return best;
    }
    case K::best10s:
        return KpiValues::bestRollingTenSeconds(window());
    case K::vmgWind:
        return KpiMath::projection(p.sog, p.cog, p.twd);
    case K::vmcTarget:
        return KpiMath::projection(p.sog, p.cog, in.vmgTargetBearing);
    case K::avgVmcTarget: {
        double sum = 0;
        int count = 0;
        for (const KpiSample &s : window())
            if (const auto v = KpiMath::projection(s.sog, s.cog, in.vmgTargetBearing)) {
                sum += *v;
                ++count;
            }
        return count ? std::optional(sum / count) : std::nullopt;
    }
    case K::distanceWindow:
        if (!history)
            return std::nullopt;
        return KpiValues::routeDistance(kpiBetween(history, kpiStartOfDay(p.t), p.t), std::nullopt);
    case K::dmgTarget:
        if (!history)
            return std::nullopt;
        return KpiValues::routeDistance(window(), in.vmgTargetBearing);
    case K::speedDelta: {
        const auto average = kpiAverageSog(window());
        return p.sog && average ? std::optional(*p.sog - *average) : std::nullopt;
    }
    case K::cogShift: {
        if (!p.cog)
            return std::nullopt;
        std::vector<double> cogs;
        for (const KpiSample &s : window())
            if (s.cog)
                cogs.push_back(*s.cog);
        const auto mean = KpiMath::circularAverage(cogs);
        return mean ? std::optional(Angle::difference(*mean, *p.cog)) : std::nullopt;
    }
    case K::gpsQuality:
        return KpiValues::gpsQuality(p, history ? in.gpsFix : std::nullopt);
    case K::polarSpeed:
        return KpiValues::polarTarget(p, in.polar);
    case K::polarPct: {
        const auto target = KpiValues::polarTarget(p, in.polar);
        const std::optional<double> speed = p.stw ? p.stw : p.sog;
        if (!target || *target <= 0 || !speed)
            return std::nullopt;
        return kpiFinite(*speed / *target * 100);
    }
    case K::currentSpeed: {
        if (!p.sog || !p.cog || !p.stw || !p.heading)
            return std::nullopt;
        const double cog = qDegreesToRadians(*p.cog);
        const double heading = qDegreesToRadians(*p.heading);
        return kpiFinite(std::hypot(*p.sog * std::sin(cog) - *p.stw * std::sin(heading),
                                    *p.sog * std::cos(cog) - *p.stw * std::cos(heading)));
    }
    case K::extra:
        return kpiFinite(p.extras.*(route->extra));
    }
    return std::nullopt;
}

} // namespace

std::optional<double> KpiValues::value(QStringView id, const KpiSample &p, const std::vector<KpiSample> *history,
                                       const KpiValueInputs &in)
{
    const auto route = kpiValueRoutes().constFind(id.toString());
    if (route == kpiValueRoutes().cend())
        return std::nullopt;
    return kpiRouteValue(&*route, p, history, in);
}

std::optional<double> KpiValues::sampleValue(QStringView id, const KpiSample &p, const KpiValueInputs &inputs)
{
    return sampleReader(id, inputs)(p);
}

KpiValues::SampleReader KpiValues::sampleReader(QStringView id, const KpiValueInputs &inputs)
{
    if (id == u"twa")
        return [](const KpiSample &p) { return p.trueWindAngle(); };
    if (id == u"awa")
        return [](const KpiSample &p) { return p.awa ? std::optional(Angle::difference(0, *p.awa)) : std::nullopt; };
    const QString key = id.toString();
    const auto row = KpiSpecs::byId().constFind(key);
    const auto route = kpiValueRoutes().constFind(key);
    if (row == KpiSpecs::byId().cend() || row->textual || route == kpiValueRoutes().cend())
        return [](const KpiSample &) { return std::optional<double>(); };
    // The table is built once and never changes, so its row outlives every reader.
    return [route = &*route, inputs](const KpiSample &p) { return kpiRouteValue(route, p, nullptr, inputs); };
}

std::optional<double> KpiValues::bestRollingTenSeconds(std::span<const KpiSample> samples)
{
    std::vector<const KpiSample *> kept;
    kept.reserve(samples.size());
    for (const KpiSample &s : samples)
        if (s.sog)
            kept.push_back(&s);
    if (kept.empty())
        return std::nullopt;
    std::optional<double> best;
    double sum = 0;
    double total = 0;
    size_t start = 0;
    for (size_t end = 0; end < kept.size(); ++end) {
        sum += *kept[end]->sog;
        total += *kept[end]->sog;
        while (kept[end]->t - kept[start]->t > 10'000) {
            sum -= *kept[start]->sog;
            ++start;
        }
        if (kept[end]->t - kept[start]->t >= 8'000) {
            const double mean = sum / double(end - start + 1);
            if (!best || mean > *best)
                best = mean;
        }
    }
    return kpiFinite(best ? best : std::optional(total / double(kept.size())));
}

std::optional<double> KpiValues::routeDistance(std::span<const KpiSample> samples, std::optional<double> target)
{
    if (samples.size() < 2)
        return std::nullopt;
    std::optional<double> total;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (const auto leg = sailedLeg(samples[i - 1], samples[i]))
            total = total.value_or(0) + (target ? leg->madeGood(*target) : leg->nm);
    }
    return kpiFinite(total);
}

std::optional<KpiValues::Leg> KpiValues::sailedLeg(const KpiSample &a, const KpiSample &b)
{
    if (b.t - a.t > 300'000 || !a.lat || !a.lon || !b.lat || !b.lon)
        return std::nullopt;
    const auto d = KpiMath::distanceNm(*a.lat, *a.lon, *b.lat, *b.lon);
    if (!d)
        return std::nullopt;
    // a position that jumped (a replay starting its loop again, a switch to another source
    // of the position) sailed nothing
    if (NavMath::isJumpStep(*d, double(b.t - a.t) / 1000.0, kJumpFloorNm))
        return std::nullopt;
    return Leg{*d, KpiMath::bearing(*a.lat, *a.lon, *b.lat, *b.lon).value_or(0)};
}

double KpiValues::Leg::madeGood(double target) const
{
    return nm * std::cos(qDegreesToRadians(Angle::difference(target, bearing)));
}

std::optional<double> KpiValues::gpsQuality(const KpiSample &p, std::optional<bool> fix)
{
    if (fix && !*fix)
        return std::nullopt;
    std::optional<double> satellites;
    if (p.sats)
        satellites = std::clamp(std::round((*p.sats - 3) * 100 / 9), 0.0, 100.0);
    std::optional<double> precision;
    if (p.hdop && *p.hdop > 0) {
        const double h = *p.hdop;
        precision = h <= 1 ? 100 : h <= 2 ? 85 : h <= 5 ? 55 : h <= 10 ? 25 : 10;
    }
    if (satellites && precision)
        return 0.55 * *satellites + 0.45 * *precision;
    return satellites ? satellites : precision;
}

std::optional<double> KpiValues::polarTarget(const KpiSample &p, const KpdOdaza *polar)
{
    const auto angle = kpiPolarAngle(p);
    if (!polar || !p.tws || !angle)
        return std::nullopt;
    return kpiFinite(KpiMath::polarSpeedSmooth(*polar, *p.tws, *angle));
}

size_t KpiValues::nearest(std::span<const double> values, double x)
{
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (std::fabs(values[i] - x) < std::fabs(values[best] - x))
            best = i;
    return best;
}

std::optional<QString> KpiValues::targetSail(const KpiSample &p, const KpdOdaza *polar, const KpiSailChart *sailchart)
{
    if (!polar || !sailchart || !p.tws || !polarTarget(p, polar))
        return std::nullopt;
    const double angle = *kpiPolarAngle(p);
    const size_t i = nearest(polar->tws, *p.tws);
    const size_t j = nearest(polar->twa, angle);
    if (i >= sailchart->cells.size() || j >= sailchart->cells[i].size())
        return std::nullopt;
    for (const QString &id : sailchart->cells[i][j])
        for (const KpiSail &sail : sailchart->sails)
            if (sail.id == id)
                return id;
    return std::nullopt;
}

std::optional<QString> KpiValues::text(QStringView id, const KpiSample &p, const KpiValueInputs &inputs)
{
    const QDateTime now = p.date();
    const QTimeZone local = QTimeZone::systemTimeZone();
    const QTimeZone utc = QTimeZone::utc();
    if (id == u"time_local")
        return KpiMath::clock(now, local);
    if (id == u"time_utc")
        return KpiMath::clock(now, utc);
    if (id == u"time_boat") {
        if (!p.lon)
            return std::nullopt;
        return KpiMath::clock(now.addSecs(qint64(KpiMath::boatZoneHours(*p.lon)) * 3600), utc);
    }
    if (id == u"date_local")
        return KpiMath::dateLocal(now);
    if (id == u"datetime_local")
        return KpiMath::dateTimeLocal(now);
    if (id == u"latitude")
        return p.lat ? std::optional(KpiMath::formatCoordinate(*p.lat, true)) : std::nullopt;
    if (id == u"longitude")
        return p.lon ? std::optional(KpiMath::formatCoordinate(*p.lon, false)) : std::nullopt;
    if (id == u"target_sail")
        return targetSail(p, inputs.polar, inputs.sailchart);
    const bool sunRow = id == u"sunrise" || id == u"sunset" || id == u"daylight" || id == u"sunset_in"
                        || id == u"sunrise_in";
    if (!sunRow || !p.lat || !p.lon)
        return std::nullopt;
    const auto sun = KpiMath::sunTimes(now, *p.lat, *p.lon);
    if (!sun)
        return std::nullopt;
    // a span is a duration, never a time of day: "12 h 34", and 0 for a time already past
    const auto span = [](const QDateTime &from, const QDateTime &to) {
        return Fmt::duration(std::max<qint64>(0, from.msecsTo(to)) / 1000.0, Fmt::DurationStyle::Minutes);
    };
    if (id == u"sunrise")
        return KpiMath::clock(sun->sunrise, local);
    if (id == u"sunset")
        return KpiMath::clock(sun->sunset, local);
    if (id == u"daylight")
        return span(sun->sunrise, sun->sunset);
    const bool day = sun->sunrise <= now && now < sun->sunset;
    if (id == u"sunset_in")
        return day ? std::optional(span(now, sun->sunset)) : std::nullopt;
    if (day)
        return std::nullopt;
    if (now < sun->sunrise)
        return span(now, sun->sunrise);
    const auto next = KpiMath::sunTimes(now.addSecs(86'400), *p.lat, *p.lon);
    return next ? std::optional(span(now, next->sunrise)) : std::nullopt;
}
