/*
 * Runs position fixes through the alarm state of an anchor watch and derives the radius, chain,
 * colour and track values around it. evaluate() copies the previous state, filters and orders the
 * fixes, refuses jumps and lets evaluateFix() update streak, maxima and alarm for each one taken;
 * position loss and the warning are decided after that. All state travels in the AnchorEvaluation,
 * so each result has to be passed into the next call. isJump() serves both evaluate() and
 * isDragging(), so one rule decides which positions count.
 */
#include "Anchor/AnchorWatchRules.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kHourMs = 3'600'000;
constexpr double kDragWindowMs = 600'000;

bool isUsable(const std::optional<double> &value)
{
    // An infinite or NaN setting counts as absent, so normalize() falls back to its default
    // instead of clamping or casting it.
    return value && std::isfinite(*value);
}

bool isNewFix(const AnchorFix &fix, const std::optional<double> &lastFixTs, double now)
{
    if (!std::isfinite(fix.lat) || !std::isfinite(fix.lng) || std::isnan(fix.ts))
        return false;
    // Written as a negated comparison so that a NaN `now` refuses the fix as well.
    if (!(fix.ts <= now + AnchorWatchRules::kFutureToleranceMs))
        return false;
    return !lastFixTs || fix.ts > *lastFixTs;
}

AnchorAlarm alarmAt(AnchorAlarmKind kind, const AnchorFix &fix, double distance)
{
    return {kind, fix.ts, distance, fix.tws};
}

void evaluateFix(AnchorEvaluation &e, const AnchorRules &rules, const AnchorFix &fix, double d)
{
    const double radius = rules.radiusM;
    e.maxDistanceM = std::max(e.maxDistanceM, d);
    if (fix.tws && std::isfinite(*fix.tws))
        e.maxTws = std::max(e.maxTws.value_or(0), *fix.tws);
    // Only consecutive fixes count, and one exactly on the radius is inside. With radius 20 and
    // confirmFixes 2, distances 21, 19, 22, 23 give streaks 1, 0, 1, 2, so the alarm comes at the
    // fourth.
    e.outsideStreak = d > radius ? e.outsideStreak + 1 : 0;
    // Any fix taken ends a position-lost alarm. This comes before the tests below so the same fix
    // can raise an outside or wind alarm.
    if (e.alarm && e.alarm->kind == AnchorAlarmKind::GpsLost)
        e.alarm.reset();

    // A confirmed outside streak replaces a wind alarm. If the outside alarm already stands, its
    // `since` is kept and its distance only grows.
    if (e.outsideStreak >= rules.confirmFixes) {
        if (e.alarm && e.alarm->kind == AnchorAlarmKind::Outside)
            e.alarm->distanceM = std::max(e.alarm->distanceM.value_or(0), d);
        else
            e.alarm = alarmAt(AnchorAlarmKind::Outside, fix, d);
        return;
    }

    bool windTest = false;
    if (e.alarm && e.alarm->kind == AnchorAlarmKind::Outside) {
        // Hysteresis: with radius 20 the alarm stays at 19 m and ends at 18 m or less, so a boat
        // on the edge does not toggle it. The fix that ends it may raise a wind alarm at once.
        if (d <= 0.9 * radius) {
            e.alarm.reset();
            windTest = true;
        }
    } else if (e.alarm && e.alarm->kind == AnchorAlarmKind::Wind) {
        // With the wind limit switched off, infinity makes any finite reading end the alarm. With
        // a limit of 25 it ends below 22; a fix without wind leaves it standing.
        const double limit = rules.windAlarmKn.value_or(std::numeric_limits<double>::infinity());
        if (fix.tws && *fix.tws < limit - 3)
            e.alarm.reset();
    } else {
        windTest = true;
    }
    if (windTest && rules.windAlarmKn && fix.tws && *fix.tws >= *rules.windAlarmKn)
        e.alarm = alarmAt(AnchorAlarmKind::Wind, fix, d);
}

} // namespace

