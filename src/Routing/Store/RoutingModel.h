#pragma once

#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Routing/RoutingTextFile.h"
#include "Routing/Store/RoutingCalculation.h"
#include "Routing/Store/RoutingForm.h"
#include "Routing/Store/RoutingPlayback.h"
#include "Routing/Store/RoutingSavedRoutings.h"
#include "Routing/Store/RoutingState.h"
#include "Routing/Store/RoutingViewFile.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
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
#include <optional>
#include <vector>

class Clock;

/**
 * The routing screen's store: the observable RoutingState (form, latest calculation and its
 * routes, saved routings shown, selection, comparison, status and map-fit state) and the parts
 * that work on it, each with its own services: the form and presets (`RoutingForm`), the
 * calculations with their variants and refresh (`RoutingCalculation`), the saved routings
 * (`RoutingSavedRoutings`), the playback (`RoutingPlayback`) and the view file
 * (`RoutingViewFile`). The store itself brings them into service (`start`), takes the hand-over
 * from navigation and the library, exports and sends routes, and forwards the parts' operations
 * to its callers. Each property is an RtObservable: reading it inside an RtObserver records the
 * read, and an assignment that changes it wakes only those that read it. The scalar properties
 * a view binds to are Qt properties over the same values too.
 *
 * Everything it uses of the program comes in `Services`, so tests run it against scripted
 * routing services, a library, preferences and a clock of their own; each part gets the services
 * it uses. Calculations are serialised: a new run supersedes the one under way (its router work
 * cancelled, its answers dropped), and `loading` stays on until the current run ends. Main thread
 * only.
 */
