/*
 * Reads journals, outings and history points from JSON into plain structs and writes them back.
 * Required members make a reading fail when they are missing, while lenient ones fall back to an
 * empty or default value. A journal passes through LogbookJournalWire whether it is read whole or
 * by slices; the sliced way takes the long lists out first and puts them back afterwards. The
 * reply's raw form is kept beside the typed members, so a change to one has to be made to the
 * other, as setVoyage does.
 */
#include "Logbook/LogbookJournal.h"

#include "Core/JSONEncode.h"
#include "Logbook/LogbookRules.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {

/** One element of an outing's trace: an object whose point is kept only with two finite coordinates. */
struct LogbookLenientPoint
{
    // Empty for an element without a usable position; LogbookOuting::decode then leaves it out of
    // the trace.
    std::optional<LogbookTracePoint> point;

    // Bad coordinates give an empty element instead of an error, so one bad point costs only
    // itself and not the rest of the trace.
    static LogbookLenientPoint decode(const JSONDecode::Object &o)
    {
        const auto lat = o.lenient<std::optional<double>>("lat", std::nullopt);
        const auto lng = o.lenient<std::optional<double>>("lng", std::nullopt);
        if (!lat || !lng || !std::isfinite(*lat) || !std::isfinite(*lng))
            return {};
        return {LogbookTracePoint{*lat, *lng}};
    }
};

// Reads through LogbookLenientInt, as the required times do, and unwraps it, so that callers hold
// a plain optional integer.
std::optional<qint64> lenientTime(const JSONDecode::Object &o, std::string_view key)
{
    if (const auto time = o.lenient<std::optional<LogbookLenientInt>>(key, std::nullopt))
        return time->value;
    return std::nullopt;
}

// The number is handed on without a finiteness check; code that draws or computes with it has to
// make its own.
std::optional<double> lenientNumber(const JSONDecode::Object &o, std::string_view key)
{
    return o.lenient<std::optional<double>>(key, std::nullopt);
}

/** Lenient text of the profile and the sheet: missing, null or not a text is empty. */
QString lenientText(const JSONDecode::Object &o, std::string_view key)
{
    return o.lenient<QString>(key, {});
}

/** The strict wire form of the journal reply. */
struct LogbookJournalWire
{
    LogbookJournal journal;

    // Only the two bounds are required. The fallbacks for the lists matter to the sliced reading
    // too: there this runs on what remains once the long members have been taken out. The raw
    // reply is not set here; LogbookJournal::decode adds it.
    static LogbookJournalWire decode(const JSONDecode::Object &o)
    {
        LogbookJournal j;
        j.start = o.required<LogbookLenientInt>("start").value;
        j.end = o.required<LogbookLenientInt>("end").value;
        j.cadence = o.value<int>("cadence", 6);
        j.entries = o.value<std::vector<LogbookEntry>>("entries", {});
        j.revisions = o.value<std::map<QString, std::vector<LogbookEntryRevision>>>("revisions", {});
        j.periodic = o.value<std::vector<LogbookPeriodicPosition>>("periodic", {});
        j.days = o.value<std::vector<LogbookDaySummary>>("days", {});
        j.totals = o.value<LogbookTotals>("totals", {});
        j.profile = o.value<LogbookVesselProfile>("profile", {});
        j.voyage = o.optional<LogbookVoyageState>("voyage");
        return {std::move(j)};
    }
};

/**
 * A long journal read with its three long members by slices (JSONDecode::forEachSliced), so that
 * reading it takes little more than the journal it gives; throws JSONDecodeError.
 */
