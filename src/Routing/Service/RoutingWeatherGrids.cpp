/*
 * Loads the gridded weather a routing needs and hands it over as one RouterGridWeather. A model's
 * record is found in the catalogue, a plan turns that record and the request into a box, a spacing
 * and a list of instants, and load asks the page for one grid per instant and layer. Answers read
 * whole are kept in a cache that drops the least recently used, under keys that carry the run, the
 * layer, the instant and the box. Page grids run north row first while the router wants south
 * first, so rows are flipped on the way. Wind and gust are required; waves and current may drop
 * out.
 */
#include "Routing/Service/RoutingWeatherGrids.h"

#include "Engine/MapEngine.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qint64 kHourMs = 3'600'000;
constexpr double kPassageSpeedKn = 4;

const QString kUnavailableCode = QStringLiteral("WEATHER_UNAVAILABLE");
const QString kHorizonCode = QStringLiteral("FORECAST_HORIZON");
const QString kUnavailableText = QStringLiteral("Les prévisions météo du parcours ne sont pas disponibles.");
const QString kIncompleteText = QStringLiteral("Les prévisions météo du parcours sont incomplètes.");

// A missing member and one of another kind both read as none, so callers need a single test.
std::optional<double> gridNumber(const JSONValue &object, QAnyStringView key)
{
    const JSONValue *member = object[key];
    return member && member->kind() == JSONValue::Kind::Number ? member->asDouble() : std::nullopt;
}

/** "0,25°", "2,5 km": the spacing in degrees, a kilometre being 1/111 of a degree. */
double spacingDegrees(const QString &resolution)
{
    static const QRegularExpression number(QStringLiteral("([0-9]+(?:[.,][0-9]+)?)\\s*(°|km)"));
    const QRegularExpressionMatch match = number.match(resolution);
    if (!match.hasMatch())
        return 0.25;
    const double value = QString(match.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // A spacing of zero describes no grid, so it takes the same 0.25° as a text without a match.
    if (!(value > 0))
        return 0.25;
    return match.captured(2) == u"km" ? value / 111.0 : value;
}

// Flat approximation: the longitude difference shrinks by the cosine of the mean latitude, and a
// degree counts 60 nm. One degree of longitude at 60° north gives 30 nm.
double nmBetween(double lat1, double lon1, double lat2, double lon2)
{
    const double k = std::cos((lat1 + lat2) / 2 * std::numbers::pi / 180);
    return std::hypot(lat2 - lat1, (lon2 - lon1) * k) * 60;
}

/** The cells of a page grid as floats, north row first; none when a cell is not a number. */
std::optional<std::vector<float>> gridCells(const JSONValue *list, size_t count)
{
    // A list of the wrong length would shift the rows, so it is refused whole. A single bad cell
    // only becomes NaN below, and load decides what a hole means for each layer.
    if (!list || !list->asArray() || list->asArray()->size() != count)
        return std::nullopt;
    std::vector<float> cells;
    cells.reserve(count);
    for (const JSONValue &cell : *list->asArray()) {
        const std::optional<double> value = cell.kind() == JSONValue::Kind::Number ? cell.asDouble() : std::nullopt;
        cells.push_back(value && std::isfinite(*value) ? float(*value) : std::numeric_limits<float>::quiet_NaN());
    }
    return cells;
}

// The run's time is part of the key, so grids of an earlier run are not taken for those of a newer
// one, and the marine model keeps apart the same layer read from different models. Whatever
// changes the answer of a request has to appear here.
QString gridKey(const RoutingModelRun &run, const QString &marine, const QString &layer, qint64 timeMs,
                const RoutingGridPlan &plan)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6,%7,%8,%9|%10x%11")
        .arg(run.id, marine, QString::number(run.runAtMs), layer, QString::number(timeMs))
        .arg(plan.south, 0, 'f', 4)
        .arg(plan.west, 0, 'f', 4)
        .arg(plan.north, 0, 'f', 4)
        .arg(plan.east, 0, 'f', 4)
        .arg(plan.rows)
        .arg(plan.columns);
}

