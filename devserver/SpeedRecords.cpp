/*
 * Finds a vessel's best sustained speeds per UTC day, over all time and over the last 24 hours.
 * compute() merges simulated points and uploaded speeds into one walk in time order and feeds it
 * to a Tracker, which slides a window over the points and hands each full window's lowest speed to
 * keep(). The order matters: the Tracker ignores times that do not advance, and keep() compares
 * only with the latest day. toJson() shapes the finished summary for a reply.
 */
#include "devserver/SpeedRecords.h"

#include "devserver/IngestedTrack.h"
#include "devserver/Voyage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

Json::Value recordJson(const SpeedRecords::Record &record)
{
    return {{"sog", record.sog}, {"ts", record.ts}, {"day", record.day}};
}

} // namespace

std::string SpeedRecords::utcDay(std::int64_t ms)
{
    // Rounds down for times before 1970 as well: −1 ms gives second −1, hence "1969-12-31" and not
    // "1970-01-01".
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

void SpeedRecords::Tracker::add(std::int64_t ts, std::optional<double> sog)
{
    const bool follows = m_lastTs && ts > *m_lastTs;
    if (m_lastTs && ts <= *m_lastTs)
        return; // a repeated or older time adds nothing to a walk in time order
    const bool plausible = sog && std::isfinite(*sog) && *sog >= 0 && *sog <= kMostPlausibleKn;
    // A window must hold unbroken, plausible points, so a bad speed or a long gap starts it over.
    // `follows` is tested before m_lastTs is read, which covers the first point.
    if (!plausible || !follows || ts - *m_lastTs > kLargestGapMs)
        m_run.clear();
    // Moves on even for an implausible speed, so that the next gap is measured from this point.
    m_lastTs = ts;
    if (!plausible)
        return;
    m_run.emplace_back(ts, *sog);
    if (m_run.size() > size_t(kWindowPoints))
        m_run.erase(m_run.begin());
    if (m_run.size() < size_t(kWindowPoints))
        return;
    double sustained = m_run.front().second;
    // The lowest speed is the one held throughout, so a lone spike sets no record: 6.0, 9.0 and
    // 6.5 in a window count as 6.0.
    for (const auto &[at, speed] : m_run)
        sustained = std::min(sustained, speed);
    // The record is dated by the window's middle point, which also decides its day around
    // midnight.
    keep(m_run[m_run.size() / 2].first, sustained);
}

void SpeedRecords::Tracker::keep(std::int64_t ts, double sog)
{
    if (sog < kLeastKn)
        return;
    constexpr std::int64_t kDayMs = 86'400'000;
    const std::int64_t day = ts / kDayMs - (ts % kDayMs < 0 ? 1 : 0);
    std::vector<Record> &daily = m_summary.daily;
    // Times only grow, so a different day number always means a new last entry; days without a
    // qualifying speed have none.
    if (daily.empty() || day != m_lastDay) {
        daily.push_back(Record{sog, ts, utcDay(ts)});
        m_lastDay = day;
    } else if (sog > daily.back().sog) {
        daily.back().sog = sog;
        daily.back().ts = ts;
    }
    // Strictly greater, so the earlier of two equal speeds keeps the record.
    const auto better = [&](const std::optional<Record> &held) { return !held || sog > held->sog; };
    if (better(m_summary.allTime))
        m_summary.allTime = Record{sog, ts, daily.back().day};
    if (ts > m_nowMs - kLast24HoursMs && ts <= m_nowMs && better(m_summary.last24Hours))
        m_summary.last24Hours = Record{sog, ts, daily.back().day};
}

SpeedRecords::Summary SpeedRecords::compute(Database &db, const std::string &vesselId, std::int64_t nowMs,
                                            std::optional<std::int64_t> simulatedFromMs, bool withLogbook,
                                            const std::function<bool()> &goOn)
{
    Tracker tracker(nowMs);
    // Marks the simulated points as used up: being later than any real time, it ends the loops
    // below without a separate flag.
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

    // The simulated voyage, stepping over the spans where the tracker's uploads are the track.
    const std::int64_t simulatedEnd = Voyage::latestAt(nowMs);
    std::int64_t simulated = simulatedFromMs ? Voyage::firstFrom(*simulatedFromMs) : kNone;
    std::vector<IngestedTrack::Span> tracked;
    if (simulated <= simulatedEnd)
        tracked = IngestedTrack::trackedSpans(db, vesselId, simulated, simulatedEnd, withLogbook);
    size_t span = 0;
    // Moves `simulated` out of any tracked span it lies in. Spans are visited once, in order; one
    // that is still ahead stays current for the next call.
    const auto passTracked = [&] {
        for (; span < tracked.size() && simulated <= simulatedEnd; ++span) {
            const auto [from, to] = tracked[span];
            if (simulated > to)
                continue;
            if (simulated < from)
                return;
            // Jumps whole steps to the first point strictly after `to`. If the step were 10, a
            // point at 100 and a span ending at 120 would give 100 + (20 / 10 + 1) × 10 = 130.
            simulated += ((to - simulated) / Voyage::kStepMs + 1) * Voyage::kStepMs;
        }
    };
    passTracked();
    if (simulated > simulatedEnd)
        simulated = kNone;

    // The uploads of all time, a page at a time, the simulated points between them in their place.
    const auto simulatedBefore = [&](std::int64_t ts) {
        while (simulated < ts) {
            tracker.add(simulated, Voyage::sogAt(simulated));
            simulated += Voyage::kStepMs;
            passTracked();
            if (simulated > simulatedEnd)
                simulated = kNone;
        }
    };
    const bool walked = IngestedTrack::forEachSpeed(
        db, vesselId, 0, nowMs, withLogbook,
        [&](const IngestedTrack::Speed &upload) {
            simulatedBefore(upload.ts);
            tracker.add(upload.ts, upload.sog);
            if (upload.ts == simulated) { // the upload of the same time stands for it
                simulated += Voyage::kStepMs;
                passTracked();
                if (simulated > simulatedEnd)
                    simulated = kNone;
            }
        },
        goOn);
    if (!walked)
        throw Abandoned();
    // Adds the simulated points later than the last upload, or all of them when there were no
    // uploads.
    simulatedBefore(kNone);
    return tracker.summary();
}

Json::Value SpeedRecords::toJson(const std::string &vesselId, const Summary &summary)
{
    Json::Value daily = Json::Value::array();
    for (const Record &record : summary.daily)
        daily.push_back(recordJson(record));
    // "daily" is present even when empty, while the two records below are left out when there is
    // none.
    Json::Value reply{{"vesselId", vesselId}, {"daily", std::move(daily)}};
    if (summary.allTime)
        reply["allTime"] = recordJson(*summary.allTime);
    if (summary.last24Hours)
        reply["last24Hours"] = recordJson(*summary.last24Hours);
    return reply;
}
