/*
 * Runs a progress store against a scripted history server in virtual time and checks which
 * sessions it analyses, what it keeps in memory and what reaches its file. A test registers
 * readings by session start, starts a run and waits for its end and for the file thread, then
 * compares the entries, the requests counted and the file on disk. Holding back the first answer
 * for a chosen start lets a second run, another vessel or the store's destruction cut in while a
 * session is loading. The closing tests check file decoding, record ordering and the up-to-date
 * rule without that timing.
 */
#include "Performance/PerfProgressStore.h"

#include "PerfWorkspaceStoreFixture.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfFiles.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionsStore.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QSignalSpy>

#include <map>

namespace {

using namespace Qt::StringLiterals;

// Times are whole milliseconds, small enough for a double to hold exactly. That matters because
// the fixture looks up replies by comparing doubles for equality.
constexpr qint64 kProgressNow = 1'800'000'000'000;
constexpr double kProgressHourMs = 3'600'000;
// Counted on the virtual clock, so a held answer arrives when a test advances the time by this
// much, not after five real seconds.
constexpr std::chrono::milliseconds kProgressHold{5'000};

/** Forty minutes of reaching in 12 kn of wind, one reading every 10 s, from `from`. */
std::vector<PerfPoint> progressReadings(double from, double sog = 6)
{
    std::vector<PerfPoint> points;
    // 240 readings have 239 gaps of 10 s between them, so the last one lies 2,390,000 ms after
    // `from`, ten seconds short of the full forty minutes. Heading 0 with the wind from 90 puts
    // the wind square on the beam throughout.
    for (int i = 0; i < 240; ++i) {
        PerfPoint p;
        p.t = from + i * 10'000.0;
        p.lat = 47 + i * 1e-4;
        p.lng = -3;
        p.sog = sog;
        p.cog = 0;
        p.heading = 0;
        p.tws = 12;
        p.twd = 90;
        points.push_back(p);
    }
    return points;
}

// The end falls exactly on the last reading that progressReadings gives for the same start: 239 ×
// 10,000 = 2,390,000 ms. Changing the number or spacing of the readings means changing this too.
PerfSessionItem progressItem(const QString &id, double start, PerfSessionKind kind = PerfSessionKind::day)
{
    PerfSessionItem item;
    item.id = id;
    item.kind = kind;
    item.title = u"Séance "_s + id;
    item.start = start;
    item.end = start + 2'390'000;
    return item;
}

QString progressQuery(const RecordedRequest &request, const QString &name)
{
    const QString target = QString::fromUtf8(request.target);
    return QUrlQuery(target.mid(target.indexOf(u'?') + 1)).queryItemValue(name, QUrl::FullyDecoded);
}

/**
 * A progress store over the sessions store of "boat-1" on a scripted server: the logbook lists
 * answer empty, the history of a session what `replies` holds for its start (500 when it holds
 * nothing), in virtual time, with the files in a folder of the test's own.
 */
class PerfProgressStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        server.setResponder([this](const RecordedRequest &request) {
            if (!request.target.contains("/history"))
                return ScriptedReply::json(200, "[]");
            const double start = progressQuery(request, u"start"_s).toDouble();
            // Counted before the reply is looked up, so requests that end in a 500 are counted as
            // well.
            const int times = ++asked[start];
            const auto found = replies.find(start);
            if (found == replies.end())
                return ScriptedReply::json(500, R"({"error":"down"})");
            // A start that is registered with an empty vector still answers 200 with no readings.
            // That is a different case from a start that isn't registered, which fails.
            ScriptedReply reply = ScriptedReply::json(200, PerfCoding::encode(found->second));
            // The delay applies to the first request for the held start; a repeated request for it
            // is answered at once.
            if (times == 1 && start == held)
                reply.delay = kProgressHold;
            return reply;
        });
        // Attaching can ask for history itself, which would show up in `asked`. The sessions store
        // is therefore attached and its file work settled before the counts are cleared, so each
        // test starts counting from zero.
        TestAsync::await(sessions.attach(u"boat-1"_s, false));
        perfSettle(offline);
        asked.clear();
    }

