// The media endpoints: uploads with their refusals, files served back with byte ranges,
// and files kept 0600 under generated names in a 0700 folder.

#include "ApiCall.h"

#include "Core/Async.h"
#include "Support/DevServer.h"
#include "Support/SocketWait.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Drives the media endpoints of a DevServer over real HTTP. A fixture starts a server, signs up an
// account with one vessel, and each test then uploads through one helper, takes the media's id or
// url from the JSON reply, and reads the file or the folder back. The parameterised suites reuse
// the same fixture for refusals, byte ranges and served types, one table row to a test. The folder
// tests point the server at a directory of their own and look at the files on disk, some while a
// raw socket holds an upload half sent.
const QString kMediaPassword = QStringLiteral("Marée-haute-42");

/** An account with one vessel on a server, signed in. */
struct Crew
{
    // Goes into the request path, while the cookie says who is asking. Tests pair one account's
    // vessel with another's cookie to check access.
    QString vesselId;
    QByteArray cookie;
};

// Creates the account through the server's test hook, reads the id of its only vessel from
// `user.vessels[0].id` in the hook's answer, then signs in with the same password to get the
// session cookie. The email tells the accounts of one server apart, so a test needing a second
// crew passes another address.
Crew signUp(DevServer &server, QNetworkAccessManager &network, const QString &email)
{
    const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                    {{QStringLiteral("email"), email},
                                                     {QStringLiteral("password"), kMediaPassword},
                                                     {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
    const QString vesselId =
        created[QStringLiteral("user")].toObject()[QStringLiteral("vessels")].toArray()[0].toObject()[QStringLiteral("id")].toString();
    return {vesselId, ApiCall::signIn(server, network, email, kMediaPassword)};
}

// Posts `body` to the media path of the crew's vessel and returns the answer unchecked, so
// refusals go through here as well. `headers` is taken by value: the cookie and the content type
// are appended to a copy, and the caller's list, such as a table row's, stays as it was.
ApiReply upload(DevServer &server, QNetworkAccessManager &network, const Crew &crew, const QByteArray &body,
                const QByteArray &mime, ApiCall::Headers headers = {})
{
    headers.append({"Cookie", crew.cookie});
    headers.append({"Content-Type", mime});
    return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/vessels/") + crew.vesselId + QStringLiteral("/media")),
                         body, headers);
}

// Each byte is the digit of its own offset, so a range can be read off the answer: bytes 2 to 5
// are "2345".
const QByteArray kTen = "0123456789";

// Gives each test a server and an account of its own, so no stored file or idempotency key carries
// over from one test to the next.
class MediaEndpointTest : public ::testing::Test
{
protected:
    // Runs once the members below are built, as signing up needs both the server and the network
    // manager.
    void SetUp() override { crew = signUp(server, network, QStringLiteral("bord@example.test")); }

    DevServer server;
    QNetworkAccessManager network;
    Crew crew;
};

// One Range header and the answer expected for it against the ten bytes of kTen.
struct RangeCase
{
    const char *name;
    // Empty means that no Range header is sent at all.
    QByteArray range;
    int status;
    // Not compared when the status is 416.
    QByteArray body;
    // Empty when the answer must carry no Content-Range, since rawHeader() gives an empty array
    // for a header that is absent.
    QByteArray contentRange;
    // GoogleTest finds this by argument lookup and prints the row's name in its messages instead
    // of the bytes of the struct.
    friend void PrintTo(const RangeCase &row, std::ostream *out) { *out << row.name; }
};

// Takes WithParamInterface and not TestWithParam, because MediaEndpointTest already derives from
// ::testing::Test and a second Test base would make the fixture ambiguous.
class MediaRangeTest : public MediaEndpointTest, public ::testing::WithParamInterface<RangeCase>
{
};

} // namespace

