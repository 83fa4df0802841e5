#pragma once

#include "Performance/PerfPolarMath.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <optional>
#include <span>

/**
 * Pure functions behind the KPIs (angles wrap through Core/Angle): great circles, sun times, monotone interpolation,
 * circular mean, projection, nautical time zone, the fixed texts of KPI values and readable
 * colours. Numbers in texts use a decimal point and no grouping. No state, any thread.
 */
namespace KpiMath {

/** Sunrise, sunset and solar noon of one solar day, UTC instants. */
struct SunTimes
{
    QDateTime sunrise;
    QDateTime sunset;
    QDateTime solarNoon;

    friend bool operator==(const SunTimes &, const SunTimes &) = default;
};

/** Great-circle distance in nautical miles; none when a position is not finite or off the globe. */
[[nodiscard]] std::optional<double> distanceNm(double lat1, double lon1, double lat2, double lon2);
/** Initial great-circle bearing from the first point to the second, degrees in [0, 360); none as for distanceNm. */
[[nodiscard]] std::optional<double> bearing(double lat1, double lon1, double lat2, double lon2);

/**
 * The sun times of the solar day whose mean solar noon at the longitude lies nearest to the
 * instant (so possibly the calendar day before or after). None for non-finite input and on a
 * day of polar day or polar night.
 */
[[nodiscard]] std::optional<SunTimes> sunTimes(const QDateTime &at, double lat, double lon);

/** The smooth polar interpolation, shared with the performance module: PerfMath::pchip. */
using PerfMath::pchip;

/** Mean direction of the angles (degrees) in [0, 360); none for an empty list. */
[[nodiscard]] std::optional<double> circularAverage(std::span<const double> degrees);
/** value · cos(a − b), angles in degrees; none when any input is missing or not finite. */
[[nodiscard]] std::optional<double> projection(std::optional<double> value, std::optional<double> a,
                                               std::optional<double> b);
/** Whole hours of the nautical time zone of a (finite) longitude, east positive, −12 … 12. */
[[nodiscard]] int boatZoneHours(double longitude);

/** Fixed-point text with max(decimals, 0) decimals, halves rounded away from zero; "—" when absent or not finite. */
[[nodiscard]] QString fmt(std::optional<double> value, int decimals);
/** At least two digits: "07", "12". */
[[nodiscard]] QString two(int value);
/** "HH:mm" of the instant in the time zone. */
[[nodiscard]] QString clock(const QDateTime &instant, const QTimeZone &timeZone);
/** Day of the month and abbreviated French month in the user's time zone, without full stops ("3 juil"). */
[[nodiscard]] QString dateLocal(const QDateTime &instant);
/** "dd/MM HH:mm" in the user's time zone. */
[[nodiscard]] QString dateTimeLocal(const QDateTime &instant);
/** One half of a position as every position is written (Fmt::latitude, Fmt::longitude); the KPI
 *  placeholder when not finite. */
[[nodiscard]] QString formatCoordinate(double degrees, bool isLatitude);

/** WCAG contrast ratio of two "#rrggbb" colours (1 to 21); none when either does not parse. */
[[nodiscard]] std::optional<double> contrastRatio(const QString &first, const QString &second);
/**
 * The colour itself (lower case) when it reads on the app's light or dark background, else a
 * lighter (dark background) or darker (light background) variant of its hue that does. A text
 * that is not a colour comes back unchanged.
 */
[[nodiscard]] QString readableColor(const QString &color, bool dark);

} // namespace KpiMath
