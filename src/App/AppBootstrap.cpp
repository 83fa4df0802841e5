#include "App/AppBootstrap.h"

#include "Account/AuthStore.h"
#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Dashboard/DashboardStore.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "App/AppSession.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "Logbook/LogbookDetailModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Navigation/LayersPanelModel.h"
#include "Routing/Store/RoutingModel.h"
#include "App/AppRouter.h"
#include "Shared/NavDataStore.h"
#include "Tracking/TrackingService.h"
#include "Waypoints/NavRouteState.h"

#include <memory>

namespace {

/** The logbook's outbox follows the signed-in account; its store empties at every sign-out. */
void installLogbook()
{
    AuthStore &auth = AuthStore::shared();
    const auto followUser = [&auth] {
        const auto &user = auth.user();
        LogbookOutbox::shared().setUser(user ? std::optional(user->id) : std::nullopt);
    };
    QObject::connect(&auth, &AuthStore::userChanged, &LogbookOutbox::shared(), followUser);
    followUser();
    auth.onReset([] { LogbookStore::shared().reset(); });
}

/**
 * The tracker follows the selected vessel and its key: a switch or a sign-out takes them
 * away before anything else of the account changes, a new key brings them, and a sign-out
 * ends the tracking (the points stay queued for that vessel), which the same account takes
 * up again on that vessel when it signs in.
 */
void installTracking()
{
    AuthStore &auth = AuthStore::shared();
    TrackingService &tracking = TrackingService::shared();
    // The account and vessel tracked when the account's state was last dropped: a sign-out
    // that follows ends that tracking, to be taken up when the account signs in again.
    struct Tracked
    {
        QString accountId;
        std::optional<QString> vesselId;
    };
    const auto tracked = std::make_shared<Tracked>();
    auth.onReset([&auth, &tracking, tracked] {
        *tracked = {auth.user() ? auth.user()->id : QString(), tracking.vesselId()};
        tracking.setCredentials(std::nullopt, std::nullopt);
    });
    auth.onDeviceKey([&auth, &tracking](const QString &vesselId, const QString &deviceKey) {
        tracking.setCredentials(vesselId, deviceKey);
        if (auth.user())
            tracking.resumeAfterSignIn(auth.user()->id);
    });
    QObject::connect(&auth, &AuthStore::userChanged, &tracking, [&auth, &tracking, tracked] {
        if (!auth.hasUser() && tracking.isTracking())
            tracking.stopForSignOut(tracked->accountId, tracked->vesselId);
    });
    tracking.setDeviceKeyRefresher([&auth] { return auth.refreshDeviceKey(); });
}

/**
 * The synced UI state, and the dashboard kept in it, belong to the signed-in account. Reset
 * handlers run at sign-out and at a change of vessel: both drop what is pending (the KPI
 * engine stops its own services then); an account still signed in is taken up again at once.
 */
void installKpis()
{
    AuthStore &auth = AuthStore::shared();
    const auto followUser = [&auth] {
        const auto &user = auth.user();
        UiStateSync::shared().setUser(user ? std::optional(user->id) : std::nullopt);
        DashboardStore::shared().setUser(user ? std::optional(user->id) : std::nullopt);
    };
    QObject::connect(&auth, &AuthStore::userChanged, &UiStateSync::shared(), followUser);
    followUser();
    auth.onReset([followUser] {
        UiStateSync::shared().reset();
        followUser();
    });
}

/**
 * The moments waiting to be posted belong to the signed-in account; the published ones are
 * forgotten at sign-out; the tracker's emptied queue lets them go, after the track they sit on.
 */
void installCarnet()
{
    AuthStore &auth = AuthStore::shared();
    const auto followUser = [&auth] {
        const auto &user = auth.user();
        TrackPostOutbox::shared().setUser(user ? std::optional(user->id) : std::nullopt);
        TrackPostOutbox::shared().flush();
    };
    QObject::connect(&auth, &AuthStore::userChanged, &TrackPostOutbox::shared(), followUser);
    followUser();
    auth.onReset([] { TrackPostStore::shared().clear(); });
    TrackingService::shared().setQueueDrainedHandler([] { TrackPostOutbox::shared().flush(); });
}

QCoro::Task<bool> wipeOfflineWeather()
{
    OfflineStore &offline = OfflineStore::shared();
    co_await offline.wipeWeather();
    co_return offline.weatherBytes() == 0;
}

/** Signing out forgets what the hidden map page and the offline store keep of the account. */
void installSignOut()
{
    AuthStore::shared().setSignOutHooks(
        {[](std::chrono::seconds limit) { return MapEngine::forgetOfflineData(MapEngine::startedServices(), limit); },
         &wipeOfflineWeather});
}

} // namespace

void AppBootstrap::run()
{
    installSignOut();
    AppSession &session = AppSession::shared();
    NavDataStore::shared().setCurrentUser([]() -> std::optional<QString> {
        const auto &user = AuthStore::shared().user();
        return user ? std::optional(user->id) : std::nullopt;
    });
    NavDataStore::install([&session](NavDataStore::StartHook hook) { session.onStart(std::move(hook)); });
    NavRouteState::setRoutingOpener([] { AppRouter::shared().setModule(AppModule::Case::Routing); });
    // the route state exists before any route is handed over, so it follows each one sent
    (void)NavRouteState::shared();
    RoutingModel::setNavigationOpener([] { AppRouter::shared().setModule(AppModule::Case::Navigation); });
    LayersPanelModel::setModuleOpener([](AppModule module) { AppRouter::shared().setModule(module); });
    LogbookDetailModel::setRouter([] { return AppRouter::shared().module(); },
                                  [](AppModule module) { AppRouter::shared().setModule(module); });
    installLogbook();
    installTracking();
    installKpis();
    installCarnet();
}

void AppBootstrap::startInstrumentLink()
{
    NMEAConnectionManager &link = NMEAConnectionManager::shared();
    link.setRelayKeyProvider([]() -> std::optional<NMEAConnectionManager::RelayKey> {
        const AuthStore &auth = AuthStore::shared();
        if (!auth.selectedVessel() || !auth.deviceKey())
            return std::nullopt;
        return NMEAConnectionManager::RelayKey{auth.selectedVessel()->id, *auth.deviceKey()};
    });
    if (GPSSourceStore::shared().source() != GPSSourceStore::Source::Nmea)
        return;
    if (const auto saved = NMEASourcePreferences::saved())
        link.connectTo(NMEASourceCandidate::fromSaved(*saved));
}