/** One grid of the page, from the cache or asked now; none when the page gave none. */
QCoro::Task<std::shared_ptr<const RoutingGridCache::Layer>> gridLayer(MapEngine &engine, RoutingGridCache &cache,
                                                                      QString key, JSONValue arguments, size_t cells,
                                                                      CancelToken cancel)
{
    if (std::shared_ptr<const RoutingGridCache::Layer> cached = cache.find(key))
        co_return cached;
    JSONValue reply;
    // An engine error ends as an empty pointer rather than an exception, since load treats a
    // missing layer differently for wind and for waves. Other exceptions pass through to the
    // awaiting caller.
    try {
        reply = co_await engine.call(QStringLiteral("weatherGrid"), std::move(arguments), cancel);
    } catch (const EngineError &) {
        co_return std::shared_ptr<const RoutingGridCache::Layer>();
    }
    JSONValue value;
    try {
        value = MapEngine::serviceReply(reply);
    } catch (const EngineError &) {
        co_return std::shared_ptr<const RoutingGridCache::Layer>();
    }
    std::optional<std::vector<float>> speed = gridCells(value["speed"], cells);
    std::optional<std::vector<float>> direction = gridCells(value["direction"], cells);
    // Both lists are required even for gust and waves, where only speed is read later. Returning
    // before the insert keeps an incomplete answer out of the cache, so the next load asks again.
    if (!speed || !direction)
        co_return std::shared_ptr<const RoutingGridCache::Layer>();
    auto layer = std::make_shared<RoutingGridCache::Layer>();
    layer->speed = std::move(*speed);
    layer->direction = std::move(*direction);
    cache.insert(key, layer);
    co_return layer;
}

/**
 * The u and v of a page layer in the router's rows (south first): a wind's direction is where
 * it comes from, a current's where it goes. Cells that are not numbers stay NaN.
 */
void vectorsOf(const RoutingGridCache::Layer &layer, const RoutingGridPlan &plan, bool from, std::vector<float> &u,
               std::vector<float> &v)
{
    const size_t count = size_t(plan.rows) * size_t(plan.columns);
    u.resize(count);
    v.resize(count);
    // Negating the wind turns "comes from" into "blows to": 10 kn from 270° gives u = -1 × 10 ×
    // sin 270° = +10, eastward, and v about 0. A current of 2 kn towards 90° keeps its sign and
    // gives u = +2.
    const double sign = from ? -1 : 1;
    for (int r = 0; r < plan.rows; ++r) {
        // With 5 rows, router row 0 reads page row 4 and router row 4 reads page row 0; columns
        // keep their order.
        const size_t page = size_t(plan.rows - 1 - r) * size_t(plan.columns);
        const size_t router = size_t(r) * size_t(plan.columns);
        for (int c = 0; c < plan.columns; ++c) {
            const double speed = layer.speed[page + c];
            const double angle = layer.direction[page + c] * std::numbers::pi / 180;
            u[router + c] = float(sign * speed * std::sin(angle));
            v[router + c] = float(sign * speed * std::cos(angle));
        }
    }
}

// A scalar layer has its value in speed, and its rows are flipped as in vectorsOf. The copy relies
// on speed holding rows × columns cells, which gridCells has checked.
std::vector<float> scalarsOf(const RoutingGridCache::Layer &layer, const RoutingGridPlan &plan)
{
    std::vector<float> values(layer.speed.size());
    for (int r = 0; r < plan.rows; ++r)
        std::copy_n(layer.speed.begin() + qsizetype(plan.rows - 1 - r) * plan.columns, plan.columns,
                    values.begin() + qsizetype(r) * plan.columns);
    return values;
}

bool allFinite(const std::vector<float> &values)
{
    return std::all_of(values.begin(), values.end(), [](float x) { return std::isfinite(x); });
}

/** Marine cells without a value (land, the model's edge) carry no waves and no current. */
void zeroMissing(std::vector<float> &values)
{
    for (float &x : values)
        if (!std::isfinite(x))
            x = 0;
}

} // namespace

