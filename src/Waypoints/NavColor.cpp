/*
 * Reads a hexadecimal colour text digit by digit into an integer and splits its low three bytes
 * into components between 0 and 1.
 */
#include "Waypoints/NavColor.h"

#include <cstdint>
#include <limits>

namespace {

int navHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

NavColor NavColor::fromNavHex(QStringView text)
{
    while (text.startsWith(u'#'))
        text = text.mid(1);
    while (text.endsWith(u'#'))
        text.chop(1);
    qsizetype pos = 0;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    // The prefix is skipped only when a hex digit follows; otherwise reading starts at its zero
    // and stops at the "x", which gives black.
    if (pos + 2 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X')
        && navHexDigit(text[pos + 2]) >= 0)
        pos += 2;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = navHexDigit(text[pos]);
        if (digit < 0)
            break;
        // Past 64 bits the reading saturates, as the C library's does.
        value = value > (std::numeric_limits<std::uint64_t>::max() >> 4) ? std::numeric_limits<std::uint64_t>::max()
                                                                         : (value << 4) | std::uint64_t(digit);
    }
    // "#0ea5e9" gives 14/255, 165/255 and 233/255; "#fff" is not widened but read as 0x000fff: red
    // 0, green 15/255, blue 1.
    return {double((value >> 16) & 0xff) / 255, double((value >> 8) & 0xff) / 255, double(value & 0xff) / 255, 1};
}
