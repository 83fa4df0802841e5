// The stand-in server's readers of request parts on arbitrary bytes: a byte range always lies
// inside the file, and a JSON body either reads as an object or is refused with a 400.
#include "Http/ByteRange.h"
#include "devserver/HttpError.h"
#include "devserver/Json.h"
#include "devserver/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::int64_t fileSize = 0;
    if (size >= 4)
        std::memcpy(&fileSize, data, 4);
    fileSize = fileSize & 0x7fffffff;
    if (const ByteRange range = ByteRange::parse(text, std::uint64_t(fileSize)); range.kind == ByteRange::Kind::Span) {
        if (range.first > range.last || range.last >= std::uint64_t(fileSize))
            std::abort();
    }
    try {
        const Json::Value body = Json::parseObject(text);
        if (!body.is_object())
            std::abort();
        (void)Json::write(body);
    } catch (const HttpError &refusal) {
        if (refusal.status() != 400)
            std::abort();
    }
    (void)Text::trimmed(text);
    (void)Text::hasForbiddenCharacter(text);
    return 0;
}
