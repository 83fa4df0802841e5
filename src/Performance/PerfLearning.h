#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <span>
#include <vector>

// Polar learning: the boat's recorded readings screened for suspects, reduced to steady moments
// placed on the polar's cells, and turned into proposed corrections of those cells. Pure
// functions over values, any thread; bad or absurd input gives an empty or partial result,
// never an error.

/** How proposals may change the polar. */
enum class PolarLearningMode
{
    improve,   // only raise speeds, above the reference polar
    calibrate, // fit the polar to the measured speeds, up or down
};

/** How steady a moment must be. */
enum class PolarStability
{
    standard,
    flexible, // wider tolerances, for rough sea and irregular wind
};

[[nodiscard]] QString rawValue(PolarLearningMode mode);
[[nodiscard]] QString rawValue(PolarStability stability);

/** The largest spread (maximum minus minimum) allowed inside one moment. */
struct PolarStabilityLimits
{
    double wind = 0;  // kn of true wind speed
    double angle = 0; // degrees of absolute true wind angle
    double speed = 0; // kn of boat speed

    [[nodiscard]] static PolarStabilityLimits of(PolarStability stability);
    friend bool operator==(const PolarStabilityLimits &, const PolarStabilityLimits &) = default;
};

/** What the evidence analysis refused: readings (`incomplete`) and candidate moments (the others). */
struct PolarRejections
{
    int incomplete = 0;
    int duration = 0;
    int gap = 0;
    int maneuver = 0;
    int wind = 0;
    int angle = 0;
    int speed = 0;
    int grid = 0;

    /** One more under the counter of that name; any text that names none counts under `grid`. */
    void add(QStringView reason);
    friend bool operator==(const PolarRejections &, const PolarRejections &) = default;
};

/** The evidence of some readings: the steady moments in the order found, what was refused, and the minute samples built. */
struct PolarEvidenceAnalysis
{
    std::vector<PerfEvidence> evidence;
    PolarRejections rejected;
    int samples = 0;

    friend bool operator==(const PolarEvidenceAnalysis &, const PolarEvidenceAnalysis &) = default;
};

/** A proposed correction of the polar's cell speeds[wi][ai]. */
struct PolarProposal
{
    int wi = 0;
    int ai = 0;
    double observed = 0; // kn, two decimals
    double proposed = 0; // kn, two decimals
    double current = 0;  // kn, the current polar's cell
    double spread = 0;   // kn, largest minus smallest per-day speed, two decimals
    bool weather = false; // some supporting moment had its wind from a weather model
    bool ready = false;   // enough moments and days, consistent enough
    bool qualifies = false;
    bool actionable = false;
    int count = 0;              // supporting moments
    std::vector<QString> days;  // "yyyy-MM-dd", in order of first appearance
    bool limited = false;       // capped to ±10 % of the reference

    /** "wi:ai". */
    [[nodiscard]] QString id() const;
    friend bool operator==(const PolarProposal &, const PolarProposal &) = default;
};

/** One usable reading as the learning view's polar diagram draws it. */
struct PolarPlotObservation
{
    double angle = 0; // signed true wind angle, degrees
    double speed = 0; // kn
    double wind = 0;  // tws, kn
    QString state;    // "used", "suspect" or "excluded"
    bool weather = false;

    friend bool operator==(const PolarPlotObservation &, const PolarPlotObservation &) = default;
};

/** The suspect readings of one UTC day and one reason, with the user's decision on them. */
struct PolarSuspectGroup
{
    QString day;
    PerfSuspectReason reason = PerfSuspectReason::Motor;
    int count = 0;
    std::optional<QString> action; // "keep", "exclude" or whatever the decision says; absent without one

    /** The day, ":" and the reason's raw value. */
    [[nodiscard]] QString id() const;
    friend bool operator==(const PolarSuspectGroup &, const PolarSuspectGroup &) = default;
};

/** The review of suspect readings. */
struct PolarObservationReview
{
    std::vector<PolarPlotObservation> plot;
    std::vector<PerfPoint> accepted; // in time order
    std::vector<PolarSuspectGroup> groups;
    int missing = 0;  // readings without usable time, wind, heading or speed
    int suspect = 0;  // suspects without a "keep" or "exclude" decision
    int excluded = 0; // suspects under an "exclude" decision
    int weather = 0;  // usable readings whose wind comes from a weather model

    friend bool operator==(const PolarObservationReview &, const PolarObservationReview &) = default;
};

