#include "devserver/Text.h"

std::string Text::trimmed(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::size_t Text::characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const unsigned char byte : text)
        count += (byte & 0xc0) != 0x80 ? 1 : 0;
    return count;
}
