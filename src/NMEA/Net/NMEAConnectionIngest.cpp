/*
 * Takes received lines into the boat data store, reports position fixes and shares AIS lines with
 * the server. ingest records each line and passes those starting with "!" to the AIS parser and
 * the rest to the NMEA 0183 parser. Relayable AIS lines also collect in m_aisShareBuffer, which a
 * timer loop empties through flushAISShare. The flags m_aisShareRunning and m_aisShareSending keep
 * it to one loop and one upload at a time.
 */
#include "NMEA/Net/NMEAConnectionManager.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

namespace {

bool isUpperAscii(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

/** Bytes of `text` in UTF-8, without encoding it. */
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A surrogate pair is two code units but one four-byte character, so the second unit
            // is skipped. A lone surrogate falls to the three-byte case, the size of the
            // replacement character.
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace

void NMEAConnectionManager::ingest(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    BoatDataStore &store = m_services.store;
    bool carriedPosition = false;
    // Whatever talkers the gateway mixes, the lines of this connection are one source.
    const QString source = m_current ? m_current->id() : QString();
    for (const QString &line : lines) {
        // A line without a checksum has no verdict and counts as valid here, whereas isRelayable
        // demands a checksum that matches.
        const bool valid = NMEAChecksum::isValid(line).value_or(true);
        const NMEAInstant now = NMEAInstant::now(m_services.clock);
        store.appendRaw(line, valid, now);
        const qsizetype bytes = utf8Length(line);
        ++m_msgCounter;
        m_byteCounter += int(bytes) + 2;
        if (!line.isEmpty() && line.front() == u'!') {
            // The length and buffer tests come first because they are cheap; the setting is read
            // last. Once the buffer is full, further lines are not shared until a flush empties
            // it, but they are still parsed.
            if (bytes <= kRelayLineLimit && m_aisShareBuffer.size() < kRelayBatchLimit && isRelayable(line)
                && shareAISEnabled()) {
                m_aisShareBuffer.append(line);
                ensureAISShareTimer();
            }
            m_aisParser.parse(line, store, now);
        } else {
            // Only a position the store accepted makes a fix: a void or simulated one does not.
            const quint64 positions = store.acceptances(BoatField::Position);
            const bool handled = NMEA0183Parser::parse(line, store, now, source);
            carriedPosition = carriedPosition
                              || (handled && isPositionSentence(line) && store.acceptances(BoatField::Position) != positions);
        }
        store.markMessage(valid, now);
    }
    // One fix at most for each batch, built from the store after all its lines were parsed.
    if (carriedPosition)
        emitFix();
}

bool NMEAConnectionManager::isPositionSentence(QStringView line)
{
    if (line.size() < 6)
        return false;
    // For "$GPRMC,..." this leaves "GPRMC", whose last three letters give the type whatever the
    // talker.
    QStringView address = line.mid(1);
    if (const qsizetype comma = address.indexOf(u','); comma >= 0)
        address = address.left(comma);
    const QStringView type = address.right(3);
    return type == u"RMC" || type == u"GGA" || type == u"GLL";
}

bool NMEAConnectionManager::isRelayable(QStringView line)
{
    // "^![A-Z]{2}VDM,": heard from other vessels; the own transponder's VDO is never sent.
    if (line.size() < 7 || line[0] != u'!' || !isUpperAscii(line[1]) || !isUpperAscii(line[2])
        || line.mid(3, 4) != u"VDM,")
        return false;
    return NMEAChecksum::isValid(line) == true && utf8Length(line) <= kRelayLineLimit;
}

void NMEAConnectionManager::emitFix()
{
    const BoatDataStore &store = m_services.store;
    // A fix needs both coordinates; the other values are passed on as the store has them.
    if (!store.latitude() || !store.longitude())
        return;
    NMEAFix fix{*store.latitude(), *store.longitude(), store.sog(), store.cog(), store.gpsFix(),
                store.satelliteCount(), store.hdop(), store.instruments(), NMEAInstant::now(m_services.clock)};
    if (onFix)
        onFix(fix);
}

bool NMEAConnectionManager::shareAISEnabled() const
{
    return m_services.settings.value(QLatin1String(kShareAISKey), false).toBool();
}

void NMEAConnectionManager::ensureAISShareTimer()
{
    if (m_aisShareRunning)
        return;
    m_aisShareRunning = true;
    // A cancelled token stays cancelled, so each new loop gets its own.
    m_aisShareToken = CancelToken();
    // The lambda captures nothing, since captures would vanish with the temporary lambda while the
    // coroutine still runs; parameters live in its frame. The QPointer turns null if the manager
    // is destroyed during a sleep.
    Async::spawn([](QPointer<NMEAConnectionManager> self, Clock &clock, CancelToken token) -> QCoro::Task<> {
        while (true) {
            co_await clock.sleep(kTick, token); // throws CancelledError once stopped
            if (!self)
                co_return;
            self->flushAISShare();
        }
    }(QPointer(this), m_services.clock, m_aisShareToken));
}

void NMEAConnectionManager::flushAISShare()
{
    // Switching sharing off discards the waiting lines and ends the loop at its next sleep. With
    // the running flag cleared, the next relayable line after switching it on again starts a new
    // loop.
    if (!shareAISEnabled()) {
        m_aisShareBuffer.clear();
        m_aisShareToken.cancel();
        m_aisShareRunning = false;
        return;
    }
    if (m_aisShareSending || m_aisShareBuffer.isEmpty())
        return;
    const std::optional<RelayKey> key = m_relayKey ? m_relayKey() : std::nullopt;
    if (!key || key->vesselId.isEmpty() || key->deviceKey.isEmpty())
        return; // kept until a vessel and its key are known
    // Emptying the buffer here lets lines that arrive during the upload form the next batch.
    QStringList batch = std::exchange(m_aisShareBuffer, {});
    m_aisShareSending = true;
    Async::spawn([](QPointer<NMEAConnectionManager> self, APIClient &api, RelayKey relayKey,
                    QStringList lines) -> QCoro::Task<> {
        try {
            co_await api.shareAIS(relayKey.vesselId, relayKey.deviceKey, std::move(lines));
        } catch (...) {
            // Best effort: a batch the server did not take is dropped, never retried.
        }
        // Reached after success and failure alike, because the catch takes every exception;
        // otherwise one failed upload would block all later ones.
        if (self)
            self->m_aisShareSending = false;
    }(QPointer(this), m_services.api, *key, std::move(batch)));
}
