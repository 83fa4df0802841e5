/*
 * Turns a Range header into inclusive byte bounds and formats the matching Content-Range value.
 * Parsing walks the whole list but keeps only its first non-empty item, as a view into the header,
 * then splits that item at its dash. Returning before a kind is set leaves it Absent, so malformed
 * input needs no separate error path.
 */
#include "Http/ByteRange.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr std::uint64_t kRangeHuge = std::numeric_limits<std::uint64_t>::max();

std::string_view withoutBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

/** Decimal digits alone; a value past 64 bits saturates. None for anything else. */
std::optional<std::uint64_t> rangeDigits(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves `value` untouched on overflow, so without this branch a huge number would
    // not saturate.
    if (error == std::errc::result_out_of_range)
        return kRangeHuge;
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

ByteRange ByteRange::parse(std::string_view header, std::uint64_t size)
{
    constexpr std::string_view kUnit = "bytes=";
    ByteRange range;
    if (!header.starts_with(kUnit))
        return range;
    std::string_view rest = header.substr(kUnit.size());
    std::string_view piece;
    int pieces = 0;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = withoutBlanks(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (item.empty())
            continue;
        if (pieces++ == 0)
            piece = item;
    }
    // Set before the first item is checked, so "bytes=x,0-1" yields Absent with `several` true.
    range.several = pieces > 1;
    const std::size_t dash = piece.find('-');
    if (dash == std::string_view::npos || piece.find('-', dash + 1) != std::string_view::npos)
        return range;
    const std::string_view startText = piece.substr(0, dash);
    const std::string_view endText = piece.substr(dash + 1);
    if (startText.empty()) { // the last n bytes
        const auto count = rangeDigits(endText);
        if (!count)
            return range;
        // An empty file ends here, which keeps `size - 1` below from wrapping.
        if (*count == 0 || size == 0) {
            range.kind = Kind::Unsatisfiable;
            return range;
        }
        range.kind = Kind::Span;
        // With size 1000, "-300" gives 700 to 999, and "-5000" gives 0 to 999.
        range.first = *count >= size ? 0 : size - *count;
        range.last = size - 1;
        return range;
    }
    const auto start = rangeDigits(startText);
    // An open end becomes the largest value, passes the backwards check and is cut to the last
    // byte: "200-" of 1000 gives 200 to 999.
    const auto end = endText.empty() ? std::optional(kRangeHuge) : rangeDigits(endText);
    if (!start || !end || *end < *start)
        return range;
    // Also catches every start when `size` is 0, so the subtraction below cannot wrap.
    if (*start >= size) {
        range.kind = Kind::Unsatisfiable;
        return range;
    }
    range.kind = Kind::Span;
    range.first = *start;
    range.last = std::min(*end, size - 1);
    return range;
}

std::string ByteRange::contentRange(std::uint64_t size) const
{
    if (kind != Kind::Span)
        return "bytes */" + std::to_string(size);
    return "bytes " + std::to_string(first) + '-' + std::to_string(last) + '/' + std::to_string(size);
}
