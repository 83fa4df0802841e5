#include "devserver/AISPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace {

/** The payload's bits, six per character of the armoured text; none for a character outside it. */
std::optional<std::vector<bool>> aisBits(const std::string &payload)
{
    std::vector<bool> bits;
    bits.reserve(payload.size() * 6);
    for (const char c : payload) {
        int value = static_cast<unsigned char>(c) - 48;
        if (value < 0 || value > 71 || (value > 39 && value < 48))
            return std::nullopt;
        if (value > 40)
            value -= 8;
        for (int bit = 5; bit >= 0; --bit)
            bits.push_back(((value >> bit) & 1) != 0);
    }
    return bits;
}

std::uint64_t aisUnsigned(const std::vector<bool> &bits, std::size_t start, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = start; i < start + length; ++i)
        value = (value << 1) | (bits[i] ? 1 : 0);
    return value;
}

std::int64_t aisSigned(const std::vector<bool> &bits, std::size_t start, std::size_t length)
{
    const std::uint64_t value = aisUnsigned(bits, start, length);
    const std::uint64_t sign = std::uint64_t(1) << (length - 1);
    return (value & sign) ? std::int64_t(value) - std::int64_t(sign << 1) : std::int64_t(value);
}

std::vector<std::string> aisFields(const std::string &text)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!text.empty() && text.back() == ',')
        fields.emplace_back();
    return fields;
}

/** The XOR of the characters between "!" and "*" matches the two hex digits after "*". */
bool aisChecksumHolds(const std::string &sentence)
{
    const std::size_t star = sentence.rfind('*');
    if (star == std::string::npos || star + 3 != sentence.size())
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    unsigned given = 0;
    if (std::sscanf(sentence.c_str() + star + 1, "%2x", &given) != 1)
        return false;
    return sum == given;
}

double aisMercatorY(double lat)
{
    const double clamped = std::clamp(lat, -85.05, 85.05) * std::numbers::pi / 180;
    return std::log(std::tan(std::numbers::pi / 4 + clamped / 2));
}

} // namespace

namespace AISPicture {

std::optional<Target> position(const std::string &sentence)
{
    if (sentence.size() < 2 || sentence[0] != '!' || !aisChecksumHolds(sentence))
        return std::nullopt;
    const std::vector<std::string> fields = aisFields(sentence.substr(0, sentence.rfind('*')));
    if (fields.size() != 7 || (fields[0] != "!AIVDM" && fields[0] != "!AIVDO") || fields[1] != "1")
        return std::nullopt;
    const std::optional<std::vector<bool>> bits = aisBits(fields[5]);
    if (!bits || bits->size() < 6)
        return std::nullopt;
    const std::uint64_t type = aisUnsigned(*bits, 0, 6);
    std::size_t lonAt = 0;
    if (type >= 1 && type <= 3)
        lonAt = 61;
    else if (type == 18 || type == 19)
        lonAt = 57;
    else
        return std::nullopt;
    // longitude 28 bits, latitude 27, course over ground 12, true heading 9
    if (bits->size() < lonAt + 28 + 27 + 12 + 9)
        return std::nullopt;
    Target target;
    target.mmsi = std::int64_t(aisUnsigned(*bits, 8, 30));
    target.lon = double(aisSigned(*bits, lonAt, 28)) / 600000.0;
    target.lat = double(aisSigned(*bits, lonAt + 28, 27)) / 600000.0;
    if (std::fabs(target.lat) > 90 || std::fabs(target.lon) > 180)
        return std::nullopt; // 91 and 181 mean "not available"
    const std::uint64_t cog = aisUnsigned(*bits, lonAt + 55, 12);
    const std::uint64_t heading = aisUnsigned(*bits, lonAt + 67, 9);
    if (heading < 360)
        target.course = double(heading);
    else if (cog < 3600)
        target.course = double(cog) / 10;
    return target;
}

bool isValid(const Bounds &bounds)
{
    const bool finite = std::isfinite(bounds.south) && std::isfinite(bounds.west) && std::isfinite(bounds.north)
                     && std::isfinite(bounds.east);
    return finite && bounds.south >= -90 && bounds.north <= 90 && bounds.south < bounds.north && bounds.west >= -180
        && bounds.east <= 180 && bounds.west < bounds.east;
}

std::string svg(const std::vector<Target> &targets, const Bounds &bounds)
{
    const double top = aisMercatorY(bounds.north);
    const double bottom = aisMercatorY(bounds.south);
    const double lonSpan = (bounds.east - bounds.west) * std::numbers::pi / 180;
    const int height = std::clamp(int(std::lround(kWidth * (top - bottom) / lonSpan)), 1, 4 * kWidth);
    std::string out;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">",
                  kWidth, height, kWidth, height);
    out += buffer;
    for (const Target &target : targets) {
        if (target.lat < bounds.south || target.lat > bounds.north || target.lon < bounds.west
            || target.lon > bounds.east)
            continue;
        const double x = (target.lon - bounds.west) / (bounds.east - bounds.west) * kWidth;
        const double y = (top - aisMercatorY(target.lat)) / (top - bottom) * height;
        if (target.course) {
            std::snprintf(buffer, sizeof buffer,
                          "<path data-mmsi=\"%lld\" transform=\"translate(%.1f %.1f) rotate(%.0f)\" "
                          "d=\"M0 -9 L6 7 L0 3 L-6 7 Z\" fill=\"#16a34a\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>",
                          static_cast<long long>(target.mmsi), x, y, *target.course);
        } else {
            std::snprintf(buffer, sizeof buffer,
                          "<circle data-mmsi=\"%lld\" cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"#16a34a\" "
                          "stroke=\"#ffffff\" stroke-width=\"1.5\"/>",
                          static_cast<long long>(target.mmsi), x, y);
        }
        out += buffer;
    }
    out += "</svg>";
    return out;
}

} // namespace AISPicture
