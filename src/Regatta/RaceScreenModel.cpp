#include "Regatta/RaceScreenModel.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Design/PLSizeClass.h"
#include "Engine/MapEngine.h"
#include "Regatta/RaceReplay.h"
#include "Regatta/RegattaStore.h"

#include <utility>

std::optional<RaceScreenModel::Panel> RaceScreenModel::panelFrom(const QString &text)
{
    for (Panel panel : {Panel::leaderboard, Panel::chat, Panel::info, Panel::share}) {
        if (text == RaceScreenModel::text(panel))
            return panel;
    }
    return std::nullopt;
}

QString RaceScreenModel::text(Panel panel)
{
    switch (panel) {
    case Panel::leaderboard:
        return QStringLiteral("leaderboard");
    case Panel::chat:
        return QStringLiteral("chat");
    case Panel::info:
        return QStringLiteral("info");
    case Panel::share:
        return QStringLiteral("share");
    }
    return {};
}

RaceScreenModel::RaceScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.store, &RegattaStore::selectedChanged, this, &RaceScreenModel::isOwnerChanged);
}

RaceScreenModel::RaceScreenModel(QObject *parent)
    : RaceScreenModel(Services{RegattaStore::shared(), Clock::shared(), [] { return APIClient::shared().weatherModels(); }},
                      parent)
{
}

RaceScreenModel::~RaceScreenModel()
{
    m_weather.bump();
    stopReplay();
}

void RaceScreenModel::setSelectedBoat(std::optional<QString> vesselId)
{
    if (vesselId == m_selectedBoat)
        return;
    m_selectedBoat = std::move(vesselId);
    Q_EMIT selectedBoatChanged();
}

void RaceScreenModel::setSelectedBoatText(const QString &vesselId)
{
    setSelectedBoat(vesselId.isEmpty() ? std::nullopt : std::optional<QString>(vesselId));
}

void RaceScreenModel::setShowWeather(bool show)
{
    if (show == m_showWeather)
        return;
    m_showWeather = show;
    Q_EMIT showWeatherChanged();
    Async::spawn(toggleWeather(show));
}

void RaceScreenModel::setPanel(std::optional<Panel> panel)
{
    if (panel == m_panel)
        return;
    m_panel = panel;
    Q_EMIT panelChanged();
}

void RaceScreenModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

void RaceScreenModel::setConfirmLeave(bool confirm)
{
    if (confirm == m_confirmLeave)
        return;
    m_confirmLeave = confirm;
    Q_EMIT confirmLeaveChanged();
}

void RaceScreenModel::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
    if (m_shown)
        restartReplay();
}

void RaceScreenModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        restartReplay();
    else
        stopReplay();
    Q_EMIT shownChanged();
}

void RaceScreenModel::setWidth(double width)
{
    const bool before = wide();
    m_width = width;
    if (wide() != before)
        Q_EMIT wideChanged();
}

bool RaceScreenModel::wide() const
{
    return !m_width || PLSizeClass::regular(*m_width);
}

bool RaceScreenModel::isOwner() const
{
    const std::optional<RaceSummary> &race = m_services.store.selected();
    return race && race->owner == true;
}

double RaceScreenModel::nowMs() const
{
    return double(m_services.clock.epochMs());
}

std::vector<RegattaBoat> RaceScreenModel::displayedBoats() const
{
    const RegattaStore &store = m_services.store;
    return RaceReplay::displayedBoats(store.state(), store.tracks(), store.playbackAt(), store.hiddenVessels());
}

void RaceScreenModel::restartReplay()
{
    stopReplay();
    CancelToken token;
    m_replay = token;
    Async::spawn(play(token));
}

void RaceScreenModel::stopReplay()
{
    // taken out first: the cancelled loop may resume inside cancel()
    if (std::optional<CancelToken> token = std::exchange(m_replay, std::nullopt))
        token->cancel();
}

QCoro::Task<> RaceScreenModel::play(CancelToken cancel)
{
    const QPointer<RaceScreenModel> self(this);
    Clock &clock = m_services.clock;
    while (self && self->m_playing && !cancel.isCancelled()) {
        try {
            co_await clock.sleep(RaceReplay::kTick, cancel);
        } catch (const CancelledError &) {
            // a cancelled wait still makes its tick: the screen left in the middle of a replay
            // finds it one step on when it comes back
        }
        if (!self || !self->m_playing)
            co_return;
        RegattaStore &store = self->m_services.store;
        const std::optional<RaceState> &state = store.state();
        if (!state) {
            // the race went (closed, left, signed out): the replay has nothing more to show
            self->setPlaying(false);
            co_return;
        }
        const double start = state->regatta.startsAt;
        const double end = RaceReplay::end(start, store.tracks());
        if (const std::optional<double> next = RaceReplay::nextTick(start, end, store.playbackAt())) {
            store.setPlaybackAt(next);
        } else {
            self->setPlaying(false);
            store.setPlaybackAt(std::nullopt);
            co_return;
        }
    }
}

QCoro::Task<> RaceScreenModel::toggleWeather(bool show)
{
    const QPointer<RaceScreenModel> self(this);
    m_weather.bump();
    const Generation::Ticket ticket = m_weather.ticket();
    if (!show) {
        if (const QPointer<MapEngine> engine = m_engine) {
            try {
                QString name = QStringLiteral("weather");
                co_await engine->call(std::move(name), RaceReplay::weatherOff());
            } catch (const std::exception &) {
                // the page's answer and its errors are not the screen's concern
            }
        }
        co_return;
    }
    WeatherCatalog catalog;
    try {
        QCoro::Task<WeatherCatalog> reading = m_services.weatherCatalog();
        catalog = co_await std::move(reading);
    } catch (const std::exception &) {
        co_return; // no catalogue, no wind: nothing is shown
    }
    if (!self || !self->m_weather.isCurrent(ticket) || !self->m_engine)
        co_return;
    const RaceReplay::Place place = RaceReplay::referencePoint(self->displayedBoats());
    const WeatherModel *model = RaceReplay::chooseModel(catalog, place);
    if (!model)
        co_return;
    const double time = RaceReplay::weatherTime(*model, double(self->m_services.clock.epochMs()));
    const QPointer<MapEngine> engine = self->m_engine;
    try {
        QString name = QStringLiteral("weather");
        co_await engine->call(std::move(name), RaceReplay::weatherOn(catalog, *model, time));
    } catch (const std::exception &) {
    }
}
