/*
 * Binds the routing store to the rest of the program: `program()` wraps the shared stores, the
 * account client, the routing engine and the routing folder in callbacks, and the constructor
 * deals these out to the store's parts. The parts then work on the one RoutingState that the store
 * itself is. Changes to that state leave through hooks that emit the Qt signals, while library
 * changes come in through `watchLibrary`. The destructor cancels running work while the parts
 * still exist.
 */
#include "Routing/Store/RoutingModel.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/ExternalLink.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Routing/RoutingSavedRoutes.h"
#include "Routing/RoutingWindy.h"
#include "Routing/Store/RoutingFiles.h"
#include "Shared/CacheFile.h"
#include "Kpis/UiStateSync.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Service/RoutingService.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QSettings>
#include <QtCore/QUuid>

namespace {

// Reading, writing and setting aside all build their path from this one folder name, so a file set
// aside is the one that was read.
const QString kRoutingFolder = QStringLiteral("Routing");

} // namespace

RoutingModel::Services RoutingModel::Services::program()
{
    // The entries are positional and must follow the field order of `Services`. Neighbours of the
    // same type, such as `userId` and `selectedVesselId`, would still compile if swapped.
    Services services{
        Clock::shared(),
        [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); },
        [] { return NavDataStore::shared().library(); },
        [](QObject *receiver, std::function<void()> changed) {
            // The receiver is the connection's context object, so Qt drops the connection when it
            // is destroyed and the callback cannot run on a dead store.
            QObject::connect(&NavDataStore::shared(), &NavDataStore::libraryChanged, receiver, std::move(changed));
        },
        [](const QString &key) -> std::optional<JSONValue> {
            const PreferencesStore::Settings &settings = PreferencesStore::shared().settings();
            const auto found = settings.find(key);
            // The value is copied out, so the caller holds nothing that points into the settings
            // map.
            return found == settings.end() ? std::nullopt : std::optional(found->second);
        },
        [](const QString &key, const JSONValue &value) {
            PreferencesStore &preferences = PreferencesStore::shared();
            // Edits a copy of the whole map and hands it back, which keeps the other keys; the
            // save is asked for only once the new value is in place.
            PreferencesStore::Settings settings = preferences.settings();
            settings[key] = value;
            preferences.setSettings(std::move(settings));
            preferences.scheduleSave();
        },
        [](const QString &key) { return UiStateSync::shared().value(key); },
        [](const QString &key) -> std::optional<QByteArray> {
            const QVariant value = QSettings().value(key);
            // Validity tells a missing key from an empty value: a key stored with no bytes gives
            // an empty array, not none.
            return value.isValid() ? std::optional(value.toByteArray()) : std::nullopt;
        },
        [] { return TelemetryStore::shared().boat(); },
        [] { return TelemetryStore::shared().serverPoint(); },
        [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
        [] { return APIClient::shared().isAuthenticated(); },
        []() -> std::optional<QString> {
            const std::optional<PLUser> &user = AuthStore::shared().user();
            return user ? std::optional(user->id) : std::nullopt;
        },
        []() -> std::optional<QString> {
            const std::optional<PLVessel> &vessel = AuthStore::shared().selectedVessel();
            // Does not look at who is signed in; `liveVesselId()` adds that condition.
            return vessel ? std::optional(vessel->id) : std::nullopt;
        },
        [](CancelToken cancel) { return RoutingService::boats(std::move(cancel)); },
        [](CancelToken cancel) { return RoutingService::weatherModelUpdates(std::move(cancel)); },
        [](CancelToken cancel) { return RoutingService::windyConfig(APIClient::shared(), std::move(cancel)); },
        [](CancelToken cancel) { return RoutingService::offlineStatus(std::move(cancel)); },
        [](std::vector<RtSavedRoute> held, CancelToken cancel) {
            return RoutingService::savedRoutes(APIClient::shared(), std::move(held), std::move(cancel));
        },
        [](const QString &fileName) { return AtomicFile::read(CacheFile::dataFolder(kRoutingFolder) + u'/' + fileName); },
        [](std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files) {
            return RoutingFiles::writeSavedRoutes(CacheFile::dataFolder(kRoutingFolder), std::move(files));
        },
        [](const QString &fileName) {
            const QString path = CacheFile::dataFolder(kRoutingFolder) + u'/' + fileName;
            // The time in the name keeps earlier set-aside copies apart: `a.json` at 1700000000000
            // ms becomes `a.json.unreadable-1700000000000`.
            AtomicFile::rename(path, path + QStringLiteral(".unreadable-") + QString::number(Clock::shared().epochMs()));
        },
        [](std::optional<QString> name, RoutingRequest request, RoutingResult result) {
            return RoutingService::createSavedRoute(APIClient::shared(), std::move(name), std::move(request),
                                                    std::move(result));
        },
        [](QString id, QString name) {
            return RoutingService::renameSavedRoute(APIClient::shared(), std::move(id), std::move(name));
        },
        [](QString id) { return RoutingService::removeSavedRoute(APIClient::shared(), std::move(id)); },
        [](const QDateTime &now) { return RoutingHandoff::shared().take(now); },
        []() -> std::optional<WaypointRoutePlan> {
            RoutingHandoff &handoff = RoutingHandoff::shared();
            // The plan is copied before the pending one is cleared, so a second call returns none
            // unless another plan was left in between.
            std::optional<WaypointRoutePlan> plan = handoff.pendingPlan();
            handoff.setPendingPlan(std::nullopt);
            return plan;
        },
        [](const std::function<void(WaypointLibrary &)> &edit) { NavDataStore::shared().updateLibrary(edit); },
        [](const ActiveNavigationRoute &active) { return NavDataStore::shared().sendRoute(active); },
        [] { RoutingModel::openNavigationModule(); },
    };
    // This callback and the two below come after the positional list and are set by name; a
    // `Services` built without them holds empty functions.
    services.writeRoutingFile = [](QString fileName, RoutingFiles::Encode encode) {
        return RoutingFiles::write(CacheFile::dataFolder(kRoutingFolder) + u'/' + fileName, std::move(encode));
    };
    services.publishWindy = [](RtOptimizedRoute optimized, QString name, int markerIntervalMinutes,
                               std::optional<QString> liveVesselId) {
        return RoutingService::publishWindy(APIClient::shared(), std::move(optimized), std::move(name), markerIntervalMinutes,
                                            std::move(liveVesselId));
    };
    services.openExternal = [](const QUrl &page) { ExternalLink::open(page); };
    return services;
}

