// The typed decoders of the server's replies on arbitrary bytes: chat messages, media,
// telemetry points and history pages, logbook entries, the anchor view, and the vessel
// settings (tracker configuration, SIM usage, position configuration). Each either gives
// a record or throws its decoding error; nothing else may happen.
#include "Anchor/AnchorRecords.h"
#include "Core/ChatMedia.h"
#include "Core/ChatMessage.h"
#include "Core/JSONDecode.h"
#include "Core/TrackerConfig.h"
#include "Core/VesselPositionConfig.h"
#include "Logbook/LogbookEntry.h"
#include "Shared/TelemetryModels.h"

#include <cstdint>
#include <vector>

namespace {

template<typename T>
void decodeAs(const QByteArray &bytes)
{
    try {
        (void)JSONDecode::decode<T>(bytes);
    } catch (const JSONDecodeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeAs<std::vector<ChatMessage>>(bytes);
    decodeAs<ChatMessage>(bytes);
    decodeAs<ChatShareState>(bytes);
    decodeAs<ChatMedia>(bytes);
    decodeAs<TelemetryPoint>(bytes);
    decodeAs<std::vector<TelemetryPoint>>(bytes);
    decodeAs<HistoryPage>(bytes);
    decodeAs<VesselStatusFull>(bytes);
    decodeAs<LogbookEntry>(bytes);
    decodeAs<std::vector<LogbookEntry>>(bytes);
    decodeAs<AnchorView>(bytes);
    decodeAs<JSONDecode::LossyArray<AnchorTrackRow>>(bytes);
    decodeAs<TrackerConfig>(bytes);
    decodeAs<CellularUsage>(bytes);
    decodeAs<VesselPositionConfig>(bytes);
    return 0;
}
