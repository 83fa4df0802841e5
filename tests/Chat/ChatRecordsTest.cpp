// The chat's records, the text cleaning of a send, the pure merge rules of the store and the
// image helpers.

#include "Chat/ChatPlatform.h"
#include "Chat/ChatRecords.h"
#include "Chat/ChatStore.h"
#include "Core/APIClient.h"

#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Checks the chat's value types, the static and merge rules of `ChatStore` and the image helpers
// of `ChatPlatform`, with no server running. The merge tests hand ready-made batches to
// `mergeOnboard` for a vessel or `merge` for a regatta, then read back the thread and its cursors.
// They share a fixture that clears `QSettings` before and after each test, so nothing one test
// stores there reaches the next. Decoding, text cleaning and JPEG scaling are driven by tables,
// where a row holds the input, the expected result and the name its test takes.
TEST(ChatChannelTest, VesselAndRegattaWithOneIdAreDifferentChannels)
{
    const ChatChannel vessel = ChatChannel::vessel(u"42"_s);
    const ChatChannel regatta = ChatChannel::regatta(u"42"_s);
    EXPECT_NE(vessel, regatta);
    // Hashing does not require unequal values to have unequal hashes; this pins that the kind
    // enters the hash along with the id.
    EXPECT_NE(qHash(vessel), qHash(regatta));
    // The kind is part of the key, so what is stored for vessel 42 and for regatta 42 stays apart.
    // The read and unread keys below end with this same text.
    EXPECT_EQ(vessel.storageKey(), u"vessel.42"_s);
    EXPECT_EQ(regatta.storageKey(), u"regatta.42"_s);
    EXPECT_EQ(vessel.vesselId(), u"42"_s);
    EXPECT_EQ(regatta.vesselId(), std::nullopt);
    EXPECT_TRUE(vessel.acceptsMedia());
    EXPECT_FALSE(regatta.acceptsMedia());
    EXPECT_EQ(ChatStore::readKey(regatta), u"pl.chat.read.regatta.42"_s);
    EXPECT_EQ(ChatStore::unreadKey(vessel), u"pl.chat.unread.vessel.42"_s);
}

TEST(ChatRecordsTest, MediaKindsReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(PLMediaKinds::fromRaw(u"image"_s), PLMediaKind::Image);
    EXPECT_EQ(PLMediaKinds::fromRaw(u"audio"_s), PLMediaKind::Audio);
    // Case counts, and an unknown word gives no kind at all, not a default one.
    EXPECT_EQ(PLMediaKinds::fromRaw(u"Image"_s), std::nullopt);
    EXPECT_EQ(PLMediaKinds::fromRaw(u"photo"_s), std::nullopt);
    EXPECT_EQ(PLMediaKinds::label(PLMediaKind::Video), u"Vidéo"_s);
    EXPECT_EQ(PLMediaKinds::mime(PLMediaKind::Audio), u"audio/mp4"_s);
}

TEST(ChatRecordsTest, TotalBytesAndProgressFraction)
{
    const ChatOutgoingMedia photo{PLMediaKind::Image, QByteArray(1000, 'p'), u"image/jpeg"_s, {}, {}, {}, {}, {}};
    EXPECT_EQ(photo.totalBytes(), 1000);
    const ChatOutgoingMedia video{PLMediaKind::Video, QByteArray(5000, 'v'), u"video/mp4"_s, {}, {}, {},
                                  ChatOutgoingPoster{QByteArray(300, 'j'), {}, {}}, {}};
    // The poster counts too: 5000 bytes of video and 300 of poster make 5300.
    EXPECT_EQ(video.totalBytes(), 5300);
    EXPECT_TRUE(video.isVideo());
    // A total of 0 gives 0, not a division by zero. The fraction also stays within 0 and 1: 150 of
    // 100 gives 1, and -5 of 100 gives 0.
    EXPECT_EQ((ChatSendProgress{u"x"_s, 0, 0}).fraction(), 0);
    EXPECT_EQ((ChatSendProgress{u"x"_s, 50, 100}).fraction(), 0.5);
    EXPECT_EQ((ChatSendProgress{u"x"_s, 150, 100}).fraction(), 1);
    EXPECT_EQ((ChatSendProgress{u"x"_s, -5, 100}).fraction(), 0);
}

TEST(ChatRecordsTest, DeliveryStates)
{
    const ChatDelivery failed = ChatDelivery::failed(u"Aucune connexion réseau."_s);
    EXPECT_EQ(failed.failure(), u"Aucune connexion réseau."_s);
    EXPECT_FALSE(failed.isPending());
    EXPECT_TRUE(ChatDelivery::sending().isPending());
    EXPECT_EQ(ChatDelivery::sending().failure(), std::nullopt);
    EXPECT_FALSE(ChatDelivery::sent().isPending());
    EXPECT_EQ(ChatDelivery::sent().failure(), std::nullopt);
    // Two failures with different reasons are different states, so a changed reason shows up in a
    // comparison.
    EXPECT_NE(failed, ChatDelivery::failed(u"autre"_s));
}

