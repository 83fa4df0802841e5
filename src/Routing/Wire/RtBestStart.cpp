/*
 * Reads and writes the records of a departure sweep and works out which departures a window
 * yields. Each decode() fills its record by position and each write() emits the same keys, leaving
 * absent optionals out, so a written record reads back with the same members absent. The window is
 * only checked for sense in RtBestStartSweep::departures(): decoding accepts any texts as times
 * and any integer as the step.
 */
#include "Routing/Wire/RtBestStart.h"

#include "Routing/Wire/RtISO8601.h"

using RoutingWire::member;

RtBestStartWindow RtBestStartWindow::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("start"), o.required<QString>("end"), o.required<qint64>("stepMinutes")};
}

void RtBestStartWindow::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"start", start);
    member(w, u"end", end);
    member(w, u"stepMinutes", stepMinutes);
    w.endObject();
}

RtBestStartQuery RtBestStartQuery::decode(const JSONDecode::Object &o)
{
    return {o.required<RtBestStartWindow>("window"), o.required<RtBestStartObjective>("objective"),
            o.optional<QString>("arriveBy")};
}

void RtBestStartQuery::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"window", window);
    member(w, u"objective", objective);
    member(w, u"arriveBy", arriveBy);
    w.endObject();
}

RtBestStartCandidate RtBestStartCandidate::decode(const JSONDecode::Object &o)
{
    // The values go by position, so their order must follow the field declarations; two
    // neighbouring doubles swapped here would still compile and land in each other's field.
    return {o.required<QString>("departure"),  o.required<QString>("status"),     o.optional<QString>("arrival"),
            o.optional<double>("durationH"),   o.optional<double>("distanceNm"),  o.optional<double>("engineH"),
            o.optional<double>("maxTwsKn"),    o.optional<double>("maxGustKn"),   o.optional<double>("maxWaveM"),
            o.optional<double>("comfortScore"), o.optional<double>("riskScore"),  o.optional<bool>("incomplete"),
            o.optional<bool>("onTime"),        o.optional<QString>("error")};
}

void RtBestStartCandidate::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"departure", departure);
    member(w, u"status", status);
    member(w, u"arrival", arrival);
    member(w, u"durationH", durationH);
    member(w, u"distanceNm", distanceNm);
    member(w, u"engineH", engineH);
    member(w, u"maxTwsKn", maxTwsKn);
    member(w, u"maxGustKn", maxGustKn);
    member(w, u"maxWaveM", maxWaveM);
    member(w, u"comfortScore", comfortScore);
    member(w, u"riskScore", riskScore);
    member(w, u"incomplete", incomplete);
    member(w, u"onTime", onTime);
    member(w, u"error", error);
    w.endObject();
}

std::optional<size_t> RtBestStartResult::recommended() const
{
    // Decoding keeps `bestIndex` as received, so the range is checked here: with three candidates
    // 2 is accepted and 3 is not, and an empty list refuses every index.
    if (!bestIndex || *bestIndex < 0 || quint64(*bestIndex) >= candidates.size())
        return std::nullopt;
    return size_t(*bestIndex);
}

RtBestStartResult RtBestStartResult::decode(const JSONDecode::Object &o)
{
    return {o.optional<QString>("requestId"),
            o.optional<RtRouteProfile>("profile"),
            o.optional<RtBestStartObjective>("objective"),
            o.optional<QString>("arriveBy"),
            o.optional<QString>("windModel"),
            o.required<std::vector<RtBestStartCandidate>>("candidates"),
            o.optional<qint64>("bestIndex"),
            o.optional<bool>("truncated"),
            o.optional<double>("scanMs"),
            o.optional<std::vector<QString>>("warnings")};
}

void RtBestStartResult::write(JSONWriter &w) const
{
    w.beginObject();
    member(w, u"requestId", requestId);
    member(w, u"profile", profile);
    member(w, u"objective", objective);
    member(w, u"arriveBy", arriveBy);
    member(w, u"windModel", windModel);
    member(w, u"candidates", candidates);
    member(w, u"bestIndex", bestIndex);
    member(w, u"truncated", truncated);
    member(w, u"scanMs", scanMs);
    member(w, u"warnings", warnings);
    w.endObject();
}

size_t qHash(const RtBestStartCandidate &c, size_t seed)
{
    // The first call's hash seeds the second, so all fourteen fields count.
    seed = RoutingWire::hashOf(seed, c.departure, c.status, c.arrival, c.durationH, c.distanceNm, c.engineH);
    return RoutingWire::hashOf(seed, c.maxTwsKn, c.maxGustKn, c.maxWaveM, c.comfortScore, c.riskScore, c.incomplete,
                               c.onTime, c.error);
}

std::optional<RtBestStartSweep::Departures> RtBestStartSweep::departures(const RtBestStartWindow &window)
{
    const std::optional<qint64> start = RtISO8601::epochMs(window.start);
    const std::optional<qint64> end = RtISO8601::epochMs(window.end);
    constexpr qint64 kMaxSpanMs = kMaxWindowDays * 24 * 3'600'000;
    // An end equal to the start is accepted and yields one departure. The span is compared only
    // once both times are known and in order.
    if (!start || !end || *end < *start || *end - *start > kMaxSpanMs)
        return std::nullopt;
    // A step of zero would repeat the start until the cap. The upper limit, 23,040 minutes, also
    // keeps the product below far from overflowing.
    if (window.stepMinutes < 1 || window.stepMinutes > kMaxWindowDays * 24 * 60)
        return std::nullopt;
    const qint64 stepMs = window.stepMinutes * 60'000;
    Departures chosen;
    // The end is a departure only when a step lands on it: 150 minutes swept every 60 give
    // departures at 0, 60 and 120.
    for (qint64 at = *start; at <= *end; at += stepMs) {
        // Checked before adding, so `truncated` means that at least one more departure was due.
        // Hourly steps over 47 hours give exactly 48 and leave it false; over 48 hours the 49th
        // sets it.
        if (chosen.epochMs.size() == kMaxDepartures) {
            chosen.truncated = true;
            break;
        }
        chosen.epochMs.push_back(at);
    }
    return chosen;
}