LogbookJournal decodeJournalBySlices(const QByteArray &bytes, size_t sliceBytes)
{
    // A view, not a copy: the bytes have to stay alive and unchanged until the last slice is read,
    // which holds because all the reading ends inside this function.
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    static constexpr JSONDecode::PathStep kEntriesStep{nullptr, "entries"};
    static constexpr JSONDecode::PathStep kRevisionsStep{nullptr, "revisions"};
    static constexpr JSONDecode::PathStep kPeriodicStep{nullptr, "periodic"};
    // Each optional records whether its member was read by slices. An empty list in the reply
    // leaves an engaged, empty vector, which differs from a member that was left to the ordinary
    // reading.
    std::optional<std::vector<LogbookEntry>> entries;
    std::optional<std::map<QString, std::vector<LogbookEntryRevision>>> revisions;
    std::optional<std::vector<LogbookPeriodicPosition>> periodic;
    // Serves both lists: the element type is taken from the optional's vector, so entries and
    // periodic positions each use their own Reader. Elements are decoded and appended one at a
    // time.
    const auto list = [&](auto &target, size_t at, const JSONDecode::PathStep *step) {
        using Item = typename std::decay_t<decltype(target)>::value_type::value_type;
        // Starts from a fresh list, so if the key comes twice as an array the later one replaces
        // the earlier instead of adding to it.
        target.emplace();
        return JSONDecode::forEachSliced(
            text, at, step,
            [&](const JSONDecode::Element &element) { target->push_back(JSONDecode::Reader<Item>::read(element)); },
            [&](size_t count) { target->reserve(count); }, sliceBytes);
    };
    const QByteArray rest = JSONDecode::slicedObject(text, [&](std::string_view key, size_t at) -> size_t {
        // An offset at the end of the text gives a character that matches neither bracket, so a
        // cut-off reply is never indexed past its end.
        const char opening = at < text.size() ? text[at] : '\0';
        // The opening bracket is checked as well as the key: a null or a value of another type
        // goes to the ordinary reading, which applies its own fallback or error.
        if (key == "entries" && opening == '[')
            return list(entries, at, &kEntriesStep);
        if (key == "periodic" && opening == '[')
            return list(periodic, at, &kPeriodicStep);
        if (key == "revisions" && opening == '{') {
            revisions.emplace();
            return JSONDecode::forEachSlicedMember(
                text, at, &kRevisionsStep,
                [&](std::string_view id, const JSONDecode::Element &value) {
                    // The id is copied into a QString of its own. A repeated id keeps the last
                    // list of corrections.
                    revisions->insert_or_assign(QString::fromUtf8(id.data(), qsizetype(id.size())),
                                                JSONDecode::Reader<std::vector<LogbookEntryRevision>>::read(value));
                },
                sliceBytes);
        }
        return std::string_view::npos; // read with the rest of the journal
    });
    // The remainder is decoded before the long members are put back, because this call builds a
    // new journal whose lists would otherwise overwrite them. A missing start or end throws here.
    LogbookJournal journal = JSONDecode::record<LogbookJournalWire>(rest).journal;
    // Only members that were read by slices are assigned; the others keep what the remainder gave.
    if (entries)
        journal.entries = std::move(*entries);
    if (revisions)
        journal.revisions = std::move(*revisions);
    if (periodic)
        journal.periodic = std::move(*periodic);
    return journal;
}

} // namespace

// Strict, unlike LogbookLenientPoint: a missing coordinate is an error for whoever reads a point
// directly.
LogbookTracePoint LogbookTracePoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lng")};
}

JSONValue LogbookTracePoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lng", lng}});
}

// The prefix keeps the two kinds of id apart: navigation "42" gives "nav:42", which no day key can
// equal. Outings without a navigation id are told apart by their day alone, so two on the same day
// share an id.
QString LogbookOuting::id() const
{
    return navigationId ? QStringLiteral("nav:") + *navigationId : QStringLiteral("day:") + day;
}

// Only the two times are required; an outing with nothing else still reads, with its statistics
// left empty.
LogbookOuting LogbookOuting::decode(const JSONDecode::Object &o)
{
    LogbookOuting outing;
    outing.startTs = o.required<LogbookLenientInt>("startTs").value;
    outing.endTs = o.required<LogbookLenientInt>("endTs").value;
    const auto day = o.lenient<std::optional<QString>>("day", std::nullopt);
    // The fallback day is derived from startTs, so the start has to be read before this line.
    outing.day = day ? *day : LogbookDates::dayKey(outing.startTs);
    outing.avgSog = lenientNumber(o, "avgSog");
    outing.maxSog = lenientNumber(o, "maxSog");
    outing.distanceNm = lenientNumber(o, "distanceNm");
    outing.pointCount = o.lenient<std::optional<int>>("pointCount", std::nullopt);
    outing.avgTws = lenientNumber(o, "avgTws");
    outing.maxTws = lenientNumber(o, "maxTws");
    outing.prevailingTwd = lenientNumber(o, "prevailingTwd");
    // A trace that is present stays engaged even when every point is dropped. With three elements
    // of which the second has a null lat, two points remain, just enough for LogbookHistory::trace
    // to use them.
    if (const auto trace = o.lenient<std::optional<std::vector<LogbookLenientPoint>>>("trace", std::nullopt)) {
        outing.trace.emplace();
        for (const LogbookLenientPoint &element : *trace) {
            if (element.point)
                outing.trace->push_back(*element.point);
        }
    }
    // The wire's "id" is the bare navigation id, not the prefixed text that id() returns.
    outing.navigationId = o.lenient<std::optional<QString>>("id", std::nullopt);
    outing.name = o.lenient<std::optional<QString>>("name", std::nullopt);
    outing.createdAt = lenientTime(o, "createdAt");
    outing.updatedAt = lenientTime(o, "updatedAt");
    return outing;
}

