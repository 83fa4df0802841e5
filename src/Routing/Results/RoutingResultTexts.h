#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The texts, colours and states the routing results views show of a route: pure functions of
 * the route (and of the few store values named), so a view only places what they give.
 */
namespace RoutingResultTexts {

/** The colour of a lane by its key ("sail:" and the sail's name): the hue of the key, RtRouteStyle::laneHex. */
[[nodiscard]] QString routeColor(const QString &colorId);
/** A sail's colour, the same in every route; "#878f98" for the out-of-range bucket. */
[[nodiscard]] QString sailColor(const QString &key);
/** The fixed colour of a distribution bucket, "#0c78f0" for a key the table lacks. */
[[nodiscard]] QString distributionColor(const QString &key);

/** The one-line summary under a route's name. */
struct Subtitle
{
    bool pivot = false;
    bool engine = false;
    /** The arrival is the end of the forecasts (drawn in the warning tone). */
    bool partial = false;
    QString arrivalText;
    friend bool operator==(const Subtitle &, const Subtitle &) = default;
};
[[nodiscard]] Subtitle subtitle(const RtOptimizedRoute &route);

/** "42,3 NM · 5 h 30". */
[[nodiscard]] QString distanceLine(const RtOptimizedRoute &route);
/** The partial-route warning; none for a complete route. */
[[nodiscard]] std::optional<QString> partialWarning(const RtOptimizedRoute &route);
/** The passages of a route in order: the list when present (even empty), else the single one. */
[[nodiscard]] std::vector<RtWaypointPassage> passages(const RtOptimizedRoute &route);
/** "zone 0,5 NM, à 0,3 NM du centre" or "passage exact". */
[[nodiscard]] QString passageKind(const RtWaypointPassage &passage);
/** Name (or "Point de passage"), kind and time, joined by " · ". */
[[nodiscard]] QString passageLine(const RtWaypointPassage &passage);

/** The share of the time under sail and under engine. */
struct Shares
{
    /** Widths as fractions of the bar, each in 0…1; what passes the end is cut off. */
    double sail = 0;
    double motor = 0;
    QString sailText;
    QString motorText;
};
[[nodiscard]] Shares shares(const RtRouteAnalysis &analysis);

/** One figure tile; `tone` is a palette role ("brand", "warn", "cyan", "ok", "violet"). */
struct Tile
{
    QString title;
    QString symbol;
    QString tone;
    QString value;
    friend bool operator==(const Tile &, const Tile &) = default;
};
/** The eight tiles, always all of them, in grid order. */
[[nodiscard]] std::vector<Tile> tiles(const RtOptimizedRoute &route);

/** One row of a distribution card. */
struct DistributionRow
{
    QString key;
    QString label;
    QString color;
    /** "1,5 h · " then "23 %". */
    QString hoursText;
    QString percentText;
    /** The bar's width as a fraction, 0…1. */
    double fill = 0;
    /** Rows without time are drawn faded. */
    bool faded = false;
};
enum class DistributionColors { fixed, sails };
[[nodiscard]] std::vector<DistributionRow> distributionRows(const std::vector<RouteDistributionItem> &items,
                                                            DistributionColors colors);
/** No item has hours above 0: the card shows its empty text instead. */
[[nodiscard]] bool distributionEmpty(const std::vector<RouteDistributionItem> &items);

/** The compare button of the routes list. */
struct CompareButton
{
    QString label;
    bool enabled = false;
    QString help;
    friend bool operator==(const CompareButton &, const CompareButton &) = default;
};
[[nodiscard]] CompareButton compareButton(bool compareMode, qsizetype selectedCount, qsizetype totalCount);

/** The refresh button's help and accessible name. */
[[nodiscard]] QString refreshHelp(bool recalculating, bool newerWeather);
[[nodiscard]] QString refreshLabel(bool recalculating);

/** A newer run of the route's weather model than the route's own, by more than a second. */
[[nodiscard]] bool newerWeatherAvailable(const std::optional<RtWeatherModelUpdates> &updates,
                                         const RtOptimizedRoute &route);
/** The same with the route's run already read, in milliseconds since 1970. */
[[nodiscard]] bool newerWeatherAvailable(const std::optional<RtWeatherModelUpdates> &updates,
                                         const std::optional<QString> &weatherModel, std::optional<qint64> routeRunMs);

/** The action bar's GPX help; a partial route has no GPX. */
[[nodiscard]] QString gpxHelp(bool partial);
/** The Windy tile's help, with or without the boat's live position. */
[[nodiscard]] QString windyHelp(bool liveVessel);

} // namespace RoutingResultTexts
