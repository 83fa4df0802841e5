/*
 * Runs PerfSessionsStore against a scripted HTTP server under virtual time, and checks where a
 * session's readings come from: memory first, then the network, then the track file when the
 * request fails or is cancelled. The fixture attaches the store to boat-1 and counts the history
 * requests, so a test can tell an answer from memory from one that was fetched. An attach empties
 * the memory; going to boat-2 and back therefore leaves the track file as the only local source.
 * Further tests cover the session lists, paging through the whole history, and the store's static
 * functions, which need no server.
 */
#include "Performance/PerfMath.h"
#include "Performance/PerfSessionsStore.h"

#include "PerfWorkspaceStoreFixture.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfError.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>

namespace {

using namespace Qt::StringLiterals;

// Milliseconds since 1970: 2027-01-15, 08:00 UTC. The fixture's virtual clock starts here, so
// spans can be written as hours before it.
constexpr qint64 kLoadNow = 1'800'000'000'000;
constexpr double kHourMs = 3'600'000;


std::vector<PerfPoint> loadReadings(size_t count, double from)
{
    std::vector<PerfPoint> points;
    for (size_t i = 0; i < count; ++i) {
        PerfPoint p;
        p.t = from + double(i) * 5'000;
        p.lat = 47 + double(i) * 1e-4;
        p.lng = -3;
        p.sog = 5.5;
        points.push_back(p);
    }
    return points;
}

// The id stays the same by default, whatever the span. Tests that load two spans under it rely on
// the span being part of what identifies a stored session.
PerfSessionItem loadDayItem(double start, double end, const QString &id = u"day-2027-01-14"_s)
{
    PerfSessionItem item;
    item.id = id;
    item.kind = PerfSessionKind::day;
    item.start = start;
    item.end = end;
    return item;
}

// A name that the request does not carry gives an empty string; the paging test reads that as the
// first page. Values are fully decoded, so they compare with plain text.
QString queryValue(const RecordedRequest &request, const QString &name)
{
    const QString target = QString::fromUtf8(request.target);
    return QUrlQuery(target.mid(target.indexOf(u'?') + 1)).queryItemValue(name, QUrl::FullyDecoded);
}

bool isHistory(const RecordedRequest &request)
{
    return request.target.contains("/history");
}

/** The store over a scripted server: the logbook lists answer empty, the history as each test says. */
class PerfSessionsLoadTest : public testing::Test
{
protected:
    // The order matters: the base URL and the responder must be in place before the attach, which
    // sends the first requests. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        server.setResponder([this](const RecordedRequest &request) {
            if (!isHistory(request))
                return ScriptedReply::json(200, "[]");
            ++historyRequests;
            return history(request);
        });
        attach(u"boat-1"_s);
    }

    // Puts the counter back only after perfSettle, so that history requests sent during the attach
    // are left out, whether they come before or after the await returns.
    void attach(const QString &vessel)
    {
        const int before = historyRequests;
        TestAsync::await(store.attach(vessel, false));
        perfSettle(offline);
        historyRequests = before; // the live detection's request is not a load's
    }

    // Settles after the load as well, because the store writes the track file through the offline
    // store's file thread and tests look for it right afterwards.
    std::vector<PerfPoint> load(const PerfSessionItem &item)
    {
        std::vector<PerfPoint> points = TestAsync::await(store.loadPoints(item));
        perfSettle(offline);
        return points;
    }

    [[nodiscard]] QString folder() const { return offline.directory(u"performance"_s); }

    // Declared in order of need: server and client take the clock, the offline store the temporary
    // folder, and the session store takes folder() and the file-thread callback. Destroyed in
    // reverse, the session store goes before the offline store its callback refers to.
    TestAsync::VirtualTime time{kLoadNow};
    ScriptedHttpServer server{time.clock()};
    APIClient client{time.clock()};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(u"offline"_s)};
    PerfSessionsStore store{client, time.clock(), folder(),
                            [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    std::vector<PerfPoint> readings = loadReadings(3, kLoadNow - 10 * kHourMs);
    std::function<ScriptedReply(const RecordedRequest &)> history = [this](const RecordedRequest &) {
        return ScriptedReply::json(200, PerfCoding::encode(readings));
    };
    int historyRequests = 0;
};

struct LoadResolutionCase
{
    std::string name;
    double hours;
    QString resolution;
    friend void PrintTo(const LoadResolutionCase &c, std::ostream *os) { *os << c.name; }
};

class PerfSessionsResolutionTest : public PerfSessionsLoadTest, public testing::WithParamInterface<LoadResolutionCase>
{
};

TEST_P(PerfSessionsResolutionTest, AsksTheResolutionOfTheSpan)
{
    const LoadResolutionCase &row = GetParam();
    // The 0.4 ms makes the outward rounding visible: the start is floored to 1799640000000, while
    // an end twelve hours later, 1799683200000.4, is raised to 1799683200001.
    const double start = kLoadNow - 100 * kHourMs + 0.4;
    const double end = start + row.hours * kHourMs;
    EXPECT_EQ(PerfSessionsStore::resolution(start, end), row.resolution);
    QString asked;
    QString from;
    QString to;
    history = [&](const RecordedRequest &request) {
        asked = queryValue(request, u"resolution"_s);
        from = queryValue(request, u"start"_s);
        to = queryValue(request, u"end"_s);
        return ScriptedReply::json(200, PerfCoding::encode(readings));
    };
    EXPECT_EQ(load(loadDayItem(start, end)), readings);
    EXPECT_EQ(asked, row.resolution);
    EXPECT_EQ(from, PerfMath::js(std::floor(start)));
    EXPECT_EQ(to, PerfMath::js(std::ceil(end)));
}

// Both limits belong to the finer resolution: exactly 12 h is still raw and exactly 72 h still
// 10s. One second past the first, or 0.01 h (36 s) past the second, moves on to the next. A
// negative span counts as short.
INSTANTIATE_TEST_SUITE_P(Spans, PerfSessionsResolutionTest,
                         testing::Values(LoadResolutionCase{"EndBeforeStart", -2, u"raw"_s},
                                         LoadResolutionCase{"TwelveHours", 12, u"raw"_s},
                                         LoadResolutionCase{"TwelveHoursAndASecond", 12 + 1.0 / 3600, u"10s"_s},
                                         LoadResolutionCase{"ThreeDays", 72, u"10s"_s},
                                         LoadResolutionCase{"Longer", 72.01, u"1m"_s}),
                         [](const auto &info) { return info.param.name; });

TEST_F(PerfSessionsLoadTest, MemoryKeepsTheLastSixSessions)
{
    std::vector<PerfSessionItem> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(loadDayItem(kLoadNow - (20 - i) * kHourMs, kLoadNow - (19 - i) * kHourMs, u"day-"_s + QString::number(i)));
    for (const PerfSessionItem &item : items)
        (void)load(item);
    EXPECT_EQ(historyRequests, 7);
    (void)load(items[6]);
    (void)load(items[1]);
    // After seven loads day-1 to day-6 are in memory, so these two need no request; day-0 then
    // causes the eighth.
    EXPECT_EQ(historyRequests, 7);
    (void)load(items[0]); // the first one left the memory when the seventh came
    EXPECT_EQ(historyRequests, 8);
}

TEST_F(PerfSessionsLoadTest, FailedRequestFallsBackToTheTrackFile)
{
    const PerfSessionItem opened = loadDayItem(kLoadNow - 10 * kHourMs, kLoadNow - 9 * kHourMs);
    EXPECT_EQ(load(opened), readings);
    attach(u"boat-2"_s);
    attach(u"boat-1"_s); // a new attach empties the memory

    history = [](const RecordedRequest &) { return ScriptedReply::json(503, R"({"error":"Indisponible"})"); };
    EXPECT_EQ(load(opened), readings);
    // Never opened: the request's own error, not the file's.
    const APIError error = TestAsync::awaitFailure<APIError>(store.loadPoints(loadDayItem(kLoadNow - 8 * kHourMs, kLoadNow - 7 * kHourMs)));
    EXPECT_EQ(error.kind(), APIError::Kind::Server);
    // Another revision of the same span is another session.
    PerfSessionItem revised = opened;
    // Id and span are unchanged, so this shows that the revision is part of the track key: no file
    // matches and the request's failure comes through.
    revised.revision = u"2"_s;
    EXPECT_THROW(TestAsync::await(store.loadPoints(revised)), APIError);
}

TEST_F(PerfSessionsLoadTest, SessionUnderWayIsNeverWrittenToAFile)
{
    // The load succeeds but must leave no file, since a later load could then take the readings up
    // to now for the whole session.
    PerfSessionItem sailing = loadDayItem(kLoadNow - 2 * kHourMs, kLoadNow);
    sailing.isLive = true;
    EXPECT_EQ(load(sailing), readings);
    EXPECT_FALSE(QFileInfo::exists(PerfSessionsStore::trackPath(folder(), PerfSessionsStore::trackKey(u"boat-1"_s, sailing))));
    // Within the attach its first readings answer; offline after a new attach it fails.
    history = [](const RecordedRequest &) { return ScriptedReply::json(503, "{}"); };
    EXPECT_EQ(load(sailing), readings);
    attach(u"boat-2"_s);
    attach(u"boat-1"_s);
    EXPECT_THROW(TestAsync::await(store.loadPoints(sailing)), APIError);
}

TEST_F(PerfSessionsLoadTest, CancelledLoadReturnsTheTrackFile)
{
    const PerfSessionItem opened = loadDayItem(kLoadNow - 10 * kHourMs, kLoadNow - 9 * kHourMs);
    EXPECT_EQ(load(opened), readings);
    attach(u"boat-2"_s);
    attach(u"boat-1"_s);
    history = [](const RecordedRequest &) { return ScriptedReply::stall(); };
    auto loading = TestAsync::start<APIError>(store.loadPoints(opened));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return historyRequests == 1; }));
    // The screen moves to another vessel: the request is cancelled, the file answers.
    history = [this](const RecordedRequest &) { return ScriptedReply::json(200, PerfCoding::encode(readings)); };
    // The history answers again before this attach, because an attach asks it too for its live
    // detection and that request must not stall.
    TestAsync::await(store.attach(u"boat-3"_s, false));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loading->done; }));
    EXPECT_FALSE(loading->error);
}

