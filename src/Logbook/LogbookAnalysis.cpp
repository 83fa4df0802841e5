/*
 * Derives from an outing's history points what its charts display. For the radar, each point gets
 * a wind angle from trueWindAngle(), is put into a fixed table of sectors, and the sector's mean
 * speed is set against the best speed of the outing. Missing and non-finite readings are filtered
 * before any arithmetic, so a gap drops a point instead of spoiling a mean. Thinning is split in
 * two: sampleIndices() picks positions and sample() copies the points there.
 */
#include "Logbook/LogbookAnalysis.h"

#include "Core/Angle.h"
#include "Logbook/LogbookRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

/** Spans up to these lengths get the finer resolutions. */
constexpr qint64 kTenSecondsUpToMs = 950'400'000; // 11 days
constexpr qint64 kOneMinuteUpToMs = 2'937'600'000; // 34 days
// Floor for the best speed that radar() divides by; without it an outing spent at rest would
// compute 0 / 0. With every point at 0.05 the divisor is 0.1 and the sector reads 50 %.
constexpr double kLeastBestSpeed = 0.1;
/** Minutes past which a label stops meaning anything (about two million years). */
constexpr double kLargestLabelMinutes = 1e12;

// A half-open range: the lower bound belongs to the sector and the upper one to the next, so
// exactly 45° counts as "Petit largue".
struct SectorBounds
{
    const char16_t *label;
    double min;
    double max;
};

// The last upper bound is 181 so that a wind dead astern, exactly 180°, has a sector.
constexpr std::array<SectorBounds, 6> kRadarSectors{{{u"Près", 0, 45},
                                                     {u"Petit largue", 45, 75},
                                                     {u"Travers", 75, 105},
                                                     {u"Largue", 105, 145},
                                                     {u"Grand largue", 145, 170},
                                                     {u"Vent arrière", 170, 181}}};

bool isFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

