// The sending pipeline against the devserver: staged media progress, failures kept with
// their draft, retries, cancellation, overlapping sends, edits and deletions by their author.

#include "ChatFixture.h"

#include "Chat/ChatPlatform.h"
#include "Core/APIClient.h"
#include "Core/AtomicFile.h"
#include "Support/FullDisk.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

using Stage = std::optional<ChatSendProgress>;

// Takes `ChatStore` through sends, retries, edits and deletions on a devserver whose faults refuse
// or hold chosen requests. A send makes a `local-` entry, uploads its media if any, then posts;
// the server's message replaces the entry, or the entry stays as failed with its draft. Held
// requests wait on the server's virtual clock: tests start them with `startChat`, wait for `holds`
// and free them with `releaseHeld`. Successive stores on one outbox folder play successive runs of
// the program, with unsent messages passing between them on disk. `chatPhoto` encodes a real JPEG,
// which also serves as its preview.
ChatOutgoingMedia chatPhoto(int side = 64)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const auto jpeg = ChatPlatform::jpeg(image, 1600, 0.72);
    return {PLMediaKind::Image, jpeg->data, u"image/jpeg"_s, jpeg->width, jpeg->height, {}, {}, jpeg->data};
}

class ChatSendTest : public ChatFixture
{
protected:
    /** Every value `mediaProgress` takes, in order. */
    void recordStages(ChatStore &chat)
    {
        // Reads the value inside the signal, because by the end of a send the progress is empty
        // again and its steps could not be seen. The store is also the connection's context, so
        // the connection ends with it.
        QObject::connect(&chat, &ChatStore::mediaProgressChanged, &chat,
                         [this, &chat] { stages.push_back(chat.mediaProgress()); });
    }
    /** The id of the local entry whose text is `body`. */
    static QString localId(const ChatStore &chat, const QString &body)
    {
        // Entries hold the cleaned text, so `body` must be given as it reads after cleaning.
        for (const ChatEntry &entry : chat.messages()) {
            if (entry.id.startsWith(u"local-") && entry.body() == body)
                return entry.id;
        }
        // `ADD_FAILURE` because the `ASSERT` macros cannot be used in a function that returns a
        // value. The empty id lets the test go on, already marked as failed.
        ADD_FAILURE() << "no local entry " << qPrintable(body);
        return {};
    }
    void holdMedia(int count)
    {
        // The next `count` uploads hang until the server's clock has moved 10 seconds. That clock
        // is virtual, so they wait until a test moves it, however long the test really takes.
        server->addFault(DevServerFault(u"/api/v1/vessels/%1/media"_s.arg(vesselId)).delayMs(10000).count(count));
    }
    void releaseHeld()
    {
        // Moves the server alone by the same 10 seconds as the delay, so the program's own timers
        // do not fire. `serverNow` has to follow, as the fixture keeps the time of the next post
        // there.
        serverNow += 10000;
        server->callTestHook(u"clock"_s, {{u"advanceMs"_s, 10000}});
    }
    /** The owner's store of the vessel channel with its queue of unsent messages in `folder`: a new one is a restart. */
    std::unique_ptr<ChatStore> storeWithOutbox(const QString &folder)
    {
        // The getter asks the account store at each call, so a change of user is seen. It holds a
        // plain pointer, so the account store must outlive the chat store; as a member of the
        // fixture it outlives the tests' local stores.
        AuthStore *auth = store.get();
        ChatStore::Services services{*client, Clock::shared(), [auth] { return auth->user(); }};
        services.outboxFolder = folder;
        return std::make_unique<ChatStore>(vesselChannel(), services);
    }
    QString mediaPath() const { return u"/api/v1/vessels/%1/media"_s.arg(vesselId); }
    QString messagesPath() const { return u"/api/v1/vessels/%1/messages"_s.arg(vesselId); }

    std::vector<Stage> stages;
};

