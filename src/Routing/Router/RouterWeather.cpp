/*
 * Answers what the weather is at a place and instant, from one fixed sample, a caller's function
 * or a gridded forecast. The grid's shape is checked once, on construction, and its lookups then
 * index the layers without further bounds checks. A grid lookup first rejects points outside the
 * area or period, then finds the cell and the two surrounding steps, blends each step in space,
 * and blends the two results in time. Speeds and bearings are derived from the vector components
 * on demand.
 */
#include "Routing/Router/RouterWeather.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// East goes first into atan2, which gives a bearing clockwise from north: (1, 0) is 90, and (-1,
// 0) gives -90, brought to 270.
double weatherDegreesOf(double u, double v)
{
    const double deg = std::atan2(u, v) * 180.0 / std::numbers::pi;
    return deg < 0 ? deg + 360.0 : deg;
}

double weatherLerp(double a, double b, double f) { return a + (b - a) * f; }

} // namespace

double RouterWeatherSample::windKn() const { return std::hypot(windU, windV); }

double RouterWeatherSample::windFromDeg() const { return weatherDegreesOf(-windU, -windV); }

double RouterWeatherSample::currentKn() const { return std::hypot(currentU, currentV); }

double RouterWeatherSample::currentToDeg() const { return weatherDegreesOf(currentU, currentV); }

RouterWeatherSample RouterWeatherSample::wind(double kn, double fromDeg, double gustKn)
{
    const double rad = fromDeg * std::numbers::pi / 180.0;
    RouterWeatherSample sample;
    // Negated because the vector points where the air goes: 10 kn from 270 gives windU = +10,
    // blowing east.
    sample.windU = -kn * std::sin(rad);
    sample.windV = -kn * std::cos(rad);
    sample.gustKn = gustKn;
    return sample;
}

RouterConstantWeather::RouterConstantWeather(RouterWeatherSample sample, std::optional<qint64> horizonMs)
    : m_sample(sample), m_horizonMs(horizonMs)
{
}

std::optional<RouterWeatherSample> RouterConstantWeather::at(double, double, qint64 epochMs) const
{
    // The horizon instant itself is still covered, and no earliest instant is checked.
    if (m_horizonMs && epochMs > *m_horizonMs)
        return std::nullopt;
    return m_sample;
}

std::optional<qint64> RouterConstantWeather::horizonMs() const { return m_horizonMs; }

RouterAnalyticWeather::RouterAnalyticWeather(Function function, std::optional<qint64> horizonMs)
    : m_function(std::move(function)), m_horizonMs(horizonMs)
{
}

std::optional<RouterWeatherSample> RouterAnalyticWeather::at(double lat, double lon, qint64 epochMs) const
{
    if (m_horizonMs && epochMs > *m_horizonMs)
        return std::nullopt;
    return m_function(lat, lon, epochMs);
}

std::optional<qint64> RouterAnalyticWeather::horizonMs() const { return m_horizonMs; }

RouterGridWeather::RouterGridWeather(RouterWeatherGrid grid) : m_grid(std::move(grid))
{
    const RouterWeatherGrid &g = m_grid;
    // Interpolation needs a neighbour on each axis, hence two rows and two columns. Written as
    // !(step > 0), the test also refuses NaN.
    if (g.rows < 2 || g.columns < 2 || !(g.latStep > 0) || !(g.lonStep > 0) || !std::isfinite(g.southLat)
        || !std::isfinite(g.westLon) || g.steps.empty())
        throw std::invalid_argument("weather grid without area or steps");
    const size_t cells = size_t(g.rows) * size_t(g.columns);
    for (size_t i = 0; i < g.steps.size(); ++i) {
        const RouterGridStep &step = g.steps[i];
        // Equal instants are refused too: at() searches the steps by bisection and divides by the
        // gap between neighbours.
        if (i > 0 && step.epochMs <= g.steps[i - 1].epochMs)
            throw std::invalid_argument("weather grid steps out of order");
        const auto sized = [cells](const std::vector<float> &layer, bool optional) {
            return layer.size() == cells || (optional && layer.empty());
        };
        // The current layers must both be present or both empty, as sampleOf() tests only currentU
        // before reading both.
        if (!sized(step.windU, false) || !sized(step.windV, false) || !sized(step.gustKn, true)
            || !sized(step.waveM, true) || !sized(step.currentU, true) || !sized(step.currentV, true)
            || step.currentU.size() != step.currentV.size())
            throw std::invalid_argument("weather grid layer of the wrong size");
    }
    m_wraps = std::abs(g.columns * g.lonStep - 360.0) < 1e-9;
}

