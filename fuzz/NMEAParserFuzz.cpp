// The whole receive path on arbitrary bytes: line assembly, the NMEA 0183 parser and the
// AIS decoder into one store, in virtual time driven by the input. Nothing may crash, a
// refused sentence may not count as handled, pending AIS assemblies stay within their
// bound, speeds, depths and distances are never negative nor infinite, and the store's
// derived readers keep to their ranges whatever was stored.
#include "Core/Clock.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Parser/AISParser.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "NMEA/Store/NMEARanges.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void checkDirection(std::optional<double> degrees)
{
    if (degrees && !(*degrees >= 0 && *degrees <= 360))
        std::abort();
}

void checkMagnitude(std::optional<double> value)
{
    if (value && !(std::isfinite(*value) && *value >= 0))
        std::abort();
}

void checkMagnitudes(const BoatDataStore &store)
{
    for (const std::optional<double> value : {store.sog(), store.stw(), store.apparentWindSpeed(), store.trueWindSpeed(),
                                              store.depth(), store.logTotal(), store.logTrip()})
        checkMagnitude(value);
    if (const std::optional<double> crossTrack = store.crossTrack(); crossTrack && !std::isfinite(*crossTrack))
        std::abort();
    if (store.plotterWaypoint())
        checkMagnitude(store.plotterWaypoint()->distanceNm);
}

void checkDerived(const BoatDataStore &store)
{
    checkMagnitudes(store);
    checkDirection(store.bestTrueHeading());
    checkDirection(store.trueWindDirection());
    const NMEAExtras extras = store.extras();
    for (const NMEARanges::Bound &bound : NMEARanges::bounds()) {
        const std::optional<double> &value = extras.*bound.field;
        if (value && !(*value >= bound.lower && *value <= bound.upper))
            std::abort();
    }
    if (NMEARanges::sanitized(extras) != extras)
        std::abort();
    const NMEAInstruments instruments = store.instruments();
    checkDirection(instruments.trueWindDirection);
    if (instruments.trueWindSpeed && !(*instruments.trueWindSpeed >= 0 && std::isfinite(*instruments.trueWindSpeed)))
        std::abort();
    if (instruments.extras != extras)
        std::abort();
}

} // namespace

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
        // The first byte of each read sets its length and, when its top bit is set, how far
        // time moves before it: a flood of sentences can arrive within one instant.
        const uint8_t lead = data[offset];
        const size_t length = std::min<size_t>(size - offset, 1 + lead % 97);
        if (lead & 0x80)
            clock->advance(std::chrono::milliseconds((lead & 0x7f) * 100));
        const QByteArrayView bytes(reinterpret_cast<const char *>(data) + offset, qsizetype(length));
        for (const QString &sentence : assembler.feed(bytes)) {
            const NMEAInstant now = NMEAInstant::now(*clock);
            const qint64 before = store.sentenceCounts().value(sentence.mid(3, 3));
            const bool handled = sentence.startsWith(u'!') ? ais.parse(sentence, store, now)
                                                           : NMEA0183Parser::parse(sentence, store, now);
            if (!sentence.startsWith(u'!') && !handled && store.sentenceCounts().value(sentence.mid(3, 3)) != before)
                std::abort();
            store.markMessage(true, now);
            if (ais.pendingCount() > AISParser::kMaxPending)
                std::abort();
            checkDerived(store);
        }
        offset += length;
    }
    store.pruneStale(NMEAInstant::now(*clock));
    checkDerived(store);
    return 0;
}
