#include "Kpis/KpiMath.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Core/HexColor.h"
#include "Core/HslColor.h"
#include "Navigation/NavMath.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kKpiRadiansPerDegree = std::numbers::pi / 180;
const QString kKpiPlaceholder = QStringLiteral("—");

bool kpiFinite(std::optional<double> value)
{
    return value && std::isfinite(*value);
}

// Julian days of the Unix epoch and of J2000.0.
constexpr double kKpiJulianUnixEpoch = 2440588;
constexpr double kKpiJulianJ2000 = 2451545;
constexpr double kKpiMsPerDay = 86'400'000;
// sin of the sun's altitude at rise and set, −0.833° (refraction and the sun's half-diameter).
constexpr double kKpiSinRiseAltitude = -0.01453808050249695;
// Each event is computed again with the sun's position at the time last found; three turns
// bring it to well under a second.
constexpr int kKpiSunTurns = 4;

/** The sun's declination (radians) and the equation of time (days) at a Julian day. */
struct KpiSunPosition
{
    double declination;
    double equationOfTime;
};

KpiSunPosition kpiSunPosition(double julian)
{
    const double t = (julian - kKpiJulianJ2000) / 36525; // Julian centuries since J2000.0
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0) * kKpiRadiansPerDegree;
    const double anomaly = (357.52911 + t * (35999.05029 - 0.0001537 * t)) * kKpiRadiansPerDegree;
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double centre = (std::sin(anomaly) * (1.914602 - t * (0.004817 + 0.000014 * t))
                           + std::sin(2 * anomaly) * (0.019993 - 0.000101 * t) + std::sin(3 * anomaly) * 0.000289)
        * kKpiRadiansPerDegree;
    const double node = (125.04 - 1934.136 * t) * kKpiRadiansPerDegree;
    // Apparent longitude: aberration and nutation in longitude.
    const double longitude = meanLongitude + centre - (0.00569 + 0.00478 * std::sin(node)) * kKpiRadiansPerDegree;
    const double meanObliquity = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    const double obliquity = (meanObliquity + 0.00256 * std::cos(node)) * kKpiRadiansPerDegree;
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double equation = y * std::sin(2 * meanLongitude) - 2 * eccentricity * std::sin(anomaly)
        + 4 * eccentricity * y * std::sin(anomaly) * std::cos(2 * meanLongitude)
        - 0.5 * y * y * std::sin(4 * meanLongitude) - 1.25 * eccentricity * eccentricity * std::sin(2 * anomaly);
    return {std::asin(std::sin(obliquity) * std::sin(longitude)), equation / (2 * std::numbers::pi)};
}

/** The hour angle (radians) of the sun at rise or set; none while it stays up or down. */
std::optional<double> kpiRiseHourAngle(double phi, double declination)
{
    const double cosH = (kKpiSinRiseAltitude - std::sin(phi) * std::sin(declination)) / (std::cos(phi) * std::cos(declination));
    if (!std::isfinite(cosH) || std::abs(cosH) > 1)
        return std::nullopt;
    return std::acos(cosH);
}

QDateTime kpiInstantOfJulian(double julian)
{
    const double ms = (julian + 0.5 - kKpiJulianUnixEpoch) * kKpiMsPerDay;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
}

/** The channels 0–255 of "#rrggbb" or "rrggbb", in either case. */
std::optional<std::array<double, 3>> kpiParseColor(const QString &text)
{
    const QStringView digits = text.startsWith(u'#') ? QStringView(text).mid(1) : QStringView(text);
    if (digits.size() != 6)
        return std::nullopt;
    const std::optional<HexColor::Rgba> color = HexColor::read(digits, HexColor::Form{});
    if (!color)
        return std::nullopt;
    return std::array<double, 3>{double(color->red), double(color->green), double(color->blue)};
}

struct KpiHsl
{
    double h;
    double s;
    double l;
};

KpiHsl kpiToHsl(const std::array<double, 3> &rgb)
{
    const double r = rgb[0] / 255, g = rgb[1] / 255, b = rgb[2] / 255;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    if (hi == lo)
        return {0, 0, l};
    const double d = hi - lo;
    const double s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    double h = 0;
    if (hi == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return {60 * h, s, l};
}

QString kpiToHex(KpiHsl hsl)
{
    return HslColor::hex(hsl.h, hsl.s, hsl.l);
}

} // namespace

std::optional<double> KpiMath::distanceNm(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::distanceNm({lat1, lon1}, {lat2, lon2});
}

std::optional<double> KpiMath::bearing(double lat1, double lon1, double lat2, double lon2)
{
    const auto range = NavMath::rangeAndBearing({lat1, lon1}, {lat2, lon2});
    return range ? std::optional<double>(range->bearing) : std::nullopt;
}

