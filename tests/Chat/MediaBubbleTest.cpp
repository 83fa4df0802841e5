// The media bubble: its frame from the declared size, its preview loaded with the account's
// request into the shared cache, and a prepared film sent through the chat store to the
// devserver coming back portrait with its poster; then the bubble offscreen in the three themes.

#include "ChatFixture.h"
#include "MediaFixtures.h"

#include "Chat/MediaBubbleModel.h"
#include "Chat/MediaImageCache.h"
#include "Chat/MediaPreparation.h"
#include "Chat/MediaPreparer.h"
#include "Core/APIClient.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageWriter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

using namespace Qt::StringLiterals;

// Builds a medium in memory with a fixed id and address, neither of which is fetched by the frame
// test. A std::nullopt width or height stands for a medium that declares no size.
ChatMedia bubbleDeclared(const char *kind, std::optional<qint64> width, std::optional<qint64> height)
{
    ChatMedia media;
    media.id = u"m-1"_s;
    media.kind = QString::fromLatin1(kind);
    media.url = u"/api/v1/vessels/v/media/m-1"_s;
    media.width = width;
    media.height = height;
    return media;
}

struct FrameCase
{
    const char *name;
    // std::nullopt is a size that was not declared, a different input from a declared 0.
    std::optional<qint64> width;
    std::optional<qint64> height;
    double maxWidth;
    double expectedHeight;
};

class MediaBubbleFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(MediaBubbleFrame, FollowsTheDeclaredSize)
{
    const FrameCase &c = GetParam();
    // The doubles are compared exactly, so frameHeight() has to return whole numbers: 1080 by 1920
    // in a width of 240 gives 240 * 1920 / 1080 = 426.67 and must come out as 427.
    EXPECT_EQ(MediaBubbleModel::frameHeight(bubbleDeclared("image", c.width, c.height), c.maxWidth), c.expectedHeight);
}

// A missing size and a zero width both fall back to 4:3, so a width of 240 gives 180. The wide
// case is 240 * 333 / 1000 = 79.92, rounded to 80. GoogleTest appends each name to the test's own,
// so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, MediaBubbleFrame,
                         ::testing::Values(FrameCase{"photo_4_3", 1600, 1200, 240, 180},
                                           FrameCase{"no_size_is_4_3", std::nullopt, std::nullopt, 240, 180},
                                           FrameCase{"zero_width_is_4_3", 0, 1200, 240, 180},
                                           FrameCase{"wide_rounded", 1000, 333, 240, 80},
                                           FrameCase{"portrait_video", 1080, 1920, 240, 427},
                                           FrameCase{"moment_row", 1600, 1200, 520, 390}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MediaImageCacheTest, KeepsPreviewsWithinItsPixelBudget)
{
    // The budget is 120,000 bytes, exactly three images of 100 by 100 at 4 bytes a pixel, so the
    // fourth store must push out the image under key 0.
    MediaImageCache cache(3 * 100 * 100 * 4);
    const QImage image(100, 100, QImage::Format_RGB32);
    EXPECT_EQ(MediaImageCache::costOf(image), 40'000);
    for (int i = 0; i < 4; ++i)
        cache.store(image, QString::number(i));
    EXPECT_FALSE(cache.image(u"0"_s)) << "the oldest goes first";
    EXPECT_TRUE(cache.image(u"3"_s));
    // 400 * 400 * 4 is 640,000 bytes, more than five times the budget, so no eviction could make
    // room for it.
    cache.store(QImage(400, 400, QImage::Format_RGB32), u"huge"_s);
    EXPECT_FALSE(cache.image(u"huge"_s)) << "an image above the whole budget is not kept";
}

// Encodes a plain picture in memory. The buffer writes straight into data, and the temporary
// writer is gone by the end of its statement, before data is returned.
QByteArray bubbleJpeg(int width, int height)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QImageWriter(&buffer, "jpeg").write(image);
    return data;
}

// GoogleTest builds a new fixture for each test, so the cache starts empty and a preview loaded by
// one test cannot satisfy another. The models are locals of the test bodies and so are destroyed
// before the cache they were given.
class MediaBubbleLoadTest : public ChatFixture
{
protected:
    // Sends the bytes to the server and returns the medium it answers with. The declared size is
    // 64 by 48 whatever the bytes hold, so a test that needs another frame overwrites width and
    // height on the returned value.
    ChatMedia uploaded(const QByteArray &data, const QString &mime)
    {
        return TestAsync::await(client->uploadMedia(vesselId, data, mime, 64, 48, std::nullopt, std::nullopt));
    }
    MediaImageCache cache;
};

