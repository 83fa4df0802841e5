#pragma once

#include "Performance/PerfReadings.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** Where a listed session comes from. */
enum class PerfSessionKind { live, navigation, day, demo };

/** "live", "navigation", "day" or "demo". */
[[nodiscard]] QString rawValue(PerfSessionKind kind);

/**
 * One entry of the performance session list: a logbook navigation or sailed day, the session
 * being sailed now, or a demo session. Times are ms since 1970; `revision` is set on the live
 * item only and changes with its end, its number of readings and its last speed.
 */
struct PerfSessionItem
{
    QString id;
    PerfSessionKind kind = PerfSessionKind::day;
    QString title;
    QString subtitle;
    double start = 0;
    double end = 0;
    std::optional<double> distanceNm;
    std::optional<double> avgTws;
    std::optional<QString> revision;
    bool isLive = false;
    std::vector<PerfLatLng> trace;

    friend bool operator==(const PerfSessionItem &, const PerfSessionItem &) = default;
};

size_t qHash(const PerfSessionItem &value, size_t seed = 0);
