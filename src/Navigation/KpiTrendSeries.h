#pragma once

#include "Shared/BoatState.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <deque>
#include <optional>
#include <vector>

/** The points and figures of a KPI's trend over the recent boat history. Pure: no state. */
namespace KpiTrendSeries {

/** One plotted point: its position in the window's history, when and the reading. */
struct Sample
{
    int id = 0;
    QDateTime date;
    double value = 0;

    friend bool operator==(const Sample &, const Sample &) = default;
};

/** "Min", "Moyenne" and "Max" as shown: one decimal, a point; "—" for a mean that does not exist. */
struct Figures
{
    QString min;
    QString mean;
    QString max;

    friend bool operator==(const Figures &, const Figures &) = default;
};

/** The reading plotted: "sog", "tws", "twd", and the course over ground for any other key. */
[[nodiscard]] std::optional<double> reading(const QString &kpi, const BoatState &state);
/** True for the keys whose reading is a direction (twd, and the course over ground). */
[[nodiscard]] bool isDirection(const QString &kpi);
/** The samples of the entries recorded at or after now − minutes, skipping those without the reading. */
[[nodiscard]] std::vector<Sample> samples(const std::deque<BoatSample> &recent, const QDateTime &now, int minutes,
                                          const QString &kpi);
/** Plain minimum, arithmetic mean and maximum; directions through their circular statistics. */
[[nodiscard]] Figures figures(const QString &kpi, const std::vector<double> &values);

} // namespace KpiTrendSeries