TEST_F(ChatSendTest, APhotoGoesUpInStagesAndTheServersMessageTakesTheLocalEntrysPlace)
{
    auto chat = ownerStore(vesselChannel());
    recordStages(*chat);
    const ChatOutgoingMedia photo = chatPhoto();
    const qint64 total = photo.totalBytes();
    EXPECT_TRUE(TestAsync::await(chat->send(u"  Au   mouillage\n de Houat  "_s, photo)));
    // A stage carries the bytes done when it begins: 0 of the total for the upload, all of them
    // for the post, then nothing once the send has ended.
    const std::vector<Stage> expected{ChatSendProgress{u"Envoi — photo"_s, 0, total},
                                      ChatSendProgress{u"Publication du message"_s, total, total}, std::nullopt};
    EXPECT_EQ(stages, expected);
    ASSERT_EQ(chat->messages().size(), 1u);
    const ChatEntry &sent = chat->messages()[0];
    EXPECT_FALSE(sent.id.startsWith(u"local-"));
    EXPECT_EQ(sent.body(), u"Au mouillage de Houat"_s);
    EXPECT_EQ(sent.delivery, ChatDelivery::sent());
    EXPECT_TRUE(sent.isMine && sent.own);
    ASSERT_TRUE(sent.message.media);
    EXPECT_EQ(sent.message.media->bytes, total);
    // Draft and preview belong to an entry still to be sent; the server's message comes without
    // them.
    EXPECT_FALSE(sent.draft || sent.localPreview);
    EXPECT_FALSE(chat->isSending());
}

TEST_F(ChatSendTest, AVideoSendsItsPosterFirst)
{
    auto chat = ownerStore(vesselChannel());
    recordStages(*chat);
    const ChatOutgoingMedia poster = chatPhoto(32);
    ChatOutgoingMedia video{PLMediaKind::Video, QByteArray(5000, 'v'), u"video/mp4"_s, 640, 360, 4200,
                            ChatOutgoingPoster{poster.data, 32, 32}, {}};
    const qint64 total = video.totalBytes();
    // Both files share one count. With a poster of 700 bytes the total would be 5700, and the
    // video's stage would begin at 700, not at 0.
    const qint64 posterBytes = poster.data.size();
    EXPECT_TRUE(TestAsync::await(chat->send(QString(), video)));
    const std::vector<Stage> expected{ChatSendProgress{u"Envoi de la vignette"_s, 0, total},
                                      ChatSendProgress{u"Envoi — vidéo"_s, posterBytes, total},
                                      ChatSendProgress{u"Publication du message"_s, total, total}, std::nullopt};
    EXPECT_EQ(stages, expected);
    ASSERT_EQ(chat->messages().size(), 1u);
    const auto &media = chat->messages()[0].message.media;
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->isVideo());
    EXPECT_TRUE(media->posterId.has_value()) << "the video's upload carries the poster's new id";
    EXPECT_EQ(media->durationMs, 4200);
}

TEST_F(ChatSendTest, AFailedPostKeepsTheUploadedIdsAndARetryOnlyPostsAgain)
{
    auto chat = ownerStore(vesselChannel());
    // Only the post is refused, so the upload before it succeeds and its id is there to be kept.
    // The error text in the body is what the entry and the store show.
    server->addFault(DevServerFault(messagesPath())
        .method(u"POST"_s)
        .status(503)
        .body(u"{\"error\":\"Serveur en maintenance.\"}"_s));
    EXPECT_FALSE(TestAsync::await(chat->send(u"photo du bord"_s, chatPhoto())));
    ASSERT_EQ(chat->messages().size(), 1u);
    // A copy, because the retry replaces this entry while its id and draft are still read
    // afterwards.
    const ChatEntry failed = chat->messages()[0];
    EXPECT_EQ(failed.delivery.failure(), u"Serveur en maintenance."_s);
    EXPECT_EQ(chat->error(), u"Serveur en maintenance."_s);
    ASSERT_TRUE(failed.draft);
    EXPECT_TRUE(failed.draft->uploadedMediaId.has_value());
    EXPECT_FALSE(chat->isSending());
    EXPECT_EQ(chat->mediaProgress(), std::nullopt);

    // A second upload would fail now: the retry must not make one.
    server->addFault(DevServerFault(mediaPath()).status(500));
    EXPECT_TRUE(TestAsync::await(chat->retry(failed.id)));
    ASSERT_EQ(chat->messages().size(), 1u);
    EXPECT_EQ(chat->messages()[0].message.media->id, *failed.draft->uploadedMediaId);
    EXPECT_EQ(chat->error(), std::nullopt);
    EXPECT_FALSE(TestAsync::await(chat->retry(chat->messages()[0].id))) << "a sent message is not sent again";
    chat->discard(chat->messages()[0].id);
    EXPECT_EQ(chat->messages().size(), 1u) << "discard leaves a sent message";
}

