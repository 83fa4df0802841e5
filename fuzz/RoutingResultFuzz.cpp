// The routing engine's result on arbitrary bytes: read tolerantly, every damaged member taking
// its default, then written and read back unchanged.
#include "RoutingFuzzRoundTrip.h"
#include "Routing/Wire/RoutingResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    routingRoundTrip<RoutingResult>(bytes);
    return 0;
}
