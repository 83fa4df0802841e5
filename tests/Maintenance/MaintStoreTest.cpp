// The maintenance store against the stand-in server and a scripted one, in virtual time: the
// cache shown first then the server's log, the stale log kept when the server fails, replies
// that must not replace the log, the write frame's texts, each operation's mirroring, the
// re-read after a ticket is done, a vessel switch in the middle of a request, the busy count,
// ticks of one ticket's material in order, and cache writes that fail.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintStore.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONDecode.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintVocabulary.h"
#include "Shared/CacheFile.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <QCoro/QCoroFuture>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <QtCore/QProcess>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaintStoreNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC

// The arguments go into the JSON as they are, without escaping, so ids and statuses must be plain
// words. items is the inside of the array: left empty it gives []. Tickets are planned unless a
// test says otherwise, because "done" makes the store read the log again.
QByteArray maintTicketJson(const QString &id, const QString &vessel, const QString &status = u"planned"_s,
                           const QString &items = {})
{
    return (u"{\"id\":\"%1\",\"vesselId\":\"%2\",\"title\":\"Vidange\",\"description\":\"\",\"category\":\"engine\","
            "\"priority\":\"normal\",\"status\":\"%3\",\"estimatedHours\":1,\"actualHours\":0,\"estimatedCost\":0,"
            "\"requiredItems\":[%4],\"createdAt\":1,\"updatedAt\":1}"_s)
        .arg(id, vessel, status, items)
        .toUtf8();
}

// All six lists are present, five of them empty, so that the log reads without a skipped record.
// tickets is the inside of its array, one object or several separated by commas.
QByteArray maintLogJson(const QByteArray &tickets)
{
    return "{\"tickets\":[" + tickets
        + "],\"events\":[],\"invoices\":[],\"shoppingItems\":[],\"budgets\":[],\"budgetLines\":[]}";
}

/** Lets the file thread finish what it was asked, and its results come back. */
void maintSettle(StorageRoot &offline)
{
    // An empty job is put on the file thread behind the work already asked for; once its result is
    // back, that work is finished. The storage is a parameter rather than a capture, because a
    // coroutine's frame keeps its parameters but not the lambda's captures.
    TestAsync::await([](StorageRoot &store) -> QCoro::Task<> {
        QFuture<int> done = store.onFileThread([] { return 0; });
        co_await done;
    }(offline));
}

// A file that does not exist gives an empty log, so tests that need the file to be there compare
// its tickets rather than only read it.
MaintSnapshot maintReadCache(const QString &path)
{
    const std::optional<QByteArray> bytes = CacheFile::read(path);
    if (!bytes)
        return {};
    return JSONDecode::record<MaintSnapshot>(*bytes);
}

// The order is kept, so comparing two of these lists also checks which ticket stands first.
std::vector<QString> maintTicketIds(const MaintSnapshot &log)
{
    std::vector<QString> ids;
    for (const MaintTicket &t : log.tickets)
        ids.push_back(t.id);
    return ids;
}

/** The store on a scripted server: every reply is the test's. */
class MaintScriptedTest : public ::testing::Test
{
protected:
    MaintScriptedTest() { EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }

    // Writes to the path the store itself would use, so the next load finds the bytes as its own
    // cache.
    void writeCache(const QString &vessel, const QByteArray &bytes)
    {
        ASSERT_TRUE(CacheFile::write(store.cachePath(vessel), bytes));
    }

    /** Waits until the server has read `count` requests: a delay starts on its clock only then. */
    void awaitRequests(qsizetype count)
    {
        // The count covers all requests since the server started, answered or not, so tests pass a
        // running total. Looking at it before waiting covers a request that has already arrived.
        while (server.requests().size() < count) {
            QSignalSpy received(&server, &ScriptedHttpServer::requestReceived);
            ASSERT_TRUE(received.wait(10'000));
        }
    }

    // The server takes the virtual clock for its delays and the store takes the same one for its
    // time limits, so a single advance() moves both. The declaration order matters: folder comes
    // before offline, and api and offline before the store.
    TestAsync::VirtualTime time{kMaintStoreNow};
    ScriptedHttpServer server{time.clock()};
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline{folder.filePath(u"offline"_s)};
    MaintStore store{api, time.clock(), offline};
};

/** The store on the stand-in server, signed in to the demo account. */
class MaintServerStoreTest : public ::testing::Test
{
protected:
    // The account has two vessels: the first carries the demo log, and the second starts without
    // tickets, so a test can count exactly what it adds.
    MaintServerStoreTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        const PLUser user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword()));
        demoVessel = user.vessels.at(0).id;
        emptyVessel = user.vessels.at(1).id;
    }

    // Replaces the answer to the next count requests of this method on the log's path; after that
    // the server answers normally again.
    void fault(const QString &method, int status, const QString &body, int count = 1)
    {
        server.addFault(DevServerFault(u"/api/v1/account/maintenance"_s)
            .method(method)
            .status(status)
            .body(body)
            .count(count));
    }

    // Reads the log directly, around the store, so that a test can compare what the store holds
    // with what the server really kept.
    [[nodiscard]] MaintSnapshot serverLog(const QString &vessel)
    {
        return TestAsync::await(MaintAPI::fetch(api, vessel));
    }

    TestAsync::VirtualTime time{kMaintStoreNow};
    DevServer server;
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline{folder.filePath(u"offline"_s)};
    MaintStore store{api, time.clock(), offline};
    QString demoVessel;
    QString emptyVessel;
};

} // namespace

// ---- Loading and cache ----

