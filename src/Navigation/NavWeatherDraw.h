#pragma once

#include "Engine/GeoFeature.h"
#include "Navigation/NavPoint.h"
#include "Navigation/NavWindStation.h"
#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QByteArray>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the navigation map draws of the weather, as pure functions: the page's "weather"
 * command with its change signature, the symbols placed on a forecast grid, the observation
 * stations' marks, and the models asked for a point's comparison. No state.
 */
namespace NavWeatherDraw {

inline constexpr int kSymbolsZ = 15;
inline constexpr int kStationsZ = 40;
inline constexpr int kPointZ = 85;
/** Points of map per symbol node, each way. */
inline constexpr double kNodeSpacing = 70;
inline constexpr size_t kComparisonLimit = 6;
inline constexpr double kKnotsPerMs = 3600.0 / 1852.0;

/** What the weather layer shows: the inputs of the "weather" command. */
struct LayerState
{
    bool show = true;
    NavWeatherField field;
    std::optional<NavWeatherModel> model;
    const NavWeatherCatalog *catalog = nullptr;
    std::vector<double> timeline;
    std::optional<double> time;
    NavWeatherVectorMode mode;
};

struct Command
{
    JSONValue arguments;
    /** Equal for two commands only when active flag, field, model, time, mode and snapshot are. */
    QString signature;
};

[[nodiscard]] Command weatherCommand(const LayerState &state);
/** The integer part of `downloadedAt` in decimal digits; "0" when it is not a finite number, limited to 64 bits. */
[[nodiscard]] QString offlineKey(double downloadedAt);

/** The arrow colour of a value of the field, six hexadecimal digits without "#". */
[[nodiscard]] QString colorHex(NavWeatherField field, double value);
/**
 * One node of a forecast grid as the page draws it: a barb, or an arrow coloured by the value
 * and maybe labelled with it. Kept flat, without a property map: a grid has thousands of them.
 */
struct Symbol
{
    enum class Shape { Barb, Arrow, LabelledArrow };

    GeoPosition position;
    NavWeatherField field;
    Shape shape = Shape::Arrow;
    qint64 node = 0;     ///< the index in the grid; the page's id is "<field>-<node>"
    double speed = 0;    ///< the field's value at the node, finite
    double rotation = 0; ///< degrees as drawn
};

/** The grid's nodes as barbs or arrows; nodes without a finite speed and direction give none. */
[[nodiscard]] std::vector<Symbol> symbols(const NavWeatherGrid &grid, NavWeatherField field, const QString &symbol);
/**
 * The "setOverlay" arguments of the symbols, written straight to text: byte for byte what
 * MapEngine::overlayArguments writes for the same points with their properties ("icon", "id",
 * "rotation", and for arrows "size", "label" and "labelSize").
 */
[[nodiscard]] QByteArray symbolsOverlay(const QString &id, const std::vector<Symbol> &symbols);
/** Grid nodes across and down for a map of this size (800 × 600 when unknown). */
[[nodiscard]] int gridColumns(QSizeF mapSize);
[[nodiscard]] int gridRows(QSizeF mapSize);

/** The query value of the stations of a box: west,south,east,north with four decimals. */
[[nodiscard]] QString stationBox(const NavWeatherBounds &box);
/** A station's mark: an arrow the way the wind blows labelled in knots, or a grey dot without direction. */
[[nodiscard]] GeoFeature stationFeature(const NavWindStation &station);
/** The marks of the stations with a finite position and speed, in order. */
[[nodiscard]] std::vector<GeoFeature> stationFeatures(const std::vector<NavWindStation> &stations);

/** The wind models a point's comparison asks: available, covering the point (bounds included), at most six. */
[[nodiscard]] std::vector<NavWeatherModel> comparisonModels(const std::vector<NavWeatherModel> &choices,
                                                            const NavPoint &point);

} // namespace NavWeatherDraw
