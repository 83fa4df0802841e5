/*
 * Judges from position fixes whether an anchored boat stays within its circle. evaluate() takes
 * the JSON state of the previous call, adds the newer fixes and returns the new state, which the
 * caller has to hand back next time. One alarm is held at a time, outside taking the place of
 * wind, and a warning is worked out only when no alarm stands. Fixes are expected oldest first,
 * since the streak, the newest fix and the trend follow their order.
 */
#include "devserver/AnchorRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool usable(const Json::Value &settings, const char *key)
{
    const auto it = settings.find(key);
    // Non-finite numbers count as missing, since std::clamp in rules() would not bound a NaN.
    return it != settings.end() && it->is_number() && std::isfinite(it->get<double>());
}

double number(const Json::Value &settings, const char *key, double fallback)
{
    return usable(settings, key) ? settings.at(key).get<double>() : fallback;
}

std::optional<double> member(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

double halfUp(double x)
{
    return std::floor(x + 0.5);
}

// Fits a least-squares line through distance against time; sxy / sxx is its slope in metres per
// minute. Fewer than five fixes, or a span under four minutes, count as no trend.
bool dragging(const std::vector<AnchorRules::Fix> &fixes, double lat, double lng, double radius, double now)
{
    std::vector<double> t, d;
    for (const auto &fix : fixes) {
        if (double(fix.ts) >= now - double(AnchorRules::kTrendWindowMs)) {
            t.push_back(double(fix.ts));
            d.push_back(AnchorRules::distanceM(lat, lng, fix.lat, fix.lng));
        }
    }
    if (t.size() < 5)
        return false;
    const double first = t.front();
    for (double &value : t)
        value = (value - first) / 60'000;
    if (t.back() < 4.0)
        return false;
    double tMean = 0, dMean = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        tMean += t[i] / double(t.size());
        dMean += d[i] / double(t.size());
    }
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        sxy += (t[i] - tMean) * (d[i] - dMean);
        sxx += (t[i] - tMean) * (t[i] - tMean);
    }
    if (!(sxx > 0))
        return false;
    // With a 20 m radius the boat has to move away faster than 1 m/min and be beyond 12 m. The
    // clamp holds the speed for extreme radii: 4 m gives 0.3 instead of 0.2, and 50 m gives 2.0
    // instead of 2.5.
    return sxy / sxx > std::clamp(0.05 * radius, 0.3, 2.0) && d.back() > 0.6 * radius;
}

Json::Value alarm(const char *kind, const AnchorRules::Fix &fix, double distance)
{
    Json::Value a = {{"kind", kind}, {"since", fix.ts}, {"distanceM", distance}};
    if (fix.tws)
        a["tws"] = *fix.tws;
    return a;
}

std::string alarmKind(const Json::Value &e)
{
    const auto it = e.find("alarm");
    return it != e.end() && it->is_object() ? it->value("kind", "") : "";
}

} // namespace

AnchorRules::Rules AnchorRules::rules(const Json::Value &settings)
{
    Rules r;
    // Doubling before rounding gives steps of half a metre: 12.3 becomes 24.6, then 25, then 12.5.
    r.radiusM = std::clamp(halfUp(number(settings, "radiusM", 20) * 2) / 2, 0.5, 50.0);
    r.confirmFixes = int(std::clamp(halfUp(number(settings, "confirmFixes", 2)), 1.0, 10.0));
    r.gpsLostMin = std::clamp(halfUp(number(settings, "gpsLostMin", 10)), 0.0, 120.0);
    if (usable(settings, "windAlarmKn") && halfUp(settings.at("windAlarmKn").get<double>()) > 0)
        r.windAlarmKn = std::min(halfUp(settings.at("windAlarmKn").get<double>()), 100.0);
    const double step = number(settings, "logStepMin", 30);
    double best = 30;
    // Snaps to the nearest listed step. The strict < keeps the earlier choice on a tie, so 45
    // stays at 30 and 5 becomes 0, which turns the log off.
    for (const double candidate : {0.0, 10.0, 15.0, 30.0, 60.0, 120.0}) {
        if (std::abs(candidate - step) < std::abs(best - step))
            best = candidate;
    }
    r.logStepMin = best;
    return r;
}

