// The whole receive path on arbitrary bytes: line assembly, the NMEA 0183 parser and the
// AIS decoder into one store, in virtual time that moves with the input. Nothing may crash,
// a refused sentence may not count as handled, and pending AIS assemblies stay bounded.
#include "Core/Clock.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Parser/AISParser.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Clock *clock = [] {
        auto *c = new Clock();
        c->useVirtualTime();
        return c;
    }();
    BoatDataStore store;
    AISParser ais;
    NMEALineAssembler assembler;
    size_t offset = 0;
    while (offset < size) {
        // The first byte of each read sets its length and how far time moves before it.
        const size_t length = std::min<size_t>(size - offset, 1 + data[offset] % 97);
        clock->advance(std::chrono::milliseconds(data[offset] * 50));
        const QByteArrayView bytes(reinterpret_cast<const char *>(data) + offset, qsizetype(length));
        for (const QString &sentence : assembler.feed(bytes)) {
            const NMEAInstant now = NMEAInstant::now(*clock);
            const qint64 before = store.sentenceCounts().value(sentence.mid(3, 3));
            const bool handled = sentence.startsWith(u'!') ? ais.parse(sentence, store, now)
                                                           : NMEA0183Parser::parse(sentence, store, now);
            if (!sentence.startsWith(u'!') && !handled && store.sentenceCounts().value(sentence.mid(3, 3)) != before)
                std::abort();
            store.markMessage(true, now);
            if (ais.pendingCount() > 10'000)
                std::abort();
        }
        offset += length;
    }
    store.pruneStale(NMEAInstant::now(*clock));
    return 0;
}
