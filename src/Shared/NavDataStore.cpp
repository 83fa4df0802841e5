#include "Shared/NavDataStore.h"

#include "Core/APIClient.h"
#include "Core/JSONEncode.h"
#include "Shared/CacheFile.h"
#include "Shared/NavSyncMerge.h"

#include <QtGui/QGuiApplication>

namespace {

const QString kDocPart = QStringLiteral("doc");
const QString kMetaPart = QStringLiteral("meta");

/** The document of a cache entry; none when it is missing or does not decode. */
template<typename Document>
std::optional<Document> readDocument(const QString &path)
{
    const std::optional<QByteArray> bytes = CacheFile::read(path);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<Document>(*bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt; // the unreadable entry stays until the next write replaces it
    }
}

} // namespace

NavDataStore::Meta NavDataStore::Meta::decode(const JSONDecode::Object &o)
{
    return {o.optional<qint64>("revision"), o.required<bool>("dirty")};
}

JSONValue NavDataStore::Meta::toJSON() const
{
    return JSONEncode::object({{"revision", revision}, {"dirty", dirty}});
}

NavDataStore::NavDataStore(Services services, QObject *parent)
    : QObject(parent)
    , m_client(services.client)
    , m_clock(services.clock)
    , m_currentUser(std::move(services.currentUser))
    , m_cacheFolder(std::move(services.cacheFolder))
{
    load(kAnonymousScope);
}

NavDataStore &NavDataStore::shared()
{
    static UserSource *source = new UserSource();
    static NavDataStore *instance = new NavDataStore(
        Services{APIClient::shared(), Clock::shared(),
                 [] { return *source ? (*source)() : std::nullopt; }, CacheFile::dataFolder(QStringLiteral("navdata"))});
    return *instance;
}

void NavDataStore::install(const StartRegistration &onStart, const ResetRegistration &onReset, UserSource currentUser)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    NavDataStore &store = shared();
    store.m_currentUser = std::move(currentUser);
    onStart([](QString) -> QCoro::Task<> { co_await NavDataStore::shared().sync(); });
    onReset([] { NavDataStore::shared().reset(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &store, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                NavDataStore::shared().syncSoon(kActivationSyncDelay);
        });
    }
}

NavDataStore::Meta NavDataStore::meta(Kind kind) const
{
    const auto found = m_meta.find(kind);
    return found == m_meta.end() ? Meta{} : found->second;
}

QString NavDataStore::rawValue(Kind kind)
{
    return kind == Kind::waypoints ? QStringLiteral("waypoints") : QStringLiteral("navigation_routes");
}

QString NavDataStore::key(Kind kind, const QString &part) const
{
    return u"pl.navdata."_qs + part + u'.' + rawValue(kind) + u'.' + m_scope;
}

QString NavDataStore::cachePath(Kind kind, const QString &part) const
{
    // The scope comes from the server: it names a folder only once made safe.
    return m_cacheFolder + u'/' + CacheFile::safeName(m_scope) + u'/' + part + u'.' + rawValue(kind) + u".json";
}

void NavDataStore::load(const QString &scope)
{
    m_scope = scope;
    m_generation.bump(); // a result still in flight belongs to the previous scope
    std::optional<WaypointsSyncDocument> waypoints = readDocument<WaypointsSyncDocument>(cachePath(Kind::waypoints, kDocPart));
    m_deletedWaypoints = waypoints ? waypoints->deleted : TombstoneMap{};
    setLibrary(waypoints ? std::move(waypoints->library) : WaypointLibrary());
    std::optional<NavigationRoutesSyncDocument> routes =
        readDocument<NavigationRoutesSyncDocument>(cachePath(Kind::navigation_routes, kDocPart));
    m_deletedRoutes = routes ? routes->deleted : TombstoneMap{};
    setActiveRoutes(routes ? std::move(routes->routes) : std::vector<ActiveNavigationRoute>{});
    m_meta.clear();
    for (const Kind kind : kKinds) {
        if (std::optional<Meta> record = readDocument<Meta>(cachePath(kind, kMetaPart)))
            m_meta[kind] = *record;
    }
}

void NavDataStore::persist(Kind kind)
{
    const JSONValue json = kind == Kind::waypoints ? waypointsDocument().toJSON() : routesDocument().toJSON();
    if (const QByteArray bytes = json.data(); bytes != "null")
        CacheFile::write(cachePath(kind, kDocPart), bytes);
}

void NavDataStore::saveMeta(Kind kind, Meta meta)
{
    m_meta[kind] = meta;
    CacheFile::write(cachePath(kind, kMetaPart), meta.toJSON().data());
}

