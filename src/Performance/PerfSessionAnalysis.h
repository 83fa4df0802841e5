#pragma once

#include "Performance/PerfInsight.h"
#include "Performance/PerfLegs.h"
#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSamples.h"
#include "Performance/PerfSummary.h"

#include <span>
#include <vector>

/** The whole analysis of one session. */
struct PerfSessionAnalysis
{
    std::vector<PerfSample> samples;
    std::vector<PerfManeuver> maneuvers;
    std::vector<PerfLeg> legs;
    PerfSummary summary;
    std::vector<PerfInsight> insights;

    friend bool operator==(const PerfSessionAnalysis &, const PerfSessionAnalysis &) = default;
};

size_t qHash(const PerfSessionAnalysis &value, size_t seed = 0);

namespace PerfAnalysis {

/**
 * Samples (12 s of smoothing, scored from 1.5 kn), manoeuvres, legs, summary and coaching
 * notes of one session's readings against `polar`, in that order. Pure, any thread.
 */
[[nodiscard]] PerfSessionAnalysis analyzeSession(std::span<const PerfPoint> points, const PerfPolar &polar);

} // namespace PerfAnalysis