// The poster goes up first because the video's upload names it by id in a header. The bodies are
// plain words and not real media, so the kind expected here can only follow from the declared
// content type.
TEST_F(MediaEndpointTest, UploadDescribesTheFileAndAPosterLinksToIt)
{
    const ApiReply poster = upload(server, network, crew, "jpeg", "image/jpeg", {{"X-Media-Width", "640"}});
    ASSERT_EQ(poster.status, 201) << poster.body.toStdString();
    const QJsonObject posterMedia = poster.json()[QStringLiteral("media")].toObject();
    EXPECT_EQ(posterMedia[QStringLiteral("kind")], QStringLiteral("image"));
    // The length of the body "jpeg".
    EXPECT_EQ(posterMedia[QStringLiteral("bytes")], 4);
    // The header's text "640" must come back as a JSON number; a string would not compare equal.
    EXPECT_EQ(posterMedia[QStringLiteral("width")], 640);
    // No height was sent, so the key must be left out, not given as zero or null.
    EXPECT_FALSE(posterMedia.contains(QStringLiteral("height")));
    const QString posterId = posterMedia[QStringLiteral("id")].toString();

    const ApiReply video = upload(server, network, crew, "mp4", "video/mp4",
                                  {{"X-Media-Duration-Ms", "1500"}, {"X-Media-Poster-Id", posterId.toUtf8()}});
    ASSERT_EQ(video.status, 201) << video.body.toStdString();
    const QJsonObject media = video.json()[QStringLiteral("media")].toObject();
    EXPECT_EQ(media[QStringLiteral("kind")], QStringLiteral("video"));
    EXPECT_EQ(media[QStringLiteral("durationMs")], 1500);
    EXPECT_EQ(media[QStringLiteral("posterId")], posterId);
    // The video repeats the very url that the poster's own upload returned, so a client can show
    // the poster without a second lookup.
    EXPECT_EQ(media[QStringLiteral("posterUrl")], posterMedia[QStringLiteral("url")]);
}

// A client that lost the answer can repeat its upload: the same key gives 201 and the first id
// again. The uploads after that send the same bytes under another key or none and must get new
// ids, which shows that the key, and not the content, decides what counts as a repeat.
TEST_F(MediaEndpointTest, AnUploadRepeatedUnderItsKeyGetsTheFileAlreadyStored)
{
    const ApiReply first = upload(server, network, crew, "jpeg", "image/jpeg", {{"Idempotency-Key", "photo-1"}});
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    const ApiReply again = upload(server, network, crew, "jpeg", "image/jpeg", {{"Idempotency-Key", "photo-1"}});
    ASSERT_EQ(again.status, 201) << again.body.toStdString();
    const QString id = first.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString();
    EXPECT_EQ(again.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString(), id);

    const ApiReply other = upload(server, network, crew, "jpeg", "image/jpeg", {{"Idempotency-Key", "photo-2"}});
    const ApiReply keyless = upload(server, network, crew, "jpeg", "image/jpeg");
    EXPECT_NE(other.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString(), id);
    EXPECT_NE(keyless.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString(), id);
    // A key of 129 characters is refused outright, not cut down to a shorter one that could match
    // another upload's key.
    const ApiReply tooLong =
        upload(server, network, crew, "jpeg", "image/jpeg", {{"Idempotency-Key", QByteArray(129, 'k')}});
    EXPECT_EQ(tooLong.status, 400);
}

// An upload that must be turned away, with the status that tells why: 400 for a bad value, 413 for
// size, 415 for the content type.
struct MediaRefusalCase
{
    const char *name;
    // Number of filler bytes to send; the body is built when the test runs, so the table holds no
    // 26 MB array.
    qsizetype size;
    QByteArray mime;
    ApiCall::Headers headers;
    int status;
    friend void PrintTo(const MediaRefusalCase &row, std::ostream *out) { *out << row.name; }
};

class MediaRefusalTest : public MediaEndpointTest, public ::testing::WithParamInterface<MediaRefusalCase>
{
};

// Besides the status, the reply must carry an error text, so that a bare status code does not
// pass.
TEST_P(MediaRefusalTest, RefusesTheUpload)
{
    const MediaRefusalCase &row = GetParam();
    const ApiReply reply = upload(server, network, crew, QByteArray(row.size, 'x'), row.mime, row.headers);
    EXPECT_EQ(reply.status, row.status) << reply.body.toStdString();
    EXPECT_FALSE(reply.error().isEmpty());
}

// Each row has one thing wrong with it. The size rows sit one byte over their limit: 8 x 1,048,576
// + 1 = 8,388,609 for a photo and 25 x 1,048,576 + 1 = 26,214,401 for a film. The other rows but
// "Empty" send ten bytes, so size cannot be what refuses them. The lambda turns the row's name
// into the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Uploads, MediaRefusalTest,
    ::testing::Values(MediaRefusalCase{"Empty", 0, "image/jpeg", {}, 400},
                      MediaRefusalCase{"PhotoOver8MiB", 8'388'609, "image/jpeg", {}, 413},
                      MediaRefusalCase{"FilmOver25MiB", 26'214'401, "video/mp4", {}, 413},
                      MediaRefusalCase{"Multipart", 10, "multipart/form-data; boundary=x", {}, 415},
                      MediaRefusalCase{"TypeWithParameters", 10, "image/jpeg; name=x", {}, 415},
                      MediaRefusalCase{"WidthNotANumber", 10, "image/jpeg", {{"X-Media-Width", "12px"}}, 400},
                      MediaRefusalCase{"UnknownPoster", 10, "video/mp4", {{"X-Media-Poster-Id", "m-0000"}}, 400}),
    [](const auto &info) { return std::string(info.param.name); });

