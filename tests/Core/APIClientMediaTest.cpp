// The media and moment calls: upload limits and headers, moment bodies and replies against
// the scripted server, media requests for same and other origins, and the whole road on
// the devserver (upload a photo, post a message naming it, read it back).

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Follows a media file from upload to reading back, and the moments that can carry one. Upload
// checks look at what is refused before sending and at the headers and raw body that do go out.
// mediaRequest() is tested apart from sending: it builds a request that a caller may run on its
// own network manager, so the target address and the Cookie header are checked on the request
// itself. fetchMedia() runs through the client, with its timeout driven by a virtual clock. The
// last test chains these calls on the devserver.
const QByteArray kMediaReply = R"({"media":{"id":"m1","kind":"image","mime":"image/jpeg","bytes":3,"url":"/m/1"}})";
// The listing cases cut the bare post out of this text by position, so its wrapper must stay
// exactly {"post":...}.
const QByteArray kPostReply = R"({"post":{"id":"p1","title":"t","body":"b","lat":1,"lng":2,"capturedAt":3,"createdAt":4}})";

class MediaCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Suits the upload tests; tests for moments replace it or queue their own replies.
        server.setDefaultReply(ScriptedReply::json(200, kMediaReply));
    }
    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }

    // Comes before the client so that it is destroyed after it.
    ScriptedHttpServer server;
    APIClient client;
};

