// The waypoint import's text parser on arbitrary text: nothing may crash, at most the row
// limit comes out, and a coordinate that reads lies within its axis's range.
#include "Waypoints/WaypointImportParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void checkCoordinate(const QString &text, WaypointImportParser::Axis axis)
{
    const auto value = WaypointImportParser::parseCoordinate(text, axis);
    const double limit = axis == WaypointImportParser::Axis::Latitude ? 90 : 180;
    if (value && (!std::isfinite(*value) || std::fabs(*value) > limit))
        std::abort();
    (void)WaypointImportParser::coordinateString(value, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto rows = WaypointImportParser::parse(text);
    if (qsizetype(rows.size()) > WaypointImportParser::kMaxRows)
        std::abort();
    for (const WaypointImportRow &row : rows)
        (void)WaypointImportParser::rowValid(row);
    (void)WaypointImportParser::markDuplicates(rows, {});
    if (size < 256) { // one coordinate field: short texts
        checkCoordinate(text, WaypointImportParser::Axis::Latitude);
        checkCoordinate(text, WaypointImportParser::Axis::Longitude);
    }
    return 0;
}
