#include "Performance/PerfProgress.h"

#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfSort.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

using PerfCoding::hashOf;
using PerfCoding::Member;
using JSONDecode::Element;
using JSONDecode::Object;

namespace {

constexpr double kMinuteMs = 60'000;
// The range of a calendar date, in ms either side of 1970.
constexpr double kCalendarLimitMs = 8.64e15;

/** An optional figure is written only when present and finite: a record never fails for one. */
void writeFigure(JSONWriter &writer, QStringView key, const std::optional<double> &value)
{
    if (value && std::isfinite(*value))
        PerfCoding::number(writer, key, *value);
}

void writeText(JSONWriter &writer, QStringView key, const std::optional<QString> &value)
{
    if (value)
        PerfCoding::text(writer, key, *value);
}

bool finiteCell(const PerfProgressCell &cell)
{
    return std::isfinite(cell.s) && std::isfinite(cell.p);
}

/** Cells whose figures are not finite count nowhere: they are left out rather than failing the file. */
void writeCells(JSONWriter &writer, const std::vector<PerfProgressCell> &cells)
{
    writer.key(u"cells");
    writer.beginArray();
    for (const PerfProgressCell &cell : cells)
        if (finiteCell(cell))
            cell.write(writer);
    writer.endArray();
}

std::optional<double> finiteFigure(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

/** Seconds and time-weighted percentage per cell, cells in the order they first appear. */
class CellSums
{
public:
    void add(int w, int a, double seconds, double weighted)
    {
        const qint64 key = (qint64(w) << 32) | quint32(a);
        const auto [at, added] = m_index.try_emplace(key, qsizetype(m_cells.size()));
        if (added)
            m_cells.push_back({w, a, 0, 0});
        Sum &sum = m_cells[size_t(at->second)];
        sum.seconds += seconds;
        sum.weighted += weighted;
    }

    [[nodiscard]] std::vector<PerfProgressCell> cells() const
    {
        std::vector<PerfProgressCell> out;
        out.reserve(m_cells.size());
        for (const Sum &sum : m_cells)
            out.push_back({sum.w, sum.a, sum.seconds, sum.weighted / sum.seconds});
        return out;
    }

private:
    struct Sum
    {
        int w;
        int a;
        double seconds;
        double weighted;
    };
    std::unordered_map<qint64, qsizetype> m_index;
    std::vector<Sum> m_cells;
};

/** A cell of the timeline that counts in a score: finite figures and some time. */
bool counts(const PerfProgressCell &cell)
{
    return std::isfinite(cell.p) && std::isfinite(cell.s) && cell.s > 0;
}

} // namespace

// --- Coding -------------------------------------------------------------------------------------

PerfProgressCell PerfProgressCell::decode(const Object &object)
{
    Member<int> w, a;
    Member<double> s, p;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "w")
            w.take(value);
        else if (key == "a")
            a.take(value);
        else if (key == "s")
            s.take(value);
        else if (key == "p")
            p.take(value);
    });
    return {std::move(w).strict(object, "w"), std::move(a).strict(object, "a"), std::move(s).strict(object, "s"),
            std::move(p).strict(object, "p")};
}

void PerfProgressCell::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::number(writer, u"w", w);
    PerfCoding::number(writer, u"a", a);
    PerfCoding::number(writer, u"s", s);
    PerfCoding::number(writer, u"p", p);
    writer.endObject();
}

PerfProgressMinute PerfProgressMinute::decode(const Object &object)
{
    Member<double> t;
    Member<std::vector<PerfProgressCell>> cells;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "t")
            t.take(value);
        else if (key == "cells")
            cells.take(value);
    });
    return {std::move(t).strict(object, "t"), std::move(cells).strict(object, "cells")};
}

void PerfProgressMinute::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::number(writer, u"t", t);
    writeCells(writer, cells);
    writer.endObject();
}