TEST_F(MediaBubbleLoadTest, LoadsThePreviewOnceForEveryBubbleOfTheMedium)
{
    const ChatMedia photo = uploaded(bubbleJpeg(64, 48), u"image/jpeg"_s);
    MediaBubbleModel first(photo, 240, *client, cache);
    QList<bool> loading;
    // Connected before load(), so the list holds every change of the flag during the load; one
    // load must give exactly true, then false.
    QObject::connect(&first, &MediaBubbleModel::isLoadingChanged, [&] { loading.append(first.isLoading()); });
    TestAsync::await(first.load());
    EXPECT_EQ(first.image().size(), QSize(64, 48));
    EXPECT_FALSE(first.failed());
    EXPECT_EQ(loading, (QList<bool>{true, false}));

    // The second bubble has another width but shares the cache, so the stored preview must not
    // depend on the frame it is drawn in.
    MediaBubbleModel second(photo, 520, *client, cache);
    bool everLoading = false;
    QObject::connect(&second, &MediaBubbleModel::isLoadingChanged, [&] { everLoading = true; });
    server->stop(); // a request now would fail: the second bubble must not make one
    TestAsync::await(second.load());
    EXPECT_EQ(second.image().size(), QSize(64, 48));
    // A preview found in the cache is shown without ever raising the loading flag, so no spinner
    // flashes.
    EXPECT_FALSE(everLoading);
}

TEST_F(MediaBubbleLoadTest, PreviewThatIsNotAnImageFailsAndRetriesOnDemand)
{
    // A video without a poster previews its own file, which is no image.
    ChatMedia video = uploaded(QByteArray(500, 'v'), u"video/mp4"_s);
    MediaBubbleModel bubble(video, 240, *client, cache);
    TestAsync::await(bubble.load());
    EXPECT_TRUE(bubble.failed());
    EXPECT_FALSE(bubble.isLoading());
    EXPECT_FALSE(bubble.hasImage());
    bubble.open();
    EXPECT_TRUE(bubble.showsFullScreen()) << "a failed preview still opens the viewer";

    bubble.retry();
    // Checked before the event loop runs again: retry() itself must clear the failure and raise
    // the loading flag, not some later callback.
    EXPECT_FALSE(bubble.failed());
    EXPECT_TRUE(bubble.isLoading());
    // The test has no future to await from retry(), so it polls the flag until the second attempt
    // ends, again in failure because the bytes have not changed.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !bubble.isLoading(); }));
    EXPECT_TRUE(bubble.failed());

    ChatMedia missing = video;
    missing.url = u"/api/v1/vessels/"_s + vesselId + u"/media/m-0000"_s;
    // Without a poster the preview comes from url, so clearing it makes sure the request goes to
    // the medium that does not exist.
    missing.posterUrl.reset();
    MediaBubbleModel gone(missing, 240, *client, cache);
    TestAsync::await(gone.load());
    EXPECT_TRUE(gone.failed());
}

TEST_F(MediaBubbleLoadTest, PortraitFilmSentByTheChatComesBackPortraitWithItsPoster)
{
    if (!MediaFixtures::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath(u"portrait.mp4"_s);
    // Stored as 320 by 180 with a quarter turn in its metadata, so it is shown as 180 by 320.
    // Those are the sizes the sent message must declare below.
    ASSERT_TRUE(MediaFixtures::clip(source, 1.5, u"320x180"_s, 10, 90));
    const PickerResult pick = TestAsync::await(PickerResult::load(source));
    const ChatOutgoingMedia prepared = TestAsync::await(MediaPreparer::prepare(pick));

    const std::unique_ptr<ChatStore> chat = ownerStore(vesselChannel());
    ASSERT_TRUE(TestAsync::await(chat->send(u"Au portant"_s, prepared)));
    ASSERT_FALSE(chat->messages().empty());
    // A copy of the medium as the store holds it after sending, so the checks cover what came back
    // and not the prepared value.
    const std::optional<ChatMedia> sent = chat->messages().back().message.media;
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->kind, u"video"_s);
    EXPECT_EQ(sent->width, 180);
    EXPECT_EQ(sent->height, 320);
    ASSERT_TRUE(sent->posterUrl) << "the message carries its poster";

    MediaBubbleModel bubble(*sent, 240, *client, cache);
    // By the frame rule, 180 by 320 in a width of 240 is about 427 high.
    EXPECT_GT(bubble.displayHeight(), bubble.displayWidth());
    TestAsync::await(bubble.load());
    ASSERT_TRUE(bubble.hasImage());
    EXPECT_LT(bubble.image().width(), bubble.image().height()) << "the poster is upright";
    EXPECT_EQ(bubble.durationText(), u"2 s"_s) << "1.5 s, rounded";
}

// ---- The view -------------------------------------------------------------------------

struct BubbleThemeCase
{
    std::string name;
    // The preference is what the test sets in the store; the theme is the palette the drawn
    // colours are compared with. The two must name the same look in each row.
    ThemeStore::Preference preference;
    PLPalette::Theme theme;
    // GoogleTest finds this by argument lookup and prints the name in failure messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const BubbleThemeCase &c, std::ostream *os) { *os << c.name; }
};

// Searches depth first through the visual children, starting with the root itself, and returns the
// first match or null. The names asked for must match the objectName values set in the QML.
QQuickItem *findBubbleItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findBubbleItem(child, name))
            return found;
    }
    return nullptr;
}

