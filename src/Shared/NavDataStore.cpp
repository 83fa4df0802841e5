#include "Shared/NavDataStore.h"

#include "Core/APIClient.h"
#include "Core/JSONEncode.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"
#include "Shared/NavSyncMerge.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The parts of the older cache form, which kept a kind's document and its record in two files.
const QString kDocPart = QStringLiteral("doc");
const QString kMetaPart = QStringLiteral("meta");

/** What the cache file of a kind holds. */
template<typename Document>
struct CachedKind
{
    Document document;
    /** The server copy the document was last reconciled with. */
    std::optional<Document> base;
    NavDataStore::Meta meta;

    static CachedKind decode(const JSONDecode::Object &o)
    {
        return {o.required<Document>("document"), o.optional<Document>("base"), o.required<NavDataStore::Meta>("meta")};
    }
    [[nodiscard]] JSONValue toJSON() const
    {
        return JSONEncode::object({{"document", document}, {"base", base}, {"meta", meta}});
    }
};

/** The value of a cache file; none when it is missing or does not decode. */
template<typename T>
std::optional<T> readCached(const QString &path)
{
    const std::optional<QByteArray> bytes = CacheWriter::shared().read(path);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<T>(*bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

/** True when the document can be written: the writer gives "null" for a tree holding a number that is not finite. */
template<typename Document>
bool encodes(const Document &document)
{
    return document.toJSON().data() != "null";
}

/** The latest change time among the library's route plans and zones with `id`; none when they carry none. */
std::optional<qint64> libraryChangeTime(const WaypointLibrary &library, const QString &id)
{
    std::optional<qint64> latest;
    const auto note = [&](const auto &elements) {
        if (!elements)
            return;
        for (const auto &element : *elements) {
            if (element.id == id)
                latest = std::max(latest.value_or(element.updatedAt), element.updatedAt);
        }
    };
    note(library.routes);
    note(library.zones);
    return latest;
}

/**
 * The time a deletion is stamped with: now, or 1 ms after the element's own change time when
 * that is later (a device whose clock runs ahead touched it), so the deletion always wins.
 */
qint64 deletionTime(qint64 now, std::optional<qint64> changedAt)
{
    return changedAt && *changedAt < std::numeric_limits<qint64>::max() ? std::max(now, *changedAt + 1) : now;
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
    m_meta.clear();
    m_unsaved.clear();
    m_legacy.clear();
    loadKind<WaypointsSyncDocument>(Kind::waypoints);
    loadKind<NavigationRoutesSyncDocument>(Kind::navigation_routes);
}

template<typename Document>
void NavDataStore::loadKind(Kind kind)
{
    // A file that exists but does not read leaves the kind with no record: its local copy is
    // unknown, so the next sync takes the server's copy and never pushes this one over it. The
    // file is moved aside whole, out of the way of the next write: it may hold unsent edits.
    std::optional<CachedKind<Document>> cached;
    if (const std::optional<QByteArray> bytes = CacheWriter::shared().read(cachePath(kind, kStatePart))) {
        try {
            cached = JSONDecode::decode<CachedKind<Document>>(*bytes);
        } catch (const JSONDecodeError &) {
            (void)CacheFile::setAside(cachePath(kind, kStatePart));
            cached = CachedKind<Document>{};
        }
    } else {
        // The older form: a document without its record may hold an edit whose dirty mark
        // never reached its own file, so it is merged, never replaced; a record without its
        // document is no record. There is no base: shared elements keep the local version.
        const std::optional<Document> document = readCached<Document>(cachePath(kind, kDocPart));
        const std::optional<Meta> meta = readCached<Meta>(cachePath(kind, kMetaPart));
        if (QFileInfo::exists(cachePath(kind, kDocPart)) || QFileInfo::exists(cachePath(kind, kMetaPart)))
            m_legacy.insert(kind);
        if (document) {
            cached = CachedKind<Document>{*document, std::nullopt,
                                          meta.value_or(Meta{std::nullopt, m_scope != kAnonymousScope})};
            m_meta[kind] = cached->meta;
        }
        if (!cached)
            cached = CachedKind<Document>{};
        baseOf<Document>() = std::nullopt;
        adopt(cached->document);
        return;
    }
    if (cached->meta != Meta{})
        m_meta[kind] = cached->meta;
    baseOf<Document>() = std::move(cached->base);
    adopt(cached->document);
}

void NavDataStore::persist(Kind kind)
{
    const Meta record = meta(kind);
    const QByteArray bytes =
        kind == Kind::waypoints
            ? CachedKind<WaypointsSyncDocument>{waypointsDocument(), m_waypointsBase, record}.toJSON().data()
            : CachedKind<NavigationRoutesSyncDocument>{routesDocument(), m_routesBase, record}.toJSON().data();
    if (bytes == "null") {
        onWritten(kind, AtomicFile::WriteError::Failed, {});
        return;
    }
    // The older files go once the new one is on disk; their paths are taken now, with the scope.
    const QStringList legacy =
        m_legacy.count(kind) != 0 ? QStringList{cachePath(kind, kDocPart), cachePath(kind, kMetaPart)} : QStringList{};
    const Generation::Ticket ticket = m_generation.ticket();
    const auto written = [this, kind, ticket, legacy](AtomicFile::WriteError error) {
        if (m_generation.isCurrent(ticket))
            onWritten(kind, error, legacy); // else written for the scope before a sign-in or sign-out
    };
    CacheWriter::shared().write(cachePath(kind, kStatePart), bytes, this, written);
}

void NavDataStore::onWritten(Kind kind, AtomicFile::WriteError error, const QStringList &legacy)
{
    if (error != AtomicFile::WriteError::None) {
        // The change stays in memory, pending, and is written again at the next edit or run.
        m_unsaved.insert(kind);
        setSaveError(AtomicFile::failureText(error, kWriteFailedText));
        return;
    }
    m_unsaved.erase(kind);
    if (m_legacy.erase(kind) != 0) {
        for (const QString &path : legacy)
            CacheWriter::shared().remove(path);
    }
    if (m_unsaved.empty())
        setSaveError(std::nullopt);
}

void NavDataStore::saveMeta(Kind kind, Meta meta)
{
    m_meta[kind] = meta;
    persist(kind);
}

void NavDataStore::retryFailedWrites()
{
    for (const Kind kind : std::set<Kind>(m_unsaved))
        persist(kind);
}

void NavDataStore::setSaveError(std::optional<QString> text)
{
    if (m_saveError == text)
        return;
    m_saveError = std::move(text);
    Q_EMIT saveErrorChanged();
}

bool NavDataStore::isEmpty(Kind kind) const
{
    if (kind == Kind::waypoints)
        return m_library.isEmptyForSync() && m_deletedWaypoints.empty();
    return m_activeRoutes.empty() && m_deletedRoutes.empty();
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

bool NavDataStore::updateLibrary(const LibraryEdit &edit)
{
    WaypointLibrary next = m_library;
    edit(next);
    const QSet<QString> after = next.allIds();
    const qint64 now = nowMs();
    TombstoneMap deleted = m_deletedWaypoints;
    for (const QString &id : m_library.allIds()) {
        if (!after.contains(id))
            deleted[id] = deletionTime(now, libraryChangeTime(m_library, id));
    }
    WaypointsSyncDocument document{std::move(next), NavSyncMerge::merge({deleted})};
    if (!encodes(document)) {
        setSaveError(kInvalidNumberText);
        return false;
    }
    m_deletedWaypoints = std::move(document.deleted);
    setLibrary(std::move(document.library));
    // The dirty mark goes into the same file write as the edit.
    markDirty(Kind::waypoints);
    persist(Kind::waypoints);
    return true;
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

bool NavDataStore::saveRoutes(std::vector<ActiveNavigationRoute> routes, TombstoneMap deleted)
{
    if (qsizetype(routes.size()) > NavigationRoutesSyncDocument::kMaxRoutes)
        routes.resize(size_t(NavigationRoutesSyncDocument::kMaxRoutes));
    NavigationRoutesSyncDocument document{std::move(routes), std::move(deleted)};
    if (!encodes(document)) {
        setSaveError(kInvalidNumberText);
        return false;
    }
    m_deletedRoutes = std::move(document.deleted);
    setActiveRoutes(std::move(document.routes));
    markDirty(Kind::navigation_routes);
    persist(Kind::navigation_routes);
    return true;
}

bool NavDataStore::sendRoute(const ActiveNavigationRoute &route)
{
    std::vector<ActiveNavigationRoute> routes{route};
    for (const ActiveNavigationRoute &other : m_activeRoutes) {
        if (other.id != route.id)
            routes.push_back(other);
    }
    if (!saveRoutes(std::move(routes), m_deletedRoutes))
        return false;
    Q_EMIT routeSent(route.id);
    return true;
}

void NavDataStore::removeRoute(const QString &id)
{
    std::optional<qint64> createdAt;
    std::vector<ActiveNavigationRoute> routes;
    for (const ActiveNavigationRoute &route : m_activeRoutes) {
        if (route.id != id)
            routes.push_back(route);
        else
            createdAt = std::max(createdAt.value_or(route.createdAt), route.createdAt);
    }
    TombstoneMap deleted = m_deletedRoutes;
    deleted[id] = deletionTime(nowMs(), createdAt);
    saveRoutes(std::move(routes), NavSyncMerge::merge({deleted}));
}

void NavDataStore::renameRoute(const QString &id, const QString &name)
{
    std::vector<ActiveNavigationRoute> routes = m_activeRoutes;
    for (ActiveNavigationRoute &route : routes) {
        if (route.id == id)
            route.name = name;
    }
    saveRoutes(std::move(routes), m_deletedRoutes);
}