// The mate has an account and a vessel of its own, and the `crew` hook then adds it to the owner's
// vessel. The upload joins the owner's vessel id with the mate's cookie, so it passes only through
// crew membership.
TEST_F(MediaEndpointTest, TheCrewUploadsAndReadsTheVesselsMedia)
{
    const Crew mate = signUp(server, network, QStringLiteral("matelot@example.test"));
    server.callTestHook(QStringLiteral("crew"), {{QStringLiteral("email"), QStringLiteral("matelot@example.test")},
                                                 {QStringLiteral("vesselId"), crew.vesselId}});
    const ApiReply stored = upload(server, network, Crew{crew.vesselId, mate.cookie}, kTen, "image/jpeg");
    ASSERT_EQ(stored.status, 201) << stored.body.toStdString();
    const QUrl url = server.url(stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("url")].toString());
    EXPECT_EQ(ApiCall::send(network, "GET", url, {}, {{"Cookie", mate.cookie}}).body, kTen);
    EXPECT_EQ(ApiCall::send(network, "GET", url, {}, {{"Cookie", crew.cookie}}).body, kTen) << "the owner reads it too";
}

// Without a session the answer is 401. With a session that has no right to the vessel it is 404,
// the same as for a vessel id that does not exist, so the status does not reveal which vessels are
// real.
TEST_F(MediaEndpointTest, OnlyTheCrewUploadsAndReads)
{
    const ApiReply stored = upload(server, network, crew, kTen, "text/plain");
    ASSERT_EQ(stored.status, 201);
    const QUrl url = server.url(stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("url")].toString());

    const Crew other = signUp(server, network, QStringLiteral("voisin@example.test"));
    EXPECT_EQ(ApiCall::send(network, "GET", url, {}, {{"Cookie", other.cookie}}).status, 404);
    EXPECT_EQ(ApiCall::send(network, "GET", url).status, 401);
    EXPECT_EQ(upload(server, network, Crew{crew.vesselId, other.cookie}, kTen, "image/png").status, 404);
    EXPECT_EQ(upload(server, network, Crew{QStringLiteral("v-0000000000000000"), crew.cookie}, kTen, "image/png").status, 404);

    // Another vessel's media id does not open this vessel's file.
    const ApiReply otherFile = upload(server, network, other, kTen, "image/png");
    const QString otherId = otherFile.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString();
    // The path names the crew's own vessel and the cookie is valid for it, so only a check that
    // the media belongs to that vessel can refuse this request.
    const QUrl crossed = server.url(QStringLiteral("/api/v1/vessels/") + crew.vesselId + QStringLiteral("/media/") + otherId);
    EXPECT_EQ(ApiCall::send(network, "GET", crossed, {}, {{"Cookie", crew.cookie}}).status, 404);
}

// Uploads the ten digits, then asks for them with the row's Range header. The request goes
// directly through the network manager so that the raw headers of the reply can be read as well as
// its status and body.
TEST_P(MediaRangeTest, AnswersByteRanges)
{
    const RangeCase &row = GetParam();
    const ApiReply stored = upload(server, network, crew, kTen, "application/octet-stream");
    ASSERT_EQ(stored.status, 201);
    const QUrl url = server.url(stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("url")].toString());
    ApiCall::Headers headers{{"Cookie", crew.cookie}};
    if (!row.range.isEmpty())
        headers.append({"Range", row.range});

    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // QNetworkAccessManager leaves the reply to its caller to delete; the unique_ptr does so at
    // the end of the test, while the manager still exists.
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    TestAsync::await(Async::finished(reply.get()));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), row.status);
    if (row.status != 416) {
        EXPECT_EQ(reply->readAll(), row.body);
    }
    EXPECT_EQ(reply->rawHeader("Content-Range"), row.contentRange);
    // Expected on whole, partial and refused answers alike, 416 included.
    EXPECT_EQ(reply->rawHeader("Accept-Ranges"), "bytes");
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, MediaRangeTest,
    ::testing::Values(RangeCase{"Whole", {}, 200, kTen, {}},
                      RangeCase{"FirstToLast", "bytes=2-5", 206, "2345", "bytes 2-5/10"},
                      RangeCase{"EndPastTheFile", "bytes=8-100", 206, "89", "bytes 8-9/10"},
                      RangeCase{"FromOffset", "bytes=7-", 206, "789", "bytes 7-9/10"},
                      RangeCase{"Suffix", "bytes=-3", 206, "789", "bytes 7-9/10"},
                      RangeCase{"SuffixLongerThanFile", "bytes=-50", 206, kTen, "bytes 0-9/10"},
                      RangeCase{"StartPastTheEnd", "bytes=10-", 416, {}, "bytes */10"},
                      RangeCase{"EmptySuffix", "bytes=-0", 416, {}, "bytes */10"}),
    [](const auto &info) { return std::string(info.param.name); });

