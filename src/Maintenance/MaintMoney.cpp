/*
 * Turns a number of euros into whole cents by reading its decimal text digit by digit, so rounding
 * follows the written digits and not the binary value. The JSON reader uses the same conversion
 * and fails the element when it gives none.
 */
#include "Maintenance/MaintMoney.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

std::optional<MaintMoney> MaintMoney::fromEuros(double euros)
{
    // Bounding the amount first keeps the integer arithmetic below far from overflow.
    if (!std::isfinite(euros) || std::abs(euros) > double(kMaxCents) / 100.0)
        return std::nullopt;
    // The shortest decimal text that reads back as the number: what was written on the wire.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(euros),
                                       std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buffer.data(), std::size_t(written.ptr - buffer.data()));
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    qint64 cents = 0;
    for (char digit : whole)
        cents = cents * 10 + (digit - '0');
    for (std::size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2) {
        const char next = fraction[2];
        const bool beyond = fraction.find_first_not_of('0', 3) != std::string_view::npos;
        // A lone 5 rounds to the even cent: 1.015 has 101 cents, odd, and becomes 102, while 1.025
        // stays at 102.
        if (next > '5' || (next == '5' && (beyond || cents % 2 == 1)))
            ++cents;
    }
    if (cents > kMaxCents)
        return std::nullopt;
    // The digits come from the absolute value, so negative amounts round as their positive
    // counterparts do.
    return MaintMoney{euros < 0 ? -cents : cents};
}

MaintMoney JSONDecode::Reader<MaintMoney>::read(const JSONDecode::Element &element)
{
    const std::optional<MaintMoney> money = MaintMoney::fromEuros(element.toDouble());
    if (!money)
        element.fail(QStringLiteral("expected an amount of euros within a billion"));
    return *money;
}
