// The conversation's model and views against the devserver: who may edit and delete, the
// microphone's failures, the media composer's way back to the picker, the share link from the
// embedded view, voice notes that do not load, and the views offscreen in the three themes.

#include "ChatFixture.h"

#include "Chat/ChatConversationModel.h"
#include "Chat/ChatPlatform.h"
#include "Chat/MediaImageCache.h"
#include "Chat/MediaPlayback.h"
#include "Chat/VoiceRecorder.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Support/QuickItems.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

using namespace Qt::StringLiterals;

/** A microphone that fails the way the test says, or never starts. */
class RefusingVoiceInput : public VoiceInput
{
public:
    explicit RefusingVoiceInput(Failure failure)
        : m_failure(failure)
    {
    }
    // Fails within the call: the reason goes out through `failure`, no device is returned, and the
    // format stays as the caller gave it.
    QIODevice *start(QAudioFormat &, Failure &failure) override
    {
        failure = m_failure;
        return nullptr;
    }
    void stop() override {}

private:
    Failure m_failure;
};

/** A microphone that opens and stays silent: the take runs until cancelled. */
class SilentVoiceInput : public VoiceInput
{
public:
    QIODevice *start(QAudioFormat &format, Failure &failure) override
    {
        // The format is written here for the caller to read back: mono 16-bit samples at the
        // recorder's own rate.
        format.setSampleRate(VoiceRecorder::kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        failure = Failure::None;
        // A QBuffer with no array set uses an empty one of its own, so the device opens but has
        // nothing to read. The input keeps ownership: the returned pointer is good only while this
        // object lives.
        m_device.open(QIODevice::ReadWrite);
        return &m_device;
    }
    void stop() override { m_device.close(); }

private:
    QBuffer m_device;
};

/** Every item called `name` under `root`, in tree order. */
void conversationItems(QObject *root, const QString &name, QList<QQuickItem *> &found)
{
    // A null root, or one that is not a QQuickItem, adds nothing and ends the walk there.
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        // Hidden items match too, so callers that care must test isVisible() themselves.
        if (item->objectName() == name)
            found.append(item);
        // Follows the visual tree, not the QObject one, and goes on below a match, so nested items
        // of the same name are all collected.
        for (QQuickItem *child : item->childItems())
            conversationItems(child, name, found);
    }
}

// A plain one-colour JPEG. Its stated width and height come from the encoded result rather than
// from the arguments, and the same bytes fill both the data and the last field.
ChatOutgoingMedia conversationPhoto(int width = 320, int height = 240)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x7f, 0x9e));
    const auto jpeg = ChatPlatform::jpeg(image, 1600, 0.72);
    return {PLMediaKind::Image, jpeg->data, u"image/jpeg"_s, jpeg->width, jpeg->height, {}, {}, jpeg->data};
}

