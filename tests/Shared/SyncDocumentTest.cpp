// The generic revisioned document against the devserver, and against a scripted server where
// the order of replies matters: a change that has not reached the server survives pulls,
// restarts, conflict loops, concurrent saves and a cache that cannot be written.

#include "SyncAccount.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"
#include "Shared/SyncDocument.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/** Unites two objects, the value being sent winning on a shared key. */
JSONValue unite(const JSONValue &pushing, const JSONValue &server)
{
    JSONValue::Object members = server.asObject() ? *server.asObject() : JSONValue::Object{};
    if (pushing.asObject()) {
        for (const auto &[key, value] : *pushing.asObject())
            members.insert_or_assign(key, value);
    }
    return JSONValue(std::move(members));
}

class SyncDocumentTest : public ::testing::Test
{
protected:
    std::unique_ptr<SyncDocument> makeDocument(SyncAccount &account, const QString &folder)
    {
        auto document = std::make_unique<SyncDocument>(QStringLiteral("ui_state"), account.client(),
                                                       CacheFile::dataFolder(folder));
        document->setMerge(unite);
        return document;
    }

    void failPuts(int status, int count)
    {
        server.addFault(DevServerFault(QStringLiteral("/api/v1/account/sync/ui_state"))
            .method(QStringLiteral("PUT"))
            .status(status)
            .body(QStringLiteral(R"({"error":"Indisponible."})"))
            .count(count));
    }

    static void settle(SyncDocument &document)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !document.isSyncing(); }));
    }

    DevServer server;
    SyncAccount account{server};
};

} // namespace

TEST_F(SyncDocumentTest, APendingChangeIsMergedByAPullAndSentAgain)
{
    SyncAccount other(server);
    auto mine = makeDocument(account, QStringLiteral("sync-mine"));
    auto theirs = makeDocument(other, QStringLiteral("sync-theirs"));

    failPuts(503, 1);
    mine->save(JSONValue::object({{"layout", "compact"}}));
    settle(*mine);
    ASSERT_TRUE(mine->pendingUpload());

    theirs->save(JSONValue::object({{"panel", "vent"}}));
    settle(*theirs);
    ASSERT_FALSE(theirs->pendingUpload());

    failPuts(503, 1); // still down for the push that opens the pull
    TestAsync::await(mine->pull());
    EXPECT_TRUE(mine->pendingUpload());
    EXPECT_EQ(mine->json(), JSONValue::object({{"layout", "compact"}, {"panel", "vent"}}));

    TestAsync::await(mine->pull());
    EXPECT_FALSE(mine->pendingUpload());
    TestAsync::await(theirs->pull());
    EXPECT_EQ(theirs->json(), JSONValue::object({{"layout", "compact"}, {"panel", "vent"}}));
}

TEST_F(SyncDocumentTest, FourConflictsLeaveTheChangePending)
{
    auto document = makeDocument(account, QStringLiteral("sync-conflicts"));
    document->save(JSONValue::object({{"layout", "small"}}));
    settle(*document);
    ASSERT_FALSE(document->pendingUpload());
    failPuts(409, 4);
    document->save(JSONValue::object({{"layout", "large"}}));
    settle(*document);
    EXPECT_TRUE(document->pendingUpload());
    EXPECT_EQ(document->json(), JSONValue::object({{"layout", "large"}}));

    TestAsync::await(document->pull());
    EXPECT_FALSE(document->pendingUpload());
}

TEST_F(SyncDocumentTest, AChangeMadeOfflineComesBackPendingAfterARestart)
{
    failPuts(503, 1);
    auto document = makeDocument(account, QStringLiteral("sync-restart"));
    document->save(JSONValue::object({{"layout", "compact"}}));
    settle(*document);
    document.reset();

    auto restarted = makeDocument(account, QStringLiteral("sync-restart"));
    EXPECT_TRUE(restarted->pendingUpload());
    EXPECT_EQ(restarted->json(), JSONValue::object({{"layout", "compact"}}));
    TestAsync::await(restarted->pull());
    EXPECT_FALSE(restarted->pendingUpload());
    EXPECT_GT(restarted->revision(), 0);
}

