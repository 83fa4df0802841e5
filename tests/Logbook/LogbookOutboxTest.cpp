// The outbox against the devserver: its files, its retry rules in virtual time, refusals,
// sessions and deletions.

#include "Logbook/LogbookOutbox.h"

#include "LogbookServer.h"
#include "Core/AtomicFile.h"
#include "Shared/CacheFile.h"
#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixed values apart from the note, so the note is what tells one entry from another in the checks
// below.
LogbookEntryDraft outboxDraft(const QString &note)
{
    LogbookEntryDraft draft;
    draft.category = LogbookCategory::observation;
    draft.action = u"note"_s;
    draft.occurredAt = 1'700'000'000'000;
    draft.note = note;
    return draft;
}

// Each test gets a devserver, a folder and an outbox whose user is already set. Tests line up
// faults on the server, create or flush entries, move virtual time by hand, then compare three
// views: the live outbox, the files on disk and the entries the server stored.
class LogbookOutboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the outbox is made, so that a queue file left in this folder is not read
        // as part of the test.
        QDir(folder).removeRecursively();
        outbox = makeOutbox();
    }

    [[nodiscard]] std::unique_ptr<LogbookOutbox> makeOutbox()
    {
        // Every outbox made here shares the server, clock, network state and folder. A second one
        // therefore sees the first one's files but none of its memory.
        auto made = std::make_unique<LogbookOutbox>(
            LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder});
        made->setUser(s.userId());
        return made;
    }

    /** The queue as another run of the program would read it from disk. */
    [[nodiscard]] std::vector<LogbookOutboxItem> onDisk(const QString &vesselId)
    {
        // Goes through a fresh outbox rather than the fixture's, so an entry held in memory alone
        // does not show up here. The temporary outbox ends with this statement.
        return makeOutbox()->read(vesselId);
    }

    // Keeps the order of the items, so comparing with an expected list checks the sequence as well
    // as the content.
    [[nodiscard]] QStringList notes(const std::vector<LogbookOutboxItem> &items) const
    {
        QStringList list;
        for (const auto &item : items)
            list << item.body.draft.note;
        return list;
    }

    // Runs a creation to its end in send-first mode, which is what the last argument false
    // selects. An empty vessel id stands for the server's default vessel.
    LogbookCreateResult create(const QString &note, const QString &vesselId = {})
    {
        return TestAsync::await(outbox->create(vesselId.isEmpty() ? s.vessel() : vesselId, outboxDraft(note), false));
    }

    LogbookServer s;
    const QString folder = logbookTestFolder();
    // Declared last and so destroyed first, while the server and network state it was built with
    // still exist.
    std::unique_ptr<LogbookOutbox> outbox;
};

// ---- The queue is on disk before the first send, in both modes, and survives a quit.

class LogbookOutboxQuitTest : public LogbookOutboxTest, public ::testing::WithParamInterface<bool>
{
};

// Runs once per mode. The held request gives a moment when the send has begun but has no answer,
// and the entry must already be in the file by then.
TEST_P(LogbookOutboxQuitTest, AnEntryIsOnDiskBeforeItsFirstSend)
{
    s.holdRequests();
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 0, 1, 5000);
    auto pending = TestAsync::start<APIError>(outbox->create(s.vessel(), outboxDraft(u"au près"_s), GetParam()));
    // Without this wait the checks could run before the request has left, and would not show the
    // file's state during a send.
    s.awaitHeld(1);
    EXPECT_EQ(notes(onDisk(s.vessel())), QStringList{u"au près"_s});
    const QFileInfo file(outbox->queuePath(s.vessel()));
    // Qt's flags hold one hex digit each for owner, current user, group and others. The mask
    // 0x7077 leaves out the current user digit, which depends on who runs the test; 0x6000 is
    // owner read 0x4000 plus owner write 0x2000.
    EXPECT_EQ(int(file.permissions()) & 0x7077, 0x6000); // read and write for the owner, nothing for others

    outbox.reset(); // the program quits with the request in flight
    s.release(5000);
    EXPECT_EQ(notes(onDisk(s.vessel())), QStringList{u"au près"_s});
}