std::optional<RoutingModelRun> RoutingModelRun::find(const JSONValue &catalog, const QString &id)
{
    // Pointers into the catalogue, searched in this order: the plain models first, then the marine
    // lists, so an id present in both resolves to the plain model.
    std::vector<const JSONValue *> lists;
    if (const JSONValue *models = catalog["models"])
        lists.push_back(models);
    if (const JSONValue *marine = catalog["marineModels"]; marine && marine->asObject())
        for (const auto &[layer, list] : *marine->asObject())
            lists.push_back(&list);
    for (const JSONValue *list : lists) {
        if (!list->asArray())
            continue;
        for (const JSONValue &model : *list->asArray()) {
            const JSONValue *modelId = model["id"];
            if (!modelId || modelId->asString() != id)
                continue;
            const std::optional<double> runAt = gridNumber(model, "runAt");
            const std::optional<double> startAt = gridNumber(model, "startAt");
            const std::optional<double> endAt = gridNumber(model, "endAt");
            // The first record with the id settles the search: without its three times it gives
            // none, even if a later list repeats the id.
            if (!runAt || !startAt || !endAt)
                return std::nullopt;
            RoutingModelRun run;
            run.id = id;
            run.runAtMs = qint64(*runAt);
            run.nextRunAtMs = qint64(gridNumber(model, "nextRunAt").value_or(*runAt));
            run.startAtMs = qint64(*startAt);
            run.endAtMs = qint64(*endAt);
            // At least a minute: the plan divides by the step and advances by it, so zero would
            // break the division and a negative step would never reach the end.
            run.stepSeconds = std::max<qint64>(60, qint64(gridNumber(model, "stepSeconds").value_or(3600)));
            const JSONValue *resolution = model["resolution"];
            run.gridDeg = spacingDegrees(resolution ? resolution->asString().value_or(QString()) : QString());
            const JSONValue *fresh = model["fresh"];
            // Only a flag that reads false marks the run as not fresh; a record without the flag
            // counts as fresh.
            run.fresh = !fresh || fresh->asBool() != false;
            return run;
        }
    }
    return std::nullopt;
}

std::optional<RoutingGridPlan> RoutingGridPlan::of(const RoutingRequest &request, const RoutingModelRun &run,
                                                   qint64 departureMs, int maxNodes, qint64 spanMs)
{
    if (departureMs > run.endAtMs)
        return std::nullopt;
    // Origin, passage points and destination in sailing order. The box needs just their extremes,
    // but the distance is summed leg by leg and would be wrong in another order.
    std::vector<std::pair<double, double>> places{{request.origin.lat, request.origin.lon}};
    for (const RouteWaypoint &point : request.passagePoints())
        places.emplace_back(point.lat, point.lon);
    places.emplace_back(request.destination.lat, request.destination.lon);
    double south = 90, north = -90, west = 180, east = -180, passageNm = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        south = std::min(south, places[i].first);
        north = std::max(north, places[i].first);
        west = std::min(west, places[i].second);
        east = std::max(east, places[i].second);
        if (i > 0)
            passageNm += nmBetween(places[i - 1].first, places[i - 1].second, places[i].first, places[i].second);
    }
    // A box of 8° by 3° gets a margin of 2° on each side, one of 2° by 1° the minimum of 1°.
    const double margin = std::max(1.0, 0.25 * std::max(north - south, east - west));
    double spacing = std::max(run.gridDeg, 0.01);
    RoutingGridPlan plan;
    // Each pass that holds too many nodes widens the spacing by a quarter and snaps the box anew,
    // because its edges follow the spacing in use. Latitudes are cut at ±89°, where an edge may
    // stop being a multiple of the spacing; the row count is then rounded to the nearest.
    for (;;) {
        plan.south = std::max(-89.0, std::floor((south - margin) / spacing) * spacing);
        plan.north = std::min(89.0, std::ceil((north + margin) / spacing) * spacing);
        plan.west = std::floor((west - margin) / spacing) * spacing;
        plan.east = std::ceil((east + margin) / spacing) * spacing;
        plan.rows = int(std::lround((plan.north - plan.south) / spacing)) + 1;
        plan.columns = int(std::lround((plan.east - plan.west) / spacing)) + 1;
        // Multiplied in 64 bits, since the product of two int counts could overflow on a fine
        // grid.
        if (qint64(plan.rows) * plan.columns <= maxNodes)
            break;
        spacing *= 1.25;
    }
    const qint64 stepMs = run.stepSeconds * 1000;
    // A passage of 48 nm gives 48 / 4 + 24 = 36 hours after departure, plus the span; a negative
    // span counts as zero.
    const qint64 lastMs =
        std::min(run.endAtMs, departureMs + std::max<qint64>(0, spanMs)
                                  + qint64((passageNm / kPassageSpeedKn + 24) * double(kHourMs)));
    // Rounds the departure down to a step of the run: with hourly steps from 00:00, a departure at
    // 14:20 starts at 14:00. A departure before the run begins is raised to its start.
    qint64 t = std::max(run.startAtMs, run.startAtMs + (departureMs - run.startAtMs) / stepMs * stepMs);
    for (; t < lastMs; t += stepMs)
        plan.timesMs.push_back(t);
    // The loop stops short of the last moment, so one more instant is added to cover it, clipped
    // to the run's end.
    plan.timesMs.push_back(std::min(t, run.endAtMs));
    // A single instant is left when the departure falls on the run's last step, or when the whole
    // period ends before the run starts. Neither gives a plan.
    if (plan.timesMs.size() < 2)
        return std::nullopt;
    return plan;
}