// An upload described by size and type, with the exact sentence the user should get. The bytes are
// made in the test, which keeps megabytes out of the table.
struct RefusedUploadCase
{
    std::string name;
    qsizetype size;
    QString mime;
    QString text;
    friend void PrintTo(const RefusedUploadCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedUploadTest : public MediaCallsTest, public ::testing::WithParamInterface<RefusedUploadCase>
{
};

} // namespace

TEST_P(RefusedUploadTest, NothingIsSent)
{
    const auto &c = GetParam();
    const APIError error = TestAsync::awaitFailure<APIError>(
        client.uploadMedia(QStringLiteral("v1"), QByteArray(c.size, 'x'), c.mime));
    // The refusal is reported as Transport although no request was made, as the empty request list
    // shows.
    EXPECT_EQ(error.kind(), APIError::Kind::Transport);
    EXPECT_EQ(error.errorDescription(), c.text);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The type picks both the limit and the wording. The comparison is case-sensitive: "VIDEO/MP4" is
// not taken for a video, so it gets the smaller limit and the neutral sentence, where "video/mp4"
// of the same size would pass. An empty file is refused under its own text, before any question of
// limits.
INSTANTIATE_TEST_SUITE_P(
    Limits, RefusedUploadTest,
    ::testing::Values(
        RefusedUploadCase{"EmptyVideo", 0, QStringLiteral("video/mp4"), QStringLiteral("Ce fichier est vide.")},
        RefusedUploadCase{"PhotoOneByteOver", APIClient::kOtherUploadLimit + 1, QStringLiteral("image/jpeg"),
                          QStringLiteral("Cette photo dépasse la limite de 8 Mo.")},
        RefusedUploadCase{"VideoOneByteOver", APIClient::kVideoUploadLimit + 1, QStringLiteral("video/mp4"),
                          QStringLiteral("Cette vidéo dépasse la limite de 25 Mo.")},
        RefusedUploadCase{"ThirtyMegabyteVideo", 30'000'000, QStringLiteral("video/quicktime"),
                          QStringLiteral("Cette vidéo dépasse la limite de 25 Mo.")},
        RefusedUploadCase{"VoiceNoteOver8MiB", APIClient::kOtherUploadLimit + 1, QStringLiteral("audio/mp4"),
                          QStringLiteral("Ce fichier audio dépasse la limite de 8 Mo.")},
        RefusedUploadCase{"CapitalVideoTypeHasThe8MiBLimit", APIClient::kOtherUploadLimit + 1,
                          QStringLiteral("VIDEO/MP4"), QStringLiteral("Ce fichier dépasse la limite de 8 Mo.")},
        RefusedUploadCase{"DocumentOver8MiB", APIClient::kOtherUploadLimit + 1, QStringLiteral("application/pdf"),
                          QStringLiteral("Ce fichier dépasse la limite de 8 Mo.")}),
    [](const auto &info) { return info.param.name; });

// The counterpart of the refused cases: exactly the limit passes, one byte more does not. The
// recorded sizes show that the file is the whole body, with no multipart or text encoding around
// it.
TEST_F(MediaCallsTest, UploadsAtTheLimitAreSentAsRawBytes)
{
    TestAsync::await(client.uploadMedia(QStringLiteral("v1"), QByteArray(APIClient::kOtherUploadLimit, 'p'),
                                        QStringLiteral("image/jpeg")));
    TestAsync::await(client.uploadMedia(QStringLiteral("v1"), QByteArray(APIClient::kVideoUploadLimit, 'v'),
                                        QStringLiteral("video/mp4")));
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest &photo = server.requests()[0];
    EXPECT_EQ(photo.method, "POST");
    EXPECT_EQ(photo.target, "/api/v1/vessels/v1/media");
    EXPECT_EQ(photo.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(photo.body.size(), APIClient::kOtherUploadLimit);
    EXPECT_FALSE(photo.header("Origin").isNull());
    EXPECT_EQ(server.requests()[1].body.size(), APIClient::kVideoUploadLimit);
}

TEST_F(MediaCallsTest, ExtraHeadersOnlyForGivenArguments)
{
    // Each value is given, so each is sent unchanged: width 0 is not taken for "unknown", a
    // negative height is not corrected, and the space in the poster id is not percent-encoded as
    // it would be in a path.
    const ChatMedia media = TestAsync::await(client.uploadMedia(QStringLiteral("v1"), "abc", QStringLiteral("video/mp4"), 0,
                                                                -5, 1500, QStringLiteral("m 0")));
    EXPECT_EQ(media.id, QStringLiteral("m1"));
    TestAsync::await(client.uploadMedia(QStringLiteral("v1"), "abc", QStringLiteral("audio/mp4")));
    const RecordedRequest &all = server.requests()[0];
    EXPECT_EQ(all.header("X-Media-Width"), "0");
    EXPECT_EQ(all.header("X-Media-Height"), "-5");
    EXPECT_EQ(all.header("X-Media-Duration-Ms"), "1500");
    EXPECT_EQ(all.header("X-Media-Poster-Id"), "m 0");
    const RecordedRequest &none = server.requests()[1];
    // The second upload left these arguments out, and the headers must then be missing rather than
    // sent empty or as zero.
    for (const char *name : {"X-Media-Width", "X-Media-Height", "X-Media-Duration-Ms", "X-Media-Poster-Id"})
        EXPECT_TRUE(none.header(name).isNull()) << name;
}

TEST_F(MediaCallsTest, MomentBodyLeavesAnAbsentMediaIdOut)
{
    server.setDefaultReply(ScriptedReply::json(201, kPostReply));
    // The title's spaces and the empty text are sent as given; unlike the address at sign-in,
    // nothing is trimmed.
    const TrackPost post = TestAsync::await(client.createTrackPost(QStringLiteral("v1"), QStringLiteral(" t "),
                                                                   QString(), std::nullopt, 47.5, -3.25, 1700, true));
    EXPECT_EQ(post.id, QStringLiteral("p1"));
    TestAsync::await(client.createTrackPost(QStringLiteral("v1"), QStringLiteral("t"), QStringLiteral("b"),
                                            QStringLiteral("m1"), 0, 0, -1, false));
    EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/v1/track-posts");
    // The whole object is compared, so a "mediaId": null would fail: without a medium the key must
    // be absent.
    EXPECT_EQ(JSONValue::from(server.requests()[0].body),
              JSONValue::object({{"title", " t "}, {"body", ""}, {"lat", 47.5}, {"lng", -3.25}, {"capturedAt", 1700},
                                 {"anchorToTrack", true}}));
    EXPECT_EQ(*(*JSONValue::from(server.requests()[1].body))["mediaId"], JSONValue("m1"));

    // JSON has no way to write NaN, so the body can't be encoded. The call fails before sending,
    // and the request count stays at 2.
    const APIError error = TestAsync::awaitFailure<APIError>(client.createTrackPost(
        QStringLiteral("v1"), QStringLiteral("t"), QStringLiteral("b"), std::nullopt, NAN, 0, 0, true));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Requête impossible à encoder."));
    EXPECT_EQ(server.requests().size(), 2);
}

// One listing reply and the number of posts it should give, where 0 is a success.
struct ListingCase
{
    std::string name;
    QByteArray body;
    std::optional<size_t> count; // none: the listing fails with decoding
    friend void PrintTo(const ListingCase &c, std::ostream *os) { *os << c.name; }
};

class ListingTest : public MediaCallsTest, public ::testing::WithParamInterface<ListingCase>
{
};

TEST_P(ListingTest, ReadsPostsWhole)
{
    server.setDefaultReply(ScriptedReply::json(200, GetParam().body));
    // The branch depends on a count being present, so EmptyList with its 0 is checked as a
    // success.
    if (GetParam().count) {
        EXPECT_EQ(TestAsync::await(client.trackPosts(QStringLiteral("v1"))).size(), *GetParam().count);
        EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/v1/track-posts");
    } else {
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.trackPosts(QStringLiteral("v1"))).kind(),
                  APIError::Kind::Decoding);
    }
}

// {"post": takes 8 characters, so mid(8, size - 9) skips them and also drops the closing brace of
// the wrapper, leaving the bare post. One post without a title fails the whole listing.
INSTANTIATE_TEST_SUITE_P(
    Replies, ListingTest,
    ::testing::Values(
        ListingCase{"EmptyList", R"({"posts":[]})", 0u},
        ListingCase{"TwoPosts", R"({"posts":[)" + kPostReply.mid(8, kPostReply.size() - 9) + "," +
                                    kPostReply.mid(8, kPostReply.size() - 9) + "]}",
                    2u},
        ListingCase{"EmptyObject", "{}", std::nullopt},
        ListingCase{"EmptyBody", "", std::nullopt},
        ListingCase{"OnePostWithoutTitle", R"({"posts":[{"id":"p","body":"b","lat":1,"lng":2,"capturedAt":3,"createdAt":4}]})",
                    std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(MediaCallsTest, DeleteIgnoresTheBodyAndCreateNeedsOne)
{
    // Deleting needs nothing from the reply but its status, so an empty 204 is enough. Creating
    // has to return the new post, so an empty body fails even with a 201.
    server.enqueue(ScriptedReply{ScriptedReply::Action::Reply, 204, {}, {}, {}});
    TestAsync::await(client.deleteTrackPost(QStringLiteral("v1"), QStringLiteral("p 1")));
    EXPECT_EQ(server.requests()[0].method, "DELETE");
    // The space in the post id is percent-encoded in the path.
    EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/v1/track-posts/p%201");
    server.enqueue(ScriptedReply::json(201, ""));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.createTrackPost(QStringLiteral("v1"), QString(), QString(),
                                                                       std::nullopt, 0, 0, 0, true))
                  .kind(),
              APIError::Kind::Decoding);
}

// A base, a path as a server might send it, the address expected from the two, and whether the
// session may go with it. The three texts go through the same port substitution.
struct MediaRequestCase
{
    std::string name;
    const char *base; // "%1" is the scripted server's port
    const char *path;
    const char *url;
    bool cookie;
    friend void PrintTo(const MediaRequestCase &c, std::ostream *os) { *os << c.name; }
};

class MediaRequestTest : public MediaCallsTest, public ::testing::WithParamInterface<MediaRequestCase>
{
};

TEST_P(MediaRequestTest, ResolvesAndSendsTheCookieOnlyToTheServer)
{
    const auto &c = GetParam();
    const QString port = QString::number(server.baseUrl().port());
    // The port is not known until the server runs, so the table holds a marker. A plain replace
    // leaves other percent signs alone, such as the %20 in SpaceIsEncoded, and text without a
    // marker comes back unchanged.
    const auto withPort = [&port](const char *text) { return QString::fromUtf8(text).replace(u"%1"_s, port); };
    // Takes the place of the base set in SetUp, as some cases need a path in it.
    ASSERT_TRUE(AppConfig::setBaseURL(withPort(c.base)));
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    const APIClient::Request request = client.mediaRequest(withPort(c.path));
    EXPECT_EQ(request.request.url().toString(QUrl::FullyEncoded), withPort(c.url));
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.timeout, 60);
    EXPECT_EQ(request.request.rawHeader("User-Agent"), AppConfig::userAgent().toUtf8());
    // rawHeader() gives an empty array for a header that was not set, which is what the cases
    // without a cookie compare with.
    EXPECT_EQ(request.request.rawHeader("Cookie"), c.cookie ? QByteArray("pelorin_session=abc") : QByteArray());
    EXPECT_FALSE(request.request.hasRawHeader("Accept"));
    EXPECT_FALSE(request.request.hasRawHeader("Origin"));
    // Building the request must not send it.
    EXPECT_TRUE(server.requests().isEmpty());
}

// The cookie goes out when scheme, host and port all match the base; OtherScheme, OtherHost and
// OtherPort each change one or more of them and lose it. Relative paths follow the usual URL
// rules: "m/1" on /pl/app replaces the last segment and gives /pl/m/1, and "//cdn.example.test/m"
// keeps the scheme but changes the host. An empty path, a file: address and an ftp: address fall
// back to the base itself, which is the server's own origin and so gets the cookie.
INSTANTIATE_TEST_SUITE_P(
    Paths, MediaRequestTest,
    ::testing::Values(
        MediaRequestCase{"RootPath", "http://127.0.0.1:%1", "/api/v1/m/1", "http://127.0.0.1:%1/api/v1/m/1", true},
        MediaRequestCase{"RelativeOnBareBase", "http://127.0.0.1:%1", "api/v1/m/1", "http://127.0.0.1:%1/api/v1/m/1", true},
        MediaRequestCase{"RelativeDropsLastBaseSegment", "http://127.0.0.1:%1/pl/app", "m/1",
                         "http://127.0.0.1:%1/pl/m/1", true},
        MediaRequestCase{"AbsoluteSameOrigin", "http://127.0.0.1:%1", "http://127.0.0.1:%1/m/1",
                         "http://127.0.0.1:%1/m/1", true},
        MediaRequestCase{"OtherHost", "http://127.0.0.1:%1", "https://cdn.example.test/m/1", "https://cdn.example.test/m/1",
                         false},
        MediaRequestCase{"OtherPort", "http://127.0.0.1:%1", "http://127.0.0.1:1/m/1", "http://127.0.0.1:1/m/1", false},
        MediaRequestCase{"OtherScheme", "http://127.0.0.1:%1", "https://127.0.0.1:%1/m/1", "https://127.0.0.1:%1/m/1",
                         false},
        MediaRequestCase{"NetworkPathToOtherHost", "http://127.0.0.1:%1", "//cdn.example.test/m", "http://cdn.example.test/m",
                         false},
        MediaRequestCase{"SpaceIsEncoded", "http://127.0.0.1:%1", "/m/a b.jpg", "http://127.0.0.1:%1/m/a%20b.jpg", true},
        MediaRequestCase{"EmptyGivesBase", "http://127.0.0.1:%1", "", "http://127.0.0.1:%1", true},
        MediaRequestCase{"LocalFileGivesBase", "http://127.0.0.1:%1", "file:///etc/passwd", "http://127.0.0.1:%1", true},
        MediaRequestCase{"OtherSchemeGivesBase", "http://127.0.0.1:%1", "ftp://127.0.0.1/m", "http://127.0.0.1:%1", true}),
    [](const auto &info) { return info.param.name; });

TEST_F(MediaCallsTest, MediaRequestWithoutSessionHasNoCookie)
{
    EXPECT_FALSE(client.mediaRequest(QStringLiteral("/m/1")).request.hasRawHeader("Cookie"));
}

TEST_F(MediaCallsTest, FetchMediaKeepsTheStatusAndGivesUpAfterSixtySecondsOnTheClock)
{
    server.enqueue(ScriptedReply::json(404, R"({"error":"absent"})"));
    const APIClient::Reply missing = TestAsync::await(client.fetchMedia(QStringLiteral("/m/0")));
    // The 404 comes back as an ordinary reply with its body, not as an APIError, so the caller has
    // to look at the status.
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"error":"absent"})");

    // Set up before the call, so that the call's timeout runs on this clock and the test need not
    // wait a real minute.
    TestAsync::VirtualTime time;
    server.enqueue(ScriptedReply::stall());
    const auto outcome = TestAsync::start<APIError>(client.fetchMedia(QStringLiteral("/m/1")));
    // The clock must not move until the stalled request has reached the server. The count is 2
    // because the 404 request came first.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 2; }));
    // 59,999 ms have passed, one short of the 60 s limit. Spinning then gives an early timeout the
    // chance to show itself before the check that nothing is done.
    time.advance(59'999ms);
    TestAsync::spin();
    EXPECT_FALSE(outcome->done);
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    // Stops here if the call ended without an error, since the next line dereferences it.
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->errorDescription(), QStringLiteral("Le serveur ne répond pas."));
}

