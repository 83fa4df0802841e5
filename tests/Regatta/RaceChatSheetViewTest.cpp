// The race chat sheet in each theme over the devserver's seeded race: its instructions above
// the messages, a message sent trimmed and the field emptied, a draft of blanks that sends
// nothing, one send for two quick presses, a failed send that keeps the draft and says
// "Chat indisponible." until the next send, and no race followed, where the draft stays.
#include "Regatta/UI/RaceChatSheetModel.h"

#include "Account/AuthStoreFixture.h"
#include "Chat/ChatStore.h"
#include "Chat/MediaImageCache.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Regatta/RegattaStore.h"

#include "RaceScreenHarness.h"
#include "Support/ThemedScene.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A RaceChatSheetModel over real stores and a devserver is driven through the sheet's items and by
// direct calls, then checked in the model, the items and the store's thread. Text put in the field
// becomes the model's draft, and a send posts it to the ChatStore that the race store obtains
// through chatOf. Sends are asynchronous, so a test spins until sending() is false before it reads
// the outcome. Where a race is needed, followGlenan runs before openSheet and waits for the
// thread's first load.
constexpr qint64 kChatNow = 1'783'238'400'000; // 2026-07-05 08:00 UTC

// The sheet is the root object, so the model that openSheet passes lands on it directly. Its size
// is that of the window.
constexpr auto kChatSheet = R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaChatSheet {
    width: 420
    height: 560
}
)";

// Builds its own server and stores in place of the race screen's fixture, so that it can supply
// the ChatStore and keep hold of it.
class RaceChatSheetViewTest : public AuthStoreFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        AuthStoreFixture::SetUp();
        // The server's clock is set before the sign-in, so that the session and the messages are
        // dated by the same time as the test's.
        server = std::make_unique<DevServer>();
        (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(kChatNow)}});
        makeStore(server->baseUrl());
        signIn(server->demoEmail(), server->demoPassword());
        // The lambdas below keep this raw pointer, so the AuthStore has to be made by now and stay
        // the same object for as long as the chat can ask for its user.
        AuthStore *auth = store.get();
        // Makes the ChatStore on the first call and returns that one from then on, whatever
        // channel is asked for, which suits tests that follow one race at most. The fixture owns
        // it; the race store gets a reference.
        const auto chatOf = [this, auth](const ChatChannel &channel) -> ChatStore & {
            if (!chat)
                chat = std::make_unique<ChatStore>(channel, ChatStore::Services{*client, Clock::shared(),
                                                                                [auth] { return auth->user(); }, outbox.path()});
            return *chat;
        };
        regattas = std::make_unique<RegattaStore>(RegattaStore::Services{*client, Clock::shared(), *store, network, chatOf});
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
        // Each object goes before those it refers to: the model before the race store, the race
        // store before the chat it was given, and the chat before the server and the account
        // store.
        model.reset();
        regattas.reset();
        chat.reset();
        server.reset();
        AuthStoreFixture::TearDown();
    }

    void followGlenan()
    {
        followSeededRace(*regattas, u"Régate des Glénan"_s);
        TestAsync::await(regattas->refresh());
        ASSERT_TRUE(regattas->state()) << qPrintable(regattas->errorText());
        // The chat loads on its own, apart from the race's refresh. Without this wait an empty
        // list could mean a thread not yet read rather than one with no messages.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->chat() && regattas->chat()->hasLoaded(); }, 10s));
    }

    void openSheet()
    {
        model = std::make_unique<RaceChatSheetModel>(*regattas, *client, cache, Clock::shared());
        ASSERT_TRUE(scene.open(QByteArray(kChatSheet), QSize(420, 560), {{u"model"_s, QVariant::fromValue(model.get())}}));
    }

    // Replaces the whole text without key events, so it needs no focus and can put tabs and line
    // ends in the field.
    void type(const QString &text) { scene.item(u"chatField"_s)->setProperty("text", text); }

    // An item that does not exist counts as not shown, and so does one inside a hidden parent.
    bool shown(const QString &name) { return scene.item(name) && scene.item(name)->isVisible(); }

    // A member, so it is in place before SetUp builds the stores that read the clock.
    TestAsync::VirtualTime time{kChatNow};
    std::unique_ptr<DevServer> server;
    QTemporaryDir outbox;
    MediaImageCache cache;
    std::unique_ptr<ChatStore> chat;
    std::unique_ptr<RegattaStore> regattas;
    std::unique_ptr<RaceChatSheetModel> model;
    TestQuick::ThemedScene scene;
};

} // namespace

