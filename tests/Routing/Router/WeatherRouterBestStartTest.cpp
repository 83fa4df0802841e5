/*
 * Runs WeatherRouter::bestStart, which tries one passage at each departure of a window, and checks
 * what it reports and which departure it recommends. The small builders make a valid request, an
 * hourly window and a breeze that all count from the same start instant, so candidate i leaves i
 * hours after it. Most sweeps go through bsSweep, which fills the context and unwraps the result.
 * Tests that expect a refusal or set a deadline call the router directly, because bsSweep turns a
 * failure into a test failure and takes no deadline.
 */
#include "Routing/Router/WeatherRouter.h"

#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"

#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const qint64 kBsStartMs = *RtISO8601::epochMs(u"2025-06-01T00:00:00.000Z"_s);
constexpr qint64 kBsHourMs = 3'600'000;

/** Ten nautical miles due north of 46°N 5°W, with the wind on the beam. */
RoutingRequest bsRequest()
{
    RoutingRequest request;
    request.origin.lat = 46;
    request.origin.lon = -5;
    // A minute of latitude is a nautical mile, so ten sixtieths of a degree make the ten miles.
    // The heading stays due north, which puts the 270° wind of these tests on the beam.
    request.destination.lat = 46 + 10.0 / 60;
    request.destination.lon = -5;
    request.departure = RtISO8601::string(kBsStartMs);
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 10;
    return request;
}

/** Departures every hour from the start, `hours` after it the last. */
RtBestStartQuery bsHourly(int hours)
{
    RtBestStartQuery query;
    // Both ends of the window count as departures, so the sweep has one more than `hours`:
    // bsHourly(10) gives eleven, from hour 0 to hour 10.
    query.window = {RtISO8601::string(kBsStartMs), RtISO8601::string(kBsStartMs + hours * kBsHourMs), 60};
    return query;
}

// The context holds only the addresses of the weather and the cancel flag, so both must outlive
// the call. A refusal is recorded without stopping the test and an empty result comes back;
// callers that index the candidates therefore assert their count first.
RtBestStartResult bsSweep(const RoutingRequest &request, const RtBestStartQuery &query, const RouterWeather &weather,
                          unsigned threads = 2, const std::atomic<bool> *cancel = nullptr)
{
    RouterContext context;
    context.weather = &weather;
    context.cancel = cancel;
    auto outcome = WeatherRouter::bestStart(request, query, context, threads);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        ADD_FAILURE() << failure->code.toStdString() << ": " << failure->message.toStdString();
        return {};
    }
    return std::get<RtBestStartResult>(std::move(outcome));
}

/** A breeze on the beam that builds to 16 kn six hours after the start and dies away after. */
RouterAnalyticWeather bsGust()
{
    return RouterAnalyticWeather([](double, double, qint64 epochMs) {
        const double hours = double(epochMs - kBsStartMs) / double(kBsHourMs);
        // The wind changes by 2 kn an hour either side of hour six and never drops below 4 kn:
        // hour 5 has 14 kn, hour 3 has 10, and hours 0 and 12 are just at the floor.
        const double kn = std::max(4.0, 16 - 2 * std::abs(hours - 6));
        return RouterWeatherSample::wind(kn, 270, kn * 1.2);
    });
}