// Members are built in the order the header declares them, not the order written here.
// `m_services`, `m_libraryRevision` and `m_life` must stay declared before the parts that receive
// them, and `m_form` before the calculation and the playback.
RoutingModel::RoutingModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_form(*this, {m_services.clock, m_services.preference, m_services.setPreference, m_services.uiState,
                     m_services.deviceValue, m_services.boat, m_services.serverPoint})
    , m_calculation(*this, m_form, m_libraryRevision, *this,
                    {m_services.clock, m_services.route, m_services.library, m_services.uuid})
    , m_saved(*this, *this, m_life,
              {m_services.clock, m_services.isAuthenticated, m_services.userId, m_services.accountRoutes,
               m_services.readRoutingFile, m_services.writeSavedRoutesFiles, m_services.setAsideRoutingFile,
               m_services.createRoute, m_services.renameRoute, m_services.removeRoute})
    , m_playback(*this, m_form, *this, {m_services.clock})
    , m_viewFile(*this, {m_services.clock, m_services.userId, m_services.readRoutingFile,
                         m_services.setAsideRoutingFile, m_services.writeRoutingFile})
{
    // Gives the form a departure and a boat list from the outset, before `start` has loaded
    // anything.
    departure.set(RoutingDeparture::nextHour(m_services.clock));
    boats.set(RoutingCatalog::defaultBoats());
    // Each hook turns a change of the observable into the NOTIFY signal of its Qt property;
    // without it, bound views would keep the old value.
    loading.setChangeHook([this] { Q_EMIT loadingChanged(); });
    modelNotice.setChangeHook([this] { Q_EMIT modelNoticeChanged(); });
    status.setChangeHook([this] { Q_EMIT statusChanged(); });
    statusStamp.setChangeHook([this] { Q_EMIT statusStampChanged(); });
    routingFormOpen.setChangeHook([this] { Q_EMIT routingFormOpenChanged(); });
    originFollowsBoat.setChangeHook([this] { Q_EMIT originFollowsBoatChanged(); });
    fitToken.setChangeHook([this] { Q_EMIT fitTokenChanged(); });
    selectedRouteId.setChangeHook([this] { Q_EMIT selectedRouteIdChanged(); });
    // One signal serves both `errorTitle` and `errorMessage`, as both are read from the same
    // description.
    error.setChangeHook([this] { Q_EMIT errorChanged(); });
    // Calling an empty std::function throws, so services without a library watcher are accepted
    // and simply get no notice.
    if (m_services.watchLibrary)
        m_services.watchLibrary(this, [this] { libraryChanged(); });
}

RoutingModel::~RoutingModel()
{
    // Runs before any member is destroyed: loads are told to end first, then the calculation is
    // stopped while the form and state it works on are still there.
    m_life.cancel();
    m_calculation.stop();
}

std::optional<QString> RoutingModel::liveVesselId() const
{
    // Either callback may be left empty, and a vessel counts only with a user: with vessel `v1`
    // selected but nobody signed in, the result is none.
    if (!m_services.userId || !m_services.userId() || !m_services.selectedVesselId)
        return std::nullopt;
    return m_services.selectedVesselId();
}

void RoutingModel::setSelectedRouteIdText(const QString &id)
{
    // Qt properties carry no optional, so empty text stands for no selection, mirroring
    // `selectedRouteIdText()`, which gives empty text for none.
    selectedRouteId.set(id.isEmpty() ? std::nullopt : std::optional(id));
}

QString RoutingModel::errorTitle() const
{
    // Reading through the observable also records the read for an RtObserver; empty text means
    // there is no error.
    const std::optional<RoutingErrorDescription> &description = error.get();
    return description ? description->title : QString();
}

QString RoutingModel::errorMessage() const
{
    const std::optional<RoutingErrorDescription> &description = error.get();
    return description ? description->message : QString();
}
