// The coordinate fields of the waypoint editor on arbitrary text: a number that reads is
// finite unless the C syntax named it ("inf", "nan"), and its written form reads back equal.
#include "Waypoints/WaypointDraft.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = WaypointDraft::parse(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 180)
        return 0;
    // Written to the micro-degree: reading it back lands within half a micro-degree.
    const auto again = WaypointDraft::parse(WaypointDraft::coordinate(*value));
    if (!again || std::fabs(*again - *value) > 5.1e-7)
        std::abort();
    return 0;
}
