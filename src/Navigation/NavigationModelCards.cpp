// What the boat card, the measurement card, the point menu and the replay bar read of the model.
#include "Navigation/NavigationModel.h"

#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"

// Ties one slot to several of the model's own change signals. With context as receiver, Qt drops
// the connections when that object is destroyed; the returned list lets a caller disconnect
// sooner. The slot runs once per signal, so a change that emits two of them runs it twice.
QList<QMetaObject::Connection> NavigationModel::watch(QObject *context,
                                                      std::initializer_list<void (NavigationModel::*)()> changes,
                                                      const std::function<void()> &slot) const
{
    QList<QMetaObject::Connection> connections;
    for (const auto change : changes)
        connections.append(connect(this, change, context, slot));
    return connections;
}

QList<QMetaObject::Connection> NavigationModel::watchDisplayedBoat(QObject *context,
                                                                   const std::function<void()> &slot) const
{
    QList<QMetaObject::Connection> connections = watch(
        context,
        {&NavigationModel::replayChanged, &NavigationModel::replayPointsChanged, &NavigationModel::replayIndexChanged,
         &NavigationModel::scrubIndexChanged, &NavigationModel::traceChanged, &NavigationModel::isLiveChanged},
        slot);
    // boatChanged belongs to the telemetry store, not the model, so it cannot go in the list of
    // member signals above.
    connections.append(connect(m_telemetry, &TelemetryStore::boatChanged, context, slot));
    return connections;
}

NavDataStore &NavigationModel::navDataStore() const
{
    // Without a store of its own the model falls back to the shared one.
    return m_navData ? *m_navData : NavDataStore::shared();
}