PerfProgressEntry PerfProgressEntry::decode(const Object &object)
{
    Member<QString> id, title, sourceRevision, polarSig, scope;
    Member<double> start, end, seconds, distanceNm, tws, pct, inBand, upVmgPct, downVmgPct, upTwaDelta, downTwaDelta,
        tackLoss, gybeLoss, lostSeconds, sourceStart, sourceEnd, analyzedAt;
    Member<int> tacks, gybes;
    Member<std::vector<PerfProgressCell>> cells;
    Member<std::vector<PerfProgressMinute>> timeline;
    const std::pair<std::string_view, Member<double> *> numbers[] = {
        {"start", &start},           {"end", &end},
        {"seconds", &seconds},       {"distanceNm", &distanceNm},
        {"tws", &tws},               {"pct", &pct},
        {"inBand", &inBand},         {"upVmgPct", &upVmgPct},
        {"downVmgPct", &downVmgPct}, {"upTwaDelta", &upTwaDelta},
        {"downTwaDelta", &downTwaDelta}, {"tackLoss", &tackLoss},
        {"gybeLoss", &gybeLoss},     {"lostSeconds", &lostSeconds},
        {"sourceStart", &sourceStart}, {"sourceEnd", &sourceEnd},
        {"analyzedAt", &analyzedAt},
    };
    const std::pair<std::string_view, Member<QString> *> texts[] = {
        {"id", &id}, {"title", &title}, {"sourceRevision", &sourceRevision}, {"polarSig", &polarSig}, {"scope", &scope},
    };
    object.forEach([&](std::string_view key, const Element &value) {
        for (const auto &[name, member] : numbers)
            if (key == name)
                return member->take(value);
        for (const auto &[name, member] : texts)
            if (key == name)
                return member->take(value);
        if (key == "tacks")
            tacks.take(value);
        else if (key == "gybes")
            gybes.take(value);
        else if (key == "cells")
            cells.take(value);
        else if (key == "timeline")
            timeline.take(value);
    });
    PerfProgressEntry e;
    e.id = std::move(id).strict(object, "id");
    e.title = std::move(title).strict(object, "title");
    e.start = std::move(start).strict(object, "start");
    e.end = std::move(end).optional(object, "end");
    e.seconds = std::move(seconds).strict(object, "seconds");
    e.distanceNm = std::move(distanceNm).strict(object, "distanceNm");
    e.tws = std::move(tws).optional(object, "tws");
    e.pct = std::move(pct).optional(object, "pct");
    e.inBand = std::move(inBand).optional(object, "inBand");
    e.upVmgPct = std::move(upVmgPct).optional(object, "upVmgPct");
    e.downVmgPct = std::move(downVmgPct).optional(object, "downVmgPct");
    e.upTwaDelta = std::move(upTwaDelta).optional(object, "upTwaDelta");
    e.downTwaDelta = std::move(downTwaDelta).optional(object, "downTwaDelta");
    e.tacks = std::move(tacks).strict(object, "tacks");
    e.tackLoss = std::move(tackLoss).optional(object, "tackLoss");
    e.gybes = std::move(gybes).strict(object, "gybes");
    e.gybeLoss = std::move(gybeLoss).optional(object, "gybeLoss");
    e.lostSeconds = std::move(lostSeconds).strict(object, "lostSeconds");
    e.cells = std::move(cells).strict(object, "cells");
    e.timeline = std::move(timeline).optional(object, "timeline");
    e.sourceStart = std::move(sourceStart).optional(object, "sourceStart");
    e.sourceEnd = std::move(sourceEnd).optional(object, "sourceEnd");
    e.sourceRevision = std::move(sourceRevision).optional(object, "sourceRevision");
    e.polarSig = std::move(polarSig).strict(object, "polarSig");
    e.scope = std::move(scope).optional(object, "scope");
    e.analyzedAt = std::move(analyzedAt).strict(object, "analyzedAt");
    return e;
}

