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

namespace RoutingSheetTabs {

std::optional<RoutingSheetTab> from(QStringView text)
{
    if (text == u"forecast")
        return RoutingSheetTab::forecast;
    if (text == u"analysis")
        return RoutingSheetTab::analysis;
    if (text == u"routes")
        return RoutingSheetTab::routes;
    return std::nullopt;
}

QString text(RoutingSheetTab tab)
{
    switch (tab) {
    case RoutingSheetTab::forecast:
        return QStringLiteral("forecast");
    case RoutingSheetTab::analysis:
        return QStringLiteral("analysis");
    case RoutingSheetTab::routes:
        return QStringLiteral("routes");
    }
    return {};
}

} // namespace RoutingSheetTabs

namespace {

const QString kRoutingFolder = QStringLiteral("Routing");

} // namespace

QString RoutingListItem::id() const
{
    return saved ? QStringLiteral("saved:") + saved->id : route.id;
}

RoutingModel::Services RoutingModel::Services::program()
{
    Services services{
        Clock::shared(),
        [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); },
        [] { return NavDataStore::shared().library(); },
        [](QObject *receiver, std::function<void()> changed) {
            QObject::connect(&NavDataStore::shared(), &NavDataStore::libraryChanged, receiver, std::move(changed));
        },
        [](const QString &key) -> std::optional<JSONValue> {
            const PreferencesStore::Settings &settings = PreferencesStore::shared().settings();
            const auto found = settings.find(key);
            return found == settings.end() ? std::nullopt : std::optional(found->second);
        },
        [](const QString &key, const JSONValue &value) {
            PreferencesStore &preferences = PreferencesStore::shared();
            PreferencesStore::Settings settings = preferences.settings();
            settings[key] = value;
            preferences.setSettings(std::move(settings));
            preferences.scheduleSave();
        },
        [](const QString &key) { return UiStateSync::shared().value(key); },
        [](const QString &key) -> std::optional<QByteArray> {
            const QVariant value = QSettings().value(key);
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
            const QString folder = CacheFile::dataFolder(kRoutingFolder);
            for (auto &[name, routes] : files)
                RoutingFiles::writeLater(folder + u'/' + name,
                                         [routes = std::move(routes)] { return RoutingModel::savedRoutesJson(routes); });
        },
        [](const QString &fileName) {
            const QString path = CacheFile::dataFolder(kRoutingFolder) + u'/' + fileName;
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
            std::optional<WaypointRoutePlan> plan = handoff.pendingPlan();
            handoff.setPendingPlan(std::nullopt);
            return plan;
        },
        [](const std::function<void(WaypointLibrary &)> &edit) { NavDataStore::shared().updateLibrary(edit); },
        [](const ActiveNavigationRoute &route) { return NavDataStore::shared().sendRoute(route); },
        [] { RoutingModel::openNavigationModule(); },
    };
    services.writeRoutingFile = [](QString fileName, RoutingFiles::Encode encode) {
        RoutingFiles::writeLater(CacheFile::dataFolder(kRoutingFolder) + u'/' + fileName, std::move(encode));
    };
    services.publishWindy = [](RtOptimizedRoute route, QString name, int markerIntervalMinutes,
                               std::optional<QString> liveVesselId) {
        return RoutingService::publishWindy(APIClient::shared(), std::move(route), std::move(name), markerIntervalMinutes,
                                            std::move(liveVesselId));
    };
    services.openExternal = [](const QUrl &page) { ExternalLink::open(page); };
    return services;
}

