// Two accounts on one vessel talk through the devserver, each with its own program state;
// and on a regatta, a crew member who takes the skipper's name is still someone else.

#include "ChatFixture.h"

#include "Core/APIClient.h"

#include <QtCore/QJsonArray>

namespace {

using namespace Qt::StringLiterals;

// Runs the stores of two accounts against one devserver and compares what each shows: the texts,
// their order, whose they are and how many are unread. Time is virtual, so a test decides when a
// store polls: `settle` ends the refresh under way and `nextPoll` runs the one after it. Threads
// are compared through `chatThread`, as pairs of text and ownership. The parameterized suite plays
// one scenario on a vessel and on a regatta, with the server's clock standing still between two
// posts.
class ChatIntegrationTest : public ChatFixture
{
};

std::vector<std::pair<QString, bool>> chatThread(const ChatStore &chat)
{
    std::vector<std::pair<QString, bool>> thread;
    for (const ChatEntry &entry : chat.messages())
        thread.emplace_back(entry.body(), entry.isMine);
    return thread;
}

TEST_F(ChatIntegrationTest, TwoCrewAccountsExchangeMessagesOnOneVessel)
{
    ChatAccount crew = crewAccount();
    auto skipper = ownerStore(vesselChannel());
    auto mate = storeOf(crew, vesselChannel());
    // Both stores finish a first refresh on the empty thread, so the message sent next can reach
    // the mate only through a later poll.
    skipper->watch();
    mate->watch();
    settle(*skipper);
    settle(*mate);

    ASSERT_TRUE(TestAsync::await(skipper->send(u"Prise de ris à 18 h"_s)));
    // A send through a store does not move the clock. Without this second the reply could share
    // the first message's time, and ids would then decide the order checked below.
    advanceBoth(1000);
    nextPoll(*mate);
    EXPECT_EQ(chatThread(*mate), (std::vector<std::pair<QString, bool>>{{u"Prise de ris à 18 h"_s, false}}));
    EXPECT_EQ(mate->messages()[0].message.senderName, store->user()->displayName);
    EXPECT_EQ(mate->unreadCount(), 1);

    ASSERT_TRUE(TestAsync::await(mate->send(u"Bien reçu, je prépare le pont"_s)));
    EXPECT_EQ(mate->unreadCount(), 1) << "one's own reply is never unread";
    // Until here the mate only watched, which lets messages count as unread; `start` takes the
    // count from 1 to 0.
    mate->start();
    EXPECT_EQ(mate->unreadCount(), 0);
    advanceBoth(1000);
    nextPoll(*skipper);
    EXPECT_EQ(chatThread(*skipper), (std::vector<std::pair<QString, bool>>{{u"Prise de ris à 18 h"_s, true},
                                                                           {u"Bien reçu, je prépare le pont"_s, false}}));
    EXPECT_EQ(skipper->unreadCount(), 1);
    ASSERT_EQ(skipper->messages().size(), 2u);
    EXPECT_EQ(skipper->messages()[1].message.senderName, crew.user.displayName);

    // The mate already holds its reply from its own send, so the thread must stay at 2 entries
    // after this poll.
    nextPoll(*mate);
    ASSERT_EQ(mate->messages().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(mate->messages()[i].id, skipper->messages()[i].id) << "both see one thread in one order";
    EXPECT_EQ(chatThread(*mate), (std::vector<std::pair<QString, bool>>{{u"Prise de ris à 18 h"_s, false},
                                                                        {u"Bien reçu, je prépare le pont"_s, true}}));
}

TEST_F(ChatIntegrationTest, ARegattaMessageUnderTheSkippersNameIsNotTheSkippers)
{
    // The crew account takes the owner's display name, so the names cannot tell the two authors
    // apart.
    ChatAccount crew = crewAccount(store->user()->displayName);
    const QJsonObject regatta = server->callTestHook(
        u"regattas"_s, {{u"members"_s, QJsonArray{store->user()->id, crew.user.id}}});
    const ChatChannel channel = ChatChannel::regatta(regatta.value(u"id"_s).toString());
    auto skipper = ownerStore(channel);
    auto impostor = storeOf(crew, channel);
    ASSERT_TRUE(TestAsync::await(impostor->send(u"Je suis le skipper"_s)));
    advanceBoth(1000);
    ASSERT_TRUE(TestAsync::await(skipper->send(u"Non, c'est moi"_s)));
    skipper->watch();
    settle(*skipper);
    ASSERT_EQ(skipper->messages().size(), 2u);
    EXPECT_EQ(skipper->messages()[0].message.senderName, skipper->messages()[1].message.senderName);
    EXPECT_EQ(chatThread(*skipper),
              (std::vector<std::pair<QString, bool>>{{u"Je suis le skipper"_s, false}, {u"Non, c'est moi"_s, true}}));
}

// The server's clock stands still here: both messages carry one millisecond, and the poll
// between them has already given the first.
class ChatSameMillisecondTest : public ChatFixture, public ::testing::WithParamInterface<ChatChannel::Kind>
{
};

// Both messages carry one time T. A poll asking strictly for what is later than T would never get
// the second one.
TEST_P(ChatSameMillisecondTest, AMessageOfTheSameMillisecondAsTheLastOneFetchedStillArrives)
{
    ChatAccount crew = crewAccount();
    ChatChannel channel = vesselChannel();
    if (GetParam() == ChatChannel::Kind::Regatta) {
        const QJsonObject regatta = server->callTestHook(
            u"regattas"_s, {{u"members"_s, QJsonArray{store->user()->id, crew.user.id}}});
        channel = ChatChannel::regatta(regatta.value(u"id"_s).toString());
    }
    // Posts through the client to get the server's record with its id and time. The fixture's
    // `post` would move the clock and spoil the case.
    const auto send = [&](const QString &body) {
        return TestAsync::await(channel.kind == ChatChannel::Kind::Regatta
                                    ? crew.client->sendRegattaMessage(channel.id, body)
                                    : crew.client->sendMessage(channel.id, body));
    };
    auto skipper = ownerStore(channel);
    skipper->watch();
    settle(*skipper);

    const ChatMessage first = send(u"Mouillage pris"_s);
    nextPoll(*skipper);
    ASSERT_EQ(chatThread(*skipper), (std::vector<std::pair<QString, bool>>{{u"Mouillage pris"_s, false}}));
    const ChatMessage second = send(u"Annexe à l'eau"_s);
    // Guards the premise: if the server's clock had moved, the rest would prove nothing.
    ASSERT_EQ(second.createdAt, first.createdAt);
    // The first poll brings the second message; the next one shows that fetching that millisecond
    // again adds no duplicate.
    nextPoll(*skipper);
    nextPoll(*skipper);
    // Messages of one millisecond stand in the order of their ids.
    std::vector<std::pair<QString, bool>> expected{{first.body, false}, {second.body, false}};
    if (second.id < first.id)
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(chatThread(*skipper), expected) << "each message once, the one fetched again included";
}

INSTANTIATE_TEST_SUITE_P(Channels, ChatSameMillisecondTest,
                         ::testing::Values(ChatChannel::Kind::Vessel, ChatChannel::Kind::Regatta),
                         [](const auto &info) {
                             return std::string(info.param == ChatChannel::Kind::Regatta ? "Regatta" : "Vessel");
                         });

} // namespace
