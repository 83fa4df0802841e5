/*
 * Computes the lists and values the indicators pane shows or stores, returning new values and
 * leaving its inputs untouched. Ids pass through sets for lookup, while lists carry the order.
 */
#include "Settings/IndicatorRules.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace IndicatorRules {

QStringList order(const QStringList &stored, const QStringList &catalogIds, const QStringList &defaultColorIds)
{
    QStringList base = catalogIds;
    if (base.isEmpty()) {
        base = defaultColorIds;
        std::sort(base.begin(), base.end());
    }
    // Built from the catalogue, not from base, so an empty catalogue filters out no stored id.
    const QSet<QString> known(catalogIds.begin(), catalogIds.end());
    QStringList result;
    result.reserve(base.size());
    QSet<QString> seen;
    seen.reserve(base.size());
    const auto add = [&](const QString &id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            result.append(id);
        }
    };
    for (const QString &id : stored) {
        if (known.isEmpty() || known.contains(id))
            add(id);
    }
    for (const QString &id : base)
        add(id);
    return result;
}

QStringList toggledHidden(const QSet<QString> &hidden, const QString &id, bool shown, const QStringList &order)
{
    QSet<QString> next = hidden;
    if (shown)
        next.remove(id);
    else
        next.insert(id);
    QStringList result;
    for (const QString &row : order) {
        if (next.contains(row))
            result.append(row);
    }
    return result;
}

QStringList moved(const QStringList &order, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= order.size() || to < 0 || to > order.size())
        return order;
    QStringList result = order;
    const QString row = result.takeAt(from);
    // Taking the row out shifts later offsets down by one. Moving A from 0 to 2 in A, B, C, D
    // inserts it at 1 and gives B, A, C, D.
    result.insert(to > from ? to - 1 : to, row);
    return result;
}

QString trendLabel(double minutes)
{
    if (minutes < 1)
        return Fmt::duration(minutes * 60);
    // Truncated, not rounded: 2.9 minutes is labelled as 2.
    return Fmt::duration(std::trunc(minutes) * 60, Fmt::DurationStyle::WholeMinutes);
}

std::optional<double> kpiWindow(double minutes)
{
    // Tested first because std::clamp would let a NaN through.
    if (!std::isfinite(minutes))
        return std::nullopt;
    return std::clamp(minutes, kKpiWindowShortest, kKpiWindowLongest);
}

std::optional<double> bearing(double typed)
{
    if (!std::isfinite(typed) || std::abs(typed) > 1e12)
        return std::nullopt;
    // Rounding comes before normalizing, so 359.6 becomes 360 and then 0.
    return Angle::normalized(std::round(typed));
}

} // namespace IndicatorRules
