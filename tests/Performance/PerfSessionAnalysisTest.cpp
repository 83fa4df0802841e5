#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessions.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONWriter.h"
#include "Navigation/NavMath.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace SessionAnalysisTest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/** The analysis as JSON, figures to 6 decimals; samples in full only when asked. `failed()` tells of a NaN. */
class AnalysisWriter
{
public:
    explicit AnalysisWriter(bool withSamples)
        : m_samples(withSamples)
    {
    }

    QByteArray write(const PerfSessionAnalysis &a)
    {
        w.beginObject();
        w.key(u"sampleCount");
        w.integer(qint64(a.samples.size()));
        if (m_samples) {
            w.key(u"samples");
            w.beginArray();
            for (const PerfSample &s : a.samples) {
                w.beginObject();
                num(u"t", s.t);
                num(u"lat", s.lat);
                num(u"lng", s.lng);
                opt(u"sog", s.sog);
                opt(u"tws", s.tws);
                opt(u"twd", s.twd);
                opt(u"hdg", s.hdg);
                opt(u"twa", s.twa);
                opt(u"target", s.target);
                opt(u"pct", s.pct);
                opt(u"vmg", s.vmg);
                opt(u"targetVmg", s.targetVmg);
                opt(u"vmgPct", s.vmgPct);
                num(u"dt", s.dt);
                w.endObject();
            }
            w.endArray();
        }
        w.key(u"maneuvers");
        w.beginArray();
        for (const PerfManeuver &m : a.maneuvers) {
            w.beginObject();
            w.key(u"id");
            w.string(m.id);
            w.key(u"from");
            w.string(rawValue(m.from));
            w.key(u"to");
            w.string(rawValue(m.to));
            num(u"lat", m.lat);
            num(u"lng", m.lng);
            opt(u"entrySog", m.entrySog);
            opt(u"minSog", m.minSog);
            opt(u"exitSog", m.exitSog);
            opt(u"entryTwa", m.entryTwa);
            opt(u"exitTwa", m.exitTwa);
            opt(u"angle", m.angle);
            opt(u"recoverySeconds", m.recoverySeconds);
            opt(u"lossMeters", m.lossMeters);
            opt(u"lossSeconds", m.lossSeconds);
            opt(u"tws", m.tws);
            w.key(u"scored");
            w.boolean(m.scored);
            w.endObject();
        }
        w.endArray();
        w.key(u"legs");
        w.beginArray();
        for (const PerfLeg &l : a.legs) {
            w.beginObject();
            w.key(u"id");
            w.string(l.id);
            num(u"seconds", l.seconds);
            num(u"distanceM", l.distanceM);
            opt(u"tws", l.tws);
            opt(u"absTwa", l.absTwa);
            opt(u"sog", l.sog);
            opt(u"target", l.target);
            opt(u"pct", l.pct);
            opt(u"vmg", l.vmg);
            opt(u"targetVmg", l.targetVmg);
            opt(u"vmgPct", l.vmgPct);
            num(u"maneuvers", l.maneuvers);
            opt(u"timeLostSeconds", l.timeLostSeconds);
            w.endObject();
        }
        w.endArray();
        const PerfSummary &s = a.summary;
        w.key(u"summary");
        w.beginObject();
        num(u"start", s.start);
        num(u"end", s.end);
        num(u"seconds", s.seconds);
        num(u"distanceNm", s.distanceNm);
        opt(u"sog", s.sog);
        opt(u"maxSog", s.maxSog);
        opt(u"tws", s.tws);
        opt(u"twsMin", s.twsMin);
        opt(u"twsMax", s.twsMax);
        opt(u"pct", s.pct);
        opt(u"inBandShare", s.inBandShare);
        for (const PerfPointOfSail pos : {PerfPointOfSail::upwind, PerfPointOfSail::reach, PerfPointOfSail::downwind}) {
            const PerfPosStats &p = s.stats(pos);
            w.key(rawValue(pos));
            w.beginObject();
            num(u"seconds", p.seconds);
            opt(u"pct", p.pct);
            opt(u"vmg", p.vmg);
            opt(u"targetVmg", p.targetVmg);
            opt(u"vmgPct", p.vmgPct);
            opt(u"absTwa", p.absTwa);
            opt(u"targetTwa", p.targetTwa);
            opt(u"sog", p.sog);
            opt(u"target", p.target);
            for (const auto &[name, side] : {std::pair{u"port", &p.port}, std::pair{u"starboard", &p.starboard}}) {
                w.key(name);
                w.beginObject();
                opt(u"pct", side->pct);
                opt(u"vmgPct", side->vmgPct);
                num(u"seconds", side->seconds);
                w.endObject();
            }
            opt(u"timeLostSeconds", p.timeLostSeconds);
            w.endObject();
        }
        num(u"tacks", s.tacks);
        num(u"gybes", s.gybes);
        opt(u"tackLossSeconds", s.tackLossSeconds);
        opt(u"gybeLossSeconds", s.gybeLossSeconds);
        opt(u"tackAngle", s.tackAngle);
        w.key(u"windBands");
        w.beginArray();
        for (const PerfWindBand &b : s.windBands) {
            w.beginObject();
            w.key(u"label");
            w.string(b.label);
            num(u"seconds", b.seconds);
            opt(u"pct", b.pct);
            w.endObject();
        }
        w.endArray();
        w.key(u"noWind");
        w.boolean(s.noWind);
        opt(u"sampleSeconds", s.sampleSeconds);
        w.endObject();
        w.endObject();
        m_failed = w.failed();
        return w.take();
    }