RoutingModel::RoutingModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    departure.set(RoutingDeparture::nextHour(m_services.clock));
    boats.set(RoutingCatalog::defaultBoats());
    loading.setChangeHook([this] { Q_EMIT loadingChanged(); });
    modelNotice.setChangeHook([this] { Q_EMIT modelNoticeChanged(); });
    status.setChangeHook([this] { Q_EMIT statusChanged(); });
    statusStamp.setChangeHook([this] { Q_EMIT statusStampChanged(); });
    routingFormOpen.setChangeHook([this] { Q_EMIT routingFormOpenChanged(); });
    originFollowsBoat.setChangeHook([this] { Q_EMIT originFollowsBoatChanged(); });
    fitToken.setChangeHook([this] { Q_EMIT fitTokenChanged(); });
    selectedRouteId.setChangeHook([this] { Q_EMIT selectedRouteIdChanged(); });
    error.setChangeHook([this] { Q_EMIT errorChanged(); });
    if (m_services.watchLibrary)
        m_services.watchLibrary(this, [this] { libraryChanged(); });
}

RoutingModel::~RoutingModel()
{
    m_life.cancel();
    m_runs.bump();
    if (std::optional<CancelToken> cancel = std::exchange(m_runCancel, std::nullopt))
        cancel->cancel();
}

void RoutingModel::setSettings(RoutingUserPresets presets)
{
    const RoutingUserPresets before = m_settings.peek();
    presets.allowEngine = presets.propulsionMode != RoutingPropulsionMode::sail;
    m_settings.set(presets);
    if (m_presetsLoaded && !(m_settings.peek() == before))
        writePresets(m_settings.peek());
}

void RoutingModel::writePresets(const RoutingUserPresets &presets)
{
    const std::optional<JSONValue> mine = presets.json();
    if (!mine)
        return;
    const std::optional<JSONValue> latest =
        m_services.preference ? m_services.preference(RoutingUserPresets::kPreferenceKey) : std::nullopt;
    const JSONValue merged = RoutingUserPresets::mergedForWrite(*mine, m_presetsBase, latest);
    // what another device changed since this store read the presets shows here too
    RoutingUserPresets adopted = RoutingUserPresets::sanitize(merged);
    adopted.allowEngine = adopted.propulsionMode != RoutingPropulsionMode::sail;
    m_settings.set(adopted);
    const JSONValue written = adopted.json().value_or(merged);
    m_presetsBase = written;
    if (m_services.setPreference)
        m_services.setPreference(RoutingUserPresets::kPreferenceKey, written);
}

void RoutingModel::loadPresets()
{
    if (m_presetsLoaded)
        return;
    const std::optional<JSONValue> stored =
        m_services.preference ? m_services.preference(RoutingUserPresets::kPreferenceKey) : std::nullopt;
    setSettings(RoutingUserPresets::sanitize(stored));
    m_presetsBase = stored && stored->asObject() ? stored : RoutingUserPresets::defaults().json();
    m_presetsLoaded = true;
}

void RoutingModel::setStatus(const QString &text)
{
    status.set(text);
    statusStamp.edit([](int &stamp) { ++stamp; });
}

void RoutingModel::requestMapFit()
{
    fitRouteId.set(std::nullopt);
    fitToken.edit([](int &token) { ++token; });
}

void RoutingModel::requestRouteFit(const QString &id)
{
    fitRouteId.set(id);
    fitToken.edit([](int &token) { ++token; });
}

bool RoutingModel::canSaveToAccount() const
{
    return m_services.isAuthenticated && m_services.isAuthenticated();
}

std::optional<QString> RoutingModel::liveVesselId() const
{
    if (!m_services.userId || !m_services.userId() || !m_services.selectedVesselId)
        return std::nullopt;
    return m_services.selectedVesselId();
}

void RoutingModel::setSelectedRouteIdText(const QString &id)
{
    selectedRouteId.set(id.isEmpty() ? std::nullopt : std::optional(id));
}

QString RoutingModel::errorTitle() const
{
    const std::optional<RoutingErrorDescription> &description = error.get();
    return description ? description->title : QString();
}

QString RoutingModel::errorMessage() const
{
    const std::optional<RoutingErrorDescription> &description = error.get();
    return description ? description->message : QString();
}
