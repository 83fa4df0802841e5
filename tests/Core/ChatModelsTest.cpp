// The chat and moment wire records: strict decoding, round trips, equality and hashing.

#include "Core/APIClient.h"
#include "Core/ChatMessage.h"
#include "Core/TrackPost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kPhoto = R"({"id":"m1","kind":"image","mime":"image/jpeg","bytes":1200,"width":640,"height":480,
    "url":"/api/v1/vessels/v1/media/m1"})";
const QByteArray kPost = R"({"id":"p1","title":"Houat","body":"Mouillage","lat":47.39,"lng":-2.96,
    "capturedAt":1700000000000,"createdAt":1700000001000,"media":)" + kPhoto + "}";

QByteArray replaced(QByteArray json, const QByteArray &from, const QByteArray &to)
{
    return json.replace(from, to);
}

struct ChatRejectCase
{
    std::string name;
    std::function<void(const QByteArray &)> decode;
    QByteArray json;
    friend void PrintTo(const ChatRejectCase &c, std::ostream *os) { *os << c.name; }
};

template<typename T>
std::function<void(const QByteArray &)> decoder()
{
    return [](const QByteArray &json) { (void)APIClient::decode<T>(json); };
}

class ChatRecordRejectTest : public ::testing::TestWithParam<ChatRejectCase>
{
};

} // namespace

