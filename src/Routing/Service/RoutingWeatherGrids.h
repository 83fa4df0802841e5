#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Routing/Router/RouterWeather.h"
#include "Routing/Wire/RoutingRequest.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <list>
#include <memory>
#include <optional>
#include <QtCore/QHash>
#include <vector>

class MapEngine;

/** Weather a routing cannot run on: the engine's failure code and a French sentence. */
struct RoutingWeatherFailure
{
    QString code;
    QString message;
};

/** One model's record in the page's weather catalogue, as a routing uses it. */
struct RoutingModelRun
{
    QString id;
    qint64 runAtMs = 0;
    qint64 nextRunAtMs = 0;
    qint64 startAtMs = 0;
    qint64 endAtMs = 0;
    qint64 stepSeconds = 3600;
    double gridDeg = 0.25;
    bool fresh = true;

    /** The record of `id` among the catalogue's models (its marine ones too), or none. */
    [[nodiscard]] static std::optional<RoutingModelRun> find(const JSONValue &catalog, const QString &id);
};

/** The grids one routing reads: a box snapped to its spacing, and the instants of its steps. */
struct RoutingGridPlan
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    int rows = 0;
    int columns = 0;
    std::vector<qint64> timesMs;

    /**
     * The passage's box plus a margin of a quarter of its size (at least 1°), at the run's grid
     * spacing coarsened until one grid holds at most `maxNodes`, from the step before departure
     * to the run's end or a passage sailed at 4 kn with a day to spare (`spanMs` later for the
     * departures of a window), whichever comes first.
     * None when the departure lies past the run's end.
     */
    [[nodiscard]] static std::optional<RoutingGridPlan> of(const RoutingRequest &request, const RoutingModelRun &run,
                                                           qint64 departureMs, int maxNodes, qint64 spanMs = 0);
};

/**
 * The page's grids already read, per model run, layer, instant and box: each grid is one
 * answer of the page's "weatherGrid", and the oldest are dropped past the byte limit. Main thread.
 */
class RoutingGridCache
{
public:
    struct Layer
    {
        std::vector<float> speed;     ///< rows × columns, north row first as the page gives them
        std::vector<float> direction; ///< degrees: where the wind and waves come from, where the current goes
    };

    explicit RoutingGridCache(qsizetype maxBytes = 96 * 1024 * 1024);
    [[nodiscard]] std::shared_ptr<const Layer> find(const QString &key);
    void insert(const QString &key, std::shared_ptr<const Layer> layer);
    [[nodiscard]] qsizetype bytes() const { return m_bytes; }

private:
    using Order = std::list<QString>;
    struct Entry
    {
        std::shared_ptr<const Layer> layer;
        Order::iterator position;
    };
    qsizetype m_maxBytes;
    qsizetype m_bytes = 0;
    Order m_order; // most recent first
    QHash<QString, Entry> m_entries;
};

/**
 * Reads the weather of one routing from the page's "weatherGrid": wind and gust of the
 * request's model (`windModel`, a map layer id), waves and current when the request asks for
 * them. Throws RoutingWeatherFailure ("WEATHER_UNAVAILABLE") when the page cannot give a
 * grid of the wind, or gives one with a cell that is not a number; a marine layer that fails is
 * left out. Cancelling `cancel` throws CancelledError.
 */
namespace RoutingWeatherGrids {

inline constexpr int kMaxNodes = 40'000;

[[nodiscard]] QCoro::Task<std::shared_ptr<const RouterWeather>>
load(MapEngine &engine, RoutingRequest request, RoutingModelRun run, RoutingGridPlan plan,
     std::optional<QString> waveModel, std::optional<QString> currentModel, RoutingGridCache &cache,
     CancelToken cancel);

} // namespace RoutingWeatherGrids