// A change kept on this device may be in no other copy: a cache file that spoils one text still
// reads, and one that does not read at all is moved aside before anything is written over it.
TEST_F(SyncDocumentTest, ACacheThatDoesNotReadIsMovedAsideNeverWrittenOver)
{
    const QString folder = CacheFile::dataFolder(QStringLiteral("sync-aside"));
    QDir(folder).removeRecursively();
    failPuts(503, 1);
    auto document = makeDocument(account, QStringLiteral("sync-aside"));
    document->save(JSONValue::object({{"name", "Ana"}}));
    settle(*document);
    const QString path = document->cachePath();
    document.reset();
    CacheWriter::shared().flush();

    QByteArray bytes = CacheFile::read(path).value_or(QByteArray());
    ASSERT_TRUE(bytes.contains("\"Ana\""));
    ASSERT_TRUE(CacheFile::write(path, QByteArray(bytes).replace("\"Ana\"", R"("Ana\ud83d")")));
    auto spoiled = makeDocument(account, QStringLiteral("sync-aside"));
    EXPECT_TRUE(spoiled->pendingUpload());
    EXPECT_EQ(spoiled->json(), JSONValue::object({{"name", u"Ana\uFFFD"_qs}}));
    spoiled.reset();

    const QByteArray truncated = bytes.left(bytes.size() / 2);
    ASSERT_TRUE(CacheFile::write(path, truncated));
    auto restarted = makeDocument(account, QStringLiteral("sync-aside"));
    EXPECT_FALSE(restarted->pendingUpload());
    const QStringList aside = QDir(folder).entryList({QFileInfo(path).fileName() + u".unreadable-*"_qs}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    restarted->save(JSONValue::object({{"name", "Bea"}}));
    settle(*restarted);
    EXPECT_EQ(CacheFile::read(QDir(folder).filePath(aside[0])), truncated);
}

namespace {

QByteArray envelope(const char *json, qint64 revision)
{
    return "{\"document\":{\"json\":" + QByteArray(json) + ",\"revision\":" + QByteArray::number(revision) + "}}";
}

/** A document against a scripted server in virtual time, so replies arrive in a chosen order. */
class ScriptedSyncDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        client = std::make_unique<APIClient>();
        CacheFile::remove(makeDocument()->cachePath());
    }

    std::unique_ptr<SyncDocument> makeDocument(const QString &folder = CacheFile::dataFolder(u"sync-scripted"_qs))
    {
        auto document = std::make_unique<SyncDocument>(QStringLiteral("ui_state"), *client, folder);
        document->setMerge(unite);
        return document;
    }

    /** The "json" member of the body of request `index`. */
    JSONValue sentJSON(qsizetype index) const
    {
        const std::optional<JSONValue> body = JSONValue::from(server.requests().at(index).body);
        return body && (*body)[u"json"] ? *(*body)[u"json"] : JSONValue();
    }

    bool receivedRequests(qsizetype count) const
    {
        return TestAsync::spinUntil([&] { return server.requests().size() >= count; });
    }

    TestAsync::VirtualTime time;
    ScriptedHttpServer server;
    std::unique_ptr<APIClient> client;
};

} // namespace