// Bool() supplies false and true, and the lambda turns them into readable test names: false is
// send-first, true is queue-first.
INSTANTIATE_TEST_SUITE_P(Modes, LogbookOutboxQuitTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "QueueFirst" : "SendFirst"; });

TEST_F(LogbookOutboxTest, ADeliveredEntryLeavesTheQueueAndIsStoredOnce)
{
    const LogbookCreateResult result = create(u"cap au 215"_s);
    EXPECT_FALSE(result.queued);
    EXPECT_FALSE(result.entry.pending);
    EXPECT_TRUE(onDisk(s.vessel()).empty());
    // An emptied queue leaves no file at all, rather than a file holding an empty list.
    EXPECT_FALSE(QFile::exists(outbox->queuePath(s.vessel())));
    EXPECT_EQ(s.serverEntryIds(s.vessel()).count(result.entry.id), 1);
}

// ---- What each failure does with the entry.

struct OutboxFailureCase
{
    std::string name;
    int status; // 0: the request times out
    // Also the expected value of isRetrying() right after the failure.
    bool queued;
    // True where the entry leaves the queue for the rejected list and the creation itself ends in
    // an error carrying the server's text.
    bool asideWithMessage;
    bool waitsForSession;
    // GoogleTest finds this friend by argument lookup and prints the case name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const OutboxFailureCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookOutboxFailureTest : public LogbookOutboxTest, public ::testing::WithParamInterface<OutboxFailureCase>
{
};

// An entry ends in exactly one place: still queued after a 5xx, a timeout or a session refusal, or
// set aside with its message after 400, 409 or 422.
TEST_P(LogbookOutboxFailureTest, KeepsTheEntry)
{
    const OutboxFailureCase &c = GetParam();
    if (c.status) {
        s.fault(s.entriesPath(s.vessel()), u"POST"_s, c.status);
    } else {
        s.holdRequests();
        // Held for 60 s, well past the 12 s the clock moves below, so the client gives up before
        // any answer comes.
        s.fault(s.entriesPath(s.vessel()), u"POST"_s, 0, 1, 60'000);
    }
    auto outcome = TestAsync::start<APIError>(outbox->create(s.vessel(), outboxDraft(u"grain"_s), false));
    if (!c.status) {
        // Time may move only once the request is in flight; the timeout under test is that of a
        // request already sent.
        s.awaitHeld(1);
        s.time.advance(12s);
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    // A queued entry counts as a normal outcome for the caller, so an error is expected only when
    // the entry is set aside.
    EXPECT_EQ(outcome->error.has_value(), c.asideWithMessage);
    EXPECT_EQ(notes(onDisk(s.vessel())), c.queued ? QStringList{u"grain"_s} : QStringList{});
    // Read through a new outbox, which shows that the rejected list is on disk too and survives a
    // restart.
    const auto aside = makeOutbox()->rejected(s.vessel());
    ASSERT_EQ(aside.size(), c.asideWithMessage ? 1U : 0U);
    if (c.asideWithMessage) {
        EXPECT_EQ(aside[0].item.body.draft.note, u"grain"_s);
        EXPECT_EQ(aside[0].message, u"Refusé par le serveur."_s);
    }
    EXPECT_EQ(outbox->isWaitingForSession(), c.waitsForSession);
    // Holds for 401 and 403 as well: just after the refusal the loop still reports itself as
    // running. ARefusedSessionWaitsForTheNextOneInsteadOfTheTimer expects false once intervals
    // have passed.
    EXPECT_EQ(outbox->isRetrying(), c.queued);
    if (!c.status)
        s.release(60'000);
}

INSTANTIATE_TEST_SUITE_P(Statuses, LogbookOutboxFailureTest,
                         ::testing::Values(OutboxFailureCase{"ServerError", 500, true, false, false},
                                           OutboxFailureCase{"Timeout", 0, true, false, false},
                                           OutboxFailureCase{"Unauthorized", 401, true, false, true},
                                           OutboxFailureCase{"Forbidden", 403, true, false, true},
                                           OutboxFailureCase{"BadRequest", 400, false, true, false},
                                           OutboxFailureCase{"Conflict", 409, false, true, false},
                                           OutboxFailureCase{"Unprocessable", 422, false, true, false}),
                         [](const auto &info) { return info.param.name; });

// A timeout does not tell whether the server got the entry, so the outbox sends it again under the
// same id. That id is what lets the server keep one copy.
TEST_F(LogbookOutboxTest, ATimedOutSendThatArrivedIsNotStoredTwice)
{
    s.holdRequests();
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 0, 1, 60'000);
    auto outcome = TestAsync::start<APIError>(outbox->create(s.vessel(), outboxDraft(u"bouée"_s), false));
    s.awaitHeld(1);
    s.time.advance(12s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    // The id is already in the queue file, so the retry does not make a new one; at(0) throws if
    // the timed-out entry was dropped.
    const QString id = onDisk(s.vessel()).at(0).id;
    s.release(60'000); // the first send reaches the server after all
    // The late first send must be stored before the retry starts, otherwise the retry would be the
    // first arrival and no duplicate would be tested.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return s.serverEntryIds(s.vessel()).contains(id); }));
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox->isFlushing() && outbox->read(s.vessel()).empty(); }));
    EXPECT_EQ(s.serverEntryIds(s.vessel()).count(id), 1);
}

// ---- The retry loop.

TEST_F(LogbookOutboxTest, RetriesEveryThirtySecondsUntilDelivered)
{
    // Two 500s: one for the creation, one for the attempt at 30 s. The attempt at 60 s finds no
    // fault left and is delivered.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 500, 2);
    EXPECT_TRUE(create(u"ris"_s).queued);
    s.time.advance(29'999ms);
    TestAsync::spin();
    EXPECT_EQ(outbox->deliveredRevision(), 0);
    s.time.advance(1ms); // second attempt: 500 again
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox->isFlushing(); }));
    EXPECT_EQ(outbox->read(s.vessel()).size(), 1U);
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox->deliveredRevision() == 1; }));
    EXPECT_TRUE(onDisk(s.vessel()).empty());
    // Waited for separately, because the loop may stop a little after the delivery has been
    // counted.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox->isRetrying(); }));
}