AnchorEvaluation AnchorWatchRules::evaluate(const AnchorEvaluation &previous, const AnchorPoint &anchor,
                                            const AnchorRules &rules, const std::vector<AnchorFix> &fixes,
                                            double now, const std::vector<AnchorFix> *history)
{
    AnchorEvaluation e = previous;
    std::vector<const AnchorFix *> fresh;
    for (const AnchorFix &fix : fixes) {
        if (isNewFix(fix, previous.lastFixTs, now))
            fresh.push_back(&fix);
    }
    // The pointers refer into `fixes`, which must stay unchanged until the loop is done. Order
    // matters because streak and jump test both build on the fix before.
    std::stable_sort(fresh.begin(), fresh.end(), [](const AnchorFix *a, const AnchorFix *b) { return a->ts < b->ts; });

    for (const AnchorFix *fix : fresh) {
        const double d = distanceM(anchor, *fix);
        if (isJump(e.lastDistanceM, e.lastFixTs, d, fix->ts)) {
            // Not where the boat can be: it counts neither as outside nor as a fix. Should
            // the positions stay wrong, the position-lost alarm sounds in its time.
            e.jumpDistanceM = d;
            continue;
        }
        evaluateFix(e, rules, *fix, d);
        e.lastFixTs = fix->ts;
        e.lastDistanceM = d;
        e.jumpDistanceM.reset();
    }

    const double lostMs = rules.gpsLostMin * 60'000;
    // A limit of 0 turns this off, and without a first accepted fix there is nothing to measure
    // from. The alarm is dated to when the limit ran out, not to `now`: with 10 minutes, 600000 ms
    // after the last fix.
    if (rules.gpsLostMin > 0 && !e.alarm && e.lastFixTs && now - *e.lastFixTs > lostMs)
        e.alarm = AnchorAlarm{AnchorAlarmKind::GpsLost, *e.lastFixTs + lostMs, e.lastDistanceM, std::nullopt};

    // Rebuilt on every call, so a warning never outlasts its cause or stands beside an alarm.
    e.warning.reset();
    if (!e.alarm && e.lastDistanceM) {
        const std::vector<AnchorFix> &track = history ? *history : fixes;
        // The window ends at the last accepted fix, so a late evaluation does not empty it.
        // Dragging takes precedence over the near-edge warning, which starts at 16 m for a radius
        // of 20.
        if (isDragging(track, anchor, rules.radiusM, e.lastFixTs.value_or(now)))
            e.warning = AnchorWarningKind::Dragging;
        else if (*e.lastDistanceM >= 0.8 * rules.radiusM)
            e.warning = AnchorWarningKind::NearEdge;
    }
    return e;
}

bool AnchorWatchRules::isDragging(const std::vector<AnchorFix> &fixes, const AnchorPoint &anchor, double radiusM,
                                  double now)
{
    std::vector<const AnchorFix *> kept;
    std::optional<double> keptDistance;
    std::optional<double> keptTs;
    for (const AnchorFix &fix : fixes) {
        if (fix.ts < now - kDragWindowMs)
            continue;
        const double d = distanceM(anchor, fix);
        if (isJump(keptDistance, keptTs, d, fix.ts))
            continue;
        keptDistance = d;
        keptTs = fix.ts;
        kept.push_back(&fix);
    }
    // Fewer than five fixes, or less than four minutes between first and last, are too little to
    // call a trend.
    if (kept.size() < 5)
        return false;
    const double first = kept.front()->ts;
    std::vector<double> t, d;
    t.reserve(kept.size());
    d.reserve(kept.size());
    for (const AnchorFix *fix : kept) {
        // Minutes since the first kept fix, so the slope below comes out in metres per minute.
        t.push_back((fix->ts - first) / 60'000);
        d.push_back(distanceM(anchor, *fix));
    }
    if (t.back() < 4.0)
        return false;
    const double n = double(t.size());
    double tMean = 0, dMean = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        tMean += t[i];
        dMean += d[i];
    }
    tMean /= n;
    dMean /= n;
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // Least-squares line of distance over time: the slope is sxy / sxx, which uses every kept
        // fix rather than just the two ends.
        sxy += (t[i] - tMean) * (d[i] - dMean);
        sxx += (t[i] - tMean) * (t[i] - tMean);
    }
    if (!(sxx > 0))
        return false;
    const double slope = sxy / sxx;
    // Radius 20 needs more than 1 m per minute; radius 5 would give 0.25 and is raised to 0.3,
    // radius 50 gives 2.5 and is held at 2. The last distance must also exceed 0.6 of the radius,
    // 12 m for 20.
    const double threshold = std::clamp(0.05 * radiusM, 0.3, 2.0);
    return slope > threshold && d.back() > 0.6 * radiusM;
}

bool AnchorWatchRules::isJump(std::optional<double> previousDistance, std::optional<double> previousTs, double distance,
                              double ts)
{
    const double seconds = previousTs ? std::max(ts - *previousTs, 0.0) / 1000 : 0;
    // The allowance grows with the time since the last accepted fix: after 60 s it is 1000 + 12.86
    // * 60 = 1771.6 m. Time running backwards adds nothing.
    const double reach = kJumpMinM + kJumpSpeedMs * seconds;
    // Negated so that a NaN distance counts as a jump.
    return !(std::abs(distance - previousDistance.value_or(0)) <= reach);
}

double AnchorWatchRules::distanceM(const AnchorPoint &a, const AnchorPoint &b)
{
    return NavMath::haversine(a.lat, a.lng, b.lat, b.lng, kEarthRadiusM);
}

double AnchorWatchRules::distanceM(const AnchorPoint &a, const AnchorFix &fix)
{
    return distanceM(a, AnchorPoint{fix.lat, fix.lng});
}

double AnchorWatchRules::bearingDeg(const AnchorPoint &from, const AnchorPoint &to)
{
    return NavMath::initialBearing(from.lat, from.lng, to.lat, to.lng);
}

AnchorPoint AnchorWatchRules::destinationPoint(const AnchorPoint &from, double bearing, double distance)
{
    const NavPoint to = NavMath::travel(from.lat, from.lng, bearing, distance, kEarthRadiusM);
    // the longitude is brought back into [-180, 180), so a circle drawn across the antimeridian
    // keeps its points on the map's side of it
    return {to.lat, Angle::difference(0, to.lon)};
}

