#include "Performance/PerfDemo.h"

#include "Core/Angle.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPresets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>
#include <numbers>

double PerfDemo::Random::next()
{
    // Unsigned 32-bit arithmetic wraps modulo 2^32, as the generator is defined.
    m_state += 0x6D2B79F5u;
    std::uint32_t t = m_state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return double(t ^ (t >> 14)) / 4294967296.0;
}

namespace {

QString demoText(const char *french)
{
    return QCoreApplication::translate("PerfDemo", french);
}

PerfDemoScenario demoScenario(const char *id, const char *name, const char *detail, int daysAgo, int startHour, std::int32_t seed,
                              double tws, double twd, int laps, double legNm)
{
    PerfDemoScenario s;
    s.id = QString::fromLatin1(id);
    s.name = demoText(name);
    s.detail = demoText(detail);
    s.daysAgo = daysAgo;
    s.startHour = startHour;
    s.seed = seed;
    s.tws = tws;
    s.twd = twd;
    s.laps = laps;
    s.legNm = legNm;
    return s;
}

/** The two cruises: long boards in a steady wind that freshens, tacks and gybes without haste. */
PerfDemoScenario demoCruising(PerfDemoScenario s)
{
    s.tackDip = {0.4, 0.4};
    s.gybeDip = 0.3;
    s.boardMinutes = std::pair(12.0, 18.0);
    s.laneFactor = 0.6;
    s.windSteadiness = 0.3;
    s.windTrend = 1.2;
    return s;
}

constexpr qint64 kDemoHalfDayMs = 43'200'000;

int demoOffsetAt(const QTimeZone &zone, qint64 epochMs)
{
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()));
}

/**
 * The instant of the wall time `date` `time` in `zone`: its first occurrence when a change to
 * winter time repeats it, the first instant after the gap when a change to summer time skips
 * it; none for a date the calendar cannot hold.
 */
std::optional<qint64> demoWallInstant(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime asUtc(date, time, QTimeZone::utc());
    if (!asUtc.isValid())
        return std::nullopt;
    const qint64 wall = asUtc.toMSecsSinceEpoch();
    const int before = demoOffsetAt(zone, wall - kDemoHalfDayMs);
    const int after = demoOffsetAt(zone, wall + kDemoHalfDayMs);
    for (const int offset : {before, after}) {
        const qint64 instant = wall - qint64(offset) * 1000;
        if (demoOffsetAt(zone, instant) == offset)
            return instant;
    }
    // Skipped: read with the later offset it falls before the change, whose instant is the
    // first time that exists after the gap.
    const qint64 early = wall - qint64(after) * 1000;
    const QTimeZone::OffsetData change = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(early, QTimeZone::utc()));
    if (change.atUtc.isValid())
        return change.atUtc.toMSecsSinceEpoch();
    return wall - qint64(before) * 1000;
}

double demoSigned(double degrees)
{
    const double r = Angle::normalized(degrees);
    return r > 180 ? r - 360 : r;
}

