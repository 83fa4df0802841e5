// The page's events on the navigation map: the camera and the viewport, moves of the user's
// hand, style reloads, long presses and drags.
#include "Navigation/NavigationModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Navigation/NavMapFrame.h"

#include <cmath>

namespace {

/** The "project" call's arguments for one point, latitude first. */
JSONValue navProjectArguments(double lat, double lon)
{
    // The page takes a list of points, so a single point is wrapped twice: 59.5 and 10.2 become
    // {"points": [[59.5, 10.2]]}.
    return JSONValue::object({{"points", JSONValue::array({JSONValue::array({lat, lon})})}});
}

} // namespace

// Sorts page events by type; a type not named here is ignored.
void NavigationModel::handle(const EngineEvent &event)
{
    const QString &type = event.type;
    if (type == QLatin1String("styleLoaded")) {
        m_pageStyled = true;
        reportStyleLoaded();
        // a page loaded afresh (after a rest while hidden) has the screen's margins no more
        if (m_padding)
            send(QStringLiteral("setPadding"), *m_padding);
        // the new style holds none of the overlays: every one is sent again
        forgetSent();
        forgetWeatherSent();
        renderAll();
    } else if (type == QLatin1String("userMove")) {
        setFollow(false);
    } else if (type == QLatin1String("camera")) {
        handleCamera(event.body);
    } else if (type == QLatin1String("tap")) {
        handleTap(event.body);
    } else if (type == QLatin1String("longPress")) {
        const std::optional<double> lat = NavMapFrame::number(event.body, "lat");
        const std::optional<double> lon = NavMapFrame::number(event.body, "lon");
        if (lat && lon)
            Async::spawn(runLongPress(*lat, *lon));
    } else if (type == QLatin1String("dragging") || type == QLatin1String("dragEnd")) {
        handleDrag(event);
    } else if (type == QLatin1String("weatherStatus")) {
        handleWeatherStatus(event.body);
    }
}

// Each part of the body is read on its own: a missing width or bound leaves the earlier size or
// viewport standing, and the settle wait restarts either way.
void NavigationModel::handleCamera(const JSONValue &body)
{
    m_lastCamera = body;
    const std::optional<double> width = NavMapFrame::number(body, "width");
    const std::optional<double> height = NavMapFrame::number(body, "height");
    if (width && height && *width > 0)
        setMapSize({*width, *height});
    const std::optional<double> south = NavMapFrame::number(body, "south");
    const std::optional<double> west = NavMapFrame::number(body, "west");
    const std::optional<double> north = NavMapFrame::number(body, "north");
    const std::optional<double> east = NavMapFrame::number(body, "east");
    if (south && west && north && east)
        setViewport(NavWeatherBounds{*south, *west, *north, *east});
    // NaN is unequal even to itself, so without the finite test it would be stored and signalled
    // on every event.
    if (const std::optional<double> bearing = NavMapFrame::number(body, "bearing");
        bearing && std::isfinite(*bearing) && *bearing != m_mapBearing) {
        m_mapBearing = *bearing;
        Q_EMIT mapBearingChanged();
    }
    cameraChanged();
}

// Restarts the wait on each camera event, so a run of events closer together than kCameraSettle
// ends in one redraw. The token is replaced after cancelling, since the new wait needs one that is
// not cancelled.
void NavigationModel::cameraChanged()
{
    m_cameraTask.cancel();
    m_cameraTask = CancelToken();
    Async::spawn(runCameraSettle(m_cameraTask));
}

// Takes the token by value, so it keeps the one it was started with once cameraChanged() has put
// another in the member.
QCoro::Task<> NavigationModel::runCameraSettle(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    try {
        co_await m_clock.sleep(kCameraSettle, token);
    } catch (const CancelledError &) {
        co_return; // a newer camera event, stop(), or the clock dropped its timers
    }
    // The model may have been destroyed during the sleep, so self is tested first and used for
    // everything after it.
    if (!self || token.isCancelled())
        co_return;
    self->renderDynamic();
    Q_EMIT self->viewportSettled();
}

// Asks the page where the pressed point lies on screen, then sets the context point. With no
// engine, or a failed call, the position stays 0, 0 and the point is still set.
QCoro::Task<> NavigationModel::runLongPress(double lat, double lon)
{
    const QPointer<NavigationModel> self(this);
    const QPointer<MapEngine> engine = m_engine;
    std::pair<double, double> at{0, 0};
    if (engine) {
        try {
            const JSONValue reply = co_await engine->call(QStringLiteral("project"), navProjectArguments(lat, lon));
            at = NavMapFrame::projected(reply);
        } catch (const std::exception &) {
            // the menu opens at the view's corner
        }
    }
    if (!self)
        co_return;
    // The fresh id makes two presses on the same spot distinct points.
    self->setContextPoint(NavContextPoint{QUuid::createUuid(), lat, lon, at.first, at.second});
}

// Only dragEnd moves the stored point; dragging events leave the model as it is, so a drag gives
// one signal and one redraw.
void NavigationModel::handleDrag(const EngineEvent &event)
{
    const std::optional<int> index = NavMapFrame::measureHandle(event.body, int(m_measurePoints.size()));
    if (!index || event.type != QLatin1String("dragEnd"))
        return;
    m_measurePoints[size_t(*index)] = NavPoint{*NavMapFrame::number(event.body, "lat"),
                                               *NavMapFrame::number(event.body, "lon")};
    Q_EMIT measurePointsChanged();
    renderMeasure();
}

void NavigationModel::handleWeatherStatus(const JSONValue &body)
{
    // A body that is no object, or a ready that is missing or not a boolean, counts as not ready.
    const JSONValue *ready = body.asObject() ? body["ready"] : nullptr;
    setWeatherReady(ready && ready->asBool().value_or(false));
    setWeatherTime(NavMapFrame::number(body, "time"));
    // None and empty differ: a body without a stored object gives nullopt, while an empty stored
    // object gives a pair of two empty strings. Going from one to the other is signalled.
    std::optional<std::pair<QString, QString>> stored;
    if (const JSONValue *drawn = body.asObject() ? body["stored"] : nullptr; drawn && drawn->asObject()) {
        const JSONValue *coverage = (*drawn)["coverage"];
        const JSONValue *reason = (*drawn)["reason"];
        stored = std::pair{coverage ? coverage->asString().value_or(QString()) : QString(),
                           reason ? reason->asString().value_or(QString()) : QString()};
    }
    if (stored != m_storedWeather) {
        m_storedWeather = stored;
        Q_EMIT storedWeatherChanged();
    }
}

void NavigationModel::setMapSize(QSizeF size)
{
    // QSizeF compares fuzzily, so a difference of rounding size keeps the old value and emits
    // nothing.
    if (m_mapSize == size)
        return;
    m_mapSize = size;
    Q_EMIT mapSizeChanged();
}

void NavigationModel::setViewport(const NavWeatherBounds &viewport)
{
    if (m_viewport == viewport)
        return;
    m_viewport = viewport;
    Q_EMIT viewportChanged();
}

void NavigationModel::setWeatherReady(bool ready)
{
    if (m_weatherReady == ready)
        return;
    m_weatherReady = ready;
    Q_EMIT weatherReadyChanged();
}

void NavigationModel::setWeatherTime(const std::optional<double> &time)
{
    // The optional is compared whole, so a status without a time clears the old one and signals
    // that once.
    if (m_weatherTime == time)
        return;
    m_weatherTime = time;
    Q_EMIT weatherTimeChanged();
}
