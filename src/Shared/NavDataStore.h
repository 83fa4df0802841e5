#pragma once

#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/NavigationRoutesSyncDocument.h"
#include "Shared/TombstoneMap.h"
#include "Shared/WaypointLibrary.h"
#include "Shared/WaypointsSyncDocument.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

class APIClient;

/**
 * The navigation data of the program: the waypoint library and the active routes with their
 * deletion tombstones, cached on the device per account (the scope: the signed-in user's
 * id, or "anonymous"), and kept in step with the account server as the two revisioned
 * documents "waypoints" and "navigation_routes". Each kind lives in one atomic cache file
 * holding the document, the server copy it was last reconciled with (the base of the
 * three-way merge) and its revision record, so a crash never separates an edit from its
 * dirty mark. Edits are cached at once (written off the main thread by `CacheWriter`) and
 * marked dirty; a sync runs 1.5 s after the last edit, 0.25 s after the application becomes
 * active and every 60 s while a user is signed in, one run at a time. A failed or
 * conflicting sync never discards a local change: dirty
 * documents are merged three ways, a cache that does not read takes the server copy and is
 * never pushed over it, and a result that arrives after the scope changed is dropped. Main
 * thread only.
 */
class NavDataStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastSyncError READ lastSyncErrorText NOTIFY lastSyncErrorChanged)
    Q_PROPERTY(QString saveError READ saveErrorText NOTIFY saveErrorChanged)
    Q_PROPERTY(QString activeWaypointId READ activeWaypointIdText NOTIFY libraryChanged)

