/*
 * An invisible, disabled item whose completion calls MapEngine::services() for its effect,
 * discarding the result.
 */
#include "Engine/EngineServiceHost.h"

#include "Engine/MapEngine.h"

EngineServiceHost::EngineServiceHost(QQuickItem *parent)
    : QQuickItem(parent)
{
    setEnabled(false);
    setVisible(false);
}

void EngineServiceHost::componentComplete()
{
    QQuickItem::componentComplete();
    (void)MapEngine::services();
}
