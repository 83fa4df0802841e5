#pragma once

#include "Performance/PerfCoding.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

// The performance workspace: the one document that holds what the performance module knows of
// a boat (its polars, sail chart, learned evidence, saved polar versions and review decisions),
// as the account, the draft file and the backup file carry it. Readers check JSON types only
// (meaning is the workspace validation's); each level with an `extra` keeps the keys it does
// not know and writes them back. Equality compares numbers as doubles (0 equals -0, NaN equals
// nothing) and extras structurally.

/** A boat speed grid: speeds[wi][ai] is the speed in knots at tws[wi] (kn) and twa[ai] (degrees). */
struct PerfPolar
{
    QString name;
    QString source;
    std::vector<double> tws;
    std::vector<double> twa;
    std::vector<std::vector<double>> speeds;
    PerfExtra extra;

    [[nodiscard]] static const PerfCoding::KnownKeys &knownKeys();
    /** Name and source are lenient (empty, "Import"); the axes and grid fail when not arrays of numbers. */
    [[nodiscard]] static PerfPolar decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfPolar &, const PerfPolar &) = default;
};

/** A sail of the wardrobe: its code in the chart's cells, its name and "#rrggbb" colour. */
struct PerfSail
{
    QString id;
    QString name;
    QString color;
    PerfExtra extra;

    [[nodiscard]] static const PerfCoding::KnownKeys &knownKeys();
    [[nodiscard]] static PerfSail decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfSail &, const PerfSail &) = default;
};

/** Which sails to carry: cells[wi][ai] lists sail codes for the polar's tws[wi] and twa[ai]. */
struct PerfSailChart
{
    std::optional<QString> name;
    std::vector<PerfSail> sails;
    std::vector<std::vector<std::vector<QString>>> cells;
    QString source;
    PerfExtra extra;

    [[nodiscard]] static const PerfCoding::KnownKeys &knownKeys();
    /** A source that is not a text is read as its text form; a missing one is "undefined". */
    [[nodiscard]] static PerfSailChart decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfSailChart &, const PerfSailChart &) = default;
};

/** One learned minute: a speed measured at a cell of the polar grid. */
struct PerfEvidence
{
    double wind = 0;       // tws of the grid, kn
    double angle = 0;      // twa of the grid, degrees
    QString session;       // UTC day "yyyy-MM-dd"
    qint64 minute = 0;     // whole minutes since 1970 of the first sample
    double speed = 0;      // kn
    std::optional<QString> source; // "gps" or "weather"
    PerfExtra extra;

    [[nodiscard]] static const PerfCoding::KnownKeys &knownKeys();
    /** Fails on a missing or mistyped member, on a minute with a fraction or of 10^12 or more in magnitude. */
    [[nodiscard]] static PerfEvidence decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfEvidence &, const PerfEvidence &) = default;
};

/** A saved polar version; unknown keys of the revision itself are not kept. */
struct PerfPolarRevision
{
    double at = 0; // ms since 1970
    QString label;
    PerfPolar polar;

    [[nodiscard]] static PerfPolarRevision decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfPolarRevision &, const PerfPolarRevision &) = default;
};

/** Why a group of readings looks suspect; its JSON form is the raw text. */
enum class PerfSuspectReason { Motor, Spike, Excess };

namespace PerfSuspectReasons {
/** Every case, in order. */
[[nodiscard]] const std::vector<PerfSuspectReason> &all();
[[nodiscard]] QString rawValue(PerfSuspectReason reason);
[[nodiscard]] std::optional<PerfSuspectReason> fromRawValue(QStringView text);
} // namespace PerfSuspectReasons

/** The user's decision on one day's suspect readings: `action` is "keep" or "exclude". */
struct PerfReviewDecision
{
    QString day;
    QString reason;
    QString action;

    /** Strict: the three members must be texts; other keys are ignored. */
    [[nodiscard]] static PerfReviewDecision decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfReviewDecision &, const PerfReviewDecision &) = default;
};

/** The decisions on suspect readings and the dismissed proposals. */
struct PerfNavigationReview
{
    std::vector<PerfReviewDecision> decisions;
    std::vector<QString> dismissed;

    /** Never fails on an object: unusable decisions and non-text dismissals are skipped. */
    [[nodiscard]] static PerfNavigationReview decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfNavigationReview &, const PerfNavigationReview &) = default;
};

/** The whole workspace of a user and vessel. */
struct PerfWorkspace
{
    qint64 version = 0;
    PerfPolar polar;
    PerfPolar reference;
    PerfSailChart sailchart;
    std::vector<PerfEvidence> evidence;
    std::vector<PerfPolarRevision> revisions;
    std::optional<PerfNavigationReview> navigationReview;
    double savedAt = 0; // ms since 1970, 0 when never saved
    PerfExtra extra;

    [[nodiscard]] static const PerfCoding::KnownKeys &knownKeys();
    /**
     * Fails only on a bad polar, reference or sail chart; a bad evidence entry is left out, a bad
     * revision empties the list, a bad review is absent, a version or savedAt that cannot be read
     * is 0 (a version beyond 64 bits included).
     */
    [[nodiscard]] static PerfWorkspace decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfWorkspace &, const PerfWorkspace &) = default;
};

size_t qHash(const PerfPolar &value, size_t seed = 0);
size_t qHash(const PerfSail &value, size_t seed = 0);
size_t qHash(const PerfSailChart &value, size_t seed = 0);
size_t qHash(const PerfEvidence &value, size_t seed = 0);
size_t qHash(const PerfPolarRevision &value, size_t seed = 0);
size_t qHash(const PerfReviewDecision &value, size_t seed = 0);
size_t qHash(const PerfNavigationReview &value, size_t seed = 0);
size_t qHash(const PerfWorkspace &value, size_t seed = 0);

template<>
struct JSONDecode::Reader<PerfSuspectReason>
{
    static PerfSuspectReason read(const Element &element);
};