std::optional<KpiMath::SunTimes> KpiMath::sunTimes(const QDateTime &at, double lat, double lon)
{
    if (!at.isValid() || !std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    const double ms = double(at.toMSecsSinceEpoch());
    const double d = ms / kKpiMsPerDay - 0.5 + kKpiJulianUnixEpoch - kKpiJulianJ2000;
    const double turn = 2 * std::numbers::pi;
    const double lw = -lon * kKpiRadiansPerDegree;
    const double phi = lat * kKpiRadiansPerDegree;
    // The solar day whose mean noon at this longitude lies nearest to the instant.
    const double n = std::round(d - 0.0009 - lw / turn);
    const double meanNoon = kKpiJulianJ2000 + n + lw / turn;
    // Noon, rise and set each from the sun's position at the time of that event.
    double noon = meanNoon;
    for (int i = 0; i < kKpiSunTurns; ++i)
        noon = meanNoon - kpiSunPosition(noon).equationOfTime;
    const auto event = [&](double side) -> std::optional<double> {
        double when = noon;
        for (int i = 0; i < kKpiSunTurns; ++i) {
            const KpiSunPosition sun = kpiSunPosition(when);
            const std::optional<double> hourAngle = kpiRiseHourAngle(phi, sun.declination);
            if (!hourAngle)
                return std::nullopt; // polar day or polar night
            when = meanNoon - sun.equationOfTime + side * *hourAngle / turn;
        }
        return when;
    };
    const std::optional<double> rise = event(-1);
    const std::optional<double> set = event(1);
    if (!rise || !set)
        return std::nullopt;
    return SunTimes{kpiInstantOfJulian(*rise), kpiInstantOfJulian(*set), kpiInstantOfJulian(noon)};
}

std::optional<double> KpiMath::circularAverage(std::span<const double> degrees)
{
    return Angle::circularMean(degrees);
}

std::optional<double> KpiMath::projection(std::optional<double> value, std::optional<double> a,
                                          std::optional<double> b)
{
    if (!kpiFinite(value) || !kpiFinite(a) || !kpiFinite(b))
        return std::nullopt;
    return *value * std::cos(Angle::difference(*b, *a) * kKpiRadiansPerDegree);
}

int KpiMath::boatZoneHours(double longitude)
{
    return std::clamp(int(std::round(longitude / 15)), -12, 12);
}

QString KpiMath::fmt(std::optional<double> value, int decimals)
{
    if (!kpiFinite(value))
        return kKpiPlaceholder;
    return Fmt::decimal(value, std::max(decimals, 0));
}

QString KpiMath::two(int value)
{
    return value > 9 ? QString::number(value) : QStringLiteral("0") + QString::number(value);
}

QString KpiMath::clock(const QDateTime &instant, const QTimeZone &timeZone)
{
    const QTime time = instant.toTimeZone(timeZone).time();
    return two(time.hour()) + u':' + two(time.minute());
}

QString KpiMath::dateLocal(const QDateTime &instant)
{
    // Every text of the application is French, whatever the machine's language.
    static const QLocale french(QLocale::French, QLocale::France);
    QString text = french.toString(instant.toLocalTime(), QStringLiteral("d MMM"));
    return text.remove(u'.');
}

QString KpiMath::dateTimeLocal(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    return two(local.date().day()) + u'/' + two(local.date().month()) + u' ' + two(local.time().hour()) + u':'
        + two(local.time().minute());
}


QString KpiMath::formatCoordinate(double degrees, bool isLatitude)
{
    if (!std::isfinite(degrees))
        return kKpiPlaceholder;
    return isLatitude ? Fmt::latitude(degrees) : Fmt::longitude(degrees);
}

std::optional<double> KpiMath::contrastRatio(const QString &first, const QString &second)
{
    const auto a = kpiParseColor(first);
    const auto b = kpiParseColor(second);
    if (!a || !b)
        return std::nullopt;
    const auto luminance = [](const std::array<double, 3> &rgb) {
        return HslColor::relativeLuminance(rgb[0] / 255, rgb[1] / 255, rgb[2] / 255);
    };
    return HslColor::contrastRatio(luminance(*a), luminance(*b));
}

QString KpiMath::readableColor(const QString &color, bool dark)
{
    const auto rgb = kpiParseColor(color);
    if (!rgb)
        return color;
    const QString lower = color.toLower();
    if (lower == u"#000000" || lower == u"#ffffff")
        return lower;
    const QString background = dark ? QStringLiteral("#111a2c") : QStringLiteral("#e8edf1");
    const auto readable = [&background](const QString &candidate) {
        const auto ratio = contrastRatio(candidate, background);
        return ratio && *ratio >= 4.5;
    };
    if (readable(lower))
        return lower;
    KpiHsl hsl = kpiToHsl(*rgb);
    hsl.s = std::max(hsl.s, 0.55);
    for (int i = 1; i <= 50; ++i) {
        const double l = dark ? std::min(hsl.l + 0.01 * i, 0.95) : std::max(hsl.l - 0.01 * i, 0.12);
        const QString candidate = kpiToHex({hsl.h, hsl.s, l});
        if (readable(candidate))
            return candidate;
    }
    return kpiToHex({hsl.h, hsl.s, dark ? 0.85 : 0.25});
}
