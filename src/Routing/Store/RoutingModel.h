#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/RoutingErrorDescription.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/RoutingTextFile.h"
#include "Routing/Store/RoutingPresets.h"
#include "Routing/Store/RtObservation.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/SavedWaypoint.h"
#include "Shared/TelemetryModels.h"
#include "Shared/WaypointLibrary.h"
#include "Shared/WaypointRoutePlan.h"
#include "Waypoints/RoutingRelaunch.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class Clock;

/** What the next press on the routing map sets. */
enum class RoutingPickMode { origin, destination, waypoint };

/** The tabs of the results sheet: "forecast", "analysis", "routes". */
enum class RoutingSheetTab { forecast, analysis, routes };

namespace RoutingSheetTabs {
/** The tab of its exact text; none for any other. */
[[nodiscard]] std::optional<RoutingSheetTab> from(QStringView text);
[[nodiscard]] QString text(RoutingSheetTab tab);
} // namespace RoutingSheetTabs

/** The route the refresh dialog offers to recalculate; no equality: every assignment tells. */
struct RtRefreshTarget
{
    RtOptimizedRoute route;
    std::optional<RoutingRequest> request;
    QString indicatorId;
    QString name;
    bool newerWeather = false;

    [[nodiscard]] const QString &id() const { return indicatorId; }
};

/** The answer of the refresh dialog: leave in a quarter of an hour, at the next hour, or compare. */
enum class RtRefreshChoice { soon, hour, compare };

/** One row of the routes list: a route of the latest calculation, or a whole saved routing. */
struct RoutingListItem
{
    /** The saved routing of a saved row; none for a row of the latest calculation. */
    std::optional<RtSavedRoute> saved;
    RtOptimizedRoute route;

    [[nodiscard]] bool isCurrent() const { return !saved; }
    /** "saved:" + the saved routing's id, or the route's own id. */
    [[nodiscard]] QString id() const;
};

/** One route the comparison charts can show. */
struct RoutingComparisonEntry
{
    QString id;
    RtOptimizedRoute route;
    QString label;
    QString sourceLabel;
};

/** Never equal: a property of a type with no equality tells on every assignment. */
struct RtNeverEqual
{
    template<typename T>
    bool operator()(const T &, const T &) const
    {
        return false;
    }
};

/** Keeps what a property of `settings` must follow; see RoutingModel::setSettings. */
struct RtPresetsEqual
{
    bool operator()(const RoutingUserPresets &a, const RoutingUserPresets &b) const { return a == b; }
};

/**
 * The routing screen's store: the form (start, arrival, passage points, departure, presets),
 * the latest calculation and its routes, the saved routings shown, the selection, comparison,
 * status and map-fit state. Each property is an RtObservable: reading it inside an RtObserver
 * records the read, and an assignment that changes it wakes only those that read it. The
 * scalar properties a view binds to are Qt properties over the same values too.
 *
 * Everything it uses of the program comes in `Services`, so tests run it against scripted
 * routing services, a library, preferences and a clock of their own. Calculations are
 * serialised: a new run supersedes the one under way (its router work cancelled, its answers
 * dropped), and `loading` stays on until the current run ends. Main thread only.
 */
class RoutingModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString modelNotice READ modelNoticeText NOTIFY modelNoticeChanged)
    Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)
    Q_PROPERTY(int statusStamp READ statusStampValue NOTIFY statusStampChanged)
    Q_PROPERTY(bool routingFormOpen READ isRoutingFormOpen WRITE setRoutingFormOpen NOTIFY routingFormOpenChanged)
    Q_PROPERTY(bool originFollowsBoat READ isOriginFollowingBoat NOTIFY originFollowsBoatChanged)
    Q_PROPERTY(int fitToken READ fitTokenValue NOTIFY fitTokenChanged)
    Q_PROPERTY(QString selectedRouteId READ selectedRouteIdText WRITE setSelectedRouteIdText NOTIFY selectedRouteIdChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)