// `json` is a single message, which the test wraps in an envelope. `own`, `deleted` and
// `changeTime` are compared only when `decodes` is true.
struct OnboardDecodeCase
{
    std::string name;
    const char *json;
    bool decodes;
    bool own;
    bool deleted;
    qint64 changeTime;
    friend void PrintTo(const OnboardDecodeCase &c, std::ostream *os) { *os << c.name; }
};

class OnboardDecodeTest : public ::testing::TestWithParam<OnboardDecodeCase>
{
};

TEST_P(OnboardDecodeTest, ReadsTheListLeniencyOnlyWhereItIsAllowed)
{
    const auto &c = GetParam();
    const QByteArray reply = QByteArray(R"({"messages":[)") + c.json + "]}";
    if (!c.decodes) {
        // One bad message fails the whole list: the decoder throws and does not skip it.
        EXPECT_THROW((void)APIClient::decode<OnboardMessagesEnvelope>(reply), APIError);
        return;
    }
    const auto envelope = APIClient::decode<OnboardMessagesEnvelope>(reply);
    ASSERT_EQ(envelope.messages.size(), 1u);
    const OnboardMessage &m = envelope.messages[0];
    EXPECT_EQ(m.isOwn(), c.own);
    EXPECT_EQ(m.isDeleted(), c.deleted);
    EXPECT_EQ(m.changeTime(), c.changeTime);
    EXPECT_EQ(m.chatMessage().id, m.id);
}

// The change time is the later of creation and update: 5 and 9 give 9, 5 and 3 give 5, and with no
// update it is the creation time. A null `own` reads as false, but a missing sender name or a time
// given as text is refused.
INSTANTIATE_TEST_SUITE_P(
    Messages, OnboardDecodeTest,
    ::testing::Values(
        OnboardDecodeCase{"NullOwnIsNotOwn", R"({"id":"a","senderName":"n","body":"b","createdAt":5,"own":null})", true,
                          false, false, 5},
        OnboardDecodeCase{"OwnAndEdited",
                          R"({"id":"a","senderName":"n","body":"b","createdAt":5,"updatedAt":9,"editedAt":9,"own":true})",
                          true, true, false, 9},
        OnboardDecodeCase{"UpdateBeforeCreationKeepsTheCreation",
                          R"({"id":"a","senderName":"n","body":"b","createdAt":5,"updatedAt":3})", true, false, false, 5},
        OnboardDecodeCase{"Deleted", R"({"id":"a","senderName":"","body":"","createdAt":5,"updatedAt":7,"deleted":true})",
                          true, false, true, 7},
        OnboardDecodeCase{"MissingSenderNameFailsTheList", R"({"id":"a","body":"b","createdAt":5})", false, false,
                          false, 0},
        OnboardDecodeCase{"CreatedAtAsTextFailsTheList", R"({"id":"a","senderName":"n","body":"b","createdAt":"5"})",
                          false, false, false, 0}),
    [](const auto &info) { return info.param.name; });

struct CleanCase
{
    std::string name;
    QString in;
    QString out;
    friend void PrintTo(const CleanCase &c, std::ostream *os) { *os << c.name; }
};

class ChatCleanTest : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(ChatCleanTest, CollapsesBlanksAndCutsAtTheLimit)
{
    // `QString()` equals an empty string in Qt, so the row of blanks does not tell a null result
    // from an empty one.
    EXPECT_EQ(ChatStore::clean(GetParam().in), GetParam().out);
}

// The limit counts whole characters, not UTF-16 units. After 1999 letters the sailboat, a single
// unit, is the 2000th character and the waves behind it go. In the last row the wave is the
// 2000th: it stays although the text then takes 2001 units, and the x goes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChatCleanTest,
    ::testing::Values(
        CleanCase{"BlanksOnly", u" \n\t\u00a0\u2028 "_s, QString()},
        CleanCase{"RunsBecomeOneSpace", u"  Bon   vent\r\n  à tous  "_s, u"Bon vent à tous"_s},
        CleanCase{"NoBreakSpaceSplits", u"cap\u00a0au\u2029nord"_s, u"cap au nord"_s},
        CleanCase{"CutAt2000Characters", QString(2500, u'a'), QString(2000, u'a')},
        CleanCase{"CutNeverSplitsASurrogatePair", QString(1999, u'a') + u"⛵🌊🌊"_s,
                  QString(1999, u'a') + u"⛵"_s},
        CleanCase{"EmojiCountAsOneCharacter", QString(1999, u'a') + u"🌊x"_s, QString(1999, u'a') + u"🌊"_s}),
    [](const auto &info) { return info.param.name; });

