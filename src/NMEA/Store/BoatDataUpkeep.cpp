// The upkeep operations of BoatDataStore: counting, the raw log, AIS merging, staleness and reset.
#include "NMEA/Store/BoatDataStore.h"

#include <algorithm>

namespace {

template<typename T>
void mergePresent(std::optional<T> &held, const std::optional<T> &incoming)
{
    // An absent incoming value leaves the held one alone, so a report that carries only some of
    // the fields can't erase what earlier ones gave.
    if (incoming)
        held = incoming;
}

} // namespace

const std::optional<BoatFieldMeta> &BoatDataStore::meta(BoatField field) const
{
    return m_meta[BoatFields::index(field)];
}

// Records where the field's present value came from. The kind is stamped with the source's own
// time rather than the time of the call, so availableKinds() and pruneStale() both measure age
// from source.at.
void BoatDataStore::adoptSource(BoatField field, const BoatFieldMeta &source)
{
    m_meta[BoatFields::index(field)] = source;
    ++m_acceptances[BoatFields::index(field)];
    note(BoatFields::kind(field), source.at);
}

void BoatDataStore::tallySatellitesInView(const QString &constellation, const QString &signal, int count,
                                          bool opensReport)
{
    setSatellitesInView(m_inViewTally.add(constellation, signal, count, opensReport));
}

void BoatDataStore::tallySatellitesUsed(const QString &constellation, int count, NMEAInstant at)
{
    // Each GSA is the whole list of one constellation: it always opens its report.
    setSatelliteCount(m_usedTally.add(constellation, QString(), count, true));
    // Kept apart from the count itself, so that listsSatellitesUsed() can tell how recent the last
    // list is.
    m_usedListedAt = at;
}

bool BoatDataStore::listsSatellitesUsed(NMEAInstant now) const
{
    // The limit is inclusive: a list taken at 100 s still counts at 105 s and no longer at 105.1
    // s. Before the first list, and after reset(), the answer is false.
    return m_usedListedAt && now.secondsSince(*m_usedListedAt) <= 5;
}

std::optional<NMEAInstant> BoatDataStore::updatedAt(NMEADataKind kind) const
{
    return m_updatedAt[size_t(kind)];
}

void BoatDataStore::note(NMEADataKind kind, NMEAInstant at)
{
    m_updatedAt[size_t(kind)] = at;
}

void BoatDataStore::noteSentence(const QString &sentence, const QString &talker)
{
    ++m_sentenceCounts[sentence];
    Q_EMIT sentenceCountsChanged();
    // The sentence count changes on every call, but talkers are announced only when a new one
    // joins the set. An empty talker is never stored.
    if (!talker.isEmpty() && !m_talkers.contains(talker)) {
        m_talkers.insert(talker);
        Q_EMIT talkersChanged();
    }
}

void BoatDataStore::appendRaw(const QString &text, bool valid, NMEAInstant at)
{
    m_rawLog.push_back(RawSentence::received(text, valid, at));
    Q_EMIT rawLogChanged();
    // The newest kRawLogKeep lines survive. kRawLogTrimAt must not be below kRawLogKeep, or the
    // end of the erased range would lie before the log's beginning. A trimming call notifies
    // twice: once with the new line added, once after the cut, with the same last line both times.
    if (m_rawLog.size() >= kRawLogTrimAt) {
        // Cut in batches, so the log costs a constant amount per line on average.
        m_rawLog.erase(m_rawLog.begin(), m_rawLog.end() - qsizetype(kRawLogKeep));
        Q_EMIT rawLogChanged();
    }
    // The recording is held separately, so trimming the log takes nothing from it. Once it holds
    // kRecordingLimit lines, further ones are left out while m_isRecording stays set.
    if (m_isRecording && m_recording.size() < kRecordingLimit)
        m_recording.append(isoStamp(at) + u';' + text);
}

// The total and the last message time include invalid lines; only a valid one moves the last valid
// time, from which the console judges freshness.
void BoatDataStore::markMessage(bool valid, NMEAInstant at)
{
    setLastMessageAt(at);
    ++m_totalMessages;
    Q_EMIT totalMessagesChanged();
    if (valid) {
        setLastValidAt(at);
    } else {
        ++m_invalidMessages;
        Q_EMIT invalidMessagesChanged();
    }
}

void BoatDataStore::upsertAIS(const AISTargetInfo &info)
{
    // The sign is tested before the cast because a negative value would wrap: -1 would become
    // 18446744073709551615 and be compared as if it were a real number.
    if (m_ownMMSI && *m_ownMMSI >= 0 && quint64(*m_ownMMSI) == info.mmsi)
        return; // the own vessel is never a target
    // A vessel seen for the first time takes `info` whole. For a known one try_emplace leaves the
    // held entry as it is, and the branch below merges field by field.
    auto [it, inserted] = m_aisTargets.try_emplace(info.mmsi, info);
    AISTargetInfo &target = it->second;
    if (!inserted) {
        target.lastSeen = info.lastSeen;
        mergePresent(target.name, info.name);
        mergePresent(target.latitude, info.latitude);
        mergePresent(target.longitude, info.longitude);
        mergePresent(target.sog, info.sog);
        mergePresent(target.cog, info.cog);
        mergePresent(target.heading, info.heading);
        mergePresent(target.callsign, info.callsign);
        mergePresent(target.shipType, info.shipType);
        mergePresent(target.lengthM, info.lengthM);
        mergePresent(target.beamM, info.beamM);
        mergePresent(target.destination, info.destination);
        mergePresent(target.navStatus, info.navStatus);
        mergePresent(target.rateOfTurn, info.rateOfTurn);
        mergePresent(target.lastPositionAt, info.lastPositionAt);
        // Once a report has marked the target as class B it stays so until the entry is dropped; a
        // later report with the flag unset does not take it back.
        target.isClassB = target.isClassB || info.isClassB;
    }
    Q_EMIT aisTargetsChanged();
    note(NMEADataKind::AIS, info.lastSeen);
}