struct LoadBadFileCase
{
    std::string name;
    // Gets the path of a track file that exists and damages it in place.
    std::function<void(const QString &path)> spoil;
    friend void PrintTo(const LoadBadFileCase &c, std::ostream *os) { *os << c.name; }
};

class PerfSessionsBadTrackTest : public PerfSessionsLoadTest, public testing::WithParamInterface<LoadBadFileCase>
{
};

TEST_P(PerfSessionsBadTrackTest, FailsWithTheRequestError)
{
    const PerfSessionItem opened = loadDayItem(kLoadNow - 10 * kHourMs, kLoadNow - 9 * kHourMs);
    (void)load(opened);
    // The first load wrote this file. Checking that it exists makes sure a real track is spoiled,
    // as a missing file would end in the same 502.
    const QString path = PerfSessionsStore::trackPath(folder(), PerfSessionsStore::trackKey(u"boat-1"_s, opened));
    ASSERT_TRUE(QFileInfo::exists(path));
    GetParam().spoil(path);
    attach(u"boat-2"_s);
    attach(u"boat-1"_s);
    history = [](const RecordedRequest &) { return ScriptedReply::json(502, R"({"error":"Passerelle"})"); };
    const APIError error = TestAsync::awaitFailure<APIError>(store.loadPoints(opened));
    EXPECT_EQ(error.kind(), APIError::Kind::Server);
    EXPECT_EQ(error.status(), 502);
}

