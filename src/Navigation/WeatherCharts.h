#pragma once

#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the weather charts draw, worked out apart from the drawing: the plotted samples of a
 * point forecast and of a comparison of models, the direction arrows under the meteogram, the
 * scales of a chart and which part of the meteogram section shows. Pure: no state, any thread.
 */
namespace WeatherCharts {

/** One plotted value: a forecast step's time (epoch ms) and value, keyed by its line. */
struct Sample
{
    QString id;
    double time = 0;
    double value = 0;
    QString key;
    friend bool operator==(const Sample &, const Sample &) = default;
};

/**
 * The values present against their times, in index order, keyed `kind` and identified by their
 * index; a missing value is left out, and so is every index past the shorter list.
 */
[[nodiscard]] std::vector<Sample> samples(const std::vector<double> &time, const std::vector<std::optional<double>> &values,
                                          const QString &kind);

/** A model's series at the point, as the comparison puts them side by side. */
struct ComparedLine
{
    QString modelId;
    QString modelName;
    std::vector<double> time;
    std::vector<std::optional<double>> windSpeed;
};

/** Every model's wind samples in model order, keyed by the model's name and identified "<id>-<index>". */
[[nodiscard]] std::vector<Sample> comparisonSamples(const std::vector<ComparedLine> &lines);
/** The distinct keys of `samples` in order of first appearance: one line, one colour and one legend entry each. */
[[nodiscard]] std::vector<QString> keys(const std::vector<Sample> &samples);
/**
 * The palette role of the n-th key of a comparison: the palette's six accents in turn, so every
 * line keeps a colour of the theme (all red in night red) and the same order gives the same colours.
 */
[[nodiscard]] QString comparisonRole(size_t index);

/** One arrow of the direction strip: turned clockwise by `rotation` degrees, at `opacity`. */
struct Arrow
{
    double rotation = 0;
    double opacity = 1;
    friend bool operator==(const Arrow &, const Arrow &) = default;
};

/** The indices of the strip's arrows: every index up to 11 steps, else every (count / 12)-th. */
[[nodiscard]] std::vector<size_t> arrowIndices(size_t count);
/** The strip of a series: an arrow per index, turned by its direction, or flat and faint without one. */
[[nodiscard]] std::vector<Arrow> directionStrip(const NavWeatherPointSeries &series);

/** A chart's value scale: from `low` to `high` with marks every `step`. */
struct Scale
{
    double low = 0;
    double high = 1;
    double step = 1;
    friend bool operator==(const Scale &, const Scale &) = default;
};

/** A step of 1, 2, 2.5 or 5 times a power of ten giving at most about `count` marks over `span`. */
[[nodiscard]] double niceStep(double span, int count);
/** The value scale of `values`: zero included, widened to whole steps; 0…1 without any value. */
[[nodiscard]] Scale valueScale(const std::vector<double> &values, int marks = 4);
/** The time marks (epoch ms) inside `from`…`to`, on whole local hours of 1, 3, 6 or 12 h, or whole days. */
[[nodiscard]] std::vector<double> timeMarks(double from, double to, int marks = 5);
/** A time mark's label: "HH:mm" under a day's step, else the day and month "dd/MM" (local time). */
[[nodiscard]] QString timeLabel(double time, double step);

/** The body of the meteogram section, by what the model holds. */
enum class Body { Hint, Loading, Error, Series };
/** No point: the hint; a series wins over an error; an error; else loading. */
[[nodiscard]] Body sectionBody(bool hasPoint, bool hasSeries, bool hasError);
[[nodiscard]] QString bodyName(Body body);

} // namespace WeatherCharts
