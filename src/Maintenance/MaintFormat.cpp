#include "Maintenance/MaintFormat.h"

#include "Core/DecimalText.h"
#include "Core/Fmt.h"
#include "Maintenance/MaintLogic.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

/** The shortest fixed-point text that reads back as `value` ("0.125", "1234.5", "12"). */
std::string maintShortest(double value)
{
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), written.ptr);
}

/**
 * `value` rounded to `places` decimals, halves to even, on its shortest decimal text: what a
 * number formatter rounds, so that 0.125 gives 0.12 and 1.005 (written so) gives 1.00.
 */
double maintRoundedHalfEven(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    std::string text = maintShortest(value);
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= std::size_t(places))
        return value;
    const std::size_t cut = point + 1 + std::size_t(places);
    const char next = text[cut];
    const bool beyond = text.find_first_not_of('0', cut + 1) != std::string::npos;
    std::string kept = text.substr(0, places == 0 ? point : cut);
    const char last = kept.back();
    const bool up = next > '5' || (next == '5' && (beyond || (last - '0') % 2 == 1));
    if (up) {
        // Carry through the kept digits, skipping the point.
        std::size_t at = kept.size();
        bool carry = true;
        while (carry && at > 0) {
            --at;
            if (kept[at] == '.' || kept[at] == '-')
                continue;
            if (kept[at] == '9') {
                kept[at] = '0';
            } else {
                ++kept[at];
                carry = false;
            }
        }
        if (carry)
            kept.insert(kept[0] == '-' ? 1 : 0, 1, '1');
    }
    double rounded = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), rounded);
    return rounded;
}

/** The fraction digits of the shortest text of `value`, at most `most`. */
int maintDecimalsOf(double value, int most)
{
    const std::string text = maintShortest(value);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return 0;
    return std::min(most, int(text.size() - point - 1));
}

/** The plain text of a number the formatter cannot write, followed by the euro sign. */
QString maintPlainEuro(double value)
{
    return QString::number(value) + u" €"_s;
}

/**
 * `value`, already rounded to `decimals`, as the locale writes an amount of euros: the digits
 * grouped by Fmt::grouped, placed as the locale's currency format places them, and a negative
 * amount led by the locale's minus sign (Qt's own negative currency format is the accounting
 * one, in parentheses, which a currency formatter does not write).
 */
QString maintCurrency(double value, int decimals, const QLocale &locale)
{
    const QString digits = Fmt::grouped(std::abs(value), decimals, locale);
    const QString pattern = locale.toCurrencyString(1.0, u"€"_s, 0);
    const QString one = locale.toString(qlonglong(1));
    const qsizetype at = pattern.indexOf(one);
    if (digits.isEmpty() || at < 0)
        return maintPlainEuro(value);
    const QString amount = QString(pattern).replace(at, one.size(), digits);
    return value < 0 ? locale.negativeSign() + amount : amount;
}

} // namespace

QString MaintFormat::euro(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return maintPlainEuro(value);
    const int decimals = value >= 1000 ? 0 : 2;
    return maintCurrency(maintRoundedHalfEven(value, decimals), decimals, locale);
}

QString MaintFormat::euro(MaintMoney amount, const QLocale &locale)
{
    if (amount.cents < 100'000)
        return maintCurrency(amount.euros(), 2, locale);
    qint64 whole = amount.cents / 100;
    const qint64 rest = amount.cents % 100;
    if (rest > 50 || (rest == 50 && whole % 2 == 1))
        ++whole;
    return maintCurrency(double(whole), 0, locale);
}

QString MaintFormat::euroWhole(MaintMoney amount, const QLocale &locale)
{
    const qint64 magnitude = amount.cents < 0 ? -amount.cents : amount.cents;
    const qint64 whole = (magnitude + 50) / 100;
    return maintCurrency(double(amount.cents < 0 ? -whole : whole), 0, locale);
}

QString MaintFormat::euroWhole(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return maintPlainEuro(value);
    return maintCurrency(std::round(value), 0, locale);
}

QString MaintFormat::number(double value, int digits, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const int places = std::clamp(digits, 0, 20);
    const double rounded = maintRoundedHalfEven(value, places);
    const QString text = Fmt::grouped(rounded, maintDecimalsOf(rounded, places), locale);
    return text.isEmpty() ? QString::number(value) : text;
}

QString MaintFormat::field(std::optional<double> value)
{
    if (!value)
        return {};
    // 2^63 itself is not a 64-bit integer: the bound is exclusive.
    constexpr double kInt64Bound = 9223372036854775808.0;
    if (std::isfinite(*value) && *value == std::trunc(*value) && *value >= -kInt64Bound && *value < kInt64Bound)
        return QString::number(qint64(*value));
    return QString::fromStdString(maintShortest(*value));
}

std::optional<double> MaintFormat::parse(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return DecimalText::read(QStringView(text).mid(from, to - from));
}

QString MaintFormat::shortDate(const QString &day)
{
    const std::optional<QDateTime> start = MaintLogic::parseDay(day);
    if (!start)
        return day;
    return Fmt::InstantFormat::current("ddMMMy")(start->toMSecsSinceEpoch());
}
