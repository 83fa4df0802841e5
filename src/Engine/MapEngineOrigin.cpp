#include "Engine/ChartStore.h"
#include "Engine/EngineScheme.h"
#include "Engine/MapEngine.h"

MapEngine::Origin MapEngine::defaultOrigin()
{
    EngineScheme &scheme = EngineScheme::shared();
    (void)ChartStore::shared(); // answers the origin's "/charts/" routes
    return {scheme.url(QStringLiteral("/engine/map.html")), [&scheme](const QUrl &url) { return scheme.isOwnUrl(url); },
            scheme.requestAuthorizer()};
}
