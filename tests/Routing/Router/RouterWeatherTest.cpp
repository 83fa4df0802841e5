/*
 * These tests check that gridded weather is interpolated in place and time, and that it ends where
 * its data ends. A small grid with easily followed numbers serves both the interpolation cases
 * and, damaged in one way at a time, the cases the constructor must refuse. Weather outside the
 * grid or its hours is an empty optional, whereas a malformed grid throws. Constant and computed
 * fields are checked for the same behaviour at their horizon.
 */
#include "Routing/Router/RouterWeather.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Instants are in milliseconds, so one unit more or less tests the very edge of the forecast.
constexpr qint64 kWeatherT0 = 1'750'000'000'000;
constexpr qint64 kWeatherHour = 3'600'000;

/**
 * A 2 × 2 grid from 46°N 2°W to 47°N 1°W at two instants an hour apart: at the first, a
 * 10 kn northerly on the west column and a 10 kn southerly on the east; an hour later, 20 kn
 * from the west everywhere. Gusts and waves grow eastwards, a 1 kn current sets north.
 */
RouterWeatherGrid weatherSmallGrid()
{
    RouterWeatherGrid grid;
    grid.southLat = 46;
    grid.westLon = -2;
    // Two rows and two columns span one step each way. The steps themselves keep their defaults,
    // and the cases below count on one degree.
    grid.rows = 2;
    grid.columns = 2;
    RouterGridStep first;
    first.epochMs = kWeatherT0;
    // windU is positive towards the east and windV towards the north, so a wind from the north has
    // a negative windV.
    first.windU = {0, 0, 0, 0};
    // Values run row by row, so here the columns alternate: west, east, west, east.
    first.windV = {-10, 10, -10, 10};
    first.gustKn = {12, 16, 12, 16};
    first.waveM = {1, 3, 1, 3};
    first.currentU = {0, 0, 0, 0};
    first.currentV = {1, 1, 1, 1};
    // Starts as a copy, so waves and current stay the same through the hour and only wind and
    // gusts change.
    RouterGridStep second = first;
    second.epochMs = kWeatherT0 + kWeatherHour;
    second.windU = {20, 20, 20, 20};
    second.windV = {0, 0, 0, 0};
    second.gustKn = {24, 24, 24, 24};
    grid.steps = {first, second};
    return grid;
}

struct WeatherCase
{
    const char *name;
    double lat;
    double lon;
    qint64 epochMs;
    // Empty where the grid has no weather to give, outside its area or its hours.
    std::optional<RouterWeatherSample> expected;
};

void PrintTo(const WeatherCase &row, std::ostream *os) { *os << row.name; }

// The northward current of 1 kn is built in, as it is the same at every point and instant of the
// small grid.
RouterWeatherSample weatherSample(double u, double v, double gust, double wave)
{
    RouterWeatherSample sample;
    sample.windU = u;
    sample.windV = v;
    sample.gustKn = gust;
    sample.waveM = wave;
    sample.currentV = 1;
    return sample;
}

class RouterGridWeatherTest : public ::testing::TestWithParam<WeatherCase>
{
};

TEST_P(RouterGridWeatherTest, InterpolatesComponents)
{
    const RouterGridWeather weather(weatherSmallGrid());
    const std::optional<RouterWeatherSample> sample = weather.at(GetParam().lat, GetParam().lon, GetParam().epochMs);
    // Both must be present or both absent; after this check an empty sample means that the case
    // expected none.
    ASSERT_EQ(sample.has_value(), GetParam().expected.has_value());
    if (!sample)
        return;
    EXPECT_NEAR(sample->windU, GetParam().expected->windU, 1e-6);
    EXPECT_NEAR(sample->windV, GetParam().expected->windV, 1e-6);
    EXPECT_NEAR(sample->gustKn, GetParam().expected->gustKn, 1e-6);
    EXPECT_NEAR(sample->waveM, GetParam().expected->waveM, 1e-6);
    EXPECT_NEAR(sample->currentU, GetParam().expected->currentU, 1e-6);
    EXPECT_NEAR(sample->currentV, GetParam().expected->currentV, 1e-6);
}

