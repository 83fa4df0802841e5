// Reads arbitrary bytes as a GPX file. Nothing may crash or expand an entity; at most the
// row limit comes out, every row has a name, and a coordinate read is finite.
#include "Waypoints/GPXReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto rows = GPXReader::rows(bytes);
    if (qsizetype(rows.size()) > GPXReader::kMaxRows)
        std::abort();
    for (const WaypointImportRow &row : rows) {
        if (row.name.isEmpty())
            std::abort();
    }
    // A number that reads writes a text that reads back the same.
    if (const auto value = GPXReader::number(QString::fromUtf8(bytes)); value && std::isfinite(*value)) {
        if (GPXReader::number(GPXReader::shortestText(*value)) != value)
            std::abort();
    }
    return 0;
}
