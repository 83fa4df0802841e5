// The router's land file on arbitrary bytes: as a whole file (its index), and as the one tile of
// an otherwise sound file (the vector-tile decoder), then asked about points and steps across
// that tile. A bad file is a RouterLandError; nothing else may escape or crash.
#include "Routing/Router/RouterLand.h"

#include <cmath>
#include <numbers>

namespace {

void landFuzzAsk(const RouterLand &land)
{
    // Zoom 9 tile 245/181 of the fuzzed file, in the Bay of Biscay.
    const double west = 245.0 / 512 * 360 - 180;
    const double east = 246.0 / 512 * 360 - 180;
    const auto lat = [](double y) { return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / 512))) * 180 / std::numbers::pi; };
    const double north = lat(181);
    const double south = lat(182);
    (void)land.onLand((north + south) / 2, (west + east) / 2);
    (void)land.clear(north + 0.1, west - 0.1, south - 0.1, east + 0.1, 0);
    (void)land.clear(north, west, south, east, 2);
    (void)land.nearLand((north + south) / 2, west, 1);
    (void)land.polygons(south, west, north, east);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        landFuzzAsk(*RouterLand::fromBytes(bytes));
    } catch (const RouterLandError &) {
    }
    QByteArray file("PLKLAND2");
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    };
    u32(1);
    file.append(char(9));
    file.append(char(0));
    u32(245);
    u32(181);
    u32(12 + 18);
    u32(quint32(size));
    landFuzzAsk(*RouterLand::fromBytes(file + bytes));
    return 0;
}