// Adds the owner's store and a conversation model to the signed-in server fixture. Messages posted
// through a client reach the model only after load(). The default microphone refuses, so a test
// that needs another one replaces `conversation` with a new makeConversation().
class ChatConversationFixture : public ChatFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it starts the server, signs the owner in and creates the vessel
        // that the channel and store are built on.
        ChatFixture::SetUp();
        chat = ownerStore(vesselChannel());
        conversation = makeConversation(VoiceInput::Failure::Refused);
    }
    void TearDown() override
    {
        // The conversation goes before the store, because it was handed a bare pointer to it, and
        // both go before the base takes the server down.
        conversation.reset();
        chat.reset();
        ChatFixture::TearDown();
    }
    // Builds a model on the current `chat`. A failure value gives a microphone that refuses with
    // it; nullopt gives the silent one, whose recording lasts until it is cancelled.
    std::unique_ptr<ChatConversationModel> makeConversation(std::optional<VoiceInput::Failure> microphone)
    {
        ChatConversationModel::Services services{
            *client,
            cache,
            Clock::shared(),
            network,
            [microphone]() -> std::unique_ptr<VoiceInput> {
                // Runs each time the model asks for an input, after makeConversation() has
                // returned, hence the capture by value.
                if (microphone)
                    return std::make_unique<RefusingVoiceInput>(*microphone);
                return std::make_unique<SilentVoiceInput>();
            },
            [this](MediaComposerSource source, std::function<void(std::optional<QString>)> done) {
                // Stands in for the file dialog: it notes the source and answers before returning.
                // An unset `pickFile` answers as a cancelled dialog would.
                dialogs.push_back(source);
                if (pickFile)
                    done(*pickFile);
                else
                    done(std::nullopt);
            },
            [this](QObject *parent) { return new ShareLinkSheetModel(*store, *client, Clock::shared(), parent); }};
        auto made = std::make_unique<ChatConversationModel>(std::move(services));
        made->setStore(chat.get());
        made->setSubject(u"Pen Duick"_s);
        return made;
    }
    void load()
    {
        // Brings in what was posted straight through a client, which the store has not seen yet.
        TestAsync::await(chat->refresh());
    }
    // The thread row of the message with this id, or -1 when it is not in the thread, which is how
    // the tests check that a deletion took effect.
    int row(const QString &id) const
    {
        ChatThreadModel *thread = conversation->thread();
        for (int i = 0; i < thread->rowCount(); ++i) {
            if (thread->data(thread->index(i), ChatThreadModel::EntryIdRole).toString() == id)
                return i;
        }
        return -1;
    }
    // The id must be in the thread. Tests assert its row first, because an empty QVariant also
    // reads as false and would let an EXPECT_FALSE pass for a missing message.
    QVariant role(const QString &id, int role) const
    {
        return conversation->thread()->data(conversation->thread()->index(row(id)), role);
    }

    // Declared before the conversation that is given it, so it is destroyed after it.
    MediaImageCache cache;
    std::unique_ptr<ChatStore> chat;
    std::unique_ptr<ChatConversationModel> conversation;
    // One entry per opening of the picker, in order.
    std::vector<MediaComposerSource> dialogs;
    // Read at the moment the picker opens, so it must be set before pick() or chooseAnother().
    std::optional<QString> pickFile;
};

using ChatConversationModelTest = ChatConversationFixture;

TEST_F(ChatConversationModelTest, OnlyTheAuthorIsOfferedEditAndDelete)
{
    ChatAccount crew = crewAccount();
    // Each post() moves the server clock on by one second, so this message is older than the next
    // one and becomes the last entry once the other is deleted.
    const QString theirs = post(*crew.client, u"Vent qui fraîchit"_s);
    const QString mine = post(*client, u"Prenez un ris"_s);
    load();
    ASSERT_GE(row(theirs), 0);
    ASSERT_GE(row(mine), 0);
    EXPECT_FALSE(role(theirs, ChatThreadModel::CanDeleteRole).toBool()) << "another's message is not deletable";
    EXPECT_FALSE(role(theirs, ChatThreadModel::CanEditRole).toBool());
    EXPECT_TRUE(role(mine, ChatThreadModel::CanDeleteRole).toBool());
    EXPECT_TRUE(role(mine, ChatThreadModel::CanEditRole).toBool());

    conversation->requestDelete(theirs);
    EXPECT_FALSE(conversation->isConfirmingDelete()) << "no confirmation for a message one may not delete";
    // Confirming directly, without the dialog, must be refused as well: the rule is held by the
    // model and not only by the request step.
    TestAsync::await(conversation->confirmDelete(theirs));
    EXPECT_GE(row(theirs), 0);

    conversation->requestDelete(mine);
    ASSERT_TRUE(conversation->isConfirmingDelete());
    EXPECT_EQ(conversation->deleteTitle(), u"Supprimer ce message ?"_s);
    // The dialog closes before it confirms: the message is the one it was opened for.
    const QString pending = conversation->pendingDeleteId();
    // Cancelling comes before confirming, so the id has to be read beforehand and passed in
    // explicitly.
    conversation->cancelDelete();
    TestAsync::await(conversation->confirmDelete(pending));
    EXPECT_EQ(row(mine), -1);
    EXPECT_EQ(conversation->thread()->lastEntryId(), theirs);
}

// One way of failing and the banner it must give. `name` becomes the end of the test's name, and
// `text` is a null-terminated UTF-16 literal.
struct MicrophoneCase
{
    const char *name;
    VoiceInput::Failure failure;
    const char16_t *text;
};