class MediaBubbleViewTest : public MediaBubbleLoadTest, public ::testing::WithParamInterface<BubbleThemeCase>
{
protected:
    void SetUp() override
    {
        MediaBubbleLoadTest::SetUp();
        // The store is shared by the whole process, so the preference outlives this test unless
        // TearDown() puts Light back.
        ThemeStore::shared().setPreference(GetParam().preference);
        engine.addImportPath(u"qrc:/"_s);
        window.resize(600, 600);
    }
    void TearDown() override
    {
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        MediaBubbleLoadTest::TearDown();
    }
    QQuickItem *show(MediaBubbleModel &model, bool onDark)
    {
        QQmlComponent component(&engine, QUrl(u"qrc:/PelorinLink/Chat/qml/MediaBubble.qml"_s));
        // The initial properties are set before the component's creation completes, so its
        // bindings see a model from the start.
        auto *bubble = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"model"_s, QVariant::fromValue(&model)}, {u"onDark"_s, onDark}}));
        EXPECT_NE(bubble, nullptr) << qPrintable(component.errorString());
        if (!bubble)
            return nullptr;
        // The two parents do different jobs: the QObject parent owns the item and deletes it with
        // the window, and the visual parent makes it part of the drawn scene.
        bubble->setParent(window.contentItem());
        bubble->setParentItem(window.contentItem());
        // Must follow setParentItem(), because the count includes the new item: the first bubble
        // lands at y = 0 and the second at 200, so they do not overlap.
        bubble->setY(double(window.contentItem()->childItems().size() - 1) * 200);
        return bubble;
    }
    // Declared before the window, so destroyed after it: items still in the window go before the
    // engine that created them.
    QQmlEngine engine;
    QQuickWindow window;
};

TEST_P(MediaBubbleViewTest, DrawsEachStateInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // A real JPEG relabelled as a video on the client side: the preview decodes without ffmpeg,
    // yet the view has to show its badge and duration.
    ChatMedia video = uploaded(bubbleJpeg(64, 48), u"image/jpeg"_s);
    video.kind = u"video"_s;
    video.durationMs = 75'000;
    video.width = 1000;
    video.height = 333;
    MediaBubbleModel shown(video, 240, *client, cache);
    ChatMedia broken = video;
    broken.id = u"m-0000"_s;
    broken.url = u"/api/v1/vessels/"_s + vesselId + u"/media/m-0000"_s;
    MediaBubbleModel failed(broken, 240, *client, cache);

    QQuickItem *good = show(shown, false);
    QQuickItem *bad = show(failed, true);
    ASSERT_TRUE(good && bad);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The test never calls load() itself; it waits until one model has its image and the other has
    // failed.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown.hasImage() && failed.failed(); }));
    TestAsync::spin();

    EXPECT_EQ(good->implicitWidth(), 240);
    EXPECT_EQ(good->implicitHeight(), 80);
    EXPECT_TRUE(findBubbleItem(good, u"mediaImage"_s)->isVisible());
    EXPECT_TRUE(findBubbleItem(good, u"mediaPlayBadge"_s)->isVisible());
    EXPECT_TRUE(findBubbleItem(good, u"mediaDuration"_s)->isVisible());
    EXPECT_FALSE(findBubbleItem(good, u"mediaRetry"_s)->isVisible());
    // The border of a Rectangle is a grouped property, an object of its own, so its colour is read
    // in two steps.
    EXPECT_EQ(findBubbleItem(good, u"mediaBorder"_s)->property("border").value<QObject *>()->property("color").value<QColor>(),
              palette.line);

    EXPECT_TRUE(findBubbleItem(bad, u"mediaRetry"_s)->isVisible());
    EXPECT_FALSE(findBubbleItem(bad, u"mediaPlayBadge"_s)->isVisible()) << "no badge before the poster";
    EXPECT_EQ(findBubbleItem(bad, u"mediaPlaceholder"_s)->property("color").value<QColor>(), palette.panelAlt);
    const QColor darkBorder =
        findBubbleItem(bad, u"mediaBorder"_s)->property("border").value<QObject *>()->property("color").value<QColor>();
    // rgb() leaves out the alpha, so the white is compared first and the opacity separately, with
    // a tolerance for rounding.
    EXPECT_EQ(darkBorder.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(darkBorder.alphaF(), 0.22, 0.01);

    // A click on the retry control reloads; a click elsewhere opens the viewer.
    QQuickItem *retry = findBubbleItem(bad, u"mediaRetry"_s);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    TestAsync::spin();
    EXPECT_FALSE(failed.showsFullScreen());
    QTest::mouseClick(&window, Qt::LeftButton, {}, good->mapToScene(QPointF(10, 10)).toPoint());
    TestAsync::spin();
    EXPECT_TRUE(shown.showsFullScreen());
    // The models are locals that die when this body ends, while the items belong to the window, a
    // fixture member that lives longer. Items left alive would be bound to destroyed models.
    delete good; // before their models
    delete bad;
}

INSTANTIATE_TEST_SUITE_P(
    Themes, MediaBubbleViewTest,
    ::testing::Values(BubbleThemeCase{"Light", ThemeStore::Preference::Light, PLPalette::Theme::Light},
                      BubbleThemeCase{"Dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark},
                      BubbleThemeCase{"NightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}),
    [](const auto &info) { return info.param.name; });

} // namespace
