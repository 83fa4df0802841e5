/*
 * Runs the analysis steps in a fixed order, where later steps read the results of earlier ones,
 * and hashes the five results together.
 */
#include "Performance/PerfSessionAnalysis.h"

#include "Core/RecordHash.h"

namespace PerfAnalysis {

PerfSessionAnalysis analyzeSession(std::span<const PerfPoint> points, const PerfPolar &polar)
{
    PerfSessionAnalysis analysis;
    analysis.samples = analyzeSamples(points, polar, 12, 1.5);
    // Without samples the manoeuvres stay empty, and the steps below still run on the empty lists.
    if (!analysis.samples.empty())
        analysis.maneuvers = detectManeuvers(analysis.samples);
    analysis.legs = segmentLegs(analysis.samples, analysis.maneuvers);
    analysis.summary = summarizeSession(analysis.samples, analysis.maneuvers, analysis.legs, polar);
    analysis.insights = coachingInsights(analysis.summary, analysis.maneuvers);
    return analysis;
}

} // namespace PerfAnalysis

size_t qHash(const PerfSessionAnalysis &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.samples, v.maneuvers, v.legs, v.summary, v.insights);
}