TEST_F(MaintServerStoreTest, ShowsTheCacheFirstThenTheServersLogAndRewritesTheFile)
{
    const QString path = store.cachePath(demoVessel);
    EXPECT_EQ(QFileInfo(path).fileName(), CacheFile::safeName(demoVessel) + u".json"_s);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(offline.directory(u"maintenance"_s)).absolutePath());
    // The cache holds one ticket and the server twelve, so the sizes recorded below tell which of
    // the two was on show.
    ASSERT_TRUE(CacheFile::write(path, maintLogJson(maintTicketJson(u"cached"_s, demoVessel))));

    std::vector<std::size_t> shown;
    // The size is noted at each signal, because after the load only the final log would be visible
    // and the cache's turn would go unseen.
    QObject::connect(&store, &MaintStore::snapshotChanged, [&] { shown.push_back(store.data().tickets.size()); });
    TestAsync::await(store.load(demoVessel));
    maintSettle(offline);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 1u); // the cache, at once
    EXPECT_EQ(shown[1], 12u); // then the server's
    EXPECT_FALSE(store.isStale());
    EXPECT_FALSE(store.isLoading());
    // The age is counted from the server's reply, at the virtual now, and not from the file that
    // was read first.
    EXPECT_EQ(store.cachedAt().toMSecsSinceEpoch(), kMaintStoreNow);
    EXPECT_TRUE(store.error().isEmpty());
    // Compared after maintSettle(), since the file is written on another thread and may lag behind
    // the end of the load.
    EXPECT_EQ(maintReadCache(path), *store.snapshot());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(offline.directory(u"maintenance"_s)).constData(), &info), 0);
    // The mask keeps the permission bits only: the folder can be read, written and entered by its
    // owner and by nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MaintServerStoreTest, KeepsTheCachedLogStaleWhenTheServerFails)
{
    struct StaleCase
    {
        const char *name;
        bool cached;
        int status; // 0: no server at all
        bool stale;
        QString error;
    };
    const StaleCase cases[] = {
        {"offline with a cache", true, 0, true, {}},
        {"offline without a cache", false, 0, false, MaintStore::kUnavailableText},
        {"refused with a message", true, 503, true, u"Base en travaux"_s},
    };
    for (const StaleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The log in memory and the file are both dropped, so that each case starts with only what
        // it sets up itself.
        store.reset();
        CacheFile::remove(store.cachePath(demoVessel));
        if (c.cached) {
            ASSERT_TRUE(CacheFile::write(store.cachePath(demoVessel), maintLogJson(maintTicketJson(u"t1"_s, demoVessel))));
        }
        if (c.status)
            fault(u"GET"_s, c.status, u"{\"error\":\"Base en travaux\"}"_s);
        else
            ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
        TestAsync::await(store.load(demoVessel));
        // Restored at once, since the cases that follow need the server again.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Stale describes a log that is shown, so without a cache it stays false and an error
        // tells the user instead. With a cache an unreachable server is not an error, the stale
        // mark says enough, while a refusal's own message is still shown.
        EXPECT_EQ(store.isStale(), c.stale);
        EXPECT_EQ(store.error(), c.error);
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(store.hasSnapshot(), c.cached);
    }
}

TEST_F(MaintScriptedTest, RepliesThatAreNotThisVesselsLogNeverReplaceIt)
{
    const QByteArray cached = maintLogJson(maintTicketJson(u"mine"_s, u"v1"_s));
    // Both replies come with status 200, so the status alone does not make a reply acceptable. The
    // first holds a ticket of v2. The second holds a ticket with nothing but its id, which leaves
    // no record that can be read.
    const QByteArray replies[] = {
        maintLogJson(maintTicketJson(u"theirs"_s, u"v2"_s)),  // another vessel's
        "{\"tickets\":[{\"id\":\"broken\"}],\"events\":[]}", // nothing readable in it
    };
    for (const QByteArray &reply : replies) {
        store.reset();
        writeCache(u"v1"_s, cached);
        server.enqueue(ScriptedReply::json(200, reply));
        TestAsync::await(store.load(u"v1"_s));
        maintSettle(offline);
        EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"mine"_s});
        EXPECT_TRUE(store.isStale());
        EXPECT_EQ(store.error(), u"Réponse inattendue du serveur."_s);
        // The file is compared byte for byte: a rejected reply must not reach the disk either, or
        // the next start would lose the good log.
        EXPECT_EQ(CacheFile::read(store.cachePath(u"v1"_s)).value_or(QByteArray()), cached);
    }
}