    [[nodiscard]] bool failed() const { return m_failed; }

private:
    void num(QStringView name, double v)
    {
        w.key(name);
        // Six decimals keep the text the same whatever the last bits of the maths library.
        w.number(std::isfinite(v) ? std::round(v * 1e6) / 1e6 : v);
    }
    void opt(QStringView name, std::optional<double> v)
    {
        if (v)
            num(name, *v);
    }

    JSONWriter w;
    bool m_samples;
    bool m_failed = false;
};

PerfPoint reading(double seconds, double lat, double lng, std::optional<double> sog, std::optional<double> heading,
                  std::optional<double> tws, std::optional<double> twd)
{
    PerfPoint p;
    p.t = 1.78e12 + seconds * 1000;
    p.lat = lat;
    p.lng = lng;
    p.sog = sog;
    p.heading = heading;
    p.cog = heading;
    p.tws = tws;
    p.twd = twd;
    return p;
}

/**
 * 15 minutes at 1 Hz in 12 kn from 250°: 6 minutes close-hauled on starboard, a tack slowing to
 * 3 kn, 5 minutes on port, a bear-away, 4 minutes running at 150°; the SOG the built-in polar's.
 */
std::vector<PerfPoint> fixedSession()
{
    const PerfPolar polar = PerfMath::examplePolar();
    std::vector<PerfPoint> points;
    double lat = 47.3;
    double lng = -3.2;
    for (int i = 0; i < 900; ++i) {
        double twa;
        double factor = 1;
        if (i < 360) {
            twa = 42;
        } else if (i < 372) { // head to wind and back
            twa = 42 - (i - 359) * 7;
            factor = 0.5;
        } else if (i < 660) {
            twa = -42;
            factor = i < 390 ? 0.5 + (i - 372) / 36.0 : 1;
        } else if (i < 680) {
            twa = -42 - (i - 660) * 5.4;
        } else {
            twa = -150;
        }
        const double heading = std::fmod(250 - twa + 720, 360);
        const double sog = factor * PerfMath::polarSpeedSmooth(polar, 12, std::max(std::abs(twa), 30.0)).value_or(1);
        lat += sog * 0.514444 / 111195 * std::cos(heading * M_PI / 180);
        lng += sog * 0.514444 / 111195 * std::sin(heading * M_PI / 180) / std::cos(lat * M_PI / 180);
        points.push_back(reading(i, lat, lng, sog, heading, 12, 250));
    }
    return points;
}

TEST(PerfSessionAnalysis, TheFixedSessionMatchesItsReviewedAnalysis)
{
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(fixedSession(), PerfMath::examplePolar());
    AnalysisWriter writer(false);
    const QByteArray text = writer.write(analysis);
    ASSERT_FALSE(writer.failed());
    QFile golden(QStringLiteral(PLK_SOURCE_DIR "/tests/Performance/fixtures/analysis/fixed-session.json"));
    if (!golden.exists() && qEnvironmentVariableIsSet("PLK_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text + '\n');
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text + '\n'), QString::fromUtf8(golden.readAll()));
}