TEST_F(LogbookOutboxTest, AnEntryTheFullDiskRefusesIsToldKeptAndWrittenOnceSpaceReturns)
{
    // The full disk is set up over the directory of the queue file, so that filling it makes the
    // outbox's own writes fail.
    FullDisk disk(QFileInfo(outbox->queuePath(s.vessel())).path());
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 500, 4); // both creations and the first retry of each
    EXPECT_TRUE(create(u"ris"_s).queued);
    // Filled only after the first entry is on disk, which gives the failed write below a good file
    // to preserve.
    ASSERT_TRUE(disk.fill());

    // Still reported as queued: a failed write does not lose the entry, it shows in lastError()
    // and leaves the entry in memory only.
    EXPECT_TRUE(create(u"empannage"_s).queued);
    EXPECT_EQ(outbox->lastError(), AtomicFile::kDiskFullText);
    EXPECT_EQ(notes(outbox->read(s.vessel())), (QStringList{u"ris"_s, u"empannage"_s})) << "kept in memory";
    EXPECT_EQ(notes(onDisk(s.vessel())), QStringList{u"ris"_s}) << "the last good file stays whole";

    disk.free();
    s.time.advance(LogbookOutbox::kRetryInterval); // written again first, then sent: 500s again
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox->isFlushing(); }));
    EXPECT_NE(outbox->lastError(), AtomicFile::kDiskFullText);
    EXPECT_EQ(notes(onDisk(s.vessel())), (QStringList{u"ris"_s, u"empannage"_s}));
    // All four 500s are used up by now, two at creation and two at the first tick, so this tick
    // delivers both entries.
    s.time.advance(LogbookOutbox::kRetryInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return onDisk(s.vessel()).empty(); })) << "both delivered";
}