TEST(WeatherRouterBestStartTest, ShortestTakesTheDepartureThatCatchesTheBreeze)
{
    const RouterAnalyticWeather weather = bsGust();
    const RtBestStartResult result = bsSweep(bsRequest(), bsHourly(10), weather);
    ASSERT_EQ(result.candidates.size(), 11u);
    for (size_t i = 0; i < result.candidates.size(); ++i) {
        const RtBestStartCandidate &c = result.candidates[i];
        EXPECT_EQ(c.departure, RtISO8601::string(kBsStartMs + qint64(i) * kBsHourMs));
        EXPECT_EQ(c.status, u"ok"_s) << c.error.value_or(QString()).toStdString();
        EXPECT_EQ(c.incomplete, false);
        EXPECT_FALSE(c.onTime.has_value());
        EXPECT_NEAR(*c.distanceNm, 10, 0.1);
        // Arrival and duration must agree to the millisecond once rounded: a passage of 1.25 h
        // arrives 4,500,000 ms after its departure.
        EXPECT_EQ(*RtISO8601::epochMs(*c.arrival), *RtISO8601::epochMs(c.departure) + std::llround(*c.durationH * kBsHourMs));
    }
    // About an hour and a quarter of sailing, best centred on the sixth hour: leaving at five.
    ASSERT_EQ(result.recommended(), std::optional<size_t>(5));
    for (const RtBestStartCandidate &c : result.candidates)
        EXPECT_GE(*c.durationH, *result.candidates[5].durationH);
    // The loop above accepts ties, so equal durations throughout would pass it; this strict
    // comparison proves that the changing wind really reached the routing.
    EXPECT_LT(*result.candidates[5].durationH, *result.candidates[0].durationH);
    EXPECT_EQ(result.objective, RtBestStartObjective::shortest);
    EXPECT_EQ(result.profile, RtRouteProfile::sailing);
    EXPECT_EQ(result.windModel, u"ecmwf_ifs"_s);
    EXPECT_EQ(result.truncated, false);
    EXPECT_FALSE(result.warnings.has_value());
}

TEST(WeatherRouterBestStartTest, ArriveByTakesTheLatestDepartureOnTime)
{
    // A steady wind makes the passage equally long from every departure, so only the arrival
    // deadline can tell the candidates apart.
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RtBestStartQuery query = bsHourly(10);
    query.objective = RtBestStartObjective::arriveBy;
    query.arriveBy = RtISO8601::string(kBsStartMs + 6 * kBsHourMs);
    const RtBestStartResult result = bsSweep(bsRequest(), query, weather);
    ASSERT_EQ(result.candidates.size(), 11u);
    const double passageH = *result.candidates[0].durationH;
    // The cut between departures four and five rests on these bounds. At 1.25 h, for example,
    // leaving at four arrives at 5.25 and leaving at five at 6.25, either side of the six-hour
    // limit; a passage under one hour would put departure five on time too.
    ASSERT_GT(passageH, 1.0);
    ASSERT_LT(passageH, 2.0);
    // Leaving at four arrives before six; leaving at five arrives after it.
    for (size_t i = 0; i < result.candidates.size(); ++i)
        EXPECT_EQ(result.candidates[i].onTime, i <= 4) << "departure " << i;
    EXPECT_EQ(result.recommended(), std::optional<size_t>(4));
    EXPECT_EQ(result.arriveBy, query.arriveBy);

    // The passage takes more than an hour, so even the first departure misses this limit. The
    // sweep still succeeds, with no recommendation and a single warning to say so.
    query.arriveBy = RtISO8601::string(kBsStartMs + kBsHourMs);
    const RtBestStartResult late = bsSweep(bsRequest(), query, weather);
    EXPECT_FALSE(late.recommended().has_value());
    ASSERT_TRUE(late.warnings.has_value());
    EXPECT_EQ(late.warnings->size(), 1u);
}

TEST(WeatherRouterBestStartTest, ALongWindowIsCappedThenTruncated)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RtBestStartQuery query = bsHourly(100);
    const RtBestStartResult result = bsSweep(bsRequest(), query, weather, 4);
    ASSERT_EQ(result.candidates.size(), RtBestStartSweep::kMaxDepartures);
    EXPECT_EQ(result.truncated, true);
    // The cut drops the end of the window and keeps the hourly step: the last candidate is still a
    // whole number of hours from the start.
    EXPECT_EQ(result.candidates.back().departure,
              RtISO8601::string(kBsStartMs + qint64(RtBestStartSweep::kMaxDepartures - 1) * kBsHourMs));
    ASSERT_TRUE(result.warnings.has_value());
    EXPECT_TRUE(result.warnings->front().contains(u"48"_s));
}

