#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

/**
 * The boat state every screen reads, for the selected vessel. It follows one vessel at a
 * time: start(vesselId) switches to a vessel, reset() forgets it. Main thread only.
 */
class TelemetryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vesselId READ vesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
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

Q_SIGNALS:
    void vesselIdChanged();
    void isRunningChanged();

private:
    void stop();
    void setVesselId(const QString &vesselId);
    void setIsRunning(bool isRunning);

    QString m_vesselId;
    bool m_isRunning = false;
};
