#pragma once

// A deterministic generator of AIS traffic for the benchmarks: armoured VDM sentences with
// checksums, of every type the decoder reads, from a fleet of a few thousand vessels.

#include <cstdint>
#include <string>
#include <vector>

namespace AISLogGenerator {

/** Bits of a message being built, most significant first. */
class BitWriter
{
public:
    void put(uint64_t value, int width)
    {
        for (int bit = width - 1; bit >= 0; --bit)
            m_bits.push_back(uint8_t((value >> bit) & 1));
    }
    void putSigned(int64_t value, int width) { put(uint64_t(value) & ((uint64_t(1) << width) - 1), width); }
    void putText(const std::string &text, int characters)
    {
        for (int i = 0; i < characters; ++i) {
            const char c = i < int(text.size()) ? text[size_t(i)] : '@';
            put(uint64_t(c >= 64 ? c - 64 : c), 6);
        }
    }
    /** The armoured payload and its fill-bit count. */
    [[nodiscard]] std::pair<std::string, int> armour() const
    {
        std::string out;
        const int fill = int((6 - m_bits.size() % 6) % 6);
        std::vector<uint8_t> bits = m_bits;
        bits.resize(bits.size() + size_t(fill), 0);
        for (size_t i = 0; i < bits.size(); i += 6) {
            int v = 0;
            for (size_t j = 0; j < 6; ++j)
                v = (v << 1) | bits[i + j];
            out += char(v < 40 ? v + 48 : v + 56);
        }
        return {out, fill};
    }

private:
    std::vector<uint8_t> m_bits;
};

inline std::string sentence(const std::string &body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return "!" + body + '*' + kHex[sum >> 4] + kHex[sum & 15];
}

/** Xorshift: the same log on every run and machine. */
class Random
{
public:
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint32_t m_state = 2463534242u;
};

inline void positionA(BitWriter &w, Random &r, uint32_t mmsi)
{
    w.put(1 + r.below(3), 6);
    w.put(0, 2);
    w.put(mmsi, 30);
    w.put(r.below(9), 4);
    w.putSigned(int(r.below(256)) - 128, 8);
    w.put(r.below(300), 10);
    w.put(0, 1);
    w.putSigned(int64_t(r.below(2'000'000)) - 1'000'000 - 3'000'000, 28); // around 5° W
    w.putSigned(int64_t(r.below(2'000'000)) + 27'000'000, 27);             // around 46° N
    w.put(r.below(3600), 12);
    w.put(r.below(360), 9);
    w.put(r.below(60), 6);
    w.put(0, 4 + 1 + 1 + 19);
}

inline void positionB(BitWriter &w, Random &r, uint32_t mmsi, bool extended)
{
    w.put(extended ? 19 : 18, 6);
    w.put(0, 2);
    w.put(mmsi, 30);
    w.put(0, 8);
    w.put(r.below(150), 10);
    w.put(0, 1);
    w.putSigned(int64_t(r.below(2'000'000)) - 4'000'000, 28);
    w.putSigned(int64_t(r.below(2'000'000)) + 27'000'000, 27);
    w.put(r.below(3600), 12);
    w.put(511, 9);
    w.put(r.below(60), 6);
    if (!extended) {
        w.put(0, 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 20);
        return;
    }
    w.put(0, 4);
    w.putText("SAILOR " + std::to_string(mmsi % 1000), 20);
    w.put(36, 8);
    w.put(8, 9);
    w.put(4, 9);
    w.put(2, 6);
    w.put(2, 6);
    w.put(0, 4 + 1 + 1 + 1 + 4);
}

inline void staticA(BitWriter &w, uint32_t mmsi)
{
    w.put(5, 6);
    w.put(0, 2);
    w.put(mmsi, 30);
    w.put(0, 2);
    w.put(9'000'000 + mmsi % 1'000'000, 30);
    w.putText("F" + std::to_string(mmsi % 10000), 7);
    w.putText("VESSEL " + std::to_string(mmsi), 20);
    w.put(70, 8);
    w.put(120, 9);
    w.put(30, 9);
    w.put(10, 6);
    w.put(12, 6);
    w.put(1, 4);
    w.put(0, 20);
    w.put(95, 8);
    w.putText("LE HAVRE", 20);
    w.put(0, 2);
}

inline void staticB(BitWriter &w, uint32_t mmsi, bool partB)
{
    w.put(24, 6);
    w.put(0, 2);
    w.put(mmsi, 30);
    w.put(partB ? 1 : 0, 2);
    if (!partB) {
        w.putText("YACHT " + std::to_string(mmsi % 10000), 20);
        return;
    }
    w.put(37, 8);
    w.putText("ACM", 3);
    w.put(0, 4 + 20);
    w.putText("FY" + std::to_string(mmsi % 1000), 7);
    w.put(7, 9);
    w.put(5, 9);
    w.put(2, 6);
    w.put(2, 6);
    w.put(0, 6);
}

/**
 * At least `count` VDM lines, each ending in "\r\n": mostly class A and B position
 * reports, with two-sentence static reports, static B parts and extended B reports.
 */
inline std::string log(int count)
{
    Random r;
    std::string out;
    out.reserve(size_t(count) * 56);
    int lines = 0;
    int sequence = 0;
    while (lines < count) {
        const uint32_t mmsi = 227'000'000 + r.below(3000);
        const uint32_t kind = r.below(100);
        const char channel = (r.next() & 1) ? 'A' : 'B';
        BitWriter w;
        if (kind < 70)
            positionA(w, r, mmsi);
        else if (kind < 82)
            positionB(w, r, mmsi, false);
        else if (kind < 86)
            positionB(w, r, mmsi, true);
        else if (kind < 94)
            staticB(w, mmsi, kind & 1);
        else
            staticA(w, mmsi);
        const auto [payload, fill] = w.armour();
        const std::string ch(1, channel);
        if (payload.size() <= 60) {
            out += sentence("AIVDM,1,1,," + ch + "," + payload + "," + std::to_string(fill)) + "\r\n";
            ++lines;
            continue;
        }
        const std::string id = std::to_string(sequence);
        sequence = (sequence + 1) % 10;
        out += sentence("AIVDM,2,1," + id + "," + ch + "," + payload.substr(0, 60) + ",0") + "\r\n";
        out += sentence("AIVDM,2,2," + id + "," + ch + "," + payload.substr(60) + "," + std::to_string(fill)) + "\r\n";
        lines += 2;
    }
    return out;
}

} // namespace AISLogGenerator
