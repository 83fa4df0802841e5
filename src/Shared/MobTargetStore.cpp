/*
 * Holds one optional target and announces only real changes: setting an equal target again returns
 * before the signal.
 */
#include "Shared/MobTargetStore.h"

MobTargetStore::MobTargetStore(QObject *parent)
    : QObject(parent)
{
}

MobTargetStore &MobTargetStore::shared()
{
    static auto *store = new MobTargetStore();
    return *store;
}

void MobTargetStore::setTarget(const std::optional<MobTarget> &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}