// Each 503 is spent by a creation, so a single tick of one loop has to empty both queues.
TEST_F(LogbookOutboxTest, TheLoopServesEveryVesselsQueue)
{
    s.fault(s.entriesPath(s.vessel(0)), u"POST"_s, 503);
    s.fault(s.entriesPath(s.vessel(1)), u"POST"_s, 503);
    EXPECT_TRUE(create(u"premier"_s, s.vessel(0)).queued);
    EXPECT_TRUE(create(u"second"_s, s.vessel(1)).queued);
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox->read(s.vessel(0)).empty() && outbox->read(s.vessel(1)).empty(); }));
    EXPECT_TRUE(onDisk(s.vessel(1)).empty());
}

TEST_F(LogbookOutboxTest, TheLoopDoesNotSendWhileOffline)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    EXPECT_TRUE(create(u"hors ligne"_s).queued);
    s.network.apply({QNetworkInformation::Reachability::Disconnected});
    // Two full intervals pass. The 503 was spent by the creation and the server would accept the
    // entry, so only the network state holds it back.
    s.time.advance(60s);
    TestAsync::spin();
    EXPECT_EQ(outbox->read(s.vessel()).size(), 1U);
    s.network.apply({QNetworkInformation::Reachability::Online});
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox->read(s.vessel()).empty(); }));
}

// After a 403 the same request would be refused again, so the entry stays queued but the timer
// leaves it alone until setUser() is called.
TEST_F(LogbookOutboxTest, ARefusedSessionWaitsForTheNextOneInsteadOfTheTimer)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 403);
    EXPECT_TRUE(create(u"quart"_s).queued);
    for (int i = 0; i < 4; ++i) {
        s.time.advance(30s);
        // Lets the events of each interval run before the next one, so that four separate ticks
        // are tried over 120 s.
        TestAsync::spin();
    }
    // The server would take it now: only a new session sends it.
    EXPECT_EQ(outbox->read(s.vessel()).size(), 1U);
    EXPECT_FALSE(outbox->isRetrying());
    // Setting the same user again counts as a new session: the waiting entry is sent without
    // moving the clock.
    outbox->setUser(s.userId());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox->read(s.vessel()).empty(); }));
    EXPECT_FALSE(outbox->isWaitingForSession());
}

TEST_F(LogbookOutboxTest, AFlushSendsInOrderAndSortsEachOutcome)
{
    // One 503 for each creation, so all three entries are queued and the next faults apply to the
    // flush alone.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503, 3);
    create(u"A"_s), create(u"B"_s), create(u"C"_s);
    // Faults are used in the order they are added and status 0 lets the request through. A is
    // delivered, B meets the 500 and stays, C meets the 409 and is set aside, so a failure in the
    // middle must not stop the flush.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 0, 1);
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 500, 1);
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 409, 1);
    const std::vector<LogbookEntry> delivered = TestAsync::await(outbox->flush(s.vessel()));
    ASSERT_EQ(delivered.size(), 1U);
    EXPECT_EQ(delivered[0].note, u"A"_s);
    EXPECT_EQ(notes(onDisk(s.vessel())), QStringList{u"B"_s});
    EXPECT_EQ(outbox->rejected(s.vessel()).size(), 1U);
    EXPECT_EQ(outbox->deliveredRevision(), 1);
    // B is still queued, so the loop has to go on.
    EXPECT_TRUE(outbox->isRetrying());
}

// The flush must not write back the list it started with: an entry added while its request was out
// would vanish from the file.
TEST_F(LogbookOutboxTest, AnEntryQueuedDuringAFlushStaysAfterIt)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    create(u"avant"_s);
    s.holdRequests();
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503, 1, 1000);
    auto flushing = TestAsync::start<APIError>(outbox->flush(s.vessel()));
    s.awaitHeld(1);
    // Answers the creation made while the flush is held, so that the second entry is queued too.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    create(u"pendant"_s);
    s.release(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return flushing->done; }));
    EXPECT_EQ(notes(onDisk(s.vessel())), (QStringList{u"avant"_s, u"pendant"_s}));
}

// ---- Accounts and sign-out.

