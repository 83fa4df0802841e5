// What the boat card, the measurement card, the point menu and the replay bar read of the model.
#include "Navigation/NavigationModel.h"

#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"

QList<QMetaObject::Connection> NavigationModel::watchDisplayedBoat(QObject *context,
                                                                   const std::function<void()> &slot) const
{
    QList<QMetaObject::Connection> connections;
    connections.append(connect(m_telemetry, &TelemetryStore::boatChanged, context, slot));
    for (auto signal : {&NavigationModel::replayChanged, &NavigationModel::replayPointsChanged,
                        &NavigationModel::replayIndexChanged, &NavigationModel::scrubIndexChanged,
                        &NavigationModel::traceChanged, &NavigationModel::isLiveChanged})
        connections.append(connect(this, signal, context, slot));
    return connections;
}

NavDataStore &NavigationModel::navDataStore() const
{
    return m_navData ? *m_navData : NavDataStore::shared();
}