void PerfProgressEntry::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::text(writer, u"id", id);
    PerfCoding::text(writer, u"title", title);
    PerfCoding::number(writer, u"start", start);
    writeFigure(writer, u"end", end);
    PerfCoding::number(writer, u"seconds", seconds);
    PerfCoding::number(writer, u"distanceNm", distanceNm);
    writeFigure(writer, u"tws", tws);
    writeFigure(writer, u"pct", pct);
    writeFigure(writer, u"inBand", inBand);
    writeFigure(writer, u"upVmgPct", upVmgPct);
    writeFigure(writer, u"downVmgPct", downVmgPct);
    writeFigure(writer, u"upTwaDelta", upTwaDelta);
    writeFigure(writer, u"downTwaDelta", downTwaDelta);
    PerfCoding::number(writer, u"tacks", tacks);
    writeFigure(writer, u"tackLoss", tackLoss);
    PerfCoding::number(writer, u"gybes", gybes);
    writeFigure(writer, u"gybeLoss", gybeLoss);
    PerfCoding::number(writer, u"lostSeconds", lostSeconds);
    writeCells(writer, cells);
    if (timeline) {
        writer.key(u"timeline");
        writer.beginArray();
        for (const PerfProgressMinute &minute : *timeline)
            if (std::isfinite(minute.t))
                minute.write(writer);
        writer.endArray();
    }
    writeFigure(writer, u"sourceStart", sourceStart);
    writeFigure(writer, u"sourceEnd", sourceEnd);
    writeText(writer, u"sourceRevision", sourceRevision);
    PerfCoding::text(writer, u"polarSig", polarSig);
    writeText(writer, u"scope", scope);
    PerfCoding::number(writer, u"analyzedAt", analyzedAt);
    writer.endObject();
}

QString PerfAllure::label() const
{
    if (id == u"upwind")
        return QCoreApplication::translate("PerfProgress", "Près");
    if (id == u"reach")
        return QCoreApplication::translate("PerfProgress", "Travers");
    if (id == u"broad")
        return QCoreApplication::translate("PerfProgress", "Largue");
    return QCoreApplication::translate("PerfProgress", "Portant");
}

size_t qHash(const PerfProgressCell &v, size_t seed)
{
    return hashOf(seed, v.w, v.a, v.s, v.p);
}

size_t qHash(const PerfProgressMinute &v, size_t seed)
{
    return hashOf(seed, v.t, v.cells);
}

size_t qHash(const PerfProgressEntry &v, size_t seed)
{
    return hashOf(seed, v.id, v.title, v.start, v.end, v.seconds, v.distanceNm, v.tws, v.pct, v.inBand, v.upVmgPct,
                  v.downVmgPct, v.upTwaDelta, v.downTwaDelta, v.tacks, v.tackLoss, v.gybes, v.gybeLoss, v.lostSeconds,
                  v.cells, v.timeline, v.sourceStart, v.sourceEnd, v.sourceRevision, v.polarSig, v.scope,
                  v.analyzedAt);
}

size_t qHash(const PerfProgressRange &v, size_t seed)
{
    return hashOf(seed, v.invalid, v.from, v.until);
}

size_t qHash(const PerfCoverageCell &v, size_t seed)
{
    return hashOf(seed, v.w, v.a, v.seconds, v.pct, v.sessions);
}

size_t qHash(const PerfTrend &v, size_t seed)
{
    return hashOf(seed, v.current, v.previous, v.delta, v.direction);
}

size_t qHash(const PerfAllure &v, size_t seed)
{
    return hashOf(seed, v.id, v.angles, v.min, v.max, v.color);
}

size_t qHash(const PerfAllureRow &v, size_t seed)
{
    seed = hashOf(seed, v.t);
    for (const auto &[band, value] : v.values)
        seed = hashOf(seed, band, value);
    seed = PerfCoding::combine(seed, v.values.size());
    for (const auto &[band, value] : v.seconds)
        seed = hashOf(seed, band, value);
    return seed;
}

