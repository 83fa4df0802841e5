#include "Engine/ChartStore.h"
#include "Engine/EngineScheme.h"
#include "Engine/MapEngine.h"

MapEngine::Origin MapEngine::defaultOrigin()
{
    EngineScheme &scheme = EngineScheme::shared();
    // The program's chart store answers the origin's "/charts/" routes and tells every page
    // which charts it can draw.
    static const bool chartsTold = [] {
        ChartStore &charts = ChartStore::shared();
        setCatalogueSource([&charts] {
            return Catalogue{charts.indexRevision(), QStringList(charts.downloaded().begin(), charts.downloaded().end()),
                             charts.acceptedTerms()};
        });
        return true;
    }();
    (void)chartsTold;
    return {scheme.url(QStringLiteral("/engine/map.html")), [&scheme](const QUrl &url) { return scheme.isOwnUrl(url); },
            scheme.requestAuthorizer()};
}
