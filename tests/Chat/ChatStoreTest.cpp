// The chat store against the devserver in virtual time: polling, the merge of creations,
// edits and deletions, the read marker and the unread count, and who wrote what.

#include "ChatFixture.h"

#include "Core/APIClient.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Runs a chat store against the dev server while a second account, the crew, changes the same
// thread, and checks what each poll leaves in the store and in QSettings. The tests share one
// path: post or change messages, make the store with ownerStore(), set it polling with watch() or
// start(), wait with settle(), then go through one more poll with nextPoll(). Tables of cases
// cover the unread count and the merge of changes; single tests cover authorship, poll timing and
// failed refreshes. A marker meant to be found by the store has to be in QSettings before the
// store is made.
struct UnreadCase
{
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // ASCII letters, digits and underscores.
    std::string name;
    /** A read marker stored before the store is made, as an offset from the first post; none: never written. */
    std::optional<qint64> storedMarker;
    // True opens the thread with start(), which marks others' messages read as they load; false
    // only polls it with watch(), which lets them count as unread.
    bool shown;
    int crewBefore;
    int ownerBefore;
    int crewAfter;
    int ownerAfter;
    int unreadAfterFirstLoad;
    int unreadAfterNextPoll;
    // GoogleTest finds this by argument-dependent lookup and prints the name of a failing case in
    // place of its raw bytes.
    friend void PrintTo(const UnreadCase &c, std::ostream *os) { *os << c.name; }
};

// The fixture serves TEST_P and TEST_F alike; GetParam() may be called only in the TEST_P bodies.
class ChatUnreadTest : public ChatFixture, public ::testing::WithParamInterface<UnreadCase>
{
};

// Takes StoredMarkerCountsOthersNewerThanIt as an example: the marker lies 1500 ms after the first
// post, the crew posts four times and the owner twice. The first load gives 2, the crew posts
// beyond the marker; the owner's two are later still and do not count. Nothing is posted
// afterwards, so the next poll gives 2 again.
TEST_P(ChatUnreadTest, CountsOnlyOthersMessagesAfterTheMarker)
{
    const UnreadCase &c = GetParam();
    ChatAccount crew = crewAccount();
    // Read before anything is posted, since the stored markers are offsets from this instant. An
    // offset of -1 puts the marker just before the first post, so that post can count as unread.
    const qint64 firstPost = serverNow;
    // With no offset the key stays absent, which differs from a low marker: the first load then
    // takes the whole thread as read.
    if (c.storedMarker)
        QSettings().setValue(ChatStore::readKey(vesselChannel()), firstPost + *c.storedMarker);
    for (int i = 0; i < c.crewBefore; ++i)
        post(*crew.client, u"équipage %1"_s.arg(i));
    for (int i = 0; i < c.ownerBefore; ++i)
        post(*client, u"bord %1"_s.arg(i));

    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    c.shown ? chat->start() : chat->watch();
    settle(*chat);
    EXPECT_EQ(int(chat->messages().size()), c.crewBefore + c.ownerBefore);
    EXPECT_EQ(chat->unreadCount(), c.unreadAfterFirstLoad);
    // The count is persisted as well as held in memory; the default of 0 lets an absent key pass
    // for a count of zero.
    EXPECT_EQ(QSettings().value(ChatStore::unreadKey(vesselChannel()), 0).toInt(), c.unreadAfterFirstLoad);

    for (int i = 0; i < c.crewAfter; ++i)
        post(*crew.client, u"équipage suite %1"_s.arg(i));
    for (int i = 0; i < c.ownerAfter; ++i)
        post(*client, u"bord suite %1"_s.arg(i));
    nextPoll(*chat);
    EXPECT_EQ(chat->unreadCount(), c.unreadAfterNextPoll);
    EXPECT_EQ(QSettings().value(ChatStore::unreadKey(vesselChannel()), 0).toInt(), c.unreadAfterNextPoll);
    if (c.shown && !chat->messages().empty()) {
        // In the shown case the owner posts last, so the newest message of all is not the expected
        // marker: only others' messages move it here.
        qint64 newestOfOthers = 0;
        for (const ChatEntry &entry : chat->messages())
            newestOfOthers = entry.isMine ? newestOfOthers : std::max(newestOfOthers, entry.createdAt());
        EXPECT_EQ(chat->lastReadAt(), newestOfOthers) << "a shown thread is read up to others' newest";
    }
}

// The crew posts through the same client call as the owner, with the role "onboard": only the
// server's `own` flag tells the owner's messages from the crew's.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChatUnreadTest,
    ::testing::Values(UnreadCase{"FirstLoadCountsTheWholeThreadRead", std::nullopt, false, 2, 1, 2, 1, 0, 2},
                      UnreadCase{"EmptyFirstLoadLeavesTheMarkerAtZero", std::nullopt, false, 0, 0, 3, 0, 0, 3},
                      UnreadCase{"StoredMarkerCountsOthersNewerThanIt", 1500, false, 4, 2, 0, 0, 2, 2},
                      UnreadCase{"CrewMessagesWithTheOnboardRoleAreUnread", -1, false, 0, 0, 2, 2, 0, 2},
                      UnreadCase{"OwnerMessagesAreNeverUnread", -1, false, 0, 3, 0, 2, 0, 0},
                      UnreadCase{"ShownThreadStaysRead", -1, true, 3, 1, 2, 1, 0, 0}),
    [](const auto &info) { return info.param.name; });