// Uses the same keys as decode, so that an outing written here can be read back. "id" again
// carries navigationId; writing id() instead would add a second prefix after a round trip.
JSONValue LogbookOuting::toJSON() const
{
    return JSONEncode::object({{"day", day},
                               {"startTs", startTs},
                               {"endTs", endTs},
                               {"avgSog", avgSog},
                               {"maxSog", maxSog},
                               {"distanceNm", distanceNm},
                               {"pointCount", pointCount},
                               {"avgTws", avgTws},
                               {"maxTws", maxTws},
                               {"prevailingTwd", prevailingTwd},
                               {"trace", trace},
                               {"id", navigationId},
                               {"name", name},
                               {"createdAt", createdAt},
                               {"updatedAt", updatedAt}});
}

// Both coordinates must be finite, since decode marks a missing one with NaN.
bool LogbookHistoryPoint::hasPosition() const
{
    return std::isfinite(lat) && std::isfinite(lng);
}

// Only the time is required. A sample without a position is kept for its speed and wind: the
// charts can use it, while the track skips it.
LogbookHistoryPoint LogbookHistoryPoint::decode(const JSONDecode::Object &o)
{
    constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();
    LogbookHistoryPoint point;
    point.ts = o.required<LogbookLenientInt>("ts").value;
    point.lat = o.lenient<double>("lat", kNoPosition);
    point.lng = o.lenient<double>("lng", kNoPosition);
    point.sog = lenientNumber(o, "sog");
    point.cog = lenientNumber(o, "cog");
    point.tws = lenientNumber(o, "tws");
    point.twd = lenientNumber(o, "twd");
    point.aws = lenientNumber(o, "aws");
    point.awa = lenientNumber(o, "awa");
    point.heading = lenientNumber(o, "heading");
    return point;
}

JSONValue LogbookHistoryPoint::toJSON() const
{
    // JSON has no NaN or infinity, so a coordinate without a finite value is written as an empty
    // optional; decode turns that back into NaN. Latitude and longitude are handled separately.
    const auto finite = [](double value) { return std::isfinite(value) ? std::optional(value) : std::nullopt; };
    return JSONEncode::object({{"ts", ts},
                               {"lat", finite(lat)},
                               {"lng", finite(lng)},
                               {"sog", sog},
                               {"cog", cog},
                               {"tws", tws},
                               {"twd", twd},
                               {"aws", aws},
                               {"awa", awa},
                               {"heading", heading}});
}

LogbookPeriodicPosition LogbookPeriodicPosition::decode(const JSONDecode::Object &o)
{
    // The values are given by position and must follow the order of the struct's fields. Several
    // neighbours share a type, so swapping sog and cog, for example, would still compile and
    // silently mix up the readings.
    return {o.required<qint64>("slotTs"), o.required<qint64>("ts"),      o.required<double>("lat"),
            o.required<double>("lng"),    o.optional<double>("sog"),     o.optional<double>("cog"),
            o.optional<double>("tws"),    o.optional<double>("twd"),     o.required<double>("logNm")};
}

JSONValue LogbookPeriodicPosition::toJSON() const
{
    return JSONEncode::object({{"slotTs", slotTs}, {"ts", ts}, {"lat", lat}, {"lng", lng}, {"sog", sog},
                               {"cog", cog}, {"tws", tws}, {"twd", twd}, {"logNm", logNm}});
}

LogbookDaySummary LogbookDaySummary::decode(const JSONDecode::Object &o)
{
    // By position as well. The day's bounds are integers, whereas the two durations, movingMs and
    // engineMs, are read as doubles.
    return {o.required<QString>("day"),       o.required<qint64>("startTs"),  o.required<qint64>("endTs"),
            o.required<double>("distanceNm"), o.required<double>("movingMs"), o.optional<double>("maxSog"),
            o.optional<double>("maxTws"),     o.required<double>("engineMs")};
}

JSONValue LogbookDaySummary::toJSON() const
{
    return JSONEncode::object({{"day", day}, {"startTs", startTs}, {"endTs", endTs}, {"distanceNm", distanceNm},
                               {"movingMs", movingMs}, {"maxSog", maxSog}, {"maxTws", maxTws},
                               {"engineMs", engineMs}});
}

