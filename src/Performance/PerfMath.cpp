#include "Performance/PerfMath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

QString textOf(const char *begin, const char *end)
{
    return QString::fromLatin1(begin, qsizetype(end - begin));
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

} // namespace

QString PerfMath::js(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QStringLiteral("0"); // negative zero included
    std::array<char, 400> buffer{};
    char *const begin = buffer.data();
    char *const end = begin + buffer.size();
    const double magnitude = std::fabs(value);
    if (magnitude < 1e21 && std::trunc(value) == value) {
        // Every digit of the integer, not its shortest form: 2^69 prints all 21 of its digits.
        return textOf(begin, std::to_chars(begin, end, value, std::chars_format::fixed, 0).ptr);
    }
    // The shortest digits in exponent form tell the decimal exponent; libstdc++ writes at least
    // two exponent digits with their sign, as this form wants.
    const char *const scientificEnd = std::to_chars(begin, end, value, std::chars_format::scientific).ptr;
    const char *exponentMark = scientificEnd;
    while (exponentMark != begin && *(exponentMark - 1) != 'e')
        --exponentMark;
    int exponent = 0;
    std::from_chars(*exponentMark == '+' ? exponentMark + 1 : exponentMark, scientificEnd, exponent);
    if (exponent < -4 || magnitude >= 1e21)
        return textOf(begin, scientificEnd);
    return textOf(begin, std::to_chars(begin, end, value, std::chars_format::fixed).ptr);
}

QString PerfMath::fixed(double value, int digits)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // A double's exact decimal expansion has at most 1074 decimals: rounding that expansion
    // rounds the stored value itself (2.675 is stored as 2.67499…, so it gives 2.67), which
    // scaling by a power of ten would not (2.675 * 100 is 267.5 in doubles).
    constexpr int kExactDecimals = 1074;
    digits = std::clamp(digits, 0, kExactDecimals);
    std::array<char, 1400> exact{};
    char *const begin = exact.data();
    char *const end = std::to_chars(begin, begin + exact.size(), std::fabs(value), std::chars_format::fixed, kExactDecimals).ptr;
    const char *const point = std::find(begin, end, '.');
    // The kept digits, integer part first, without the point.
    std::string kept(static_cast<const char *>(begin), point);
    kept.append(point + 1, point + 1 + digits);
    if (point[1 + digits] >= '5') { // half or more of the last kept unit: away from zero
        int at = int(kept.size()) - 1;
        for (; at >= 0 && kept[size_t(at)] == '9'; --at)
            kept[size_t(at)] = '0';
        if (at < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(at)];
    }
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    text.append(kept, 0, kept.size() - size_t(digits));
    if (digits > 0)
        text.append(1, '.').append(kept, kept.size() - size_t(digits), std::string::npos);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString PerfMath::utcDay(double ms)
{
    constexpr double kDayMs = 86'400'000.0;
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        return {};
    // Days since 1970-01-01 to the Gregorian calendar (Howard Hinnant's civil_from_days).
    const std::int64_t days = std::int64_t(std::floor(ms / kDayMs));
    const std::int64_t z = days + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::array<char, 32> buffer{};
    const int size = std::snprintf(buffer.data(), buffer.size(), year < 0 ? "-%04lld-%02d-%02d" : "%04lld-%02d-%02d",
                                   static_cast<long long>(year < 0 ? -year : year), month, day);
    return QString::fromLatin1(buffer.data(), size);
}