    /** Runs and waits for the run's end and the file thread. */
    void runToEnd(const std::vector<PerfSessionItem> &items, const PerfPolar &polar, const QString &vessel = u"boat-1"_s,
                  std::optional<QString> user = u"u1"_s)
    {
        // The spy is connected before the run starts, so an end signalled straight from run() is
        // caught too. Settling the file thread afterwards lets the callers look at the file right
        // away.
        QSignalSpy ended(&store, &PerfProgressStore::runEnded);
        store.run(std::move(user), vessel, polar, items, sessions);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !ended.isEmpty(); }));
        perfSettle(offline);
    }

    // Replies are keyed by the start alone. Changing an item's end or revision keeps its reply,
    // while two sessions with the same start would share one.
    void serve(const PerfSessionItem &item) { replies[item.start] = progressReadings(item.start); }

    [[nodiscard]] QString folder() const { return offline.directory(u"performance"_s); }
    // The user is fixed to "u1", the default of runToEnd. A run for another user would need its
    // own path here.
    [[nodiscard]] QString file(const QString &vessel = u"boat-1"_s) const
    {
        return PerfFiles::progressPath(folder(), u"u1"_s, vessel);
    }
    // A missing file and a file that decodes to nothing both give an empty list; tests that must
    // tell them apart check that the file exists.
    [[nodiscard]] std::vector<PerfProgressStore::Entry> onDisk(const QString &vessel = u"boat-1"_s) const
    {
        const std::optional<QByteArray> bytes = AtomicFile::read(file(vessel));
        return bytes ? PerfProgressStore::decodeFile(*bytes) : std::vector<PerfProgressStore::Entry>{};
    }
    // Keeps the store's own order, so comparing with a list checks the sorting as well as the
    // members.
    [[nodiscard]] QStringList ids() const
    {
        QStringList out;
        for (const auto &e : store.entries())
            out << e->id;
        return out;
    }

    // The order of the members matters. The clock comes first because the server, client and
    // stores are built from it. `offline` precedes the two stores that send their file work
    // through it, and `store` comes last so that it is destroyed before everything it uses.
    TestAsync::VirtualTime time{kProgressNow};
    ScriptedHttpServer server{time.clock()};
    APIClient client{time.clock()};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(u"offline"_s)};
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerfProgressStore store{time.clock(), folder(),
                            [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerfPolar polar = PerfMath::examplePolar();
    std::map<double, std::vector<PerfPoint>> replies;
    // How many times each start was asked for. size() and count() tell which starts were asked,
    // not how often: a start asked three times still has a count() of 1 and a mapped value of 3.
    std::map<double, int> asked;
    // 200 hours back leaves room for sessions placed up to 60 hours later that still end well
    // before the present.
    double base = kProgressNow - 200 * kProgressHourMs;
    /** The session whose first answer waits kProgressHold on the virtual clock. */
    double held = -1;
};

TEST_F(PerfProgressStoreTest, AnalysesNewSessionsOnlyAndWritesOnce)
{
    // Given latest first on purpose, so that ascending ids prove the store sorts them rather than
    // keeping the order of the list.
    const std::vector<PerfSessionItem> items = {progressItem(u"b"_s, base + 24 * kProgressHourMs),
                                                progressItem(u"a"_s, base)};
    for (const PerfSessionItem &item : items)
        serve(item);
    QSignalSpy written(&store, &PerfProgressStore::written);
    QSignalSpy counts(&store, &PerfProgressStore::analyzingChanged);
    std::vector<std::optional<PerfProgressCount>> seen;
    // A spy would tell how many times the signal came but not the count at that moment, so the
    // value is copied inside the slot.
    QObject::connect(&store, &PerfProgressStore::analyzingChanged, &store, [&] { seen.push_back(store.analyzing()); });

    runToEnd(items, polar);
    EXPECT_EQ(ids(), (QStringList{u"a"_s, u"b"_s})); // ascending start
    // Two sessions give four signals: 0 of 2 at the start, 1 of 2 and 2 of 2 as each is finished,
    // then no count once the run is over.
    const std::vector<std::optional<PerfProgressCount>> expected = {PerfProgressCount{0, 2}, PerfProgressCount{1, 2},
                                                                    PerfProgressCount{2, 2}, std::nullopt};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store.failedCount(), 0);
    EXPECT_EQ(written.size(), 1);
    const auto &first = *store.entries().front();
    EXPECT_EQ(first.sourceStart, items[1].start);
    EXPECT_EQ(first.sourceEnd, items[1].end);
    EXPECT_EQ(first.scope, u"period"_s);
    EXPECT_FALSE(first.cells.empty());
    ASSERT_EQ(onDisk().size(), 2U);
    // The record read back from the file equals the one in memory, so encoding and decoding lose
    // none of the compared fields.
    EXPECT_EQ(*onDisk().front(), first);
    // The file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(file()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(store.visible(polar, items).size(), 2U);

    // Again with the same sessions: nothing is loaded, nothing notified, nothing written.
    asked.clear();
    seen.clear();
    QSignalSpy entries(&store, &PerfProgressStore::entriesChanged);
    runToEnd(items, polar);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(written.size(), 1);
    EXPECT_TRUE(seen.empty());

    // A new session only is analysed.
    std::vector<PerfSessionItem> more = items;
    more.push_back(progressItem(u"c"_s, base + 48 * kProgressHourMs));
    serve(more.back());
    runToEnd(more, polar);
    EXPECT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.count(more.back().start), 1U);
    EXPECT_EQ(ids(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(written.size(), 2);
}

TEST_F(PerfProgressStoreTest, CountsFailuresAndRetriesThemLater)
{
    const PerfSessionItem good = progressItem(u"good"_s, base);
    const PerfSessionItem down = progressItem(u"down"_s, base + kProgressHourMs * 30);
    const PerfSessionItem empty = progressItem(u"empty"_s, base + kProgressHourMs * 60);
    serve(good);
    // Registered but without readings: the server answers 200 with an empty list. `down` has no
    // entry and gets a 500. The store counts both as failures, which makes 2 of the 3 sessions.
    replies[empty.start] = {};
    const std::vector<PerfSessionItem> items = {good, down, empty};

    runToEnd(items, polar);
    EXPECT_EQ(store.failedCount(), 2);
    EXPECT_EQ(ids(), QStringList{u"good"_s});
    EXPECT_FALSE(store.analyzing());
    EXPECT_EQ(onDisk().size(), 1U); // a run that analysed something writes, failures or not

    // The failed ones are asked again; once they answer they get their records.
    asked.clear();
    serve(down);
    runToEnd(items, polar);
    EXPECT_EQ(asked.count(good.start), 0U);
    EXPECT_EQ(asked.count(down.start), 1U);
    EXPECT_EQ(store.failedCount(), 1); // the empty one again (its answer kept by the sessions store)
    EXPECT_EQ(ids(), (QStringList{u"good"_s, u"down"_s}));
}

TEST_F(PerfProgressStoreTest, ANewPolarEndOrRevisionMakesASessionDue)
{
    PerfSessionItem item = progressItem(u"s"_s, base);
    serve(item);
    runToEnd({item}, polar);
    ASSERT_EQ(store.entries().size(), 1U);
    const QString oldSig = store.entries().front()->polarSig;

    PerfPolar faster = polar;
    // Half a knot in a single cell is enough to change the polar's signature, which hides the
    // existing record until the session is analysed again.
    faster.speeds[0][0] += 0.5;
    EXPECT_TRUE(store.visible(faster, {item}).empty());
    runToEnd({item}, faster);
    ASSERT_EQ(store.entries().size(), 1U); // one record per session
    EXPECT_NE(store.entries().front()->polarSig, oldSig);
    EXPECT_EQ(store.visible(faster, {item}).size(), 1U);
    // The record was replaced, not added to, so going back to the former polar shows nothing until
    // another run.
    EXPECT_TRUE(store.visible(polar, {item}).empty());

    struct Case
    {
        const char *name;
        std::function<void(PerfSessionItem &)> change;
    };
    // The changes build up on the same item: the second case keeps the end moved by the first.
    // Each one alone must hide the record that the previous run made.
    const Case cases[] = {
        {"a later end", [](PerfSessionItem &i) { i.end += 60'000; }},
        {"a revision", [](PerfSessionItem &i) { i.revision = u"r2"_s; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change(item);
        EXPECT_TRUE(store.visible(faster, {item}).empty());
        asked.clear();
        runToEnd({item}, faster);
        EXPECT_EQ(asked.count(item.start), 1U);
        ASSERT_EQ(store.entries().size(), 1U);
        EXPECT_EQ(store.entries().front()->sourceEnd, item.end);
        EXPECT_EQ(store.entries().front()->sourceRevision, item.revision);
    }
}

TEST_F(PerfProgressStoreTest, ARunWithNothingToDoWritesNothingAndClearsTheCount)
{
    QSignalSpy written(&store, &PerfProgressStore::written);
    runToEnd({}, polar);
    EXPECT_FALSE(store.live());
    EXPECT_FALSE(store.analyzing());
    EXPECT_EQ(written.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(file()));

    // A cancelled run leaves no count behind for the run after it, even one with nothing to do.
    const PerfSessionItem a = progressItem(u"a"_s, base);
    const PerfSessionItem b = progressItem(u"b"_s, base + 30 * kProgressHourMs);
    serve(a);
    serve(b);
    held = a.start;
    store.run(u"u1"_s, u"boat-1"_s, polar, {a, b}, sessions);
    // Waits until a count is really showing; otherwise the next run would have nothing to clear
    // and the check would prove nothing.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.analyzing().has_value(); }));
    runToEnd({}, polar);
    // Releases the answer the cancelled run was waiting for. Its late arrival must not bring back
    // a count or add a failure.
    time.advance(kProgressHold);
    TestAsync::spin();
    perfSettle(offline);
    EXPECT_FALSE(store.analyzing());
    EXPECT_EQ(store.failedCount(), 0);
}

TEST_F(PerfProgressStoreTest, ACancelledRunKeepsItsRecordAndTheNextRunWritesIt)
{
    const PerfSessionItem a = progressItem(u"a"_s, base);
    const PerfSessionItem b = progressItem(u"b"_s, base + 30 * kProgressHourMs);
    serve(a);
    serve(b);
    held = a.start;
    QSignalSpy written(&store, &PerfProgressStore::written);
    store.run(u"u1"_s, u"boat-1"_s, polar, {a, b}, sessions);
    // Cancelled while the first session is in hand: it is finished and kept, the second is not started.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return asked.count(a.start) == 1; }));
    // Connected after the first run has begun and before the second, while the answer is still
    // held. The clock is advanced only after the second run is asked for, so both runs overlap on
    // session "a".
    QSignalSpy ended(&store, &PerfProgressStore::runEnded);
    store.run(u"u1"_s, u"boat-1"_s, polar, {a}, sessions);
    time.advance(kProgressHold);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ended.isEmpty(); }));
    perfSettle(offline);
    EXPECT_EQ(asked.count(b.start), 0U);
    EXPECT_EQ(ids(), QStringList{u"a"_s});
    EXPECT_FALSE(store.analyzing());
    // The second run found "a" done or analysed it; either way the record reaches the file.
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(onDisk().size(), 1U);
}

TEST_F(PerfProgressStoreTest, AnotherVesselNeverGetsTheRecordsOrTheFileOfTheFirst)
{
    const PerfSessionItem a = progressItem(u"a"_s, base);
    const PerfSessionItem b = progressItem(u"b"_s, base + 30 * kProgressHourMs);
    serve(a);
    serve(b);
    held = a.start;
    store.run(u"u1"_s, u"boat-1"_s, polar, {a, b}, sessions);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return asked.count(a.start) == 1; }));
    runToEnd({}, polar, u"boat-2"_s);
    time.advance(kProgressHold); // the first vessel's session comes back, to nobody
    TestAsync::spin();
    perfSettle(offline);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(asked.count(b.start), 0U);
    EXPECT_FALSE(QFileInfo::exists(file(u"boat-2"_s)));
    EXPECT_FALSE(QFileInfo::exists(file(u"boat-1"_s)));

    // Back on the first vessel its file is read again (here none: its run was cut short).
    runToEnd({a}, polar, u"boat-1"_s);
    EXPECT_EQ(ids(), QStringList{u"a"_s});
    EXPECT_EQ(onDisk(u"boat-1"_s).size(), 1U);
    EXPECT_FALSE(QFileInfo::exists(file(u"boat-2"_s)));
}