class ChatMicrophoneTest : public ChatConversationFixture, public ::testing::WithParamInterface<MicrophoneCase>
{
};

TEST_P(ChatMicrophoneTest, AFailedStartShowsItsFrenchTextUntilTapped)
{
    // Replaces the conversation from SetUp(), whose microphone refuses in every case. The banner
    // is then checked straight after the tap, with no turn of the event loop.
    conversation = makeConversation(GetParam().failure);
    conversation->tapMicrophone();
    EXPECT_FALSE(conversation->isRecording());
    EXPECT_EQ(conversation->bannerText(), QString::fromUtf16(GetParam().text));
    conversation->clearError();
    EXPECT_EQ(conversation->bannerText(), QString());
}

// The last argument names the cases, for example
// Failures/ChatMicrophoneTest.AFailedStartShowsItsFrenchTextUntilTapped/refused. GoogleTest needs
// these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, ChatMicrophoneTest,
    ::testing::Values(
        MicrophoneCase{"refused", VoiceInput::Failure::Refused,
                       u"Micro refusé. Autorisez-le dans les réglages de l’appareil pour envoyer un vocal."},
        MicrophoneCase{"missing", VoiceInput::Failure::Failed, u"L'enregistrement n'a pas démarré."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChatConversationModelTest, ChoosingAnotherMediumGoesBackToThePicker)
{
    // Deleted with the photo when the test ends, so the file is there for as long as the sheet may
    // read it.
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"mouillage.jpg"_s);
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(photo, "JPEG"));
    pickFile = photo;
    // The dialog opens inside this call, so `dialogs` is checked at once; the composer appears
    // later and has to be waited for.
    conversation->pick(u"library"_s);
    ASSERT_EQ(dialogs, std::vector<MediaComposerSource>{MediaComposerSource::Library});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return conversation->mediaComposer() != nullptr; }));
    MediaComposerModel *sheet = conversation->mediaComposer();
    ASSERT_NE(sheet, nullptr);
    TestAsync::await(sheet->prepare());
    ASSERT_EQ(sheet->face(), MediaComposerModel::Face::Preview);
    EXPECT_EQ(sheet->title(), u"Envoyer"_s);
    EXPECT_EQ(sheet->kindLabel(), u"Photo"_s);
    EXPECT_TRUE(sheet->hasPreviewImage());
    sheet->setCaption(u"au mouillage"_s);

    // The second dialog will be cancelled. With a file still set, a new composer could open and
    // the null check below would no longer show that the old one had gone.
    pickFile.reset();
    sheet->chooseAnother();
    // Read before the event loop turns. After the spin the conversation has dropped the sheet, and
    // `sheet` must not be used again.
    EXPECT_EQ(sheet->face(), MediaComposerModel::Face::Preparing) << "the medium and caption are dropped";
    EXPECT_EQ(sheet->caption(), QString());
    TestAsync::spin();
    EXPECT_EQ(conversation->mediaComposer(), nullptr) << "the sheet does not stay on \"Préparation…\"";
    EXPECT_EQ(dialogs.size(), 2u) << "the picker opens again";
    EXPECT_EQ(dialogs.back(), MediaComposerSource::Library);
}

TEST_F(ChatConversationModelTest, AChosenFileThatCannotBeUsedSaysWhyInTheBanner)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"vide.jpg"_s);
    QFile file(empty);
    // Opening for writing creates the file with zero bytes: it exists and has an image's name, but
    // holds nothing to decode.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    pickFile = empty;
    conversation->pick(u"file"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !conversation->bannerText().isEmpty(); }));
    EXPECT_EQ(conversation->bannerText(), u"Ce fichier n'a pas pu être lu."_s);
    EXPECT_EQ(conversation->mediaComposer(), nullptr);
    conversation->clearError();
    EXPECT_EQ(conversation->bannerText(), QString());
}

TEST_F(ChatConversationModelTest, TheShareLinkOpensFromTheConversation)
{
    load();
    conversation->openShare();
    ShareLinkSheetModel *share = conversation->shareModel();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->vesselIdValue().toString(), vesselId);
    conversation->closeShare();
    EXPECT_EQ(conversation->shareModel(), nullptr);
}

