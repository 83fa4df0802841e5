#include "NMEA/Parser/AISParser.h"

#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Model/NMEAText.h"
#include "NMEA/Parser/AISPayload.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Parser/NMEASentenceContext.h"
#include "NMEA/Store/BoatDataStore.h"

#include <cmath>

using namespace AISPayload;

namespace {

AISTargetInfo baseRecord(int mmsi, NMEAInstant now, bool classB)
{
    AISTargetInfo target(mmsi, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, now);
    target.isClassB = classB;
    return target;
}

std::optional<AISTargetInfo> classA(const AISBits &bits, int mmsi, NMEAInstant now)
{
    if (bits.size() < 137)
        return std::nullopt;
    AISTargetInfo target = baseRecord(mmsi, now, false);
    target.navStatus = int(readUInt(bits, 38, 4));
    const qint64 indicator = readInt(bits, 42, 8);
    if (indicator != 0 && indicator != -128) { // 0: not turning; -128: not available
        const double rate = double(indicator) / 4.733;
        target.rateOfTurn = std::copysign(rate * rate, double(indicator));
    }
    applyMotion(bits, 50, 61, 89, 116, 128, target);
    target.lastPositionAt = now;
    return target;
}

std::optional<AISTargetInfo> classB(const AISBits &bits, int mmsi, NMEAInstant now)
{
    if (bits.size() < 133)
        return std::nullopt;
    AISTargetInfo target = baseRecord(mmsi, now, true);
    applyMotion(bits, 46, 57, 85, 112, 124, target);
    target.lastPositionAt = now;
    return target;
}

std::optional<AISTargetInfo> extendedB(const AISBits &bits, int mmsi, NMEAInstant now)
{
    std::optional<AISTargetInfo> target = classB(bits, mmsi, now);
    if (!target || bits.size() < 301)
        return target; // a short type 19 is read as a plain class B report
    target->name = readText(bits, 143, 20);
    if (const quint64 shipType = readUInt(bits, 263, 8))
        target->shipType = int(shipType);
    applyDimensions(bits, 271, *target);
    return target;
}

AISTargetInfo staticA(const AISBits &bits, int mmsi, NMEAInstant now)
{
    AISTargetInfo target = baseRecord(mmsi, now, false);
    // 420 rather than the full 424: senders that drop the last spare bits still count.
    if (bits.size() < 420)
        return target;
    target.callsign = readText(bits, 70, 7);
    target.name = readText(bits, 112, 20);
    if (const quint64 shipType = readUInt(bits, 232, 8))
        target.shipType = int(shipType);
    applyDimensions(bits, 240, target);
    target.destination = readText(bits, 302, 20);
    return target;
}

std::optional<AISTargetInfo> staticB(const AISBits &bits, int mmsi, NMEAInstant now)
{
    if (bits.size() < 40)
        return std::nullopt;
    AISTargetInfo target = baseRecord(mmsi, now, true);
    const quint64 part = readUInt(bits, 38, 2);
    if (part == 0 && bits.size() >= 160) {
        target.name = readText(bits, 40, 20);
    } else if (part == 1 && bits.size() >= 162) {
        if (const quint64 shipType = readUInt(bits, 40, 8))
            target.shipType = int(shipType);
        target.callsign = readText(bits, 90, 7);
        applyDimensions(bits, 132, target);
    }
    return target;
}

std::optional<AISParser::Message> decodeBits(const AISBits &bits, bool own, NMEAInstant now)
{
    if (bits.size() < 38)
        return std::nullopt;
    AISParser::Message message;
    message.type = int(readUInt(bits, 0, 6));
    message.mmsi = int(readUInt(bits, 8, 30)); // bits 6-7, the repeat indicator, are not needed
    message.own = own;
    if (message.mmsi == 0)
        return std::nullopt;
    message.supported = true;
    switch (message.type) {
    case 1:
    case 2:
    case 3: message.record = classA(bits, message.mmsi, now); break;
    case 5: message.record = staticA(bits, message.mmsi, now); break;
    case 18: message.record = classB(bits, message.mmsi, now); break;
    case 19: message.record = extendedB(bits, message.mmsi, now); break;
    case 24: message.record = staticB(bits, message.mmsi, now); break;
    default: message.supported = false; break;
    }
    return message;
}

} // namespace