TEST_F(PerfProgressStoreTest, AStoreGoneMidRunChangesAndWritesNothing)
{
    const PerfSessionItem a = progressItem(u"a"_s, base);
    serve(a);
    {
        // Uses the same folder, user and vessel as the fixture's own store, so anything it wrote
        // would appear at file(). It is destroyed at the end of the block while its answer is
        // still pending.
        PerfProgressStore doomed{time.clock(), folder(),
                                 [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
        held = a.start;
        doomed.run(u"u1"_s, u"boat-1"_s, polar, {a}, sessions);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return asked.count(a.start) == 1; }));
    }
    time.advance(kProgressHold);
    TestAsync::spin();
    perfSettle(offline);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(PerfProgressStoreTest, TheLiveSessionIsRecomputedAndNeverWritten)
{
    // The live session's readings are the sessions store's own: none without a live session found.
    PerfSessionItem live = progressItem(u"live"_s, base, PerfSessionKind::live);
    QSignalSpy written(&store, &PerfProgressStore::written);
    runToEnd({live}, polar);
    ASSERT_TRUE(store.live());
    EXPECT_EQ(store.live()->id, u"live"_s);
    // A live record carries no source span, unlike the logbook records, whose source start and end
    // are those of their session.
    EXPECT_FALSE(store.live()->sourceStart);
    EXPECT_EQ(written.size(), 0);
    EXPECT_FALSE(store.analyzing());
}

