// The account server's services on the navigation map: its AIS picture of the view, the
// tracker's sleep mode and the live share in Windy.
#include "Navigation/NavigationModel.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Navigation/NavServices.h"

// Refreshes even when the flag is unchanged; switching off is what makes refreshAIS remove the
// picture.
void NavigationModel::setShowAIS(bool show)
{
    if (m_showAIS != show) {
        m_showAIS = show;
        Q_EMIT showAISChanged();
    }
    refreshAIS(false);
}

// Keeps the picture in step with the view. The last query doubles as the mark that a picture is
// shown: empty means none. Force sends the picture again although the query is the same.
void NavigationModel::refreshAIS(bool force)
{
    const auto clearPicture = [this] {
        // Forgetting the key lets the next allowed refresh send its picture even if its query
        // equals the old one.
        m_lastAISKey.clear();
        send(QStringLiteral("clearImageOverlay"), JSONValue::object({{"id", QString::fromUtf16(NavServices::kAISOverlayId)}}));
    };
    if (!m_showAIS || !m_aisAvailable || !m_network.isOnline() || !m_viewport) {
        // The clearing is sent only when a picture was shown, so repeated calls while hidden or
        // offline send nothing.
        if (!m_lastAISKey.isEmpty())
            clearPicture();
        return;
    }
    const std::optional<NavWeatherBounds> bounds = NavServices::aisBounds(*m_viewport);
    if (!bounds) {
        clearPicture();
        return;
    }
    const QString query = NavServices::aisQuery(*bounds, m_clock.epochMs());
    // The query is built from the bounds and the time, so an equal one would ask for the same
    // picture.
    if (!force && query == m_lastAISKey)
        return;
    m_lastAISKey = query;
    send(QStringLiteral("imageOverlay"), NavServices::aisOverlay(*bounds, query));
}

// Calls the held function each time, so the answer may change between calls. The coroutines below
// take it once, before they wait, and keep to that vessel.
std::optional<QString> NavigationModel::selectedVesselId() const
{
    return m_selectedVesselId();
}