RoutingGridCache::RoutingGridCache(qsizetype maxBytes)
    : m_maxBytes(maxBytes)
{
}

std::shared_ptr<const RoutingGridCache::Layer> RoutingGridCache::find(const QString &key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    // Splicing moves the list node without copying it, so the iterator stored in the entry stays
    // valid while the key becomes the most recent.
    m_order.splice(m_order.begin(), m_order, found->position);
    return found->layer;
}

void RoutingGridCache::insert(const QString &key, std::shared_ptr<const Layer> layer)
{
    // Counts the cells alone: a layer of 40,000 nodes weighs 40,000 × 2 × 4 = 320,000 bytes, so
    // the default limit of 96 MiB holds about 314 of them.
    const auto sizeOf = [](const Layer &l) {
        return qsizetype((l.speed.size() + l.direction.size()) * sizeof(float));
    };
    // An entry under the same key is taken out first, or its bytes would be counted twice and the
    // order would list the key twice.
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        m_bytes -= sizeOf(*found->layer);
        m_order.erase(found->position);
        m_entries.erase(found);
    }
    m_bytes += sizeOf(*layer);
    m_order.push_front(key);
    m_entries.insert(key, Entry{std::move(layer), m_order.begin()});
    // Drops from the old end but keeps one entry, so a layer larger than the whole limit stays
    // until another comes. A caller still holding a dropped layer keeps it alive through its
    // shared pointer.
    while (m_bytes > m_maxBytes && m_order.size() > 1) {
        const auto oldest = m_entries.find(m_order.back());
        m_bytes -= sizeOf(*oldest->layer);
        m_entries.erase(oldest);
        m_order.pop_back();
    }
}

