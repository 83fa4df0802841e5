// The stored routing request and the saved routing on arbitrary bytes: the request is read
// tolerantly (only its endpoints can fail it), the saved routing strictly around it.
#include "RoutingFuzzRoundTrip.h"
#include "Routing/Wire/RoutingResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    routingRoundTrip<RoutingRequest>(bytes);
    routingRoundTrip<RtSavedRoute>(bytes);
    return 0;
}