public:
    using RouteCall = std::function<QCoro::Task<RoutingResult>(RoutingRequest request, CancelToken cancel)>;

    /** What the store works with; `program()` gives the program's own. */
    struct Services
    {
        Clock &clock;
        /** The routing service's "route": one weather model per call. */
        RouteCall route;
        /** The waypoint library of the shared navigation data. */
        std::function<WaypointLibrary()> library;
        /** Runs the callback, in the receiver's life, whenever the library changes. */
        std::function<void(QObject *receiver, std::function<void()> changed)> watchLibrary;
        /** The account preference under a key; none when absent. */
        std::function<std::optional<JSONValue>(const QString &key)> preference;
        /** Stores the account preference under a key and has it saved. */
        std::function<void(const QString &key, const JSONValue &value)> setPreference;
        /** The synced interface state under a key (a text); none when absent. */
        std::function<std::optional<QString>(const QString &key)> uiState;
        /** The device-local value under a key; none when absent. */
        std::function<std::optional<QByteArray>(const QString &key)> deviceValue;
        std::function<BoatState()> boat;
        std::function<std::optional<TelemetryPoint>()> serverPoint;
        /** A new random UUID as text. */
        std::function<QString()> uuid;
        /** Whether a user is signed in through the account server's client. */
        std::function<bool()> isAuthenticated;
        /** The signed-in account's id; none while nobody is signed in. */
        std::function<std::optional<QString>()> userId;
        /** The id of the selected vessel, whoever is signed in; none without one. */
        std::function<std::optional<QString>()> selectedVesselId;
        /** The routing engine's boat polars. */
        std::function<QCoro::Task<std::vector<RtBoatPolarMetadata>>(CancelToken cancel)> engineBoats;
        /** The freshness of each weather model's latest run. */
        std::function<QCoro::Task<RtWeatherModelUpdates>(CancelToken cancel)> modelUpdates;
        /** The Windy share configuration of the account server; none when it could not be had. */
        std::function<QCoro::Task<std::optional<RtWindyConfig>>(CancelToken cancel)> windy;
        /** The offline routing status of the engine; none when it could not be had. */
        std::function<QCoro::Task<std::optional<RtOfflineRoutingStatus>>(CancelToken cancel)> offline;
        /**
         * The account's saved routings, in the server's order; `held` are the account routings
         * the store already has, whose bodies need not travel again when unchanged.
         */
        std::function<QCoro::Task<std::vector<RtSavedRoute>>(std::vector<RtSavedRoute> held, CancelToken cancel)>
            accountRoutes;
        /** The bytes of a file of the routing folder; none when missing or unreadable. */
        std::function<std::optional<QByteArray>(const QString &fileName)> readRoutingFile;
        /**
         * Replaces files of the routing folder with the routings given, each encoded as one
         * JSON array, off the main thread, in the order asked; a file that fails keeps its content.
         */
        std::function<void(std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files)> writeSavedRoutesFiles;
        /** Moves a file of the routing folder that cannot be read out of the way of the next write. */
        std::function<void(const QString &fileName)> setAsideRoutingFile;
        /** Saves a routing on the account under an optional name; the server's record comes back. */
        std::function<QCoro::Task<RtSavedRoute>(std::optional<QString> name, RoutingRequest request, RoutingResult result)>
            createRoute;
        /** Renames an account routing; the record as the server updated it comes back. */
        std::function<QCoro::Task<RtSavedRoute>(QString id, QString name)> renameRoute;
        std::function<QCoro::Task<>(QString id)> removeRoute;
        /** The relaunch navigation left for the routing screen when still fresh at `now`; taken in every case. */
        std::function<std::optional<RoutingRelaunch>(const QDateTime &now)> takeRelaunch;
        /** The route plan the waypoint library left for the routing screen; taken. */
        std::function<std::optional<WaypointRoutePlan>()> takePlan;
        /** Changes the waypoint library in one edit. */
        std::function<void(const std::function<void(WaypointLibrary &)> &edit)> updateLibrary;
        /** Puts a route first among navigation's active routes; false when navigation refused it. */
        std::function<bool(const ActiveNavigationRoute &route)> sendRoute{};
        /** Brings the navigation module on screen. */
        std::function<void()> openNavigation{};

        // Given after the list above, by assignment (none by default): the view file, the Windy
        // share, outside links.
        /**
         * Replaces a file of the routing folder with what `encode` gives, both off the main thread,
         * after every write asked before; none from `encode` writes nothing, and a failed write
         * keeps the old file.
         */
        std::function<void(QString fileName, std::function<std::optional<QByteArray>()> encode)> writeRoutingFile{};
        /** Shares a route in Windy through the account server; the page to open comes back. */
        std::function<QCoro::Task<QUrl>(RtOptimizedRoute route, QString name, int markerIntervalMinutes,
                                        std::optional<QString> liveVesselId)>
            publishWindy{};
        /** Opens a page with the system's default handler. */
        std::function<void(const QUrl &page)> openExternal{};

        /** Over the program's stores, its services engine, the device settings and QUuid. */
        [[nodiscard]] static Services program();
    };

    /** The passage-point default of the account, then of the waypoint settings pane. */
    static inline const QString kWaypointPreferenceKey = QStringLiteral("routingWaypointPreferences");
    static inline const QString kWaypointStateKey = QStringLiteral("pelorin-routing-waypoints-v1");
    static constexpr int kMaxPickedWaypoints = 8;
    static inline const QString kNoDestinationText =
        QStringLiteral("Choisissez un point d’arrivée avant de calculer le routage.");
    static inline const QString kNoModelText = QStringLiteral("Aucun modèle météo disponible.");
    /** The code of the error a calculation without an arrival leaves; it goes once an arrival is set. */
    static inline const QString kNoDestinationCode = QStringLiteral("NO_DESTINATION");
    /** Why an export or the hand-over to navigation did nothing. */
    static inline const QString kNoArrivalText =
        QStringLiteral("Choisissez un point d’arrivée dans le formulaire pour exporter ou envoyer ce routage.");
    static inline const QString kIncompleteGpxText =
        QStringLiteral("Cette route n’atteint pas l’arrivée : elle ne peut pas être exportée en GPX.");

    explicit RoutingModel(Services services, QObject *parent = nullptr);
    ~RoutingModel() override;

    // ---- State (each an observable property) ----
    RtObservable<RouteLocation> origin{RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")}};
    RtObservable<bool> originFollowsBoat{true};
    RtObservable<std::optional<RouteLocation>> destination;
    RtObservable<std::vector<RouteWaypoint>> waypoints;
    RtObservable<QDateTime> departure;
    RtObservable<std::optional<RoutingPickMode>> pickMode;
    // `settings` is private: its assignment writes the presets back.
    RtObservable<std::vector<RtBoatPolarMetadata>> boats;
    RtObservable<std::optional<RtWeatherModelUpdates>> weatherModelUpdates;
    RtObservable<QString> recommendationRegion{QStringLiteral("france_mediterranee")};
    RtObservable<QString> recommendationScenario{QStringLiteral("coastal")};
    RtObservable<bool> recommendationsOpen{false};
    RtObservable<std::optional<RoutingResult>> result;
    RtObservable<std::optional<RoutingRequest>> currentRequest;
    RtObservable<std::optional<QString>> selectedRouteId;
    RtObservable<std::map<QString, QString>> routeNames;
    RtObservable<std::map<QString, QString>> starredRouteIds;
    RtObservable<std::vector<RtSavedRoute>> savedRoutes;
    RtObservable<std::map<QString, bool>> visibleSavedRouteIds;
    /**
     * The saved routings whose refresh the latest calculation is ("Remplace ce routage"): the
     * routes list shows the new calculation in their place until another calculation replaces it.
     */
    RtObservable<std::set<QString>> replacedSavedRouteIds;
    RtObservable<std::vector<QString>> selectedComparisonIds;
    RtObservable<bool> comparisonSelectionOpen{false};
    RtObservable<bool> loading{false};
    RtObservable<std::optional<QDateTime>> loadingStartedAt;
    RtObservable<std::optional<RoutingErrorDescription>> error;
    RtObservable<QString> modelNotice;
    RtObservable<QString> status;
    RtObservable<int> statusStamp{0};
    RtObservable<std::optional<QString>> recalculatingRouteId;
    RtObservable<std::optional<RtRefreshTarget>, RtNeverEqual> refreshTarget;
    RtObservable<bool> routingFormOpen{true};
    RtObservable<RoutingSheetTab> sheetTab{RoutingSheetTab::forecast};
    RtObservable<std::optional<RtWindyConfig>, RtNeverEqual> windyConfig;
    RtObservable<std::optional<RtOfflineRoutingStatus>> offlineStatus;
    RtObservable<bool> showWindVectors{true};
    RtObservable<bool> showCurrentVectors{false};
    RtObservable<bool> showWeather{true};
    RtObservable<int> fitToken{0};
    RtObservable<std::optional<QString>> fitRouteId;
    RtObservable<std::optional<std::vector<double>>> savedCamera;
    RtObservable<int> playbackIndex{0};
    RtObservable<bool> playing{false};

    [[nodiscard]] const RoutingUserPresets &settings() const { return m_settings.get(); }
    /**
     * Stores the presets with the engine switch following the propulsion (never the engine
     * under sail alone, always otherwise); once they have been read from the account, a change
     * is written back, merged key by key with what the account holds by then.
     */
    void setSettings(RoutingUserPresets presets);
    /** Reads the presets from the account (once per store) and only then lets changes be written back. */
    void loadPresets();
    [[nodiscard]] bool presetsLoaded() const { return m_presetsLoaded; }

    // ---- Start-up and engine data ----
    /** A call of the routing engine that has not answered after this long counts as failed. */
    static constexpr std::chrono::seconds kEngineCallLimit{60};
    static inline const QString kLocalSavedRoutesFile = QStringLiteral("local-saved-routes.json");
    /**
     * Brings the store into service: at its first call the presets, the cached saved routings
     * and the boat as start point; at every call the boats, the account's routings, the models'
     * freshness, the Windy configuration and the offline status, loaded together. Never throws;
     * ends once every load has ended, each engine call within kEngineCallLimit.
     */
    QCoro::Task<> start(CancelToken cancel = {});
    [[nodiscard]] bool started() const { return m_started; }
    /** The account's routings, then this device's; an empty form takes the first one's endpoints. */
    QCoro::Task<> loadSavedRoutes(CancelToken cancel = {});
    QCoro::Task<> refreshModelUpdates(CancelToken cancel = {});
    QCoro::Task<> refreshOfflineStatus(CancelToken cancel = {});
    /** Takes in what navigation or the waypoint library handed over: a relaunch, then a route plan. */
    void consumeInbox();
    /** Puts a route plan into the form; `touchLibrary` marks it used in the library and says so. */
    void loadRoutePlan(const WaypointRoutePlan &plan, bool touchLibrary);
    /** "saved-routes-" and the signed-in account's scope, ".json". */
    [[nodiscard]] QString savedRoutesFile() const;

    // ---- Shared members ----
    void setStatus(const QString &text);
    void requestMapFit();
    void requestRouteFit(const QString &id);
    /** A saved routing goes to the account rather than stay on this device. */
    [[nodiscard]] bool canSaveToAccount() const;
    /** The selected vessel while someone is signed in; none otherwise. */
    [[nodiscard]] std::optional<QString> liveVesselId() const;

    // ---- Request building and calculation ----
    [[nodiscard]] std::optional<RoutingRequest> buildRequest(const std::optional<QDateTime> &departureDate) const;
    [[nodiscard]] RoutingOptions currentOptions(const QString &weatherModel) const;
    [[nodiscard]] RoutingConstraints currentConstraints() const;
    [[nodiscard]] std::vector<RoutingExclusionZone> zonesForRouting() const;
    [[nodiscard]] std::optional<RoutingUserPresets::PolarMatrix> selectedPolarSpeeds() const;
    QCoro::Task<> calculate(std::optional<QDateTime> departureDate = std::nullopt);
    /** How a run ended: its result taken, failed (or no model), or overtaken by a newer run. */
    enum class RunEnd { done, failed, superseded };
    /**
     * One "route" per model, all pending at once, merged in model order. `failed` with no model
     * and when every model failed (`error` set); `superseded` when a newer run took over, this one
     * then changing nothing.
     */
    QCoro::Task<RunEnd> runCalculation(RoutingRequest request, std::vector<QString> models,
                                     std::optional<QString> preservedName, bool preserveExisting, bool append);
    [[nodiscard]] static QString defaultRouteName(const RtOptimizedRoute &route,
                                                  std::optional<double> weatherEfficiency, double polarEfficiency);
    [[nodiscard]] static QString displayedName(const QString &name, const RtOptimizedRoute &route);

    // ---- Form editing ----
    void pick(double lat, double lon);
    void useBoatAsOrigin();
    void swapEndpoints();
    void setOrigin(const RouteLocation &location, bool fit);
    void setDestination(const RouteLocation &location, bool fit);
    void addLibraryWaypoint(const RouteLocation &location);
    void followBoatIfNeeded();
    /** Starts a calculation at the departure the text gives; nothing when it is no date. */
    void applyBestStartDeparture(const QString &text);
    void applyRequestToForm(const RoutingRequest &request, const std::optional<QDateTime> &departureDate);
    struct WaypointDefaults
    {
        QString kind;
        double softRadiusNm = 0.2;
        friend bool operator==(const WaypointDefaults &, const WaypointDefaults &) = default;
    };
    /** The kind and radius of new passage points. */
    [[nodiscard]] WaypointDefaults waypointPreferences() const;
    [[nodiscard]] QString positionLabel(const BoatState &boat) const;
    [[nodiscard]] std::optional<RouteLocation> boatLocation() const;
    [[nodiscard]] double directDistanceNm() const;

    // ---- Saved routes ----
    /**
     * Saves a current route as a saved routing (on the account when signed in, else on this
     * device) or, when it is starred, deletes that routing. A route whose save is under way,
     * or a drawn saved route, is never saved twice.
     */
    QCoro::Task<> toggleStar(RtOptimizedRoute route);
    void showSavedRoute(const RtSavedRoute &saved, const QString &routeId);
    void toggleSavedVisibility(const RtSavedRoute &saved);
    void discardCurrentRoute(const QString &id);
    /** An account routing the server refuses to delete stays, and the status says why. */
    QCoro::Task<> forgetSavedRoute(QString id);
    /**
     * Trimmed, "Routage sans titre" when blank; an account routing keeps its old name if the
     * server refuses, and the status says why.
     */
    QCoro::Task<> renameSaved(RtSavedRoute saved, QString name);
    QCoro::Task<> renameCurrent(QString routeId, QString name);
    void startNewRouting();
    void editSelectedRouting();
    void selectRoute(const QString &id);

    // ---- Route variants, refresh with newer weather, route plans and the hand-over ----
    static inline const QString kBusyText =
        QStringLiteral("Un calcul est en cours : attendez sa fin avant de recalculer ce routage.");
    static inline const QString kTooManyPassagePointsText =
        QStringLiteral("Huit points de passage au plus : retirez-en un avant d’ajouter un pivot.");
    static inline const QString kSentText = QStringLiteral("Routage enregistré et envoyé dans Navigation");
    static inline const QString kSentUnsavedText = QStringLiteral("Routage envoyé dans Navigation sans être enregistré");
    static inline const QString kZonesLeftOutText =
        QStringLiteral("les zones d’exclusion ne tiennent pas dans les réglages de la route : un recalcul depuis "
                       "Navigation ne les évitera pas");
    static inline const QString kAccountChangedText =
        QStringLiteral("Routage non envoyé : le compte a changé pendant l’enregistrement");
    static inline const QString kNotSentText = QStringLiteral("Envoi dans Navigation impossible");
    /** Rebuilds the request of the selected route with these passage points and recalculates it alone. */
    QCoro::Task<> recalculateSelected(std::vector<RouteWaypoint> points, QString start, QString done, QString failed);
    /** Inserts a hard passage point where it falls along the selected route and recalculates it. */
    QCoro::Task<> addPivot(double lat, double lon);
    /** A passage point dragged on the map: the selected route is recalculated, or only the form edited. */
    void movePassagePoint(int index, const RouteWaypoint &moved);
    /** Replaces a passage point of the form and drops the result; nothing for an index outside it. */
    void changeWaypoint(int index, const RouteWaypoint &point);
    /** The route's weather model has a run more than one second newer than the route's. */
    [[nodiscard]] bool isNewerWeatherAvailable(const RtOptimizedRoute &route) const;
    /**
     * Takes the open refresh target and recalculates it as chosen, in a task of its own. `offered`
     * is the departure the dialog showed for `soon` or `hour`: it is routed as long as it has not
     * passed; without one (or once past) the departure is computed from the clock now.
     */
    void chooseRefresh(RtRefreshChoice choice, const QDateTime &offered = {});
    /** The route plans of the waypoint library. */
    [[nodiscard]] std::vector<WaypointRoutePlan> routePlans() const;
    /** Stores the form as a route plan, first in the library, replacing a plan of the same name. */
    void saveRoutePlan(const QString &name, bool includeOrigin);
    void deleteRoutePlan(const QString &id);
    /** Saves the selected route when it is not yet, sends it to navigation and shows navigation. */
    QCoro::Task<> sendToNavigation();
    /** How the program shows its navigation module; set once at start-up. */
    static void setNavigationOpener(std::function<void()> opener);
    /** Shows the navigation module through the opener set at start-up; nothing without one. */
    static void openNavigationModule();
    /** The routings as the cache files hold them, one JSON array; none when one cannot be written. */
    [[nodiscard]] static std::optional<QByteArray> savedRoutesJson(const std::vector<RtSavedRoute> &routes);

    // ---- Displayed routes and selection ----
    [[nodiscard]] static QString savedDisplayId(const QString &savedId, const QString &routeId);
    /** Earliest arrival first; an arrival that cannot be read counts as infinitely late. */
    [[nodiscard]] static bool byArrival(const RtOptimizedRoute &a, const RtOptimizedRoute &b);
    static void sortByArrival(std::vector<RtOptimizedRoute> &routes);
    [[nodiscard]] std::vector<RtOptimizedRoute> visibleSavedRoutes() const;
    [[nodiscard]] std::vector<RtOptimizedRoute> displayRoutes() const;
    [[nodiscard]] std::optional<RtOptimizedRoute> selected() const;
    [[nodiscard]] std::optional<RtSavedRoute> selectedSavedRoute() const;

    // ---- Routes list and comparison ----
    [[nodiscard]] std::vector<RoutingListItem> listItems() const;
    [[nodiscard]] bool selectedIsCurrent() const;
    [[nodiscard]] QString displayName(const RtOptimizedRoute &route) const;
    /**
     * The trace colour of a route of the list by its colour id (a current route's id, a saved
     * routing's display id) on a light or dark ground: a palette colour of its own, kept while
     * the route stays, the routes of a new calculation taking the colours others left.
     */
    [[nodiscard]] QString routeColor(const QString &colorId, bool dark) const;
    /** routeColor() of every listed route at once, by colour id: for a whole list. */
    [[nodiscard]] std::map<QString, QString> routeColors(bool dark) const;
    [[nodiscard]] std::vector<RoutingComparisonEntry> comparisonEntries() const;
    [[nodiscard]] std::vector<RoutingComparisonEntry> selectedComparisonEntries() const;
    void toggleComparison(const QString &id);

    // ---- Readings of the routing map ----
    /** The library waypoint of that id, shown or not; none when the library holds none. */
    [[nodiscard]] std::optional<SavedWaypoint> libraryWaypoint(const QString &id) const;

    // ---- Library waypoints ----
    /** The library's visible waypoints outside hidden lists, in library order. */
    [[nodiscard]] std::vector<SavedWaypoint> visibleLibraryWaypoints() const;
    /** The whole waypoint library (lists, waypoints, plans) as it stands; read, so readers follow its changes. */
    [[nodiscard]] WaypointLibrary library() const;
    /** The library changed: its readers are told. */
    void libraryChanged() { m_libraryRevision.edit([](int &revision) { ++revision; }); }

    // ---- View file, playback and exports ----
    /** A view file is written this long after the last persist(). */
    static constexpr std::chrono::milliseconds kPersistDelay{1000};
    /** A view file larger than this is not read. */
    static constexpr qsizetype kViewFileLimit = 64 * 1024 * 1024;
    /** The playback marker moves one point this often. */
    static constexpr std::chrono::milliseconds kPlaybackStep{600};
    /**
     * Saves the screen as it stands now (form, result, selection, tabs, switches, names, stars,
     * visibility, comparison, camera) into the view file of the account signed in now,
     * kPersistDelay after the last call, encoded and written off the main thread. Nothing
     * before start().
     */
    void persist();
    /** "view-" and the signed-in account's name for files ("anonymous" signed out), ".json". */
    [[nodiscard]] QString viewFile() const;
    /** The result whose isochrones and endpoints the map draws: the latest, else the first visible saved one. */
    [[nodiscard]] const RoutingResult *displayResult() const;
    /** The isochrone step of the selected route, in minutes. */
    [[nodiscard]] int selectedIsochroneInterval() const;
    /** The point of the selected route the playback marker is on; none without points. */
    [[nodiscard]] std::optional<RtRoutePoint> playbackPoint() const;
    /** Plays the selected route from where the marker is (from its start when at the end), or pauses. */
    void togglePlayback();
    /** Stops the playback where it is. */
    void stopPlayback();
    /** Stops the playback and moves the marker to the point nearest an ISO 8601 time. */
    void seek(const QString &time);
    /** Stops the playback and moves the marker to that point, kept within the selected route. */
    void seek(int index);
    /** Rewinds and stops when the selected route is another one than at the last call. */
    void syncPlayback();
    /** The chartplotter GPX of the selected route and its file name; none when it cannot be made. */
    [[nodiscard]] std::optional<std::pair<RoutingTextFile, QString>> gpxFile();
    /** Tells that a GPX file of `pointCount` route points was saved. */
    void gpxExported(int pointCount);
    /** Shares the selected route in Windy and opens its page. Never throws. */
    QCoro::Task<> openInWindy();

    // ---- Qt properties ----
    [[nodiscard]] bool isLoading() const { return loading.get(); }
    [[nodiscard]] QString modelNoticeText() const { return modelNotice.get(); }
    [[nodiscard]] QString statusText() const { return status.get(); }
    [[nodiscard]] int statusStampValue() const { return statusStamp.get(); }
    [[nodiscard]] bool isRoutingFormOpen() const { return routingFormOpen.get(); }
    void setRoutingFormOpen(bool open) { routingFormOpen.set(open); }
    [[nodiscard]] bool isOriginFollowingBoat() const { return originFollowsBoat.get(); }
    [[nodiscard]] int fitTokenValue() const { return fitToken.get(); }
    [[nodiscard]] QString selectedRouteIdText() const { return selectedRouteId.get().value_or(QString()); }
    void setSelectedRouteIdText(const QString &id);
    [[nodiscard]] QString errorTitle() const;
    [[nodiscard]] QString errorMessage() const;

Q_SIGNALS:
    void loadingChanged();
    void modelNoticeChanged();
    void statusChanged();
    void statusStampChanged();
    void routingFormOpenChanged();
    void originFollowsBoatChanged();
    void fitTokenChanged();
    void selectedRouteIdChanged();
    void errorChanged();

private:
    QCoro::Task<> loadBoats(CancelToken cancel);
    QCoro::Task<> loadWindy(CancelToken cancel);
    void loadLocalSavedRoutesCache();
    /** The routings of a cache file; none when missing or unreadable (then set aside). */
    std::optional<std::vector<RtSavedRoute>> readSavedRoutesCache(const QString &fileName);
    /** Writes the caches of the saved routings as they stand now, off the main thread. */
    void writeSavedRoutes();
    void prefillFromSavedRoutes();
    void adoptSaved(const RtSavedRoute &saved, const RtOptimizedRoute &route);
    [[nodiscard]] QString savedRouteNameFor(const QString &displayId) const;
    void writePresets(const RoutingUserPresets &presets);
    /** Puts back the screen the view file of the signed-in account holds; a bad file is set aside. */
    void restoreView();
    void schedulePlaybackStep();
    void playbackStep();
    QCoro::Task<> refresh(RtRefreshTarget target, QDateTime departureDate);
    QCoro::Task<> refreshWithLatestWeather(RtRefreshTarget target);
    /** The request and weather model of a refresh of `target` leaving at `when`; none without a request. */
    [[nodiscard]] std::optional<std::pair<RoutingRequest, QString>> refreshRequest(const RtRefreshTarget &target,
                                                                                 const QDateTime &when) const;

    Services m_services;
    RtObservable<RoutingUserPresets, RtPresetsEqual> m_settings{RoutingUserPresets::defaults()};
    RtObservable<int> m_libraryRevision{0};
    bool m_presetsLoaded = false;
    bool m_started = false;
    /** Cancelled when the store goes: loads under way end without touching it. */
    CancelToken m_life;
    /** Route ids whose account save has not answered yet. */
    std::set<QString> m_starsUnderWay;
    /** The presets' stored form as last read from or written to the account. */
    std::optional<JSONValue> m_presetsBase;
    /** Bumped by each run: only the newest one may touch the store. */
    Generation m_runs;
    std::optional<CancelToken> m_runCancel;
    /** The pending write of the view file. */
    std::optional<quint64> m_persistTimer;
    /** The next step of the playback under way. */
    std::optional<quint64> m_playbackTimer;
    /** The selected route's id at the last syncPlayback(). */
    std::optional<QString> m_playbackRouteId;
    /** The palette slot each listed route's colour id holds. */
    mutable std::map<QString, size_t> m_traceSlots;
};
