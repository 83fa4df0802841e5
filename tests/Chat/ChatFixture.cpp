#include "ChatFixture.h"

#include "Core/APIClient.h"

#include <QtCore/QJsonArray>

void ChatFixture::SetUp()
{
    AuthStoreFixture::SetUp();
    server = std::make_unique<DevServer>();
    serverNow = Clock::kDefaultVirtualEpochMs + 1000;
    server->callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(serverNow)}});
    makeStore(server->baseUrl());
    signIn(server->demoEmail(), server->demoPassword());
    // A vessel of its own, away from the demo vessel's seeded thread.
    vesselId = server->callTestHook(QStringLiteral("vessels"), {{QStringLiteral("email"), server->demoEmail()},
                                                                 {QStringLiteral("name"), QStringLiteral("Brise")}})
                   .value(QStringLiteral("id"))
                   .toString();
    ASSERT_FALSE(vesselId.isEmpty());
}

void ChatFixture::TearDown()
{
    server.reset();
    AuthStoreFixture::TearDown();
}

ChatFixture::ChatAccount ChatFixture::crewAccount(const QString &displayName)
{
    static int made = 0;
    const QString email = QStringLiteral("equipage-chat-%1@pelorinlink.test").arg(++made);
    const QString password = QStringLiteral("mot-de-passe-equipage");
    server->callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), email},
                                                   {QStringLiteral("password"), password},
                                                   {QStringLiteral("displayName"), displayName}});
    server->callTestHook(QStringLiteral("crew"), {{QStringLiteral("email"), email}, {QStringLiteral("vesselId"), vesselId}});
    ChatAccount account{std::make_unique<APIClient>(), {}};
    account.user = TestAsync::await(account.client->login(email, password));
    return account;
}

std::unique_ptr<ChatStore> ChatFixture::ownerStore(const ChatChannel &channel)
{
    AuthStore *auth = store.get();
    return std::make_unique<ChatStore>(channel,
                                       ChatStore::Services{*client, Clock::shared(), [auth] { return auth->user(); }});
}

std::unique_ptr<ChatStore> ChatFixture::storeOf(ChatAccount &account, const ChatChannel &channel)
{
    const PLUser user = account.user;
    return std::make_unique<ChatStore>(channel, ChatStore::Services{*account.client, Clock::shared(),
                                                                    [user]() -> std::optional<PLUser> { return user; }});
}

QString ChatFixture::post(APIClient &sender, const QString &body)
{
    const ChatMessage message = TestAsync::await(sender.sendMessage(vesselId, body));
    serverNow += 1000;
    server->callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(serverNow)}});
    return message.id;
}

void ChatFixture::advanceBoth(qint64 ms)
{
    if (ms <= 0)
        return;
    serverNow += ms;
    server->callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(serverNow)}});
    time.advance(std::chrono::milliseconds(ms));
}

void ChatFixture::settle(ChatStore &chat)
{
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !chat.isLoading(); }));
    TestAsync::spin();
}

void ChatFixture::nextPoll(ChatStore &chat)
{
    // One advance wakes every store on the clock, and a test waits for one of them only: the
    // refresh another store began then may still be on its way, its reply older than what the
    // test did since. Its pause starts only when it ends, so it is waited out first; the advance
    // must then begin a refresh of its own.
    settle(chat);
    ASSERT_TRUE(chat.isPolling());
    int begun = 0;
    const QMetaObject::Connection counting = QObject::connect(&chat, &ChatStore::isLoadingChanged, [&] {
        begun += chat.isLoading() ? 1 : 0;
    });
    time.advance(ChatStore::kPollInterval); // a quick reply may end the refresh inside the advance
    settle(chat);
    QObject::disconnect(counting);
    ASSERT_EQ(begun, 1) << "the pause ended in one refresh";
}

ChatPending startChat(QCoro::Task<bool> task)
{
    ChatPending pending;
    [](QCoro::Task<bool> inner, std::shared_ptr<std::optional<bool>> result) -> QCoro::Task<> {
        *result = co_await std::move(inner);
    }(std::move(task), pending.result);
    return pending;
}
