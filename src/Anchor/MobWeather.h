#pragma once

#include "Anchor/MobRecords.h"
#include "Navigation/NavigationWeatherModels.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

/**
 * The wind and the water current at a person's estimated position, from the weather models
 * of the map page: its catalogue ("weatherCatalog"), the wind of the point forecast
 * ("weatherPoint") and a small grid of the current ("weatherGrid", whose directions the
 * point forecast lacks). Every missing or failed piece leaves that vector absent; nothing
 * is thrown. Times are epoch ms. Main thread (the page's engine lives there).
 */
namespace MobWeather {

inline constexpr double kModelToleranceMs = 3'600'000;
inline constexpr size_t kCandidateLimit = 5;
inline constexpr double kUsableWithinMs = 10'800'000;
inline constexpr double kValidityMs = 3'600'000;
inline constexpr double kGridHalfSpan = 0.03;

struct Vectors
{
    std::optional<DriftVector> wind;
    std::optional<DriftVector> current;
    friend bool operator==(const Vectors &, const Vectors &) = default;
};

/** Calls one page service and gives the "value" of its successful reply; throws otherwise. */
using ServiceCall = std::function<QCoro::Task<JSONValue>(QString name, JSONValue arguments)>;

/** The services of the program's hidden map engine. */
[[nodiscard]] ServiceCall pageServices();

/**
 * Whether the model's coverage holds the point (always without a coverage); the longitude is
 * taken into [−180, 180), and a box whose west exceeds its east runs across the antimeridian.
 */
[[nodiscard]] bool covers(const NavWeatherModel &model, const AnchorPoint &point);
/**
 * The models worth asking for `layer` at the point and time, at most five: available, offering
 * the layer, within an hour of their range, covering the point; fresh before stale and
 * undegraded before degraded, catalogue order otherwise.
 */
[[nodiscard]] std::vector<NavWeatherModel> candidates(const std::optional<std::vector<NavWeatherModel>> &models,
                                                      const AnchorPoint &point, double time, const QString &layer);
/** The lookup time clamped into the model's range. */
[[nodiscard]] double requestTime(const NavWeatherModel &model, double time);
/** The wind of the forecast step nearest `now` (within three hours) with a speed and a direction. */
[[nodiscard]] std::optional<DriftVector> windVector(const NavWeatherPointSeries &series, const QString &source, double now);
/** The mean vector of a grid in knots dated within three hours of `now`; none without a usable cell. */
[[nodiscard]] std::optional<DriftVector> gridVector(const NavWeatherGrid &grid, const QString &source, double now);

QCoro::Task<Vectors> fetch(ServiceCall call, AnchorPoint point, double at);

} // namespace MobWeather