double AnchorRules::distanceM(double lat1, double lng1, double lat2, double lng2)
{
    const double p1 = lat1 * kPi / 180, p2 = lat2 * kPi / 180;
    const double dp = (lat2 - lat1) * kPi / 180, dl = (lng2 - lng1) * kPi / 180;
    const double h = std::pow(std::sin(dp / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    // Haversine formula. Rounding can lift the root just above 1 for opposite points, where asin
    // would give NaN, hence the cap.
    return 12'742'017.6 * std::asin(std::min(std::sqrt(h), 1.0));
}

std::int64_t AnchorRules::fixesNeededFrom(const Json::Value &evaluation, std::int64_t watchStartedMs)
{
    const auto last = member(evaluation, "lastFixTs");
    if (!last)
        return watchStartedMs;
    // Reaches back one trend window before the last fix: evaluate() skips those older fixes for
    // the alarms, but dragging() needs them.
    return std::max(watchStartedMs, static_cast<std::int64_t>(*last) - kTrendWindowMs);
}

Json::Value AnchorRules::evaluate(const Json::Value &previous, double anchorLat, double anchorLng, const Rules &rules,
                                  const std::vector<Fix> &fixes, std::int64_t now, std::vector<Event> &events,
                                  const std::optional<Wind> &wind)
{
    Json::Value e = previous.is_object() ? previous : Json::Value::object();
    const std::string kindBefore = alarmKind(e);
    const bool draggingBefore = e.value("warning", "") == "dragging";
    const auto lastBefore = member(e, "lastFixTs");
    const double radius = rules.radiusM;
    double maxDistance = member(e, "maxDistanceM").value_or(0);
    int streak = int(member(e, "outsideStreak").value_or(0));
    const Fix *last = nullptr;
    double lastDistance = 0;
    for (const Fix &fix : fixes) {
        // Fixes already counted are passed over, or overlapping batches would raise the streak
        // twice. So are those more than five minutes ahead of now, which would push lastFixTs into
        // the future and shut out the ones that follow.
        if ((lastBefore && double(fix.ts) <= *lastBefore) || double(fix.ts) > double(now) + 300'000)
            continue;
        const double d = distanceM(anchorLat, anchorLng, fix.lat, fix.lng);
        maxDistance = std::max(maxDistance, d);
        if (fix.tws)
            e["maxTws"] = std::max(member(e, "maxTws").value_or(0), *fix.tws);
        streak = d > radius ? streak + 1 : 0;
        std::string kind = alarmKind(e);
        if (kind == "gps_lost")
            e.erase("alarm"), kind.clear();
        bool windTest = false;
        // With confirmFixes 2 and a 20 m radius, 21 m then 22 m raises the alarm on the second
        // fix. While it lasts, its start time stays and distanceM keeps the largest value.
        if (streak >= rules.confirmFixes) {
            if (kind == "outside")
                e["alarm"]["distanceM"] = std::max(member(e["alarm"], "distanceM").value_or(0), d);
            else
                e["alarm"] = alarm("outside", fix, d);
        } else if (kind == "outside") {
            // The margin stops a boat on the edge from toggling the alarm: at a 20 m radius, 19 m
            // keeps it and 17 m ends it. The same fix may then raise a wind alarm.
            if (d <= 0.9 * radius)
                e.erase("alarm"), windTest = true;
        } else if (kind == "wind") {
            // A 25 kn limit clears below 22 kn. If the wind alarm has been switched off meanwhile,
            // the limit is infinite and the first finite wind reading clears it.
            if (fix.tws && *fix.tws < rules.windAlarmKn.value_or(std::numeric_limits<double>::infinity()) - 3)
                e.erase("alarm");
        } else {
            windTest = true;
        }
        if (windTest && rules.windAlarmKn && fix.tws && *fix.tws >= *rules.windAlarmKn)
            e["alarm"] = alarm("wind", fix, d);
        last = &fix;
        lastDistance = d;
    }
    e["maxDistanceM"] = maxDistance;
    e["outsideStreak"] = streak;
    if (last) {
        e["lastFixTs"] = last->ts;
        e["lastDistanceM"] = lastDistance;
        // the wind of the newest fix stays the watch's wind until a newer fix says otherwise
        for (const auto &[key, value] : {std::pair{"lastTws", last->tws}, std::pair{"lastTwd", last->twd}}) {
            if (value)
                e[key] = *value;
            else
                e.erase(key);
        }
    }
    const auto lastFix = member(e, "lastFixTs");
    // With a limit of 10 min and a last fix at 12:00, the alarm comes after 12:10 and gives 12:10
    // as its start, however late the check runs.
    if (rules.gpsLostMin > 0 && !e.contains("alarm") && lastFix && double(now) - *lastFix > rules.gpsLostMin * 60'000) {
        e["alarm"] = {{"kind", "gps_lost"}, {"since", *lastFix + rules.gpsLostMin * 60'000}};
        if (const auto d = member(e, "lastDistanceM"))
            e["alarm"]["distanceM"] = *d;
    }
    e.erase("warning");
    const auto distance = member(e, "lastDistanceM");
    if (!e.contains("alarm") && distance) {
        // The trend window ends at the newest fix, not at now, so a pause in reception does not
        // empty it.
        if (dragging(fixes, anchorLat, anchorLng, radius, lastFix.value_or(double(now))))
            e["warning"] = "dragging";
        else if (*distance >= 0.8 * radius)
            e["warning"] = "near_edge";
    }

    const std::string kindAfter = alarmKind(e);
    Json::Value distanceDetail = Json::Value::object();
    if (distance)
        distanceDetail["distanceM"] = *distance;
    // Compares the state before the batch with the state after it: wind turning to outside reports
    // alarm_outside with no alarm_cleared, and an unchanged kind reports nothing.
    if (kindAfter != kindBefore && !kindAfter.empty()) {
        Json::Value detail = distanceDetail;
        if (const auto tws = member(e["alarm"], "tws"))
            detail["tws"] = *tws;
        events.push_back({now, "alarm_" + kindAfter, detail});
    } else if (kindAfter.empty() && !kindBefore.empty()) {
        events.push_back({now, "alarm_cleared", distanceDetail});
    }
    if (!draggingBefore && e.value("warning", "") == "dragging")
        events.push_back({now, "warning_dragging", distanceDetail});
    const auto lastLog = member(e, "lastLogTs");
    if (rules.logStepMin > 0 && (!lastLog || double(now) - *lastLog >= rules.logStepMin * 60'000)) {
        Json::Value detail = distanceDetail;
        // A wind passed in replaces the stored one as a whole: its missing fields are not filled
        // from lastTws or lastTwd.
        const auto tws = wind ? wind->tws : member(e, "lastTws");
        const auto twd = wind ? wind->twd : member(e, "lastTwd");
        if (tws)
            detail["tws"] = *tws;
        if (twd)
            detail["twd"] = *twd;
        events.push_back({now, "log", detail});
        e["lastLogTs"] = now;
    }
    return e;
}