TEST(PerfSessionAnalysis, HashingAgreesWithEquality)
{
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(fixedSession(), PerfMath::examplePolar());
    ASSERT_FALSE(analysis.samples.empty());
    ASSERT_FALSE(analysis.maneuvers.empty());
    ASSERT_FALSE(analysis.legs.empty());
    const PerfSessionAnalysis again = PerfAnalysis::analyzeSession(fixedSession(), PerfMath::examplePolar());
    EXPECT_EQ(analysis, again);
    EXPECT_EQ(qHash(analysis), qHash(again));

    // 0 and -0 are one value, deep inside the summary as in a sample.
    PerfSessionAnalysis zero = analysis;
    zero.summary.upwind.port.seconds = 0.0;
    zero.samples.back().lat = 0.0;
    PerfSessionAnalysis negativeZero = analysis;
    negativeZero.summary.upwind.port.seconds = -0.0;
    negativeZero.samples.back().lat = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));

    // A change in any one record, or in the presence of an optional, moves the hash.
    PerfSessionAnalysis changed = analysis;
    changed.maneuvers.front().scored = !changed.maneuvers.front().scored;
    EXPECT_NE(qHash(changed), qHash(analysis));
    changed = analysis;
    changed.legs.back().sog.reset();
    EXPECT_NE(qHash(changed), qHash(analysis));
    changed = analysis;
    changed.summary.windBands.push_back({});
    EXPECT_NE(qHash(changed), qHash(analysis));
    const PerfSessionSlice slice{QStringLiteral("live"), 1, 2, fixedSession()};
    PerfSessionSlice other = slice;
    other.points.pop_back();
    EXPECT_NE(qHash(slice), qHash(other));
}

TEST(PerfSessionAnalysis, ReadingsThatGiveNoSample)
{
    std::vector<PerfPoint> unusable{reading(0, nan, -3, 6, 40, 12, 250), reading(nan, 47, -3, 6, 40, 12, 250)};
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(unusable, PerfMath::examplePolar());
    EXPECT_TRUE(analysis.samples.empty());
    EXPECT_TRUE(analysis.maneuvers.empty());
    EXPECT_TRUE(analysis.legs.empty());
    EXPECT_EQ(analysis.summary, PerfAnalysis::summarizeSession({}, {}, {}, PerfMath::examplePolar()));
}