/** Everything the polar editor's learning view shows. */
struct PolarReviewResult
{
    std::vector<PolarPlotObservation> plot;
    std::vector<PolarSuspectGroup> groups;
    int missing = 0;
    int suspect = 0;
    int excluded = 0;
    int weather = 0;
    std::vector<PerfEvidence> evidence;
    PolarRejections rejected;
    int samples = 0;
    std::vector<PolarProposal> proposals; // those the editor shows

    friend bool operator==(const PolarReviewResult &, const PolarReviewResult &) = default;
};

size_t qHash(const PolarStabilityLimits &value, size_t seed = 0);
size_t qHash(const PolarRejections &value, size_t seed = 0);
size_t qHash(const PolarEvidenceAnalysis &value, size_t seed = 0);
size_t qHash(const PolarProposal &value, size_t seed = 0);
size_t qHash(const PolarPlotObservation &value, size_t seed = 0);
size_t qHash(const PolarSuspectGroup &value, size_t seed = 0);
size_t qHash(const PolarObservationReview &value, size_t seed = 0);
size_t qHash(const PolarReviewResult &value, size_t seed = 0);

namespace PolarLearning {

/** The reading's boat speed: its speed through water when finite and not negative, else its SOG (maybe absent). */
[[nodiscard]] std::optional<double> boatSpeed(const PerfPoint &point);
/** The reading's heading, else its COG (maybe absent). */
[[nodiscard]] std::optional<double> heading(const PerfPoint &point);
/**
 * ((twd − heading + 540) mod 360) − 180, the remainder keeping the dividend's sign: in [−180, 180)
 * for directions in [0, 360), negative on port tack. The polar is read at its absolute value.
 */
[[nodiscard]] double signedWindAngle(double twd, double heading);

/**
 * The value at position floor(q × (n − 1)) of the sorted values, no interpolation; for q exactly
 * 0.5 the mean of the values at floor and ceil of that position (the usual median). NaN for no
 * values. Boost.Math's median agrees; its quartiles (and most libraries' default quantiles,
 * which interpolate) do not, so this is not to be swapped for one of them.
 */
[[nodiscard]] double quantile(std::span<const double> values, double q);

/** One reading per distinct time, in order of first appearance, each the last reading given for its time. */
[[nodiscard]] std::vector<PerfPoint> uniqueByTimestamp(std::span<const PerfPoint> points);

/**
 * The steady moments of the readings (in any order) on the polar's grid: readings at 1.5 kn or
 * more grouped by minute, windows of up to 15 minutes that hold their wind, angle and speed
 * within the stability's limits, each reduced to one evidence record on the nearest cell.
 */
[[nodiscard]] PolarEvidenceAnalysis analyzeNavigationEvidence(const PerfPolar &polar, std::span<const PerfPoint> points,
                                                              PolarStability stability);

/**
 * One proposal per cell of `polar` that evidence (with a source) sits on exactly, actionable
 * ones first, then by support, grid order otherwise. The reference is read at the same cells, so
 * a reference whose axes differ from the polar's gives no proposal at all.
 */
[[nodiscard]] std::vector<PolarProposal> navigationProposals(const PerfPolar &polar, const PerfPolar &reference,
                                                             std::span<const PerfEvidence> evidence, PolarLearningMode mode);

/**
 * Every usable reading classed as used, suspect (motoring, an isolated spike, a speed beyond
 * 160 % of `polar`) or excluded, the suspects grouped by UTC day and reason with the decisions
 * applied (the last one for a day and reason wins; one whose group does not occur applies to
 * nothing). `accepted` holds the readings fit for learning.
 */
[[nodiscard]] PolarObservationReview reviewObservations(std::span<const PerfPoint> points, const PerfPolar &polar,
                                                        std::span<const PerfReviewDecision> decisions);

/** The French title and explanation of a reason, through the translation catalogue. */
[[nodiscard]] QString reasonTitle(PerfSuspectReason reason);
[[nodiscard]] QString reasonDetail(PerfSuspectReason reason);

/** "wi:ai:proposed:count:days", the days joined by ",": what a dismissal records. */
[[nodiscard]] QString proposalKey(const PolarProposal &proposal);

/**
 * The learning view of a workspace over some readings: the review against the reference
 * polar with the workspace's decisions, the evidence and proposals on its current polar, and
 * of those proposals the ones to show: qualifying, over more than one moment, moving the speed
 * by at least 0.05 kn, and not dismissed.
 */
[[nodiscard]] PolarReviewResult analyzePolarReview(std::span<const PerfPoint> points, const PerfWorkspace &workspace,
                                                   PolarStability stability, PolarLearningMode mode);

} // namespace PolarLearning
