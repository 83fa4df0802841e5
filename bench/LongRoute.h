#pragma once
// A long active route for the navigation benchmarks: `count` points from Brest towards Horta,
// one every 5 minutes from ten days ago, with the wind, speeds and sail of a detailed routing.
#include "Core/Clock.h"
#include "Shared/ActiveNavigationRoute.h"

inline ActiveNavigationRoute benchLongRoute(int count)
{
    ActiveNavigationRoute route;
    route.id = QStringLiteral("bench");
    route.name = QStringLiteral("Brest → Horta");
    const QDateTime start = Clock::shared().now().addSecs(-3600LL * 24 * 10);
    for (int i = 0; i < count; ++i) {
        NavigationRouteWaypoint p;
        p.name = QStringLiteral("Isochrone %1").arg(i + 1);
        p.lat = 48.3 - i * 0.002;
        p.lng = -4.6 - i * 0.005;
        p.eta = start.addSecs(300LL * i).toString(Qt::ISODateWithMs);
        p.headingDeg = 240;
        p.sogKn = 6;
        p.stwKn = 6.2;
        p.twsKn = 14;
        p.twaDeg = -110;
        p.twdFromDeg = 10;
        p.sail = QStringLiteral("Génois");
        route.waypoints.push_back(p);
    }
    route.origin = {48.3, -4.6, QStringLiteral("Brest")};
    route.destination = {route.waypoints.back().lat, route.waypoints.back().lng, QStringLiteral("Horta")};
    return route;
}
