/*
 * Checks a sentence in stages: its start character, the last "*", the two digits after it, and
 * finally the XOR of the text between. For "$A*41" the body "A" gives 0x41 and the digits give 4 *
 * 16 + 1 = 65, the same value.
 */
#include "NMEA/Model/NMEAChecksum.h"

#include "NMEA/Model/NMEAText.h"

#include <QtCore/QByteArray>

namespace {

// Takes digits of either case; -1 marks any other character.
int hexValue(QChar c)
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

quint8 xorOfUtf8(QStringView body)
{
    // ASCII, as sentences are, needs no conversion: one pass without a branch per character.
    char16_t sum = 0;
    char16_t seen = 0;
    for (const QChar c : body) {
        sum ^= c.unicode();
        seen |= c.unicode();
    }
    // An OR below 0x80 proves that no character had a higher bit, so code units equal UTF-8 bytes.
    // Otherwise the bytes count: "é" adds 0xC3 ^ 0xA9 = 0x6A, not its code unit 0xE9.
    if (seen < 0x80)
        return quint8(sum);
    quint8 bytes = 0;
    for (const char byte : body.toUtf8())
        bytes ^= quint8(byte);
    return bytes;
}

} // namespace

std::optional<bool> NMEAChecksum::isValid(QStringView sentence)
{
    const QStringView text = sentence.trimmed();
    if (text.isEmpty() || (text[0] != u'$' && text[0] != u'!') || !NMEAText::standsAlone(text, 0))
        return false;
    const qsizetype star = text.lastIndexOf(u'*');
    if (star < 0)
        return std::nullopt;
    const QStringView digits = NMEAText::firstCharacters(text.sliced(star + 1), 2);
    if (digits.size() != 2)
        return false; // fewer than two characters, or characters that are not plain digits
    const int high = hexValue(digits[0]);
    const int low = hexValue(digits[1]);
    if (high < 0 || low < 0)
        return false;
    const QStringView body = star > 0 ? text.sliced(1, star - 1) : QStringView();
    return xorOfUtf8(body) == quint8(high * 16 + low);
}
