/*
 * Gathers the network state, the live telemetry and the inputs set by the view into one
 * NavBannerInputs, lets NavStatusBanners::banners judge them and announces the list when it
 * differs from the last. Each setter for a view input only stores its value and emits
 * inputsChanged, which the constructor ties back to update(), the one place that replaces
 * m_banners. bannerRows() hands that list out as rows, and tap() finds a banner in it again by its
 * id.
 */
#include "Navigation/NavStatusBannersModel.h"

#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Navigation/NavigationModel.h"
#include "Shared/TelemetryStore.h"

using namespace Qt::StringLiterals;

NavStatusBannersModel::NavStatusBannersModel(QObject *parent)
    : NavStatusBannersModel(NetworkMonitor::shared(), TelemetryStore::shared(), Clock::shared(), parent)
{
}

NavStatusBannersModel::NavStatusBannersModel(NetworkMonitor &network, TelemetryStore &telemetry, Clock &clock,
                                             QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_telemetry(telemetry)
    , m_clock(clock)
{
    connect(&network, &NetworkMonitor::isOnlineChanged, this, &NavStatusBannersModel::update);
    // The braces need one common type for the pointers: a signal with other parameters cannot join
    // this list and needs its own connect.
    for (auto signal : {&TelemetryStore::boatChanged, &TelemetryStore::serverPointChanged,
                        &TelemetryStore::statusChanged, &TelemetryStore::isStreamingChanged,
                        &TelemetryStore::positionSourceChanged})
        connect(&telemetry, signal, this, &NavStatusBannersModel::update);
    connect(this, &NavStatusBannersModel::inputsChanged, this, &NavStatusBannersModel::update);
    // Fills the list before any signal arrives; no model is set yet, so the stored weather counts
    // as absent.
    update();
}

void NavStatusBannersModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    // Without this the previous model's storedWeatherChanged would go on triggering update(). A
    // model already destroyed reads as null here, and Qt has dropped its connections.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model)
        connect(model, &NavigationModel::storedWeatherChanged, this, &NavStatusBannersModel::update);
    Q_EMIT modelChanged();
    update();
}

void NavStatusBannersModel::setServingOffline(bool value)
{
    if (m_servingOffline == value)
        return;
    m_servingOffline = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setShowWeather(bool value)
{
    if (m_showWeather == value)
        return;
    m_showWeather = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setReplayShown(bool value)
{
    if (m_replayShown == value)
        return;
    m_replayShown = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setWindyError(const QString &value)
{
    if (m_windyError == value)
        return;
    m_windyError = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setAnchorActive(bool value)
{
    if (m_anchorActive == value)
        return;
    m_anchorActive = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setAnchorStatus(const QString &value)
{
    if (m_anchorStatus == value)
        return;
    m_anchorStatus = value;
    Q_EMIT inputsChanged();
}

void NavStatusBannersModel::setAnchorNotice(const QString &value)
{
    if (m_anchorNotice == value)
        return;
    m_anchorNotice = value;
    Q_EMIT inputsChanged();
}

// The kind of tap is reduced to a yes or no; the view sends back the id and tap() looks the action
// up.
QList<NavBannerRow> NavStatusBannersModel::bannerRows() const
{
    QList<NavBannerRow> list;
    for (const NavBanner &banner : m_banners)
        list.push_back({.id = banner.id,
                        .text = banner.text,
                        .systemImage = banner.systemImage,
                        .tone = banner.tone,
                        .tappable = banner.tap != NavBanner::Tap::None});
    return list;
}

void NavStatusBannersModel::tap(const QString &id)
{
    for (const NavBanner &banner : m_banners) {
        if (banner.id != id)
            continue;
        if (banner.tap == NavBanner::Tap::ToggleAnchorPanel && m_model)
            m_model->togglePanel(RailPanel::Anchor);
        // setProperty with an undeclared name would quietly create a dynamic property on the
        // model, hence the look-up first.
        if (banner.tap == NavBanner::Tap::ClearWindyError) {
            // the error is the model's, which any view may clear
            if (m_model && m_model->metaObject()->indexOfProperty("windyError") >= 0)
                m_model->setProperty("windyError", QString());
            setWindyError({});
        }
        // setWindyError() may have run update() and replaced m_banners, so neither `banner` nor
        // the loop may be used after it.
        return;
    }
}

void NavStatusBannersModel::update()
{
    NavBannerInputs inputs;
    inputs.online = m_network.isOnline();
    inputs.servingOffline = m_servingOffline;
    inputs.showWeather = m_showWeather;
    if (m_model && m_model->storedWeather()) {
        inputs.storedCoverage = m_model->storedWeather()->first;
        inputs.storedReason = m_model->storedWeather()->second;
    }
    inputs.replayShown = m_replayShown;
    // The properties are plain strings, so an empty one becomes "none" here; the two anchor texts
    // below follow the same rule.
    if (!m_windyError.isEmpty())
        inputs.windyError = m_windyError;
    inputs.anchorActive = m_anchorActive;
    if (!m_anchorStatus.isEmpty())
        inputs.anchorStatus = m_anchorStatus;
    if (!m_anchorNotice.isEmpty())
        inputs.anchorNotice = m_anchorNotice;
    inputs.positionSource = m_telemetry.positionSource();
    inputs.boat = m_telemetry.boat();
    if (m_telemetry.serverPoint())
        inputs.serverPointMs = m_telemetry.serverPoint()->ts;
    if (m_telemetry.status())
        inputs.unitOnline = m_telemetry.status()->online;
    inputs.streaming = m_telemetry.isStreaming();
    // The clock is read only here and no signal of it is connected, so passing time alone does not
    // change the list.
    inputs.nowMs = m_clock.now().toMSecsSinceEpoch();
    std::vector<NavBanner> banners = NavStatusBanners::banners(inputs);
    // Telemetry signals can come often; comparing whole banners, tap included, spares the view a
    // rebuild when nothing visible or tappable changed.
    if (banners == m_banners)
        return;
    m_banners = std::move(banners);
    Q_EMIT bannersChanged();
}