struct BadCase
{
    const char *name;
    std::vector<PerfPoint> points;
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class PerfBadSession : public testing::TestWithParam<BadCase>
{
};

TEST_P(PerfBadSession, NoNaNAndNoNegativeDuration)
{
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(GetParam().points, PerfMath::examplePolar());
    AnalysisWriter writer(true);
    (void)writer.write(analysis);
    EXPECT_FALSE(writer.failed()) << "a figure is not finite";
    EXPECT_GE(analysis.summary.seconds, 0);
    for (const PerfLeg &leg : analysis.legs) {
        EXPECT_GE(leg.seconds, 90);
        EXPECT_TRUE(std::isfinite(leg.distanceM));
    }
    for (size_t i = 1; i < analysis.samples.size(); ++i)
        EXPECT_LT(analysis.samples[i - 1].t, analysis.samples[i].t);
}

std::vector<PerfPoint> generated(int count, const std::function<void(int, PerfPoint &)> &change)
{
    std::vector<PerfPoint> points = fixedSession();
    std::vector<PerfPoint> out;
    for (int i = 0; i < count; ++i) {
        PerfPoint p = points[size_t(i % 900)];
        p.t = 1.78e12 + i * 1000.0;
        change(i, p);
        out.push_back(p);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerfBadSession,
    testing::Values(
        BadCase{"200,000 readings", generated(200'000, [](int, PerfPoint &) {})},
        BadCase{"all at one instant", generated(900, [](int, PerfPoint &p) { p.t = 1.78e12; })},
        BadCase{"all at one place", generated(900, [](int, PerfPoint &p) { p.lat = 47; p.lng = -3; })},
        BadCase{"jumps of 1,000 nm", generated(900, [](int i, PerfPoint &p) { p.lat = (i % 2) ? 47 : 30.3; })},
        BadCase{"200 kn", generated(900, [](int, PerfPoint &p) { p.sog = 200; })},
        BadCase{"no wind", generated(900, [](int, PerfPoint &p) { p.tws.reset(); p.twd.reset(); })},
        BadCase{"no heading", generated(900, [](int, PerfPoint &p) { p.heading.reset(); p.cog.reset(); })},
        BadCase{"wind dead astern at 180 and -180", generated(900, [](int i, PerfPoint &p) { p.heading = std::fmod(*p.twd + (i % 2 ? 180 : -180) + 360, 360); })},
        BadCase{"out of order, duplicated and NaN times", generated(900, [](int i, PerfPoint &p) {
                    if (i % 7 == 0) p.t = nan;
                    else if (i % 5 == 0) p.t = 1.78e12 + (i - 1) * 1000.0;
                    else p.t = 1.78e12 + (899 - i) * 1000.0;
                })},
        BadCase{"not finite values", generated(900, [](int i, PerfPoint &p) {
                    if (i % 3 == 0) p.sog = nan;
                    if (i % 4 == 0) p.tws = std::numeric_limits<double>::infinity();
                    if (i % 5 == 0) p.twd = nan;
                    if (i % 6 == 0) p.heading = nan;
                })}));

TEST(PerfSessionAnalysis, AcrossTheAntimeridian)
{
    // Eastward along the equator through 180°: 60 readings 0.001° apart.
    std::vector<PerfPoint> points;
    for (int i = 0; i < 60; ++i) {
        const double lng = std::remainder(179.97 + i * 0.001, 360);
        points.push_back(reading(i, 0, lng, 6, 90, 12, 0));
    }
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(points, PerfMath::examplePolar());
    EXPECT_NEAR(analysis.summary.distanceNm * 1852, 59 * 111.19493, 0.01);
}

/** The demo account's sailing vessel, its last day of readings, from the stand-in server. */
TEST(PerfSessionAnalysis, TheDemoVesselsDayAgreesWithTheNavigationsDistance)
{
    constexpr qint64 now = 1'800'000'000'000;
    // the demo logbook's sailed morning seeded about three years before, outside the day read
    DevServer server{{QStringLiteral("--test-now-ms"), QString::number(now - 100'000'000'000)}};
    TestAsync::VirtualTime time{now};
    APIClient client{time.clock()};
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(now)}});
    const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
    ASSERT_FALSE(user.vessels.empty());
    const QString path = QStringLiteral("vessels/") + APIClient::segment(user.vessels[0].id);
    const std::vector<PerfPoint> points = JSONDecode::list<PerfPoint>(TestAsync::await(
        client.data(path + QStringLiteral("/history"),
                    {{QStringLiteral("start"), PerfMath::js(double(now - 86'400'000))},
                     {QStringLiteral("end"), PerfMath::js(double(now))},
                     {QStringLiteral("resolution"), QStringLiteral("raw")}},
                    60)));
    const PerfRemote remote = JSONDecode::record<PerfRemote>(TestAsync::await(client.data(path + QStringLiteral("/performance"), {}, 20)));
    ASSERT_TRUE(remote.workspace);
    const PerfPolar polar = JSONDecode::record<PerfWorkspace>(remote.workspace->data()).reference;

    const auto sessions = PerfAnalysis::splitSessions(points, 30, 5, true);
    ASSERT_FALSE(sessions.empty());
    const auto day = PerfAnalysis::combineSessionSlices(sessions);
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(day->points, polar);
    AnalysisWriter writer(true);
    (void)writer.write(analysis);
    EXPECT_FALSE(writer.failed()) << "a figure is not finite";
    ASSERT_GT(analysis.summary.distanceNm, 1);

    double navigation = 0;
    for (size_t i = 1; i < analysis.samples.size(); ++i) {
        const PerfSample &a = analysis.samples[i - 1];
        const PerfSample &b = analysis.samples[i];
        if (b.t - a.t <= 90000)
            navigation += NavMath::distanceNm({a.lat, a.lng}, {b.lat, b.lng}).value_or(0);
    }
    EXPECT_NEAR(analysis.summary.distanceNm, navigation, navigation * 0.01);
    EXPECT_TRUE(analysis.summary.pct);
}

} // namespace SessionAnalysisTest
