/*
 * Keeps the panel's import state and message, and reads the waypoint count afresh from the store
 * whenever subtitle() is called. The store's change signal is passed on so that bindings ask
 * again.
 */
#include "Waypoints/WaypointsPanelModel.h"

#include "Shared/NavDataStore.h"

WaypointsPanelModel::WaypointsPanelModel(QObject *parent) : WaypointsPanelModel(NavDataStore::shared(), parent) {}

WaypointsPanelModel::WaypointsPanelModel(NavDataStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_store, &NavDataStore::libraryChanged, this, &WaypointsPanelModel::subtitleChanged);
}

QString WaypointsPanelModel::subtitle() const
{
    return QString::number(m_store.library().waypoints.size()) + QStringLiteral(" repère(s)");
}

void WaypointsPanelModel::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    Q_EMIT importingChanged();
}

void WaypointsPanelModel::noteImported(int count)
{
    m_feedback = QString::number(count) + QStringLiteral(" waypoint(s) importé(s).");
    Q_EMIT feedbackChanged();
    // Closing comes last, so whoever reacts to importingChanged already reads the new message.
    setImporting(false);
}
