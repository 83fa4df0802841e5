// Reads arbitrary bytes as JSON; whatever reads must write, read back equal and write the same again.
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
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