TEST_F(LogbookOutboxTest, QueuesBelongToTheAccountThatWroteThem)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    create(u"à moi"_s);
    outbox->setUser(u"someone-else"_s);
    EXPECT_TRUE(outbox->read(s.vessel()).empty());
    EXPECT_TRUE(outbox->pendingEntries(s.vessel()).empty());
    EXPECT_FALSE(outbox->isRetrying());
    outbox->setUser(s.userId());
    EXPECT_EQ(notes(outbox->read(s.vessel())), QStringList{u"à moi"_s});
}

// The server stores the entry, but its reply comes when no user is set. It must neither count as a
// delivery nor touch the queue of the account that left.
TEST_F(LogbookOutboxTest, AReplyAfterSignOutChangesNothing)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    create(u"tard"_s);
    s.holdRequests();
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 0, 1, 1000);
    auto flushing = TestAsync::start<APIError>(outbox->flush(s.vessel()));
    s.awaitHeld(1);
    outbox->setUser(std::nullopt);
    s.release(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return flushing->done; }));
    EXPECT_TRUE(outbox->read(s.vessel()).empty());
    EXPECT_EQ(outbox->deliveredRevision(), 0);
    EXPECT_FALSE(outbox->isRetrying());
    // Back in that account, the entry is sent again and the server keeps it once.
    outbox->setUser(s.userId());
    // at(0) throws if the late reply had removed the entry. The id is read before the flush
    // because a delivery empties the queue.
    const QString id = outbox->read(s.vessel()).at(0).id;
    (void)TestAsync::await(outbox->flush(s.vessel()));
    EXPECT_EQ(s.serverEntryIds(s.vessel()).count(id), 1);
}

// ---- Files.