// A content type declared at upload and the headers the file must come back with.
struct ServedTypeCase
{
    const char *name;
    QByteArray uploaded;
    QByteArray served;
    QByteArray disposition; ///< empty: shown inline
    friend void PrintTo(const ServedTypeCase &row, std::ostream *out) { *out << row.name; }
};

class MediaServedTypeTest : public MediaEndpointTest, public ::testing::WithParamInterface<ServedTypeCase>
{
};

// Each row stores the same HTML script, whatever type it declares. All uploads are accepted, so
// the protection lies in how the file is served: by its declared type when that is on the server's
// list, else as a download of unknown bytes. `nosniff` is required in both cases, as it keeps a
// browser from recognising the script inside a file labelled as a photo.
TEST_P(MediaServedTypeTest, OnlyTheProgramsOwnTypesAreServedAsThemselves)
{
    const ServedTypeCase &row = GetParam();
    const ApiReply stored = upload(server, network, crew, "<script>alert(1)</script>", row.uploaded);
    ASSERT_EQ(stored.status, 201) << stored.body.toStdString();
    QNetworkRequest request(server.url(stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("url")].toString()));
    request.setRawHeader("Cookie", crew.cookie);
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    TestAsync::await(Async::finished(reply.get()));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->rawHeader("Content-Type"), row.served);
    EXPECT_EQ(reply->rawHeader("Content-Disposition"), row.disposition);
    EXPECT_EQ(reply->rawHeader("X-Content-Type-Options"), "nosniff");
}

// HTML and SVG can run script when a browser opens them on the server's origin, hence the neutral
// type and `attachment`. "PhotoInCapitals" shows that the type is matched by exact case:
// IMAGE/JPEG is stored but not served as an image.
INSTANTIATE_TEST_SUITE_P(
    Types, MediaServedTypeTest,
    ::testing::Values(ServedTypeCase{"Photo", "image/jpeg", "image/jpeg", {}},
                      ServedTypeCase{"Film", "video/mp4", "video/mp4", {}},
                      ServedTypeCase{"VoiceNote", "audio/mp4", "audio/mp4", {}},
                      ServedTypeCase{"Mp3File", "audio/mpeg", "audio/mpeg", {}},
                      ServedTypeCase{"WavFile", "audio/wav", "audio/wav", {}},
                      ServedTypeCase{"Page", "text/html", "application/octet-stream", "attachment"},
                      ServedTypeCase{"Drawing", "image/svg+xml", "application/octet-stream", "attachment"},
                      ServedTypeCase{"PhotoInCapitals", "IMAGE/JPEG", "application/octet-stream", "attachment"}),
    [](const auto &info) { return std::string(info.param.name); });

/** A server keeping its media in a folder of the test's, with a crew signed up. */
class MediaFolderTest : public ::testing::Test
{
protected:
    // Reads the disk anew on each call, so it can be polled from spinUntil(). A folder that does
    // not exist gives an empty list.
    [[nodiscard]] QStringList files() const { return QDir(folder).entryList(QDir::Files); }

