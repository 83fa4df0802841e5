#pragma once

#include "Performance/PerfSamples.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

enum class PerfManeuverType
{
    tack,
    gybe,
};

[[nodiscard]] QString rawValue(PerfManeuverType type);

/** One tack or gybe and its measures. */
struct PerfManeuver
{
    QString id; // "tack-" or "gybe-" and the time
    PerfManeuverType type = PerfManeuverType::tack;
    double t = 0; // ms, the rounded midpoint between the runs before and after
    double lat = 0; // of the sample closest in time
    double lng = 0;
    PerfTack from = PerfTack::port;
    PerfTack to = PerfTack::starboard;
    std::optional<double> entrySog; // median, 45 s to 15 s before
    std::optional<double> minSog; // lowest, 15 s before to 45 s after
    std::optional<double> exitSog; // median, 30 s to 60 s after
    std::optional<double> entryTwa; // median |TWA|, the last 30 s of the run before
    std::optional<double> exitTwa; // median |TWA|, the first 30 s of the run after
    std::optional<double> angle; // whole degrees turned through
    std::optional<double> recoverySeconds; // until the SOG is back to 90 % of entrySog
    std::optional<double> lossMeters; // against the reference VMG
    std::optional<double> lossSeconds; // the loss as seconds sailed at the reference VMG
    std::optional<double> tws; // of the sample closest in time
    bool scored = false; // typical entry and exit angles: only these enter the summary

    friend bool operator==(const PerfManeuver &, const PerfManeuver &) = default;
};

size_t qHash(const PerfManeuver &value, size_t seed = 0);

namespace PerfAnalysis {

/** The tacks and gybes of one session's samples (in time order), in time order. */
[[nodiscard]] std::vector<PerfManeuver> detectManeuvers(std::span<const PerfSample> samples);

/** The measures of one manoeuvre at `t` (ms) over a session's samples in time order. */
[[nodiscard]] PerfManeuver measureManeuver(std::span<const PerfSample> samples, double t, PerfManeuverType type,
                                           PerfTack from, PerfTack to, std::optional<double> entryTwa,
                                           std::optional<double> exitTwa);

} // namespace PerfAnalysis
