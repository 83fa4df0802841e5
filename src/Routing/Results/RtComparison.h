#pragma once

#include "Routing/Wire/RoutingResult.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <span>
#include <vector>

/**
 * What the comparison sheet shows of two or more routes: its header, the summary card of each
 * route with the fastest marked, the distance made after a given time over a horizon common to
 * all, four quantities sampled from departure to arrival, and the shares of time per point of
 * sail and per wind force. Every chart has a fixed number of samples per route, whatever its
 * length. A point whose time cannot be read has no instant: the distance walk never brackets
 * a time with it, though its position still counts in the miles sailed; a point without a
 * position is left out. The walk takes the points' times as going forward, as the engine
 * writes them: times out of order give a line, not the one a sorted route would. Pure, any
 * thread.
 */
namespace RtComparison {

/** 31 distance samples per route: steps 0 … 30 of the horizon. */
inline constexpr int kDistanceSteps = 30;
/** 25 progress samples per route and quantity: steps 0 … 24 of the points. */
inline constexpr int kProgressSteps = 24;

/** The ten series colours; series i takes colour i modulo 10. */
[[nodiscard]] const QStringList &colors();
[[nodiscard]] QString seriesColor(int series);

/** "3 routages · valeurs comparées du départ à l’arrivée pour comprendre le meilleur scénario." */
[[nodiscard]] QString header(int count);
[[nodiscard]] QString closingNote();

/** The quantities of the progress charts, in the order of the charts. */
enum class Metric { wind, sog, twa, wave };
inline constexpr Metric kMetrics[] = {Metric::wind, Metric::sog, Metric::twa, Metric::wave};
[[nodiscard]] QString metricId(Metric metric);
[[nodiscard]] QString metricTitle(Metric metric);
[[nodiscard]] QString metricUnit(Metric metric);
/** The quantity at a point as stored (the true wind angle keeps its sign); none when absent or not finite. */
[[nodiscard]] std::optional<double> read(Metric metric, const RtRoutePoint &point);

/** For each entry, whether it is the fastest: complete routes first, partial ones only when all are. */
[[nodiscard]] std::vector<bool> fastest(const std::vector<RoutingComparisonEntry> &entries);

struct Row
{
    QString label;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
};
/** The nine rows of a summary card, "Arrivée" … "Confort / risque". */
[[nodiscard]] std::vector<Row> summaryRows(const RtOptimizedRoute &route);

/**
 * The nautical miles sailed along the route after that many hours from its first point with an
 * instant, interpolated in time inside a leg; none once the route has arrived.
 */
[[nodiscard]] std::optional<double> distanceAt(const RtOptimizedRoute &route, double hours);
/** The same for hours in ascending order, in one walk of the route reading a few dozen of its times. */
[[nodiscard]] std::vector<std::optional<double>> distancesAt(const RtOptimizedRoute &route, std::span<const double> hours);

struct Sample
{
    int series = 0;
    int step = 0;
    double x = 0;
    double y = 0;
    /** "<series>-<step>". */
    [[nodiscard]] QString id() const;
    friend bool operator==(const Sample &, const Sample &) = default;
};
/** The longest route's duration in hours, at least 1. */
[[nodiscard]] double horizon(const std::vector<RoutingComparisonEntry> &entries);
[[nodiscard]] std::vector<Sample> distanceSamples(const std::vector<RoutingComparisonEntry> &entries);
/** x from 0 to 100 along each route's points; the nearest present value where a neighbour lacks one. */
[[nodiscard]] std::vector<Sample> progressSamples(const std::vector<RoutingComparisonEntry> &entries, Metric metric);

struct Domain
{
    double lo = 0;
    double hi = 1;
    friend bool operator==(const Domain &, const Domain &) = default;
};
/** The samples' span padded by max(8 %, 0.5); −0.5 … 1.5 without samples. */
[[nodiscard]] Domain autoDomain(const std::vector<Sample> &samples);
/** 0 … 180 for the true wind angle, else autoDomain. */
[[nodiscard]] Domain progressDomain(Metric metric, const std::vector<Sample> &samples);
/** 0 to a round value at or above the longest distance; 0 … 1 without samples. */
[[nodiscard]] Domain distanceDomain(const std::vector<Sample> &samples);

struct Tick
{
    double value = 0;
    QString label;
    friend bool operator==(const Tick &, const Tick &) = default;
};
/** "12 h": the hours truncated toward zero. */
[[nodiscard]] QString hourLabel(double hours);
/** Round hours from 0 to the horizon, at least an hour apart, at most seven. */
[[nodiscard]] std::vector<Tick> hourTicks(double horizon);
/** 0%, 25%, 50%, 75%, 100%. */
[[nodiscard]] std::vector<Tick> percentTicks();

/** "Répartition des allures" or "Répartition des forces de vent". */
[[nodiscard]] QString distributionTitle(bool allure);
/** The distinct display labels of every route's buckets, in order of first appearance. */
[[nodiscard]] QStringList distributionLabels(const std::vector<RoutingComparisonEntry> &entries, bool allure);
struct Bar
{
    int series = 0;
    QString label;
    double value = 0;
    /** "<series>-<label>". */
    [[nodiscard]] QString id() const;
    friend bool operator==(const Bar &, const Bar &) = default;
};
/** One bar per route and label: the route's share for that label, 0 when it has none. */
[[nodiscard]] std::vector<Bar> barSamples(const std::vector<RoutingComparisonEntry> &entries, bool allure,
                                          const QStringList &labels);

} // namespace RtComparison