TEST_F(ChatSendTest, ARetryAfterALostReplyGetsTheMessageAlreadyStored)
{
    auto chat = ownerStore(vesselChannel());
    server->addFault(DevServerFault(messagesPath()).method(u"POST"_s).status(503));
    EXPECT_FALSE(TestAsync::await(chat->send(u"Mouillage pris"_s)));
    ASSERT_EQ(chat->messages().size(), 1u);
    // What follows the first dash is the message's key for the server: `local-ab-cd` gives
    // `ab-cd`. Posting again under the same key must return the message already stored, not create
    // another.
    const QString local = chat->messages()[0].id;
    // The first attempt had reached the server after all: only its reply was lost.
    const ChatMessage stored = TestAsync::await(
        client->sendMessage(vesselId, u"Mouillage pris"_s, std::nullopt, {}, local.mid(local.indexOf(u'-') + 1)));
    EXPECT_TRUE(TestAsync::await(chat->retry(local)));
    ASSERT_EQ(chat->messages().size(), 1u);
    EXPECT_EQ(chat->messages()[0].id, stored.id);
    // A fresh store reads the thread from the server; the sender's own view could merge two copies
    // into one entry and hide the second.
    auto reader = ownerStore(vesselChannel());
    TestAsync::await(reader->refresh());
    EXPECT_EQ(std::count_if(reader->messages().begin(), reader->messages().end(),
                            [](const ChatEntry &e) { return e.body() == u"Mouillage pris"; }),
              1)
        << "stored once";
}

TEST_F(ChatSendTest, AMessageTypedOfflineSurvivesAQuitAndGoesOutOnce)
{
    QTemporaryDir folder;
    // Each call opens a new store on the same folder, as the next run of the program would.
    const auto queuedStore = [&] { return storeWithOutbox(folder.path()); };
    server->addFault(DevServerFault(messagesPath()).method(u"POST"_s).status(503));
    {
        auto chat = queuedStore();
        EXPECT_FALSE(TestAsync::await(chat->send(u"Au mouillage, tout va bien"_s)));
    } // the program quits with the message unsent

    auto restarted = queuedStore();
    TestAsync::await(restarted->refresh());
    // The refresh sets the queued message going but does not wait for it, so the end of the send
    // is awaited separately.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->isSending(); }));
    const auto mine = [](const ChatStore &chat) {
        return std::count_if(chat.messages().begin(), chat.messages().end(),
                             [](const ChatEntry &e) { return e.body() == u"Au mouillage, tout va bien"; });
    };
    EXPECT_EQ(mine(*restarted), 1);
    EXPECT_FALSE(restarted->messages().back().id.startsWith(u"local-")) << "the server's message took its place";

    // A third run shows that the message left the queue on disk once it was sent: otherwise it
    // would go out again here.
    auto third = queuedStore();
    TestAsync::await(third->refresh());
    EXPECT_FALSE(third->isSending()) << "nothing left to send";
    EXPECT_EQ(mine(*third), 1) << "stored once";
}