double demoRad(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

double demoRounded(double value, double scale)
{
    return std::round(value * scale) / scale; // halves away from zero
}

enum class DemoPhase
{
    prestart,
    upwind,
    downwind,
    finish,
};

enum class DemoTurnKind
{
    tack,
    gybe,
    round,
    start,
};

/** One manoeuvre in progress: the signed TWA goes from `fromTwa` to `toTwa` as the speed dips. */
struct DemoTurn
{
    DemoTurnKind kind = DemoTurnKind::round;
    double t0 = 0; // ms
    double seconds = 0;
    double fromTwa = 0;
    double toTwa = 0;
    double dip = 0; // speed loss fraction reached at the end
    double entry = 0; // kn
};

/** One run of the simulator: the boat, the wind and the course state, a reading every 2 s. */
class DemoSailing
{
public:
    DemoSailing(const PerfDemoScenario &scenario, const PerfPolar &polar, double start)
        : m_s(scenario)
        , m_polar(polar)
        , m_targets(polar)
        , m_random(std::uint32_t(scenario.seed))
        , m_start(start)
        , m_t(start)
    {
        m_phaseS = 6 * rnd();
        m_phaseD = 6 * rnd();
        m_lat = 43.236 + (rnd() - 0.5) * 0.003;
        m_lng = 5.296 + (rnd() - 0.5) * 0.003;
        if (!polar.tws.empty()) {
            m_twsMin = polar.tws.front();
            m_twsMax = polar.tws.back();
        }
        m_legM = scenario.legNm * 1852;
    }

    std::vector<PerfPoint> run()
    {
        constexpr double kStepMs = 2000;
        constexpr double kLongestMs = 10'800'000;
        std::vector<PerfPoint> points;
        points.reserve(size_t(kLongestMs / kStepMs));
        while (true) {
            const double e = (m_t - m_start) / 1000;
            const double w = 2 * std::numbers::pi * e;
            const double steadiness = m_s.windSteadiness.value_or(1);
            m_tws = std::max(m_s.tws + e * m_s.windTrend.value_or(0) / 3600
                                 + steadiness * (0.8 * std::sin(w / 71) + 1.7 * std::sin(m_phaseS + w / 290) + 0.35 * gauss()),
                             3.0);
            m_twd = Angle::normalized(m_s.twd + steadiness * (2.2 * std::sin(w / 133) + 7 * std::sin(m_phaseD + w / 540) + 0.8 * gauss())
                                  + 360);
            m_helm = m_helm + 0.9 * gauss() - 0.08 * m_helm;
            if (m_turn) {
                turn();
            } else if (!sail()) {
                return points; // past the finish
            }
            points.push_back(emit());
            m_t += kStepMs;
            if (m_t >= m_start + kLongestMs)
                return points;
            m_progress += std::cos(demoRad(m_s.twd)) * m_north + std::sin(demoRad(m_s.twd)) * m_east;
            m_lateral += std::cos(demoRad(m_s.twd)) * m_east - std::sin(demoRad(m_s.twd)) * m_north;
        }
    }

private:
    double rnd() { return m_random.next(); }

    double gauss()
    {
        double u1 = rnd();
        const double u2 = rnd();
        if (u1 == 0)
            u1 = 1e-9;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

    [[nodiscard]] double sideBias() const { return m_side > 0 ? m_s.upwindBias.starboard : m_s.upwindBias.port; }

    [[nodiscard]] static double upAngle(const PolarTargets &targets) { return targets.up ? targets.up->angle : 42; }

    [[nodiscard]] double downAngle(const PolarTargets &targets) const
    {
        return std::min((targets.down ? targets.down->angle : 150) + m_s.downwindBias, 178.0);
    }

    void begin(DemoTurnKind kind, double seconds, double dip, double toTwa)
    {
        m_turn = DemoTurn{kind, m_t, seconds, m_twa, toTwa, dip, m_speed};
    }

    void scheduleNext()
    {
        double seconds;
        if (m_s.boardMinutes) {
            const auto [lo, hi] = *m_s.boardMinutes;
            seconds = (lo + (hi - lo) * rnd()) * 60;
        } else if (m_phase == DemoPhase::upwind) {
            seconds = 110 + 170 * rnd();
        } else {
            seconds = 140 + 160 * rnd();
        }
        m_nextBoard = m_t + 1000 * seconds;
    }

    /** Steady sailing towards the phase's angle, then the course logic; false once past the finish. */
    bool sail()
    {
        const double cw = std::clamp(m_tws, m_twsMin, m_twsMax);
        const PolarTargets targets = m_targets.targets(cw);
        double desired = 95;
        if (m_phase == DemoPhase::upwind)
            desired = upAngle(targets) + sideBias();
        else if (m_phase == DemoPhase::downwind || m_phase == DemoPhase::finish)
            desired = downAngle(targets);
        const double twa = std::min(desired + m_helm * (m_phase == DemoPhase::downwind ? 1.6 : 1), 179.0);
        m_twa = m_side * twa;
        const double target = PerfMath::polarSpeed(m_polar, cw, std::fabs(m_twa)).value_or(m_speed);
        double efficiency = m_s.efficiency.downwind;
        if (m_phase == DemoPhase::upwind)
            efficiency = m_side > 0 ? m_s.efficiency.starboard : m_s.efficiency.port;
        else if (m_phase == DemoPhase::prestart)
            efficiency = m_s.efficiency.reach;
        const double tau = m_t < m_slowUntil ? 9 : 5;
        m_speed += std::min(2 / tau, 1.0) * (target * efficiency * (1 + 0.018 * gauss()) - m_speed);
        return course(targets);
    }

    bool course(const PolarTargets &targets)
    {
        const double elapsed = m_t - m_start;
        switch (m_phase) {
        case DemoPhase::prestart:
            if (elapsed > m_nextRound) {
                begin(DemoTurnKind::round, 14, 0.1, -m_twa);
                m_nextRound = elapsed + 75'000;
            }
            if (elapsed > 240'000) {
                m_phase = DemoPhase::upwind;
                begin(DemoTurnKind::start, 10, 0.1, m_side * (upAngle(targets) + sideBias()));
                scheduleNext();
            }
            return true;
        case DemoPhase::upwind:
            if (m_progress >= m_legM) { // the windward mark
                m_phase = DemoPhase::downwind;
                begin(DemoTurnKind::round, 14, 0.1, m_side * downAngle(targets));
                scheduleNext();
                return true;
            }
            break;
        case DemoPhase::downwind:
            if (m_progress <= 0) { // the leeward mark
                ++m_lap;
                if (m_lap >= m_s.laps) {
                    m_phase = DemoPhase::finish;
                    m_finishAt = m_t + 45'000;
                } else {
                    m_phase = DemoPhase::upwind;
                    begin(DemoTurnKind::round, 14, 0.1, m_side * (upAngle(targets) + sideBias()));
                    scheduleNext();
                }
                return true;
            }
            break;
        case DemoPhase::finish:
            return !(m_t > m_finishAt);
        }
        changeBoard();
        return true;
    }

    /** A tack or gybe when the board is due or the boat reaches the side of its lane. */
    void changeBoard()
    {
        const bool upwind = m_phase == DemoPhase::upwind;
        const double half = m_legM * m_s.laneFactor.value_or(0.3);
        const double drift = upwind ? -m_side : m_side;
        if (!(m_t >= m_nextBoard || (m_lateral > half && drift > 0) || (m_lateral < -half && drift < 0)))
            return;
        if (upwind) {
            const double dip = (m_twa <= 0 ? m_s.tackDip.toStarboard : m_s.tackDip.toPort) * (0.85 + 0.3 * rnd());
            scheduleNext();
            begin(DemoTurnKind::tack, m_s.tackSeconds.value_or(11), dip, -m_twa);
        } else {
            const double dip = m_s.gybeDip * (0.8 + 0.4 * rnd());
            scheduleNext();
            begin(DemoTurnKind::gybe, 8, dip, -m_twa);
        }
    }

    void turn()
    {
        const DemoTurn &active = *m_turn;
        double from = active.fromTwa;
        double to = active.toTwa;
        if (active.kind == DemoTurnKind::gybe) { // the bow passes through 180°
            from = from < 0 ? from + 360 : from;
            to = to < 0 ? to + 360 : to;
        }
        const double p = std::min((m_t - active.t0) / (active.seconds * 1000), 1.0);
        m_twa = demoSigned(from + (0.5 - 0.5 * std::cos(std::numbers::pi * p)) * (to - from));
        m_speed = active.entry * (1 - active.dip * p);
        if (p >= 1) {
            m_side = active.toTwa <= 0 ? -1 : 1;
            if (active.kind == DemoTurnKind::tack || active.kind == DemoTurnKind::gybe)
                m_slowUntil = m_t + 35'000;
            m_turn.reset();
        }
    }

    /** The reading at the current time; moves the boat on by two seconds of its speed. */
    PerfPoint emit()
    {
        const double heading = Angle::normalized(m_twd - m_twa + 360);
        const double leeway = m_twa > 0 && m_twa < 70 ? -3 : (m_twa < 0 && m_twa > -70 ? 3 : 0);
        const double cog = Angle::normalized(heading + leeway + 360);
        const double sog = std::max(m_speed, 0.0);
        const double d = 2 * sog * 0.514444;
        m_north = d * std::cos(demoRad(cog));
        m_east = d * std::sin(demoRad(cog));
        m_lat += m_north / 111'320;
        m_lng += m_east / (std::cos(demoRad(m_lat)) * 111'320);
        // The air moves towards twd + 180 at tws, the boat along its heading at sog.
        const double appEast = -m_tws * std::sin(demoRad(m_twd)) - sog * std::sin(demoRad(heading));
        const double appNorth = -m_tws * std::cos(demoRad(m_twd)) - sog * std::cos(demoRad(heading));
        const double aws = std::hypot(appEast, appNorth);
        const double comesFrom = std::atan2(-appEast, -appNorth) * 180 / std::numbers::pi;
        PerfPoint p;
        p.t = m_t;
        p.lat = demoRounded(m_lat, 1e6);
        p.lng = demoRounded(m_lng, 1e6);
        p.sog = demoRounded(sog, 100);
        p.cog = demoRounded(cog, 10);
        p.heading = demoRounded(heading, 10);
        p.tws = demoRounded(m_tws, 10);
        p.twd = demoRounded(m_twd, 10);
        p.awa = demoRounded(demoSigned(comesFrom - heading), 10);
        p.aws = demoRounded(aws, 10);
        p.source = QStringLiteral("tracker");
        return p;
    }

    const PerfDemoScenario &m_s;
    const PerfPolar &m_polar;
    PerfMath::PolarTargetTable m_targets;
    PerfDemo::Random m_random;
    double m_start;
    double m_t;
    double m_phaseS = 0;
    double m_phaseD = 0;
    double m_lat = 0;
    double m_lng = 0;
    double m_twsMin = 0;
    double m_twsMax = 0;
    double m_legM = 0;
    double m_tws = 0;
    double m_twd = 0;
    double m_twa = 0; // the signed TWA sailed this step
    DemoPhase m_phase = DemoPhase::prestart;
    double m_side = 1; // +1 starboard, -1 port
    double m_speed = 5;
    double m_helm = 0;
    double m_progress = -260; // metres upwind of the start line, along the mean wind
    double m_lateral = 0; // metres across the course, positive to the right facing the mean wind
    int m_lap = 0;
    double m_nextRound = 0; // elapsed ms
    double m_nextBoard = 0; // ms
    double m_slowUntil = 0; // ms
    double m_finishAt = 0; // ms
    double m_north = 0; // the last step's move, metres
    double m_east = 0;
    std::optional<DemoTurn> m_turn;
};

} // namespace

std::vector<PerfDemoScenario> PerfDemo::scenarios()
{
    std::vector<PerfDemoScenario> all;
    PerfDemoScenario regatta = demoScenario("demo-regatta", "Régate du club · parcours banane", "2 tours · vent médium oscillant", 1, 14,
                                            7, 12.5, 292, 2, 0.9);
    regatta.efficiency = {0.97, 0.915, 0.96, 0.95};
    regatta.upwindBias = {1, 5};
    regatta.downwindBias = -9;
    regatta.tackDip = {0.38, 0.72};
    regatta.gybeDip = 0.3;
    regatta.tackSeconds = 13;
    all.push_back(regatta);

    PerfDemoScenario cruise = demoScenario("demo-cruise", "Croisière · longs bords", "Vent régulier qui forcit · 10–14 kn", 2, 10, 63,
                                           10.8, 312, 2, 2.6);
    cruise.efficiency = {0.94, 0.945, 1.045, 0.97};
    all.push_back(demoCruising(cruise));

    PerfDemoScenario breeze = demoScenario("demo-breeze", "Entraînement · brise soutenue", "Travail des virements · 17–21 kn", 4, 15, 21,
                                           18.5, 305, 2, 1.0);
    breeze.efficiency = {0.93, 0.935, 0.985, 0.96};
    breeze.upwindBias = {-4, -5};
    breeze.downwindBias = 2;
    breeze.tackDip = {0.58, 0.6};
    breeze.gybeDip = 0.42;
    all.push_back(breeze);

    PerfDemoScenario back = demoScenario("demo-cruise-2", "Croisière · retour au port", "Vent régulier qui forcit · 10–14 kn", 6, 13, 77,
                                         11.0, 305, 2, 2.6);
    back.efficiency = {0.945, 0.94, 1.04, 0.97};
    all.push_back(demoCruising(back));

    PerfDemoScenario light = demoScenario("demo-light", "Petit temps · réglages", "Brise thermique naissante · 6–9 kn", 8, 11, 42, 7.6,
                                          238, 1, 0.8);
    light.efficiency = {0.985, 0.98, 0.9, 0.93};
    light.upwindBias = {0, 1};
    light.downwindBias = 10;
    light.tackDip = {0.34, 0.36};
    light.gybeDip = 0.22;
    all.push_back(light);
    return all;
}

double PerfDemo::scenarioStart(const PerfDemoScenario &scenario, qint64 nowMs, const QTimeZone &zone)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs, zone).date();
    const QTime hour(scenario.startHour, 0);
    const std::optional<qint64> atHour = hour.isValid() ? demoWallInstant(today, hour, zone) : std::nullopt;
    const qint64 base = atHour.value_or(nowMs);
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(base, zone);
    return double(demoWallInstant(wall.date().addDays(-scenario.daysAgo), wall.time(), zone).value_or(base));
}

std::vector<PerfPoint> PerfDemo::simulateSession(const PerfDemoScenario &scenario, const PerfPolar &polar, qint64 nowMs,
                                                 const QTimeZone &zone)
{
    return DemoSailing(scenario, polar, scenarioStart(scenario, nowMs, zone)).run();
}

std::vector<PerfDemoSession> PerfDemo::sessions(qint64 nowMs, const QTimeZone &zone)
{
    const PerfPolar polar = PerfMath::examplePolar();
    std::vector<PerfDemoSession> all;
    for (const PerfDemoScenario &scenario : scenarios()) {
        std::vector<PerfPoint> points = simulateSession(scenario, polar, nowMs, zone);
        const double start = points.empty() ? 0 : points.front().t;
        const double end = points.empty() ? 0 : points.back().t;
        all.push_back({scenario.id, scenario.name, scenario.detail, start, end, std::move(points)});
    }
    return all;
}
