/*
 * Checks the demo sessions from the random numbers underneath them up to the notes an analysis
 * writes about them. The generator is held to known draws, a fixed day's sessions to a stored
 * copy, and the simulated tracks to limits on time step, wind, angles and distance. The sessions
 * depend only on the moment and the time zone passed in, so the tests choose both and never read
 * the computer's clock. Two tables of cases then move that moment over clock changes and to far
 * dates, where the readings must still follow each other two seconds apart.
 */
#include "Performance/PerfDemo.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessions.h"

#include "Core/JSONWriter.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>

#include <cmath>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// A zone with summer time, which the clock change cases rely on: two hours ahead of UTC in summer,
// one in winter.
const QTimeZone kDemoParis("Europe/Paris");

// Takes a time as a clock in Paris shows it: 09:00 on 15 June 2026 gives 07:00 UTC. In the night
// of a clock change such a time can be missing or occur twice, so those cases are written in UTC.
qint64 demoParisMs(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), kDemoParis).toMSecsSinceEpoch();
}

// Names one instant only, whatever the clocks do. On 25 October 2026 the two moments shown as
// 02:30 in Paris are 00:30 and 01:30 here.
qint64 demoUtcMs(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The draws are kept as whole numbers before the division by 2^32, so no decimal rounding enters
// the table.
struct MulberryCase
{
    const char *name;
    // Signed, so that a negative seed can be listed. The test turns it into its unsigned bits, and
    // -1 becomes 4294967295.
    std::int32_t seed;
    std::uint32_t draws[3]; // each draw times 2^32
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// case.
void PrintTo(const MulberryCase &c, std::ostream *os) { *os << c.name; }

class PerfDemoMulberry : public testing::TestWithParam<MulberryCase>
{
};

// Seed 7, first draw, by hand from the definition (hexadecimal, modulo 2^32):
//   state = 7 + 6D2B79F5 = 6D2B79FC; t = state
//   t ^ (t >> 15) = 6D2B79FC ^ 0000DA56 = 6D2BA3AA; t | 1 = 6D2B79FD; product = 640A1902
//   t ^ (t >> 7) = 640A1902 ^ 00C81432 = 64C20D30; t | 61 = 640A193F; product = 02EAEED0
//   t + product = 66F507D2; t ^ that = 640A1902 ^ 66F507D2 = 02FF1ED0
//   t ^ (t >> 14) = 02FF1ED0 ^ 00000BFC = 02FF152C = 50271532, so 50271532 / 2^32.
// Seed -1 has the bits FFFFFFFF: its first addition wraps round 2^32.
TEST_P(PerfDemoMulberry, DrawsThePublishedSequence)
{
    // One generator serves the three draws, since each draw moves the state on for the next.
    PerfDemo::Random random(std::uint32_t(GetParam().seed));
    // Plain equality is right here: a double holds a 32-bit integer divided by 2^32 exactly.
    for (const std::uint32_t draw : GetParam().draws)
        EXPECT_EQ(random.next(), double(draw) / 4294967296.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PerfDemoMulberry,
                         testing::Values(MulberryCase{"Zero", 0, {1144304738u, 1416247u, 958946056u}},
                                         MulberryCase{"Seven", 7, {50271532u, 266108690u, 4195786334u}},
                                         MulberryCase{"FortyTwo", 42, {2581720956u, 1925393290u, 3661312704u}},
                                         MulberryCase{"MinusOne", -1, {3850105811u, 813802916u, 3073704848u}},
                                         MulberryCase{"Largest", 2'147'483'647, {1842962257u, 546041740u, 1654754255u}}),
                         [](const auto &info) { return std::string(info.param.name); });

/** Each session's header, every 150th reading (5 minutes) and its last one. */
QByteArray demoDigest(const std::vector<PerfDemoSession> &sessions)
{
    // Sampling keeps the stored copy small enough to read in a diff. The count is written too, so
    // a session that gains or loses readings between two samples still shows.
    JSONWriter w;
    w.beginArray();
    for (const PerfDemoSession &s : sessions) {
        w.beginObject();
        w.key(u"id");
        w.string(s.id);
        w.key(u"name");
        w.string(s.name);
        w.key(u"detail");
        w.string(s.detail);
        w.key(u"start");
        w.number(s.start);
        w.key(u"end");
        w.number(s.end);
        w.key(u"count");
        w.integer(qint64(s.points.size()));
        w.key(u"points");
        w.beginArray();
        for (size_t i = 0; i < s.points.size(); ++i) {
            // Readings are two seconds apart, so 150 of them make 300 s. The last one is added by
            // the same condition, so it is written once even when it falls on a step: 601 readings
            // give the indices 0, 150, 300, 450 and 600.
            if (i % 150 == 0 || i + 1 == s.points.size())
                s.points[i].write(w);
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    return w.take();
}

TEST(PerfDemo, TheSessionsOfAFixedDayMatchTheirReviewedCopy)
{
    // The day is fixed through the virtual clock, and the zone is passed in, so the text does not
    // depend on where or when it is made.
    TestAsync::VirtualTime time{demoUtcMs(2026, 6, 15, 10)};
    const QByteArray text = demoDigest(PerfDemo::sessions(time.clock().epochMs(), kDemoParis)) + '\n';
    QFile golden(QStringLiteral(PLK_SOURCE_DIR "/tests/Performance/fixtures/analysis/demo-sessions.json"));
    // Writes the copy only when there is none yet. An existing one is never overwritten, so
    // renewing it means deleting it first, then running with the variable set.
    if (!golden.exists() && qEnvironmentVariableIsSet("PLK_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text);
        return;
    }
    // Without the variable a missing copy fails the test here.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(golden.readAll()));
}

TEST(PerfDemo, TheSameNowGivesTheSameSessionsAndAnotherWeekTheSameTracks)
{
    const qint64 now = demoUtcMs(2026, 6, 15, 10);
    const std::vector<PerfDemoSession> first = PerfDemo::sessions(now, kDemoParis);
    EXPECT_EQ(PerfDemo::sessions(now, kDemoParis), first);
    // The tests' own zone is Paris: by default the sessions are dated in the user's zone.
    EXPECT_EQ(PerfDemo::sessions(now), first);

    // Held as a double, like the times of the readings: 604,800,000 ms.
    constexpr double kWeekMs = 7 * 86'400'000.0;
    // Sessions start at a local hour, so a shift by whole weeks is exact only while no clock
    // change lies between the two dates. Mid-June keeps clear of that; with a change in between,
    // the starts would be an hour off.
    const std::vector<PerfDemoSession> later = PerfDemo::sessions(now + qint64(kWeekMs), kDemoParis);
    ASSERT_EQ(later.size(), first.size());
    for (size_t s = 0; s < first.size(); ++s) {
        // Stops here on unequal lengths, as the loop below uses one index for both lists.
        ASSERT_EQ(later[s].points.size(), first[s].points.size()) << first[s].id.toStdString();
        EXPECT_EQ(later[s].start, first[s].start + kWeekMs);
        for (size_t i = 0; i < first[s].points.size(); ++i) {
            // Only the time is moved before comparing, so position, speeds and wind must be equal
            // to the last bit. The random draws may not depend on the date.
            PerfPoint moved = first[s].points[i];
            moved.t += kWeekMs;
            ASSERT_EQ(later[s].points[i], moved) << first[s].id.toStdString() << " reading " << i;
        }
    }
}

// The expected dates come from the scenario table itself, so the test holds the rule and not the
// table's present values. Only two of the texts are pinned.
TEST(PerfDemo, FiveScenariosDatedBackFromTodayAtTheirLocalHour)
{
    const std::vector<PerfDemoScenario> scenarios = PerfDemo::scenarios();
    ASSERT_EQ(scenarios.size(), 5u);
    const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(demoParisMs(2026, 6, 15, 9), kDemoParis);
    ASSERT_EQ(sessions.size(), 5u);
    for (size_t i = 0; i < scenarios.size(); ++i) {
        EXPECT_EQ(sessions[i].id, scenarios[i].id);
        EXPECT_EQ(sessions[i].name, scenarios[i].name);
        // Read back in Paris time, because the day and the hour of a scenario are local ones.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(qint64(sessions[i].start), kDemoParis);
        EXPECT_EQ(start.date(), QDate(2026, 6, 15).addDays(-scenarios[i].daysAgo)) << scenarios[i].id.toStdString();
        EXPECT_EQ(start.time(), QTime(scenarios[i].startHour, 0)) << scenarios[i].id.toStdString();
        EXPECT_EQ(sessions[i].end, sessions[i].points.back().t);
    }
    EXPECT_EQ(sessions[0].name, u"Régate du club · parcours banane"_s);
    EXPECT_EQ(sessions[4].detail, u"Brise thermique naissante · 6–9 kn"_s);
}

/** The signed true wind angle of a reading, from its wind direction and heading. */
double demoTwa(const PerfPoint &p)
{
    // Adding 720 keeps the value positive before fmod, as both angles lie within 0 to 360. Wind
    // from 200° on a heading of 295° gives 625, then 265, then -95: 95° on the port side. The
    // reading must carry both angles.
    const double r = std::fmod(*p.twd - *p.heading + 720, 360);
    // The result lies above -180 and up to 180; exactly 180 stays positive.
    return r > 180 ? r - 360 : r;
}

TEST(PerfDemo, EverySessionIsPlausibleAndItsAnalysisToo)
{
    const PerfPolar polar = PerfMath::examplePolar();
    const std::vector<PerfDemoScenario> scenarios = PerfDemo::scenarios();
    const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(demoParisMs(2026, 6, 15, 9), kDemoParis);
    for (size_t s = 0; s < sessions.size(); ++s) {
        const PerfDemoSession &session = sessions[s];
        SCOPED_TRACE(session.id.toStdString());
        // More than 20 minutes of sailing at two seconds a reading, and enough for the fixed
        // indices used below.
        ASSERT_GT(session.points.size(), 600u);
        // 10,798,000 ms is the span of 5,400 readings, 5,399 steps of 2,000 ms. Staying under it
        // shows that the boat finished its course and was not stopped by the limit.
        EXPECT_LT(session.end, session.start + 10'798'000) << "every scenario finishes within 3 hours";
        for (size_t i = 0; i < session.points.size(); ++i) {
            const PerfPoint &p = session.points[i];
            // An assertion, because the lines below and demoTwa() read these values without asking
            // again.
            ASSERT_TRUE(p.sog && p.cog && p.heading && p.tws && p.twd && p.awa && p.aws) << "reading " << i;
            EXPECT_FALSE(p.stw);
            EXPECT_EQ(p.source, u"tracker"_s);
            EXPECT_GE(*p.tws, 3);
            if (i > 0) {
                ASSERT_EQ(p.t - session.points[i - 1].t, 2000) << "reading " << i;
            }
        }
        // About four minutes of reaching at 95°, a round turn between 40 s and 120 s, then the start.
        const PerfPoint &early = session.points[20];
        const PerfPoint &later = session.points[60];
        EXPECT_NEAR(std::fabs(demoTwa(early)), 95, 12);
        EXPECT_NEAR(std::fabs(demoTwa(later)), 95, 12);
        // The product of two signed angles is negative only when the wind is on opposite sides.
        EXPECT_LT(demoTwa(early) * demoTwa(later), 0) << "the round turn changes the side";
        EXPECT_LT(std::fabs(demoTwa(session.points[150])), 60) << "upwind after the start";

        // The track is split and put together again before the analysis, so the result rests on
        // the part counted as sailing.
        const std::optional<PerfSessionSlice> sailed =
            PerfAnalysis::combineSessionSlices(PerfAnalysis::splitSessions(session.points, 30, 5, true));
        ASSERT_TRUE(sailed);
        const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(sailed->points, polar);
        // Each lap is one leg up and one leg down. Two laps of 1 nm legs make 4 nm, and the
        // distance sailed may then be between 4 and 4 × 1.5 + 0.6 = 6.6 nm.
        const double course = 2 * scenarios[s].laps * scenarios[s].legNm;
        EXPECT_GE(analysis.summary.distanceNm, course);
        EXPECT_LE(analysis.summary.distanceNm, course * 1.5 + 0.6) << "the legs with their tacking, and the start";
        ASSERT_TRUE(analysis.summary.pct);
        // The percentage is asked for loosely: the crew must sail near the polar's targets without
        // being far above them.
        EXPECT_GE(*analysis.summary.pct, 70);
        EXPECT_LE(*analysis.summary.pct, 110);
        EXPECT_GE(analysis.summary.tacks, 2);
        EXPECT_FALSE(analysis.insights.empty());
    }
}

TEST(PerfDemo, ScenariosShowTheirCrewsHabits)
{
    const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(demoParisMs(2026, 6, 15, 9), kDemoParis);
    // Runs the whole analysis again at each call and keeps only the ids of the notes, so the test
    // does not hang on their wording.
    const auto notes = [&](size_t s) {
        std::vector<QString> ids;
        for (const PerfInsight &n : PerfAnalysis::analyzeSession(sessions[s].points, PerfMath::examplePolar()).insights)
            ids.push_back(n.id);
        return ids;
    };
    const auto has = [](const std::vector<QString> &ids, const char *id) {
        return std::find(ids.begin(), ids.end(), QString::fromLatin1(id)) != ids.end();
    };
    // The indices are places in the scenario list. Moving or inserting a scenario changes which
    // crew is being asked about.
    EXPECT_TRUE(has(notes(0), "down-high")) << "the regatta crew sails 9° high downwind";
    EXPECT_TRUE(has(notes(0), "tack-side")) << "and loses more on its tacks onto starboard";
    EXPECT_TRUE(has(notes(2), "up-pinch")) << "the breeze crew pinches by 4 to 5°";
    EXPECT_TRUE(has(notes(4), "down-low")) << "the light-air crew sails 10° low downwind";
}

// Starts from the first scenario, the regatta. What is not set here, such as the leg length, stays
// as it is there.
PerfDemoScenario demoCustom(int startHour, int daysAgo, int laps, double tws)
{
    PerfDemoScenario s = PerfDemo::scenarios()[0];
    s.startHour = startHour;
    s.daysAgo = daysAgo;
    s.laps = laps;
    s.tws = tws;
    return s;
}

TEST(PerfDemo, ALongCourseStopsAtThreeHoursAndTheWindStaysWithinBounds)
{
    const PerfPolar polar = PerfMath::examplePolar();
    const qint64 now = demoParisMs(2026, 6, 15, 9);
    // Twenty laps are far more than three hours allow, so the simulation must end at its limit,
    // exactly 10,798,000 ms after the first reading.
    const std::vector<PerfPoint> longCourse = PerfDemo::simulateSession(demoCustom(10, 0, 20, 12.5), polar, now, kDemoParis);
    ASSERT_FALSE(longCourse.empty());
    EXPECT_EQ(longCourse.back().t, longCourse.front().t + 10'798'000);

    // A mean wind of 1 kn lies under the floor of 3 kn, so the floor has to act on the readings.
    const std::vector<PerfPoint> calm = PerfDemo::simulateSession(demoCustom(10, 0, 1, 1), polar, now, kDemoParis);
    for (const PerfPoint &p : calm)
        ASSERT_GE(*p.tws, 3);
    // The mean of 30 kn is meant to lie beyond the polar's last wind speed. One reading above that
    // speed is enough to show that the recorded wind is not cut there.
    const std::vector<PerfPoint> gale = PerfDemo::simulateSession(demoCustom(10, 0, 1, 30), polar, now, kDemoParis);
    double most = 0;
    for (const PerfPoint &p : gale)
        most = std::max(most, *p.tws);
    EXPECT_GT(most, polar.tws.back()) << "the readings carry the wind as blown, not clamped to the polar";
}

// Both times are instants in milliseconds since 1970. The hour and the days ago are to be read on
// the Paris calendar.
struct DemoStartCase
{
    const char *name;
    int startHour;
    int daysAgo;
    qint64 now;
    qint64 start;
};

void PrintTo(const DemoStartCase &c, std::ostream *os) { *os << c.name; }

class PerfDemoStart : public testing::TestWithParam<DemoStartCase>
{
};

// A start is found by counting calendar days back and then setting the local hour. Taking off 24
// hours for each day would be an hour wrong across a change.
TEST_P(PerfDemoStart, FollowsTheCalendarAcrossClockChanges)
{
    const DemoStartCase &c = GetParam();
    const PerfDemoScenario scenario = demoCustom(c.startHour, c.daysAgo, 20, 12.5); // sails for 3 hours
    // Whole milliseconds of this size fit in a double, so the instants can be compared exactly.
    EXPECT_EQ(PerfDemo::scenarioStart(scenario, c.now, kDemoParis), double(c.start));
    // Dated into a clock change, the readings still go forward two seconds at a time.
    const std::vector<PerfPoint> points = PerfDemo::simulateSession(scenario, PerfMath::examplePolar(), c.now, kDemoParis);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().t, double(c.start));
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_EQ(points[i].t - points[i - 1].t, 2000) << "reading " << i;
}

// At 14:00 on 25 October 2026 Paris is back in winter time, so the start is 13:00 UTC; at 14:00
// the day before it is 12:00 UTC. In March 02:00 jumps to 03:00 summer time, which is 01:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Paris, PerfDemoStart,
    testing::Values(
        // The day after the October change: yesterday 14:00 is in winter time, the day before 10:00 in summer time.
        DemoStartCase{"YesterdayInWinterTime", 14, 1, demoParisMs(2026, 10, 26, 9), demoUtcMs(2026, 10, 25, 13)},
        DemoStartCase{"TwoDaysAgoInSummerTime", 10, 2, demoParisMs(2026, 10, 26, 9), demoUtcMs(2026, 10, 24, 8)},
        // The night of the change, before and after the clocks go back: the same day.
        DemoStartCase{"OnTheNightBeforeTheChange", 14, 1, demoUtcMs(2026, 10, 25, 0, 30), demoUtcMs(2026, 10, 24, 12)},
        DemoStartCase{"OnTheNightAfterTheChange", 14, 1, demoUtcMs(2026, 10, 25, 1, 30), demoUtcMs(2026, 10, 24, 12)},
        // 02:00 is met twice on that night: its first occurrence; the session sails on through the change.
        DemoStartCase{"AnHourMetTwice", 2, 0, demoUtcMs(2026, 10, 25, 12), demoUtcMs(2026, 10, 25, 0)},
        // 02:00 does not exist on the night of the March change: the first time after the gap, 03:00.
        DemoStartCase{"AnHourSkipped", 2, 0, demoUtcMs(2026, 3, 29, 12), demoUtcMs(2026, 3, 29, 1)},
        DemoStartCase{"BackOverTheSpringChange", 14, 1, demoParisMs(2026, 3, 30, 9), demoUtcMs(2026, 3, 29, 12)},
        DemoStartCase{"BackIntoTheSkippedHour", 2, 1, demoParisMs(2026, 3, 30, 9), demoUtcMs(2026, 3, 29, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

struct DemoNowCase
{
    const char *name;
    qint64 now;
};

void PrintTo(const DemoNowCase &c, std::ostream *os) { *os << c.name; }

class PerfDemoNow : public testing::TestWithParam<DemoNowCase>
{
};

// Extreme dates must give sessions just as regular as ordinary ones, and their notes must still
// read as text.
TEST_P(PerfDemoNow, FiveSessionsWhateverTheDate)
{
    TestAsync::VirtualTime time{GetParam().now};
    const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(time.clock().epochMs(), kDemoParis);
    ASSERT_EQ(sessions.size(), 5u);
    for (const PerfDemoSession &session : sessions) {
        SCOPED_TRACE(session.id.toStdString());
        ASSERT_GT(session.points.size(), 600u);
        // With a now of 0 the starts have to be negative, before 1970, so nothing on the way may
        // take a negative time for a missing one.
        EXPECT_LT(session.start, double(GetParam().now));
        for (size_t i = 1; i < session.points.size(); ++i)
            ASSERT_EQ(session.points[i].t - session.points[i - 1].t, 2000) << "reading " << i;
        // The full track is analysed here, without splitting it first.
        const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(session.points, PerfMath::examplePolar());
        EXPECT_GT(analysis.summary.distanceNm, 1);
        for (const PerfInsight &note : analysis.insights)
            EXPECT_FALSE(note.detail.contains(u"NaN"_s) || note.detail.contains(u'—')) << note.detail.toStdString();
    }
}

// The first case is 01:00 in Paris on 1 January 1970. The last is the very instant at which the
// clocks go back, when 03:00 becomes 02:00.
INSTANTIATE_TEST_SUITE_P(Dates, PerfDemoNow,
                         testing::Values(DemoNowCase{"In1970", 0}, DemoNowCase{"InTheYear9999", demoUtcMs(9999, 12, 31, 23, 59)},
                                         DemoNowCase{"OnTheOctoberChange", demoUtcMs(2026, 10, 25, 1, 0)}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