namespace {

/** Runs a media request as its callers do, outside the pipeline: status and body. */
std::pair<int, QByteArray> run(QNetworkAccessManager &network, APIClient::Request request,
                               const QByteArray &range = {})
{
    // The request was taken by value, so the added header does not reach the caller's copy.
    if (!range.isEmpty())
        request.request.setRawHeader("Range", range);
    // The caller of get() has to delete the reply, hence the unique_ptr.
    const std::unique_ptr<QNetworkReply> reply(network.get(request.request));
    // Status and body are complete once the reply has finished, so both are read after the wait.
    // An HTTP error such as 401 is returned as a status like the others.
    TestAsync::await(Async::finished(reply.get()));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Paints a 64 by 48 gradient and encodes it in memory, so the test needs no image file. The
// factors keep the colours in range: 63 * 4 = 252 and 47 * 5 = 235, both under 256. The buffer
// writes straight into the returned array.
QByteArray generatedJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

TEST(MediaRoadTest, PhotoUploadedNamedInAMessageAndReadBack)
{
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    DevServer devserver;
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    APIClient client;
    const PLUser user = TestAsync::await(client.login(devserver.demoEmail(), devserver.demoPassword()));
    const QString vesselId = user.vessels.front().id;

    const QByteArray jpeg = generatedJpeg();
    const ChatMedia photo = TestAsync::await(client.uploadMedia(vesselId, jpeg, QStringLiteral("image/jpeg"), 64, 48));
    // The stored size equals what was sent, a first sign that the file was not re-encoded.
    EXPECT_EQ(photo.bytes, jpeg.size());
    EXPECT_EQ(photo.width, 64);
    EXPECT_FALSE(photo.isVideo());

    const ChatMessage message = TestAsync::await(client.sendMessage(vesselId, QStringLiteral("Au mouillage"), photo.id));
    EXPECT_EQ(message.senderRole, QStringLiteral("onboard"));
    ASSERT_TRUE(message.media);
    // The message was sent with nothing but the photo's id; the server fills in the full
    // description, equal to the one the upload returned.
    EXPECT_EQ(*message.media, photo);

    QNetworkAccessManager network;
    // Sent on a separate network manager, so the session travels purely in the request that
    // mediaRequest() prepared.
    const auto [status, body] = run(network, client.mediaRequest(message.media->previewPath()));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, jpeg);
    EXPECT_TRUE(QImage::fromData(body, "JPEG").size() == QSize(64, 48));
    // Both ends of a byte range are included: 2 to 9 is 8 bytes, the same as mid(2, 8). The 206
    // shows that the range was honoured and the whole file was not sent.
    const auto [partial, slice] = run(network, client.mediaRequest(photo.url), "bytes=2-9");
    EXPECT_EQ(partial, 206);
    EXPECT_EQ(slice, jpeg.mid(2, 8));

    // A moment carries the same file; deleting it leaves the list as it was.
    const qsizetype before = TestAsync::await(client.trackPosts(vesselId)).size();
    const TrackPost post = TestAsync::await(client.createTrackPost(vesselId, QStringLiteral("Houat"), QString(), photo.id,
                                                                   47.39, -2.96, 1'700'000'000'000, true));
    EXPECT_EQ(post.media, photo);
    const auto posts = TestAsync::await(client.trackPosts(vesselId));
    // Counted against the earlier size because the demo vessel may already have moments of its
    // own.
    ASSERT_EQ(posts.size(), size_t(before + 1));
    EXPECT_TRUE(std::find(posts.begin(), posts.end(), post) != posts.end());
    TestAsync::await(client.deleteTrackPost(vesselId, post.id));
    EXPECT_EQ(TestAsync::await(client.trackPosts(vesselId)).size(), size_t(before));

    // Without the session the file stays closed.
    client.clearSession();
    // The request is built after the session was cleared, so it has no cookie, and the address
    // that worked before now answers 401.
    EXPECT_EQ(run(network, client.mediaRequest(photo.url)).first, 401);
    AppConfig::resetBaseURL();
}