TEST_F(MaintScriptedTest, ACacheThatDoesNotReadIsSetAsideNotOverwritten)
{
    // 60 bytes end inside the first ticket, so the text is broken JSON and not merely a shorter
    // log.
    const QByteArray truncated = maintLogJson(maintTicketJson(u"t1"_s, u"v1"_s)).left(60);
    writeCache(u"v1"_s, truncated);
    server.enqueue(ScriptedReply::json(200, maintLogJson(maintTicketJson(u"t2"_s, u"v1"_s))));
    TestAsync::await(store.load(u"v1"_s));
    maintSettle(offline);
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t2"_s});
    const QDir dir(offline.directory(u"maintenance"_s));
    // The suffix after "unreadable-" varies, hence the pattern. Exactly one such file must exist,
    // and it keeps the original bytes, while the server's log takes the usual name.
    const QStringList aside = dir.entryList({CacheFile::safeName(u"v1"_s) + u".json.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(CacheFile::read(dir.filePath(aside[0])).value_or(QByteArray()), truncated);
    EXPECT_EQ(maintTicketIds(maintReadCache(store.cachePath(u"v1"_s))), std::vector<QString>{u"t2"_s});
}

TEST_F(MaintScriptedTest, AnIdThatIsNoFileNameIsCachedUnderItsSafeName)
{
    const QString id = u"a/b 1"_s;
    EXPECT_EQ(QFileInfo(store.cachePath(id)).fileName(), CacheFile::safeName(id) + u".json"_s);
    // A slash left in the name would point into a subfolder, outside the flat list of cache files.
    EXPECT_FALSE(QFileInfo(store.cachePath(id)).fileName().contains(u'/'));
}

TEST_F(MaintScriptedTest, AServerThatAnswersLateIsWaitedForAndOneThatNeverDoesTimesOut)
{
    ScriptedReply late = ScriptedReply::json(200, maintLogJson(maintTicketJson(u"t1"_s, u"v1"_s)));
    // Just inside the time the client waits, which ends between these 19.9 s and the 21 s used
    // further down.
    late.delay = 19'900ms;
    server.enqueue(late);
    // The task starts running when it is called, so the request goes out while the test keeps
    // control of the clock.
    QCoro::Task<> loading = store.load(u"v1"_s);
    // Without this wait the clock could move before the server has read the request, and the delay
    // would then start too late to be over.
    awaitRequests(1);
    time.advance(19'900ms);
    TestAsync::await(std::move(loading));
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t1"_s});

    server.enqueue(ScriptedReply::stall());
    QCoro::Task<> refreshing = store.load(u"v1"_s);
    EXPECT_TRUE(store.isLoading());
    awaitRequests(2);
    // Past the client's limit: the load must end by itself, although the server has sent nothing
    // and the connection is still open.
    time.advance(21s);
    TestAsync::await(std::move(refreshing));
    EXPECT_FALSE(store.isLoading());
    EXPECT_TRUE(store.isStale());
    EXPECT_TRUE(store.error().isEmpty()); // the log stays shown, marked stale
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t1"_s});
}

TEST_F(MaintScriptedTest, ReplysAfterAVesselSwitchOrASignOutNeverLand)
{
    // The log of v1 and the accepted ticket take 5 s, and the log of v2 is answered at once. That
    // lets the test place a vessel switch, then a sign-out, between a request and its reply.
    server.setResponder([](const RecordedRequest &request) {
        ScriptedReply reply;
        if (request.target.contains("vesselId=v1")) {
            reply = ScriptedReply::json(200, maintLogJson(maintTicketJson(u"old"_s, u"v1"_s)));
            reply.delay = 5s;
        } else if (request.method == "POST") {
            reply = ScriptedReply::json(201, "{\"ticket\":" + maintTicketJson(u"late"_s, u"v2"_s) + "}");
            reply.delay = 5s;
        } else {
            reply = ScriptedReply::json(200, maintLogJson(maintTicketJson(u"new"_s, u"v2"_s)));
        }
        return reply;
    });
    QCoro::Task<> first = store.load(u"v1"_s);
    awaitRequests(1);
    // v2 is loaded completely while the clock stands still, so the reply for v1 is still to come
    // when v2's log is on show.
    TestAsync::await(store.load(u"v2"_s));
    // Past the 5 s delay: the reply for v1 arrives now, for a vessel that is no longer the current
    // one.
    time.advance(6s);
    TestAsync::await(std::move(first));
    EXPECT_EQ(store.vesselId(), u"v2"_s);
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"new"_s});

    // A write under way at sign-out: its reply goes nowhere.
    QCoro::Task<bool> saving = store.saveTicket(std::nullopt, {{u"title"_s, JSONValue(u"Vidange"_s)}});
    // Third in all: the two loads, then the ticket. The server must have the write before reset(),
    // otherwise no late reply would be tested.
    awaitRequests(3);
    store.reset();
    time.advance(6s);
    // The server accepted the ticket, but the caller is told false, because nothing was kept after
    // the sign-out. No error is set either, as there is no one left to read it.
    EXPECT_FALSE(TestAsync::await(std::move(saving)));
    maintSettle(offline);
    EXPECT_FALSE(store.hasSnapshot());
    EXPECT_TRUE(store.error().isEmpty());
    EXPECT_EQ(maintTicketIds(maintReadCache(store.cachePath(u"v2"_s))), std::vector<QString>{u"new"_s});
    // An empty list here means that no file was written: the late log of v1 is dropped from the
    // disk as well as from the screen.
    EXPECT_EQ(maintTicketIds(maintReadCache(store.cachePath(u"v1"_s))), std::vector<QString>{});
}

TEST_F(MaintScriptedTest, BusyLastsUntilTheLastWriteThatShowsItEnds)
{
    TestAsync::await(store.load(u"v1"_s)); // answered 404: no log, a vessel all the same
    int answered = 0;
    server.setResponder([&answered](const RecordedRequest &) {
        ++answered;
        ScriptedReply reply = ScriptedReply::json(
            201, "{\"ticket\":" + maintTicketJson(u"t"_s + QString::number(answered), u"v1"_s) + "}");
        // Both delays run from the same virtual moment: the first reply is due at 1 s and the
        // second at 2 s.
        reply.delay = answered == 1 ? 1s : 2s;
        return reply;
    });
    QCoro::Task<bool> one = store.saveTicket(std::nullopt, {});
    QCoro::Task<bool> two = store.saveTicket(std::nullopt, {});
    EXPECT_TRUE(store.busy());
    // The load and the two saves. Both writes must have arrived before the clock moves for their
    // delays to overlap.
    awaitRequests(3);
    time.advance(1s);
    EXPECT_TRUE(TestAsync::await(std::move(one)));
    // One write has ended and one still runs, so busy() has to count the writes. A plain flag
    // would have been lowered by the first to end.
    EXPECT_TRUE(store.busy());
    time.advance(1s);
    EXPECT_TRUE(TestAsync::await(std::move(two)));
    EXPECT_FALSE(store.busy());
    EXPECT_EQ(store.data().tickets.size(), 2u);
}

TEST_F(MaintScriptedTest, AFailedCacheWriteIsShownAndWrittenAgainAtTheNextChange)
{
    // The writer reports a full disk and writes nothing, which reproduces the failure without
    // filling one.
    store.setFileWriter([](const QString &, const QByteArray &, AtomicFile::WriteError *error) {
        *error = AtomicFile::WriteError::DiskFull;
        return false;
    });
    server.enqueue(ScriptedReply::json(200, maintLogJson(maintTicketJson(u"t1"_s, u"v1"_s))));
    TestAsync::await(store.load(u"v1"_s));
    maintSettle(offline);
    EXPECT_EQ(store.saveError(), AtomicFile::kDiskFullText);
    // The server's log stays in memory and on screen; only its copy on disk failed, and that has
    // an error of its own, apart from error().
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t1"_s});
    EXPECT_FALSE(QFileInfo::exists(store.cachePath(u"v1"_s)));

    store.setFileWriter([](const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error) {
        return AtomicFile::write(path, bytes, error);
    });
    // No retry is asked for. The next accepted change writes the whole log, so t1, missed by the
    // failed write, reaches the file together with t2.
    server.enqueue(ScriptedReply::json(201, "{\"ticket\":" + maintTicketJson(u"t2"_s, u"v1"_s) + "}"));
    EXPECT_TRUE(TestAsync::await(store.saveTicket(std::nullopt, {})));
    maintSettle(offline);
    EXPECT_TRUE(store.saveError().isEmpty());
    EXPECT_EQ(maintTicketIds(maintReadCache(store.cachePath(u"v1"_s))), (std::vector<QString>{u"t2"_s, u"t1"_s}));
}

// ---- The write frame ----

TEST_F(MaintScriptedTest, TheWriteFrameTellsEachFailureInFrench)
{
    // Without a vessel nothing is sent and nothing shown.
    EXPECT_FALSE(TestAsync::await(store.saveTicket(std::nullopt, {})));
    EXPECT_TRUE(store.error().isEmpty());
    EXPECT_EQ(server.requests().size(), 0);

    // Nothing is scripted for this load, so the server answers 404: the store has a vessel and can
    // send writes, but it holds no log.
    TestAsync::await(store.load(u"v1"_s));
    struct FrameCase
    {
        ScriptedReply reply;
        QString error;
    };
    // A message from the server is shown as it is. A refusal without one, or a 201 whose ticket
    // cannot be read, gives the text of the attempted action. A connection closed without an
    // answer is told as a missing network.
    const FrameCase cases[] = {
        {ScriptedReply::json(400, "{\"error\":\"Titre manquant.\"}"), u"Titre manquant."_s},
        {ScriptedReply::json(403, "{}"), u"Impossible d’enregistrer le ticket."_s},
        {ScriptedReply::json(404, "{}"), u"Impossible d’enregistrer le ticket."_s},
        {ScriptedReply::json(201, "{\"ticket\":{}}"), u"Impossible d’enregistrer le ticket."_s},
        {ScriptedReply::close(), u"Aucune connexion réseau."_s},
    };
    for (const FrameCase &c : cases) {
        // Cleared for each case, so that the text found after the call comes from that call.
        store.setError({});
        server.enqueue(c.reply);
        if (c.reply.action == ScriptedReply::Action::Close)
            server.enqueue(c.reply); // the client may resend once on a new connection
        EXPECT_FALSE(TestAsync::await(store.saveTicket(std::nullopt, {})));
        EXPECT_EQ(store.error(), c.error);
        EXPECT_FALSE(store.busy());
        // A failed write must not create a log; an empty one would look as if the vessel had no
        // records.
        EXPECT_FALSE(store.hasSnapshot());
    }
    // The budgets check their amount before anything else.
    const std::size_t sent = server.requests().size();
    // One cent outside each end of the accepted range, which goes from 0 to kMaxCents. The request
    // count below shows that such an amount is refused before anything is sent.
    for (MaintMoney amount : {MaintMoney::fromCents(-1), MaintMoney::fromCents(MaintMoney::kMaxCents + 1)}) {
        EXPECT_FALSE(TestAsync::await(store.saveBudget(2026, amount)));
        EXPECT_EQ(store.error(), MaintStore::kBudgetAmountText);
    }
    EXPECT_EQ(server.requests().size(), sent);
}

// ---- Operations against the stand-in server ----

TEST_F(MaintServerStoreTest, EachOperationMirrorsTheServersReply)
{
    TestAsync::await(store.load(demoVessel));
    // A copy taken before the changes; later checks use it for the sizes and for the original
    // hours and material.
    const MaintSnapshot before = store.data();
    // The result is used without a check against end(), so the demo log must hold a planned ticket
    // that needs material.
    const MaintTicket planned = *std::find_if(before.tickets.begin(), before.tickets.end(), [](const MaintTicket &t) {
        return t.status == MaintStatus::planned && !t.requiredItems.empty();
    });

    // A new planned ticket goes first.
    ASSERT_TRUE(TestAsync::await(store.saveTicket(
        std::nullopt, {{u"title"_s, JSONValue(u"Anodes"_s)}, {u"status"_s, JSONValue(u"planned"_s)},
                       {u"category"_s, JSONValue(u"hull"_s)}, {u"priority"_s, JSONValue(u"high"_s)}})));
    const MaintTicket created = store.data().tickets.front();
    EXPECT_EQ(created.title, u"Anodes"_s);
    // Exactly one more: the accepted ticket is added once and replaces none of the others.
    EXPECT_EQ(store.data().tickets.size(), before.tickets.size() + 1);

    // Reprioritised, advanced: replaced where it stood.
    TestAsync::await(store.reprioritize(created, MaintPriority::critical));
    EXPECT_EQ(store.data().tickets.front().priority, MaintPriority::critical);
    // The ticket is taken from the store again, since created still has the priority and status it
    // was saved with.
    TestAsync::await(store.advance(store.data().tickets.front()));
    EXPECT_EQ(store.data().tickets.front().status, MaintStatus::inProgress);

    // An intervention that closes it: first in the journal, the ticket done at "now" with its hours.
    ASSERT_TRUE(TestAsync::await(store.saveEvent(
        std::nullopt,
        {{u"title"_s, JSONValue(u"Anodes changées"_s)}, {u"ticketId"_s, JSONValue(created.id)},
         {u"category"_s, JSONValue(u"hull"_s)}, {u"laborHours"_s, JSONValue(2.5)}, {u"cost"_s, JSONValue(40.0)},
         {u"performedAt"_s, JSONValue(double(kMaintStoreNow))}},
        true)));
    EXPECT_EQ(store.data().events.front().title, u"Anodes changées"_s);
    // The intervention and its ticket change from one reply: the ticket is closed without a second
    // call by the test, and its place in the list does not move.
    const MaintTicket closed = store.data().tickets.front();
    EXPECT_EQ(closed.status, MaintStatus::done);
    EXPECT_EQ(closed.completedAt, double(kMaintStoreNow));
    EXPECT_EQ(closed.updatedAt, double(kMaintStoreNow));
    // The 2.5 hours of the intervention are added to the ticket's own; they do not replace them.
    EXPECT_DOUBLE_EQ(closed.actualHours, created.actualHours + 2.5);

    // Ticks of two items sent at once both hold, in order, each from the last accepted list.
    ASSERT_GE(planned.requiredItems.size(), 1u);
    // The same outdated copy goes to all the calls below. If each change were built from it, a
    // later one would undo an earlier one, so the store has to start from the list it last
    // accepted.
    MaintTicket stale = planned;
    // The three calls start before any is awaited. Item 0 is ticked, unticked and ticked again, so
    // it ends ticked only if they are applied in the order of the calls.
    QCoro::Task<> tickOne = store.setRequiredItem(stale, stale.requiredItems[0], true);
    QCoro::Task<> untickOne = store.setRequiredItem(stale, stale.requiredItems[0], false);
    QCoro::Task<> tickAgain = store.setRequiredItem(stale, stale.requiredItems[0], true);
    TestAsync::await(std::move(tickOne));
    TestAsync::await(std::move(untickOne));
    TestAsync::await(std::move(tickAgain));
    if (planned.requiredItems.size() > 1) {
        QCoro::Task<> a = store.setRequiredItem(stale, stale.requiredItems[1], true);
        QCoro::Task<> b = store.setRequiredItem(stale, stale.requiredItems[0], false);
        TestAsync::await(std::move(a));
        TestAsync::await(std::move(b));
    }
    const auto onServer = [&](const QString &id) {
        const MaintSnapshot log = serverLog(demoVessel);
        return *std::find_if(log.tickets.begin(), log.tickets.end(), [&](const MaintTicket &t) { return t.id == id; });
    };
    const MaintTicket ticked = onServer(planned.id);
    // With a single item the last call was the third tick, hence true. With more, the second round
    // unticked item 0 while ticking item 1, hence false.
    EXPECT_EQ(ticked.requiredItems[0].acquired, planned.requiredItems.size() <= 1);
    if (planned.requiredItems.size() > 1) {
        EXPECT_TRUE(ticked.requiredItems[1].acquired);
    }
    // The whole record is compared, not only the ticks: the store must hold the ticket just as the
    // server returned it.
    EXPECT_EQ(ticked, *std::find_if(store.data().tickets.begin(), store.data().tickets.end(),
                                    [&](const MaintTicket &t) { return t.id == planned.id; }));

    // Shopping: added first with no ticket, ticked, deleted.
    ASSERT_TRUE(TestAsync::await(store.addShoppingItem(u"Manille"_s, u""_s, u""_s, std::nullopt)));
    const MaintShoppingItem item = store.data().shoppingItems.front();
    EXPECT_EQ(item.name, u"Manille"_s);
    // The item was added with no ticket, and it must come back with none rather than with an empty
    // id.
    EXPECT_FALSE(item.ticketId);
    TestAsync::await(store.updateShoppingItem(item, {{u"acquired"_s, JSONValue(true)}}));
    EXPECT_TRUE(store.data().shoppingItems.front().acquired);
    TestAsync::await(store.deleteShoppingItem(item.id));
    // Another item must follow the deleted one for front() to be valid, so the demo shopping list
    // cannot be empty.
    EXPECT_NE(store.data().shoppingItems.front().id, item.id);

    // Budgets: the year's row replaced and put first; 0 is a valid amount.
    const int year = int(before.budgets.front().year);
    ASSERT_TRUE(TestAsync::await(store.saveBudget(year, 0_ct)));
    // The year already had a budget, so the number of rows is unchanged; a second row for the same
    // year would make the total ambiguous.
    EXPECT_EQ(store.data().budgets.size(), before.budgets.size());
    EXPECT_EQ(store.data().budgets.front().amount, 0_ct);
    ASSERT_TRUE(TestAsync::await(store.saveBudgetLine(year, MaintExpenseFamily::port, 1234'00_ct)));
    // The same holds for a line, identified by its year and family: the demo log already has one
    // for the port.
    EXPECT_EQ(store.data().budgetLines.size(), before.budgetLines.size());
    EXPECT_EQ(store.data().budgetLines.front().family, MaintExpenseFamily::port);
    EXPECT_EQ(store.data().budgetLines.front().amount, 1234'00_ct);

    // An invoice with its document: the upload's address goes into it.
    QByteArray pdf = "%PDF-1.4\n";
    pdf += QByteArray(600, 'x');
    // The invoice is sent with an empty address and a document beside it. The store uploads the
    // document first, then puts the address it receives into the invoice.
    ASSERT_TRUE(TestAsync::await(store.saveInvoice(
        std::nullopt,
        {{u"vendor"_s, JSONValue(u"Voilerie du port"_s)}, {u"amount"_s, JSONValue(120.0)},
         {u"invoiceDate"_s, JSONValue(u"2026-01-01"_s)}, {u"documentUrl"_s, JSONValue(u""_s)},
         {u"category"_s, JSONValue(u"sails"_s)}, {u"family"_s, JSONValue(u"maintenance"_s)}},
        MaintStore::Document{pdf, u"application/pdf"_s, {}})));
    const MaintInvoice invoice = store.data().invoices.front();
    EXPECT_EQ(invoice.vendor, u"Voilerie du port"_s);
    EXPECT_FALSE(invoice.documentUrl.isEmpty());
    TestAsync::await(store.deleteInvoice(invoice.id));
    TestAsync::await(store.deleteEvent(store.data().events.front().id));
    TestAsync::await(store.deleteTicket(created.id));
    EXPECT_TRUE(store.error().isEmpty());

    // The store holds the records the server holds, and the cache what the store holds.
    maintSettle(offline);
    const MaintSnapshot server = serverLog(demoVessel);
    // Sets leave the order out of the comparison: the store puts new records first, which need not
    // be the server's order.
    const auto ids = [](const auto &list) {
        std::set<QString> kept;
        for (const auto &record : list)
            kept.insert(record.id);
        return kept;
    };
    EXPECT_EQ(ids(store.data().tickets), ids(server.tickets));
    EXPECT_EQ(ids(store.data().events), ids(server.events));
    EXPECT_EQ(ids(store.data().invoices), ids(server.invoices));
    EXPECT_EQ(ids(store.data().shoppingItems), ids(server.shoppingItems));
    // The file is compared in full with the store, order included, since it is what the next start
    // will show.
    EXPECT_EQ(maintReadCache(store.cachePath(demoVessel)), store.data());
}

TEST_F(MaintServerStoreTest, ATicketThatBecomesDoneReadsTheLogAgainAndCountsAsSavedWhenThatFails)
{
    TestAsync::await(store.load(emptyVessel));
    // Done at creation: the log is read again.
    ASSERT_TRUE(TestAsync::await(
        store.saveTicket(std::nullopt, {{u"title"_s, JSONValue(u"Gréement vérifié"_s)}, {u"status"_s, JSONValue(u"done"_s)}})));
    // Full equality, as the store has replaced its log with the server's instead of only adding
    // the ticket.
    EXPECT_EQ(store.data(), serverLog(emptyVessel));
    EXPECT_FALSE(store.isStale());

    // The re-read fails: the accepted ticket is mirrored, the log marked stale, and no second save is needed.
    fault(u"GET"_s, 503, u"{\"error\":\"Indisponible\"}"_s);
    ASSERT_TRUE(TestAsync::await(
        store.saveTicket(std::nullopt, {{u"title"_s, JSONValue(u"Winchs graissés"_s)}, {u"status"_s, JSONValue(u"done"_s)}})));
    EXPECT_EQ(store.data().tickets.front().title, u"Winchs graissés"_s);
    EXPECT_TRUE(store.isStale());
    EXPECT_TRUE(store.error().isEmpty());
    // Exactly two, one per call: the failed re-read did not make the store send the ticket again.
    EXPECT_EQ(serverLog(emptyVessel).tickets.size(), 2u);

    // Inline to done: the completion time sent is "now", and the log is read again.
    ASSERT_TRUE(TestAsync::await(
        store.saveTicket(std::nullopt, {{u"title"_s, JSONValue(u"Pompe de cale"_s)}, {u"status"_s, JSONValue(u"in_progress"_s)}})));
    const MaintTicket running = store.data().tickets.front();
    TestAsync::await(store.updateTicketInline(running, {{u"status"_s, JSONValue(u"done"_s)}}));
    // The mark left by the failed re-read above goes away with this successful one.
    EXPECT_FALSE(store.isStale());
    EXPECT_EQ(store.data().tickets.front().completedAt, double(kMaintStoreNow));
    EXPECT_EQ(store.data(), serverLog(emptyVessel));
}

TEST_F(MaintScriptedTest, AHugeCacheFileIsSetAsideUnread)
{
    QFile huge(store.cachePath(u"v1"_s));
    // The folder has to be made first, since opening a file for writing does not create its parent
    // folders.
    ASSERT_TRUE(AtomicFile::makeFolder(offline.directory(u"maintenance"_s)));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 100 × 1024 × 1024 = 104,857,600 bytes, which the store must turn down by size rather than
    // read into memory.
    ASSERT_TRUE(huge.resize(100LL * 1024 * 1024)); // sparse: nothing of it is held by the disk
    huge.close();
    TestAsync::await(store.load(u"v1"_s));
    EXPECT_FALSE(store.hasSnapshot());
    EXPECT_EQ(store.error(), u"Ressource introuvable."_s); // the scripted server's 404
    const QDir dir(offline.directory(u"maintenance"_s));
    // The file is renamed like one that does not read, so it is kept, and the usual name is free
    // for the next good log.
    EXPECT_EQ(dir.entryList({CacheFile::safeName(u"v1"_s) + u".json.unreadable-*"_s}, QDir::Files).size(), 1);
}

TEST_F(MaintScriptedTest, AWriteBeforeAnyLogCreatesOneAndSignOutForgetsItButNotItsFile)
{
    TestAsync::await(store.load(u"v1"_s)); // 404: no log
    server.enqueue(ScriptedReply::json(201, "{\"ticket\":" + maintTicketJson(u"t1"_s, u"v1"_s) + "}"));
    EXPECT_TRUE(TestAsync::await(store.saveTicket(std::nullopt, {})));
    maintSettle(offline);
    // With no log to add to, the store starts one that holds only the accepted ticket, its other
    // lists empty, and writes it to disk.
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t1"_s});
    EXPECT_TRUE(store.data().events.empty());

    store.reset();
    EXPECT_TRUE(store.vesselId().isEmpty());
    EXPECT_FALSE(store.hasSnapshot());
    // Two closed connections, because the client may send the request again once. With only one,
    // the second attempt would be answered 404 and end in another way.
    server.enqueue(ScriptedReply::close());
    server.enqueue(ScriptedReply::close());
    TestAsync::await(store.load(u"v1"_s));
    EXPECT_EQ(maintTicketIds(store.data()), std::vector<QString>{u"t1"_s}); // read again from its file
    // The log comes from the file and the server did not confirm it, hence the stale mark.
    EXPECT_TRUE(store.isStale());
}

TEST_F(MaintScriptedTest, TicketChangesSendTheirCompletionAndReadTheLogAgainOnlyWhenDone)
{
    TestAsync::await(store.load(u"v1"_s));
    // The reply says "done" whatever status was sent. The re-reads counted below therefore follow
    // what the call asked for, and not what the server returned.
    server.setResponder([](const RecordedRequest &request) {
        if (request.method == "GET")
            return ScriptedReply::json(200, maintLogJson(maintTicketJson(u"t1"_s, u"v1"_s, u"done"_s)));
        return ScriptedReply::json(200, "{\"ticket\":" + maintTicketJson(u"t1"_s, u"v1"_s, u"done"_s) + "}");
    });
    const QByteArray base = maintTicketJson(u"t1"_s, u"v1"_s);
    // The base ticket is planned and has no completion time. The two variants differ from it in
    // status, and one has the completion time 42, easy to tell from the virtual now.
    MaintTicket running = JSONDecode::record<MaintTicket>(base);
    running.status = MaintStatus::inProgress;
    MaintTicket completed = running;
    completed.status = MaintStatus::done;
    completed.completedAt = 42;
    struct InlineCase
    {
        const char *name;
        MaintTicket ticket;
        QString status;
        // Qt returns an undefined value for a key that is absent, so one comparison tells apart a
        // number, an explicit null and nothing sent.
        QJsonValue completedAt; // undefined: not sent
        bool reread;
    };
    // Entering done sends the current time and reads the log again. Staying done keeps the first
    // completion, 42. Leaving done sends null to erase it. An unknown word goes out alone, without
    // a completion time.
    const InlineCase cases[] = {
        {"to done, no completion yet", running, u"done"_s, double(kMaintStoreNow), true},
        {"already done, stays done", completed, u"done"_s, 42.0, false},
        {"back to planned", completed, u"planned"_s, QJsonValue::Null, false},
        {"not a status word", running, u"finished"_s, QJsonValue::Undefined, false},
    };
    for (const InlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        TestAsync::await(store.updateTicketInline(c.ticket, {{u"status"_s, JSONValue(c.status)}}));
        ASSERT_GE(server.requests().size(), before + 1);
        // before is the number of requests sent earlier, so it is also the index of the first
        // request of this call, the change itself. A re-read, if there is one, comes after it.
        const QJsonObject body = QJsonDocument::fromJson(server.requests()[before].body).object();
        EXPECT_EQ(body.value(u"status"_s).toString(), c.status);
        EXPECT_EQ(body.value(u"completedAt"_s), c.completedAt);
        EXPECT_EQ(server.requests().size() - before, c.reread ? 2 : 1);
    }
    // advance() from done goes back to backlog; reprioritize() to the same priority sends nothing.
    const qsizetype sent = server.requests().size();
    TestAsync::await(store.reprioritize(running, running.priority));
    EXPECT_EQ(server.requests().size(), sent);
    TestAsync::await(store.advance(completed));
    // The steps form a circle: advancing a finished ticket brings it back to the backlog.
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().back().body).object().value(u"status"_s), u"backlog"_s);
}

TEST_F(MaintScriptedTest, InterventionsAndInvoicesSendWhatTheirKindNeeds)
{
    TestAsync::await(store.load(u"v1"_s));
    const QByteArray event = R"({"event":{"id":"e1","vesselId":"v1","title":"Vidange","category":"engine",)"
                             R"("performedAt":1,"laborHours":1,"cost":0,"notes":"","createdAt":1}})";
    server.setResponder([&event](const RecordedRequest &request) {
        // Uploads are tested first and answered with the document's address; invoices come next,
        // and what remains is taken for an intervention.
        if (request.target.contains("/documents"))
            return ScriptedReply::json(201, R"({"document":{"url":"/api/v1/account/maintenance/documents/d1"}})");
        if (request.target.contains("/invoices"))
            return ScriptedReply::json(201, R"({"invoice":{"id":"i1","vesselId":"v1","vendor":"Voilerie","invoiceNumber":"",)"
                                            R"("invoiceDate":"2026-01-01","category":"sails","amount":10,"family":"other",)"
                                            R"("documentUrl":"/api/v1/account/maintenance/documents/d1","notes":"","createdAt":1}})");
        return ScriptedReply::json(201, event);
    });
    EXPECT_TRUE(TestAsync::await(store.saveEvent(std::nullopt, {{u"title"_s, JSONValue(u"Vidange"_s)}}, false)));
    // For a new intervention the choice is sent even when it is false, so the server does not have
    // to assume one.
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().back().body).object().value(u"completeTicket"_s), false);
    EXPECT_TRUE(TestAsync::await(store.saveEvent(u"e1"_s, {{u"title"_s, JSONValue(u"Vidange"_s)}}, true)));
    // The flag was true in the call, yet the key is left out: closing the ticket goes with
    // recording an intervention, and this one is being edited.
    EXPECT_FALSE(QJsonDocument::fromJson(server.requests().back().body).object().contains(u"completeTicket"_s));
    // Both replies carry the id e1, so the second replaces the first instead of adding a line to
    // the journal.
    EXPECT_EQ(store.data().events.size(), 1u); // replaced where it stood

    const qsizetype before = server.requests().size();
    EXPECT_TRUE(TestAsync::await(store.saveInvoice(std::nullopt, {{u"documentUrl"_s, JSONValue(u""_s)}},
                                                   MaintStore::Document{"%PDF-1.4", u"application/pdf"_s, {}})));
    // The upload comes first and the invoice second, because the invoice's body has to contain the
    // address that the upload returns.
    ASSERT_EQ(server.requests().size(), before + 2);
    EXPECT_TRUE(server.requests()[before].target.contains("/documents"));
    EXPECT_EQ(QJsonDocument::fromJson(server.requests()[before + 1].body).object().value(u"documentUrl"_s),
              u"/api/v1/account/maintenance/documents/d1"_s);
    EXPECT_EQ(store.data().invoices.front().id, u"i1"_s);
}

TEST_F(MaintServerStoreTest, AKillDuringACacheWriteLeavesTheOldCacheReadable)
{
    QTemporaryDir root;
    // A folder of its own, handed to the driver process as well, so that both use the same cache
    // file.
    StorageRoot rootStore(root.path());
    MaintStore first(api, time.clock(), rootStore);
    TestAsync::await(first.load(demoVessel));
    maintSettle(rootStore);
    const QString cache = first.cachePath(demoVessel);
    // The starting point: a complete file exists before the first kill, so there is something that
    // could be damaged.
    ASSERT_EQ(maintReadCache(cache).tickets.size(), 12u);
    for (int kill = 0; kill < 6; ++kill) {
        SCOPED_TRACE(kill);
        QProcess driver;
        driver.start(QStringLiteral(PLK_MAINT_KILL_DRIVER_PATH), {server.baseUrl().toString(), server.demoEmail(), root.path()});
        // The address, the account and the folder are arguments; the password goes through
        // standard input as one line, and closing the channel marks its end.
        driver.write(server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        // Killed after a varying number of saves, wherever the next one's cache write has got to.
        const int saves = 1 + kill % 3;
        int seen = 0;
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            while (driver.canReadLine()) {
                if (driver.readLine().startsWith("saved "))
                    ++seen;
            }
            // Also ends when the driver stops by itself, so that a failed start is reported with
            // its error output instead of waiting for the full time.
            return seen >= saves || driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        // The process must still be running, otherwise the kill would interrupt nothing and the
        // round would prove nothing.
        ASSERT_EQ(driver.state(), QProcess::Running) << driver.readAllStandardError().constData();
        ::kill(pid_t(driver.processId()), SIGKILL);
        // The file is read only once the process has ended, when it can no longer change under the
        // reader.
        ASSERT_TRUE(driver.waitForFinished(10'000));

        const MaintSnapshot left = maintReadCache(cache);

        // No record is lost in reading. A file cut short by the kill would have given fewer
        // tickets or none, while a whole one, from before or after the last save, gives 12.
        EXPECT_EQ(left.skipped, 0u);
        EXPECT_EQ(left.tickets.size(), 12u); // a whole log, the old one or the new one
    }
}

TEST_F(MaintServerStoreTest, TheCacheTextDecodesAsTheRecordsOwnEncoding)
{
    MaintSnapshot log = serverLog(demoVessel);
    ASSERT_FALSE(log.tickets.empty());
    // These three cover what the demo log may not show: a fraction in a time, an optional text
    // that is set and an optional number that is absent.
    log.tickets.front().completedAt = 1.5;
    log.tickets.front().dueDate = u"2026-02-01"_s;
    log.tickets.back().dueEngineHours.reset();
    const QByteArray text = MaintStore::encodeCache(log);
    // The text is checked twice: read back into records it gives an equal log, and read as plain
    // JSON it has the same keys and values as toJSON().
    EXPECT_EQ(JSONDecode::record<MaintSnapshot>(text), log);
    EXPECT_EQ(JSONDecode::decode<JSONValue>(text), log.toJSON());
    // JSON has no way to write infinity, so the whole encoding is refused and comes back empty,
    // and one such number cannot damage the saved log.
    log.tickets.front().estimatedHours = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(MaintStore::encodeCache(log).isEmpty()); // never a file that would read as "null"
}