bool AISParser::parse(QStringView sentence, BoatDataStore &store, NMEAInstant now)
{
    const std::optional<Message> message = decode(sentence, now);
    if (!m_lastType.isEmpty())
        store.noteSentence(m_lastType, m_lastTalker);
    return message && apply(*message, store, now);
}

std::optional<AISParser::Message> AISParser::decode(QStringView sentence, NMEAInstant now)
{
    // resize(0) rather than clear(): the two keep their storage for the next sentence
    m_lastType.resize(0);
    m_lastTalker.resize(0);
    const QStringView text = NMEALineAssembler::stripTagBlock(sentence.trimmed());
    if (text.isEmpty() || text[0] != u'!' || !NMEAText::standsAlone(text, 0))
        return std::nullopt;
    if (NMEAChecksum::isValid(text) == false)
        return std::nullopt; // a sentence without any checksum is taken as it is
    const NMEAFields fields = NMEASentence::splitBody(text);
    if (fields.size() < 7 || NMEAText::characterCount(fields[0]) < 5)
        return std::nullopt;
    const std::optional<int> count = NMEA0183Parser::integer(fields[1]);
    const std::optional<int> number = NMEA0183Parser::integer(fields[2]);
    if (!count || !number || *count < 1 || *count > 9 || *number < 1 || *number > *count)
        return std::nullopt;
    const QStringView kind = fields[0].last(3);
    if (kind != u"VDM" && kind != u"VDO")
        return std::nullopt;
    m_lastType.append(kind);
    m_lastTalker.append(NMEAText::firstCharacters(fields[0], 2));
    const QStringView fillField = fields[6];
    const int fill = !fillField.isEmpty() && fillField[0].isDigit() && fillField[0].unicode() < 0x80
        ? fillField[0].unicode() - u'0'
        : 0;
    prune(now);
    if (*count == 1)
        return decodeBits(debitize(fields[5], fill), kind == u"VDO", now);

    const QString key = NMEAText::firstCharacters(fields[0], 2) + u'#' + fields[4] + u'#' + fields[3] + u'#'
        + QString::number(*count);
    auto it = m_pending.find(key);
    // A first fragment always starts over: whatever was held under the key is stale.
    if (it != m_pending.end() && *number == 1) {
        drop(it);
        it = m_pending.end();
    }
    if (it == m_pending.end()) {
        if (m_pending.size() >= kMaxPending)
            drop(m_pending.find(m_arrivals.front()));
        const auto queued = m_arrivals.insert(m_arrivals.end(), key);
        it = m_pending.insert(key, Pending{QStringList(*count, QString()), 0, now, queued});
    }
    it->parts[*number - 1] = fields[5].toString();
    if (*number == *count)
        it->fill = fill;
    for (const QString &part : std::as_const(it->parts)) {
        if (part.isEmpty())
            return std::nullopt;
    }
    const QString payload = it->parts.join(QString());
    const int messageFill = it->fill;
    drop(it);
    return decodeBits(debitize(payload, messageFill), kind == u"VDO", now);
}

bool AISParser::apply(const Message &message, BoatDataStore &store, NMEAInstant now)
{
    if (message.own) {
        // The own transponder teaches only who we are; the own vessel is never a target.
        store.setOwnMMSI(message.mmsi);
        store.removeAISTarget(message.mmsi);
        store.note(NMEADataKind::AIS, now);
        return true;
    }
    if (!message.supported) {
        store.note(NMEADataKind::AIS, now);
        return false;
    }
    if (!message.record)
        return false;
    store.upsertAIS(*message.record);
    return true;
}

void AISParser::reset()
{
    m_pending.clear();
    m_arrivals.clear();
}

void AISParser::prune(NMEAInstant now)
{
    // Entries start in arrival order, so the first one young enough ends the search.
    while (!m_arrivals.empty()) {
        const auto oldest = m_pending.find(m_arrivals.front());
        if (now.secondsSince(oldest->startedAt) < kPendingLifetime)
            return;
        drop(oldest);
    }
}

void AISParser::drop(QHash<QString, Pending>::iterator entry)
{
    m_arrivals.erase(entry->queued);
    m_pending.erase(entry);
}
