#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"

#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** One simulated sailing session: where, when, in what wind, and how well the crew sails. */
struct PerfDemoScenario
{
    struct Sides
    {
        double port = 0;
        double starboard = 0;

        friend bool operator==(const Sides &, const Sides &) = default;
    };
    struct Efficiency
    {
        double port = 1;
        double starboard = 1;
        double downwind = 1;
        double reach = 1;

        friend bool operator==(const Efficiency &, const Efficiency &) = default;
    };
    struct TackDip
    {
        double toPort = 0;
        double toStarboard = 0;

        friend bool operator==(const TackDip &, const TackDip &) = default;
    };

    QString id;
    QString name; // French, shown through the translation catalogue
    QString detail;
    int daysAgo = 0; // before today, in the user's calendar
    int startHour = 0; // local hour of the start
    std::int32_t seed = 0; // its bits are the random generator's state
    double tws = 0; // mean true wind speed, kn
    double twd = 0; // mean true wind direction, degrees it comes from
    int laps = 1; // upwind-downwind rounds
    double legNm = 1;
    Efficiency efficiency; // fractions of the polar speed sailed
    Sides upwindBias; // degrees added to the upwind target angle on each tack
    double downwindBias = 0; // degrees added to the downwind target angle
    TackDip tackDip; // speed lost at the end of a tack, by the tack the boat turns onto
    double gybeDip = 0;
    std::optional<double> tackSeconds; // 11 s when absent
    std::optional<std::pair<double, double>> boardMinutes; // minutes between planned board changes
    std::optional<double> laneFactor; // half-width of the lane as a fraction of the leg (0.3)
    std::optional<double> windSteadiness; // factor on the wind's oscillations and noise (1)
    std::optional<double> windTrend; // kn per hour (0)

    friend bool operator==(const PerfDemoScenario &, const PerfDemoScenario &) = default;
};

/** The readings of one demo session; start and end are its first and last reading's times (0 when none). */
struct PerfDemoSession
{
    QString id;
    QString name;
    QString detail;
    double start = 0;
    double end = 0;
    std::vector<PerfPoint> points;

    friend bool operator==(const PerfDemoSession &, const PerfDemoSession &) = default;
};

/**
 * Five demonstration sessions simulated on the built-in polar, so that the performance screens
 * can be tried without a boat: stored nowhere, the same for the same scenario, polar and `now`,
 * dated back from `now` in the user's calendar and time zone. Pure, any thread.
 */
namespace PerfDemo {

/** Mulberry32: a 32-bit state, each draw a Double in [0, 1). */
class Random
{
public:
    explicit Random(std::uint32_t state)
        : m_state(state)
    {
    }

    double next();

private:
    std::uint32_t m_state;
};

/** The five scenarios, in the session list's order. */
[[nodiscard]] std::vector<PerfDemoScenario> scenarios();

/**
 * One session per scenario, in scenario order, sailed on the built-in polar and dated from
 * `nowMs` (the program's Clock::epochMs()) in `zone`.
 */
[[nodiscard]] std::vector<PerfDemoSession> sessions(qint64 nowMs, const QTimeZone &zone = QTimeZone::systemTimeZone());

/** The readings of `scenario` on `polar`, one every 2 s, at most 3 hours of them; "tracker" readings. */
[[nodiscard]] std::vector<PerfPoint> simulateSession(const PerfDemoScenario &scenario, const PerfPolar &polar, qint64 nowMs,
                                                     const QTimeZone &zone = QTimeZone::systemTimeZone());

/**
 * The scenario's start (ms since 1970): the first startHour:00 of `nowMs`'s day in `zone` (a
 * time skipped by a clock change gives the first time after it; one met twice, its first
 * occurrence), then the same wall time `daysAgo` days earlier; `nowMs` when the day has none.
 */
[[nodiscard]] double scenarioStart(const PerfDemoScenario &scenario, qint64 nowMs,
                                   const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace PerfDemo