TEST_P(ChatRecordRejectTest, FailsAsDecoding)
{
    try {
        GetParam().decode(GetParam().json);
        ADD_FAILURE() << "decoded";
    } catch (const APIError &error) {
        EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChatRecordRejectTest,
    ::testing::Values(
        ChatRejectCase{"PostWithoutLat", decoder<TrackPost>(), replaced(kPost, R"("lat":47.39,)", "")},
        ChatRejectCase{"PostCapturedAtAsText", decoder<TrackPost>(),
                   replaced(kPost, "1700000000000", "\"1700000000000\"")},
        ChatRejectCase{"PostCapturedAtFractional", decoder<TrackPost>(), replaced(kPost, "1700000000000", "1700000000000.5")},
        ChatRejectCase{"PostMediaWithoutUrl", decoder<TrackPost>(),
                   replaced(kPost, R"(,
    "url":"/api/v1/vessels/v1/media/m1")", "")},
        ChatRejectCase{"PostNotAnObject", decoder<TrackPost>(), "[]"},
        ChatRejectCase{"MediaWidthAsText", decoder<ChatMedia>(), replaced(kPhoto, "640", "\"640\"")},
        ChatRejectCase{"MediaBytesNull", decoder<ChatMedia>(), replaced(kPhoto, "1200", "null")},
        ChatRejectCase{"MessageWithoutBody", decoder<ChatMessage>(),
                   R"({"id":"c1","senderName":"Camille","createdAt":1})"},
        ChatRejectCase{"MessageRoleNotText", decoder<ChatMessage>(),
                   R"({"id":"c1","senderName":"Camille","senderRole":1,"body":"b","createdAt":1})"},
        ChatRejectCase{"ShareActiveAsText", decoder<ChatShareState>(), R"({"active":"true"})"},
        ChatRejectCase{"ShareEmpty", decoder<ChatShareState>(), "{}"},
        ChatRejectCase{"ShareCreatedAtFractional", decoder<ChatShareState>(), R"({"active":true,"createdAt":1.5})"},
        ChatRejectCase{"TenPostsOneWithoutTitle", decoder<std::vector<TrackPost>>(), []() -> QByteArray {
                       QByteArray list = "[";
                       for (int i = 0; i < 10; ++i)
                           list += (i ? "," : "") + (i == 7 ? replaced(kPost, R"("title":"Houat",)", "") : kPost);
                       return list + "]";
                   }()}),
    [](const auto &info) { return info.param.name; });

TEST(TrackPostTest, RoundTripKeepsEveryFieldAndDropsUnknownKeys)
{
    const TrackPost post = APIClient::decode<TrackPost>(replaced(kPost, "\"id\":\"p1\"", "\"id\":\"p1\",\"extra\":[1]"));
    ASSERT_TRUE(post.media);
    EXPECT_EQ(post.media->width, 640);
    EXPECT_FALSE(post.media->durationMs);
    const JSONValue json = post.toJSON();
    EXPECT_EQ(json["extra"], nullptr);
    EXPECT_EQ((*json["media"])["posterUrl"], nullptr);
    EXPECT_EQ(APIClient::decode<TrackPost>(json.data()), post);
    EXPECT_EQ(qHash(APIClient::decode<TrackPost>(json.data())), qHash(post));
}

TEST(TrackPostTest, MissingAndNullMediaAreAbsentAndNotWritten)
{
    for (const QByteArray &json : {replaced(kPost, ",\"media\":" + kPhoto, ""), replaced(kPost, kPhoto, "null")}) {
        const TrackPost post = APIClient::decode<TrackPost>(json);
        EXPECT_FALSE(post.media);
        EXPECT_EQ(post.toJSON()["media"], nullptr);
    }
}

TEST(TrackPostTest, NonFiniteLatitudeCannotBeWritten)
{
    TrackPost post = APIClient::decode<TrackPost>(kPost);
    post.lat = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW((void)APIClient::encode(post.toJSON()), APIError);
}

struct MediaViewCase
{
    std::string name;
    QString kind;
    std::optional<QString> posterUrl;
    bool video;
    QString preview;
    friend void PrintTo(const MediaViewCase &c, std::ostream *os) { *os << c.name; }
};

class ChatMediaViewTest : public ::testing::TestWithParam<MediaViewCase>
{
};

TEST_P(ChatMediaViewTest, PreviewAndVideo)
{
    ChatMedia media;
    media.kind = GetParam().kind;
    media.url = QStringLiteral("/file");
    media.posterUrl = GetParam().posterUrl;
    EXPECT_EQ(media.isVideo(), GetParam().video);
    EXPECT_EQ(media.previewPath(), GetParam().preview);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatMediaViewTest,
    ::testing::Values(MediaViewCase{"VideoWithPoster", QStringLiteral("video"), QStringLiteral("/poster"), true,
                                    QStringLiteral("/poster")},
                      MediaViewCase{"PhotoWithoutPoster", QStringLiteral("image"), std::nullopt, false, QStringLiteral("/file")},
                      MediaViewCase{"CapitalVideo", QStringLiteral("Video"), std::nullopt, false, QStringLiteral("/file")},
                      MediaViewCase{"MimeNotKind", QStringLiteral("video/mp4"), std::nullopt, false, QStringLiteral("/file")},
                      MediaViewCase{"EmptyKind", QString(), std::nullopt, false, QStringLiteral("/file")}),
    [](const auto &info) { return info.param.name; });

TEST(ChatMessageTest, RoleIsOptionalAndMediaTakesPartInEquality)
{
    const QByteArray plain = R"({"id":"c1","senderName":"Camille","body":"Bien reçu","createdAt":5})";
    const ChatMessage message = APIClient::decode<ChatMessage>(plain);
    EXPECT_FALSE(message.senderRole);
    EXPECT_FALSE(APIClient::decode<ChatMessage>(replaced(plain, "\"body\"", "\"senderRole\":null,\"body\"")).senderRole);
    EXPECT_EQ(APIClient::decode<ChatMessage>(replaced(plain, "\"body\"", "\"senderRole\":\"onboard\",\"body\""))
                  .senderRole,
              QStringLiteral("onboard"));

    ChatMessage withMedia = message;
    withMedia.media = APIClient::decode<ChatMedia>(kPhoto);
    EXPECT_NE(withMedia, message);
    const ChatMessage again = APIClient::decode<ChatMessage>(withMedia.toJSON().data());
    EXPECT_EQ(again, withMedia);
    EXPECT_EQ(qHash(again), qHash(withMedia));
    EXPECT_EQ(message.toJSON()["senderRole"], nullptr);
}

TEST(ChatShareStateTest, InactiveStateHasNothingElse)
{
    const ChatShareState state = APIClient::decode<ChatShareState>(R"({"active":false,"token":"t"})");
    EXPECT_FALSE(state.active);
    EXPECT_FALSE(state.createdAt || state.lastUsedAt || state.path);
    EXPECT_EQ(state.toJSON(), JSONValue::object({{"active", false}}));
    const ChatShareState active = APIClient::decode<ChatShareState>(R"({"active":true,"createdAt":7,"path":"/chat/x"})");
    EXPECT_EQ(active.path, QStringLiteral("/chat/x"));
    EXPECT_EQ(active.createdAt, 7);
    EXPECT_FALSE(active.lastUsedAt);
}