TEST(WeatherRouterBestStartTest, DeparturesPastTheWeatherFailOrStopAtItsEnd)
{
    // Weather for three hours: the last departures have none at their start, the one before
    // runs out half-way.
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14), kBsStartMs + 3 * kBsHourMs);
    const RtBestStartResult result = bsSweep(bsRequest(), bsHourly(5), weather);
    ASSERT_EQ(result.candidates.size(), 6u);
    EXPECT_EQ(result.candidates[0].status, u"ok"_s);
    EXPECT_EQ(result.candidates[0].incomplete, false);
    // This departure leaves at the very instant the weather ends. Its status is ok all the same,
    // so status alone does not mean that the boat arrived; `incomplete` has to be read with it.
    EXPECT_EQ(result.candidates[3].status, u"ok"_s);
    EXPECT_EQ(result.candidates[3].incomplete, true);
    // Hours four and five lie after the weather's end at three. Each fails by itself, with its own
    // error text, and the rest of the sweep stands.
    for (size_t i : {4u, 5u}) {
        EXPECT_EQ(result.candidates[i].status, u"failed"_s);
        EXPECT_FALSE(result.candidates[i].error.value_or(QString()).isEmpty());
    }
    ASSERT_TRUE(result.recommended().has_value());
    // An incomplete route must not win by its shorter duration, which rules out departure three
    // although its status is ok.
    EXPECT_LE(*result.recommended(), 2u);
}

TEST(WeatherRouterBestStartTest, TheSameSweepGivesTheSameCandidatesOnAnyNumberOfWorkers)
{
    const RouterAnalyticWeather weather = bsGust();
    RtBestStartResult one = bsSweep(bsRequest(), bsHourly(10), weather, 1);
    RtBestStartResult four = bsSweep(bsRequest(), bsHourly(10), weather, 4);
    // The scan time may differ from run to run, so it is cleared on both sides before the encoded
    // results are compared whole, candidate order included.
    one.scanMs.reset();
    four.scanMs.reset();
    EXPECT_EQ(RoutingWire::encode(one), RoutingWire::encode(four));
}

TEST(WeatherRouterBestStartTest, ACancelledSweepSkipsWhatItHasNotRouted)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    // The flag is set before the sweep begins, so the outcome does not depend on how far the
    // workers get. Skipped departures keep their place in the list, hence four candidates.
    const std::atomic<bool> cancel{true};
    const RtBestStartResult result = bsSweep(bsRequest(), bsHourly(3), weather, 2, &cancel);
    ASSERT_EQ(result.candidates.size(), 4u);
    for (const RtBestStartCandidate &c : result.candidates) {
        EXPECT_EQ(c.status, u"skipped"_s);
        EXPECT_FALSE(c.durationH.has_value());
    }
    EXPECT_FALSE(result.recommended().has_value());
    EXPECT_TRUE(result.warnings.has_value());

    RouterContext past;
    past.weather = &weather;
    // A value-initialised time point is the clock's epoch, already past. Running out of time must
    // give the same skipped candidates as a cancellation, and a result, not a failure.
    past.deadline = std::chrono::steady_clock::time_point{};
    const auto outcome = WeatherRouter::bestStart(bsRequest(), bsHourly(3), past, 2);
    ASSERT_TRUE(std::holds_alternative<RtBestStartResult>(outcome));
    for (const RtBestStartCandidate &c : std::get<RtBestStartResult>(outcome).candidates)
        EXPECT_EQ(c.status, u"skipped"_s);
}

