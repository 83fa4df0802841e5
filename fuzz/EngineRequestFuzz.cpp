// The origin server's request reader on arbitrary bytes, cut into arbitrary reads, and the
// Range reader on the same bytes. Nothing may crash; every read takes only what it was
// given and moves on; a request read whole keeps the reader's limits and its body length;
// a refusal carries one of the reader's statuses; a range always lies inside the file.
#include "Engine/EngineReply.h"
#include "Engine/EngineRequest.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRequest(const EngineRequest &request, const EngineRequestParser::Limits &limits)
{
    check(!request.method.isEmpty());
    check(request.target.startsWith('/'));
    for (const char c : request.target)
        check(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f);
    check(request.headers.size() <= limits.headerCount);
    check(request.body.size() <= limits.bodyBytes);
    const auto length = request.header("Content-Length");
    check(length ? length->toLongLong() == request.body.size() : request.body.isEmpty());
    check(!request.header("Transfer-Encoding"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const EngineRequestParser::Limits limits{512, 8, 64};
    EngineRequestParser parser(limits);
    size_t offset = 0;
    while (offset < size) {
        // The first byte of each read sets its length: requests straddle reads anywhere.
        const size_t length = std::min<size_t>(size - offset - 1, data[offset] % 61);
        ++offset;
        QByteArrayView bytes(reinterpret_cast<const char *>(data) + offset, qsizetype(length));
        while (!bytes.isEmpty() && parser.state() == EngineRequestParser::State::NeedMore) {
            const qsizetype taken = parser.feed(bytes);
            check(taken >= 0 && taken <= bytes.size());
            check(taken > 0 || parser.state() != EngineRequestParser::State::NeedMore);
            bytes = bytes.sliced(taken);
            if (parser.hasHead())
                check(parser.head().target.startsWith('/'));
            if (parser.state() == EngineRequestParser::State::Done)
                checkRequest(parser.take(), limits);
        }
        if (parser.state() == EngineRequestParser::State::Failed) {
            const int status = parser.failureStatus();
            check(status == 400 || status == 413 || status == 431 || status == 501 || status == 505);
            parser = EngineRequestParser(limits);
        }
        offset += length;
    }

    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 64)));
    const quint64 fileSize = size > 0 ? quint64(data[0]) * 977 : 0;
    if (const auto range = EngineReply::parseRange(text, fileSize))
        check(range->first <= range->second && range->second < fileSize);
    return 0;
}