TEST_F(PerfProgressStoreTest, TheLiveCopyKeepsOnlyTheMinutesNoShownRecordCovers)
{
    // Forty minutes sailed up to now: the sessions store finds them as the session under way.
    const double liveStart = double(kProgressNow) - 2'400'000;
    // The live session is looked for from the start of the live window, not from the start of the
    // sailing, so the readings are registered under that time. The attach in SetUp found nothing
    // there, hence the second one.
    replies[double(kProgressNow) - PerfSessionsStore::kLiveWindowMs] = progressReadings(liveStart);
    TestAsync::await(sessions.attach(u"boat-1"_s, false));
    const auto live = std::find_if(sessions.progressSessions().begin(), sessions.progressSessions().end(),
                                   [](const PerfSessionItem &i) { return i.kind == PerfSessionKind::live; });
    ASSERT_NE(live, sessions.progressSessions().end());
    // A day of the logbook holds the first twenty minutes of it.
    PerfSessionItem day = progressItem(u"day"_s, liveStart);
    // The live readings run from 0 to 2,390 s and the day ends at 1,200 s, so roughly the later
    // half is left for the live copy.
    day.end = liveStart + 1'200'000;
    serve(day);
    const std::vector<PerfSessionItem> items = {*live, day};
    runToEnd(items, polar);
    ASSERT_TRUE(store.live());
    ASSERT_TRUE(store.live()->timeline);

    const std::vector<PerfProgressEntry> shown = store.visible(polar, items);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].id, u"day"_s);
    const PerfProgressEntry &copy = shown[1];
    EXPECT_EQ(copy.id, store.live()->id);
    ASSERT_TRUE(copy.timeline && !copy.timeline->empty());
    EXPECT_LT(copy.timeline->size(), store.live()->timeline->size());
    // The copy's totals must be rebuilt from the minutes it keeps. If the cells still held the
    // whole session, their seconds would exceed the sum over the remaining minutes.
    double keptSeconds = 0;
    for (const PerfProgressMinute &minute : *copy.timeline) {
        EXPECT_GT(minute.t, day.end);
        for (const PerfProgressCell &cell : minute.cells)
            keptSeconds += cell.s;
    }
    double copySeconds = 0;
    for (const PerfProgressCell &cell : copy.cells)
        copySeconds += cell.s;
    EXPECT_NEAR(copySeconds, keptSeconds, 1e-6);

    // A record covering the whole live span leaves no live copy.
    day.end = double(kProgressNow) + 60'000;
    serve(day);
    const std::vector<PerfSessionItem> longer = {*live, day};
    runToEnd(longer, polar);
    const std::vector<PerfProgressEntry> covered = store.visible(polar, longer);
    ASSERT_EQ(covered.size(), 1U);
    EXPECT_EQ(covered[0].id, u"day"_s);
}