RouterWeatherSample RouterGridWeather::sampleOf(const RouterGridStep &step, int r, int c0, int c1, double fy,
                                                double fx) const
{
    const size_t columns = size_t(m_grid.columns);
    const size_t sw = size_t(r) * columns + size_t(c0);
    const size_t se = size_t(r) * columns + size_t(c1);
    // Rows run from south to north, so one row further on is the cell's northern edge.
    const size_t nw = sw + columns;
    const size_t ne = se + columns;
    const auto bilinear = [&](const std::vector<float> &layer) {
        return weatherLerp(weatherLerp(layer[sw], layer[se], fx), weatherLerp(layer[nw], layer[ne], fx), fy);
    };
    RouterWeatherSample sample;
    sample.windU = bilinear(step.windU);
    sample.windV = bilinear(step.windV);
    // Without a gust layer the speed comes from the blended vector, so windU and windV must be set
    // first.
    sample.gustKn = step.gustKn.empty() ? sample.windKn() : bilinear(step.gustKn);
    if (!step.waveM.empty())
        sample.waveM = bilinear(step.waveM);
    if (!step.currentU.empty()) {
        sample.currentU = bilinear(step.currentU);
        sample.currentV = bilinear(step.currentV);
    }
    return sample;
}

std::optional<RouterWeatherSample> RouterGridWeather::at(double lat, double lon, qint64 epochMs) const
{
    const RouterWeatherGrid &g = m_grid;
    if (!std::isfinite(lat) || !std::isfinite(lon) || epochMs < g.steps.front().epochMs
        || epochMs > g.steps.back().epochMs)
        return std::nullopt;
    const double y = (lat - g.southLat) / g.latStep;
    if (!(y >= 0) || y > g.rows - 1)
        return std::nullopt;
    const double x = Angle::normalized(lon - g.westLon) / g.lonStep;
    // A wrapping grid has one more cell, between its last column and its first.
    const int lastColumn = m_wraps ? g.columns : g.columns - 1;
    if (x > lastColumn)
        return std::nullopt;
    // A point on the northern edge falls in the last cell: with 5 rows, y = 4 gives r = 3 and fy =
    // 1.
    const int r = std::min(int(y), g.rows - 2);
    const int c0 = std::min(int(x), lastColumn - 1);
    // With 360 wrapping columns, x = 359.5 blends columns 359 and 0 equally.
    const int c1 = (c0 + 1) % g.columns;
    const double fy = y - r;
    const double fx = x - c0;

    // Never end(), since instants after the last step have already been turned away.
    const auto after = std::lower_bound(g.steps.begin(), g.steps.end(), epochMs,
                                        [](const RouterGridStep &step, qint64 t) { return step.epochMs < t; });
    if (after->epochMs == epochMs || after == g.steps.begin())
        return sampleOf(*after, r, c0, c1, fy, fx);
    const RouterGridStep &before = *(after - 1);
    // One hour into a three-hour gap gives ft = 1/3.
    const double ft = double(epochMs - before.epochMs) / double(after->epochMs - before.epochMs);
    const RouterWeatherSample a = sampleOf(before, r, c0, c1, fy, fx);
    const RouterWeatherSample b = sampleOf(*after, r, c0, c1, fy, fx);
    RouterWeatherSample sample;
    sample.windU = weatherLerp(a.windU, b.windU, ft);
    sample.windV = weatherLerp(a.windV, b.windV, ft);
    sample.gustKn = weatherLerp(a.gustKn, b.gustKn, ft);
    sample.waveM = weatherLerp(a.waveM, b.waveM, ft);
    sample.currentU = weatherLerp(a.currentU, b.currentU, ft);
    sample.currentV = weatherLerp(a.currentV, b.currentV, ft);
    return sample;
}

// The constructor refuses a grid without steps, so back() exists.
std::optional<qint64> RouterGridWeather::horizonMs() const { return m_grid.steps.back().epochMs; }