// Asks for the AIS and Windy switches once, then repeats only the picture and the sleep state at
// each interval until the token is cancelled or the model is gone.
QCoro::Task<> NavigationModel::loadServices(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    APIClient &client = api();
    Clock &clock = m_clock;
    try {
        // self is tested after the await, inside the condition, as the model may have gone
        // meanwhile. No status leaves the flag alone; a status without the field counts as not
        // available.
        if (const std::optional<NavAISAvailability> status = co_await NavServicesAPI::aisStatus(client); self && status)
            self->setAISAvailable(status->available.value_or(false));
    } catch (const APIError &) {
        // the picture stays as the server last allowed it
    }
    // An APIError above does not end the run: the next service is still asked.
    if (!self || token.isCancelled())
        co_return;
    try {
        if (const std::optional<NavWindyConfig> config = co_await NavServicesAPI::windyConfig(client); self && config)
            self->setWindyEnabled(config->enabled.value_or(false));
    } catch (const APIError &) {
    }
    if (!self || token.isCancelled())
        co_return;
    co_await self->refreshSleep();
    while (self && !token.isCancelled()) {
        try {
            co_await clock.sleep(kServicesInterval, token);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        // Forced, because the view may not have moved since the last round and the query could be
        // the same.
        self->refreshAIS(true);
        co_await self->refreshSleep();
    }
}

// A failed request keeps the last known state and raises the error flag; the next success clears
// it.
QCoro::Task<> NavigationModel::refreshSleep()
{
    const std::optional<QString> vessel = selectedVesselId();
    if (!vessel)
        co_return;
    const QPointer<NavigationModel> self(this);
    APIClient &client = api();
    std::optional<JSONValue> config;
    try {
        config = co_await NavServicesAPI::trackerConfig(client, *vessel);
    } catch (const APIError &) {
    }
    // An empty config past this point means the request failed with an APIError.
    if (!self)
        co_return;
    if (config)
        self->setSleeping(NavServices::isAsleep(*config));
    self->setSleepError(!config);
}

// Asks the server for the opposite of the current state and shows what the reply says.
QCoro::Task<> NavigationModel::toggleSleep()
{
    const std::optional<QString> vessel = selectedVesselId();
    if (!vessel || m_sleepBusy)
        co_return;
    const QPointer<NavigationModel> self(this);
    APIClient &client = api();
    // Set before the first wait, so a second press meanwhile finds it and returns.
    setSleepBusy(true);
    // Tests whether the state is known, not whether the tracker is awake: m_sleeping is an
    // optional, and one holding false passes this by.
    if (!m_sleeping)
        co_await refreshSleep();
    if (!self)
        co_return;
    // Awake and still unknown both lead to sleep; only a known true wakes the tracker.
    const bool toSleep = self->m_sleeping != true;
    std::optional<JSONValue> reply;
    try {
        reply = co_await NavServicesAPI::setTrackerConfig(client, *vessel, NavServices::sleepBody(toSleep));
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    // When the reply does not tell the state, the state asked for is taken as reached.
    if (reply)
        self->setSleeping(NavServices::sleepState(*reply).value_or(toSleep));
    self->setSleepError(!reply);
    self->setSleepBusy(false);
}

QCoro::Task<> NavigationModel::openWindy()
{
    const std::optional<QString> vessel = selectedVesselId();
    if (!vessel) {
        setWindyError(QString::fromUtf16(NavServices::kNoVesselText));
        co_return;
    }
    // one share at a time: a second press while the first runs would open a second page
    if (m_windyBusy)
        co_return;
    const QPointer<NavigationModel> self(this);
    APIClient &client = api();
    setWindyBusy(true);
    // The error of an earlier try goes away as soon as a new one starts.
    setWindyError(std::nullopt);
    std::optional<NavWindyShare> share;
    std::optional<QString> failure;
    try {
        share = co_await NavServicesAPI::createWindyShare(client, *vessel);
    } catch (const APIError &error) {
        failure = error.errorDescription();
    }
    if (!self)
        co_return;
    if (share) {
        if (const std::optional<QUrl> page = NavServices::sharePage(share->url))
            self->m_openURL(*page);
    } else {
        self->setWindyError(failure);
    }
    self->setWindyBusy(false);
}

// For callers that cannot await: starts the toggle and returns at once, and the outcome arrives
// through the sleep signals.
void NavigationModel::startToggleSleep()
{
    Async::spawn(toggleSleep());
}

void NavigationModel::startOpenWindy()
{
    Async::spawn(openWindy());
}

void NavigationModel::setAISAvailable(bool available)
{
    // This only records the flag; refreshAIS reads it when it next runs.
    if (m_aisAvailable == available)
        return;
    m_aisAvailable = available;
    Q_EMIT aisAvailableChanged();
}

void NavigationModel::setWindyEnabled(bool enabled)
{
    if (m_windyEnabled == enabled)
        return;
    m_windyEnabled = enabled;
    Q_EMIT windyEnabledChanged();
}

void NavigationModel::setWindyBusy(bool busy)
{
    if (m_windyBusy == busy)
        return;
    m_windyBusy = busy;
    Q_EMIT windyBusyChanged();
}

void NavigationModel::setWindyError(const std::optional<QString> &error)
{
    if (m_windyError == error)
        return;
    m_windyError = error;
    Q_EMIT windyErrorChanged();
}

void NavigationModel::setShowWindyInstall(bool show)
{
    if (m_showWindyInstall == show)
        return;
    m_showWindyInstall = show;
    Q_EMIT showWindyInstallChanged();
}

void NavigationModel::setSleeping(const std::optional<bool> &sleeping)
{
    // Unknown and awake differ here: going from no value to false emits the signal.
    if (m_sleeping == sleeping)
        return;
    m_sleeping = sleeping;
    Q_EMIT sleepingChanged();
}

void NavigationModel::setSleepBusy(bool busy)
{
    if (m_sleepBusy == busy)
        return;
    m_sleepBusy = busy;
    Q_EMIT sleepBusyChanged();
}

void NavigationModel::setSleepError(bool error)
{
    if (m_sleepError == error)
        return;
    m_sleepError = error;
    Q_EMIT sleepErrorChanged();
}