/** A store whose client is never called: the merge rules alone. */
class ChatMergeRuleTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
    // The store gets no way to ask who is signed in, so in these tests ownership can come only
    // from the messages' `own` flag.
    [[nodiscard]] std::unique_ptr<ChatStore> makeStore(const ChatChannel &channel)
    {
        return std::make_unique<ChatStore>(channel, ChatStore::Services{client, Clock::shared(), {}});
    }
    // Leaving `own` out means the server said nothing about the author, which differs from an
    // explicit false. Sender, role and text are the same in each message, so only id, time and
    // flag can make a difference.
    static OnboardMessage message(const QString &id, qint64 createdAt, std::optional<bool> own = std::nullopt)
    {
        return {id, u"n"_s, u"onboard"_s, u"b"_s, createdAt, {}, {}, {}, own, {}};
    }
    APIClient client;
};

TEST_F(ChatMergeRuleTest, EqualTimesSortByIdAndTheVesselThreadKeepsItsNewest200)
{
    auto chat = makeStore(ChatChannel::vessel(u"v"_s));
    // Given out of order on purpose: time 5 comes first, then the two of time 10 by id, `a1`
    // before `b0`.
    chat->mergeOnboard({message(u"b0"_s, 10), message(u"a1"_s, 10), message(u"c"_s, 5)});
    ASSERT_EQ(chat->messages().size(), 3u);
    EXPECT_EQ(chat->messages()[0].id, u"c"_s);
    EXPECT_EQ(chat->messages()[1].id, u"a1"_s);
    EXPECT_EQ(chat->messages()[2].id, u"b0"_s);

    std::vector<OnboardMessage> many;
    // Ids run from `m000` to `m249`, padded so that their order as text follows their times, 100
    // to 349. With the 3 entries already there that makes 253, so 53 must go to leave 200.
    for (int i = 0; i < 250; ++i)
        many.push_back(message(u"m%1"_s.arg(i, 3, 10, QChar(u'0')), 100 + i));
    chat->mergeOnboard(many);
    ASSERT_EQ(chat->messages().size(), 200u);
    EXPECT_EQ(chat->messages().front().id, u"m050"_s) << "the three first and the 50 oldest of the batch go";
    EXPECT_EQ(chat->lastSince(), 349);

    // The same batch on a regatta keeps its 250 entries: the cut belongs to the vessel thread.
    auto race = makeStore(ChatChannel::regatta(u"r"_s));
    race->merge(many);
    EXPECT_EQ(race->messages().size(), 250u) << "the regatta thread is not cut";
}

TEST_F(ChatMergeRuleTest, ABatchOfUnknownDeletionsChangesNoEntryButMovesTheCursor)
{
    auto chat = makeStore(ChatChannel::vessel(u"v"_s));
    chat->mergeOnboard({message(u"a"_s, 10)});
    // A deletion of a message the store never had. It was created at 12, later than the 10 already
    // known, so a creation cursor that counted deletions would move to 12.
    OnboardMessage gone = message(u"zz"_s, 12);
    gone.updatedAt = 30;
    gone.deleted = true;
    // `auto` makes a copy here; a reference would follow the merge and compare the thread with
    // itself.
    const auto before = chat->messages();
    chat->mergeOnboard({gone});
    EXPECT_EQ(chat->messages(), before);
    EXPECT_EQ(chat->changeCursor(), 30);
    EXPECT_EQ(chat->lastSince(), 10) << "deleted messages leave the creation cursor alone";
}

TEST_F(ChatMergeRuleTest, MineComesFromTheOwnFlagAndSurvivesLaterMerges)
{
    auto chat = makeStore(ChatChannel::vessel(u"v"_s));
    chat->mergeOnboard({message(u"mine"_s, 10, true), message(u"theirs"_s, 11, false), message(u"unknown"_s, 12)});
    EXPECT_TRUE(chat->messages()[0].isMine);
    EXPECT_FALSE(chat->messages()[1].isMine) << "the role \"onboard\" alone does not make a message mine";
    EXPECT_FALSE(chat->messages()[2].isMine);
    // This later copy of the message comes without the flag. `isMine` stays with the entry once
    // set, while `own` follows the latest copy and turns false.
    OnboardMessage edited = message(u"mine"_s, 10, std::nullopt);
    edited.body = u"corrigé"_s;
    edited.updatedAt = 20;
    edited.editedAt = 20;
    chat->mergeOnboard({edited});
    EXPECT_TRUE(chat->messages()[0].isMine) << "an entry keeps its author";
    EXPECT_FALSE(chat->messages()[0].own);
    EXPECT_EQ(chat->messages()[0].editedAt, 20);
    EXPECT_EQ(chat->messages()[0].body(), u"corrigé"_s);
}