TEST_F(ChatConversationModelTest, VoiceNotesComeIntoThePrivateCacheAndAMissingOneFails)
{
    // The bytes are not real audio. This test only compares them and never plays them, and the
    // length of 12'000 ms is what the bubble later shows as "12 s".
    const ChatMedia note = TestAsync::await(client->uploadMedia(vesselId, QByteArray(4000, 'a'), u"audio/mp4"_s,
                                                                std::nullopt, std::nullopt, 12'000));
    const QString file = TestAsync::await(MediaFileCache::fetch(*client, note));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray(4000, 'a'));
    // The mask must come out empty: a file with mode 0600 passes, while 0644 leaves both read bits
    // set and fails.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // For the folder, others may neither list nor enter it: 0700 passes and 0755 fails.
    EXPECT_EQ(QFileInfo(MediaFileCache::folder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther),
              0);

    // Same note and length, but an address the server has nothing for, so the caption is right
    // until the download fails.
    ChatMedia missing = note;
    missing.url += u"-absent"_s;
    AudioBubbleModel bubble(missing, *client);
    EXPECT_EQ(bubble.caption(), u"12 s"_s);
    bubble.toggle();
    // Checked before the event loop turns, while the download is still pending.
    EXPECT_EQ(bubble.symbol(), u"play.fill"_s) << "no pause while nothing plays";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !bubble.isLoading(); }));
    EXPECT_TRUE(bubble.failed());
    EXPECT_EQ(bubble.symbol(), u"arrow.clockwise"_s);
    EXPECT_EQ(bubble.caption(), u"Lecture impossible"_s);
    EXPECT_FALSE(bubble.hasPlayer()) << "no player, and no end-of-note observer, stays behind";
}

// The views, one scene per theme: every kind of bubble, then the composer recording.

struct ConversationThemeCase
{
    // `preference` is what the theme store is set to and `theme` is what the expected palette is
    // resolved from, so the two must name the same theme. PrintTo makes GoogleTest show the name
    // instead of the raw bytes.
    std::string name;
    ThemeStore::Preference preference;
    PLPalette::Theme theme;
    friend void PrintTo(const ConversationThemeCase &c, std::ostream *os) { *os << c.name; }
};

