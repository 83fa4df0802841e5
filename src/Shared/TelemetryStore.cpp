#include "Shared/TelemetryStore.h"

TelemetryStore::TelemetryStore(QObject *parent)
    : QObject(parent)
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