// QuarterWayAcross is a quarter of the way from west to east: windV -10 + 0.25 × 20 = -5, gusts
// 13, waves 1.5. HalfAnHourOn takes the mean of both instants: windU 10, windV -5, gusts 18. The
// edges and the last instant still belong to the grid; one millisecond later there is nothing.
INSTANTIATE_TEST_SUITE_P(
    Places, RouterGridWeatherTest,
    ::testing::Values(
        WeatherCase{"SouthWestCorner", 46, -2, kWeatherT0, weatherSample(0, -10, 12, 1)},
        // A northerly and a southerly meet in a calm half way: angles averaged would give 10 kn across.
        WeatherCase{"OppositeWindsMeetInACalm", 46.5, -1.5, kWeatherT0, weatherSample(0, 0, 14, 2)},
        WeatherCase{"QuarterWayAcross", 46.2, -1.75, kWeatherT0, weatherSample(0, -5, 13, 1.5)},
        WeatherCase{"HalfAnHourOn", 46, -2, kWeatherT0 + kWeatherHour / 2, weatherSample(10, -5, 18, 1)},
        WeatherCase{"AtTheHorizon", 47, -1, kWeatherT0 + kWeatherHour, weatherSample(20, 0, 24, 3)},
        WeatherCase{"PastTheHorizon", 46.5, -1.5, kWeatherT0 + kWeatherHour + 1, std::nullopt},
        WeatherCase{"BeforeTheFirstStep", 46.5, -1.5, kWeatherT0 - 1, std::nullopt},
        WeatherCase{"NorthOfTheGrid", 47.01, -1.5, kWeatherT0, std::nullopt},
        WeatherCase{"EastOfTheGrid", 46.5, -0.99, kWeatherT0, std::nullopt},
        WeatherCase{"NotANumber", std::nan(""), -1.5, kWeatherT0, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterGridWeatherWrapTest, AGridRoundTheEarthInterpolatesAcrossItsLastColumn)
{
    RouterWeatherGrid grid;
    grid.southLat = 0;
    grid.westLon = -180;
    grid.latStep = 10;
    grid.lonStep = 90;
    grid.rows = 2;
    // Four columns of 90° make the full 360°, so the gap after the last column is closed by the
    // first.
    grid.columns = 4; // -180, -90, 0, 90, and back to -180
    RouterGridStep step;
    step.epochMs = kWeatherT0;
    // Only the column at 90° has wind. Longitude 135 is half way from there to 180, so it gets 4;
    // -135 lies between two calm columns; and 180 is the first column again. Gusts, waves and
    // current are left empty, which the grid accepts.
    step.windU = {0, 0, 0, 8, 0, 0, 0, 8};
    step.windV = std::vector<float>(8, 0);
    grid.steps = {step};
    const RouterGridWeather weather(grid);
    EXPECT_NEAR(weather.at(5, 135, kWeatherT0)->windU, 4, 1e-9);
    EXPECT_NEAR(weather.at(5, -135, kWeatherT0)->windU, 0, 1e-9);
    EXPECT_NEAR(weather.at(5, 180, kWeatherT0)->windU, 0, 1e-9);
    // With a single step, the first instant is also the last.
    EXPECT_EQ(weather.horizonMs(), kWeatherT0);
}

struct BadGridCase
{
    const char *name;
    // Spoils one thing in a sound grid, so the refusal can only come from that.
    std::function<void(RouterWeatherGrid &)> damage;
};

void PrintTo(const BadGridCase &row, std::ostream *os) { *os << row.name; }

class RouterBadGridTest : public ::testing::TestWithParam<BadGridCase>
{
};

TEST_P(RouterBadGridTest, IsRefused)
{
    RouterWeatherGrid grid = weatherSmallGrid();
    GetParam().damage(grid);
    // The check belongs to the constructor, so no weather object ever exists over a malformed
    // grid.
    EXPECT_THROW(RouterGridWeather{grid}, std::invalid_argument);
}

// LayerTooShort leaves three values for four points. CurrentWithoutNorthward keeps the eastward
// part alone: a current needs both components or neither.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RouterBadGridTest,
    ::testing::Values(BadGridCase{"NoStep", [](RouterWeatherGrid &g) { g.steps.clear(); }},
                      BadGridCase{"OneRow", [](RouterWeatherGrid &g) { g.rows = 1; }},
                      BadGridCase{"NoLatitudeStep", [](RouterWeatherGrid &g) { g.latStep = 0; }},
                      BadGridCase{"LayerTooShort", [](RouterWeatherGrid &g) { g.steps[1].windV.pop_back(); }},
                      BadGridCase{"CurrentWithoutNorthward", [](RouterWeatherGrid &g) { g.steps[0].currentV.clear(); }},
                      BadGridCase{"StepsOutOfOrder", [](RouterWeatherGrid &g) { std::swap(g.steps[0], g.steps[1]); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterWeatherFieldTest, ConstantAndAnalyticFieldsEndAtTheirHorizon)
{
    // A wind is named by where it comes from: 15 kn from 270° blows eastwards, so windU is +15,
    // and windFromDeg gives 270 back.
    const RouterWeatherSample westerly = RouterWeatherSample::wind(15, 270, 20);
    EXPECT_NEAR(westerly.windU, 15, 1e-9);
    EXPECT_NEAR(westerly.windFromDeg(), 270, 1e-9);
    // The second argument is the last instant with weather, itself included.
    const RouterConstantWeather constant(westerly, kWeatherT0);
    EXPECT_EQ(constant.at(10, 10, kWeatherT0), westerly);
    EXPECT_FALSE(constant.at(10, 10, kWeatherT0 + 1));
    // The wind speed equals the latitude, so latitude 12 must give 12 kn. No horizon is passed,
    // and horizonMs is then empty.
    const RouterAnalyticWeather analytic([](double lat, double, qint64) { return RouterWeatherSample::wind(lat, 0, lat); });
    EXPECT_NEAR(analytic.at(12, 0, kWeatherT0)->windKn(), 12, 1e-9);
    EXPECT_FALSE(analytic.horizonMs());
}

} // namespace
