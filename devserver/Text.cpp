#include "devserver/Text.h"

#include "devserver/HttpError.h"

namespace {

struct CodePoint
{
    char32_t value;
    std::size_t length; ///< bytes it takes
};

/** The character starting at `at`; a byte that starts no valid sequence stands for itself. */
CodePoint decodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length <= 1 || at + length > text.size())
        return {lead, 1};
    char32_t value = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return {lead, 1};
        value = (value << 6) | (byte(at + i) & 0x3f);
    }
    return {value, length};
}

bool isBlankCharacter(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || c == 0x180e
        || (c >= 0x2000 && c <= 0x200d) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f
        || c == 0x2060 || c == 0x3000 || c == 0xfeff;
}

/** Characters drawn as nothing that white space does not cover: soft hyphen, joiners, fillers, selectors. */
bool isInvisibleCharacter(char32_t c)
{
    return isBlankCharacter(c) || c == 0xad || c == 0x34f || c == 0x61c || c == 0x115f || c == 0x1160
        || c == 0x17b4 || c == 0x17b5 || (c >= 0x2061 && c <= 0x2064) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f)
        || c == 0xffa0 || (c >= 0xe0100 && c <= 0xe01ef);
}

bool isForbiddenCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) // controls
        || c == 0x2028 || c == 0x2029 // line and paragraph separators
        || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) // bidirectional embeddings, overrides, isolates
        || c == 0xfeff; // byte-order mark
}

/** The byte offset just past the last non-blank character, 0 when there is none. */
std::size_t endOfContent(std::string_view text)
{
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = decodeAt(text, at);
        at += c.length;
        if (!isBlankCharacter(c.value))
            end = at;
    }
    return end;
}

} // namespace

std::string Text::trimmed(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size()) {
        const CodePoint c = decodeAt(text, first);
        if (!isBlankCharacter(c.value))
            break;
        first += c.length;
    }
    const std::string_view rest = text.substr(first);
    return std::string(rest.substr(0, endOfContent(rest)));
}

bool Text::isBlank(std::string_view text)
{
    return endOfContent(text) == 0;
}

bool Text::hasForbiddenCharacter(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = decodeAt(text, at);
        if (isForbiddenCharacter(c.value))
            return true;
        at += c.length;
    }
    return false;
}

bool Text::isOnlyInvisible(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = decodeAt(text, at);
        if (!isInvisibleCharacter(c.value))
            return false;
        at += c.length;
    }
    return !text.empty();
}

void Text::requireShowableText(std::string_view text, const std::string &refusal)
{
    if (hasForbiddenCharacter(text) || isOnlyInvisible(text))
        throw HttpError::badRequest(refusal);
}

void Text::requirePrintableName(std::string_view name)
{
    requireShowableText(name, "Le nom contient des caractères non autorisés.");
}

std::size_t Text::characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const unsigned char byte : text)
        count += (byte & 0xc0) != 0x80 ? 1 : 0;
    return count;
}
