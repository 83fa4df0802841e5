/*
 * Builds what the navigation layer tests run on: a regular route, an engine that stands in for the
 * map page, and a store, route state and layer wired together. Events enter through
 * RecordingEngine::post and drawings come back through the page call into sent and data. The
 * fixture attaches no engine itself, and its add helpers change the store alone, so a test
 * attaches one and calls flush() before it looks at what was drawn.
 */
#include "NavLayerFixture.h"

#include "Shared/CacheFile.h"
#include "Waypoints/WaypointDraft.h"

#include <QtCore/QSettings>

ActiveNavigationRoute eastboundRoute(const QString &id, int count, qint64 startMs)
{
    ActiveNavigationRoute route;
    route.id = id;
    route.name = u"Route "_qs + id;
    route.createdAt = startMs;
    for (int i = 0; i < count; ++i) {
        NavigationRouteWaypoint point;
        point.name = QString::asprintf("WP %02d", i + 1);
        point.lat = 47;
        point.lng = -4 + 0.1 * i;
        // The cast makes the product 64-bit: as int, 3,600,000 ms per point would overflow from i
        // = 597 on.
        point.eta = QDateTime::fromMSecsSinceEpoch(startMs + qint64(i) * 3'600'000, Qt::UTC).toString(Qt::ISODateWithMs);
        point.headingDeg = 90;
        point.sogKn = 4;
        route.waypoints.push_back(point);
    }
    route.origin = {47, -4, u"Départ"_qs};
    route.destination = {47, -4 + 0.1 * (count - 1), u"Arrivée"_qs};
    return route;
}

RecordingEngine::RecordingEngine(const QString &name)
    : engine(name)
{
    // Calls other than "setOverlay" are answered with true as well but leave no record.
    engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
        if (function == QLatin1String("setOverlay")) {
            const QString id = arguments["id"]->asString().value_or(QString());
            sent.append(id);
            data[id] = *arguments["data"];
            // Runs after sent and data are updated and before the reply, so a callback can change
            // things while the engine still waits for this overlay.
            if (onSend)
                onSend(id);
        }
        co_return JSONValue(true);
    });
    engine.setReady(true);
}

void RecordingEngine::post(const QString &type, JSONValue::Object body)
{
    // Set last, so it replaces any "type" already in the body.
    body[QStringLiteral("type")] = type;
    engine.postFromPage(QString::fromUtf8(JSONValue(std::move(body)).data()));
}

NavLayerFixture::NavLayerFixture()
{
    // Cleared before the route state is built and again after it is destroyed, so one test's saved
    // state can't reach the next.
    QSettings().remove(NavRouteState::kSettingsKey);
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together give each test its own cache folder.
    store = std::make_unique<NavDataStore>(NavDataStore::Services{
        client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; },
        CacheFile::dataFolder(CacheFile::safeName(QString::fromUtf8(info->test_suite_name()) + u'-'
                                                  + QString::fromUtf8(info->name())))});
    // The boat is read through the callback at each call, so a test may change it at any time. The
    // relaunch is a stub that notes the route id and request and hands the route back unchanged.
    routes = std::make_unique<NavRouteState>(NavRouteState::Services{
        *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); },
        [this](ActiveNavigationRoute route, JSONValue request, QString, CancelToken) -> QCoro::Task<RouteRelauncher::Outcome> {
            relaunchCalls.emplace_back(route.id, request);
            co_return RouteRelauncher::Outcome{route, 0, true, {}};
        },
        {}});
    layer = std::make_unique<NavDataLayer>(NavDataLayer::Services{*store, *routes, Clock::shared(), [this] { return boat; }});
}

NavLayerFixture::~NavLayerFixture()
{
    layer.reset();
    routes.reset();
    store.reset();
    QSettings().remove(NavRouteState::kSettingsKey);
}

void NavLayerFixture::flush()
{
    TestAsync::spin();
}

void NavLayerFixture::addWaypoint(const QString &id, double lat, double lng, bool active)
{
    store->updateLibrary([&](WaypointLibrary &library) {
        SavedWaypoint waypoint{id, u"Point "_qs + id, lat, lng};
        waypoint.active = active;
        library.waypoints.push_back(waypoint);
    });
}

void NavLayerFixture::addZone(const QString &id, const QString &name)
{
    store->updateLibrary([&](WaypointLibrary &library) {
        ExclusionZone zone;
        zone.id = id;
        zone.name = name;
        zone.points = {{47.0, -3.0}, {47.2, -3.0}, {47.2, -3.3}};
        zone.updatedAt = 1;
        library.zones->push_back(zone);
    });
}