namespace PerfProgress {

// --- Records ------------------------------------------------------------------------------------

PerfProgressEntry toProgressEntry(const QString &id, const QString &title, const PerfSessionAnalysis &analysis,
                                  const PerfPolar &polar, double now)
{
    CellSums session;
    std::vector<double> minuteStarts;
    std::vector<CellSums> minutes;
    std::unordered_map<double, qsizetype> minuteIndex;
    for (const PerfSample &sample : analysis.samples) {
        // A figure that is not finite counts as absent: it would poison every sum it enters.
        if (!sample.tws || !sample.twa || !sample.pct || sample.dt == 0 || !std::isfinite(*sample.tws)
            || !std::isfinite(*sample.twa) || !std::isfinite(*sample.pct) || !std::isfinite(sample.dt)
            || !std::isfinite(sample.t))
            continue;
        const int w = int(PerfMath::nearest(polar.tws, *sample.tws));
        const int a = int(PerfMath::nearest(polar.twa, std::abs(*sample.twa)));
        const double weighted = *sample.pct * sample.dt;
        session.add(w, a, sample.dt, weighted);
        const double minute = std::floor(sample.t / kMinuteMs) * kMinuteMs;
        const auto [at, added] = minuteIndex.try_emplace(minute, qsizetype(minutes.size()));
        if (added) {
            minuteStarts.push_back(minute);
            minutes.emplace_back();
        }
        minutes[size_t(at->second)].add(w, a, sample.dt, weighted);
    }

    const PerfSummary &summary = analysis.summary;
    PerfProgressEntry e;
    e.id = id;
    e.title = title;
    e.start = summary.start;
    e.end = summary.end;
    e.seconds = summary.seconds;
    e.distanceNm = summary.distanceNm;
    e.tws = finiteFigure(summary.tws);
    e.pct = finiteFigure(summary.pct);
    e.inBand = finiteFigure(summary.inBandShare);
    e.upVmgPct = finiteFigure(summary.upwind.vmgPct);
    e.downVmgPct = finiteFigure(summary.downwind.vmgPct);
    const auto delta = [](const PerfPosStats &side) -> std::optional<double> {
        if (!side.absTwa || !side.targetTwa)
            return std::nullopt;
        return finiteFigure(*side.absTwa - *side.targetTwa);
    };
    e.upTwaDelta = delta(summary.upwind);
    e.downTwaDelta = delta(summary.downwind);
    e.tacks = summary.tacks;
    e.tackLoss = finiteFigure(summary.tackLossSeconds);
    e.gybes = summary.gybes;
    e.gybeLoss = finiteFigure(summary.gybeLossSeconds);
    e.lostSeconds = 0;
    for (const std::optional<double> &lost : {summary.upwind.timeLostSeconds, summary.downwind.timeLostSeconds})
        if (lost && *lost > 0 && std::isfinite(*lost))
            e.lostSeconds += *lost;
    e.cells = session.cells();
    std::vector<PerfProgressMinute> timeline;
    timeline.reserve(minutes.size());
    for (size_t i = 0; i < minutes.size(); ++i)
        timeline.push_back({minuteStarts[i], minutes[i].cells()});
    e.timeline = std::move(timeline);
    e.polarSig = polarSignature(polar);
    e.scope = QStringLiteral("period");
    e.analyzedAt = now;
    return e;
}

QString polarSignature(const PerfPolar &polar)
{
    QString text;
    const auto join = [&text](const std::vector<double> &values) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                text += u',';
            text += PerfMath::js(values[i]);
        }
    };
    join(polar.tws);
    text += u'|';
    join(polar.twa);
    text += u'|';
    for (size_t row = 0; row < polar.speeds.size(); ++row) {
        if (row > 0)
            text += u';';
        join(polar.speeds[row]);
    }
    quint32 hash = 2166136261u;
    for (const QChar unit : std::as_const(text)) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    return QString::number(hash, 36);
}

std::vector<PerfProgressEntry> upsert(std::vector<PerfProgressEntry> entries, PerfProgressEntry entry)
{
    std::erase_if(entries, [&](const PerfProgressEntry &e) { return e.id == entry.id; });
    entries.push_back(std::move(entry));
    return perfStableSorted(std::move(entries),
                            [](const PerfProgressEntry &x, const PerfProgressEntry &y) { return x.start < y.start; });
}

QString localDate(double ms, const QTimeZone &zone)
{
    if (!std::isfinite(ms) || std::abs(ms) > kCalendarLimitMs)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), zone).date().toString(u"yyyy-MM-dd");
}

// --- Ranges -------------------------------------------------------------------------------------

namespace {

QDate readDay(const QString &day)
{
    // Two digits each for month and day, as the view's fields write them.
    if (day.size() != 10)
        return {};
    return QDate::fromString(day, u"yyyy-MM-dd");
}

/** The first instant of the day in the zone: midnight, or the end of a clock change that skips it. */
std::optional<double> dayStart(QDate date, const QTimeZone &zone)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime start = date.startOfDay(zone);
    if (!start.isValid())
        return std::nullopt;
    return double(start.toMSecsSinceEpoch());
}

} // namespace