TEST_F(PerfProgressStoreTest, TheLiveSessionKeepsItsReadingsHoweverManyCallersLoadIt)
{
    // Forty minutes under way, 240 readings: the session view and the progress tab both load them.
    const double liveStart = double(kProgressNow) - 2'400'000;
    replies[double(kProgressNow) - PerfSessionsStore::kLiveWindowMs] = progressReadings(liveStart);
    TestAsync::await(sessions.attach(u"boat-1"_s, false));
    const auto live = std::find_if(sessions.progressSessions().begin(), sessions.progressSessions().end(),
                                   [](const PerfSessionItem &i) { return i.kind == PerfSessionKind::live; });
    ASSERT_NE(live, sessions.progressSessions().end());
    const PerfSessionItem item = *live;

    const std::vector<PerfPoint> first = TestAsync::await(sessions.loadPoints(item));
    ASSERT_EQ(first.size(), 240U);
    runToEnd({item}, polar);
    ASSERT_TRUE(store.live());
    const PerfProgressEntry before = *store.live();
    // 239 gaps of 10 s make 2,390 s. Readings lost or doubled by an earlier load would be likely
    // to show here or in the sizes around it.
    EXPECT_EQ(before.seconds, 2390.0);

    const std::vector<PerfPoint> second = TestAsync::await(sessions.loadPoints(item));
    ASSERT_EQ(second.size(), 240U);
    // Both ends are checked besides the size, since a list could keep 240 readings and still have
    // shifted in time.
    EXPECT_EQ(second.front().t, liveStart);
    EXPECT_EQ(second.back().t, liveStart + 2'390'000);
    runToEnd({item}, polar);
    ASSERT_TRUE(store.live());
    EXPECT_EQ(store.live()->seconds, before.seconds);
    EXPECT_EQ(store.live()->distanceNm, before.distanceNm);
    EXPECT_EQ(store.live()->pct, before.pct);
    EXPECT_EQ(store.live()->cells.size(), before.cells.size());
    EXPECT_EQ(TestAsync::await(sessions.loadPoints(item)).size(), 240U);
}