    /** Connects `socket` and writes the head of a photo upload of `length` bytes, then `start` of its body. */
    void beginUpload(QTcpSocket &socket, qint64 length, const QByteArray &headers, const QByteArray &start)
    {
        // A raw socket is used because the test must announce more bytes than it sends. Each entry
        // in `headers` has to end with its own CRLF, as the Content-Length line follows it
        // directly. The ASSERT macros only return from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(TestAsync::waitConnectOver(socket)) << qPrintable(socket.errorString());
        socket.write("POST /api/v1/vessels/" + crew.vesselId.toUtf8() + "/media HTTP/1.1\r\n"
                     "Host: 127.0.0.1\r\nCookie: " + crew.cookie + "\r\nContent-Type: image/jpeg\r\n" + headers
                     + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n" + start);
        // An empty write buffer means only that the system took the bytes, not that the server
        // read them; the wait on the folder below settles that.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return socket.bytesToWrite() == 0; }));
        // The server holds the upload's part while it waits for the rest of the body.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return files().size() == 1 && files().front().endsWith(u".part"); }))
            << files().join(u' ').toStdString();
    }

    // The order of these members matters: each initialiser uses those above it, and destruction
    // runs backwards, so the server is gone before its folder is removed.
    QTemporaryDir parent;
    // Only a path; the test never creates this folder.
    const QString folder = parent.filePath(QStringLiteral("media"));
    DevServer server{{QStringLiteral("--media-dir"), folder}};
    QNetworkAccessManager network;
    const Crew crew = signUp(server, network, QStringLiteral("bord@example.test"));
};

// The folder must hold one file, named exactly by the media id, with no extension and no `.part`
// left beside it.
TEST_F(MediaFolderTest, FilesAreGeneratedNames0600InA0700Folder)
{
    const ApiReply stored = upload(server, network, crew, kTen, "image/png");
    ASSERT_EQ(stored.status, 201);
    const QString id = stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString();

    const QFileInfo dir(folder);
    EXPECT_EQ(dir.permissions() & 0x0077, 0); // nothing for group or others (Qt's low digits)
    ASSERT_EQ(files(), QStringList{id});
    const QFileInfo file(QDir(folder).filePath(id));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(file.size(), kTen.size());
}

TEST_F(MediaFolderTest, UploadCutShortByTheClientStoresNothing)
{
    // The cut drops the part the server holds. Waiting for both keeps the server's threads
    // from running in any other order.
    QTcpSocket socket;
    // Sends 4,000 of the 100,000 bytes announced, so the server is still waiting for the rest when
    // the connection drops.
    ASSERT_NO_FATAL_FAILURE(beginUpload(socket, 100'000, {}, QByteArray(4000, 'x')));
    socket.abort();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return files().isEmpty(); })) << files().join(u' ').toStdString();

    // A whole upload after it: the folder holds the stored file alone, and keeps it so.
    const ApiReply stored = upload(server, network, crew, kTen, "image/jpeg");
    ASSERT_EQ(stored.status, 201);
    const QString id = stored.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString();
    // First waits for the folder to settle on the one file, then watches it for half a second
    // more. The second call is expected to time out, so a passing run spends the whole 500 ms
    // there.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return files() == QStringList{id}; })) << files().join(u' ').toStdString();
    EXPECT_FALSE(TestAsync::spinUntil([&] { return files() != QStringList{id}; }, std::chrono::milliseconds(500)))
        << files().join(u' ').toStdString();
}

// Both copies pass the key lookup before either is stored, so the lookup at the start of a request
// is not enough: the key has to be looked at again when the first copy's body ends.
TEST_F(MediaFolderTest, AnUploadSentTwiceAtOnceUnderItsKeyIsStoredOnce)
{
    // The first copy stops partway through its body, after the server looked for its key...
    QTcpSocket first;
    const QByteArray body(4000, 'x');
    // Sends 1,000 of the 4,000 bytes. `Connection: close` makes the server hang up after its
    // answer, which is how the test later knows that the reply is complete.
    ASSERT_NO_FATAL_FAILURE(
        beginUpload(first, body.size(), "Idempotency-Key: photo-1\r\nConnection: close\r\n", body.left(1000)));
    // ...while the second copy goes up whole and is stored.
    const ApiReply second = upload(server, network, crew, body, "image/jpeg", {{"Idempotency-Key", "photo-1"}});
    ASSERT_EQ(second.status, 201) << second.body.toStdString();
    const QString id = second.json()[QStringLiteral("media")].toObject()[QStringLiteral("id")].toString();

    // The first ends its body: it is answered with the stored file, and leaves no file of its own.
    first.write(body.mid(1000));
    // The socket keeps what it received after the disconnection, so readAll() then returns the
    // whole answer, head and body.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; }));
    const QByteArray reply = first.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 201")) << reply.left(300).toStdString();
    EXPECT_TRUE(reply.contains(id.toUtf8())) << reply.toStdString();
    // The first copy's `.part` must be gone by the time its answer has ended.
    EXPECT_EQ(files(), QStringList{id});
}
