#pragma once

#include "Performance/PerfCoding.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfSessionAnalysis.h"

#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <map>
#include <optional>
#include <span>
#include <vector>

// The progress records: each analysed session condensed once into a small stored record, and
// the coverage, trends and daily chart the progress view computes from them. Times are epoch ms.

/** Time and performance in one wind × angle cell of the polar (indices into its axes). */
struct PerfProgressCell
{
    int w = 0;
    int a = 0;
    double s = 0; // seconds sailed in the cell
    double p = 0; // time-weighted mean percentage of polar speed

    [[nodiscard]] static PerfProgressCell decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfProgressCell &, const PerfProgressCell &) = default;
};

/** One minute of a session's timeline: its start (a multiple of 60,000 ms) and the cells sailed in it. */
struct PerfProgressMinute
{
    double t = 0;
    std::vector<PerfProgressCell> cells;

    [[nodiscard]] static PerfProgressMinute decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfProgressMinute &, const PerfProgressMinute &) = default;
};

/**
 * The stored record of one analysed session. Optional figures are left out of the JSON when
 * absent, and so is a figure that is not finite: a record never fails to be written for one.
 */
struct PerfProgressEntry
{
    QString id;
    QString title;
    double start = 0;
    std::optional<double> end;
    double seconds = 0;
    double distanceNm = 0;
    std::optional<double> tws;
    std::optional<double> pct;
    std::optional<double> inBand;
    std::optional<double> upVmgPct;
    std::optional<double> downVmgPct;
    std::optional<double> upTwaDelta;
    std::optional<double> downTwaDelta;
    int tacks = 0;
    std::optional<double> tackLoss;
    int gybes = 0;
    std::optional<double> gybeLoss;
    double lostSeconds = 0;
    std::vector<PerfProgressCell> cells;
    std::optional<std::vector<PerfProgressMinute>> timeline; // absent in records that predate it
    std::optional<double> sourceStart;
    std::optional<double> sourceEnd;
    std::optional<QString> sourceRevision;
    QString polarSig;
    std::optional<QString> scope;
    double analyzedAt = 0;

    /** Fails on a missing, null or mistyped required key; an optional key of another type fails too. */
    [[nodiscard]] static PerfProgressEntry decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfProgressEntry &, const PerfProgressEntry &) = default;
};

/** A date range of the progress view: [from, until), open ends infinite. */
struct PerfProgressRange
{
    bool invalid = false;
    double from = -std::numeric_limits<double>::infinity();
    double until = std::numeric_limits<double>::infinity();

    friend bool operator==(const PerfProgressRange &, const PerfProgressRange &) = default;
};

/** One cell of the coverage table. */
struct PerfCoverageCell
{
    int w = 0;
    int a = 0;
    double seconds = 0;
    double pct = 0;
    int sessions = 0; // distinct records that sailed the cell

    friend bool operator==(const PerfCoverageCell &, const PerfCoverageCell &) = default;
};

enum class PerfTrendPeriod { live, h24, h48, d7 };

/** The latest period's percentage of polar against the one before it. */
struct PerfTrend
{
    std::optional<double> current;
    std::optional<double> previous;
    std::optional<double> delta;
    std::optional<QString> direction; // "up", "down" or "flat"

    friend bool operator==(const PerfTrend &, const PerfTrend &) = default;
};

/** A point-of-sail band: a polar angle belongs to it when min ≤ angle < max. */
struct PerfAllure
{
    QString id;
    QString angles;
    double min = 0;
    double max = 0;
    QString color;

    /** The French label of the band; any id but the first three bands' gives "Portant". */
    [[nodiscard]] QString label() const;
    friend bool operator==(const PerfAllure &, const PerfAllure &) = default;
};

/** One day of the daily chart. */
struct PerfAllureRow
{
    double t = 0; // local midnight of the day
    std::map<QString, double> values; // band id to percentage of polar, bands sailed that day only
    std::map<QString, double> seconds; // all four band ids, 0 for a band not sailed

    friend bool operator==(const PerfAllureRow &, const PerfAllureRow &) = default;
};

