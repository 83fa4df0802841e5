// The weather of the navigation map: the page's catalogue and the model shown per field, the
// layer the page draws with its forecast playback, the symbols over the view, the wind
// observation stations and the forecast at a point with its comparison of models.
#include "Navigation/NavigationModel.h"
#include "Navigation/WeatherFieldStyle.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Navigation/NavUIState.h"
#include "Navigation/NavWeatherDraw.h"
#include "Navigation/NavWeatherSelection.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// A setting's key has to be the same where it is read and where it is written, or the stored
// choice is no longer found. The overlay names further down work alike: a clear removes only what
// was sent under the same name.
const QString kWeatherVectorModeKey = u"pelorin-weather-vector-mode"_s;
const QString kWeatherMapModelKey = u"pelorin-weather-map-model"_s;
const QString kWeatherHiddenModelsKey = u"pelorin-weather-models-v1"_s;
const QString kWeatherObservationsKey = u"pelorin-wind-observations-visible"_s;
/** The forecast layer's switch, kept with the account so it is as the user left it after signing in again. */
const QString kWeatherLayerKey = u"pelorin-weather-layer-visible"_s;
const QString kWeatherSymbolsOverlay = u"nav-weather-symbols"_s;
const QString kWeatherStationsOverlay = u"nav-observations"_s;
const QString kWeatherPointOverlay = u"nav-point"_s;

/** The text shown for a failed page service: the page's own message, else a general one. */
QString weatherFailureText(const std::exception_ptr &failure)
{
    try {
        // The failure must hold an exception. Both callers get here only after their try block
        // ended in the catch, so it does. A decoding failure that is not an EngineError gets the
        // general text.
        std::rethrow_exception(failure);
    } catch (const EngineError &error) {
        return error.message();
    } catch (...) {
        return u"Opération impossible."_s;
    }
}

/** The arguments of "weatherPoint". */
JSONValue weatherPointRequest(const QString &model, const NavPoint &point, bool offline)
{
    return JSONValue::object({{"model", model}, {"lat", point.lat}, {"lon", point.lon}, {"offline", offline}});
}

/** The layer's mode for a field's chosen style: crests are drawn as arrows, the page's nearest. */
NavWeatherVectorMode layerMode(const QString &style)
{
    if (style == u"barbs")
        return NavWeatherVectorMode::Case::Barbs;
    if (style == u"arrows" || style == u"crests")
        return NavWeatherVectorMode::Case::Arrows;
    // Any other style, including one this code does not know, falls back to particles.
    return NavWeatherVectorMode::Case::Particles;
}

} // namespace

// A style stored for the field wins over the map's own mode. The store is read at each call, so a
// style changed elsewhere shows on the next draw without any copy to keep in step.
NavWeatherVectorMode NavigationModel::fieldMode(NavWeatherField field) const
{
    const WeatherFieldStyle::Modes modes = WeatherFieldStyle::read(NavUIState::store());
    const auto it = modes.find(field.rawValue());
    return it == modes.end() ? m_vectorMode : layerMode(it->second);
}

void NavigationModel::readWeatherSettings()
{
    // A missing value and one that names no mode both end as particles.
    m_vectorMode = NavWeatherVectorMode::fromRawValue(NavUIState::string(kWeatherVectorModeKey).value_or(QString()))
                       .value_or(NavWeatherVectorMode::Case::Particles);
    m_selectedModelId = NavUIState::string(kWeatherMapModelKey).value_or(QString());
    m_showObservations = NavUIState::flag(kWeatherObservationsKey, false);
    m_showWeather = NavUIState::flag(kWeatherLayerKey, true);
    // Each call adds these connections again, so a second call of this method would make every
    // settled view and stored change run its work twice.
    connect(this, &NavigationModel::viewportSettled, this, &NavigationModel::weatherSettled);
    // a style chosen in the settings (or merged from another device) draws at once
    connect(&NavUIState::store(), &UiStateSync::valuesChanged, this, [this] { applyWeather(false); });
}

