// The registry's reset at sign-out, at the end of a session and at a change of vessel: no
// loop keeps polling a channel of the account or the vessel left.

#include "ChatFixture.h"

#include "Chat/ChatStoreRegistry.h"
#include "Core/APIClient.h"

#include <QtTest/QSignalSpy>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks what becomes of a channel's store when the account or the vessel changes, with the
// session, the server and the clock all held by the fixture. makeRegistry() builds the registry
// and attaches it to the session store; a test then asks for stores by channel, sets them polling
// and changes the session. Silence is proved by moving virtual time on and counting
// isLoadingChanged, which fires twice per refresh. The references from store() are still read
// after a reset, so a reset must empty a store and not destroy it.
class ChatStoreRegistryTest : public ChatFixture
{
protected:
    [[nodiscard]] std::unique_ptr<ChatStoreRegistry> makeRegistry()
    {
        AuthStore *auth = store.get();
        // The callback holds a raw pointer and reads the user at each call, so the session store
        // must outlive the registry.
        auto registry = std::make_unique<ChatStoreRegistry>(
            ChatStore::Services{*client, Clock::shared(), [auth] { return auth->user(); }});
        registry->attach(*store);
        return registry;
    }
};

TEST_F(ChatStoreRegistryTest, OneStorePerChannel)
{
    auto registry = makeRegistry();
    ChatStore &vessel = registry->store(ChatChannel::vessel(u"42"_s));
    EXPECT_EQ(&vessel, &registry->store(ChatChannel::vessel(u"42"_s)));
    // The same id under another kind of channel is another store: the id alone is not the key.
    EXPECT_NE(&vessel, &registry->store(ChatChannel::regatta(u"42"_s)));
}

TEST_F(ChatStoreRegistryTest, SignOutStopsEveryLoopAndClearsTheStores)
{
    auto registry = makeRegistry();
    post(*client, u"avant la déconnexion"_s);
    ChatStore &chat = registry->store(vesselChannel());
    chat.watch();
    chat.start();
    settle(chat);
    ASSERT_EQ(chat.messages().size(), 1u);

    TestAsync::await(store->logout());
    EXPECT_FALSE(chat.isPolling());
    EXPECT_TRUE(chat.messages().empty());
    EXPECT_FALSE(chat.hasLoaded());
    // Made after the sign-out, so signals from the reset itself are not counted; 30 s spans six
    // polling periods.
    QSignalSpy loads(&chat, &ChatStore::isLoadingChanged);
    time.advance(30s);
    TestAsync::spin();
    EXPECT_EQ(loads.count(), 0) << "nothing polls for the account that left";
}

TEST_F(ChatStoreRegistryTest, AChangeOfVesselStopsTheOldVesselsLoop)
{
    auto registry = makeRegistry();
    const PLVessel demo = *store->selectedVessel();
    ChatStore &old = registry->store(ChatChannel::vessel(demo.id));
    old.watch();
    settle(old);
    ASSERT_FALSE(old.messages().empty()) << "the demo vessel has a seeded thread";

    TestAsync::await(store->selectVessel(PLVessel{vesselId, u"Brise"_s}));
    EXPECT_FALSE(old.isPolling());
    EXPECT_TRUE(old.messages().empty());
    ChatStore &current = registry->store(vesselChannel());
    current.watch();
    settle(current);
    QSignalSpy oldLoads(&old, &ChatStore::isLoadingChanged);
    QSignalSpy currentLoads(&current, &ChatStore::isLoadingChanged);
    nextPoll(current);
    EXPECT_EQ(oldLoads.count(), 0);
    EXPECT_EQ(currentLoads.count(), 2);
}

TEST_F(ChatStoreRegistryTest, AnEndedSessionIsEndedOnceAndANewOneIsLeftAlone)
{
    auto registry = makeRegistry();
    ChatStore &chat = registry->store(vesselChannel());
    // Every poll of the next minute would be refused.
    server->addFault(DevServerFault(u"/api/v1/vessels/%1/messages"_s.arg(vesselId))
        .status(401)
        .body(u"{\"error\":\"Session expirée.\"}"_s)
        .count(12));
    chat.watch();
    // The sign-out must also have finished before signIn() below, or the two would overlap.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->hasUser(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->isSigningOut(); }));
    EXPECT_EQ(store->noticeText(), QString::fromUtf16(AuthStore::kExpiredNotice));
    EXPECT_FALSE(chat.isPolling());

    signIn(server->demoEmail(), server->demoPassword());
    // Faults remain of the twelve, so a surviving loop would meet a 401 and end the new session.
    time.advance(30s);
    TestAsync::spin();
    EXPECT_TRUE(store->hasUser()) << "the session opened again is not ended by the old loop";
    EXPECT_FALSE(chat.isPolling());
}

} // namespace
