#include "Core/DecimalText.h"

#include <QtCore/QByteArray>

#include <charconv>
#include <cmath>

std::optional<double> DecimalText::read(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace(',', '.');
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes a minus but no plus; a plus must be followed by the number itself.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+')
            return std::nullopt;
    }
    if (begin == end)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