struct ProgressFileCase
{
    std::string name;
    QByteArray bytes;
    size_t records;
    // GoogleTest finds this by argument lookup and prints the name of a failing row instead of a
    // dump of its bytes.
    friend void PrintTo(const ProgressFileCase &c, std::ostream *os) { *os << c.name; }
};

class PerfProgressFileTest : public PerfProgressStoreTest, public testing::WithParamInterface<ProgressFileCase>
{
};

TEST_P(PerfProgressFileTest, ReadsTheFileOrStartsEmpty)
{
    const ProgressFileCase &row = GetParam();
    // Written before the first run for this vessel, because it is the run that reads the file.
    ASSERT_TRUE(AtomicFile::write(file(), row.bytes));
    runToEnd({}, polar);
    EXPECT_EQ(store.entries().size(), row.records);
    // Nothing analysed: the file stays as it was.
    EXPECT_EQ(AtomicFile::read(file()), row.bytes);
}

// The smallest record these tests need. Its signature "x" matches no session, which doesn't matter
// because the file test counts all entries, not the visible ones.
QByteArray progressRecordText(const QString &id, double start)
{
    PerfProgressEntry entry;
    entry.id = id;
    entry.title = id;
    entry.start = start;
    entry.polarSig = u"x"_s;
    return PerfCoding::encode(entry);
}