INSTANTIATE_TEST_SUITE_P(Files, PerfSessionsBadTrackTest,
                         testing::Values(LoadBadFileCase{"Truncated",
                                                         [](const QString &path) {
                                                             QFile file(path);
                                                             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                                                             ASSERT_TRUE(file.resize(file.size() / 2));
                                                         }},
                                         LoadBadFileCase{"TwoHundredMegabytes",
                                                         [](const QString &path) {
                                                             QFile file(path);
                                                             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                                                             // Grows the file to 209,715,200 bytes. The real
                                                             // track stays at its beginning, so reading that part
                                                             // alone would wrongly succeed.
                                                             ASSERT_TRUE(file.resize(200LL * 1024 * 1024)); // sparse
                                                         }}),
                         [](const auto &info) { return info.param.name; });

TEST_F(PerfSessionsLoadTest, IdsNeverLeaveThePerformanceFolder)
{
    const QString base = QDir::cleanPath(folder());
    for (const QString &id : {u"../../etc/passwd"_s, u"a/b"_s, u".."_s, u"nav-x/../../y"_s}) {
        // absolutePath() is the folder that holds the file. A slash kept from an id such as "a/b"
        // would add a folder level, and the comparison with the base would fail.
        EXPECT_EQ(QFileInfo(PerfSessionsStore::listCachePath(folder(), id)).absolutePath(), base) << id.toStdString();
        PerfSessionItem item = loadDayItem(1, 2, id);
        EXPECT_EQ(QFileInfo(PerfSessionsStore::trackPath(folder(), PerfSessionsStore::trackKey(id, item))).absolutePath(), base)
            << id.toStdString();
    }
    // A load of such an item writes its file inside the folder, and the request keeps the id one segment.
    attach(u"../escape"_s);
    QString target;
    history = [&](const RecordedRequest &request) {
        target = QString::fromUtf8(request.target);
        return ScriptedReply::json(200, PerfCoding::encode(readings));
    };
    (void)load(loadDayItem(kLoadNow - 2 * kHourMs, kLoadNow - kHourMs, u"day-../../x"_s));
    // The slash of the id becomes %2F. The dots stay, but they are then part of a longer segment
    // and do not climb a level.
    EXPECT_TRUE(target.startsWith(u"/api/v1/vessels/..%2Fescape/history"_s)) << target.toStdString();
    const QStringList written = QDir(folder()).entryList({u"track-*.json"_s}, QDir::Files);
    EXPECT_EQ(written.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(u"../x.json"_s)));
}

