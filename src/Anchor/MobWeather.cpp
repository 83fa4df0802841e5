/*
 * Finds the wind and the surface current that act on a person in the water, by asking weather
 * services for a catalogue, point series and grids. fetch drives it all: it reads the catalogue,
 * lets candidates pick and rank the models, then tries them one after another until windVector or
 * gridVector yields a usable vector. A failed request counts as an empty answer, so one source can
 * be missing without losing the other. The calls go through the ServiceCall passed in, for which
 * pageServices supplies the map engine's.
 */
#include "Anchor/MobWeather.h"

#include "Core/Angle.h"
#include "Engine/MapEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double kWeatherRadians = std::numbers::pi / 180.0;

// `call` is held by reference across the await, so it must outlive the task; fetch() meets this
// with its own copy. The name and arguments are taken by value and live in the coroutine's frame.
template<typename T>
QCoro::Task<std::optional<T>> mobServiceRecord(const MobWeather::ServiceCall &call, QString name, JSONValue arguments)
{
    try {
        const JSONValue value = co_await call(std::move(name), std::move(arguments));
        co_return JSONDecode::decode<T>(value);
    } catch (...) {
        // a failed or unreadable answer leaves this piece out
    }
    co_return std::nullopt;
}

bool mobUsableNumber(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

} // namespace

MobWeather::ServiceCall MobWeather::pageServices()
{
    // The lambda captures nothing, so its coroutine depends on no closure that could be destroyed
    // while it waits. The engine's services are looked up at each call, not when this function is
    // created.
    return [](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
        co_return co_await MapEngine::services().serviceValue(std::move(name), std::move(arguments));
    };
}

bool MobWeather::covers(const NavWeatherModel &model, const AnchorPoint &point)
{
    // A model that states no coverage is taken to cover every point.
    if (!model.coverage)
        return true;
    const NavWeatherBounds &box = *model.coverage;
    if (point.lat < box.south || point.lat > box.north)
        return false;
    // Brings the longitude to the range around 0 before comparing it with the box: 190 becomes
    // 730, normalized to 10, then −170.
    const double lambda = Angle::normalized(point.lng + 180.0 + 360.0) - 180.0;
    if (box.west <= box.east)
        return box.west <= lambda && lambda <= box.east;
    // West greater than east means the box crosses the 180th meridian. From 170 to −170, both 175
    // and −175 are inside, so one bound is enough.
    return lambda >= box.west || lambda <= box.east;
}

std::vector<NavWeatherModel> MobWeather::candidates(const std::optional<std::vector<NavWeatherModel>> &models,
                                                    const AnchorPoint &point, double time, const QString &layer)
{
    std::vector<NavWeatherModel> kept;
    for (const NavWeatherModel &model : models.value_or(std::vector<NavWeatherModel>{})) {
        if (model.available == false)
            continue;
        // A model without a layer list is kept; one whose list lacks the layer, or is empty, is
        // dropped.
        if (model.layers && std::find(model.layers->begin(), model.layers->end(), layer) == model.layers->end())
            continue;
        if (model.startAt > time + kModelToleranceMs || time - kModelToleranceMs > model.endAt)
            continue;
        if (covers(model, point))
            kept.push_back(model);
    }
    // Lower is better: 0 is neither stale nor degraded, 1 degraded, 2 stale, 3 both. Staleness
    // thus weighs more than degradation, and equal ranks keep the catalogue's order.
    const auto rank = [](const NavWeatherModel &m) { return (m.fresh == false ? 2 : 0) + (m.degraded == true ? 1 : 0); };
    std::stable_sort(kept.begin(), kept.end(), [&](const auto &a, const auto &b) { return rank(a) < rank(b); });
    // The cut has to follow the sort, or a better model late in the catalogue could be lost.
    if (kept.size() > kCandidateLimit)
        kept.resize(kCandidateLimit);
    return kept;
}

double MobWeather::requestTime(const NavWeatherModel &model, double time)
{
    // candidates() tolerates a time slightly outside the model's range, so the request is moved to
    // the nearest end of it. If the bounds were reversed, endAt would win.
    return std::min(std::max(time, model.startAt), model.endAt);
}

std::optional<DriftVector> MobWeather::windVector(const NavWeatherPointSeries &series, const QString &source, double now)
{
    std::optional<size_t> best;
    for (size_t i = 0; i < series.time.size(); ++i) {
        // The three lists run in parallel; once one is too short, no later index can be complete.
        if (i >= series.windSpeed.size() || i >= series.windDirection.size())
            break;
        const auto &speed = series.windSpeed[i];
        if (!mobUsableNumber(speed) || *speed < 0 || !mobUsableNumber(series.windDirection[i]))
            continue;
        const double gap = std::fabs(series.time[i] - now);
        // Keeps the sample nearest to `now` within the allowed gap. The strict comparison leaves
        // the earlier one in place on a tie.
        if (gap <= kUsableWithinMs && (!best || gap < std::fabs(series.time[*best] - now)))
            best = i;
    }
    if (!best)
        return std::nullopt;
    const double direction = Angle::normalized(*series.windDirection[*best] + 360.0);
    // Validity counts from `now`, not from the time of the chosen sample.
    return DriftVector{*series.windSpeed[*best], direction, source, now + kValidityMs};
}