size_t qHash(const PerfProgressCell &value, size_t seed = 0);
size_t qHash(const PerfProgressMinute &value, size_t seed = 0);
size_t qHash(const PerfProgressEntry &value, size_t seed = 0);
size_t qHash(const PerfProgressRange &value, size_t seed = 0);
size_t qHash(const PerfCoverageCell &value, size_t seed = 0);
size_t qHash(const PerfTrend &value, size_t seed = 0);
size_t qHash(const PerfAllure &value, size_t seed = 0);
size_t qHash(const PerfAllureRow &value, size_t seed = 0);

/** Pure functions over values, any thread. Local days follow `zone`, the device's unless given. */
namespace PerfProgress {

/** The record of one analysed session, computed with `polar` at `now`; the source fields stay absent. */
[[nodiscard]] PerfProgressEntry toProgressEntry(const QString &id, const QString &title,
                                                const PerfSessionAnalysis &analysis, const PerfPolar &polar,
                                                double now);

/** The polar's signature: FNV-1a of its axes and grid as text, in base 36. Name and source take no part. */
[[nodiscard]] QString polarSignature(const PerfPolar &polar);

/** The list without the records of `entry`'s id, with `entry` added, ordered by start (stable, `entry` last among equals). */
[[nodiscard]] std::vector<PerfProgressEntry> upsert(std::vector<PerfProgressEntry> entries,
                                                    PerfProgressEntry entry);

/** The local calendar day "yyyy-MM-dd" of the instant; empty for an instant beyond the calendar. */
[[nodiscard]] QString localDate(double ms, const QTimeZone &zone = QTimeZone::systemTimeZone());

/** The start of the local day "yyyy-MM-dd" (the first instant of the day on a clock-change day); none when unreadable. */
[[nodiscard]] std::optional<double> localMidnight(const QString &day,
                                                  const QTimeZone &zone = QTimeZone::systemTimeZone());

/** The range from the start day's midnight to the midnight after the end day; empty texts leave an end open. */
[[nodiscard]] PerfProgressRange dateRange(const QString &fromDay, const QString &untilDay,
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());

/** The records restricted to the range (their minutes and cells); none for an invalid range. */
[[nodiscard]] std::vector<PerfProgressEntry> filter(std::span<const PerfProgressEntry> entries,
                                                    const PerfProgressRange &range);

/** The cells of all records merged per cell, in the order cells first appear. */
[[nodiscard]] std::vector<PerfCoverageCell> aggregateCoverage(std::span<const PerfProgressEntry> entries);

struct PerfScore
{
    double seconds = 0;
    std::optional<double> pct; // only with at least 60 s
};

/** Seconds and percentage of polar of the timeline minutes within [from, to). */
[[nodiscard]] PerfScore scoreDuring(std::span<const PerfProgressEntry> entries, double from, double to);

/** The latest period against the one before it (the live record's own for `live`). */
[[nodiscard]] PerfTrend trend(std::span<const PerfProgressEntry> entries, PerfTrendPeriod period,
                              const PerfProgressRange &range, double now,
                              const std::optional<PerfProgressEntry> &live);

/** The percentage of polar per point of sail and local day, days ascending. */
[[nodiscard]] std::vector<PerfAllureRow> dailyAllureProgress(std::span<const PerfProgressEntry> entries,
                                                             const PerfPolar &polar,
                                                             const QTimeZone &zone = QTimeZone::systemTimeZone());

/** The four points of sail, upwind to downwind. */
[[nodiscard]] const std::vector<PerfAllure> &allures();

/** The period's text ("live", "24h", "48h", "7d") and back; none for an unknown text. */
[[nodiscard]] QString periodText(PerfTrendPeriod period);
[[nodiscard]] std::optional<PerfTrendPeriod> periodFromText(QStringView text);
/** The period's length in ms. */
[[nodiscard]] double periodLength(PerfTrendPeriod period);
[[nodiscard]] const std::vector<PerfTrendPeriod> &periods();

} // namespace PerfProgress
