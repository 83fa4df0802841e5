#pragma once

#include "Core/JSONValue.h"
#include "Waypoints/RouteInstant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/** One value the target bar can show for a route at the timeline instant. */
struct RouteMetric
{
    QString key;
    /** Short caption ("SOG", "Rafale" …). */
    QString label;
    /** Shown beside the value; empty for the sail. */
    QString unit;

    /** The most metrics ever shown. */
    static constexpr qsizetype kMaxKeys = 8;

    /** The 13 metrics, in the order offered to the user. */
    [[nodiscard]] static const std::vector<RouteMetric> &all();
    /** The selection of a user who never chose: SOG, TWS, gust, TWA, sea. */
    [[nodiscard]] static QStringList defaultKeys();
    /**
     * The keys to show from the stored "routeMetricKeys" setting: the default when it is
     * absent or no array; otherwise its known keys, in order, without repeats, at most 8
     * (an array without a known key shows none).
     */
    [[nodiscard]] static QStringList validKeys(const std::optional<JSONValue> &stored);
    /** The metric of a key, or none for a key outside the table. */
    [[nodiscard]] static std::optional<RouteMetric> byKey(const QString &key);

    /** The value's text without its unit; none when the instant lacks it or it is not finite. */
    [[nodiscard]] std::optional<QString> value(const RouteInstant &instant) const;
    /** The band colour of SOG, TWS, gust and current ("#rrggbb"); none for other keys. */
    [[nodiscard]] std::optional<QString> colorHex(const RouteInstant &instant) const;

    friend bool operator==(const RouteMetric &, const RouteMetric &) = default;
};