// A file is read whole or not at all: one record of a wrong shape after a good one gives 0
// records, not 1. A repeated id is still readable and ends up as one record.
INSTANTIATE_TEST_SUITE_P(
    Files, PerfProgressFileTest,
    testing::Values(
        ProgressFileCase{"two records", QByteArray("[" + progressRecordText(u"b"_s, 2) + "," + progressRecordText(u"a"_s, 1) + "]"), 2},
        ProgressFileCase{"a repeated id", QByteArray("[" + progressRecordText(u"a"_s, 2) + "," + progressRecordText(u"a"_s, 1) + "]"), 1},
        ProgressFileCase{"truncated", QByteArray("[" + progressRecordText(u"a"_s, 1)).chopped(4), 0},
        ProgressFileCase{"another format", R"({"version":2,"entries":[]})", 0},
        ProgressFileCase{"one record of a wrong shape", QByteArray("[" + progressRecordText(u"a"_s, 1) + R"(,{"id":3}])"), 0},
        ProgressFileCase{"not JSON", "\x89PNG\r\n", 0}),
    [](const testing::TestParamInfo<ProgressFileCase> &info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores here, so "a repeated id" becomes
        // "a_repeated_id". The names must stay distinct after this change. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(PerfProgressRecords, UpsertOrdersAsTheProgressRecordsDo)
{
    std::vector<PerfProgressEntry> plain;
    std::vector<PerfProgressStore::Entry> shared;
    // The steps cover the cases where two orderings could drift apart: equal starts (a, c and e at
    // 5), a known id moving earlier (a from 5 to 3) and one moving later (b from 3 to 9).
    const std::pair<const char *, double> steps[] = {{"a", 5}, {"b", 3}, {"c", 5}, {"a", 3}, {"d", 1}, {"b", 9}, {"e", 5}};
    for (const auto &[id, start] : steps) {
        PerfProgressEntry entry;
        entry.id = QString::fromLatin1(id);
        entry.start = start;
        plain = PerfProgress::upsert(std::move(plain), entry);
        PerfProgressStore::upsert(shared, std::make_shared<const PerfProgressEntry>(entry));
        // An assertion rather than an expectation, because the loop below indexes `shared` by the
        // size of `plain`.
        ASSERT_EQ(shared.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(shared[i]->id, plain[i].id) << id << " at " << i;
    }
}

TEST(PerfProgressRecords, AnOlderRecordIsNotUpToDate)
{
    PerfSessionItem item = progressItem(u"s"_s, 600'000);
    PerfProgressEntry entry;
    entry.id = u"s"_s;
    entry.start = item.start;
    entry.polarSig = u"sig"_s;
    entry.scope = u"period"_s;
    // Present but empty. What counts for being up to date is that the record has a timeline at
    // all, as the reset further down shows.
    entry.timeline = std::vector<PerfProgressMinute>{};
    entry.sourceStart = item.start;
    entry.sourceEnd = item.end;
    EXPECT_TRUE(PerfProgressStore::upToDate(entry, item, u"sig"_s));
    EXPECT_FALSE(PerfProgressStore::upToDate(entry, item, u"other"_s));
    PerfProgressEntry older = entry;
    older.timeline.reset();
    EXPECT_FALSE(PerfProgressStore::upToDate(older, item, u"sig"_s));
    // Restored from the good record first, so that the missing scope is the single difference
    // being tested.
    older = entry;
    older.scope.reset();
    EXPECT_FALSE(PerfProgressStore::upToDate(older, item, u"sig"_s));
}

} // namespace
