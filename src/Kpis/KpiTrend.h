#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/** The trend arrow of a KPI: rising or falling for speeds, turning left or right for angles. */
enum class KpiTrend { up, down, left, right };

namespace KpiTrends {

/** "up", "down", "left" or "right". */
[[nodiscard]] inline QString rawValue(KpiTrend trend)
{
    switch (trend) {
    case KpiTrend::up:
        return QStringLiteral("up");
    case KpiTrend::down:
        return QStringLiteral("down");
    case KpiTrend::left:
        return QStringLiteral("left");
    case KpiTrend::right:
        return QStringLiteral("right");
    }
    return {};
}

/** The trend of exactly one of the four texts; none for any other. */
[[nodiscard]] inline std::optional<KpiTrend> fromRaw(QStringView raw)
{
    for (const KpiTrend trend : {KpiTrend::up, KpiTrend::down, KpiTrend::left, KpiTrend::right})
        if (raw == rawValue(trend))
            return trend;
    return std::nullopt;
}

} // namespace KpiTrends