void NavigationModel::weatherSettled()
{
    // Moving the map can change more than the stations: modelFor takes the viewport into account,
    // so the layer is applied again as well.
    refreshObservations();
    applyWeather(false);
    // applyWeather returns before the symbols when the engine is not ready; this call then still
    // clears them. When it did reach them, the unchanged key stops a second request for the grids.
    renderWeatherExtras();
}

void NavigationModel::forgetWeatherSent()
{
    // Nothing is sent from here. With the key gone, the next applyWeather no longer takes the
    // layer for one already drawn and sends it to the page again.
    m_lastWeatherKey.clear();
    // the new style holds no symbols either: their grids are asked again
    m_lastExtraKey.clear();
}

QCoro::Task<> NavigationModel::runSlowRefresh(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    Clock &clock = m_clock;
    // The loop sleeps before it loads, so the first catalogue has to be asked for by someone else.
    // The model may be destroyed during any wait, which is why self is tested after each one
    // before it is used.
    while (self && !token.isCancelled()) {
        try {
            co_await clock.sleep(kSlowRefreshInterval, token);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        co_await self->loadCatalog();
        if (self)
            self->refreshObservations();
    }
}

// The catalogue and the model per field.

QCoro::Task<> NavigationModel::loadCatalog()
{
    const QPointer<NavigationModel> self(this);
    std::optional<NavWeatherCatalogResponse> response;
    std::exception_ptr failure;
    JSONValue arguments(JSONValue::Object{{u"offlineFallback"_s, true}});
    try {
        const JSONValue value = co_await MapEngine::services().serviceValue(u"weatherCatalog"_s, std::move(arguments));
        response = JSONDecode::decode<NavWeatherCatalogResponse>(value);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!response) {
        // Only the error changes on a failure: the catalogue loaded before stays, and with it the
        // models, the timeline and the layer.
        self->setCatalogError(weatherFailureText(failure));
        co_return;
    }
    self->m_catalog = response->catalog;
    Q_EMIT self->catalogChanged();
    const bool offline = NavWeatherSelection::servingOffline(*response);
    if (offline != self->m_servingOffline) {
        self->m_servingOffline = offline;
        Q_EMIT self->servingOfflineChanged();
    }
    const std::vector<NavWeatherModel> &models = self->m_catalog->models;
    // A catalogue that arrives without models is reported as an error too, though the request
    // succeeded. In the other case the empty value removes the error of an earlier attempt.
    self->setCatalogError(models.empty() ? std::optional(NavWeatherSelection::noWindModelText()) : std::nullopt);
    // The timeline has to be worked out again after each load, as its steps may have moved.
    // setSelectedModelId does that itself, so timelineChanged is called directly only when the
    // selection stays. A replaced selection is also written to the settings.
    const std::optional<NavWeatherModel> pick = NavWeatherSelection::windPick(models, self->m_selectedModelId);
    if (!pick || pick->id == self->m_selectedModelId)
        self->timelineChanged();
    else
        self->setSelectedModelId(pick->id);
}

void NavigationModel::setCatalogError(const std::optional<QString> &error)
{
    if (m_catalogError == error)
        return;
    m_catalogError = error;
    Q_EMIT catalogErrorChanged();
}

void NavigationModel::setSelectedModelId(const QString &id)
{
    if (m_selectedModelId != id) {
        m_selectedModelId = id;
        Q_EMIT selectedModelIdChanged();
    }
    // This and the timeline update run even when the id is the same, so choosing the current model
    // again still stores it.
    NavUIState::set(kWeatherMapModelKey, id);
    timelineChanged();
}

// Unlike the other model choice, this one is not written to the settings here.
void NavigationModel::setSelectedMarineModelId(const QString &id)
{
    if (m_selectedMarineModelId != id) {
        m_selectedMarineModelId = id;
        Q_EMIT selectedMarineModelIdChanged();
    }
    timelineChanged();
}

std::vector<NavWeatherModel> NavigationModel::modelChoices(NavWeatherField field) const
{
    return NavWeatherSelection::modelChoices(
        m_catalog, field, NavWeatherSelection::hiddenModels(NavUIState::string(kWeatherHiddenModelsKey), field));
}

std::optional<NavWeatherModel> NavigationModel::modelFor(NavWeatherField field) const
{
    // Marine fields and the others keep separate selections, so choosing a wave model, say, leaves
    // the wind model alone. Hidden models are already gone from the choices passed in.
    return NavWeatherSelection::modelFor(modelChoices(field),
                                         field.isMarine() ? m_selectedMarineModelId : m_selectedModelId, m_viewport);
}

NavWeatherField NavigationModel::primaryField() const
{
    return NavWeatherSelection::primaryField(m_weatherFields);
}

std::vector<double> NavigationModel::timeline() const
{
    // Nothing is cached: the steps follow from the catalogue, the shown field, the selected and
    // hidden models and the view. The length can therefore differ from one call to the next, and
    // an index kept across such a change must be fitted again.
    return NavWeatherSelection::timeline(modelFor(primaryField()));
}

std::optional<double> NavigationModel::selectedTime() const
{
    return NavWeatherSelection::selectedTime(timeline(), m_timeIndex);
}

void NavigationModel::timelineChanged()
{
    // Each branch ends in one applyWeather, since setTimeIndex calls it too. An empty timeline
    // leaves the index and the opened flag untouched, so the first one with steps still opens at
    // now.
    const std::vector<double> times = timeline();
    if (times.empty()) {
        applyWeather(false);
    } else if (!m_timelineOpened) {
        // the first timeline the screen gets opens at now, not at the model run's first step;
        // later ones keep the index the user left
        m_timelineOpened = true;
        setTimeIndex(NavWeatherSelection::nearestIndex(times, double(m_clock.epochMs())));
    } else {
        setTimeIndex(NavWeatherSelection::fittedIndex(m_timeIndex, times.size()));
    }
}

// The layer and its playback.

void NavigationModel::setShowWeather(bool show)
{
    if (m_showWeather != show) {
        m_showWeather = show;
        Q_EMIT showWeatherChanged();
    }
    NavUIState::setFlag(kWeatherLayerKey, show);
    applyWeather(false);
}

void NavigationModel::readSyncedWeatherLayer()
{
    // The current state is the default, so an account without a stored value changes nothing. A
    // differing value goes through the setter, which emits the signal and redraws.
    if (const bool shown = NavUIState::flag(kWeatherLayerKey, m_showWeather); shown != m_showWeather)
        setShowWeather(shown);
}

void NavigationModel::setWeatherFields(std::vector<NavWeatherField> fields)
{
    if (m_weatherFields != fields) {
        // The order matters: renderWeatherExtras treats the first entry as the field the layer
        // draws and gives the ones after it symbols.
        m_weatherFields = std::move(fields);
        Q_EMIT weatherFieldsChanged();
    }
    applyWeather(false);
}

QStringList NavigationModel::weatherFieldIds() const
{
    QStringList ids;
    for (const NavWeatherField field : m_weatherFields)
        ids.append(field.rawValue());
    return ids;
}

void NavigationModel::setWeatherFieldIds(const QStringList &ids)
{
    std::vector<NavWeatherField> fields;
    for (const QString &id : ids) {
        // Ids that name no field are dropped silently; if none is known, the list becomes empty.
        if (const std::optional<NavWeatherField> field = NavWeatherField::fromRawValue(id))
            fields.push_back(*field);
    }
    setWeatherFields(std::move(fields));
}

void NavigationModel::setVectorMode(NavWeatherVectorMode mode)
{
    if (m_vectorMode != mode) {
        m_vectorMode = mode;
        Q_EMIT vectorModeChanged();
    }
    NavUIState::set(kWeatherVectorModeKey, mode.rawValue());
    // once styles are chosen per field, the map's own choice is the shown field's
    if (NavUIState::store().value(QString::fromUtf16(WeatherFieldStyle::kAppearanceKey))) {
        // The whole map is read, changed in one entry and written back, so the styles of the other
        // fields survive. A mode the shown field does not offer leaves that field's style as it
        // was.
        WeatherFieldStyle::Modes modes = WeatherFieldStyle::read(NavUIState::store());
        const QString field = primaryField().rawValue();
        if (WeatherFieldStyle::modes(field).contains(mode.rawValue()))
            modes[field] = mode.rawValue();
        WeatherFieldStyle::write(modes, NavUIState::store());
    }
    applyWeather(false);
}

void NavigationModel::setVectorModeId(const QString &id)
{
    if (const std::optional<NavWeatherVectorMode> mode = NavWeatherVectorMode::fromRawValue(id))
        setVectorMode(*mode);
}

// The index is stored as given, so callers must bring it into the range of the timeline first.
// applyWeather runs even for an equal index, because the timeline behind it may be another one.
void NavigationModel::setTimeIndex(int index)
{
    if (m_timeIndex != index) {
        m_timeIndex = index;
        Q_EMIT timeIndexChanged();
    }
    applyWeather(false);
}

void NavigationModel::setPlaying(bool playing)
{
    if (m_playing != playing) {
        m_playing = playing;
        Q_EMIT playingChanged();
    }
    // The loop before is cancelled first, so two of them never advance the index together.
    // Starting while already playing thus begins a new interval. The fresh token is needed because
    // a cancelled one would end the new loop at once.
    m_playTask.cancel();
    if (playing) {
        m_playTask = CancelToken();
        Async::spawn(runPlayback(m_playTask));
    }
}

QCoro::Task<> NavigationModel::runPlayback(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    Clock &clock = m_clock;
    while (!token.isCancelled()) {
        try {
            co_await clock.sleep(kPlaybackInterval, token);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        // The timeline is counted again at each tick, as a new catalogue or model may have changed
        // it during the sleep. With fewer than two steps there is nothing to play and the switch
        // goes off.
        const int count = int(self->timeline().size());
        if (count < 2) {
            self->setPlaying(false);
            co_return;
        }
        // After the last step playback starts over: with 5 steps, index 3 goes to 4 and 4 goes to
        // 0. The comparison also catches an index past the end, such as 9 after the timeline
        // shrank to 5.
        self->setTimeIndex(self->m_timeIndex >= count - 1 ? 0 : self->m_timeIndex + 1);
    }
}

QVariant NavigationModel::timelineInstantValue() const
{
    return m_timelineInstant ? QVariant(*m_timelineInstant) : QVariant();
}

void NavigationModel::noteTimelineInstant()
{
    // There is no instant while the layer is hidden, in history mode or during a replay, even
    // though the timeline still has a selected step.
    const std::optional<double> instant = m_showWeather && !m_historyMode && !replaying() ? selectedTime() : std::nullopt;
    if (instant == m_timelineInstant)
        return;
    m_timelineInstant = instant;
    Q_EMIT timelineInstantChanged();
}

void NavigationModel::applyWeather(bool force)
{
    // This comes before the test of the engine, so the instant offered to the interface is right
    // even while the page cannot draw yet.
    noteTimelineInstant();
    if (!m_engine || !m_engine->isReady())
        return;
    const NavWeatherField field = primaryField();
    const std::optional<NavWeatherModel> model = modelFor(field);
    // The state points into m_catalog instead of copying it, so it must not outlive this call or a
    // replacement of the catalogue.
    NavWeatherDraw::LayerState state{m_showWeather, field, model, m_catalog ? &*m_catalog : nullptr,
                                     NavWeatherSelection::timeline(model), std::nullopt, fieldMode(field)};
    state.time = NavWeatherSelection::selectedTime(state.timeline, m_timeIndex);
    NavWeatherDraw::Command command = NavWeatherDraw::weatherCommand(state);
    // Many setters end here, often with nothing new to draw. The signature keeps an identical
    // command from being sent twice; force sends it regardless.
    if (force || command.signature != m_lastWeatherKey) {
        m_lastWeatherKey = command.signature;
        send(u"weather"_s, std::move(command.arguments));
    }
    renderWeatherExtras();
    // The point forecast follows the model on the map. It is asked again when its series comes
    // from another model, and a series not yet received counts as different as well.
    if (m_pointQuery) {
        const std::optional<QString> shown = model ? std::optional(model->id) : std::nullopt;
        if ((m_pointSeries ? m_pointSeries->model : std::nullopt) != shown)
            reloadPoint();
    }
}

void NavigationModel::toggleField(const QString &field)
{
    if (const std::optional<NavWeatherField> known = NavWeatherField::fromRawValue(field))
        toggleField(*known);
}

void NavigationModel::toggleField(NavWeatherField field)
{
    if (!m_showWeather) {
        // From a hidden layer the field chosen becomes the only one. The list is set before the
        // layer is shown, so the fields selected earlier are not drawn in between.
        setWeatherFields({field});
        setShowWeather(true);
        return;
    }
    std::vector<NavWeatherField> fields = m_weatherFields;
    const auto at = std::find(fields.begin(), fields.end(), field);
    if (at == fields.end()) {
        fields.push_back(field);
        setWeatherFields(std::move(fields));
    } else if (fields.size() == 1) {
        // Turning off the last field hides the layer and keeps the field in the list, so this
        // method never leaves the list empty.
        setShowWeather(false);
    } else {
        fields.erase(at);
        setWeatherFields(std::move(fields));
    }
}

void NavigationModel::step(int delta)
{
    setPlaying(false);
    const int count = int(timeline().size());
    // Steps stop at both ends instead of wrapping as playback does: with 5 steps, index 4 plus 1
    // stays 4, and index 2 minus 10 gives 0. The outer max must come last, since an empty timeline
    // makes the upper bound -1 and the result has to be 0.
    setTimeIndex(std::max(std::min(m_timeIndex + delta, count - 1), 0));
}

void NavigationModel::jumpToNow()
{
    // Playback stops even when there is no timeline to jump in.
    setPlaying(false);
    const std::vector<double> times = timeline();
    if (times.empty())
        return;
    setTimeIndex(NavWeatherSelection::nearestIndex(times, double(m_clock.epochMs())));
}

// The symbols.

void NavigationModel::renderWeatherExtras()
{
    const std::optional<double> time = selectedTime();
    if (!m_engine || !m_engine->isReady() || !m_catalog || !m_viewport || !time) {
        sendClear(kWeatherSymbolsOverlay);
        // what comes back after the clear is drawn again, even when it is what was drawn before
        m_lastExtraKey.clear();
        return;
    }
    std::vector<std::pair<NavWeatherField, QString>> requests;
    if (m_showWeather) {
        const NavWeatherVectorMode primary = fieldMode(primaryField());
        // The layer itself animates particles, so the primary field needs symbols only in the
        // other modes. With two fields, the first on particles and the second on barbs, a single
        // grid is requested.
        if (primary != NavWeatherVectorMode::Case::Particles)
            requests.emplace_back(primaryField(), primary.rawValue());
        // the page animates one field: the others are drawn as their barbs, else arrows
        for (size_t i = 1; i < m_weatherFields.size(); ++i) {
            const bool barbs = fieldMode(m_weatherFields[i]) == NavWeatherVectorMode::Case::Barbs;
            requests.emplace_back(m_weatherFields[i], barbs ? u"barbs"_s : u"arrows"_s);
        }
    }
    // the models drawn are part of the key: another model draws other values
    QStringList parts;
    for (const auto &[field, symbol] : requests) {
        const std::optional<NavWeatherModel> model = modelFor(field);
        parts.append(field.rawValue() + u'-' + symbol + u'@' + (model ? model->id : QString()));
    }
    // Seventeen significant digits tell any two different doubles apart, so even a small move of
    // the view gives a new key and new grids.
    const NavWeatherBounds &view = *m_viewport;
    const QString key = parts.join(u',') + u'|' + QString::number(*time, 'g', 17) + u'|' + m_catalog->snapshot + u'|'
                        + QStringList{QString::number(view.south, 'g', 17), QString::number(view.west, 'g', 17),
                                      QString::number(view.north, 'g', 17), QString::number(view.east, 'g', 17)}
                              .join(u',');
    if (key == m_lastExtraKey)
        return;
    // The key is stored before the request starts. Calls made while it is under way then find the
    // same key and ask nothing, and runWeatherExtras uses it to see whether its answer is still
    // wanted.
    m_lastExtraKey = key;
    if (requests.empty()) {
        sendClear(kWeatherSymbolsOverlay);
        return;
    }
    Async::spawn(runWeatherExtras(key, std::move(requests)));
}

// Key and requests are taken by value, so the coroutine keeps its own copies across the waits.
QCoro::Task<> NavigationModel::runWeatherExtras(QString key, std::vector<std::pair<NavWeatherField, QString>> requests)
{
    const QPointer<NavigationModel> self(this);
    // Time, view and grid size are read once before the first wait, so all fields are drawn for
    // the same moment and area even if the user moves on. renderWeatherExtras has checked that a
    // viewport exists.
    const std::optional<NavWeatherModel> windModel = modelFor(NavWeatherField::Case::Wind);
    const bool offline = weatherOffline();
    const double time = selectedTime().value_or(0);
    const NavWeatherBounds view = *m_viewport;
    const int columns = NavWeatherDraw::gridColumns(m_mapSize);
    const int rows = NavWeatherDraw::gridRows(m_mapSize);
    std::vector<NavWeatherDraw::Symbol> drawn;
    for (const auto &[field, symbol] : requests) {
        if (!self)
            co_return;
        const std::optional<NavWeatherModel> model = self->modelFor(field);
        if (!model)
            continue;
        // A marine field sends two ids: the wind model as the model and its own as the marine
        // model. Without a wind model its own id fills both places.
        JSONValue::Object request{{u"model"_s, field.isMarine() && windModel ? windModel->id : model->id},
                                  {u"time"_s, time},
                                  {u"layer"_s, field.rawValue()},
                                  {u"offline"_s, offline},
                                  {u"south"_s, view.south},
                                  {u"west"_s, view.west},
                                  {u"north"_s, view.north},
                                  {u"east"_s, view.east},
                                  {u"columns"_s, columns},
                                  {u"rows"_s, rows}};
        if (field.isMarine())
            request[u"marineModel"_s] = model->id;
        try {
            const JSONValue value = co_await MapEngine::services().serviceValue(u"weatherGrid"_s, JSONValue(std::move(request)));
            const std::vector<NavWeatherDraw::Symbol> grid =
                NavWeatherDraw::symbols(JSONDecode::decode<NavWeatherGrid>(value), field, symbol);
            drawn.insert(drawn.end(), grid.begin(), grid.end());
        } catch (...) {
            // that field draws nothing; the others still do
        }
    }
    // The symbols of all fields go out together as one overlay, and only if no later call has
    // changed or cleared the key meanwhile.
    if (self && self->m_lastExtraKey == key)
        self->sendOverlayText(kWeatherSymbolsOverlay, NavWeatherDraw::symbolsOverlay(kWeatherSymbolsOverlay, drawn));
}

bool NavigationModel::weatherOffline() const
{
    // Before the first catalogue arrives this is false, so requests are then made as online ones.
    return m_catalog && m_catalog->offline;
}

// The observation stations.

void NavigationModel::setShowObservations(bool show)
{
    if (m_showObservations != show) {
        m_showObservations = show;
        Q_EMIT showObservationsChanged();
    }
    NavUIState::setFlag(kWeatherObservationsKey, show);
    refreshObservations();
}

void NavigationModel::setSelectedStation(const std::optional<NavWindStation> &station)
{
    if (m_selectedStation == station)
        return;
    // Provider and id together identify a station. New values for the same station therefore
    // update the selection without cancelling its history request.
    const auto key = [](const std::optional<NavWindStation> &s) {
        return s ? std::optional(std::pair(s->provider, s->id)) : std::nullopt;
    };
    // a history still on its way is for the station no longer shown
    if (key(m_selectedStation) != key(station)) {
        ++m_historyRequests;
        m_historyTask.cancel();
    }
    m_selectedStation = station;
    Q_EMIT selectedStationChanged();
}

void NavigationModel::refreshObservations()
{
    // a reply still on its way answers an older view or a switch since turned off
    const quint64 generation = ++m_stationRequests;
    if (m_showWeather && m_showObservations && m_viewport) {
        Async::spawn(runStations(generation, *m_viewport));
        return;
    }
    if (!m_stations.empty()) {
        m_stations.clear();
        Q_EMIT stationsChanged();
    }
    sendClear(kWeatherStationsOverlay);
}

QCoro::Task<> NavigationModel::runStations(quint64 generation, NavWeatherBounds view)
{
    const QPointer<NavigationModel> self(this);
    std::optional<NavWindStationCatalog> reply;
    APIClient::Query query;
    query.append({u"bbox"_s, NavWeatherDraw::stationBox(view)});
    try {
        reply = co_await APIClient::shared().get<std::optional<NavWindStationCatalog>>(u"weather/observations/wind"_s,
                                                                                       std::move(query), kStationTimeout);
    } catch (...) {
        co_return; // offline, refused or unreadable: the stations shown stay
    }
    // An empty reply is treated like a failed one: the stations shown stay.
    if (!self || !reply || generation != self->m_stationRequests)
        co_return;
    if (self->m_stations != reply->stations) {
        self->m_stations = std::move(reply->stations);
        Q_EMIT self->stationsChanged();
    }
    std::vector<NavWindStationCatalog::Provider> providers = reply->providers.value_or(
        std::vector<NavWindStationCatalog::Provider>{});
    if (self->m_stationProviders != providers) {
        self->m_stationProviders = std::move(providers);
        Q_EMIT self->stationProvidersChanged();
    }
    // The overlay is sent even when the list is unchanged, because switching the stations off and
    // on may have cleared it in between.
    self->renderStations();
}

void NavigationModel::renderStations()
{
    if (m_showWeather && m_showObservations)
        sendOverlay(kWeatherStationsOverlay, NavWeatherDraw::kStationsZ, NavWeatherDraw::stationFeatures(m_stations));
    else
        sendClear(kWeatherStationsOverlay);
}

// An empty result can mean a failure, a cancellation, a reply without content or a newer request;
// the caller cannot tell them apart. Selecting another station also counts as newer, since it
// raises the same number.
QCoro::Task<std::optional<NavWindStationHistory>> NavigationModel::stationHistory(NavWindStation station, int hours)
{
    const QPointer<NavigationModel> self(this);
    const quint64 generation = ++m_historyRequests;
    // the answer to an earlier ask is no longer wanted: its request goes at once
    m_historyTask.cancel();
    m_historyTask = CancelToken();
    // The request keeps its own copy of the token, as the member is replaced by the next call
    // while this one waits.
    const CancelToken cancel = m_historyTask;
    std::optional<NavWindStationHistory> history;
    APIClient::Query query;
    query.append({u"provider"_s, station.provider});
    query.append({u"station"_s, station.id});
    query.append({u"hours"_s, QString::number(hours)});
    try {
        history = co_await APIClient::shared().get<std::optional<NavWindStationHistory>>(
            u"weather/observations/wind/history"_s, std::move(query), kStationTimeout, cancel);
    } catch (...) {
        co_return std::nullopt;
    }
    // the sheet asked again meanwhile: this answer is for a station or span no longer shown
    if (!self || generation != self->m_historyRequests)
        co_return std::nullopt;
    co_return history;
}

// The point forecast and the comparison.

void NavigationModel::queryPoint(const NavPoint &point)
{
    // A point that is not finite is ignored and the current one stays. NaN never equals itself, so
    // it would otherwise count as a new point every time.
    if (!std::isfinite(point.lat) || !std::isfinite(point.lon))
        return;
    if (m_pointQuery != point) {
        m_pointQuery = point;
        Q_EMIT pointQueryChanged();
    }
    reloadPoint();
    sendOverlay(kWeatherPointOverlay, NavWeatherDraw::kPointZ,
                {GeoFeature::point(point.lat, point.lon, {{u"id"_s, u"point"_s}, {u"icon"_s, u"handle"_s}})});
}

void NavigationModel::reloadPoint()
{
    if (!m_pointQuery)
        return;
    // If the shown field has no model, the wind model answers for the point. With neither, no
    // request is made and the series and error stay as they are.
    std::optional<NavWeatherModel> model = modelFor(primaryField());
    if (!model)
        model = modelFor(NavWeatherField::Case::Wind);
    if (!model)
        return;
    const quint64 generation = ++m_pointRequests; // the request before is cancelled
    // The old error goes at once, but the old series stays until the new one arrives.
    setPointError(std::nullopt);
    Async::spawn(runPoint(generation, weatherPointRequest(model->id, *m_pointQuery, weatherOffline())));
}

QCoro::Task<> NavigationModel::runPoint(quint64 generation, JSONValue request)
{
    const QPointer<NavigationModel> self(this);
    std::optional<NavWeatherPointSeries> series;
    std::exception_ptr failure;
    try {
        const JSONValue value = co_await MapEngine::services().serviceValue(u"weatherPoint"_s, std::move(request));
        series = JSONDecode::decode<NavWeatherPointSeries>(value);
    } catch (...) {
        failure = std::current_exception();
    }
    // a cancelled request leaves the newer one's series and error alone
    if (!self || generation != self->m_pointRequests)
        co_return;
    if (!series) {
        self->setPointError(weatherFailureText(failure));
        co_return;
    }
    if (self->m_pointSeries != series) {
        self->m_pointSeries = std::move(series);
        Q_EMIT self->pointSeriesChanged();
    }
}

void NavigationModel::setPointError(const std::optional<QString> &error)
{
    if (m_pointError == error)
        return;
    m_pointError = error;
    Q_EMIT pointErrorChanged();
}

void NavigationModel::clearPoint()
{
    // answers still on their way are for the point cleared
    ++m_pointRequests;
    ++m_comparisonRequests;
    if (m_pointQuery) {
        m_pointQuery.reset();
        Q_EMIT pointQueryChanged();
    }
    if (m_pointSeries) {
        m_pointSeries.reset();
        Q_EMIT pointSeriesChanged();
    }
    if (!m_comparison.empty()) {
        m_comparison.clear();
        Q_EMIT comparisonChanged();
    }
    // A comparison that was overtaken returns without touching the loading flag, so the flag must
    // be reset here.
    setComparisonLoading(false);
    sendClear(kWeatherPointOverlay);
}

void NavigationModel::loadComparison()
{
    if (!m_pointQuery)
        return;
    setComparisonLoading(true);
    Async::spawn(runComparison(++m_comparisonRequests, *m_pointQuery,
                               NavWeatherDraw::comparisonModels(modelChoices(NavWeatherField::Case::Wind), *m_pointQuery)));
}

QCoro::Task<> NavigationModel::runComparison(quint64 generation, NavPoint point, std::vector<NavWeatherModel> models)
{
    const QPointer<NavigationModel> self(this);
    std::vector<ComparedSeries> compared;
    // The models are asked one after the other, so the results keep the order of the list and a
    // cancelled comparison stops before its next request.
    for (NavWeatherModel &model : models) {
        if (!self || generation != self->m_comparisonRequests)
            co_return; // a newer comparison or a cleared point: nothing more to ask
        JSONValue request = weatherPointRequest(model.id, point, self->weatherOffline());
        try {
            const JSONValue value = co_await MapEngine::services().serviceValue(u"weatherPoint"_s, std::move(request));
            if (std::optional<NavWeatherPointSeries> series = JSONDecode::decode<std::optional<NavWeatherPointSeries>>(value))
                compared.push_back({std::move(model), std::move(*series)});
        } catch (...) {
            // this model is left out
        }
    }
    if (!self || generation != self->m_comparisonRequests)
        co_return;
    // The list is replaced in one go at the end, so a partial comparison is never shown. If every
    // model failed, it becomes empty.
    self->m_comparison = std::move(compared);
    Q_EMIT self->comparisonChanged();
    self->setComparisonLoading(false);
}

void NavigationModel::setComparisonLoading(bool loading)
{
    if (m_comparisonLoading == loading)
        return;
    m_comparisonLoading = loading;
    Q_EMIT comparisonLoadingChanged();
}