public:
    /** The two synced documents, in the order a sync run handles them. */
    enum class Kind { waypoints, navigation_routes };
    static constexpr std::array<Kind, 2> kKinds{Kind::waypoints, Kind::navigation_routes};

    /** The revision record of one kind: the server revision last reconciled, and unacknowledged local changes. */
    struct Meta
    {
        std::optional<qint64> revision;
        bool dirty = false;

        static Meta decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Meta &, const Meta &) = default;
    };

    /** The signed-in user's id, or none when nobody is signed in. */
    using UserSource = std::function<std::optional<QString>()>;
    /** A change of the library, made in place on a copy. */
    using LibraryEdit = std::function<void(WaypointLibrary &)>;
    /** A session start hook: awaited with the vessel id when a session begins. */
    using StartHook = std::function<QCoro::Task<>(QString vesselId)>;
    /** Registers a start hook with the session. */
    using StartRegistration = std::function<void(StartHook)>;

    /** What a store works with; tests pass their own client, clock and cache folder. */
    struct Services
    {
        APIClient &client;
        Clock &clock;
        UserSource currentUser;
        /** Holds one folder per scope. */
        QString cacheFolder;
    };

    static constexpr std::chrono::milliseconds kEditSyncDelay{1500};
    static constexpr std::chrono::milliseconds kActivationSyncDelay{250};
    static constexpr std::chrono::milliseconds kPollInterval{60'000};
    /** Below this delay a requested sync queues both kinds. */
    static constexpr std::chrono::milliseconds kFullSyncBelow{1000};
    static constexpr int kMaxWrites = 4;
    static constexpr double kReadTimeout = 20;
    static constexpr double kWriteTimeout = 30;
    static inline const QString kAnonymousScope = QStringLiteral("anonymous");
    /** The cache part holding a kind's document, base copy and revision record as one file. */
    static inline const QString kStatePart = QStringLiteral("state");
    static inline const QString kWriteFailedText =
        QStringLiteral("Impossible d'enregistrer les données de navigation sur cet appareil.");
    static inline const QString kInvalidNumberText =
        QStringLiteral("Modification refusée : elle contient une valeur numérique invalide.");
    static inline const QString kUnwritableDocumentText =
        QStringLiteral("Les données de navigation contiennent une valeur invalide : elles ne sont pas envoyées.");

    /** Loads the "anonymous" scope from the cache; syncing stays stopped until sync(). */
    explicit NavDataStore(Services services, QObject *parent = nullptr);

    /** The program's instance, created on first use; its user comes from setCurrentUser(). */
    [[nodiscard]] static NavDataStore &shared();

    /** Where the store learns the signed-in user's id; the program sets it once at start-up. */
    void setCurrentUser(UserSource currentUser) { m_currentUser = std::move(currentUser); }

    /**
     * Once per process, before any window: hands `onStart` the session start hook that awaits
     * shared().sync(), registers with the account store the sign-out handler that resets the
     * store, the route state's open detail and recalculation and the map's editing, and asks
     * for a sync 0.25 s after each activation of the application. Later calls do nothing.
     * Defined with the navigation data layer (Waypoints/NavDataInstall.cpp), which it resets.
     */
    static void install(const StartRegistration &onStart);

    // State.
    [[nodiscard]] const WaypointLibrary &library() const { return m_library; }
    /** Newest first, at most 40. */
    [[nodiscard]] const std::vector<ActiveNavigationRoute> &activeRoutes() const { return m_activeRoutes; }
    [[nodiscard]] bool isSyncing() const { return m_isSyncing; }
    /** The French text of the error that ended the sync of the last failed kind. */
    [[nodiscard]] const std::optional<QString> &lastSyncError() const { return m_lastSyncError; }
    [[nodiscard]] QString lastSyncErrorText() const { return m_lastSyncError.value_or(QString()); }
    /**
     * The French text of the last edit refused or the last cache write that failed; cleared
     * by the next successful write. A change whose write failed stays pending in memory and
     * its write is retried at the next edit and at each sync run.
     */
    [[nodiscard]] const std::optional<QString> &saveError() const { return m_saveError; }
    [[nodiscard]] QString saveErrorText() const { return m_saveError.value_or(QString()); }
    [[nodiscard]] const QString &scope() const { return m_scope; }
    [[nodiscard]] const TombstoneMap &deletedWaypoints() const { return m_deletedWaypoints; }
    [[nodiscard]] const TombstoneMap &deletedRoutes() const { return m_deletedRoutes; }
    /** The kind's revision record; no revision and clean when it has none. */
    [[nodiscard]] Meta meta(Kind kind) const;
    /** The raw value of a kind: its name on the wire and in the cache. */
    [[nodiscard]] static QString rawValue(Kind kind);
    /** "pl.navdata." + part + "." + kind + "." + scope: names the cache entry of a kind in this scope. */
    [[nodiscard]] QString key(Kind kind, const QString &part) const;
    /** The file holding the cache entry `key(kind, part)`, in the scope's own folder. */
    [[nodiscard]] QString cachePath(Kind kind, const QString &part) const;

    // Sync.
    /** Loads the signed-in user's scope, starts syncing and runs a full sync; never throws. */
    QCoro::Task<> sync();
    /** Runs a sync after `delay` (both kinds when under 1 s), replacing a request still waiting; nothing while stopped. */
    void syncSoon(Clock::Duration delay);
    /** Sign-out: stops syncing and shows the "anonymous" data; the account's cache stays. */
    void reset();

    // Edits: each is cached at once and, while signed in, marked for the next upload.
    /**
     * Applies `edit` to a copy of the library; every id it made disappear gets a tombstone,
     * stamped at least 1 ms after the element's own change time. An edit whose result holds
     * a number that is not finite is refused: nothing changes, saveError() tells why, false.
     */
    bool updateLibrary(const LibraryEdit &edit);
    /** The first waypoint that is active, in library order. */
    [[nodiscard]] std::optional<SavedWaypoint> activeWaypoint() const;
    [[nodiscard]] std::optional<QString> activeWaypointId() const;
    [[nodiscard]] QString activeWaypointIdText() const { return activeWaypointId().value_or(QString()); }
    /** Makes the waypoint `id` the only active one; none for an unknown or absent id. */
    void setActiveWaypointId(const std::optional<QString> &id);
    /**
     * Puts `route` first, replacing a route with its id; the 41st route is dropped. Refused as
     * updateLibrary() refuses. A route taken tells `routeSent`.
     */
    bool sendRoute(const ActiveNavigationRoute &route);
    /** Removes the route `id` and records its tombstone (after the route's `createdAt`), also when no route has it. */
    void removeRoute(const QString &id);
    /** Renames the route `id`; the name is kept as given. */
    void renameRoute(const QString &id, const QString &name);

    /** The current wall time in Unix epoch ms, from the store's clock. */
    [[nodiscard]] qint64 nowMs() const;
    /** The document's content as sent to the server; null when it cannot be written. */
    [[nodiscard]] static JSONValue encode(const WaypointsSyncDocument &document);
    [[nodiscard]] static JSONValue encode(const NavigationRoutesSyncDocument &document);

Q_SIGNALS:
    void libraryChanged();
    void activeRoutesChanged();
    /** `sendRoute` put the route `id` first: a routing or a recalculation handed it over to be sailed. */
    void routeSent(const QString &id);
    void isSyncingChanged();
    void lastSyncErrorChanged();
    void saveErrorChanged();
    /** A sync run ended. */
    void synced();
    /** The run under way ended; a run() that joined it resumes. Internal. */
    void runEnded();

private:
    struct Remote
    {
        JSONValue json;
        qint64 revision = 0;
    };
    /** Thrown inside a run when the scope changed under it: its result belongs to no one now. */
    struct StaleResult
    {
    };
    /** Thrown inside a run when a document does not encode: it is never pushed. */
    struct UnwritableDocument
    {
    };
    enum class Outcome { Done, Conflict };

    // Cache (NavDataStore.cpp).
    void load(const QString &scope);
    template<typename Document>
    void loadKind(Kind kind);
    /**
     * Queues the kind's document, base and record as one file on the cache writer; saveError()
     * tells when that write (or the encoding) fails.
     */
    void persist(Kind kind);
    /** Takes in the result of the kind's newest write; `legacy` names the older files it replaces. */
    void onWritten(Kind kind, AtomicFile::WriteError error, const QStringList &legacy);
    void saveMeta(Kind kind, Meta meta);
    /** Writes again the kinds whose last write failed. */
    void retryFailedWrites();
    void setSaveError(std::optional<QString> text);
    [[nodiscard]] bool isEmpty(Kind kind) const;
    [[nodiscard]] WaypointsSyncDocument waypointsDocument() const;
    [[nodiscard]] NavigationRoutesSyncDocument routesDocument() const;
    void adopt(const WaypointsSyncDocument &document);
    void adopt(const NavigationRoutesSyncDocument &document);
    void setLibrary(WaypointLibrary library);
    void setActiveRoutes(std::vector<ActiveNavigationRoute> routes);
    bool saveRoutes(std::vector<ActiveNavigationRoute> routes, TombstoneMap deleted);

    template<typename Document>
    [[nodiscard]] std::optional<Document> &baseOf()
    {
        if constexpr (std::is_same_v<Document, WaypointsSyncDocument>)
            return m_waypointsBase;
        else
            return m_routesBase;
    }
    template<typename Document>
    [[nodiscard]] Document localDocument() const
    {
        if constexpr (std::is_same_v<Document, WaypointsSyncDocument>)
            return waypointsDocument();
        else
            return routesDocument();
    }

    // Sync cycle (NavDataStoreSync.cpp).
    void markDirty(Kind kind);
    void startPolling();
    QCoro::Task<> debounced(Clock::Duration delay, CancelToken cancel);
    QCoro::Task<> polling(CancelToken cancel);
    QCoro::Task<> run();
    QCoro::Task<> runPasses();
    template<typename Document>
    QCoro::Task<> syncKind(Kind kind, Generation::Ticket ticket);
    /**
     * Reconciles the local document with the server's: adopts the result locally and gives
     * the document to write, or none when the server already holds it (or holds an
     * unreadable copy while nothing local waits).
     */
    template<typename Document>
    std::optional<Document> reconcile(Kind kind, const Remote &remote);
    template<typename Document>
    QCoro::Task<Outcome> write(Kind kind, Document document, qint64 baseRevision, std::optional<qint64> knownRevision,
                               Generation::Ticket ticket);
    QCoro::Task<std::optional<Remote>> pull(Kind kind);
    QCoro::Task<std::optional<qint64>> push(Kind kind, JSONValue json, qint64 baseRevision);
    void ensureCurrent(const QPointer<NavDataStore> &self, Generation::Ticket ticket) const;
    void setIsSyncing(bool isSyncing);
    void setLastSyncError(std::optional<QString> text);

    APIClient &m_client;
    Clock &m_clock;
    UserSource m_currentUser;
    QString m_cacheFolder;

    WaypointLibrary m_library;
    std::vector<ActiveNavigationRoute> m_activeRoutes;
    bool m_isSyncing = false;
    std::optional<QString> m_lastSyncError;
    std::optional<QString> m_saveError;
    std::optional<WaypointsSyncDocument> m_waypointsBase;
    std::optional<NavigationRoutesSyncDocument> m_routesBase;
    /** Kinds whose last cache write failed. */
    std::set<Kind> m_unsaved;
    /** Kinds whose cache still has files of the older two-file form, removed after the first write. */
    std::set<Kind> m_legacy;
    QString m_scope = kAnonymousScope;
    TombstoneMap m_deletedWaypoints;
    TombstoneMap m_deletedRoutes;
    std::map<Kind, Meta> m_meta;
    qint64 m_dirtySeq = 0;
    std::set<Kind> m_queue{Kind::waypoints, Kind::navigation_routes};
    bool m_running = false;
    bool m_again = false;
    CancelToken m_debounce;
    std::optional<CancelToken> m_poll;
    bool m_stopped = true;
    std::optional<APIError> m_lastConflict;
    /** Bumped at each load of a scope: a run's result adopts only while its ticket is current. */
    Generation m_generation;
};
