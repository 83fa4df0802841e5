// The navigation settings kept in the account's synced interface state, and the marine
// chart's terms of use.
#include "Navigation/NavigationModel.h"

#include "Core/JSONEncode.h"
#include "Engine/ChartStore.h"
#include "Navigation/NavUIState.h"
#include "Offline/ChartTermsSync.h"

#include <algorithm>

// Fills the fields directly, without signals or writing back, unlike readSynced, which goes
// through the setters. Where nothing is stored the marine chart is off and the three overlays are
// on.
void NavigationModel::readSyncedSettings()
{
    m_marineChart = NavUIState::flag(kMarineChartKey, false);
    m_chartSettings = NavUIState::json<NavMarineChartSettings>(kChartSettingsKey).value_or(NavMarineChartSettings{});
    m_waypointsOnMap = NavUIState::flag(kWaypointsOnMapKey, true);
    m_mediaOnMap = NavUIState::flag(kMediaOnMapKey, true);
    m_logbookOnMap = NavUIState::flag(kLogbookOnMapKey, true);
    m_chartTermsLater = termsLaterThisSession;
}

void NavigationModel::setMarineChart(bool on)
{
    if (m_marineChart != on) {
        m_marineChart = on;
        Q_EMIT marineChartChanged();
        // pendingTerms gives nothing while the marine chart is off, so its answer can change with
        // this flag.
        Q_EMIT pendingTermsChanged();
    }
    // Stored and applied even when the value is unchanged.
    NavUIState::setFlag(kMarineChartKey, on);
    configureMap();
}

void NavigationModel::setChartSettings(const NavMarineChartSettings &settings)
{
    if (!(m_chartSettings == settings)) {
        m_chartSettings = settings;
        Q_EMIT chartSettingsChanged();
    }
    NavUIState::setJSON(kChartSettingsKey, settings);
    configureMap();
}

void NavigationModel::setChartGroupVisible(const QString &group, bool shown)
{
    // A copy is edited because setChartSettings compares with the member; changed in place, the
    // two would be equal and no signal would follow.
    NavMarineChartSettings settings = m_chartSettings;
    settings.visible[group] = shown;
    setChartSettings(settings);
}

void NavigationModel::setWaypointsOnMap(bool shown)
{
    if (m_waypointsOnMap != shown) {
        m_waypointsOnMap = shown;
        Q_EMIT waypointsOnMapChanged();
    }
    NavUIState::setFlag(kWaypointsOnMapKey, shown);
}

void NavigationModel::setMediaOnMap(bool shown)
{
    if (m_mediaOnMap != shown) {
        m_mediaOnMap = shown;
        Q_EMIT mediaOnMapChanged();
    }
    NavUIState::setFlag(kMediaOnMapKey, shown);
}

void NavigationModel::setLogbookOnMap(bool shown)
{
    if (m_logbookOnMap != shown) {
        m_logbookOnMap = shown;
        Q_EMIT logbookOnMapChanged();
    }
    NavUIState::setFlag(kLogbookOnMapKey, shown);
}

// Takes over what another device may have changed. Each stored flag falls back to the current
// value, so a missing key changes nothing, and only real differences reach the setters, which
// write back and redraw.
void NavigationModel::readSynced()
{
    const bool on = NavUIState::flag(kMarineChartKey, m_marineChart);
    if (on != m_marineChart)
        setMarineChart(on);
    if (const auto settings = NavUIState::json<NavMarineChartSettings>(kChartSettingsKey);
        settings && !(*settings == m_chartSettings))
        setChartSettings(*settings);
    if (const bool shown = NavUIState::flag(QStringLiteral("pelorin-wind-observations-visible"), m_showObservations);
        shown != m_showObservations)
        setShowObservations(shown);
    readSyncedWeatherLayer();
    // Only the three known words are taken; any other stored text leaves the current mode.
    if (const QString wind = NavUIState::string(QString::fromUtf16(kBoatWindKey)).value_or(m_boatWind);
        wind != m_boatWind && (wind == u"off" || wind == u"arrow" || wind == u"bubble"))
        setBoatWind(wind);
    ChartStore &store = charts();
    // A copy from before the pull, to see afterwards whether it brought newly accepted terms; the
    // map is configured again only then.
    const QStringList accepted = store.acceptedTerms();
    ChartTermsSync::pull(store, NavUIState::store());
    if (store.acceptedTerms() != accepted)
        configureMap();
    m_readings->reload();
}

// Gives the store set for this model, or else the shared one, and connects its signals on the
// first call only: connecting on each call would repeat the signal.
ChartStore &NavigationModel::charts()
{
    ChartStore &store = m_charts ? *m_charts : ChartStore::shared();
    if (!m_chartsWatched) {
        // the store is reached on first need: a model that never asks leaves it uncreated
        m_chartsWatched = true;
        connect(&store, &ChartStore::acceptedTermsChanged, this, &NavigationModel::pendingTermsChanged);
        connect(&store, &ChartStore::archivesChanged, this, &NavigationModel::pendingTermsChanged);
    }
    return store;
}

// Gives one address at a time, that of the first archive whose terms are not accepted. With two
// open, accepting the first brings up the second.
std::optional<QString> NavigationModel::pendingTerms()
{
    // Answered before charts() is called, so a hidden marine chart does not create the store.
    if (!m_marineChart || m_chartTermsLater)
        return std::nullopt;
    ChartStore &store = charts();
    const QStringList accepted = store.acceptedTerms();
    for (const ChartArchive &archive : store.archives()) {
        if (archive.termsURL && !accepted.contains(*archive.termsURL))
            return archive.termsURL;
    }
    return std::nullopt;
}

void NavigationModel::acceptTerms(const QString &url)
{
    ChartTermsSync::accept(url, charts(), NavUIState::store());
    configureMap();
}

void NavigationModel::termsLater()
{
    // Set ahead of the early return; readSyncedSettings copies it into m_chartTermsLater.
    termsLaterThisSession = true;
    if (m_chartTermsLater)
        return;
    m_chartTermsLater = true;
    Q_EMIT chartTermsLaterChanged();
    Q_EMIT pendingTermsChanged();
}

QCoro::Task<> NavigationModel::runSyncedState(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    co_await NavUIState::pull();
    // The pull can outlast the model or its run, so the state is applied only if both still stand.
    if (self && !token.isCancelled())
        self->readSynced();
}