bool NavDataStore::isEmpty(Kind kind) const
{
    if (kind == Kind::waypoints)
        return m_library.isEmptyForSync() && m_deletedWaypoints.empty();
    return m_activeRoutes.empty() && m_deletedRoutes.empty();
}

JSONValue NavDataStore::localJSON(Kind kind) const
{
    return kind == Kind::waypoints ? encode(waypointsDocument()) : encode(routesDocument());
}

JSONValue NavDataStore::encode(const WaypointsSyncDocument &document)
{
    return JSONValue::from(document.toJSON().data()).value_or(JSONValue());
}

JSONValue NavDataStore::encode(const NavigationRoutesSyncDocument &document)
{
    return JSONValue::from(document.toJSON().data()).value_or(JSONValue());
}

WaypointsSyncDocument NavDataStore::waypointsDocument() const
{
    return {m_library, m_deletedWaypoints};
}

NavigationRoutesSyncDocument NavDataStore::routesDocument() const
{
    return {m_activeRoutes, m_deletedRoutes};
}

void NavDataStore::adopt(const WaypointsSyncDocument &document)
{
    m_deletedWaypoints = document.deleted;
    setLibrary(document.library);
}

void NavDataStore::adopt(const NavigationRoutesSyncDocument &document)
{
    m_deletedRoutes = document.deleted;
    setActiveRoutes(document.routes);
}

void NavDataStore::setLibrary(WaypointLibrary library)
{
    if (m_library == library)
        return;
    m_library = std::move(library);
    Q_EMIT libraryChanged();
}

void NavDataStore::setActiveRoutes(std::vector<ActiveNavigationRoute> routes)
{
    if (m_activeRoutes == routes)
        return;
    m_activeRoutes = std::move(routes);
    Q_EMIT activeRoutesChanged();
}

qint64 NavDataStore::nowMs() const
{
    return m_clock.epochMs();
}

void NavDataStore::updateLibrary(const LibraryEdit &edit)
{
    WaypointLibrary next = m_library;
    edit(next);
    const QSet<QString> after = next.allIds();
    const qint64 now = nowMs();
    for (const QString &id : m_library.allIds()) {
        if (!after.contains(id))
            m_deletedWaypoints[id] = now;
    }
    m_deletedWaypoints = NavSyncMerge::merge({m_deletedWaypoints});
    setLibrary(std::move(next));
    persist(Kind::waypoints);
    markDirty(Kind::waypoints);
}

std::optional<SavedWaypoint> NavDataStore::activeWaypoint() const
{
    for (const SavedWaypoint &waypoint : m_library.waypoints) {
        if (waypoint.active)
            return waypoint;
    }
    return std::nullopt;
}

std::optional<QString> NavDataStore::activeWaypointId() const
{
    const std::optional<SavedWaypoint> waypoint = activeWaypoint();
    return waypoint ? std::optional(waypoint->id) : std::nullopt;
}

void NavDataStore::setActiveWaypointId(const std::optional<QString> &id)
{
    updateLibrary([id](WaypointLibrary &library) { library = library.activating(id); });
}

void NavDataStore::saveRoutes(std::vector<ActiveNavigationRoute> routes)
{
    if (qsizetype(routes.size()) > NavigationRoutesSyncDocument::kMaxRoutes)
        routes.resize(size_t(NavigationRoutesSyncDocument::kMaxRoutes));
    setActiveRoutes(std::move(routes));
    persist(Kind::navigation_routes);
    markDirty(Kind::navigation_routes);
}

void NavDataStore::sendRoute(const ActiveNavigationRoute &route)
{
    std::vector<ActiveNavigationRoute> routes{route};
    for (const ActiveNavigationRoute &other : m_activeRoutes) {
        if (other.id != route.id)
            routes.push_back(other);
    }
    saveRoutes(std::move(routes));
}

void NavDataStore::removeRoute(const QString &id)
{
    m_deletedRoutes[id] = nowMs();
    m_deletedRoutes = NavSyncMerge::merge({m_deletedRoutes});
    std::vector<ActiveNavigationRoute> routes;
    for (const ActiveNavigationRoute &route : m_activeRoutes) {
        if (route.id != id)
            routes.push_back(route);
    }
    saveRoutes(std::move(routes));
}

void NavDataStore::renameRoute(const QString &id, const QString &name)
{
    std::vector<ActiveNavigationRoute> routes = m_activeRoutes;
    for (ActiveNavigationRoute &route : routes) {
        if (route.id == id)
            route.name = name;
    }
    saveRoutes(std::move(routes));
}