std::optional<double> localMidnight(const QString &day, const QTimeZone &zone)
{
    return dayStart(readDay(day), zone);
}

PerfProgressRange dateRange(const QString &fromDay, const QString &untilDay, const QTimeZone &zone)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    PerfProgressRange range;
    if (!fromDay.isEmpty())
        range.from = localMidnight(fromDay, zone).value_or(nan);
    if (!untilDay.isEmpty()) {
        const QDate end = readDay(untilDay);
        range.until = end.isValid() ? dayStart(end.addDays(1), zone).value_or(nan) : nan;
    }
    // NaN compares false with everything, so it is tested apart.
    range.invalid = std::isnan(range.from) || std::isnan(range.until) || !(range.until > range.from);
    return range;
}

std::vector<PerfProgressEntry> filter(std::span<const PerfProgressEntry> entries, const PerfProgressRange &range)
{
    if (range.invalid)
        return {};
    if (std::isinf(range.from) && range.from < 0 && std::isinf(range.until) && range.until > 0)
        return {entries.begin(), entries.end()};
    std::vector<PerfProgressEntry> kept;
    for (const PerfProgressEntry &entry : entries) {
        if (!entry.timeline)
            continue;
        std::vector<PerfProgressMinute> minutes;
        for (const PerfProgressMinute &minute : *entry.timeline)
            if (range.from <= minute.t && minute.t < range.until)
                minutes.push_back(minute);
        if (minutes.empty())
            continue;
        // The minutes' cells merged per cell, as the coverage of this one record gives them.
        CellSums merged;
        for (const PerfProgressMinute &minute : minutes)
            for (const PerfProgressCell &cell : minute.cells)
                merged.add(cell.w, cell.a, cell.s, cell.s * cell.p);
        PerfProgressEntry copy = entry;
        copy.cells = merged.cells();
        copy.timeline = std::move(minutes);
        kept.push_back(std::move(copy));
    }
    return kept;
}

// --- Coverage and trends ------------------------------------------------------------------------

namespace {

/** The index of each cell key in the order keys first appear; small indices through a flat table. */
class CellIndex
{
public:
    CellIndex() : m_flat(size_t(kSide * kSide), -1) {}

    /** The key's index, and whether this call added it. */
    std::pair<qsizetype, bool> find(int w, int a, qsizetype next)
    {
        if (w >= 0 && w < kSide && a >= 0 && a < kSide && next < std::numeric_limits<qint32>::max()) {
            qint32 &slot = m_flat[size_t(w * kSide + a)];
            if (slot >= 0)
                return {slot, false};
            slot = qint32(next);
            return {next, true};
        }
        const auto [at, added] = m_other.try_emplace((qint64(w) << 32) | quint32(a), next);
        return {at->second, added};
    }

private:
    static constexpr int kSide = 128; // polars have far fewer winds and angles than this
    std::vector<qint32> m_flat;
    std::unordered_map<qint64, qsizetype> m_other;
};

/** Two adjacent windows [from, middle) and [middle, to) scored in one pass over the timelines. */
std::pair<PerfProgress::PerfScore, PerfProgress::PerfScore> scoreWindows(std::span<const PerfProgressEntry> entries,
                                                                         double from, double middle, double to)
{
    double seconds[2] = {0, 0};
    double weighted[2] = {0, 0};
    for (const PerfProgressEntry &entry : entries) {
        if (!entry.timeline)
            continue;
        for (const PerfProgressMinute &minute : *entry.timeline) {
            if (!(from <= minute.t && minute.t < to))
                continue;
            const int window = minute.t < middle ? 0 : 1;
            for (const PerfProgressCell &cell : minute.cells) {
                if (!counts(cell))
                    continue;
                seconds[window] += cell.s;
                weighted[window] += cell.s * cell.p;
            }
        }
    }
    const auto score = [&](int window) {
        PerfProgress::PerfScore result{seconds[window], std::nullopt};
        if (seconds[window] >= 60)
            result.pct = weighted[window] / seconds[window];
        return result;
    };
    return {score(0), score(1)};
}

} // namespace

