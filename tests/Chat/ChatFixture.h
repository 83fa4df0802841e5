#pragma once

#include "Account/AuthStoreFixture.h"
#include "Chat/ChatStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <memory>
#include <optional>

/**
 * A devserver in virtual time (the program's clock and the server's) with the demo account
 * signed in through an account store and given a new vessel with an empty thread, on which
 * other accounts sail as crew. Message times are the server's virtual clock, one second apart.
 */
class ChatFixture : public AuthStoreFixture
{
protected:
    /** One program instance of an account: its own client and signed-in user. */
    struct ChatAccount
    {
        std::unique_ptr<APIClient> client;
        PLUser user;
    };

    void SetUp() override;
    void TearDown() override;

    /** Creates an account with this display name, puts it in the vessel's crew and signs it in. */
    ChatAccount crewAccount(const QString &displayName = QStringLiteral("Lou Équipière"));
    /** A store of `channel` seen by the demo account (the account store's client and user). */
    [[nodiscard]] std::unique_ptr<ChatStore> ownerStore(const ChatChannel &channel);
    /** A store of `channel` seen by `account`. */
    [[nodiscard]] static std::unique_ptr<ChatStore> storeOf(ChatAccount &account, const ChatChannel &channel);

    /** Posts a vessel message as `client`, then moves the server's clock one second on; returns its id. */
    QString post(APIClient &client, const QString &body);
    /** Moves both clocks `ms` on. */
    void advanceBoth(qint64 ms);
    /** Runs the refresh the store's loop is in, if any, to its end. */
    static void settle(ChatStore &store);
    /** Waits out the refresh the store is in, then lets its pause end and runs the refresh that follows to its end. */
    void nextPoll(ChatStore &store);

    [[nodiscard]] ChatChannel vesselChannel() const { return ChatChannel::vessel(vesselId); }

    TestAsync::VirtualTime time;
    std::unique_ptr<DevServer> server;
    QString vesselId;
    /** The server's time of the next post. */
    qint64 serverNow = 0;
};

/** Starts a send, a retry or an edit without waiting; `result` fills in when it ends. */
struct ChatPending
{
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    [[nodiscard]] bool done() const { return result->has_value(); }
};
[[nodiscard]] ChatPending startChat(QCoro::Task<bool> task);
