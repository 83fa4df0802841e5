/*
 * Turns the store's weather switch and the map layer's read-back into the lines the weather panel
 * shows. The store arrives through an observer and the map through its weatherChanged signal or
 * setLayer(); each path copies what it read into members and ends in update(). That method builds
 * the texts again, compares them with what was last signalled and emits changed() only on a
 * difference. Writing the switch goes to the store alone, and the panel's own copy follows when
 * the observer runs.
 */
#include "Routing/Results/RoutingWeatherControlModel.h"

#include "Routing/Results/RtWindRamp.h"

#include "Design/Color.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Store/RtObservation.h"

#include <QtCore/QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** An epoch time in milliseconds that a date can be made of; none for the rest. */
std::optional<QDateTime> instantOf(const std::optional<double> &ms)
{
    // beyond ±10^15 ms (about 31,000 years) QDateTime gives nothing useful
    if (!ms || !std::isfinite(*ms) || std::abs(*ms) > 1e15)
        return std::nullopt;
    // The range check above also keeps this cast defined: converting a NaN or a double too large
    // for qint64 is undefined behaviour.
    return QDateTime::fromMSecsSinceEpoch(qint64(*ms), Qt::UTC);
}

} // namespace

namespace RtWeatherControlTexts {

QString modelLine(const QString &modelName, const std::optional<double> &runAtMs)
{
    if (modelName.isEmpty())
        return {};
    const std::optional<QDateTime> run = instantOf(runAtMs);
    return modelName + u" · dernier run "_s + (run ? RoutingFormat::date(*run) : u"—"_s);
}

QString windLine(const RtWeatherLayerState &layer, bool routeShown)
{
    const std::optional<QDateTime> frame = instantOf(layer.frameTime);
    if (!layer.displayed || !frame)
        return {};
    return u"Vent · "_s + RoutingFormat::date(*frame) + (routeShown ? u" · lecture du routage"_s : u" · départ"_s);
}

std::vector<ScaleCell> scale()
{
    std::vector<ScaleCell> cells;
    for (const RtWindRamp::Stop &stop : RtWindRamp::stops())
        cells.push_back({QString::number(qRound(stop.knots)), stop.dayHex, stop.nightKey});
    return cells;
}

} // namespace RtWeatherControlTexts

RoutingWeatherControlModel::RoutingWeatherControlModel(RoutingModel &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_observer = std::make_unique<RtObserver>([this] {
        // Both store values are copied here, so update() reads nothing from the store and can also
        // run from the map's signal.
        m_show = m_store.showWeather.get();
        m_routeShown = !m_store.displayRoutes().empty();
        update();
    });
    m_observer->start();
}

RoutingWeatherControlModel::~RoutingWeatherControlModel()
{
    // The observer's function captures this, and m_layer and the texts are declared after
    // m_observer, so they are destroyed before it; it is stopped while they still exist.
    m_observer->stop();
}

void RoutingWeatherControlModel::follow(RoutingMapController *map)
{
    // Dropping the old connection first keeps a second call from leaving two maps feeding the
    // panel. With null, m_layer keeps what was last read.
    QObject::disconnect(m_mapConnection);
    m_map = map;
    if (!map)
        return;
    const auto read = [this] {
        if (!m_map)
            return;
        // The order is that of the struct's fields; run and frame time have the same type, so
        // swapping them would still compile.
        m_layer = {m_map->weatherModelName(), m_map->weatherRunAt(), m_map->weatherFrameTime(), m_map->weatherDisplayed(),
                   m_map->weatherMessage()};
        update();
    };
    m_mapConnection = connect(map, &RoutingMapController::weatherChanged, this, read);
    // The signal tells only of later changes, so the present state is read once by hand.
    read();
}

void RoutingWeatherControlModel::setLayer(RtWeatherLayerState layer)
{
    m_layer = std::move(layer);
    update();
}

void RoutingWeatherControlModel::setShowWeather(bool show)
{
    m_store.showWeather.set(show);
}

QList<RtWindScaleCell> RoutingWeatherControlModel::scale()
{
    const std::vector<RtWindScaleCell> cells = RtWeatherControlTexts::scale();
    return {cells.begin(), cells.end()};
}

QColor RoutingWeatherControlModel::readableOn(const QColor &fill, const QColor &light, const QColor &dark)
{
    return Color::contrastRatio(light, fill) >= Color::contrastRatio(dark, fill) ? light : dark;
}

void RoutingWeatherControlModel::update()
{
    QString model = RtWeatherControlTexts::modelLine(m_layer.modelName, m_layer.runAt);
    QString wind = RtWeatherControlTexts::windLine(m_layer, m_routeShown);
    struct Shown
    {
        bool show, displayed;
        QString model, wind, message;
        bool operator==(const Shown &) const = default;
    };
    const Shown before{m_lastShow, m_lastDisplayed, m_modelLine, m_windLine, m_lastMessage};
    // m_layer already holds the new state by now, which is why displayed and message need copies
    // of their last signalled values.
    const Shown now{m_show, m_layer.displayed, model, wind, m_layer.message};
    // The first call signals even when everything equals the members' initial values. A new run
    // time that gives the same text does not signal.
    if (before == now && m_signalled)
        return;
    m_signalled = true;
    m_lastShow = m_show;
    m_lastDisplayed = m_layer.displayed;
    m_lastMessage = m_layer.message;
    m_modelLine = std::move(model);
    m_windLine = std::move(wind);
    ++m_changes;
    Q_EMIT changed();
}
