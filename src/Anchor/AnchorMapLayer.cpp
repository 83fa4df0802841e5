#include "Anchor/AnchorMapLayer.h"

#include "Anchor/AnchorWatch.h"
#include "Engine/MapEngine.h"

AnchorMapLayer::AnchorMapLayer(QObject *parent)
    : AnchorMapLayer(AnchorWatch::shared(), parent)
{
}

AnchorMapLayer::AnchorMapLayer(AnchorWatch &watch, QObject *parent)
    : QObject(parent)
    , m_watch(&watch)
{
}

void AnchorMapLayer::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    if (engine && m_watch)
        m_watch->attach(engine);
    Q_EMIT engineChanged();
}
