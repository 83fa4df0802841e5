// The best-start reply and query on arbitrary bytes, read strictly; the recommendation never
// points outside the candidates.
#include "RoutingFuzzRoundTrip.h"
#include "Routing/Wire/RtBestStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    routingRoundTrip<RtBestStartResult>(bytes);
    routingRoundTrip<RtBestStartQuery>(bytes);
    try {
        const auto result = JSONDecode::record<RtBestStartResult>(bytes);
        if (const auto best = result.recommended(); best && *best >= result.candidates.size())
            std::abort();
    } catch (const JSONDecodeError &) {
    }
    return 0;
}