TEST_F(ScriptedSyncDocumentTest, AConflictRetryMergesTheNewestSaveAndKeepsItPendingUntilSent)
{
    auto document = makeDocument();
    ScriptedReply conflict = ScriptedReply::json(409, R"({"error":"Conflit."})");
    conflict.delay = 1s;
    server.enqueue(conflict);
    document->save(JSONValue::object({{"layout", "compact"}}));
    ASSERT_TRUE(receivedRequests(1));

    // A newer save whose own push fails while the older one waits for its conflict.
    server.enqueue(ScriptedReply::json(503, R"({"error":"Indisponible."})"));
    document->save(JSONValue::object({{"layout", "large"}}));
    ASSERT_TRUE(receivedRequests(2));

    server.enqueue(ScriptedReply::json(200, envelope(R"({"panel":"vent"})", 7)));
    ScriptedReply accepted = ScriptedReply::json(200, R"({"revision":8})");
    accepted.delay = 1s;
    server.enqueue(accepted);
    time.advance(1s);
    ASSERT_TRUE(receivedRequests(4));
    const JSONValue expected = JSONValue::object({{"layout", "large"}, {"panel", "vent"}});
    EXPECT_EQ(server.requests().at(3).method, "PUT");
    EXPECT_EQ(sentJSON(3), expected);
    EXPECT_EQ(document->json(), expected);
    EXPECT_TRUE(document->pendingUpload());

    time.advance(1s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !document->isSyncing(); }));
    EXPECT_EQ(document->json(), expected);
    EXPECT_FALSE(document->pendingUpload());
    EXPECT_EQ(document->revision(), 8);
}

struct PulledRevisionCase
{
    std::string name;
    qint64 serverRevision; // the local copy is at revision 5
    bool adopted;
    friend void PrintTo(const PulledRevisionCase &c, std::ostream *os) { *os << c.name; }
};

class PulledRevisionTest : public ScriptedSyncDocumentTest, public ::testing::WithParamInterface<PulledRevisionCase>
{
};

TEST_P(PulledRevisionTest, APullAdoptsTheServerCopyUnlessItIsOlder)
{
    const PulledRevisionCase &c = GetParam();
    auto document = makeDocument();
    server.enqueue(ScriptedReply::json(200, envelope(R"({"layout":"compact"})", 5)));
    TestAsync::await(document->pull());
    ASSERT_EQ(document->revision(), 5);

    server.enqueue(ScriptedReply::json(200, envelope(R"({"layout":"large"})", c.serverRevision)));
    TestAsync::await(document->pull());
    const JSONValue expected = JSONValue::object({{"layout", c.adopted ? "large" : "compact"}});
    EXPECT_EQ(document->json(), expected);
    EXPECT_EQ(document->revision(), c.adopted ? c.serverRevision : 5);
    EXPECT_FALSE(document->pendingUpload());
    EXPECT_EQ(makeDocument()->json(), expected) << "the cache holds another copy";
}

INSTANTIATE_TEST_SUITE_P(Table, PulledRevisionTest,
                         ::testing::Values(PulledRevisionCase{"Older", 4, false}, PulledRevisionCase{"Equal", 5, true},
                                           PulledRevisionCase{"Newer", 6, true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ScriptedSyncDocumentTest, AChangeThatCouldNotBeCachedStaysPendingAndIsWrittenAgain)
{
    const QString folder = blockedCacheFolder(u"sync-blocked"_qs);

    auto document = makeDocument(folder);
    server.setDefaultReply(ScriptedReply::json(503, R"({"error":"Indisponible."})"));
    document->save(JSONValue::object({{"layout", "compact"}}));
    CacheWriter::shared().flush();
    EXPECT_EQ(document->saveError(), u"Impossible d'enregistrer les données synchronisées sur cet appareil."_qs);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !document->isSyncing(); }));
    EXPECT_TRUE(document->pendingUpload());
    EXPECT_EQ(document->json(), JSONValue::object({{"layout", "compact"}}));

    ASSERT_TRUE(QFile::remove(folder));
    TestAsync::await(document->pull());
    CacheWriter::shared().flush();
    EXPECT_FALSE(document->saveError());
    EXPECT_TRUE(document->pendingUpload());
    EXPECT_EQ(sentJSON(1), JSONValue::object({{"layout", "compact"}})) << "the pull sends the change again";

    auto restarted = makeDocument(folder);
    EXPECT_TRUE(restarted->pendingUpload());
    EXPECT_EQ(restarted->json(), JSONValue::object({{"layout", "compact"}}));
}
