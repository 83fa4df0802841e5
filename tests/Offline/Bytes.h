#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

/** Byte strings written as the format's tables write them, and shown back in hexadecimal. */
namespace Bytes {

inline std::string of(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values)
        out.push_back(char(value));
    return out;
}

/** "50 4D 54 …": upper-case pairs, one space apart. */
inline std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[std::uint8_t(byte) >> 4]);
        out.push_back(digits[std::uint8_t(byte) & 15]);
    }
    return out;
}

inline void putLE(std::string &out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

} // namespace Bytes