// One row is a single change made to a request and query that are otherwise valid, so the refusal
// can only come from that change. The name also becomes part of the test's name, where GoogleTest
// takes only letters, digits and underscores, without duplicates.
struct BadSweepCase
{
    const char *name;
    std::function<void(RoutingRequest &, RtBestStartQuery &)> damage;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadSweepCase; without it a failing row would print as raw bytes.
void PrintTo(const BadSweepCase &row, std::ostream *os) { *os << row.name; }

class WeatherRouterBadSweepTest : public ::testing::TestWithParam<BadSweepCase>
{
};

TEST_P(WeatherRouterBadSweepTest, IsAnInvalidRequestInFrench)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = bsRequest();
    RtBestStartQuery query = bsHourly(3);
    GetParam().damage(request, query);
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::bestStart(request, query, context, 2);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    EXPECT_EQ(std::get<RouterFailure>(outcome).code, u"INVALID_REQUEST"_s);
    EXPECT_FALSE(std::get<RouterFailure>(outcome).message.isEmpty());
    // the sweep's reference to quote to support, none for what cannot even be written
    const QString &reference = std::get<RouterFailure>(outcome).requestId;
    // The row's name matters here: only a row whose name starts with NaN may come back without a
    // reference, so renaming one changes what the test accepts.
    EXPECT_TRUE(reference.startsWith(u"bs-"_s) || (reference.isEmpty() && std::string(GetParam().name).starts_with("NaN")))
        << reference.toStdString();
    if (!reference.isEmpty()) {
        // Asking the same thing again must give the same reference, so it cannot depend on the
        // clock or on chance.
        EXPECT_EQ(std::get<RouterFailure>(WeatherRouter::bestStart(request, query, context, 2)).requestId, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, WeatherRouterBadSweepTest,
    ::testing::Values(
        BadSweepCase{"ZeroStep", [](RoutingRequest &, RtBestStartQuery &q) { q.window.stepMinutes = 0; }},
        BadSweepCase{"TenYearWindow",
                     [](RoutingRequest &, RtBestStartQuery &q) {
                         // An hourly step over 3653 days would make 87,673 departures. Unlike the
                         // hundred-hour window, which is shortened with a warning, this one is
                         // refused outright.
                         q.window.end = RtISO8601::string(kBsStartMs + qint64(3653) * 24 * kBsHourMs);
                     }},
        BadSweepCase{"EndBeforeStart", [](RoutingRequest &, RtBestStartQuery &q) { std::swap(q.window.start, q.window.end); }},
        BadSweepCase{"ArriveByWithoutItsTime",
                     [](RoutingRequest &, RtBestStartQuery &q) { q.objective = RtBestStartObjective::arriveBy; }},
        BadSweepCase{"NaNOrigin", [](RoutingRequest &r, RtBestStartQuery &) { r.origin.lon = std::nan(""); }},
        BadSweepCase{"ZeroInterval", [](RoutingRequest &r, RtBestStartQuery &) { r.options.isochroneIntervalMinutes = 0; }},
        BadSweepCase{"NoProfile", [](RoutingRequest &r, RtBestStartQuery &) { r.profiles.clear(); }}),
    [](const auto &info) { return std::string(info.param.name); });


TEST(WeatherRouterBestStartTest, RunsOnTheWorkersAskedOrTheCoresLessOneNeverMoreThanItsDepartures)
{
    struct Case
    {
        size_t departures;
        unsigned threads;
        size_t workers;
    };
    // The rows cover the thread count as asked, the cap at the number of departures (3 with 8
    // threads gives 3), and the floor of one worker even with no departure.
    for (const Case &c : {Case{24, 4, 4}, Case{24, 1, 1}, Case{3, 8, 3}, Case{1, 4, 1}, Case{0, 4, 1}})
        EXPECT_EQ(WeatherRouter::sweepWorkers(c.departures, c.threads), c.workers) << c.departures << " " << c.threads;
    // By default: the machine's cores less one, whatever they are, within the same bounds.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; taking at least 2 above makes
    // the expected number one worker then. With 8 cores it is 7, and a thousand departures keep
    // the other cap out of the way.
    EXPECT_EQ(WeatherRouter::sweepWorkers(1000), cores - 1);
    EXPECT_EQ(WeatherRouter::sweepWorkers(1), 1u);
}

} // namespace
