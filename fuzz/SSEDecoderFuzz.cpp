// The event-stream decoder on arbitrary bytes, fed whole and then cut into pieces at places
// the input itself picks: both give the same events, and no event holds more than the limit.
#include "Shared/SSEDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    SSEDecoder whole;
    const auto events = whole.feed(bytes);
    for (const SSEDecoder::Event &event : events) {
        if (event.data.size() > SSEDecoder::kLineLimit || event.name.size() > SSEDecoder::kLineLimit)
            std::abort();
    }

    SSEDecoder pieces;
    std::vector<SSEDecoder::Event> again;
    const qsizetype step = 1 + data[0] % 16;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        for (SSEDecoder::Event &event : pieces.feed(bytes.sliced(at, std::min(step, bytes.size() - at))))
            again.push_back(std::move(event));
    }
    if (again != events)
        std::abort();
    return 0;
}
