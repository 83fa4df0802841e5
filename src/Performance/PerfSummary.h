#pragma once

#include "Performance/PerfLegs.h"
#include "Performance/PerfManeuvers.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfSamples.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

/** The figures of one tack within one point of sail. */
struct PerfSideStats
{
    std::optional<double> pct;
    std::optional<double> vmgPct;
    double seconds = 0;

    friend bool operator==(const PerfSideStats &, const PerfSideStats &) = default;
};

/** The figures of one point of sail. */
struct PerfPosStats
{
    double seconds = 0;
    std::optional<double> pct;
    std::optional<double> vmg;
    std::optional<double> targetVmg;
    std::optional<double> vmgPct;
    std::optional<double> absTwa;
    std::optional<double> targetTwa; // the polar's best VMG angle at the mean wind; none on a reach
    std::optional<double> sog;
    std::optional<double> target;
    PerfSideStats port;
    PerfSideStats starboard;
    std::optional<double> timeLostSeconds; // over the legs of this point of sail that have one

    friend bool operator==(const PerfPosStats &, const PerfPosStats &) = default;
};

/** The time spent in one band of wind, min included, max excluded. */
struct PerfWindBand
{
    QString label;
    double min = 0;
    double max = 0;
    double seconds = 0;
    std::optional<double> pct;

    friend bool operator==(const PerfWindBand &, const PerfWindBand &) = default;
};

/** A span of session time (ms) on which the session views focus. */
struct PerfTimeRange
{
    double start = 0;
    double end = 0;

    friend bool operator==(const PerfTimeRange &, const PerfTimeRange &) = default;
};

/** The summary of one analysed session. */
struct PerfSummary
{
    double start = 0;
    double end = 0;
    double seconds = 0;
    double distanceNm = 0;
    std::optional<double> sog;
    std::optional<double> maxSog;
    std::optional<double> tws;
    std::optional<double> twsMin;
    std::optional<double> twsMax;
    std::optional<double> pct;
    std::optional<double> inBandShare; // 0 to 1
    PerfPosStats upwind;
    PerfPosStats reach;
    PerfPosStats downwind;
    int tacks = 0;
    int gybes = 0;
    std::optional<double> tackLossSeconds;
    std::optional<double> gybeLossSeconds;
    std::optional<double> tackAngle;
    std::vector<PerfWindBand> windBands;
    bool noWind = true;
    std::optional<double> sampleSeconds;

    [[nodiscard]] const PerfPosStats &stats(PerfPointOfSail pos) const;

    friend bool operator==(const PerfSummary &, const PerfSummary &) = default;
};

size_t qHash(const PerfSideStats &value, size_t seed = 0);
size_t qHash(const PerfPosStats &value, size_t seed = 0);
size_t qHash(const PerfWindBand &value, size_t seed = 0);
size_t qHash(const PerfTimeRange &value, size_t seed = 0);
size_t qHash(const PerfSummary &value, size_t seed = 0);

namespace PerfAnalysis {

[[nodiscard]] PerfSummary summarizeSession(std::span<const PerfSample> samples, std::span<const PerfManeuver> maneuvers,
                                           std::span<const PerfLeg> legs, const PerfPolar &polar);

[[nodiscard]] PerfPosStats posStats(std::span<const PerfSample> samples, PerfPointOfSail pos, const PerfPolar &polar,
                                    std::span<const PerfLeg> legs);

/** The display text of a wind band's key: "Petit temps", "Médium", "Soutenu", anything else "Fort". */
[[nodiscard]] QString windBandLabel(const QString &key);

/** A short duration such as "45 s" or "2 min 05 s", of the absolute value rounded; for finite input. */
[[nodiscard]] QString fmtSeconds(double seconds);

} // namespace PerfAnalysis