QString AnchorWatchRules::hourColor(double hourStart, double startedAt)
{
    // Counts from the clock hour containing the start: started at 10:40, the 12:00 hour is number
    // 2. Hours before the start take colour 0, and the ramp repeats after 12.
    const double startHour = std::floor(startedAt / kHourMs);
    const double hours = jsRound((hourStart - startHour * kHourMs) / kHourMs);
    const auto k = std::isfinite(hours) ? qint64(std::max(hours, 0.0)) % 12 : 0;
    return QString::fromLatin1(hourRamp[size_t(k)]);
}

std::vector<AnchorTrackSegment> AnchorWatchRules::trackByHour(std::vector<AnchorFix> fixes, double startedAt)
{
    // A time that is not a number cannot be ordered, and a sort fed one has no defined result.
    std::erase_if(fixes, [](const AnchorFix &f) { return !std::isfinite(f.ts); });
    std::stable_sort(fixes.begin(), fixes.end(), [](const AnchorFix &a, const AnchorFix &b) { return a.ts < b.ts; });
    std::vector<AnchorTrackSegment> segments;
    const AnchorFix *previous = nullptr;
    for (const AnchorFix &fix : fixes) {
        const double hourStart = std::floor(fix.ts / kHourMs) * kHourMs;
        if (segments.empty() || segments.back().hourStart != hourStart) {
            AnchorTrackSegment segment{hourStart, hourColor(hourStart, startedAt), {}};
            // Repeats the last point of the previous segment so the drawn line has no gap at the
            // change of hour. Hours without fixes get no segment.
            if (previous)
                segment.points.push_back({previous->lat, previous->lng});
            segments.push_back(std::move(segment));
        }
        segments.back().points.push_back({fix.lat, fix.lng});
        previous = &fix;
    }
    return segments;
}

AnchorRules AnchorWatchRules::normalize(std::optional<double> radiusM, std::optional<double> confirmFixes,
                                        std::optional<double> gpsLostMin, std::optional<double> windAlarmKn,
                                        std::optional<double> logStepMin)
{
    AnchorRules rules;
    rules.radiusM = isUsable(radiusM) ? clampRadius(*radiusM) : 20;
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    rules.confirmFixes = isUsable(confirmFixes) ? int(std::clamp(jsRound(*confirmFixes), 1.0, 10.0)) : 2;
    rules.gpsLostMin = isUsable(gpsLostMin) ? std::clamp(jsRound(*gpsLostMin), 0.0, 120.0) : 10;
    // A limit that rounds to 0 would raise the alarm at every reading, calm included: it means "off".
    if (isUsable(windAlarmKn) && *windAlarmKn > 0 && jsRound(*windAlarmKn) > 0)
        rules.windAlarmKn = std::min(jsRound(*windAlarmKn), 100.0);
    rules.logStepMin = isUsable(logStepMin) ? nearestLogStep(*logStepMin) : 30;
    return rules;
}

double AnchorWatchRules::clampRadius(double radiusM)
{
    // Doubling, rounding and halving gives half-metre steps: 12.3 becomes 24.6, 25, then 12.5.
    return std::clamp(jsRound(radiusM * 2) / 2, 0.5, 50.0);
}

double AnchorWatchRules::nearestLogStep(double minutes)
{
    // Starting from 30 with a strict comparison lets 30 win ties: 45 stays 30, while 20 becomes
    // 15.
    double best = 30;
    for (const double step : logStepsMin) {
        if (std::abs(step - minutes) < std::abs(best - minutes))
            best = step;
    }
    return best;
}

double AnchorWatchRules::jsRound(double x)
{
    return std::floor(x + 0.5);
}

std::optional<double> AnchorWatchRules::suggestedRadius(double chainM, double depthM, double freeboardM,
                                                        double boatLengthM, double gpsMarginM)
{
    if (!(chainM > 0) || !std::isfinite(depthM) || depthM < 0)
        return std::nullopt;
    const double h = depthM + freeboardM;
    // The chain is taken as a straight line from bow to anchor, the hypotenuse over height h.
    // Chain 30, depth 5 and freeboard 1 reach 29.4 m; with boat 10 and margin 5 that is 44.4,
    // rounded up to 45. A chain no longer than h reaches 0, which keeps the root's argument
    // positive.
    const double reach = h < chainM ? std::sqrt(chainM * chainM - h * h) : 0;
    const double r = std::ceil((reach + boatLengthM + gpsMarginM) / 5) * 5;
    return clampRadius(r);
}

double AnchorWatchRules::suggestedChainLength(double depthM, bool strongWind)
{
    // At 5 m depth this gives 6 * 3 = 18 m, or 30 m in strong wind.
    return std::ceil(std::max(depthM + 1, 0.0) * (strongWind ? 5 : 3));
}

QString AnchorWatchRules::formatCode(const QString &code)
{
    if (code.size() != 6)
        return code;
    return code.left(3) + QLatin1Char('-') + code.right(3);
}
