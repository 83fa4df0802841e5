// The chart catalogue and the saved extract records on arbitrary bytes: a record that decodes
// writes JSON that decodes again and writes the same; names the store would use as paths pass
// the safe-name rule.
#include "Core/JSONDecode.h"
#include "Engine/ChartRecords.h"

#include <cstdint>
#include <cstdlib>

namespace {

template<typename T>
void roundTrip(const QByteArray &bytes)
{
    std::optional<T> record;
    try {
        record = JSONDecode::decode<T>(bytes);
    } catch (const JSONDecodeError &) {
        return;
    }
    const QByteArray written = record->toJSON().data();
    try {
        if (JSONDecode::decode<T>(written).toJSON().data() != written)
            std::abort();
    } catch (const JSONDecodeError &) {
        std::abort(); // what the program wrote must read back
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<ChartIndex>(bytes);
    roundTrip<ChartExtract>(bytes);
    roundTrip<ChartArchive>(bytes);
    const QString name = QString::fromUtf8(bytes);
    if (ChartFiles::isSafeName(name) && (name.contains(u'/') || name.contains(QStringLiteral(".."))))
        std::abort();
    return 0;
}