std::optional<DriftVector> MobWeather::gridVector(const NavWeatherGrid &grid, const QString &source, double now)
{
    // Speeds are used without conversion, so a grid in another unit, or one that names no unit or
    // time, is refused.
    if (!grid.units || *grid.units != u"kn" || !grid.time || std::fabs(*grid.time - now) > kUsableWithinMs)
        return std::nullopt;
    double x = 0, y = 0;
    int count = 0;
    for (size_t i = 0; i < grid.speed.size(); ++i) {
        const auto &speed = grid.speed[i];
        if (!mobUsableNumber(speed) || *speed < 0 || i >= grid.direction.size() || !mobUsableNumber(grid.direction[i]))
            continue;
        // Directions can't be averaged as plain numbers: 350° and 10° would give 180°. Summed as
        // east (x) and north (y) parts, two cells of 2 kn at those directions give 0° and about
        // 1.97 kn. Opposite flows cancel out.
        x += *speed * std::sin(*grid.direction[i] * kWeatherRadians);
        y += *speed * std::cos(*grid.direction[i] * kWeatherRadians);
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    // x comes first in atan2 so that the angle runs clockwise from north: x = −1, y = 0 gives −90,
    // then 270 for a flow to the west.
    const double direction = Angle::normalized(std::atan2(x, y) / kWeatherRadians + 360.0);
    return DriftVector{std::hypot(x, y) / count, direction, source, now + kValidityMs};
}

// The parameters are taken by value because the coroutine still needs them after it suspends.
QCoro::Task<MobWeather::Vectors> MobWeather::fetch(ServiceCall call, AnchorPoint point, double at)
{
    const JSONValue catalogArguments = JSONValue::object({{u"offlineFallback"_s, JSONValue(true)}});
    const auto response = co_await mobServiceRecord<NavWeatherCatalogResponse>(call, u"weatherCatalog"_s, catalogArguments);
    if (!response)
        co_return Vectors{};
    const NavWeatherCatalog &catalog = response->catalog;
    Vectors found;

    const std::vector<NavWeatherModel> winds = candidates(catalog.models, point, at, u"wind"_s);
    // Models are asked in turn, best first, and the next one only if the last gave no usable wind.
    for (const NavWeatherModel &model : winds) {
        const JSONValue arguments = JSONValue::object({{u"model"_s, JSONValue(model.id)},
                                                       {u"lat"_s, JSONValue(point.lat)},
                                                       {u"lon"_s, JSONValue(point.lng)},
                                                       {u"offline"_s, JSONValue(catalog.offline.has_value())}});
        const auto series = co_await mobServiceRecord<NavWeatherPointSeries>(call, u"weatherPoint"_s, arguments);
        if (!series)
            continue;
        found.wind = windVector(*series, u"Vent météo · "_s + model.name, at);
        if (found.wind)
            break;
    }

    // The current's grid request also names an atmospheric model. The best wind candidate serves
    // even if it returned no usable wind; failing any candidate, the first model of the catalogue
    // does.
    std::optional<QString> atmosphere;
    if (!winds.empty())
        atmosphere = winds.front().id;
    else if (!catalog.models.empty())
        atmosphere = catalog.models.front().id;
    if (!atmosphere)
        co_return Vectors{};

    std::optional<std::vector<NavWeatherModel>> marineList;
    if (catalog.marineModels) {
        if (const auto it = catalog.marineModels->find(u"current"_s); it != catalog.marineModels->end())
            marineList = it->second;
    }
    std::vector<std::optional<NavWeatherModel>> attempts;
    for (const NavWeatherModel &model : candidates(marineList, point, at, u"current"_s))
        attempts.emplace_back(model);
    if (attempts.empty()) {
        // Marine models are listed but none suits this point and time: return with whatever wind
        // was found. With no list, or an empty one, a single request is made without naming a
        // marine model.
        if (marineList && !marineList->empty())
            co_return found;
        attempts.emplace_back(std::nullopt);
    }
    for (const std::optional<NavWeatherModel> &marine : attempts) {
        // Latitudes are held within ±85. Longitudes are not wrapped, so beside the 180th meridian
        // an edge can pass 180.
        JSONValue::Object arguments{{u"south"_s, JSONValue(std::max(point.lat - kGridHalfSpan, -85.0))},
                                    {u"north"_s, JSONValue(std::min(point.lat + kGridHalfSpan, 85.0))},
                                    {u"west"_s, JSONValue(point.lng - kGridHalfSpan)},
                                    {u"east"_s, JSONValue(point.lng + kGridHalfSpan)},
                                    {u"columns"_s, JSONValue(8)},
                                    {u"rows"_s, JSONValue(6)},
                                    {u"model"_s, JSONValue(*atmosphere)},
                                    {u"time"_s, JSONValue(marine ? requestTime(*marine, at) : at)},
                                    {u"layer"_s, JSONValue(u"current"_s)}};
        if (marine)
            arguments.insert_or_assign(u"marineModel"_s, JSONValue(marine->id));
        const auto grid =
            co_await mobServiceRecord<NavWeatherGrid>(call, u"weatherGrid"_s, JSONValue(std::move(arguments)));
        if (!grid)
            continue;
        const QString name = marine ? marine->name : u"modèle marin"_s;
        // The grid is judged against `at`, not the adjusted request time, so an answer too far
        // from `at` is refused and the next model is tried.
        found.current = gridVector(*grid, u"Courant météo · "_s + name, at);
        if (found.current)
            break;
    }
    co_return found;
}