// Without a stored marker the first load uses the newest message whoever wrote it. The owner posts
// second on purpose: a marker set from others' messages alone would stop at the first and fail.
TEST_F(ChatUnreadTest, FirstLoadPutsTheMarkerOnTheNewestMessageMineIncluded)
{
    ChatAccount crew = crewAccount();
    post(*crew.client, u"un"_s);
    post(*client, u"deux"_s);
    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    chat->watch();
    settle(*chat);
    ASSERT_EQ(chat->messages().size(), 2u);
    EXPECT_EQ(chat->lastReadAt(), chat->messages().back().createdAt());
    EXPECT_EQ(QSettings().value(ChatStore::readKey(vesselChannel())).toLongLong(), chat->lastReadAt());
}

enum class CrewStep { Post, Edit, Delete };

struct MergeCase
{
    std::string name;
    /** What the crew does before the first poll, then before the second; the index names the message. */
    std::vector<std::pair<CrewStep, int>> before;
    std::vector<std::pair<CrewStep, int>> after;
    // The whole thread expected after the second poll, in display order, so a message left over or
    // out of place fails too.
    std::vector<QString> bodiesAfter;
    // True if at least one remaining message carries an edit time.
    bool editedAfter;
    friend void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }
};

class ChatMergeTest : public ChatFixture, public ::testing::WithParamInterface<MergeCase>
{
protected:
    // Plays the steps in order and keeps each new message's id under its index, so a later step,
    // even in the second batch, can name it. An index must be posted before it is edited or
    // deleted: looking up an unknown one would yield an empty id and a wrong path.
    void run(ChatAccount &crew, const std::vector<std::pair<CrewStep, int>> &steps)
    {
        for (const auto &[step, index] : steps) {
            switch (step) {
            case CrewStep::Post:
                m_ids[index] = post(*crew.client, u"message %1"_s.arg(index));
                break;
            case CrewStep::Edit:
                TestAsync::await(crew.client->call("PUT", u"vessels/%1/messages/%2"_s.arg(vesselId, m_ids[index]),
                                                   JSONValue(JSONValue::Object{{u"body"_s, JSONValue(u"corrigé"_s)}})));
                // Time moves on after the change so that the next one in the batch does not fall
                // on the same instant.
                advanceBoth(1000);
                break;
            case CrewStep::Delete:
                TestAsync::await(crew.client->call("DELETE", u"vessels/%1/messages/%2"_s.arg(vesselId, m_ids[index])));
                advanceBoth(1000);
                break;
            }
        }
    }
    std::map<int, QString> m_ids;
};