TEST_F(ChatSendTest, AMessageTheFullDiskRefusesIsToldKeptAndWrittenOnceSpaceReturns)
{
    const QString outbox = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/chat-outbox"_s;
    // The small disk sits at the account's folder within the outbox, so filling it hits the
    // queue's own writes.
    FullDisk disk(DurableQueueOptions::accountFolder(outbox, store->user()->id));
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    // Two refusals, one for each send, so both messages are still queued when the program quits.
    server->addFault(DevServerFault(messagesPath()).method(u"POST"_s).status(503).count(2));
    auto chat = storeWithOutbox(outbox);
    EXPECT_FALSE(TestAsync::await(chat->send(u"Premier quart"_s)));
    // Rebuilds the name the store gives its queue file, and has to change along with it.
    const QString path = disk.folder() + u"/chat-"_s + AtomicFile::safeName(vesselChannel().storageKey()) + u".json"_s;
    const auto onDisk = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Puts a good file on disk before the disk fills; the later checks show that a failed write
    // leaves it whole.
    ASSERT_TRUE(onDisk().contains("Premier quart"));
    EXPECT_NE(chat->errorText(), AtomicFile::kDiskFullText);

    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(TestAsync::await(chat->send(u"Second quart"_s)));
    EXPECT_EQ(chat->errorText(), AtomicFile::kDiskFullText) << "before the server's refusal, which the entry shows";
    EXPECT_TRUE(onDisk().contains("Premier quart")) << "the last good file stays, never emptied";
    EXPECT_FALSE(onDisk().contains("Second quart"));
    TestAsync::await(chat->refresh());
    EXPECT_EQ(chat->errorText(), AtomicFile::kDiskFullText) << "a good poll does not hide a message that is not on disk";

    // The store tries the write again at this interval of virtual time. The first try still finds
    // the disk full; the second comes after the space is freed and must write both messages and
    // clear the notice.
    time.advance(ChatStore::kSaveRetryInterval);
    TestAsync::spin();
    EXPECT_EQ(chat->errorText(), AtomicFile::kDiskFullText) << "still full";
    disk.free();
    time.advance(ChatStore::kSaveRetryInterval);
    TestAsync::spin();
    EXPECT_NE(chat->errorText(), AtomicFile::kDiskFullText);
    EXPECT_TRUE(onDisk().contains("Premier quart") && onDisk().contains("Second quart"));

    chat.reset(); // the program quits; the next run sends both from the file
    auto restarted = storeWithOutbox(outbox);
    TestAsync::await(restarted->refresh());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->isSending(); }));
    std::vector<QString> sent;
    for (const ChatEntry &entry : restarted->messages()) {
        if (!entry.id.startsWith(u"local-"))
            sent.push_back(entry.body());
    }
    // the restarted store sends what it found queued all at once: which reaches the server
    // first is not this test's business
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<QString>{u"Premier quart"_s, u"Second quart"_s}));
}

TEST_F(ChatSendTest, APhotoTypedOfflineSurvivesAQuitAndGoesOutOnce)
{
    QTemporaryDir folder;
    const auto queuedStore = [&] { return storeWithOutbox(folder.path()); };
    // Searches subfolders as well, since the store does not have to write at the top of the folder
    // it is given.
    const auto filesIn = [&] {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QFileInfo(it.next()).fileName();
        return files;
    };
    const ChatOutgoingMedia photo = chatPhoto();
    // Refuses the upload itself, so the server has nothing of the photo and the next run needs its
    // bytes from disk.
    server->addFault(DevServerFault(mediaPath()).method(u"POST"_s).status(503));
    {
        auto chat = queuedStore();
        EXPECT_FALSE(TestAsync::await(chat->send(u"Le mouillage vu du mât"_s, photo)));
        EXPECT_EQ(filesIn().filter(u".bin"_s).size(), 1) << "the photo waits on disk beside the queue";
    } // the program quits with the photo unsent

    auto restarted = queuedStore();
    TestAsync::await(restarted->refresh());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->isSending(); }));
    const auto mine = [](const ChatStore &chat) {
        return std::count_if(chat.messages().begin(), chat.messages().end(),
                             [](const ChatEntry &e) { return e.body() == u"Le mouillage vu du mât"; });
    };
    ASSERT_EQ(mine(*restarted), 1);
    const ChatEntry &sent = restarted->messages().back();
    EXPECT_FALSE(sent.id.startsWith(u"local-")) << "the server's message took its place";
    ASSERT_TRUE(sent.message.media);
    EXPECT_EQ(sent.message.media->bytes, photo.data.size());
    // The copy may be removed a little after the send has ended, so the test waits for it instead
    // of looking once.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return filesIn().filter(u".bin"_s).isEmpty(); }))
        << "the copy goes once the server has the message";

    auto third = queuedStore();
    TestAsync::await(third->refresh());
    EXPECT_FALSE(third->isSending()) << "nothing left to send";
    EXPECT_EQ(mine(*third), 1) << "stored once";
}

