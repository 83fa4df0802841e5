#include "NMEA/Parser/AISPayload.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The six bits of each six-bit value, one to a byte, first bit first, in eight bytes.
constexpr std::array<std::array<quint8, 8>, 64> kSpread = [] {
    std::array<std::array<quint8, 8>, 64> table{};
    for (size_t v = 0; v < 64; ++v) {
        for (size_t bit = 0; bit < 6; ++bit)
            table[v][bit] = quint8((v >> (5 - bit)) & 1);
    }
    return table;
}();

} // namespace

AISBits AISPayload::debitize(QStringView payload, int fillBits)
{
    AISBits bits;
    // Each character writes its six bits as eight bytes at once (the last two overwritten by
    // the next character or cut by the final resize), so two bytes of room follow.
    bits.resize(payload.size() * 6 + 2);
    quint8 *out = bits.data();
    for (const QChar character : payload) {
        const int c = character.unicode();
        int v = c - 48;
        if (v > 40)
            v -= 8;
        if (c < 48 || v > 63)
            continue; // not armour: it adds no bits
        std::memcpy(out, kSpread[size_t(v)].data(), 8);
        out += 6;
    }
    qsizetype size = out - bits.data();
    if (fillBits > 0 && fillBits <= size)
        size -= fillBits;
    bits.resize(size);
    return bits;
}

quint64 AISPayload::readUInt(const AISBits &bits, qsizetype start, int length)
{
    quint64 value = 0;
    const quint8 *data = bits.constData();
    if (start >= 0 && start + length <= bits.size()) {
        for (int i = 0; i < length; ++i)
            value = (value << 1) | data[start + i];
        return value;
    }
    for (int i = 0; i < length; ++i) {
        const qsizetype at = start + i;
        value = (value << 1) | (at >= 0 && at < bits.size() ? data[at] : 0u);
    }
    return value;
}

qint64 AISPayload::readInt(const AISBits &bits, qsizetype start, int length)
{
    const quint64 value = readUInt(bits, start, length);
    if (length > 0 && length < 64 && (value >> (length - 1)) & 1u)
        return qint64(value) - (qint64(1) << length);
    return qint64(value);
}

QString AISPayload::readString(const AISBits &bits, qsizetype start, int characters)
{
    QString text;
    text.reserve(characters);
    for (int i = 0; i < characters; ++i) {
        const qsizetype at = start + qsizetype(i) * 6;
        if (at + 6 > bits.size())
            break;
        const int v = int(readUInt(bits, at, 6));
        text.append(QChar(char16_t(v < 32 ? v + 64 : v)));
    }
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0)
        text.truncate(at);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

std::optional<QString> AISPayload::readText(const AISBits &bits, qsizetype start, int characters)
{
    QString text = readString(bits, start, characters);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void AISPayload::applyMotion(const AISBits &bits, qsizetype sogAt, qsizetype lonAt, qsizetype latAt,
                             qsizetype cogAt, qsizetype headingAt, AISTargetInfo &target)
{
    const quint64 sog = readUInt(bits, sogAt, 10);
    if (sog != 1023)
        target.sog = double(sog) / 10.0;
    const double lon = double(readInt(bits, lonAt, 28)) / 600'000.0;
    const double lat = double(readInt(bits, latAt, 27)) / 600'000.0;
    // 181° and 91° mean "not available": then neither half of the position is kept.
    if (std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0) {
        target.longitude = lon;
        target.latitude = lat;
    }
    const quint64 cog = readUInt(bits, cogAt, 12);
    if (cog < 3600)
        target.cog = double(cog) / 10.0;
    const quint64 heading = readUInt(bits, headingAt, 9);
    if (heading < 360) // 511: not available
        target.heading = double(heading);
}

void AISPayload::applyDimensions(const AISBits &bits, qsizetype at, AISTargetInfo &target)
{
    if (bits.size() < at + 30)
        return;
    const quint64 toBow = readUInt(bits, at, 9);
    const quint64 toStern = readUInt(bits, at + 9, 9);
    const quint64 toPort = readUInt(bits, at + 18, 6);
    const quint64 toStarboard = readUInt(bits, at + 24, 6);
    if (toBow + toStern > 0)
        target.lengthM = double(toBow + toStern);
    if (toPort + toStarboard > 0)
        target.beamM = double(toPort + toStarboard);
}
