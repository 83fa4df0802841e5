#include "Core/RtFormNumbers.h"

#include "Core/Fmt.h"

#include <cmath>
#include <limits>

namespace RtFormNumbers {

namespace {

/** Longer than any number a field can hold: the rest is not worth reading. */
constexpr qsizetype kLongestNumberText = 40;

bool isSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x202F) || c == QChar(0x00A0);
}

} // namespace

int fractionDigits(double step)
{
    if (!(step < 1))
        return 0;
    return step < 0.1 ? 2 : 1;
}

double clamped(double value, double lower, double upper)
{
    const double low = lower <= value ? value : lower;
    return low < upper ? low : upper;
}

QString text(double value, double step, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QStringLiteral("—");
    const QString written = Fmt::grouped(value, fractionDigits(step), locale);
    return written.isEmpty() ? QStringLiteral("—") : written;
}

std::optional<double> parse(const QString &typed, double step, const QLocale &locale)
{
    const std::optional<double> value = read(typed, locale);
    if (!value)
        return std::nullopt;
    const double scale = std::pow(10.0, fractionDigits(step));
    const double rounded = std::round(*value * scale) / scale;
    return rounded == 0 ? 0.0 : rounded;
}

std::optional<double> read(const QString &typed, const QLocale &locale)
{
    if (typed.size() > kLongestNumberText)
        return std::nullopt;
    const QChar decimal = locale.decimalPoint().front();
    const QChar group = locale.groupSeparator().front();
    const QChar minus = locale.negativeSign().front();
    QString cleaned;
    for (const QChar c : typed) {
        if (!isSpace(c))
            cleaned += c == QChar(0x2212) ? minus : c;
    }
    if (cleaned.isEmpty())
        return std::nullopt;

    // The decimal mark of the other convention: a decimal mark only where it cannot group
    // thousands; beside the locale's own mark, only the locale's grouping is accepted.
    const QChar other = decimal == u',' ? u'.' : u',';
    const qsizetype otherAt = cleaned.indexOf(other);
    if (otherAt >= 0) {
        if (cleaned.contains(decimal)) {
            if (other != group)
                return std::nullopt;
        } else {
            const bool single = cleaned.lastIndexOf(other) == otherAt;
            if (!single || cleaned.size() - otherAt - 1 == 3)
                return std::nullopt;
            cleaned[otherAt] = decimal;
        }
    }
    for (const QChar c : cleaned) {
        if (!c.isDigit() && c != decimal && c != group && c != minus && c != u'+')
            return std::nullopt;
    }

    bool ok = false;
    const double value = locale.toDouble(cleaned, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString percent(double fraction)
{
    const double whole = std::round(fraction * 100);
    if (!std::isfinite(whole) || std::abs(whole) > double(std::numeric_limits<int>::max()))
        return QStringLiteral("—");
    return Fmt::percentScaled(whole);
}

long long wholeDegrees(double degrees)
{
    if (!std::isfinite(degrees) || std::abs(degrees) > 1e15)
        return 0;
    return static_cast<long long>(std::trunc(degrees));
}

} // namespace RtFormNumbers