struct OutboxFileCase
{
    std::string name;
    QByteArray content;
    // How many entries the outbox reads from the content before anything new is added.
    size_t items;
    // True for content that cannot be read as a list of items; the file is then kept under another
    // name instead of being overwritten.
    bool movedAside;
    friend void PrintTo(const OutboxFileCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookOutboxFileTest : public LogbookOutboxTest, public ::testing::WithParamInterface<OutboxFileCase>
{
};

TEST_P(LogbookOutboxFileTest, ReadsOrKeepsTheFile)
{
    const OutboxFileCase &c = GetParam();
    const QString path = outbox->queuePath(s.vessel());
    // Written without going through the outbox, as if an earlier run had left this content behind.
    ASSERT_TRUE(CacheFile::write(path, c.content));
    EXPECT_EQ(outbox->read(s.vessel()).size(), c.items);
    // Keeps the new entry in the queue, so the creation has to write the file and the final count
    // includes it.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    create(u"nouvelle"_s);
    const QStringList aside = QDir(outbox->directory()).entryList({QFileInfo(path).fileName() + u".unreadable-*"_s});
    ASSERT_EQ(aside.size(), c.movedAside ? 1 : 0);
    if (c.movedAside) {
        // The bytes moved aside must equal the original ones, so nothing of an unreadable queue is
        // lost.
        EXPECT_EQ(CacheFile::read(outbox->directory() + u'/' + aside[0]), c.content);
        EXPECT_EQ(outbox->lastError(), LogbookOutbox::kUnreadableText);
    }
    // The new entry joins what could be read: OneItem gives 1 + 1 = 2, NotJSON gives 0 + 1 = 1.
    EXPECT_EQ(onDisk(s.vessel()).size(), c.items + 1);
}

// One item as the queue file stores it, with the id both on the item and in its body, and a null
// position.
const QByteArray kOneItem =
    R"([{"id":"a","body":{"id":"a","category":"watch","action":"handover","occurredAt":1,"lat":null,"lng":null,"note":"","details":{}}}])";

// CutShort keeps 40 bytes, which end at the opening quote of the category value. ItemWithoutBody
// is valid JSON but still counts as unreadable, while an empty list is a normal file and stays in
// place.
INSTANTIATE_TEST_SUITE_P(Contents, LogbookOutboxFileTest,
                         ::testing::Values(OutboxFileCase{"OneItem", kOneItem, 1, false},
                                           OutboxFileCase{"EmptyList", "[]", 0, false},
                                           OutboxFileCase{"NotJSON", "{{{", 0, true},
                                           OutboxFileCase{"CutShort", kOneItem.left(40), 0, true},
                                           OutboxFileCase{"ItemWithoutBody", R"([{"id":"a"}])", 0, true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(LogbookOutboxTest, AVesselIdNeverLeavesTheFolder)
{
    const QString path = outbox->queuePath(u"../../evil/x"_s);
    // The trailing x is only a file name for absolutePath() to strip, so both sides are the
    // directory that holds the file.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(outbox->directory() + u"/x"_s).absolutePath());
    // Replacing the slash by an underscore would give both vessels the same file and mix their
    // queues.
    EXPECT_NE(outbox->queuePath(u"a/b"_s), outbox->queuePath(u"a_b"_s));
}

// ---- Deletion.

TEST_F(LogbookOutboxTest, AFailedDeletionIsReportedAndKeepsTheEntry)
{
    const LogbookEntry stored = create(u"à supprimer"_s).entry;
    const QString path = s.entriesPath(s.vessel()) + u'/' + stored.id;
    // Only the first deletion fails; the same call made again below reaches the server normally.
    s.fault(path, u"DELETE"_s, 500);
    const LogbookDiscardResult failed = TestAsync::await(outbox->discard(s.vessel(), stored, u"doublon"_s));
    EXPECT_FALSE(failed.deleted);
    EXPECT_FALSE(failed.entry.deletedAt);
    EXPECT_EQ(failed.error, u"Refusé par le serveur."_s);

    const LogbookDiscardResult done = TestAsync::await(outbox->discard(s.vessel(), stored, u"doublon"_s));
    EXPECT_TRUE(done.deleted);
    EXPECT_TRUE(done.entry.deletedAt);
    const auto revisions = TestAsync::await(LogbookAPI::revisions(s.client(), s.vessel(), stored.id));
    // One revision, from the deletion that succeeded: the failed attempt left none on the server.
    ASSERT_EQ(revisions.size(), 1U);
    EXPECT_EQ(revisions[0].reason, u"doublon"_s);
}

TEST_F(LogbookOutboxTest, AQueuedEntryStaysQueuedWhenItsDeletionFails)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    const LogbookEntry pending = create(u"en attente"_s).entry;
    s.network.apply({QNetworkInformation::Reachability::Disconnected});
    s.fault(s.entriesPath(s.vessel()) + u'/' + pending.id, u"DELETE"_s, 503);
    // The 503 leaves it unknown whether the server has the entry, so it must stay in the queue.
    const LogbookDiscardResult failed = TestAsync::await(outbox->discard(s.vessel(), pending, QString()));
    EXPECT_FALSE(failed.deleted);
    EXPECT_EQ(notes(onDisk(s.vessel())), QStringList{u"en attente"_s});

    // Never delivered: the server does not know it, and leaving the queue is the deletion.
    const LogbookDiscardResult done = TestAsync::await(outbox->discard(s.vessel(), pending, QString()));
    EXPECT_TRUE(done.deleted);
    EXPECT_TRUE(done.entry.deletedAt);
    EXPECT_FALSE(done.entry.pending);
    EXPECT_TRUE(onDisk(s.vessel()).empty());
}

// A queued entry is shown like a stored one, with an id, a first revision and a creation time, and
// only the pending flag sets it apart.
TEST_F(LogbookOutboxTest, PendingEntriesShowTheQueue)
{
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    const LogbookCreateResult result = create(u"pendante"_s);
    EXPECT_TRUE(result.entry.pending);
    EXPECT_EQ(result.entry.revision, 1);
    // The outbox was given this same clock in makeOutbox(), so the two times can be compared
    // exactly.
    EXPECT_EQ(result.entry.createdAt, Clock::shared().epochMs());
    const auto pending = outbox->pendingEntries(s.vessel());
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(pending[0].id, result.entry.id);
    EXPECT_TRUE(pending[0].pending);
    EXPECT_EQ(result.entry.id, result.entry.id.toLower());
    // The length of a UUID written without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(result.entry.id.size(), 36);
}

} // namespace