std::vector<PerfCoverageCell> aggregateCoverage(std::span<const PerfProgressEntry> entries)
{
    // Records are numbered by id, equal ids alike. A cell counts a record's id once: the first
    // record of an id cannot have been counted yet, so only a repeated id needs looking up.
    QHash<QString, int> idNumbers;
    std::vector<int> idOf(entries.size());
    std::vector<bool> repeated;
    for (size_t r = 0; r < entries.size(); ++r) {
        const auto found = idNumbers.constFind(entries[r].id);
        if (found == idNumbers.cend()) {
            idOf[r] = int(idNumbers.size());
            idNumbers.insert(entries[r].id, idOf[r]);
            repeated.push_back(false);
        } else {
            idOf[r] = *found;
            repeated[size_t(*found)] = true;
        }
    }

    struct Sum
    {
        PerfCoverageCell cell;
        double weighted = 0;
        int lastId = -1;
    };
    std::vector<Sum> sums;
    CellIndex index;
    std::unordered_set<quint64> seen; // (cell, id) pairs of ids that several records share
    for (size_t r = 0; r < entries.size(); ++r) {
        const int id = idOf[r];
        for (const PerfProgressCell &cell : entries[r].cells) {
            const auto [at, added] = index.find(cell.w, cell.a, qsizetype(sums.size()));
            if (added)
                sums.push_back({{cell.w, cell.a, 0, 0, 0}, 0, -1});
            Sum &sum = sums[size_t(at)];
            sum.cell.seconds += cell.s;
            sum.weighted += cell.s * cell.p;
            if (sum.lastId == id)
                continue;
            sum.lastId = id;
            if (!repeated[size_t(id)]) {
                ++sum.cell.sessions;
                continue;
            }
            if (seen.insert((quint64(at) << 32) | quint32(id)).second)
                ++sum.cell.sessions;
        }
    }
    std::vector<PerfCoverageCell> cells;
    cells.reserve(sums.size());
    for (Sum &sum : sums) {
        sum.cell.pct = sum.weighted / sum.cell.seconds;
        cells.push_back(sum.cell);
    }
    return cells;
}

PerfScore scoreDuring(std::span<const PerfProgressEntry> entries, double from, double to)
{
    return scoreWindows(entries, from, to, to).first;
}

PerfTrend trend(std::span<const PerfProgressEntry> entries, PerfTrendPeriod period, const PerfProgressRange &range,
                double now, const std::optional<PerfProgressEntry> &live)
{
    const double length = periodLength(period);
    std::span<const PerfProgressEntry> considered = entries;
    // The live record's minutes outside the chosen days take no part, as the stored records' do not.
    std::vector<PerfProgressEntry> liveInRange;
    double end = 0;
    if (period == PerfTrendPeriod::live) {
        if (live)
            liveInRange = filter(std::span(&*live, 1), range);
        considered = liveInRange;
        end = std::min({now, (live && live->end ? *live->end : now) + 1, range.until});
    } else {
        end = std::min(range.until, now);
    }
    PerfTrend result;
    if (range.invalid || considered.empty())
        return result;
    const auto [previous, current] = scoreWindows(considered, end - 2 * length, end - length, end);
    result.current = current.pct;
    result.previous = previous.pct;
    if (result.current && result.previous) {
        const double delta = *result.current - *result.previous;
        result.delta = delta;
        result.direction = std::abs(delta) < 0.1 ? QStringLiteral("flat")
                         : delta > 0             ? QStringLiteral("up")
                                                 : QStringLiteral("down");
    }
    return result;
}

// --- Daily chart --------------------------------------------------------------------------------

const std::vector<PerfAllure> &allures()
{
    static const std::vector<PerfAllure> table = {
        {QStringLiteral("upwind"), QStringLiteral("0–70°"), 0, 70, QStringLiteral("#0ea5e9")},
        {QStringLiteral("reach"), QStringLiteral("70–110°"), 70, 110, QStringLiteral("#8b5cf6")},
        {QStringLiteral("broad"), QStringLiteral("110–150°"), 110, 150, QStringLiteral("#f59e0b")},
        // 181 so that a dead run at exactly 180° belongs to the band.
        {QStringLiteral("downwind"), QStringLiteral("150–180°"), 150, 181, QStringLiteral("#10b981")},
    };
    return table;
}