TEST_F(ChatSendTest, AResumedPhotoWhoseUploadReplyWasLostIsStoredOnce)
{
    QTemporaryDir folder;
    const auto queuedStore = [&] { return storeWithOutbox(folder.path()); };
    // Refuses the message but not the upload: at the quit the file is on the server and the draft
    // knows its id.
    server->addFault(DevServerFault(messagesPath()).method(u"POST"_s).status(503));
    QString uploaded;
    {
        auto chat = queuedStore();
        EXPECT_FALSE(TestAsync::await(chat->send(u"photo montée, message perdu"_s, chatPhoto())));
        ASSERT_TRUE(chat->messages()[0].draft && chat->messages()[0].draft->uploadedMediaId);
        // Copied out because the store and its entries end with this block.
        uploaded = *chat->messages()[0].draft->uploadedMediaId;
    } // the upload reached the server; the program quits before the message did

    auto restarted = queuedStore();
    TestAsync::await(restarted->refresh());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->isSending(); }));
    ASSERT_FALSE(restarted->messages().empty());
    ASSERT_TRUE(restarted->messages().back().message.media);
    EXPECT_EQ(restarted->messages().back().message.media->id, uploaded) << "the file already stored, not a second one";
}

TEST_F(ChatSendTest, WhatCannotBeSentMakesNoEntry)
{
    auto chat = ownerStore(vesselChannel());
    // Cleaning leaves nothing of this text, and there is no media to send instead. The send is
    // dropped without an error, unlike the photo on a regatta below, which sets one.
    EXPECT_FALSE(TestAsync::await(chat->send(u" \n\u00a0 "_s)));
    EXPECT_TRUE(chat->messages().empty());
    EXPECT_EQ(chat->error(), std::nullopt);

    auto race = ownerStore(ChatChannel::regatta(u"r-1"_s));
    EXPECT_FALSE(TestAsync::await(race->send(u"photo"_s, chatPhoto())));
    EXPECT_TRUE(race->messages().empty());
    EXPECT_EQ(race->error(), ChatChannel::mediaRefusal());
}

TEST_F(ChatSendTest, CancellingAnUploadFailsTheEntryQuietly)
{
    auto chat = ownerStore(vesselChannel());
    holdMedia(1);
    // The send runs up to its first wait before `startChat` returns, so the entry and its progress
    // can be checked at once.
    ChatPending send = startChat(chat->send(u"à annuler"_s, chatPhoto()));
    ASSERT_TRUE(chat->isSending());
    ASSERT_TRUE(chat->mediaProgress());
    chat->cancelSending();
    // The cancelled send ends through the event loop. `result` holds no value before that, so it
    // must not be read earlier: the first star reaches the optional, the second its value.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return send.done(); }));
    EXPECT_FALSE(**send.result);
    ASSERT_EQ(chat->messages().size(), 1u);
    EXPECT_EQ(chat->messages()[0].delivery.failure(), u"Envoi interrompu."_s);
    // The entry says it was interrupted, but the store reports no error for a stop the user asked
    // for.
    EXPECT_EQ(chat->error(), std::nullopt);
    EXPECT_FALSE(chat->isSending());
    EXPECT_EQ(chat->mediaProgress(), std::nullopt);
    chat->discard(chat->messages()[0].id);
    EXPECT_TRUE(chat->messages().empty());
}