namespace RoutingWeatherGrids {

// The engine and the cache are held by reference across the awaits and must outlive the task; the
// other arguments are the task's own.
QCoro::Task<std::shared_ptr<const RouterWeather>> load(MapEngine &engine, RoutingRequest request, RoutingModelRun run,
                                                       RoutingGridPlan plan, std::optional<QString> waveModel,
                                                       std::optional<QString> currentModel, RoutingGridCache &cache,
                                                       CancelToken cancel)
{
    struct Wanted
    {
        QString layer;
        QString marine;
    };
    std::vector<Wanted> layers{{QStringLiteral("wind"), {}}, {QStringLiteral("gust"), {}}};
    if (request.options.useWaves)
        layers.push_back({QStringLiteral("waves"), waveModel.value_or(QString())});
    if (request.options.useCurrents)
        layers.push_back({QStringLiteral("current"), currentModel.value_or(QString())});
    const size_t cells = size_t(plan.rows) * size_t(plan.columns);

    // Every grid is asked at once: the page answers them in turn without a round trip between.
    std::vector<QCoro::Task<std::shared_ptr<const RoutingGridCache::Layer>>> asked;
    asked.reserve(plan.timesMs.size() * layers.size());
    for (const qint64 timeMs : plan.timesMs) {
        for (const Wanted &wanted : layers) {
            JSONValue::Object arguments{{QStringLiteral("model"), run.id},
                                        {QStringLiteral("layer"), wanted.layer},
                                        {QStringLiteral("time"), double(timeMs)},
                                        {QStringLiteral("south"), plan.south},
                                        {QStringLiteral("west"), plan.west},
                                        {QStringLiteral("north"), plan.north},
                                        {QStringLiteral("east"), plan.east},
                                        {QStringLiteral("rows"), plan.rows},
                                        {QStringLiteral("columns"), plan.columns}};
            // Without a marine model the argument is left out, and the key has an empty field in
            // its place.
            if (!wanted.marine.isEmpty())
                arguments[QStringLiteral("marineModel")] = wanted.marine;
            asked.push_back(gridLayer(engine, cache, gridKey(run, wanted.marine, wanted.layer, timeMs, plan),
                                      JSONValue(std::move(arguments)), cells, cancel));
        }
    }

    RouterWeatherGrid grid;
    grid.southLat = plan.south;
    grid.westLon = plan.west;
    grid.rows = plan.rows;
    grid.columns = plan.columns;
    // Taken from the box rather than from the spacing, so the last row falls on the north edge
    // even after the cut at 89°. A single row or column has no interval, and 1 avoids a division
    // by zero.
    grid.latStep = plan.rows > 1 ? (plan.north - plan.south) / (plan.rows - 1) : 1;
    grid.lonStep = plan.columns > 1 ? (plan.east - plan.west) / (plan.columns - 1) : 1;
    bool waves = request.options.useWaves;
    bool currents = request.options.useCurrents;
    // Tasks are read back in the order they were asked, instants outside and layers inside, so
    // both loops must match. With three layers, the gust of the third instant is number 2 × 3 + 1
    // = 7, counting from 0.
    size_t next = 0;
    for (const qint64 timeMs : plan.timesMs) {
        RouterGridStep step;
        step.epochMs = timeMs;
        for (const Wanted &wanted : layers) {
            const std::shared_ptr<const RoutingGridCache::Layer> layer = co_await std::move(asked[next++]);
            // gridLayer turns an engine error into an empty layer, so the token is tested before
            // the layer is judged; otherwise a cancelled load could end as a weather failure.
            cancel.throwIfCancelled();
            if (wanted.layer == u"wind") {
                if (!layer)
                    throw RoutingWeatherFailure{kUnavailableCode, kUnavailableText};
                vectorsOf(*layer, plan, true, step.windU, step.windV);
                // Testing u is enough: a NaN in speed or direction spoils both components.
                if (!allFinite(step.windU))
                    throw RoutingWeatherFailure{kUnavailableCode, kIncompleteText};
            } else if (wanted.layer == u"gust") {
                if (!layer)
                    throw RoutingWeatherFailure{kUnavailableCode, kUnavailableText};
                step.gustKn = scalarsOf(*layer, plan);
                if (!allFinite(step.gustKn))
                    throw RoutingWeatherFailure{kUnavailableCode, kIncompleteText};
            } else if (wanted.layer == u"waves") {
                // Once false this stays false, so a later instant with an answer does not bring
                // the layer back.
                waves = waves && layer;
                if (waves) {
                    step.waveM = scalarsOf(*layer, plan);
                    zeroMissing(step.waveM);
                }
            } else {
                currents = currents && layer;
                if (currents) {
                    vectorsOf(*layer, plan, false, step.currentU, step.currentV);
                    zeroMissing(step.currentU);
                    zeroMissing(step.currentV);
                }
            }
        }
        grid.steps.push_back(std::move(step));
    }
    // a marine layer missing at one instant is left out at every instant
    for (RouterGridStep &step : grid.steps) {
        if (!waves)
            step.waveM.clear();
        if (!currents) {
            step.currentU.clear();
            step.currentV.clear();
        }
    }
    // A grid the constructor refuses with std::invalid_argument reaches the caller as the same
    // failure as a missing one.
    try {
        co_return std::make_shared<RouterGridWeather>(std::move(grid));
    } catch (const std::invalid_argument &) {
        throw RoutingWeatherFailure{kUnavailableCode, kUnavailableText};
    }
}

} // namespace RoutingWeatherGrids
