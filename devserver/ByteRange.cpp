/*
 * Turns a Range header and a file size into the inclusive first and last byte to send, cut to the
 * end of the file. A start at or past the end gives an unsatisfiable range, not nullopt.
 */
#include "devserver/ByteRange.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The whole text must be one number: "12x" stops the parse early and a value past 64 bits sets the
// error, so both give nullopt.
std::optional<std::int64_t> rangeInteger(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ByteRange> ByteRange::parse(const std::string &header, std::int64_t size)
{
    const std::string_view prefix = "bytes=";
    if (!header.starts_with(prefix) || header.find(',') != std::string::npos)
        return std::nullopt;
    const std::string_view spec = std::string_view(header).substr(prefix.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto from = rangeInteger(spec.substr(0, dash));
    const auto to = rangeInteger(spec.substr(dash + 1));
    if (!from && !to)
        return std::nullopt;
    if (!from) { // the last n bytes
        if (*to <= 0)
            return ByteRange{false};
        // With 1000 bytes, "bytes=-200" gives 800 to 999, and "bytes=-5000" gives 0 to 999.
        return ByteRange{true, std::max<std::int64_t>(0, size - *to), size - 1};
    }
    if (to && *to < *from)
        return std::nullopt;
    if (*from >= size)
        return ByteRange{false};
    return ByteRange{true, *from, to ? std::min(*to, size - 1) : size - 1};
}