// In AnEditAndADeletionInOneBatch the first poll brings messages 0 and 1; the crew then edits 1
// and deletes 0. One further poll must apply both, leaving the single body "corrigé" with an edit
// time.
TEST_P(ChatMergeTest, MergesEveryChangeByIdThroughTheCursor)
{
    const MergeCase &c = GetParam();
    ChatAccount crew = crewAccount();
    run(crew, c.before);
    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    chat->watch();
    settle(*chat);
    EXPECT_EQ(chat->error(), std::nullopt);
    const qint64 cursorAfterFirst = chat->changeCursor();
    if (!c.before.empty()) {
        EXPECT_GT(cursorAfterFirst, 0) << "every change moves the cursor, deletions of unknown messages too";
    }

    run(crew, c.after);
    nextPoll(*chat);
    std::vector<QString> bodies;
    for (const ChatEntry &entry : chat->messages()) {
        bodies.push_back(entry.body());
        EXPECT_FALSE(entry.isMine);
        EXPECT_FALSE(entry.own);
        EXPECT_EQ(entry.delivery, ChatDelivery::sent());
    }
    EXPECT_EQ(bodies, c.bodiesAfter);
    const bool edited = std::any_of(chat->messages().begin(), chat->messages().end(),
                                    [](const ChatEntry &e) { return e.editedAt.has_value(); });
    EXPECT_EQ(edited, c.editedAfter);
    // Not strictly greater, because a case may have no second batch, and a poll that finds nothing
    // new leaves the cursor where it was.
    EXPECT_GE(chat->changeCursor(), cursorAfterFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChatMergeTest,
    ::testing::Values(
        MergeCase{"NewMessagesAppendInTimeOrder", {{CrewStep::Post, 0}}, {{CrewStep::Post, 1}, {CrewStep::Post, 2}},
                  {u"message 0"_s, u"message 1"_s, u"message 2"_s}, false},
        MergeCase{"AnEditReplacesTheTextInPlace", {{CrewStep::Post, 0}, {CrewStep::Post, 1}}, {{CrewStep::Edit, 0}},
                  {u"corrigé"_s, u"message 1"_s}, true},
        MergeCase{"ADeletionRemovesTheMessage", {{CrewStep::Post, 0}, {CrewStep::Post, 1}}, {{CrewStep::Delete, 0}},
                  {u"message 1"_s}, false},
        MergeCase{"ADeletionOfAnUnknownMessageChangesNothing", {{CrewStep::Post, 0}, {CrewStep::Delete, 0}}, {}, {},
                  false},
        MergeCase{"AnEditAndADeletionInOneBatch", {{CrewStep::Post, 0}, {CrewStep::Post, 1}},
                  {{CrewStep::Edit, 1}, {CrewStep::Delete, 0}}, {u"corrigé"_s}, true}),
    [](const auto &info) { return info.param.name; });

TEST_F(ChatMergeTest, TheServerSaysWhichMessagesAreMineWhateverTheNameOrRole)
{
    // The crew member takes the owner's very name and posts with the role "onboard".
    ChatAccount crew = crewAccount(store->user()->displayName);
    post(*crew.client, u"je me fais passer pour le skipper"_s);
    post(*client, u"c'est bien moi"_s);
    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    chat->watch();
    settle(*chat);
    ASSERT_EQ(chat->messages().size(), 2u);
    // Proves that the disguise took effect; with differing names the checks below would not show
    // that the name is ignored.
    EXPECT_EQ(chat->messages()[0].message.senderName, chat->messages()[1].message.senderName);
    EXPECT_FALSE(chat->messages()[0].isMine);
    EXPECT_FALSE(chat->messages()[0].own);
    EXPECT_TRUE(chat->messages()[1].isMine);
    EXPECT_TRUE(chat->messages()[1].own);
}

// Watching and showing are separate reasons to poll: the loop is shared while both hold and ends
// only when both are gone.
TEST_F(ChatMergeTest, PollsEveryFiveSecondsFromTheEndOfEachRefreshWhileWatchedOrShown)
{
    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    QSignalSpy loads(chat.get(), &ChatStore::isLoadingChanged);
    chat->watch();
    chat->start();
    EXPECT_TRUE(chat->isPolling());
    settle(*chat);
    // Two signals make one refresh, loading on and then off; a second loop from start() would have
    // doubled them.
    EXPECT_EQ(loads.count(), 2) << "the first refresh runs at once, and once only";
    // The delay runs from the end of the refresh: nothing at 4999 ms, and the next refresh at
    // 5000.
    time.advance(4999ms);
    EXPECT_EQ(loads.count(), 2);
    time.advance(1ms);
    settle(*chat);
    EXPECT_EQ(loads.count(), 4);
    chat->unwatch();
    EXPECT_TRUE(chat->isPolling()) << "a shown channel keeps polling";
    chat->stop();
    EXPECT_FALSE(chat->isPolling());
    time.advance(20s);
    TestAsync::spin();
    EXPECT_EQ(loads.count(), 4);
    // Stopping the loop keeps what was loaded, unlike the registry's reset at sign-out.
    EXPECT_TRUE(chat->hasLoaded());
}

TEST_F(ChatMergeTest, AFailedRefreshKeepsTheThreadAndNamesTheFailure)
{
    post(*client, u"au mouillage"_s);
    std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    chat->watch();
    settle(*chat);
    // A copy, so the later comparisons are with the thread as it was before the failures.
    const auto thread = chat->messages();
    ASSERT_EQ(thread.size(), 1u);
    // Well-formed JSON with status 200, but the message has nothing beyond its id, so the failure
    // comes from decoding. The fault serves one request: the following poll succeeds.
    server->addFault(DevServerFault(u"/api/v1/vessels/%1/messages"_s.arg(vesselId))
        .status(200)
        .body(u"{\"messages\":[{\"id\":\"x\"}]}"_s));
    nextPoll(*chat);
    EXPECT_EQ(chat->error(), u"Réponse inattendue du serveur."_s);
    EXPECT_EQ(chat->messages(), thread);
    nextPoll(*chat);
    EXPECT_EQ(chat->error(), std::nullopt) << "a good refresh clears the error";

    server->addFault(DevServerFault(u"/api/v1/vessels/%1/messages"_s.arg(vesselId))
        .status(500)
        .body(u"{\"error\":\"Base indisponible.\"}"_s));
    nextPoll(*chat);
    EXPECT_EQ(chat->error(), u"Base indisponible."_s);
    // From here no answer arrives at all, so there is no server text to replace the one from the
    // 500.
    ASSERT_TRUE(server->stop());
    nextPoll(*chat);
    EXPECT_EQ(chat->error(), u"Base indisponible."_s) << "a lost connection leaves the last text as it was";
    EXPECT_EQ(chat->messages(), thread);
    EXPECT_TRUE(chat->isPolling()) << "the next poll simply tries again";
}

} // namespace