// All three figures are required once a totals object is there; a journal without the object gets
// default totals from LogbookJournalWire.
LogbookTotals LogbookTotals::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("distanceNm"), o.required<double>("movingMs"), o.required<double>("engineMs")};
}

JSONValue LogbookTotals::toJSON() const
{
    return JSONEncode::object({{"distanceNm", distanceNm}, {"movingMs", movingMs}, {"engineMs", engineMs}});
}

LogbookVesselProfile LogbookVesselProfile::decode(const JSONDecode::Object &o)
{
    // mmsi alone stays optional, so a missing one can be told from an empty text. lengthM is read
    // as text like the others, so a bare JSON number there comes out empty.
    return {lenientText(o, "name"),     o.lenient<std::optional<QString>>("mmsi", std::nullopt),
            lenientText(o, "registration"), lenientText(o, "callSign"),
            lenientText(o, "homePort"), lenientText(o, "flag"),
            lenientText(o, "vesselType"), lenientText(o, "lengthM")};
}

JSONValue LogbookVesselProfile::toJSON() const
{
    return JSONEncode::object({{"name", name}, {"mmsi", mmsi}, {"registration", registration},
                               {"callSign", callSign}, {"homePort", homePort}, {"flag", flag},
                               {"vesselType", vesselType}, {"lengthM", lengthM}});
}

// Both texts are required, but the crew list holding them is read leniently by LogbookVoyageSheet,
// so a bad member does not make the sheet fail.
LogbookCrewMember LogbookCrewMember::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("name"), o.required<QString>("role")};
}

JSONValue LogbookCrewMember::toJSON() const
{
    return JSONEncode::object({{"name", name}, {"role", role}});
}

// No member is required: an empty object reads as a blank sheet.
LogbookVoyageSheet LogbookVoyageSheet::decode(const JSONDecode::Object &o)
{
    return {lenientText(o, "departurePort"), lenientText(o, "destination"), lenientText(o, "skipper"),
            o.lenient<std::vector<LogbookCrewMember>>("crew", {}), lenientText(o, "notes")};
}

JSONValue LogbookVoyageSheet::toJSON() const
{
    return JSONEncode::object({{"departurePort", departurePort}, {"destination", destination},
                               {"skipper", skipper}, {"crew", crew}, {"notes", notes}});
}

// The sheet and the saved flag must be present, although the sheet's own members may all be
// missing.
LogbookVoyageState LogbookVoyageState::decode(const JSONDecode::Object &o)
{
    return {o.required<LogbookVoyageSheet>("sheet"), o.required<bool>("saved"), o.optional<QString>("prefilledFrom")};
}

JSONValue LogbookVoyageState::toJSON() const
{
    return JSONEncode::object({{"sheet", sheet}, {"saved", saved}, {"prefilledFrom", prefilledFrom}});
}

LogbookJournal LogbookJournal::decode(const QByteArray &bytes)
{
    // A size of 0 asks for a whole reading. Slicing starts only strictly above the threshold; a
    // reply of exactly kSlicedAbove bytes is still read whole.
    return decode(bytes, size_t(bytes.size()) > JSONDecode::kSlicedAbove ? JSONDecode::kSliceBytes : 0);
}

// The sliced reading is an attempt only: a decoding error in it leads to a second, whole reading,
// whose result or error is what the caller gets. Other exceptions, such as running out of memory,
// are not caught and leave at once.
LogbookJournal LogbookJournal::decode(const QByteArray &bytes, size_t sliceBytes)
{
    if (sliceBytes > 0) {
        try {
            LogbookJournal journal = decodeJournalBySlices(bytes, sliceBytes);
            // Made from the full reply, not from the remainder, so the long members are in the raw
            // form too.
            journal.raw = LogbookRawReply(bytes);
            return journal;
        } catch (const JSONDecodeError &) {
            // read whole below, so that the error is the one a whole reading names first
        }
    }
    LogbookJournal journal = JSONDecode::record<LogbookJournalWire>(bytes).journal;
    journal.raw = LogbookRawReply(bytes);
    return journal;
}

// Keeps the typed voyage and the raw reply in step. The journal's fingerprint is computed from the
// raw reply, so setting voyage alone would leave the fingerprint on the old sheet.
void LogbookJournal::setVoyage(const LogbookVoyageState &state, const std::optional<JSONValue> &rawVoyage)
{
    voyage = state;
    // The raw voyage is preferred when given, as it may hold keys the typed state does not keep;
    // otherwise the state is encoded again.
    raw.set(QStringLiteral("voyage"), rawVoyage ? *rawVoyage : state.toJSON());
}