TEST_F(ChatSendTest, OverlappingSendsKeepTheirOwnProgressAndCancellation)
{
    auto chat = ownerStore(vesselChannel());
    holdMedia(2);
    // Different sizes give different totals, so progress credited to the wrong send would show.
    const ChatOutgoingMedia small = chatPhoto(16);
    const ChatOutgoingMedia large = chatPhoto(96);
    ChatPending first = startChat(chat->send(u"première"_s, small));
    ChatPending second = startChat(chat->send(u"seconde"_s, large));
    const QString firstId = localId(*chat, u"première"_s);
    const QString secondId = localId(*chat, u"seconde"_s);
    EXPECT_EQ(chat->progress(firstId), (ChatSendProgress{u"Envoi — photo"_s, 0, small.totalBytes()}));
    EXPECT_EQ(chat->progress(secondId), (ChatSendProgress{u"Envoi — photo"_s, 0, large.totalBytes()}));
    EXPECT_EQ(chat->mediaProgress(), chat->progress(secondId)) << "the newest media send is the one shown";

    // A text sent meanwhile ends first: the media sends still run.
    EXPECT_TRUE(TestAsync::await(chat->send(u"un texte entre deux"_s)));
    EXPECT_TRUE(chat->isSending());
    EXPECT_EQ(chat->progress(firstId), (ChatSendProgress{u"Envoi — photo"_s, 0, small.totalBytes()}));

    // Both uploads wait on the server before any moves on: a release the first had not yet
    // reached would leave it waiting on the server's clock for good.
    ASSERT_TRUE(server->holds(2));
    // With an id the cancellation touches that send alone, and the progress shown falls back to
    // the first, the media send still running.
    chat->cancelSending(secondId);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return second.done(); }));
    EXPECT_FALSE(**second.result);
    EXPECT_FALSE(first.done()) << "cancelling one send leaves the other running";
    EXPECT_TRUE(chat->isSending());
    EXPECT_EQ(chat->mediaProgress(), chat->progress(firstId));

    releaseHeld();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first.done(); }));
    EXPECT_TRUE(**first.result);
    EXPECT_FALSE(chat->isSending());
    EXPECT_EQ(chat->mediaProgress(), std::nullopt);
    // Collected as pairs and counted, so the check does not depend on where each message stands:
    // two sent and one failed make the 3 entries.
    std::vector<std::pair<QString, ChatDelivery>> deliveries;
    for (const ChatEntry &entry : chat->messages())
        deliveries.emplace_back(entry.body(), entry.delivery);
    EXPECT_EQ(deliveries.size(), 3u);
    EXPECT_TRUE(std::count(deliveries.begin(), deliveries.end(),
                           std::pair(u"seconde"_s, ChatDelivery::failed(u"Envoi interrompu."_s))));
    EXPECT_TRUE(std::count(deliveries.begin(), deliveries.end(), std::pair(u"première"_s, ChatDelivery::sent())));
}

/** What goes away while sends wait on the server: the store, the session (a sign-out), the client. */
enum class ChatSendLoss { Store, SignOut, Client };

struct ChatSendLossCase
{
    std::string name;
    ChatSendLoss loss;
    friend void PrintTo(const ChatSendLossCase &c, std::ostream *os) { *os << c.name; }
};

class ChatSendLossTest : public ChatSendTest, public ::testing::WithParamInterface<ChatSendLossCase>
{
};

// Closing a chat, signing out or losing the client while two photos and a text hang on the
// server ends every send without touching what is gone, and the late replies find nobody.
TEST_P(ChatSendLossTest, SendsHeldOnTheServerEndQuietlyWhenTheirOwnerGoes)
{
    // The crew account's client belongs to this test, so it can be destroyed on its own in the
    // `Client` case.
    ChatAccount crew = crewAccount();
    auto chat = storeOf(crew, vesselChannel());
    holdMedia(2);
    // One hold is enough on this path: the photos hang in their uploads and have not reached their
    // posts, so it falls to the text.
    server->addFault(DevServerFault(messagesPath()).delayMs(10000).count(1));
    ChatPending photo = startChat(chat->send(u"photo"_s, chatPhoto(16)));
    ChatPending film = startChat(chat->send(u"deuxième photo"_s, chatPhoto(32)));
    ChatPending text = startChat(chat->send(u"un texte"_s));
    // All three must be waiting on the server before the loss, or a send might end without ever
    // having had a late reply.
    ASSERT_TRUE(server->holds(3));

    switch (GetParam().loss) {
    case ChatSendLoss::Store:
        // Destroys the store through its pointer. The `SignOut` case calls the store's own `reset`
        // instead, and the store lives on.
        chat.reset();
        break;
    case ChatSendLoss::SignOut:
        chat->reset();
        break;
    case ChatSendLoss::Client:
        crew.client.reset();
        break;
    }
    // `done` reads a result shared with the pending send, so it can still be asked once the store
    // is gone.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return photo.done() && film.done() && text.done(); }));
    EXPECT_FALSE(**photo.result);
    EXPECT_FALSE(**film.result);
    EXPECT_FALSE(**text.result);
    // Lets the late replies come in after the loss; the spin then gives their handlers the chance
    // to run and touch what no longer exists.
    releaseHeld();
    ASSERT_TRUE(server->holds(0));
    TestAsync::spin();
    // In the `Store` case the pointer is null and there is no state left to check.
    if (chat) {
        EXPECT_FALSE(chat->isSending());
        EXPECT_EQ(chat->mediaProgress(), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(ChatSend, ChatSendLossTest,
                         ::testing::Values(ChatSendLossCase{"StoreClosed", ChatSendLoss::Store},
                                           ChatSendLossCase{"SignedOut", ChatSendLoss::SignOut},
                                           ChatSendLossCase{"ClientGone", ChatSendLoss::Client}),
                         [](const auto &row) { return row.param.name; });

// A store closed while it reads back a photo a previous run queued lets the photo wait on disk.
TEST_F(ChatSendTest, AStoreClosedWhileItReadsAQueuedPhotoLeavesItQueued)
{
    QTemporaryDir folder;
    server->addFault(DevServerFault(mediaPath()).method(u"POST"_s).status(503));
    {
        auto chat = storeWithOutbox(folder.path());
        EXPECT_FALSE(TestAsync::await(chat->send(u"photo en attente"_s, chatPhoto())));
    }
    {
        auto restarted = storeWithOutbox(folder.path());
        // Not awaited, so the store can be closed while the photo is still being read. A send
        // already counts as running during that read.
        restarted->watch(); // the first refresh sends what the queue holds, reading the photo off this thread
        ASSERT_TRUE(restarted->isSending());
    } // closed before the photo was read back
    // Waits for the reading thread to end, then lets the event loop deliver its result, which must
    // find the store gone and do no harm.
    QThreadPool::globalInstance()->waitForDone();
    TestAsync::spin(); // the read ends with nobody to hand the photo to

    // Only a photo still in the queue can be sent by this run, so its arrival shows that the
    // closed store did not drop it.
    auto third = storeWithOutbox(folder.path());
    TestAsync::await(third->refresh());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !third->isSending(); }));
    ASSERT_FALSE(third->messages().empty());
    EXPECT_EQ(third->messages().back().body(), u"photo en attente"_s);
    EXPECT_EQ(third->messages().back().delivery, ChatDelivery::sent())
        << "still queued, then sent: " << qPrintable(third->messages().back().delivery.failure().value_or(QString()));
}

