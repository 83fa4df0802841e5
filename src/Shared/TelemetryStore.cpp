#include "Shared/TelemetryStore.h"

#include <QtCore/QSettings>

TelemetryStore::TelemetryStore(QObject *parent)
    : QObject(parent)
    , m_positionSource(QSettings().value(QString::fromUtf16(kPositionSourceKey), QStringLiteral("auto")).toString())
{
}

TelemetryStore &TelemetryStore::shared()
{
    static TelemetryStore *instance = new TelemetryStore(); // lives as long as the process
    return *instance;
}

void TelemetryStore::start(const QString &vesselId)
{
    if (m_isRunning && m_vesselId == vesselId)
        return; // already following this vessel: its work goes on undisturbed
    stop();
    setVesselId(vesselId);
    setIsRunning(true);
}

void TelemetryStore::reset()
{
    stop();
    setVesselId({});
    setBoat({});
}

void TelemetryStore::setPositionSource(const QString &source)
{
    QSettings().setValue(QString::fromUtf16(kPositionSourceKey), source);
    if (m_positionSource != source) {
        m_positionSource = source;
        Q_EMIT positionSourceChanged();
    }
    if (m_vesselId.isEmpty())
        return;
    // The streams ask the server for this source: they start again with the new one.
    const QString vesselId = m_vesselId;
    stop();
    start(vesselId);
}

void TelemetryStore::setBoat(BoatState boat)
{
    if (m_boat.date == boat.date)
        return;
    m_boat = std::move(boat);
    Q_EMIT boatChanged();
}

void TelemetryStore::stop()
{
    setIsRunning(false);
}

void TelemetryStore::setVesselId(const QString &vesselId)
{
    if (m_vesselId == vesselId)
        return;
    m_vesselId = vesselId;
    Q_EMIT vesselIdChanged();
}

void TelemetryStore::setIsRunning(bool isRunning)
{
    if (m_isRunning == isRunning)
        return;
    m_isRunning = isRunning;
    Q_EMIT isRunningChanged();
}