class ChatConversationViewTest : public ChatConversationFixture,
                                 public ::testing::WithParamInterface<ConversationThemeCase>
{
protected:
    void SetUp() override
    {
        ChatConversationFixture::SetUp();
        // The base gave a refusing microphone; here recording has to start and last long enough to
        // be seen.
        conversation = makeConversation(std::nullopt);
        // The theme store is shared by the whole process, so TearDown() puts Light back for the
        // tests that follow.
        ThemeStore::shared().setPreference(GetParam().preference);
        m_engine.addImportPath(u"qrc:/"_s);
    }
    void TearDown() override
    {
        // The window owns the view, and the view is bound to the conversation, so it must go
        // before the base destroys the model.
        m_window.reset();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        ChatConversationFixture::TearDown();
    }
    // Loads the conversation view into a new 460 by 900 window and waits until it is exposed.
    // Returns null after recording a failure, since ASSERT cannot be used in a function that
    // returns a value; the caller asserts on the result.
    QQuickItem *show(bool embedded)
    {
        QQmlComponent component(&m_engine, QUrl(u"qrc:/PelorinLink/Chat/qml/ChatConversation.qml"_s));
        auto *view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"model"_s, QVariant::fromValue(conversation.get())}, {u"embedded"_s, embedded}}));
        EXPECT_NE(view, nullptr) << qPrintable(component.errorString());
        if (!view)
            return nullptr;
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(460, 900);
        // Both parents are needed: the QObject parent makes the window delete the view, and the
        // parent item puts it in the scene to be drawn and clicked.
        view->setParent(m_window->contentItem());
        view->setParentItem(m_window->contentItem());
        view->setSize(QSizeF(460, 900));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return view;
    }
    // Looks in the whole window, so show() must have run.
    QQuickItem *child(const QString &name) const
    {
        return TestQuick::findItem(m_window->contentItem(), name);
    }
    void click(const QString &name)
    {
        QQuickItem *item = child(name);
        // Leaves click() only, not the test that called it.
        ASSERT_TRUE(item && item->isVisible()) << qPrintable(name);
        // Mouse events take window coordinates: a 40 by 40 item at (100, 800) in the scene is
        // clicked at (120, 820).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    QImage screenshot(const QString &view)
    {
        // Lets pending changes reach the scene before it is grabbed. The picture is saved for
        // people to look at, as in chat-thread-dark.png; nothing compares it with a reference.
        TestAsync::spin();
        QImage image = m_window->grabWindow();
        EXPECT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString file =
            dir + u"/chat-"_s + view + u'-' + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
        return image;
    }
    /** Every kind of message: text both ways, photo, video, voice, edited, failed, and one deleted. */
    void fillThread()
    {
        ChatAccount crew = crewAccount(u"Lou Équipière"_s);
        post(*crew.client, u"Bonjour le bord ! Quelle est votre position ce soir ?"_s);
        const ChatMedia photo = TestAsync::await(
            client->uploadMedia(vesselId, conversationPhoto().data, u"image/jpeg"_s, 320, 240));
        TestAsync::await(client->sendMessage(vesselId, u"Le mouillage"_s, photo.id));
        // The poster goes up before the video, whose upload names it by id.
        const ChatMedia poster = TestAsync::await(
            client->uploadMedia(vesselId, conversationPhoto(320, 180).data, u"image/jpeg"_s, 320, 180));
        const ChatMedia video = TestAsync::await(client->uploadMedia(vesselId, QByteArray(3000, 'v'), u"video/mp4"_s,
                                                                     320, 180, 14'000, poster.id));
        TestAsync::await(client->sendMessage(vesselId, QString(), video.id));
        const ChatMedia voice = TestAsync::await(
            client->uploadMedia(vesselId, QByteArray(3000, 'a'), u"audio/mp4"_s, std::nullopt, std::nullopt, 9'000));
        TestAsync::await(client->sendMessage(vesselId, QString(), voice.id));
        const QString edited = post(*client, u"Arrivée prévue vers 19 h"_s);
        const QString gone = post(*client, u"Message à supprimer"_s);
        // Everything so far went out through clients, so the store is refreshed before it is asked
        // to edit and remove.
        load();
        ASSERT_TRUE(TestAsync::await(chat->edit(edited, u"Arrivée prévue vers 20 h"_s)));
        ASSERT_TRUE(TestAsync::await(chat->remove(gone)));
        // Added after the messages that must succeed, so that only the send below meets the 503.
        server->addFault(DevServerFault(QString(u"/api/v1/vessels/"_s + vesselId + u"/messages"_s))
            .method(u"POST"_s)
            .status(503)
            .body(u"{\"error\":\"Serveur en maintenance.\"}"_s));
        EXPECT_FALSE(TestAsync::await(chat->send(u"Tout va bien à bord"_s)));
        // Clears the store's error, but the unsent message keeps its place in the thread with its
        // failure mark, which the view test waits for.
        chat->clearError();
    }

    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> found;
        conversationItems(m_window->contentItem(), name, found);
        return found;
    }

    // Declared before the window, so it outlives the items created from it.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(ChatConversationViewTest, ShowsEveryBubbleAndTheComposerInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // The embedded view: no header, and "Créer et partager le lien" opens the sheet.
    TestAsync::await(chat->refresh());
    // The thread is still empty here, which is when the view offers to create the share link.
    QQuickItem *view = show(true);
    ASSERT_TRUE(view);
    EXPECT_FALSE(child(u"conversationHeader"_s)->isVisible());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return child(u"createShareButton"_s)->isVisible(); }));
    screenshot(u"empty"_s);
    click(u"createShareButton"_s);
    ASSERT_NE(conversation->shareModel(), nullptr);
    EXPECT_NE(child(u"shareCloseButton"_s), nullptr) << "the share-link sheet shows in the embedded view";
    click(u"shareCloseButton"_s);
    EXPECT_EQ(conversation->shareModel(), nullptr);

    fillThread();
    // The bubble may not have been created yet, so the lookup is tested for null before its
    // visibility is read.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return child(u"bubbleFailure"_s) && child(u"bubbleFailure"_s)->isVisible(); }));
    // The photo and the video's poster arrive in their bubbles.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        int shown = 0;
        for (QQuickItem *item : all(u"mediaImage"_s))
            shown += item->isVisible() ? 1 : 0;
        // Two pictures: the photo and the video's poster. The voice note has none.
        return shown == 2;
    }));
    screenshot(u"thread"_s);

    for (QQuickItem *bubble : all(u"bubble"_s)) {
        const QColor fill = bubble->property("color").value<QColor>();
        EXPECT_TRUE(fill == palette.brand || fill == palette.panelAlt);
    }
    EXPECT_EQ(child(u"audioCaption"_s)->property("text").toString(), u"9 s"_s);
    EXPECT_TRUE(child(u"bubbleEdited"_s) != nullptr);
    // Several bubbles can hold this label with only some showing it, so one visible label is
    // enough.
    bool editedShown = false;
    for (QQuickItem *item : all(u"bubbleEdited"_s))
        editedShown = editedShown || item->isVisible();
    EXPECT_TRUE(editedShown) << "\"modifié\" under the edited message";
    for (int i = 0; i < conversation->thread()->rowCount(); ++i)
        EXPECT_NE(conversation->thread()->data(conversation->thread()->index(i), ChatThreadModel::BodyRole),
                  u"Message à supprimer"_s);

    // A click on the photo opens it full screen, fitted to the window.
    QQuickItem *photo = nullptr;
    // The video is a media bubble as well, and hidden ones are listed too, so the photo is picked
    // by visibility and by its model. click() goes by name alone and could hit the wrong one,
    // hence the direct mouse click below.
    for (QQuickItem *item : all(u"mediaBubble"_s)) {
        const auto *model = item->property("model").value<QObject *>();
        if (item->isVisible() && model && !model->property("isVideo").toBool())
            photo = item;
    }
    ASSERT_NE(photo, nullptr);
    const QPointF centre = photo->mapToScene(QPointF(photo->width() / 2, photo->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return child(u"viewerImage"_s) && child(u"viewerImage"_s)->isVisible(); }));
    // The 320 by 240 photo in a 460 by 900 window is limited by its width: 460/320 is 1.44 against
    // 900/240 at 3.75, so it is 460 wide and 345 high.
    EXPECT_NEAR(child(u"viewerImage"_s)->width(), 460, 1);
    screenshot(u"viewer"_s);
    click(u"viewerClose"_s);
    // Closing removes the viewer's image from the tree rather than hiding it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return child(u"viewerImage"_s) == nullptr; }));

    // The composer: text gives the send button, and recording shows the voice bar.
    conversation->setDraft(u"Cap au 270"_s);
    TestAsync::spin();
    // The send and microphone buttons take turns: a draft shows the first, and an empty one brings
    // back the second.
    EXPECT_TRUE(child(u"sendButton"_s)->isVisible());
    EXPECT_FALSE(child(u"micButton"_s)->isVisible());
    conversation->setDraft(QString());
    TestAsync::spin();
    EXPECT_TRUE(child(u"micButton"_s)->isVisible());
    click(u"micButton"_s);
    ASSERT_TRUE(conversation->isRecording());
    EXPECT_TRUE(child(u"voiceBar"_s)->isVisible());
    EXPECT_FALSE(child(u"composerInput"_s)->isVisible());
    EXPECT_EQ(child(u"voiceTime"_s)->property("text").toString(), u"0 s"_s);
    screenshot(u"recording"_s);
    click(u"voiceCancel"_s);
    EXPECT_FALSE(conversation->isRecording());
    EXPECT_TRUE(child(u"composerInput"_s)->isVisible());
}

// Each row pairs a preference with its own palette theme; the name also ends the test's name.
INSTANTIATE_TEST_SUITE_P(
    Themes, ChatConversationViewTest,
    ::testing::Values(ConversationThemeCase{"light", ThemeStore::Preference::Light, PLPalette::Theme::Light},
                      ConversationThemeCase{"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark},
                      ConversationThemeCase{"nightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}),
    [](const auto &info) { return info.param.name; });

} // namespace
