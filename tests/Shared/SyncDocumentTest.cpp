// The generic revisioned document against the devserver: a change that has not reached the
// server survives pulls, restarts and conflict loops.

#include "SyncAccount.h"

#include "Shared/CacheFile.h"
#include "Shared/SyncDocument.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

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
        (void)server.callTestHook(QStringLiteral("faults"),
                                  {{QStringLiteral("path"), QStringLiteral("/api/v1/account/sync/ui_state")},
                                   {QStringLiteral("method"), QStringLiteral("PUT")},
                                   {QStringLiteral("status"), status},
                                   {QStringLiteral("body"), QStringLiteral(R"({"error":"Indisponible."})")},
                                   {QStringLiteral("count"), count}});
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