/** A percentage as an int: NaN counts 0 and the int's range holds the rest. */
int wholePercent(double value)
{
    // Tested first because std::clamp lets NaN through, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

QString LogbookAnalysis::resolution(qint64 start, qint64 end, const QString &source)
{
    // The source is checked before the span, so these four get "raw" however long the window is.
    // The match is exact and case-sensitive.
    for (const char16_t *ais : {u"ais", u"pelyr", u"aisstream", u"shipfinder"}) {
        if (source == QStringView(ais))
            return QStringLiteral("raw");
    }
    // Unsigned, so that a window between two extreme times never wraps round to a short one.
    const quint64 span = end > start ? quint64(end) - quint64(start) : 0;
    // Bounds are inclusive: 950,400,000 ms gives "10s", one more gives "1m". A window that is
    // empty or reversed has span 0 and also gives "10s".
    if (span <= quint64(kTenSecondsUpToMs))
        return QStringLiteral("10s");
    if (span <= quint64(kOneMinuteUpToMs))
        return QStringLiteral("1m");
    return QStringLiteral("1h");
}

std::vector<std::size_t> LogbookAnalysis::sampleIndices(std::size_t count, int limit)
{
    std::vector<std::size_t> indices;
    // A negative limit has to leave here: cast to std::size_t below, it would become huge and let
    // every index through.
    if (limit <= 0 || count == 0)
        return indices;
    if (count <= std::size_t(limit)) {
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            indices[i] = i;
        return indices;
    }
    // Handled apart because the step below divides by limit - 1.
    if (limit == 1)
        return {0};
    // For 10 points and a limit of 5 the step is 2.25, giving 0, 2, 5, 7 and 9. As count exceeds
    // limit here, the step is above 1 and no index comes twice.
    const double step = double(count - 1) / double(limit - 1);
    indices.reserve(std::size_t(limit));
    for (int i = 0; i < limit; ++i)
        indices.push_back(std::min(count - 1, std::size_t(std::llround(double(i) * step))));
    return indices;
}

std::vector<LogbookHistoryPoint> LogbookAnalysis::sample(std::span<const LogbookHistoryPoint> points, int limit)
{
    std::vector<LogbookHistoryPoint> kept;
    const std::vector<std::size_t> indices = sampleIndices(points.size(), limit);
    kept.reserve(indices.size());
    for (const std::size_t index : indices)
        kept.push_back(points[index]);
    return kept;
}

// The absolute value drops the side, so the order of the arguments does not matter: 350° and 10°
// are 20° apart either way.
double LogbookAnalysis::circularAngle(double a, double b)
{
    // The one wrapping rule of the program; it also folds directions given beyond a turn.
    return std::abs(Angle::difference(b, a));
}

std::optional<double> LogbookAnalysis::trueWindAngle(const LogbookHistoryPoint &point)
{
    if (isFinite(point.twd) && isFinite(point.cog))
        return circularAngle(*point.twd, *point.cog);
    // The sign of `awa` is dropped, so -30 and 30 both give 30. The cap at 180 keeps the result
    // inside the last sector.
    if (isFinite(point.awa))
        return std::min(std::abs(*point.awa), 180.0);
    return std::nullopt;
}

std::vector<LogbookAnalysis::Sector> LogbookAnalysis::radar(std::span<const LogbookHistoryPoint> points)
{
    // The best speed is taken over all points with a finite speed, also those without a wind
    // angle, so it can exceed every speed counted in the sectors.
    double best = 0;
    for (const LogbookHistoryPoint &point : points) {
        if (isFinite(point.sog) && *point.sog > best)
            best = *point.sog;
    }
    best = std::max(best, kLeastBestSpeed);

    std::array<double, kRadarSectors.size()> sums{};
    std::array<int, kRadarSectors.size()> counts{};
    for (const LogbookHistoryPoint &point : points) {
        if (!isFinite(point.sog))
            continue;
        const std::optional<double> angle = trueWindAngle(point);
        if (!angle)
            continue;
        // The sectors adjoin from 0 to 181, so an angle from 0 to 180 lands in exactly one.
        for (std::size_t s = 0; s < kRadarSectors.size(); ++s) {
            if (*angle >= kRadarSectors[s].min && *angle < kRadarSectors[s].max) {
                sums[s] += *point.sog;
                ++counts[s];
                break;
            }
        }
    }

    std::vector<Sector> sectors;
    sectors.reserve(kRadarSectors.size());
    for (std::size_t s = 0; s < kRadarSectors.size(); ++s) {
        Sector sector{QString::fromUtf16(kRadarSectors[s].label), kRadarSectors[s].min, kRadarSectors[s].max, 0,
                      std::nullopt, counts[s]};
        // Guards the division; a sector without samples keeps performance 0 and no speed. With a
        // best of 8 and a mean of 6 the performance is 75.
        if (counts[s] > 0) {
            const double mean = sums[s] / counts[s];
            sector.speed = mean;
            sector.performance = wholePercent(LogbookRules::jsRound(mean / best * 100));
        }
        sectors.push_back(std::move(sector));
    }
    return sectors;
}

bool LogbookAnalysis::hasWindData(const std::vector<Sector> &sectors)
{
    // Samples are counted rather than performance, since a sector sailed at zero speed has 0 % and
    // still holds data.
    return std::any_of(sectors.begin(), sectors.end(), [](const Sector &sector) { return sector.samples > 0; });
}

// The clamp before rounding also keeps the value within what std::llround can return as a qint64.
QString LogbookAnalysis::elapsedLabel(double minutes)
{
    if (!std::isfinite(minutes))
        return {};
    // Rounded once, before the split: 119.6 minutes read 2h00, never 1h60.
    const qint64 whole = std::llround(std::clamp(minutes, -kLargestLabelMinutes, kLargestLabelMinutes));
    // Negative values take this branch too, so -90 reads as minutes and is not split into hours.
    if (whole < 60)
        return QString::number(whole) + u'′';
    // The minutes are padded to two digits: 65 reads 1h05.
    return QString::number(whole / 60) + u'h' + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}