std::vector<PerfAllureRow> dailyAllureProgress(std::span<const PerfProgressEntry> entries, const PerfPolar &polar,
                                               const QTimeZone &zone)
{
    const std::vector<PerfAllure> &bands = allures();
    constexpr size_t kBands = 4;
    // The band of each angle index of the polar, or none.
    std::vector<int> bandOf(polar.twa.size(), -1);
    for (size_t i = 0; i < polar.twa.size(); ++i)
        for (size_t b = 0; b < kBands; ++b)
            if (bands[b].min <= polar.twa[i] && polar.twa[i] < bands[b].max) {
                bandOf[i] = int(b);
                break;
            }

    struct Day
    {
        std::array<double, kBands> seconds{};
        std::array<double, kBands> weighted{};
    };
    std::map<double, Day> days;
    // Minutes run in order: the day of the last one seen usually serves the next.
    double dayFrom = 0, dayUntil = -1;
    Day *day = nullptr;
    for (const PerfProgressEntry &entry : entries) {
        if (!entry.timeline)
            continue;
        for (const PerfProgressMinute &minute : *entry.timeline) {
            if (!(dayFrom <= minute.t && minute.t < dayUntil)) {
                day = nullptr;
                if (!std::isfinite(minute.t) || std::abs(minute.t) > kCalendarLimitMs)
                    continue;
                // The calendar's day: on a clock-change day it lasts 23 or 25 hours.
                const QDate date = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(minute.t)), zone).date();
                const std::optional<double> from = dayStart(date, zone);
                const std::optional<double> until = dayStart(date.addDays(1), zone);
                if (!from || !until)
                    continue;
                dayFrom = *from;
                dayUntil = *until;
                day = &days[dayFrom];
            }
            if (day == nullptr)
                continue;
            for (const PerfProgressCell &cell : minute.cells) {
                if (cell.a < 0 || size_t(cell.a) >= bandOf.size() || bandOf[size_t(cell.a)] < 0 || !counts(cell))
                    continue;
                const size_t band = size_t(bandOf[size_t(cell.a)]);
                day->seconds[band] += cell.s;
                day->weighted[band] += cell.s * cell.p;
            }
        }
    }

    std::vector<PerfAllureRow> rows;
    rows.reserve(days.size());
    for (const auto &[t, sums] : days) {
        PerfAllureRow row;
        row.t = t;
        for (size_t b = 0; b < kBands; ++b) {
            row.seconds[bands[b].id] = sums.seconds[b];
            if (sums.seconds[b] > 0)
                row.values[bands[b].id] = sums.weighted[b] / sums.seconds[b];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// --- Periods ------------------------------------------------------------------------------------

QString periodText(PerfTrendPeriod period)
{
    switch (period) {
    case PerfTrendPeriod::live: return QStringLiteral("live");
    case PerfTrendPeriod::h24: return QStringLiteral("24h");
    case PerfTrendPeriod::h48: return QStringLiteral("48h");
    case PerfTrendPeriod::d7: return QStringLiteral("7d");
    }
    return {};
}

std::optional<PerfTrendPeriod> periodFromText(QStringView text)
{
    for (const PerfTrendPeriod period : periods())
        if (text == periodText(period))
            return period;
    return std::nullopt;
}

double periodLength(PerfTrendPeriod period)
{
    switch (period) {
    case PerfTrendPeriod::live: return 300'000;
    case PerfTrendPeriod::h24: return 86'400'000;
    case PerfTrendPeriod::h48: return 172'800'000;
    case PerfTrendPeriod::d7: return 604'800'000;
    }
    return 0;
}

const std::vector<PerfTrendPeriod> &periods()
{
    static const std::vector<PerfTrendPeriod> all = {PerfTrendPeriod::live, PerfTrendPeriod::h24,
                                                     PerfTrendPeriod::h48, PerfTrendPeriod::d7};
    return all;
}

} // namespace PerfProgress