class RoutingModel : public QObject, public RoutingState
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
    using RouteCall = RoutingCalculation::RouteCall;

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
         * JSON array, off the main thread, in the order asked; a file that fails keeps its content,
         * and the first failure comes back.
         */
        std::function<QCoro::Task<AtomicFile::WriteError>(std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files)>
            writeSavedRoutesFiles;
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
         * keeps the old file and says why.
         */
        std::function<QCoro::Task<AtomicFile::WriteError>(QString fileName, std::function<std::optional<QByteArray>()> encode)>
            writeRoutingFile{};
        /** Shares a route in Windy through the account server; the page to open comes back. */
        std::function<QCoro::Task<QUrl>(RtOptimizedRoute route, QString name, int markerIntervalMinutes,
                                        std::optional<QString> liveVesselId)>
            publishWindy{};
        /** Opens a page with the system's default handler. */
        std::function<void(const QUrl &page)> openExternal{};

        /** Over the program's stores, its services engine, the device settings and QUuid. */
        [[nodiscard]] static Services program();
    };

    static inline const QString &kWaypointPreferenceKey = RoutingForm::kWaypointPreferenceKey;
    static inline const QString &kWaypointStateKey = RoutingForm::kWaypointStateKey;
    static constexpr int kMaxPickedWaypoints = RoutingForm::kMaxPickedWaypoints;
    static inline const QString &kNoDestinationText = RoutingCalculation::kNoDestinationText;
    static inline const QString &kNoModelText = RoutingCalculation::kNoModelText;
    static inline const QString &kNoDestinationCode = RoutingCalculation::kNoDestinationCode;
    static inline const QString &kBusyText = RoutingCalculation::kBusyText;
    static inline const QString &kTooManyPassagePointsText = RoutingCalculation::kTooManyPassagePointsText;
    static inline const QString &kLocalSavedRoutesFile = RoutingSavedRoutings::kLocalSavedRoutesFile;
    static constexpr std::chrono::milliseconds kPersistDelay = RoutingViewFile::kPersistDelay;
    static constexpr qsizetype kViewFileLimit = RoutingViewFile::kViewFileLimit;
    static constexpr std::chrono::milliseconds kPlaybackStep = RoutingPlayback::kPlaybackStep;
    /** Why an export or the hand-over to navigation did nothing. */
    static inline const QString kNoArrivalText =
        QStringLiteral("Choisissez un point d’arrivée dans le formulaire pour exporter ou envoyer ce routage.");
    static inline const QString kIncompleteGpxText =
        QStringLiteral("Cette route n’atteint pas l’arrivée : elle ne peut pas être exportée en GPX.");
    /** A GPX the save panel named a file for that could not be written there (a full disk, a folder refused). */
    static inline const QString kGpxNotSavedText = AtomicFile::kUserFileFailedText;
    static inline const QString kSentText = QStringLiteral("Routage enregistré et envoyé dans Navigation");
    static inline const QString kSentUnsavedText = QStringLiteral("Routage envoyé dans Navigation sans être enregistré");
    static inline const QString kZonesLeftOutText =
        QStringLiteral("les zones d’exclusion ne tiennent pas dans les réglages de la route : un recalcul depuis "
                       "Navigation ne les évitera pas");
    static inline const QString kAccountChangedText =
        QStringLiteral("Routage non envoyé : le compte a changé pendant l’enregistrement");
    static inline const QString kNotSentText = QStringLiteral("Envoi dans Navigation impossible");
    /** A call of the routing engine that has not answered after this long counts as failed. */
    static constexpr std::chrono::seconds kEngineCallLimit{60};

    using WaypointDefaults = RoutingForm::WaypointDefaults;
    using RunEnd = RoutingCalculation::RunEnd;

    explicit RoutingModel(Services services, QObject *parent = nullptr);
    ~RoutingModel() override;

    // ---- Start-up, engine data and the hand-over ----
    /**
     * Brings the store into service: at its first call the presets, the cached saved routings
     * and the boat as start point; at every call the boats, the account's routings, the models'
     * freshness, the Windy configuration and the offline status, loaded together. Never throws;
     * ends once every load has ended, each engine call within kEngineCallLimit.
     */
    QCoro::Task<> start(CancelToken cancel = {});
    [[nodiscard]] bool started() const { return m_started; }
    QCoro::Task<> refreshModelUpdates(CancelToken cancel = {});
    QCoro::Task<> refreshOfflineStatus(CancelToken cancel = {});
    /** Takes in what navigation or the waypoint library handed over: a relaunch, then a route plan. */
    void consumeInbox();
    /** Puts a route plan into the form; `touchLibrary` marks it used in the library and says so. */
    void loadRoutePlan(const WaypointRoutePlan &plan, bool touchLibrary);
    /** The selected vessel while someone is signed in; none otherwise. */
    [[nodiscard]] std::optional<QString> liveVesselId() const;

    // ---- Route plans and the hand-over to navigation ----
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

    // ---- Exports ----
    /** The chartplotter GPX of the selected route and its file name; none when it cannot be made. */
    [[nodiscard]] std::optional<std::pair<RoutingTextFile, QString>> gpxFile();
    /** Tells that a GPX file of `pointCount` route points was saved. */
    void gpxExported(int pointCount);
    /** Tells that the GPX file the user named could not be written. */
    void gpxNotSaved();
    /** Shares the selected route in Windy and opens its page. Never throws. */
    QCoro::Task<> openInWindy();

    // ---- Library waypoints and readings of the routing map ----
    /** The library waypoint of that id, shown or not; none when the library holds none. */
    [[nodiscard]] std::optional<SavedWaypoint> libraryWaypoint(const QString &id) const;
    /** The library's visible waypoints outside hidden lists, in library order. */
    [[nodiscard]] std::vector<SavedWaypoint> visibleLibraryWaypoints() const;
    /** The whole waypoint library (lists, waypoints, plans) as it stands; read, so readers follow its changes. */
    [[nodiscard]] WaypointLibrary library() const;
    /** The library changed: its readers are told. */
    void libraryChanged() { m_libraryRevision.edit([](int &revision) { ++revision; }); }

    // ---- The form (RoutingForm) ----
    [[nodiscard]] const RoutingUserPresets &settings() const { return m_form.settings(); }
    void setSettings(RoutingUserPresets presets) { m_form.setSettings(std::move(presets)); }
    void loadPresets() { m_form.loadPresets(); }
    [[nodiscard]] bool presetsLoaded() const { return m_form.presetsLoaded(); }
    void pick(double lat, double lon) { m_form.pick(lat, lon); }
    void useBoatAsOrigin() { m_form.useBoatAsOrigin(); }
    void swapEndpoints() { m_form.swapEndpoints(); }
    void setOrigin(const RouteLocation &location, bool fit) { m_form.setOrigin(location, fit); }
    void setDestination(const RouteLocation &location, bool fit) { m_form.setDestination(location, fit); }
    void addLibraryWaypoint(const RouteLocation &location) { m_form.addLibraryWaypoint(location); }
    void changeWaypoint(int index, const RouteWaypoint &point) { m_form.changeWaypoint(index, point); }
    void followBoatIfNeeded() { m_form.followBoatIfNeeded(); }
    void applyRequestToForm(const RoutingRequest &request, const std::optional<QDateTime> &departureDate)
    {
        m_form.applyRequestToForm(request, departureDate);
    }
    void startNewRouting() { m_form.startNewRouting(); }
    void editSelectedRouting() { m_form.editSelectedRouting(); }
    [[nodiscard]] WaypointDefaults waypointPreferences() const { return m_form.waypointPreferences(); }
    [[nodiscard]] QString positionLabel(const BoatState &boat) const { return m_form.positionLabel(boat); }
    [[nodiscard]] std::optional<RouteLocation> boatLocation() const { return m_form.boatLocation(); }
    [[nodiscard]] double directDistanceNm() const { return m_form.directDistanceNm(); }

    // ---- Calculation, variants and refresh (RoutingCalculation) ----
    [[nodiscard]] std::optional<RoutingRequest> buildRequest(const std::optional<QDateTime> &departureDate) const
    {
        return m_calculation.buildRequest(departureDate);
    }
    [[nodiscard]] RoutingOptions currentOptions(const QString &weatherModel) const
    {
        return m_calculation.currentOptions(weatherModel);
    }
    [[nodiscard]] RoutingConstraints currentConstraints() const { return m_calculation.currentConstraints(); }
    [[nodiscard]] std::vector<RoutingExclusionZone> zonesForRouting() const { return m_calculation.zonesForRouting(); }
    [[nodiscard]] std::optional<RoutingUserPresets::PolarMatrix> selectedPolarSpeeds() const
    {
        return m_calculation.selectedPolarSpeeds();
    }
    QCoro::Task<> calculate(std::optional<QDateTime> departureDate = std::nullopt)
    {
        return m_calculation.calculate(std::move(departureDate));
    }
    void applyBestStartDeparture(const QString &text) { m_calculation.applyBestStartDeparture(text); }
    QCoro::Task<RunEnd> runCalculation(RoutingRequest request, std::vector<QString> models,
                                       std::optional<QString> preservedName, bool preserveExisting, bool append)
    {
        return m_calculation.runCalculation(std::move(request), std::move(models), std::move(preservedName),
                                            preserveExisting, append);
    }
    [[nodiscard]] static QString defaultRouteName(const RtOptimizedRoute &route,
                                                  std::optional<double> weatherEfficiency, double polarEfficiency)
    {
        return RoutingCalculation::defaultRouteName(route, weatherEfficiency, polarEfficiency);
    }
    QCoro::Task<> recalculateSelected(std::vector<RouteWaypoint> points, QString start, QString done, QString failed)
    {
        return m_calculation.recalculateSelected(std::move(points), std::move(start), std::move(done),
                                                 std::move(failed));
    }
    QCoro::Task<> addPivot(double lat, double lon) { return m_calculation.addPivot(lat, lon); }
    void movePassagePoint(int index, const RouteWaypoint &moved) { m_calculation.movePassagePoint(index, moved); }
    [[nodiscard]] bool isNewerWeatherAvailable(const RtOptimizedRoute &route) const
    {
        return m_calculation.isNewerWeatherAvailable(route);
    }
    void chooseRefresh(RtRefreshChoice choice, const QDateTime &offered = {})
    {
        m_calculation.chooseRefresh(choice, offered);
    }

    // ---- Saved routings (RoutingSavedRoutings) ----
    [[nodiscard]] bool canSaveToAccount() const { return m_saved.canSaveToAccount(); }
    QCoro::Task<> toggleStar(RtOptimizedRoute route) { return m_saved.toggleStar(std::move(route)); }
    void showSavedRoute(const RtSavedRoute &saved, const QString &routeId) { m_saved.showSavedRoute(saved, routeId); }
    void toggleSavedVisibility(const RtSavedRoute &saved) { m_saved.toggleSavedVisibility(saved); }
    void discardCurrentRoute(const QString &id) { m_saved.discardCurrentRoute(id); }
    QCoro::Task<> forgetSavedRoute(QString id) { return m_saved.forgetSavedRoute(std::move(id)); }
    QCoro::Task<> renameSaved(RtSavedRoute saved, QString name)
    {
        return m_saved.renameSaved(std::move(saved), std::move(name));
    }
    QCoro::Task<> renameCurrent(QString routeId, QString name)
    {
        return m_saved.renameCurrent(std::move(routeId), std::move(name));
    }
    QCoro::Task<> loadSavedRoutes(CancelToken cancel = {}) { return m_saved.loadSavedRoutes(std::move(cancel)); }
    [[nodiscard]] QString savedRoutesFile() const { return m_saved.savedRoutesFile(); }
    [[nodiscard]] static std::optional<QByteArray> savedRoutesJson(const std::vector<RtSavedRoute> &routes)
    {
        return RoutingSavedRoutings::savedRoutesJson(routes);
    }

    // ---- Playback (RoutingPlayback) ----
    [[nodiscard]] int selectedIsochroneInterval() const { return m_playback.selectedIsochroneInterval(); }
    [[nodiscard]] std::optional<RtRoutePoint> playbackPoint() const { return m_playback.playbackPoint(); }
    void togglePlayback() { m_playback.togglePlayback(); }
    void stopPlayback() { m_playback.stopPlayback(); }
    void seek(const QString &time) { m_playback.seek(time); }
    void seek(int index) { m_playback.seek(index); }
    void syncPlayback() { m_playback.syncPlayback(); }

    // ---- View file (RoutingViewFile) ----
    void persist() { m_viewFile.persist(); }
    [[nodiscard]] QString viewFile() const { return m_viewFile.viewFile(); }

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

    Services m_services;
    RtObservable<int> m_libraryRevision{0};
    bool m_started = false;
    /** Cancelled when the store goes: loads under way end without touching it. */
    CancelToken m_life;
    RoutingForm m_form;
    RoutingCalculation m_calculation;
    RoutingSavedRoutings m_saved;
    RoutingPlayback m_playback;
    RoutingViewFile m_viewFile;
};
