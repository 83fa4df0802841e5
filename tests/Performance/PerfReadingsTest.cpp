#include "Performance/PerfReadings.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

TEST(PerfPointRead, TakesTheTimeFromTsOnly)
{
    EXPECT_THROW((void)perfRead<PerfPoint>(R"({"t":1,"lat":2,"lng":3})"), JSONDecodeError);
    const PerfPoint p = perfRead<PerfPoint>(R"({"ts":1,"lat":2,"lng":3,"t":9})");
    EXPECT_EQ(p.t, 1);
}

struct PointCase
{
    const char *name;
    QByteArray text;
    const char *failingKey; // nullptr: the reading reads
};

void PrintTo(const PointCase &c, std::ostream *os) { *os << c.name; }

class PerfPointRequired : public testing::TestWithParam<PointCase>
{
};

TEST_P(PerfPointRequired, FailsOnlyOnTimeAndPosition)
{
    const PointCase &c = GetParam();
    if (!c.failingKey) {
        EXPECT_NO_THROW((void)perfRead<PerfPoint>(c.text));
        return;
    }
    try {
        (void)perfRead<PerfPoint>(c.text);
        FAIL() << "read";
    } catch (const JSONDecodeError &error) {
        EXPECT_EQ(error.path(), QString::fromLatin1(c.failingKey));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Members, PerfPointRequired,
    testing::Values(PointCase{"Complete", R"({"ts":1,"lat":2,"lng":3})", nullptr},
                    PointCase{"TsMissing", R"({"lat":2,"lng":3})", "ts"}, PointCase{"TsNull", R"({"ts":null,"lat":2,"lng":3})", "ts"},
                    PointCase{"TsText", R"({"ts":"1","lat":2,"lng":3})", "ts"},
                    PointCase{"LatMissing", R"({"ts":1,"lng":3})", "lat"}, PointCase{"LngBoolean", R"({"ts":1,"lat":2,"lng":true})", "lng"},
                    PointCase{"EverythingMistyped",
                              R"({"ts":[],"lat":{},"lng":"x","sog":"1","stw":[],"cog":{},"heading":true,"tws":"a","twd":null,)"
                              R"("awa":"b","aws":[1],"windSource":1,"windModelId":[],"windModelName":{},"source":false,"provider":2})",
                              "ts"},
                    PointCase{"LastOccurrenceWins", R"({"ts":"x","lat":2,"lng":3,"ts":4})", nullptr},
                    PointCase{"LastOccurrenceFails", R"({"ts":4,"lat":2,"lng":3,"ts":null})", "ts"}),
    testing::PrintToStringParamName());

TEST(PerfPointRead, DropsOtherMistypedMembersOneByOne)
{
    const PerfPoint p = perfRead<PerfPoint>(
        R"({"ts":1.5,"lat":47.1,"lng":-3.2,"sog":"12","tws":null,"windSource":4,"stw":5.5,"cog":10,"heading":11,)"
        R"("twd":200,"awa":-40,"aws":15,"windModelId":"arome","windModelName":"AROME","source":"tracker","provider":"p","nmea":{"depth":3}})");
    PerfPoint expected;
    expected.t = 1.5;
    expected.lat = 47.1;
    expected.lng = -3.2;
    expected.stw = 5.5;
    expected.cog = 10;
    expected.heading = 11;
    expected.twd = 200;
    expected.awa = -40;
    expected.aws = 15;
    expected.windModelId = u"arome"_s;
    expected.windModelName = u"AROME"_s;
    expected.source = u"tracker"_s;
    expected.provider = u"p"_s;
    EXPECT_EQ(p, expected);
}

TEST(PerfPointWrite, WritesPresentMembersOnlyAndReadsBackEqual)
{
    PerfPoint p;
    p.t = 1717171717000;
    p.lat = 47.123456;
    p.lng = -3.5;
    EXPECT_EQ(PerfCoding::encode(p), QByteArray(R"({"ts":1717171717000,"lat":47.123456,"lng":-3.5})"));
    p.sog = 0.1 + 0.2;
    p.awa = -0.0;
    p.windSource = u"weather"_s;
    p.provider = u"é\u0000"_s;
    const PerfPoint back = perfRead<PerfPoint>(PerfCoding::encode(p));
    EXPECT_EQ(back, p);
    EXPECT_TRUE(std::signbit(*back.awa));
    p.cog = std::numeric_limits<double>::infinity();
    EXPECT_THROW((void)PerfCoding::encode(p), PerfEncodeError);
    EXPECT_THROW((void)PerfCoding::encode(std::vector<PerfPoint>{p}), PerfEncodeError);
}

TEST(PerfHistoryPageRead, FailsAsAWholeOnOneBadReading)
{
    EXPECT_THROW((void)perfRead<PerfHistoryPage>(R"({"points":[{"ts":1,"lat":1,"lng":1},{"ts":2,"lng":1}]})"),
                 JSONDecodeError);
    EXPECT_THROW((void)perfRead<PerfHistoryPage>(R"({"points":[],"nextCursor":3})"), JSONDecodeError);
    EXPECT_THROW((void)perfRead<PerfHistoryPage>(R"({"nextCursor":"c"})"), JSONDecodeError);
    EXPECT_FALSE(perfRead<PerfHistoryPage>(R"({"points":[]})").nextCursor);
    EXPECT_FALSE(perfRead<PerfHistoryPage>(R"({"points":[],"nextCursor":null})").nextCursor);
    const PerfHistoryPage page = perfRead<PerfHistoryPage>(R"({"points":[{"ts":1,"lat":1,"lng":1}],"nextCursor":"c-1"})");
    EXPECT_EQ(page.points.size(), 1u);
    EXPECT_EQ(page.nextCursor, u"c-1"_s);
    EXPECT_THROW((void)perfList<PerfPoint>(R"([{"ts":1,"lat":1,"lng":1},{"lat":1,"lng":1}])"), JSONDecodeError);
}

struct PeriodCase
{
    const char *name;
    QByteArray text;
    bool reads;
};

void PrintTo(const PeriodCase &c, std::ostream *os) { *os << c.name; }

class PerfLogbookPeriodRead : public testing::TestWithParam<PeriodCase>
{
};

TEST_P(PerfLogbookPeriodRead, IsStrictOnTypes)
{
    if (GetParam().reads)
        EXPECT_NO_THROW((void)perfRead<PerfLogbookPeriod>(GetParam().text));
    else
        EXPECT_THROW((void)perfRead<PerfLogbookPeriod>(GetParam().text), JSONDecodeError);
}

INSTANTIATE_TEST_SUITE_P(
    Members, PerfLogbookPeriodRead,
    testing::Values(PeriodCase{"Minimal", R"({"startTs":1,"endTs":2})", true},
                    PeriodCase{"StartMissing", R"({"endTs":2})", false},
                    PeriodCase{"TraceNull", R"({"startTs":1,"endTs":2,"trace":null,"name":null})", true},
                    PeriodCase{"NameNumber", R"({"startTs":1,"endTs":2,"name":3})", false},
                    PeriodCase{"DistanceText", R"({"startTs":1,"endTs":2,"distanceNm":"3"})", false},
                    PeriodCase{"TracePositionBad", R"({"startTs":1,"endTs":2,"trace":[{"lat":1}]})", false},
                    PeriodCase{"TraceMistyped", R"({"startTs":1,"endTs":2,"trace":{}})", false}),
    testing::PrintToStringParamName());

TEST(PerfLogbookPeriodWrite, RoundTripsEveryMember)
{
    const PerfLogbookPeriod full{u"n1"_s, u"Aber Wrac'h"_s, u"2026-05-01"_s, 1, 2.5, 12.25, 14, std::vector<PerfLatLng>{{47, -4}, {47.5, -4.25}}};
    EXPECT_EQ(perfRead<PerfLogbookPeriod>(PerfCoding::encode(full)), full);
    const PerfLogbookPeriod bare{std::nullopt, std::nullopt, std::nullopt, 1, 2, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(PerfCoding::encode(bare), QByteArray(R"({"startTs":1,"endTs":2})"));
    EXPECT_EQ(qHash(full), qHash(perfRead<PerfLogbookPeriod>(PerfCoding::encode(full))));
}

const QByteArray kWorkspace =
    R"({"version":1,"polar":{"tws":[6],"twa":[45],"speeds":[[5]]},"reference":{"tws":[6],"twa":[45],"speeds":[[5]]},)"
    R"("sailchart":{"sails":[],"cells":[]}})";

TEST(PerfStoredRead, NeedsAWorkspaceAndAWholeRevision)
{
    const PerfStored stored = perfRead<PerfStored>(R"({"workspace":)" + kWorkspace + R"(,"revision":3.0})");
    EXPECT_EQ(stored.revision, 3);
    EXPECT_FALSE(stored.dirty);
    EXPECT_EQ(perfRead<PerfStored>(R"({"workspace":)" + kWorkspace + R"(,"revision":3,"dirty":false})").dirty, false);
    for (const QByteArray &members : {QByteArray(R"("revision":3.5)"), QByteArray(R"("revision":"3")"), QByteArray(R"("revision":null)"),
                                      QByteArray(R"("revision":1e19)"), QByteArray(R"("revision":1,"dirty":"yes")")}) {
        EXPECT_THROW((void)perfRead<PerfStored>(R"({"workspace":)" + kWorkspace + "," + members + "}"), JSONDecodeError)
            << members.constData();
    }
    EXPECT_THROW((void)perfRead<PerfStored>(R"({"workspace":{"version":1},"revision":1})"), JSONDecodeError);
    EXPECT_THROW((void)perfRead<PerfStored>(R"({"revision":1})"), JSONDecodeError);
}

TEST(PerfStoredWrite, RoundTrips)
{
    PerfStored stored = perfRead<PerfStored>(R"({"workspace":)" + kWorkspace + R"(,"revision":7,"dirty":true})");
    const PerfStored back = perfRead<PerfStored>(PerfCoding::encode(stored));
    EXPECT_EQ(back.workspace, stored.workspace);
    EXPECT_EQ(back.revision, 7);
    EXPECT_EQ(back.dirty, true);
    stored.dirty.reset();
    EXPECT_FALSE(PerfCoding::encode(stored).contains("dirty"));
}

TEST(PerfRemoteRead, KeepsTheWorkspaceRawAndChecksOnlyTheRevisionsType)
{
    const PerfRemote none = perfRead<PerfRemote>(R"({"workspace":null,"revision":7})");
    EXPECT_FALSE(none.workspace);
    EXPECT_EQ(none.revision, 7.0);
    const PerfRemote raw = perfRead<PerfRemote>(R"({"workspace":[1,"x"],"revision":-2.5})");
    EXPECT_EQ(raw.workspace, JSONValue::array({1, "x"}));
    EXPECT_EQ(raw.revision, -2.5);
    EXPECT_FALSE(perfRead<PerfRemote>("{}").revision);
    EXPECT_THROW((void)perfRead<PerfRemote>(R"({"workspace":{},"revision":"7"})"), JSONDecodeError);
    EXPECT_THROW((void)perfRead<PerfRemote>("[]"), JSONDecodeError);
}

TEST(PerfRevisionResponseRead, ReadsAWholeRevisionAndAnError)
{
    EXPECT_FALSE(perfRead<PerfRevisionResponse>("{}").revision);
    EXPECT_EQ(perfRead<PerfRevisionResponse>(R"({"revision":8,"error":"x"})").revision, 8);
    EXPECT_EQ(perfRead<PerfRevisionResponse>(R"({"revision":8,"error":"x"})").error, u"x"_s);
    for (const char *text : {R"({"revision":8.5})", R"({"revision":"8"})", R"({"error":1})"})
        EXPECT_THROW((void)perfRead<PerfRevisionResponse>(QByteArray(text)), JSONDecodeError) << text;
}

} // namespace
