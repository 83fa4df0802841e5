#pragma once

#include "NMEA/Model/AISTargetInfo.h"
#include "NMEA/Model/BoatField.h"
#include "NMEA/Model/BoatFieldMeta.h"
#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Model/NMEAExtras.h"
#include "NMEA/Model/NMEAInstant.h"
#include "NMEA/Model/NMEAInstruments.h"
#include "NMEA/Model/PlotterWaypoint.h"
#include "NMEA/Model/RawSentence.h"
#include "NMEA/Store/NMEASatelliteTally.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

/**
 * The live state of the boat from the local NMEA feed: every boat value in knots, metres,
 * degrees Celsius, hectopascals, nautical miles and degrees, the AIS targets, the traffic
 * counters, the talkers and sentence types seen, the last raw lines and an optional
 * recording. Only the ingest path writes it (parsers, AIS decoder, upkeep); everyone else
 * reads. Each property has its own change signal, emitted only when a value really
 * changes, so a feed that repeats a value wakes nobody. The program has one, `shared()`;
 * tests build their own. Main thread only.
 */
class BoatDataStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<double> latitude READ latitude NOTIFY latitudeChanged)
    Q_PROPERTY(std::optional<double> longitude READ longitude NOTIFY longitudeChanged)
    Q_PROPERTY(bool gpsFix READ gpsFix NOTIFY gpsFixChanged)
    Q_PROPERTY(std::optional<int> fixMode READ fixMode NOTIFY fixModeChanged)
    Q_PROPERTY(std::optional<int> satelliteCount READ satelliteCount NOTIFY satelliteCountChanged)
    Q_PROPERTY(std::optional<int> satellitesInView READ satellitesInView NOTIFY satellitesInViewChanged)
    Q_PROPERTY(std::optional<double> hdop READ hdop NOTIFY hdopChanged)
    Q_PROPERTY(std::optional<double> pdop READ pdop NOTIFY pdopChanged)
    Q_PROPERTY(std::optional<double> altitude READ altitude NOTIFY altitudeChanged)
    Q_PROPERTY(std::optional<QDateTime> gpsTime READ gpsTime NOTIFY gpsTimeChanged)
    Q_PROPERTY(std::optional<double> sog READ sog NOTIFY sogChanged)
    Q_PROPERTY(std::optional<double> cog READ cog NOTIFY cogChanged)
    Q_PROPERTY(std::optional<double> heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(std::optional<double> headingMagnetic READ headingMagnetic NOTIFY headingMagneticChanged)
    Q_PROPERTY(std::optional<double> headingTrue READ headingTrue NOTIFY headingTrueChanged)
    Q_PROPERTY(std::optional<double> magneticVariation READ magneticVariation NOTIFY magneticVariationChanged)
    Q_PROPERTY(std::optional<double> stw READ stw NOTIFY stwChanged)
    Q_PROPERTY(std::optional<double> apparentWindAngle READ apparentWindAngle NOTIFY apparentWindAngleChanged)
    Q_PROPERTY(std::optional<double> apparentWindSpeed READ apparentWindSpeed NOTIFY apparentWindSpeedChanged)
    Q_PROPERTY(std::optional<double> trueWindAngle READ trueWindAngle NOTIFY trueWindAngleChanged)
    Q_PROPERTY(std::optional<double> trueWindSpeed READ trueWindSpeed NOTIFY trueWindSpeedChanged)
    Q_PROPERTY(std::optional<double> trueWindDirectionReported READ trueWindDirectionReported NOTIFY trueWindDirectionReportedChanged)
    Q_PROPERTY(std::optional<double> depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(std::optional<double> waterTemperature READ waterTemperature NOTIFY waterTemperatureChanged)
    Q_PROPERTY(std::optional<double> airTemperature READ airTemperature NOTIFY airTemperatureChanged)
    Q_PROPERTY(std::optional<double> pressure READ pressure NOTIFY pressureChanged)
    Q_PROPERTY(std::optional<double> humidity READ humidity NOTIFY humidityChanged)
    Q_PROPERTY(std::optional<double> rudder READ rudder NOTIFY rudderChanged)
    Q_PROPERTY(std::optional<double> roll READ roll NOTIFY rollChanged)
    Q_PROPERTY(std::optional<double> pitch READ pitch NOTIFY pitchChanged)
    Q_PROPERTY(std::optional<double> rateOfTurn READ rateOfTurn NOTIFY rateOfTurnChanged)
    Q_PROPERTY(std::optional<double> rpm READ rpm NOTIFY rpmChanged)
    Q_PROPERTY(std::optional<double> batteryVolts READ batteryVolts NOTIFY batteryVoltsChanged)
    Q_PROPERTY(std::optional<double> fuelLevel READ fuelLevel NOTIFY fuelLevelChanged)
    Q_PROPERTY(std::optional<double> logTotal READ logTotal NOTIFY logTotalChanged)
    Q_PROPERTY(std::optional<double> logTrip READ logTrip NOTIFY logTripChanged)
    Q_PROPERTY(std::optional<double> crossTrack READ crossTrack NOTIFY crossTrackChanged)
    Q_PROPERTY(std::optional<PlotterWaypoint> plotterWaypoint READ plotterWaypoint NOTIFY plotterWaypointChanged)
    Q_PROPERTY(AISTargets aisTargets READ aisTargets NOTIFY aisTargetsChanged)
    Q_PROPERTY(std::optional<int> ownMMSI READ ownMMSI NOTIFY ownMMSIChanged)
    Q_PROPERTY(int messagesPerSecond READ messagesPerSecond NOTIFY messagesPerSecondChanged)
    Q_PROPERTY(int bytesPerSecond READ bytesPerSecond NOTIFY bytesPerSecondChanged)
    Q_PROPERTY(std::optional<NMEAInstant> lastMessageAt READ lastMessageAt NOTIFY lastMessageAtChanged)
    Q_PROPERTY(std::optional<NMEAInstant> lastValidAt READ lastValidAt NOTIFY lastValidAtChanged)
    Q_PROPERTY(qint64 totalMessages READ totalMessages NOTIFY totalMessagesChanged)
    Q_PROPERTY(qint64 invalidMessages READ invalidMessages NOTIFY invalidMessagesChanged)
    Q_PROPERTY(SentenceCounts sentenceCounts READ sentenceCounts NOTIFY sentenceCountsChanged)
    Q_PROPERTY(QSet<QString> talkers READ talkers NOTIFY talkersChanged)
    Q_PROPERTY(RawLog rawLog READ rawLog NOTIFY rawLogChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
public:
    /** AIS targets by MMSI. */
    using AISTargets = std::map<quint64, AISTargetInfo>;
    /** Handled sentences by type ("RMC"). */
    using SentenceCounts = QHash<QString, qint64>;
    using RawLog = std::vector<RawSentence>;

    /** The raw log grows to this many lines, then is cut back to kRawLogKeep at once. */
    static constexpr size_t kRawLogTrimAt = 551;
    static constexpr size_t kRawLogKeep = 500;
    static constexpr qsizetype kRecordingLimit = 200'000;
    /** Seconds without a message after which an AIS target is dropped. */
    static constexpr double kAISTargetLifetime = 360;
    /** AIS counts as available while a message is at most this many seconds old. */
    static constexpr double kAISLeastWindow = 60;

    explicit BoatDataStore(QObject *parent = nullptr);
    ~BoatDataStore() override;

    /** The program's store, created on first use and kept for the life of the process. */
    [[nodiscard]] static BoatDataStore &shared();

    [[nodiscard]] std::optional<double> latitude() const { return m_latitude; }
    [[nodiscard]] std::optional<double> longitude() const { return m_longitude; }
    [[nodiscard]] bool gpsFix() const { return m_gpsFix; }
    [[nodiscard]] std::optional<int> fixMode() const { return m_fixMode; }
    [[nodiscard]] std::optional<int> satelliteCount() const { return m_satelliteCount; }
    [[nodiscard]] std::optional<int> satellitesInView() const { return m_satellitesInView; }
    [[nodiscard]] std::optional<double> hdop() const { return m_hdop; }
    [[nodiscard]] std::optional<double> pdop() const { return m_pdop; }
    [[nodiscard]] std::optional<double> altitude() const { return m_altitude; }
    [[nodiscard]] const std::optional<QDateTime> &gpsTime() const { return m_gpsTime; }
    [[nodiscard]] std::optional<double> sog() const { return m_sog; }
    [[nodiscard]] std::optional<double> cog() const { return m_cog; }
    [[nodiscard]] std::optional<double> heading() const { return m_heading; }
    [[nodiscard]] std::optional<double> headingMagnetic() const { return m_headingMagnetic; }
    [[nodiscard]] std::optional<double> headingTrue() const { return m_headingTrue; }
    [[nodiscard]] std::optional<double> magneticVariation() const { return m_magneticVariation; }
    [[nodiscard]] std::optional<double> stw() const { return m_stw; }
    [[nodiscard]] std::optional<double> apparentWindAngle() const { return m_apparentWindAngle; }
    [[nodiscard]] std::optional<double> apparentWindSpeed() const { return m_apparentWindSpeed; }
    [[nodiscard]] std::optional<double> trueWindAngle() const { return m_trueWindAngle; }
    [[nodiscard]] std::optional<double> trueWindSpeed() const { return m_trueWindSpeed; }
    [[nodiscard]] std::optional<double> trueWindDirectionReported() const { return m_trueWindDirectionReported; }
    [[nodiscard]] std::optional<double> depth() const { return m_depth; }
    [[nodiscard]] std::optional<double> waterTemperature() const { return m_waterTemperature; }
    [[nodiscard]] std::optional<double> airTemperature() const { return m_airTemperature; }
    [[nodiscard]] std::optional<double> pressure() const { return m_pressure; }
    [[nodiscard]] std::optional<double> humidity() const { return m_humidity; }
    [[nodiscard]] std::optional<double> rudder() const { return m_rudder; }
    [[nodiscard]] std::optional<double> roll() const { return m_roll; }
    [[nodiscard]] std::optional<double> pitch() const { return m_pitch; }
    [[nodiscard]] std::optional<double> rateOfTurn() const { return m_rateOfTurn; }
    [[nodiscard]] std::optional<double> rpm() const { return m_rpm; }
    [[nodiscard]] std::optional<double> batteryVolts() const { return m_batteryVolts; }
    [[nodiscard]] std::optional<double> fuelLevel() const { return m_fuelLevel; }
    [[nodiscard]] std::optional<double> logTotal() const { return m_logTotal; }
    [[nodiscard]] std::optional<double> logTrip() const { return m_logTrip; }
    [[nodiscard]] std::optional<double> crossTrack() const { return m_crossTrack; }
    [[nodiscard]] const std::optional<PlotterWaypoint> &plotterWaypoint() const { return m_plotterWaypoint; }
    [[nodiscard]] const AISTargets &aisTargets() const { return m_aisTargets; }
    [[nodiscard]] std::optional<int> ownMMSI() const { return m_ownMMSI; }
    [[nodiscard]] int messagesPerSecond() const { return m_messagesPerSecond; }
    [[nodiscard]] int bytesPerSecond() const { return m_bytesPerSecond; }
    [[nodiscard]] std::optional<NMEAInstant> lastMessageAt() const { return m_lastMessageAt; }
    [[nodiscard]] std::optional<NMEAInstant> lastValidAt() const { return m_lastValidAt; }
    [[nodiscard]] qint64 totalMessages() const { return m_totalMessages; }
    [[nodiscard]] qint64 invalidMessages() const { return m_invalidMessages; }
    [[nodiscard]] const SentenceCounts &sentenceCounts() const { return m_sentenceCounts; }
    [[nodiscard]] const QSet<QString> &talkers() const { return m_talkers; }
    [[nodiscard]] const RawLog &rawLog() const { return m_rawLog; }
    [[nodiscard]] bool isRecording() const { return m_isRecording; }
    // Setters store a value and emit its signal only when it differs; they do nothing else
    // (setting a heading does not refresh `heading`: the writer calls refreshHeading()).
    void setLatitude(std::optional<double> latitude);
    void setLongitude(std::optional<double> longitude);
    void setGpsFix(bool gpsFix);
    void setFixMode(std::optional<int> fixMode);
    void setSatelliteCount(std::optional<int> satelliteCount);
    void setSatellitesInView(std::optional<int> satellitesInView);
    void setHdop(std::optional<double> hdop);
    void setPdop(std::optional<double> pdop);
    void setAltitude(std::optional<double> altitude);
    void setGpsTime(std::optional<QDateTime> gpsTime);
    void setSog(std::optional<double> sog);
    void setCog(std::optional<double> cog);
    void setHeadingMagnetic(std::optional<double> headingMagnetic);
    void setHeadingTrue(std::optional<double> headingTrue);
    void setMagneticVariation(std::optional<double> magneticVariation);
    void setStw(std::optional<double> stw);
    void setApparentWindAngle(std::optional<double> apparentWindAngle);
    void setApparentWindSpeed(std::optional<double> apparentWindSpeed);
    void setTrueWindAngle(std::optional<double> trueWindAngle);
    void setTrueWindSpeed(std::optional<double> trueWindSpeed);
    void setTrueWindDirectionReported(std::optional<double> trueWindDirectionReported);
    void setDepth(std::optional<double> depth);
    void setWaterTemperature(std::optional<double> waterTemperature);
    void setAirTemperature(std::optional<double> airTemperature);
    void setPressure(std::optional<double> pressure);
    void setHumidity(std::optional<double> humidity);
    void setRudder(std::optional<double> rudder);
    void setRoll(std::optional<double> roll);
    void setPitch(std::optional<double> pitch);
    void setRateOfTurn(std::optional<double> rateOfTurn);
    void setRpm(std::optional<double> rpm);
    void setBatteryVolts(std::optional<double> batteryVolts);
    void setFuelLevel(std::optional<double> fuelLevel);
    void setLogTotal(std::optional<double> logTotal);
    void setLogTrip(std::optional<double> logTrip);
    void setCrossTrack(std::optional<double> crossTrack);
    void setPlotterWaypoint(std::optional<PlotterWaypoint> plotterWaypoint);
    void setOwnMMSI(std::optional<int> ownMMSI);
    void setMessagesPerSecond(int messagesPerSecond);
    void setBytesPerSecond(int bytesPerSecond);
    /** The best heading to use as true: the true heading, else magnetic plus variation, else magnetic. */
    [[nodiscard]] std::optional<double> bestTrueHeading() const;
    /** The reported true wind direction, else the true wind angle plus bestTrueHeading (or COG), in [0, 360). */
    [[nodiscard]] std::optional<double> trueWindDirection() const;
    /** The 17 instrument extras of the store with implausible values removed. */
    [[nodiscard]] NMEAExtras extras() const;
    /** The instruments of a fix: bestTrueHeading, STW, apparent and true wind (computed from apparent when needed), extras. */
    [[nodiscard]] NMEAInstruments instruments() const;

    /** `heading` = the magnetic heading when known, else the true heading, else absent. */
    void refreshHeading();

    /** The source of the value held for `field`, none when the field holds nothing. */
    [[nodiscard]] const std::optional<BoatFieldMeta> &meta(BoatField field) const;
    /**
     * Records the source of a value just accepted for `field` (after the caller's source
     * arbitration): its meta entry, and `source.at` as the latest news of the field's kind.
     * Notifies nobody.
     */
    void adoptSource(BoatField field, const BoatFieldMeta &source);
    /** How many values of `field` were accepted since the store was made (not reset by `reset`). */
    [[nodiscard]] quint64 acceptances(BoatField field) const { return m_acceptances[BoatFields::index(field)]; }
    /**
     * Takes one constellation's count of satellites in view (a GSV sentence) and sets
     * `satellitesInView` to the sum over the constellations of the epoch (NMEASatelliteTally).
     */
    void tallySatellitesInView(const QString &constellation, const QString &signal, int count, bool opensReport);
    /**
     * Takes one constellation's list of satellites used (a GSA sentence) received at `at` and
     * sets `satelliteCount` to the sum over the constellations of the epoch.
     */
    void tallySatellitesUsed(const QString &constellation, int count, NMEAInstant at);
    /** Whether a list of satellites used arrived within the last 5 s: it then outranks GGA's count. */
    [[nodiscard]] bool listsSatellitesUsed(NMEAInstant now) const;
    /** The time of the latest news of `kind`, none before any. */
    [[nodiscard]] std::optional<NMEAInstant> updatedAt(NMEADataKind kind) const;
    /** Records that data of `kind` arrived at `at`. Notifies nobody. */
    void note(NMEADataKind kind, NMEAInstant at);

    /** Counts one handled sentence of `sentence` type and remembers a non-empty talker. */
    void noteSentence(const QString &sentence, const QString &talker);
    /** Adds one received line to the raw log (trimmed in batches) and to a running recording. */
    void appendRaw(const QString &text, bool valid, NMEAInstant at);
    /** Counts one received line; `valid` is false only for a wrong checksum. */
    void markMessage(bool valid, NMEAInstant at);
    /**
     * Merges a decoded AIS record into its target: present members replace, absent ones
     * keep the held values, class B sticks. The own vessel is never a target.
     */
    void upsertAIS(const AISTargetInfo &info);
    /**
     * Drops the target of `mmsi`, if held (the AIS decoder does so for the own vessel), and
     * notifies the targets' observers in either case.
     */
    void removeAISTarget(quint64 mmsi);
    /** Clears the fields whose value is older than their staleness limit, and AIS targets silent for 360 s. */
    void pruneStale(NMEAInstant now);
    /**
     * The kinds with a field still fresh, or with news at most `window` seconds old (for AIS
     * at least 60 s).
     */
    [[nodiscard]] std::set<NMEADataKind> availableKinds(double window, NMEAInstant now) const;
    /** Back to the initial state on a change of source, except a running recording. */
    void reset();

    /** The raw log as text: one "time;text" line per entry, oldest first, no final line feed. */
    [[nodiscard]] QString exportRawLog() const;
    /** Starts a new recording of raw lines, discarding any lines recorded so far. */
    void startRecording();
    /** Ends the recording and returns its "time;text" lines; empty when none ran. */
    [[nodiscard]] QString stopRecording();
    /** Lines recorded so far by the running recording. */
    [[nodiscard]] qsizetype recordedLineCount() const { return m_recording.size(); }
    /** Empties the raw log (the console's clear); counters and the recording stay. */
    void clearRawLog();

Q_SIGNALS:
    void latitudeChanged();
    void longitudeChanged();
    void gpsFixChanged();
    void fixModeChanged();
    void satelliteCountChanged();
    void satellitesInViewChanged();
    void hdopChanged();
    void pdopChanged();
    void altitudeChanged();
    void gpsTimeChanged();
    void sogChanged();
    void cogChanged();
    void headingChanged();
    void headingMagneticChanged();
    void headingTrueChanged();
    void magneticVariationChanged();
    void stwChanged();
    void apparentWindAngleChanged();
    void apparentWindSpeedChanged();
    void trueWindAngleChanged();
    void trueWindSpeedChanged();
    void trueWindDirectionReportedChanged();
    void depthChanged();
    void waterTemperatureChanged();
    void airTemperatureChanged();
    void pressureChanged();
    void humidityChanged();
    void rudderChanged();
    void rollChanged();
    void pitchChanged();
    void rateOfTurnChanged();
    void rpmChanged();
    void batteryVoltsChanged();
    void fuelLevelChanged();
    void logTotalChanged();
    void logTripChanged();
    void crossTrackChanged();
    void plotterWaypointChanged();
    void aisTargetsChanged();
    void ownMMSIChanged();
    void messagesPerSecondChanged();
    void bytesPerSecondChanged();
    void lastMessageAtChanged();
    void lastValidAtChanged();
    void totalMessagesChanged();
    void invalidMessagesChanged();
    void sentenceCountsChanged();
    void talkersChanged();
    void rawLogChanged();
    void isRecordingChanged();
private:
    template<typename T>
    void assign(T &member, T value, void (BoatDataStore::*changed)())
    {
        if (member == value)
            return; // an equal value must not wake observers
        member = std::move(value);
        Q_EMIT(this->*changed)();
    }

    void setHeading(std::optional<double> heading);
    void setLastMessageAt(std::optional<NMEAInstant> lastMessageAt);
    void setLastValidAt(std::optional<NMEAInstant> lastValidAt);
    /** Sets the properties of one field to absent (`gpsFix` to false). */
    void clear(BoatField field);
    /** The UTC time stamp of exported lines: "2024-03-01T12:00:00.250Z". */
    [[nodiscard]] static QString isoStamp(NMEAInstant at);

    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    bool m_gpsFix = false;
    std::optional<int> m_fixMode;
    std::optional<int> m_satelliteCount;
    std::optional<int> m_satellitesInView;
    std::optional<double> m_hdop;
    std::optional<double> m_pdop;
    std::optional<double> m_altitude;
    std::optional<QDateTime> m_gpsTime;
    std::optional<double> m_sog;
    std::optional<double> m_cog;
    std::optional<double> m_heading;
    std::optional<double> m_headingMagnetic;
    std::optional<double> m_headingTrue;
    std::optional<double> m_magneticVariation;
    std::optional<double> m_stw;
    std::optional<double> m_apparentWindAngle;
    std::optional<double> m_apparentWindSpeed;
    std::optional<double> m_trueWindAngle;
    std::optional<double> m_trueWindSpeed;
    std::optional<double> m_trueWindDirectionReported;
    std::optional<double> m_depth;
    std::optional<double> m_waterTemperature;
    std::optional<double> m_airTemperature;
    std::optional<double> m_pressure;
    std::optional<double> m_humidity;
    std::optional<double> m_rudder;
    std::optional<double> m_roll;
    std::optional<double> m_pitch;
    std::optional<double> m_rateOfTurn;
    std::optional<double> m_rpm;
    std::optional<double> m_batteryVolts;
    std::optional<double> m_fuelLevel;
    std::optional<double> m_logTotal;
    std::optional<double> m_logTrip;
    std::optional<double> m_crossTrack;
    std::optional<PlotterWaypoint> m_plotterWaypoint;
    AISTargets m_aisTargets;
    std::optional<int> m_ownMMSI;
    int m_messagesPerSecond = 0;
    int m_bytesPerSecond = 0;
    std::optional<NMEAInstant> m_lastMessageAt;
    std::optional<NMEAInstant> m_lastValidAt;
    qint64 m_totalMessages = 0;
    qint64 m_invalidMessages = 0;
    SentenceCounts m_sentenceCounts;
    QSet<QString> m_talkers;
    RawLog m_rawLog;
    bool m_isRecording = false;
    QStringList m_recording;
    std::array<std::optional<BoatFieldMeta>, BoatFields::kCount> m_meta;
    std::array<std::optional<NMEAInstant>, NMEADataKinds::kCount> m_updatedAt;
    std::array<quint64, BoatFields::kCount> m_acceptances{};
    NMEASatelliteTally m_inViewTally;
    NMEASatelliteTally m_usedTally;
    std::optional<NMEAInstant> m_usedListedAt;
};
