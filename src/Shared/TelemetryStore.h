#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

/** Where a position or an instrument value of the boat state came from. */
enum class TelemetryOrigin { NMEA, Phone, Server };

/**
 * The merged state of the boat for the selected vessel. Positions in degrees, speeds in knots,
 * directions in degrees true; every field is absent while unknown (initialised empty, so
 * that `BoatState{date}` names only the date).
 */
struct BoatState
{
    /** When the merged state was taken; none while no data has been received. */
    std::optional<QDateTime> date;
    std::optional<double> lat{};
    std::optional<double> lon{};
    std::optional<double> sog{};
    std::optional<double> stw{};
    std::optional<double> cog{};
    std::optional<double> heading{};
    std::optional<double> tws{};
    std::optional<double> aws{};
    std::optional<double> twd{};
    std::optional<double> awa{};
    std::optional<TelemetryOrigin> positionOrigin{};

    [[nodiscard]] bool hasPosition() const { return lat.has_value() && lon.has_value(); }
};

/**
 * The boat state every screen reads, for the selected vessel, and the server-side source of
 * its position. It follows one vessel at a time: start(vesselId) switches to a vessel,
 * reset() forgets it. Main thread only.
 */
class TelemetryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vesselId READ vesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QString positionSource READ positionSource WRITE setPositionSource NOTIFY positionSourceChanged)

public:
    /** The device setting holding the chosen position source. */
    static constexpr char16_t kPositionSourceKey[] = u"pl.positionSource";

    /** Reads the saved position source ("auto" when never chosen). */
    explicit TelemetryStore(QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static TelemetryStore &shared();

    /** Follows `vesselId`; does nothing when the store already follows that same vessel. */
    void start(const QString &vesselId);
    /** Stops following and clears the vessel and everything received for it. */
    void reset();

    /** The vessel followed; empty when none. */
    [[nodiscard]] QString vesselId() const { return m_vesselId; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }

    /** The name of the server-side position source. */
    [[nodiscard]] QString positionSource() const { return m_positionSource; }
    /**
     * Saves `source` on this device, and when a vessel is followed starts its work again
     * with the new source; every assignment does so, also of the source already chosen.
     */
    void setPositionSource(const QString &source);

    [[nodiscard]] const BoatState &boat() const { return m_boat; }
    /** Where the merge of the received data puts its result. */
    void setBoat(BoatState boat);

Q_SIGNALS:
    void vesselIdChanged();
    void isRunningChanged();
    void positionSourceChanged();
    void boatChanged();

private:
    void stop();
    void setVesselId(const QString &vesselId);
    void setIsRunning(bool isRunning);

    QString m_vesselId;
    bool m_isRunning = false;
    QString m_positionSource;
    BoatState m_boat;
};