// The stages share one thread, which goes from no message to one and then two, so their order
// matters.
TEST_P(RaceChatSheetViewTest, TheInstructionsThenAMessageSentToTheFleet)
{
    followGlenan();
    openSheet();
    EXPECT_TRUE(shown(u"chatNoticeHeader"_s));
    EXPECT_TRUE(scene.text(u"noticeLine-0"_s).contains(u"Départ au coup de canon. VHF canal 72."_s));
    EXPECT_TRUE(shown(u"chatEmptyText"_s));
    EXPECT_EQ(scene.text(u"chatEmptyText"_s), u"Aucun message."_s);

    // blanks and line ends alone send nothing, by the button or by Return
    type(u"  \n \t"_s);
    EXPECT_FALSE(scene.item(u"chatSendButton"_s)->isEnabled());
    // Called directly, since a click on the disabled button would not reach the model's own check.
    model->send();
    EXPECT_FALSE(model->sending());

    // trimmed at both ends; two quick presses send it once
    type(u"  Bonjour la flotte, bouée 2 en vue \n"_s);
    EXPECT_TRUE(scene.item(u"chatSendButton"_s)->isEnabled());
    model->send();
    // Already true when send returns, before any reply: this is what makes the second call below
    // do nothing.
    EXPECT_TRUE(model->sending());
    EXPECT_FALSE(scene.item(u"chatSendButton"_s)->isEnabled());
    model->send();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending(); }, 10s));
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(model->draft(), QString());
    EXPECT_EQ(scene.item(u"chatField"_s)->property("text").toString(), QString());
    ASSERT_EQ(regattas->messages().size(), 1u);
    // A copy, because it is still read after the event loop has run again and the list may have
    // changed.
    const ChatEntry sent = regattas->messages().front();
    EXPECT_EQ(sent.body(), u"Bonjour la flotte, bouée 2 en vue"_s);
    EXPECT_EQ(model->count(), 1);
    // The list builds the message's row some time after the store has the message, so the row is
    // waited for by its id.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"chatBody-"_s + sent.id) != nullptr; }, 5s));
    EXPECT_EQ(scene.text(u"chatBody-"_s + sent.id), sent.body());
    EXPECT_FALSE(scene.text(u"chatSender-"_s + sent.id).isEmpty());
    EXPECT_FALSE(shown(u"chatEmptyText"_s));

    // the button sends too, and the list grows by the one message (stored a second later, so
    // that the thread's order is known)
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(kChatNow + 1000)}});
    type(u"Virement dans 1 minute"_s);
    scene.click(scene.item(u"chatSendButton"_s));
    // sending() is false before a send as well as after it, so the count is awaited too.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending() && model->count() == 2; }, 10s));
    EXPECT_EQ(regattas->messages().back().body(), u"Virement dans 1 minute"_s);
    EXPECT_EQ(model->draft(), QString());
    scene.screenshot(u"regatta"_s, u"chat"_s);
}

TEST_P(RaceChatSheetViewTest, AFailedSendKeepsTheDraftUntilTheNextSend)
{
    followGlenan();
    openSheet();
    // Only the POST fails, so the thread can still be read. Nothing takes the fault away before
    // the second send, which therefore counts on the first having used it up.
    server->addFault(DevServerFault(u"/api/v1/account/regattas/"_s + regattas->selected()->id + u"/messages"_s)
                         .method(u"POST"_s)
                         .status(503));
    type(u"Risée au près"_s);
    model->send();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending(); }, 10s));
    EXPECT_EQ(model->error(), RaceChatSheetModel::kUnavailableText);
    EXPECT_TRUE(shown(u"chatErrorText"_s));
    EXPECT_EQ(scene.text(u"chatErrorText"_s), u"Chat indisponible."_s);
    EXPECT_EQ(model->draft(), u"Risée au près"_s);
    scene.screenshot(u"regatta"_s, u"chat-failed"_s);

    type(u"Risée au près, bis"_s);
    model->send();
    // Read before the event loop runs, so the text can only have been cleared by the start of the
    // send, not by its success.
    EXPECT_EQ(model->error(), QString()) << "cleared as the next send starts";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending(); }, 10s));
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(model->draft(), QString());
}

TEST_P(RaceChatSheetViewTest, WithNoRaceFollowedTheDraftStays)
{
    // No followGlenan here: the store has no race, hence no instructions and no thread to send to.
    openSheet();
    EXPECT_FALSE(shown(u"chatNoticeHeader"_s));
    EXPECT_TRUE(shown(u"chatEmptyText"_s));
    type(u"Personne ne lira"_s);
    scene.click(scene.item(u"chatSendButton"_s));
    // The send does not start, and that is not treated as a failure: the draft stays and no error
    // is shown.
    EXPECT_FALSE(model->sending());
    EXPECT_EQ(model->draft(), u"Personne ne lira"_s);
    EXPECT_EQ(model->error(), QString());
}

TEST_P(RaceChatSheetViewTest, ReturnPressedTwiceSendsTheMessageOnce)
{
    followGlenan();
    openSheet();
    QQuickItem *field = scene.item(u"chatField"_s);
    ASSERT_TRUE(field);
    // Key events go to the item that has the focus, unlike the text set by type().
    field->forceActiveFocus();
    type(u"Virement à la bouée 3"_s);
    QTest::keyClick(scene.window(), Qt::Key_Return);
    // Pressed without waiting for the first send's reply, the moment at which a message could go
    // twice.
    QTest::keyClick(scene.window(), Qt::Key_Return);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending(); }, 10s));
    QTest::keyClick(scene.window(), Qt::Key_Enter); // once sent, the field is empty: nothing more goes
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sending(); }, 10s));
    // Reads the thread again from the server, so that a second copy stored there would be counted
    // even if the list had not shown it.
    TestAsync::await(regattas->chat()->refresh());
    EXPECT_EQ(regattas->messages().size(), 1u);
    EXPECT_EQ(field->property("text").toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceChatSheetViewTest, TestQuick::kThemes, TestQuick::themeName);