void BoatDataStore::removeAISTarget(quint64 mmsi)
{
    m_aisTargets.erase(mmsi);
    // Also when none was held: the caller has just learned which vessel is its own, and the
    // targets' observers look again with it.
    Q_EMIT aisTargetsChanged();
}

// Fields without a recorded source are passed over, so a value set without adoptSource() does not
// expire here. A field exactly at its limit is kept, which matches the `<=` in availableKinds().
void BoatDataStore::pruneStale(NMEAInstant now)
{
    for (const BoatField field : BoatFields::all()) {
        std::optional<BoatFieldMeta> &source = m_meta[BoatFields::index(field)];
        if (source && now.secondsSince(source->at) > BoatFields::staleAfter(field)) {
            source.reset();
            clear(field);
        }
    }
    const auto dropped = std::erase_if(m_aisTargets, [now](const auto &entry) {
        // Unlike a field, a target goes as soon as its age equals kAISTargetLifetime.
        return !(now.secondsSince(entry.second.lastSeen) < kAISTargetLifetime);
    });
    if (dropped > 0)
        Q_EMIT aisTargetsChanged();
}

// A kind is available in either of two ways: it was noted within `window`, or one of its fields is
// not yet stale. With a window of 5 s, a kind last noted 8 s ago still counts if one of its
// fields, adopted then, has a limit of 10 s.
std::set<NMEADataKind> BoatDataStore::availableKinds(double window, NMEAInstant now) const
{
    std::set<NMEADataKind> kinds;
    for (const NMEADataKind kind : NMEADataKinds::all()) {
        const auto &at = m_updatedAt[size_t(kind)];
        if (!at)
            continue;
        const double age = now.secondsSince(*at);
        // A window shorter than kAISLeastWindow is widened to it for AIS; a longer one is used as
        // given.
        const double limit = kind == NMEADataKind::AIS ? std::max(window, kAISLeastWindow) : window;
        if (age <= limit)
            kinds.insert(kind);
    }
    for (const BoatField field : BoatFields::all()) {
        const auto &source = m_meta[BoatFields::index(field)];
        if (source && now.secondsSince(source->at) <= BoatFields::staleAfter(field))
            kinds.insert(BoatFields::kind(field));
    }
    return kinds;
}

void BoatDataStore::reset()
{
    setLatitude({});
    setLongitude({});
    setGpsFix(false);
    setFixMode({});
    setSatelliteCount({});
    setSatellitesInView({});
    setHdop({});
    setPdop({});
    setAltitude({});
    setGpsTime({});
    setSog({});
    setCog({});
    setHeading({});
    setHeadingMagnetic({});
    setHeadingTrue({});
    setMagneticVariation({});
    setStw({});
    setApparentWindAngle({});
    setApparentWindSpeed({});
    setTrueWindAngle({});
    setTrueWindSpeed({});
    setTrueWindDirectionReported({});
    setDepth({});
    setWaterTemperature({});
    setAirTemperature({});
    setPressure({});
    setHumidity({});
    setRudder({});
    setRoll({});
    setPitch({});
    setRateOfTurn({});
    setRpm({});
    setBatteryVolts({});
    setFuelLevel({});
    setLogTotal({});
    setLogTrip({});
    setCrossTrack({});
    setPlotterWaypoint({});
    assign(m_aisTargets, AISTargets(), &BoatDataStore::aisTargetsChanged);
    setOwnMMSI({});
    setMessagesPerSecond(0);
    setBytesPerSecond(0);
    setLastMessageAt({});
    setLastValidAt({});
    assign(m_totalMessages, qint64(0), &BoatDataStore::totalMessagesChanged);
    assign(m_invalidMessages, qint64(0), &BoatDataStore::invalidMessagesChanged);
    assign(m_sentenceCounts, SentenceCounts(), &BoatDataStore::sentenceCountsChanged);
    assign(m_talkers, QSet<QString>(), &BoatDataStore::talkersChanged);
    // These have no signal of their own. Left in place, the times and sources would make
    // availableKinds() report kinds whose values were just emptied, and the tallies would add
    // satellites from before the reset to the next sum.
    m_updatedAt.fill(std::nullopt);
    m_meta.fill(std::nullopt);
    m_inViewTally.clear();
    m_usedTally.clear();
    m_usedListedAt.reset();
    m_rawLog = RawLog(); // records have no equality: emptying always notifies
    Q_EMIT rawLogChanged();
}
