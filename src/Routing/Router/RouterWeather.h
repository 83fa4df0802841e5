#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <optional>
#include <vector>

/**
 * The weather at one place and instant. Wind and current are vectors in knots, east (u) and
 * north (v) components of where the air or the water goes; gust in knots, waves in metres.
 */
struct RouterWeatherSample
{
    double windU = 0;
    double windV = 0;
    double gustKn = 0;
    double waveM = 0;
    double currentU = 0;
    double currentV = 0;

    [[nodiscard]] double windKn() const;
    /** Where the wind comes from, degrees in [0, 360). */
    [[nodiscard]] double windFromDeg() const;
    [[nodiscard]] double currentKn() const;
    /** Where the current goes, degrees in [0, 360). */
    [[nodiscard]] double currentToDeg() const;

    /** The sample of a wind of `kn` from `fromDeg`, gusting `gustKn`. */
    static RouterWeatherSample wind(double kn, double fromDeg, double gustKn);

    friend bool operator==(const RouterWeatherSample &, const RouterWeatherSample &) = default;
};

/** A field of weather over space and time. Every field is immutable once built: any thread. */
class RouterWeather
{
public:
    virtual ~RouterWeather() = default;
    /** The weather at a place and instant (Unix milliseconds), or none outside the field. */
    [[nodiscard]] virtual std::optional<RouterWeatherSample> at(double lat, double lon, qint64 epochMs) const = 0;
    /** The last instant the field covers; none for a field without end. */
    [[nodiscard]] virtual std::optional<qint64> horizonMs() const = 0;
};

/** The same weather everywhere, up to an optional horizon. */
class RouterConstantWeather final : public RouterWeather
{
public:
    explicit RouterConstantWeather(RouterWeatherSample sample, std::optional<qint64> horizonMs = std::nullopt);
    std::optional<RouterWeatherSample> at(double lat, double lon, qint64 epochMs) const override;
    std::optional<qint64> horizonMs() const override;

private:
    RouterWeatherSample m_sample;
    std::optional<qint64> m_horizonMs;
};

/** Weather given by a function of place and instant, up to an optional horizon. */
class RouterAnalyticWeather final : public RouterWeather
{
public:
    using Function = std::function<RouterWeatherSample(double lat, double lon, qint64 epochMs)>;
    explicit RouterAnalyticWeather(Function function, std::optional<qint64> horizonMs = std::nullopt);
    std::optional<RouterWeatherSample> at(double lat, double lon, qint64 epochMs) const override;
    std::optional<qint64> horizonMs() const override;

private:
    Function m_function;
    std::optional<qint64> m_horizonMs;
};

/** One instant of a weather grid: each layer holds rows × columns values, south row first. */
struct RouterGridStep
{
    qint64 epochMs = 0;
    std::vector<float> windU;
    std::vector<float> windV;
    /** Empty: the gust is the wind's speed. */
    std::vector<float> gustKn;
    /** Empty: no waves. */
    std::vector<float> waveM;
    /** Both empty: no current. */
    std::vector<float> currentU;
    std::vector<float> currentV;
};

/**
 * A regular latitude-longitude grid of weather at increasing instants, as a forecast file holds
 * it. Row r lies at `southLat + r × latStep`, column c at `westLon + c × lonStep`; a grid whose
 * columns go round the whole earth wraps across its last column.
 */
struct RouterWeatherGrid
{
    double southLat = 0;
    double westLon = 0;
    double latStep = 1;
    double lonStep = 1;
    int rows = 0;
    int columns = 0;
    std::vector<RouterGridStep> steps;
};

/**
 * The weather of a grid: bilinear in space on the vector components (never on angles, so two
 * opposite winds meet in a calm, not in a wind across), linear in time between two steps. It
 * covers the grid's area from its first step to its last, which is its horizon; none elsewhere.
 */
class RouterGridWeather final : public RouterWeather
{
public:
    /** Throws std::invalid_argument for a grid of the wrong shape or with steps out of order. */
    explicit RouterGridWeather(RouterWeatherGrid grid);
    std::optional<RouterWeatherSample> at(double lat, double lon, qint64 epochMs) const override;
    std::optional<qint64> horizonMs() const override;

private:
    [[nodiscard]] RouterWeatherSample sampleOf(const RouterGridStep &step, int r, int c0, int c1, double fy,
                                               double fx) const;

    RouterWeatherGrid m_grid;
    bool m_wraps = false;
};
