#pragma once

#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the routing map's weather layer is told: the map model of the routing model shown, the
 * forecast frame nearest the playback time held inside the model's range, and whether the
 * layer shows; read from the page's weather catalogue, whose members of another JSON kind
 * count as missing. Pure: any thread.
 */
namespace RtMapWeather {

inline constexpr double kHourMs = 3'600'000;

/** The routing model: the selected route's, else the saved routing's, else the first chosen, else "ecmwf_ifs". */
[[nodiscard]] QString routingModelId(const RtOptimizedRoute *selected, const std::optional<QString> &savedModel,
                                     const std::vector<QString> &chosen);
/** The nearest whole hour (halves away from zero), then held within [start, end]. */
[[nodiscard]] double frameTime(double timeMs, double start, double end);

/** The layer's state and its "weather" command. */
struct Layer
{
    /** False while there is no catalogue: only `message` and `arguments` then apply. */
    bool catalogued = false;
    QString modelName;
    std::optional<double> runAt;
    std::optional<double> frameTime;
    bool displayed = false;
    QString message;
    JSONValue arguments;
};
/** The layer at `timeMs` (epoch ms) for the routing model `routingModel`. */
[[nodiscard]] Layer layer(const std::optional<JSONValue> &catalog, const QString &routingModel, double timeMs, bool show);

} // namespace RtMapWeather