TEST_F(PerfSessionsLoadTest, LongListsOddPeriodsAndLongTracesAreListed)
{
    std::vector<PerfLogbookPeriod> periods;
    for (int i = 0; i < 10'000; ++i) {
        PerfLogbookPeriod period;
        period.id = u"n-"_s + QString::number(i);
        period.startTs = 1.7e12 + i * 3'600'000.0;
        period.endTs = i == 7 ? period.startTs - 3'600'000 : period.startTs + 1'800'000; // one ends before it starts
        periods.push_back(std::move(period));
    }
    std::vector<PerfLatLng> longTrace(100'000, PerfLatLng{47.5, -3.5});
    periods[3].trace = longTrace;
    const QByteArray navigations = PerfCoding::encode(periods);
    server.setResponder([&](const RecordedRequest &request) {
        if (request.target.contains("/logbook/navigations"))
            return ScriptedReply::json(200, navigations);
        return ScriptedReply::json(200, "[]");
    });
    attach(u"boat-long"_s);
    EXPECT_EQ(store.error(), QString());
    ASSERT_EQ(store.sessions().size(), 10'000u);
    EXPECT_EQ(store.sessions().front().id, u"nav-n-9999"_s); // latest first
    // Expects an id that is listed, as the iterator is dereferenced without a test for the end.
    // The item is returned by value.
    const auto find = [this](const QString &id) {
        return *std::find_if(store.sessions().begin(), store.sessions().end(), [&id](const PerfSessionItem &item) { return item.id == id; });
    };
    EXPECT_EQ(find(u"nav-n-3"_s).trace.size(), 100'000u);
    const PerfSessionItem backwards = find(u"nav-n-7"_s);
    // The odd period is kept as it came, neither dropped nor swapped, and its negative span gives
    // the raw resolution.
    EXPECT_LT(backwards.end, backwards.start);
    EXPECT_EQ(PerfSessionsStore::resolution(backwards.start, backwards.end), u"raw"_s);
    // Kept whole in the cache, read back as it came.
    const std::optional<QByteArray> cached = AtomicFile::read(store.listCachePath());
    ASSERT_TRUE(cached);
    EXPECT_EQ(JSONDecode::record<PerfCachedLists>(*cached).navigations, periods);
}

TEST_F(PerfSessionsLoadTest, ListPastTheReplyLimitIsMissing)
{
    // A reply that announces more than a list may hold is not read on: the notice tells.
    server.setResponder([](const RecordedRequest &request) {
        // Announces one more than the limit while the body is a single "[". The other lists answer
        // normally, so the notice is about the navigations alone.
        if (request.target.contains("/logbook/navigations"))
            return ScriptedReply::cutOff(200, "[", PerfSessionsStore::kListReplyLimit + 1);
        return ScriptedReply::json(200, "[]");
    });
    attach(u"boat-huge"_s);
    EXPECT_EQ(store.error(), PerfSessionsStore::kNavigationsMissingText);
}

// ---- The whole history ----

QByteArray loadPage(const std::vector<PerfPoint> &points, const std::optional<QString> &cursor)
{
    // Without a cursor the nextCursor field is left out, which marks the last page. The cursor is
    // put in unescaped, so it must be plain text without quotes or backslashes.
    QByteArray body = "{\"points\":" + PerfCoding::encode(points);
    if (cursor)
        body += ",\"nextCursor\":\"" + cursor->toUtf8() + '"';
    return body + '}';
}

TEST_F(PerfSessionsLoadTest, AllRecordedFollowsTheCursorToTheLastPage)
{
    const std::vector<PerfPoint> first = loadReadings(3, 1e12);
    const std::vector<PerfPoint> second = loadReadings(2, 1.1e12);
    const std::vector<PerfPoint> third = loadReadings(1, 1.2e12);
    QList<QString> afters;
    QString pageSize;
    QString end;
    history = [&](const RecordedRequest &request) {
        // Empty on the first request. The chain is: no cursor gives page one and c1, c1 gives page
        // two and c2, c2 gives the last page, which names no cursor.
        const QString after = queryValue(request, u"after"_s);
        afters.append(after);
        pageSize = queryValue(request, u"pageSize"_s);
        end = queryValue(request, u"end"_s);
        EXPECT_EQ(queryValue(request, u"start"_s), u"0"_s);
        EXPECT_EQ(queryValue(request, u"source"_s), u"auto"_s);
        if (after.isEmpty())
            return ScriptedReply::json(200, loadPage(first, u"c1"_s));
        if (after == u"c1"_s)
            return ScriptedReply::json(200, loadPage(second, u"c2"_s));
        return ScriptedReply::json(200, loadPage(third, std::nullopt));
    };
    std::vector<PerfPoint> all = TestAsync::await(store.allRecorded());
    std::vector<PerfPoint> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(afters, (QList<QString>{QString(), u"c1"_s, u"c2"_s}));
    EXPECT_EQ(pageSize, u"5000"_s);
    EXPECT_EQ(end, PerfMath::js(double(kLoadNow)));
}

TEST_F(PerfSessionsLoadTest, AllRecordedRefusesARepeatedCursor)
{
    // Each page names the same cursor. The first request learns it, the second sends it and gets
    // it back, and there the store must stop: following it would never end.
    history = [&](const RecordedRequest &) { return ScriptedReply::json(200, loadPage(loadReadings(2, 1e12), u"same"_s)); };
    const PerfError error = TestAsync::awaitFailure<PerfError>(store.allRecorded());
    EXPECT_EQ(error.message(), PerfSessionsStore::kPaginationText);
    EXPECT_EQ(historyRequests, 2);
}

TEST_F(PerfSessionsLoadTest, AllRecordedTakesAnUnpagedArray)
{
    // The default history answers a bare array, with no points field and no cursor; it is taken as
    // the whole history.
    EXPECT_EQ(TestAsync::await(store.allRecorded()), readings);
}

TEST_F(PerfSessionsLoadTest, AllRecordedFailsOnAPageWithAReadingWithoutTime)
{
    history = [&](const RecordedRequest &) {
        QByteArray body = loadPage(loadReadings(5000, 1e12), std::nullopt);
        // Renames the first "ts" key to "tz", so one reading of 5,000 has no time. That one fails
        // the whole call instead of being skipped.
        body.replace(body.indexOf("\"ts\""), 4, "\"tz\"");
        return ScriptedReply::json(200, body);
    };
    const APIError error = TestAsync::awaitFailure<APIError>(store.allRecorded());
    EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
}

TEST_F(PerfSessionsLoadTest, DemoBeforeAnyDemoAttachHasNoReadings)
{
    // A store of its own, since the fixture's has already been attached to boat-1 in SetUp.
    PerfSessionsStore fresh{client, time.clock(), folder(),
                            [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    fresh.setDemo(true);
    EXPECT_TRUE(TestAsync::await(fresh.allRecorded()).empty());
    TestAsync::await(fresh.attach(std::nullopt, true));
    size_t total = 0;
    for (const PerfSessionItem &item : fresh.sessions())
        total += TestAsync::await(fresh.loadPoints(item)).size();
    // In demo mode the whole history holds as many readings as the loads of the listed sessions
    // give together.
    EXPECT_EQ(TestAsync::await(fresh.allRecorded()).size(), total);
}

// ---- Traces and texts ----

struct TraceCase
{
    std::string name;
    size_t count;
    std::vector<size_t> picked;
    friend void PrintTo(const TraceCase &c, std::ostream *os) { *os << c.name; }
};

class PerfSessionsTraceTest : public testing::TestWithParam<TraceCase>
{
};

TEST_P(PerfSessionsTraceTest, PicksEvenlyFromTheFirst)
{
    const std::vector<PerfPoint> points = loadReadings(GetParam().count, 0);
    std::vector<PerfLatLng> expected;
    for (const size_t index : GetParam().picked)
        expected.push_back({points[index].lat, points[index].lng});
    EXPECT_EQ(PerfSessionsStore::sampleTrace(points, 80), expected);
}

std::vector<size_t> traceIndices(size_t count, size_t step)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < count; ++i)
        indices.push_back(i * step);
    return indices;
}

// The step is count / 80 rounded down, and picking stops at 80. So 81 readings give step 1 and the
// last, index 80, is left out; 160 give step 2 and end at 158; 100,000 give step 1250 and end at
// 98,750.
INSTANTIATE_TEST_SUITE_P(Counts, PerfSessionsTraceTest,
                         testing::Values(TraceCase{"Eighty", 80, traceIndices(80, 1)}, TraceCase{"EightyOne", 81, traceIndices(80, 1)},
                                         TraceCase{"HundredSixty", 160, traceIndices(80, 2)},
                                         TraceCase{"HundredThousand", 100'000, traceIndices(80, 1250)},
                                         TraceCase{"None", 0, {}}),
                         [](const auto &info) { return info.param.name; });

TEST(PerfSessionsTextTest, FrenchDayTitlesAndRanges)
{
    // 2027-01-12 is a Tuesday; 13:00 UTC is 14:00 in Paris (the tests' zone).
    const double tuesday = 1'799'758'800'000;
    EXPECT_EQ(PerfSessionsStore::dayTitle(tuesday), u"mardi 12 janvier"_s);
    EXPECT_EQ(PerfSessionsStore::capitalized(PerfSessionsStore::dayTitle(tuesday)), u"Mardi 12 janvier"_s);
    EXPECT_EQ(PerfSessionsStore::capitalized(QString()), QString());
    EXPECT_EQ(PerfSessionsStore::timeRange(tuesday, tuesday + 2.5 * kHourMs), u"14:00 → 16:30"_s);
    // On another day the end names its day as well. Exactly 24 hours later has the same clock
    // time, so without the day the range would look empty.
    EXPECT_EQ(PerfSessionsStore::timeRange(tuesday, tuesday + 24 * kHourMs), u"14:00 → mercredi 13 janvier · 14:00"_s);
    // An end before the start is written as it comes.
    EXPECT_EQ(PerfSessionsStore::timeRange(tuesday, tuesday - kHourMs), u"14:00 → 13:00"_s);

    PerfLogbookPeriod period;
    period.startTs = tuesday;
    period.endTs = tuesday + kHourMs;
    // An empty name counts as none, and the title falls back to the day. With no id set either,
    // the session id is built from the start in milliseconds.
    period.name = QString();
    const PerfSessionItem unnamed = PerfSessionsStore::navigationItem(period);
    EXPECT_EQ(unnamed.id, u"nav-1799758800000"_s);
    EXPECT_EQ(unnamed.title, u"mardi 12 janvier"_s);
    EXPECT_EQ(unnamed.subtitle, u"mardi 12 janvier · 14:00 → 15:00"_s);
    // The same period as a day: the id takes the date, and the title is capitalised, unlike that
    // of the unnamed navigation.
    const PerfSessionItem day = PerfSessionsStore::dayItem(period);
    EXPECT_EQ(day.id, u"day-2027-01-12"_s);
    EXPECT_EQ(day.title, u"Mardi 12 janvier"_s);
    EXPECT_EQ(day.subtitle, u"Sortie · 14:00 → 15:00"_s);
}

TEST(PerfSessionsLiveTest, RulesOfTheLastSlice)
{
    const double now = 1e12;
    // 400 readings 5 s apart, the last one 5 s before now: 33 min 15 s of steady sailing.
    std::vector<PerfPoint> sailing = loadReadings(400, now - 400 * 5'000.0);
    const auto live = PerfSessionsStore::detectLive(sailing, now);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->second.size(), 400u);
    // The revision joins the last reading's time, the number of readings and the last speed, here
    // 999999995000:400:5.5, so it changes when a new reading arrives.
    EXPECT_EQ(*live->first.revision, PerfMath::js(sailing.back().t) + u":400:5.5"_s);
    // The newest reading 46 minutes old: nothing under way.
    EXPECT_FALSE(PerfSessionsStore::detectLive(sailing, sailing.back().t + 46 * 60'000.0));
    // Stopped for more than half an hour at the end of the slice.
    std::vector<PerfPoint> moored = sailing;
    // 370 slow readings at 5 s make 30 min 50 s, just past the half hour. The check takes the last
    // of them as now, so the age of the newest reading cannot be what rules the session out.
    for (size_t i = 0; i < 370; ++i) {
        PerfPoint p = sailing.back();
        p.t += double(i + 1) * 5'000;
        p.sog = 0.2;
        moored.push_back(p);
    }
    EXPECT_FALSE(PerfSessionsStore::detectLive(moored, moored.back().t));
    // A last reading without speed is written "-1.0".
    std::vector<PerfPoint> unknown = sailing;
    unknown.back().sog.reset();
    EXPECT_TRUE(PerfSessionsStore::detectLive(unknown, now)->first.revision->endsWith(u":-1.0"_s));
}

} // namespace