TEST_F(ChatMergeRuleTest, RegattaMessagesAreMineOnlyByTheServersWord)
{
    auto race = makeStore(ChatChannel::regatta(u"r"_s));
    // A message without the flag counts as someone else's, just like one marked false.
    race->merge({message(u"a"_s, 1, true), message(u"b"_s, 2, false), message(u"c"_s, 3)});
    EXPECT_TRUE(race->messages()[0].isMine);
    EXPECT_FALSE(race->messages()[1].isMine);
    EXPECT_FALSE(race->messages()[2].isMine);
    EXPECT_FALSE(race->canModerate());
}

// An `outWidth` of 0 means that no JPEG is expected; `outHeight` is then not read.
struct JpegCase
{
    std::string name;
    int width;
    int height;
    double maxSide;
    int outWidth;
    int outHeight;
    friend void PrintTo(const JpegCase &c, std::ostream *os) { *os << c.name; }
};

class ChatJpegTest : public ::testing::TestWithParam<JpegCase>
{
};

TEST_P(ChatJpegTest, ScalesDownToTheLongestSideNeverUp)
{
    const auto &c = GetParam();
    QImage image(c.width, c.height, QImage::Format_ARGB32);
    // JPEG has no transparency, so a fully transparent picture shows what the helper lays beneath
    // it.
    image.fill(Qt::transparent);
    const auto jpeg = ChatPlatform::jpeg(image, c.maxSide, 0.72);
    if (c.outWidth == 0) {
        EXPECT_EQ(jpeg, std::nullopt);
        return;
    }
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, c.outWidth);
    EXPECT_EQ(jpeg->height, c.outHeight);
    // Decodes the bytes again, since the reported width and height alone would not prove the size
    // of the picture inside.
    const QImage decoded = QImage::fromData(jpeg->data, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(c.outWidth, c.outHeight));
    EXPECT_EQ(decoded.pixelColor(0, 0), QColor(Qt::black)) << "transparency is laid over nothing but black";
}

// The longest side sets the factor and the other side is rounded: 333 × 500 / 1001 is 166.3 and
// gives 166, while 1001 × 1000 / 2000 is 500.5 and gives 501. A picture already within the limit
// keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ChatJpegTest,
    ::testing::Values(JpegCase{"Landscape", 4000, 3000, 1600, 1600, 1200},
                      JpegCase{"Portrait", 3000, 4000, 1600, 1200, 1600},
                      JpegCase{"SmallerIsKept", 1000, 600, 1600, 1000, 600},
                      JpegCase{"RoundsToNearest", 1001, 333, 500, 500, 166},
                      JpegCase{"HalfGoesUp", 2000, 1001, 1000, 1000, 501},
                      JpegCase{"ZeroSideGivesNothing", 100, 100, 0, 0, 0}),
    [](const auto &info) { return info.param.name; });

TEST(ChatPlatformTest, PixelSizeCountsPixelsNotUnits)
{
    QImage retina(3024, 1000, QImage::Format_RGB32);
    // At a ratio of 2 Qt takes this picture as 1512 units wide; the helpers must still answer
    // 3024. `fromBitmap` gives a picture whose size in units equals its pixels.
    retina.setDevicePixelRatio(2);
    EXPECT_EQ(ChatPlatform::pixelSize(retina), QSizeF(3024, 1000));
    EXPECT_EQ(ChatPlatform::fromBitmap(retina).deviceIndependentSize(), QSizeF(3024, 1000));
    EXPECT_EQ(ChatPlatform::pixelSize(QImage()), QSizeF(0, 0));
    EXPECT_EQ(ChatPlatform::jpeg(QImage(), 100, 0.7), std::nullopt);
    const QImage frame(1920, 1080, QImage::Format_RGB32);
    EXPECT_EQ(ChatPlatform::fromBitmap(frame).deviceIndependentSize(), QSizeF(1920, 1080));
}

TEST(ChatPlatformTest, QualityIsTheCompressionFactor)
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    // Gradient and lines give the encoder detail to lose; a flat picture would come out at nearly
    // one size whatever the quality. The fill also covers the whole image, whose pixels start
    // uninitialised.
    painter.fillRect(image.rect(), QLinearGradient(0, 0, 400, 300));
    for (int i = 0; i < 400; i += 7)
        painter.drawLine(i, 0, 400 - i, 300);
    // Painting must end before the image is encoded.
    painter.end();
    const auto fine = ChatPlatform::jpeg(image, 1600, 0.95);
    const auto coarse = ChatPlatform::jpeg(image, 1600, 0.2);
    ASSERT_TRUE(fine && coarse);
    EXPECT_GT(fine->data.size(), coarse->data.size());
}

} // namespace