TEST_F(ChatSendTest, OnlyTheAuthorEditsOrDeletesAMessage)
{
    ChatAccount crew = crewAccount();
    auto chat = ownerStore(vesselChannel());
    auto crewChat = storeOf(crew, vesselChannel());
    ASSERT_TRUE(TestAsync::await(chat->send(u"message du skipper"_s)));
    const QString id = chat->messages()[0].id;
    crewChat->watch();
    settle(*crewChat);
    ASSERT_EQ(crewChat->messages().size(), 1u);

    // The crew member sees the message but did not write it: both calls fail, and the refused
    // deletion leaves the entry in place.
    EXPECT_FALSE(TestAsync::await(crewChat->edit(id, u"réécrit par un autre"_s)));
    EXPECT_EQ(crewChat->error(), u"Accès refusé."_s);
    EXPECT_FALSE(TestAsync::await(crewChat->remove(id)));
    EXPECT_EQ(crewChat->messages().size(), 1u);

    EXPECT_FALSE(TestAsync::await(chat->edit(id, u"  \n "_s))) << "a text message keeps a text";
    // An edit trims the ends but keeps the line break inside, whereas a send turns line breaks
    // into single spaces.
    EXPECT_TRUE(TestAsync::await(chat->edit(id, u"  ligne 1\nligne 2  "_s)));
    EXPECT_EQ(chat->messages()[0].body(), u"ligne 1\nligne 2"_s);
    EXPECT_TRUE(chat->messages()[0].editedAt.has_value());
    EXPECT_TRUE(chat->messages()[0].isMine);

    // The reader already had this message, so its poll must bring changes as well as new messages.
    // The deletion below reaches it in the same way.
    nextPoll(*crewChat);
    EXPECT_EQ(crewChat->messages()[0].body(), u"ligne 1\nligne 2"_s);
    EXPECT_TRUE(TestAsync::await(chat->remove(id)));
    EXPECT_TRUE(chat->messages().empty());
    nextPoll(*crewChat);
    EXPECT_TRUE(crewChat->messages().empty()) << "the deletion reaches the other reader";

    // On a regatta channel both calls return false.
    auto race = ownerStore(ChatChannel::regatta(u"r-1"_s));
    EXPECT_FALSE(TestAsync::await(race->edit(u"x"_s, u"y"_s)));
    EXPECT_FALSE(TestAsync::await(race->remove(u"x"_s)));
}

} // namespace
