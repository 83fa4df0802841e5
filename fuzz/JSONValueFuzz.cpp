// Reads arbitrary bytes as JSON; whatever reads must write, read back equal and write the same again;
// a list read by slices must give what the whole reading gives.
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

/** The list's values, or none when it does not read. */
std::optional<std::vector<JSONValue>> fuzzList(const QByteArray &bytes, size_t sliceBytes)
{
    try {
        if (sliceBytes == 0)
            return JSONDecode::decode<std::vector<JSONValue>>(bytes);
        return JSONDecode::decodeSliced<std::vector<JSONValue>>(bytes, sliceBytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (fuzzList(bytes, 0) != fuzzList(bytes, 1 + size % 7))
        std::abort(); // slices read another list than the whole text
    const auto value = JSONValue::from(bytes);
    if (!value) {
        try {
            (void)JSONDecode::decode<JSONValue>(bytes);
            std::abort(); // the decoder took text the tree refused
        } catch (const JSONDecodeError &) {
        }
        return 0;
    }
    if (!(JSONDecode::decode<JSONValue>(bytes) == *value))
        std::abort();

    const QByteArray written = value->data();
    const auto again = JSONValue::from(written);
    if (!again || !(*again == *value) || qHash(*again, 1) != qHash(*value, 1))
        std::abort();
    if (again->data() != written)
        std::abort();
    return 0;
}
