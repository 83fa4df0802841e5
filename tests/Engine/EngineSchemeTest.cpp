/*
 * Tests EngineScheme as a local HTTP server, from raw bytes on a loopback connection to the reply
 * and to what ends up in the offline store. The first tables cover routes, refusals and the rule
 * that a missing or wrong key is answered before other faults. Later tests cover connection life:
 * pipelining, time limits, clients that leave in the middle of a reply, and the cap on
 * connections. The last ones follow uploads into the store, including those cut short or failing.
 * Tests with their own limits call restartWith before they connect, since that replaces the
 * server.
 */
#include "EngineSchemeFixture.h"

#include "Core/JSONValue.h"

#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace {

using namespace std::chrono_literals;

constexpr QByteArrayView kSchemePage = "<!doctype html><title>carte</title>";

struct SchemeRouteCase
{
    std::string name;
    QByteArray target;
    int status;
    std::optional<QByteArray> contentType; ///< none: the reply must have no body
    QByteArray body;
    friend void PrintTo(const SchemeRouteCase &c, std::ostream *os) { *os << c.name; }
};

class SchemeRouteTest : public EngineSchemeFixture, public ::testing::WithParamInterface<SchemeRouteCase>
{
};

TEST_P(SchemeRouteTest, AnswersEachRouteInItsOrder)
{
    // Written for each row, so a 404 or 400 comes from the route itself and not from an empty
    // folder.
    writePageFile(QStringLiteral("map.html"), kSchemePage.toByteArray());
    const SchemeRouteCase &row = GetParam();
    const auto reply = fetch("GET", row.target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, row.status);
    // Compares optionals: a row without a type requires the header to be absent, not just empty.
    EXPECT_EQ(reply->header("Content-Type"), row.contentType);
    EXPECT_EQ(reply->body, row.body);
    // Replies without a body still state a length of 0, so a client on a kept connection knows
    // where they end.
    EXPECT_EQ(reply->header("Content-Length"), QByteArray::number(row.body.size()));
    if (row.status == 200 && row.target.startsWith("/engine/")) {
        EXPECT_EQ(reply->header("Cache-Control"), "no-cache");
    }
}

// Only the last path part names a page file, so /engine/any/folder/map.html serves map.html. Paths
// with a dot-dot part or an encoded slash get 400, even where they would lead back to an existing
// file, and percent escapes count in either letter case.
INSTANTIATE_TEST_SUITE_P(
    Routes, SchemeRouteTest,
    ::testing::Values(
        SchemeRouteCase{"PageFile", "/engine/map.html", 200, "text/html; charset=utf-8", kSchemePage.toByteArray()},
        SchemeRouteCase{"FoldersIgnored", "/engine/any/folder/map.html", 200, "text/html; charset=utf-8",
                        kSchemePage.toByteArray()},
        SchemeRouteCase{"EmptyName", "/engine/", 404, std::nullopt, {}},
        SchemeRouteCase{"MissingFile", "/engine/missing.js", 404, std::nullopt, {}},
        SchemeRouteCase{"Online", "/__native/online", 200, "application/json", R"({"online":true})"},
        SchemeRouteCase{"OtherNative", "/__native/other", 404, std::nullopt, {}},
        SchemeRouteCase{"ChartsWithoutHandler", "/charts/world.pmtiles", 404, std::nullopt, {}},
        SchemeRouteCase{"UnknownStore", "/__store/other/x", 404, std::nullopt, {}},
        SchemeRouteCase{"NoStore", "/__store/", 404, std::nullopt, {}},
        SchemeRouteCase{"DotDot", "/engine/../engine/map.html", 400, std::nullopt, {}},
        SchemeRouteCase{"EncodedDotDot", "/engine/%2e%2E/map.html", 400, std::nullopt, {}},
        SchemeRouteCase{"EncodedSlash", "/engine/x%2Fmap.html", 400, std::nullopt, {}},
        SchemeRouteCase{"EncodedSlashLower", "/__store/meta/a%2fb", 400, std::nullopt, {}}),
    [](const auto &info) { return info.param.name; });

struct SchemeRefusalCase
{
    std::string name;
    QByteArray bytes; ///< "%PORT%" and "%KEY%" stand for the origin's
    int status;
    friend void PrintTo(const SchemeRefusalCase &c, std::ostream *os) { *os << c.name; }
};

class SchemeRefusalTest : public EngineSchemeFixture, public ::testing::WithParamInterface<SchemeRefusalCase>
{
};

TEST_P(SchemeRefusalTest, RefusesAndCloses)
{
    writePageFile(QStringLiteral("map.html"), kSchemePage.toByteArray());
    // A copy, as the parameter is const and the port and key are known only once the scheme runs.
    QByteArray bytes = GetParam().bytes;
    bytes.replace("%PORT%", QByteArray::number(scheme->port()));
    bytes.replace("%KEY%", scheme->key());
    EngineTestClient connection(scheme->port());
    // Sent as written, without the fixture's request, which would add the right Host and key and
    // so hide the fault under test.
    connection.send(bytes);
    const auto reply = connection.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, GetParam().status);
    EXPECT_TRUE(reply->body.isEmpty());
    EXPECT_EQ(reply->header("Connection"), "close");
    // The close is checked on the socket as well as in the header, since announcing it does not
    // prove it.
    EXPECT_TRUE(connection.waitClosed());
}

// The 403 rows fail on key or host; the others carry both correctly, so the later checks are
// reached. KeyPrefix sends the right key with one more character, which a comparison of the
// beginning alone would accept. StrangerBodyNeverRead announces 1000000 bytes and sends two, so
// its reply can only come if the server does not wait for the body. The 8388609 bytes of
// BodyOverLimit are 8 MiB plus one.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SchemeRefusalTest,
    ::testing::Values(
        SchemeRefusalCase{"NoKey", "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n\r\n", 403},
        SchemeRefusalCase{"WrongKey",
                          "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: "
                          "00000000000000000000000000000000000000000000000000000000000000000\r\n\r\n",
                          403},
        SchemeRefusalCase{"KeyPrefix",
                          "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: %KEY%0\r\n\r\n",
                          403},
        SchemeRefusalCase{"OtherHost",
                          "GET /engine/map.html HTTP/1.1\r\nHost: localhost:%PORT%\r\nX-PLK-Engine-Key: %KEY%\r\n\r\n", 403},
        SchemeRefusalCase{"NoHost", "GET /engine/map.html HTTP/1.1\r\nX-PLK-Engine-Key: %KEY%\r\n\r\n", 403},
        SchemeRefusalCase{"StrangerBodyNeverRead",
                          "PUT /__store/meta/k HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nContent-Length: 1000000\r\n\r\nab",
                          403},
        SchemeRefusalCase{"BodyOverLimit",
                          "PUT /__store/meta/k HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: "
                          "%KEY%\r\nContent-Length: 8388609\r\n\r\nab",
                          413},
        SchemeRefusalCase{"Chunked",
                          "PUT /__store/meta/k HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: "
                          "%KEY%\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
                          501},
        SchemeRefusalCase{"OtherVersion",
                          "GET /engine/map.html HTTP/2.0\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: %KEY%\r\n\r\n",
                          505},
        SchemeRefusalCase{"NotHttp",
                          "GET /engine/map.html SPDY\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: %KEY%\r\n\r\n",
                          400},
        SchemeRefusalCase{"HeadTooLarge",
                          "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nX-PLK-Engine-Key: %KEY%\r\n"
                          "X-Filler: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n",
                          431}),
    [](const auto &info) { return info.param.name; });

/** What is wrong with a request besides its key. */
struct KeyFirstCase
{
    std::string name;
    QByteArray bytes; ///< "%PORT%" stands for the origin's port, "%KEYLINE%" for the key header line
    friend void PrintTo(const KeyFirstCase &c, std::ostream *os) { *os << c.name; }
};

// Pairs each fault with each form of the key line, so a fault is tried with no key as well as with
// wrong ones.
class KeyFirstTest : public EngineSchemeFixture,
                     public ::testing::WithParamInterface<std::tuple<KeyFirstCase, QByteArray>>
{
};

TEST_P(KeyFirstTest, AnyRequestWithoutTheRightKeyHears403)
{
    const auto &[fault, keyLine] = GetParam();
    QByteArray bytes = fault.bytes;
    bytes.replace("%PORT%", QByteArray::number(scheme->port()));
    // The key line brings its own line ending. When it is empty the placeholder vanishes without
    // leaving a blank line, which would end the head too early.
    bytes.replace("%KEYLINE%", keyLine);
    EngineTestClient connection(scheme->port());
    connection.send(bytes);
    const auto reply = connection.readReply();
    ASSERT_TRUE(reply);
    // The key is judged first: with the right one, several of these requests would hear 400, 413,
    // 431, 501 or 505, and a caller without it must not be able to tell them apart.
    EXPECT_EQ(reply->status, 403);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(connection.waitClosed());
}

// Eight faults times three key lines give 24 tests. HugeBody announces 1099511627776 bytes, which
// is 1 TiB, and sends two. In HeadTooLarge the key line stands before the filler, so it lies
// within the part of the head that arrives first.
INSTANTIATE_TEST_SUITE_P(
    Faults, KeyFirstTest,
    ::testing::Combine(
        ::testing::Values(
            KeyFirstCase{"BadMethod", "BREW /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n%KEYLINE%\r\n"},
            KeyFirstCase{"BadVersion", "GET /engine/map.html HTTP/9.9\r\nHost: 127.0.0.1:%PORT%\r\n%KEYLINE%\r\n"},
            KeyFirstCase{"BadRange",
                         "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nRange: bytes=x-1\r\n%KEYLINE%\r\n"},
            KeyFirstCase{"HugeBody", "PUT /__store/meta/k HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nContent-Length: "
                                     "1099511627776\r\n%KEYLINE%\r\nab"},
            KeyFirstCase{"Chunked", "PUT /__store/meta/k HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nTransfer-Encoding: "
                                    "chunked\r\n%KEYLINE%\r\n2\r\nab\r\n0\r\n\r\n"},
            KeyFirstCase{"AbsoluteForm", "GET http://127.0.0.1:%PORT%/engine/map.html HTTP/1.1\r\n%KEYLINE%\r\n"},
            KeyFirstCase{"Garbage", "\x16\x03\x01\x02\x01\xfc\x03\x03\r\n%KEYLINE%\r\n"},
            KeyFirstCase{"HeadTooLarge", "GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n%KEYLINE%X-Filler: "
                                         + QByteArray(70 * 1024, 'a') + "\r\n\r\n"}),
        ::testing::Values(QByteArray(), QByteArray("X-PLK-Engine-Key: 0000000000000000000000000000000000000000000000000000000000000000\r\n"),
                          QByteArray("X-PLK-Engine-Key: short\r\n"))),
    [](const auto &info) {
        // Test names must be unique, so the kind of key is added to the name of the fault, as in
        // BadMethodShortKey. The empty line is tested first, and what is neither empty nor short
        // is the wrong key of full length.
        const QByteArray &key = std::get<1>(info.param);
        return std::get<0>(info.param).name + (key.isEmpty() ? "NoKey" : key.contains("short") ? "ShortKey" : "WrongKey");
    });

// The page reads its land's archive a tile at a time, never the whole file.
TEST_F(EngineSchemeFixture, ServesABundleFileByTheRangeAsked)
{
    // The content is 19 bytes long: eight characters, a dash at index 8 and ten digits from index
    // 9 to 18. So 17-40 is cut to 17-18 and yields 89.
    writePageFile(QStringLiteral("land.tiles"), QByteArray("PLKLAND2-0123456789"));
    const struct
    {
        QByteArray range;
        int status;
        QByteArray body;
        std::optional<QByteArray> contentRange;
    } cases[] = {
        {"bytes=0-7", 206, "PLKLAND2", "bytes 0-7/19"},
        {"bytes=9-", 206, "0123456789", "bytes 9-18/19"},
        {"bytes=17-40", 206, "89", "bytes 17-18/19"},
        {"bytes=40-50", 200, "PLKLAND2-0123456789", std::nullopt}, // past the end: the whole file
        {"", 200, "PLKLAND2-0123456789", std::nullopt},
    };
    for (const auto &row : cases) {
        // An empty range in the table means that no Range header is sent, not one with an empty
        // value.
        const auto reply = row.range.isEmpty() ? fetch("GET", "/engine/land.tiles")
                                               : fetch("GET", "/engine/land.tiles", {{"Range", row.range}});
        ASSERT_TRUE(reply) << row.range.constData();
        EXPECT_EQ(reply->status, row.status) << row.range.constData();
        EXPECT_EQ(reply->body, row.body) << row.range.constData();
        EXPECT_EQ(reply->header("Content-Range"), row.contentRange) << row.range.constData();
        EXPECT_EQ(reply->header("Cache-Control"), "no-cache") << row.range.constData();
    }
}

TEST_F(EngineSchemeFixture, TellsItsOwnUrlsFromOthers)
{
    const QUrl page = scheme->url(QStringLiteral("/engine/map.html"));
    EXPECT_EQ(page.toString(), u"http://127.0.0.1:" + QString::number(scheme->port()) + u"/engine/map.html");
    EXPECT_TRUE(scheme->isOwnUrl(page));
    // Ownership is decided by scheme, host and port; the path plays no part in it.
    EXPECT_TRUE(scheme->isOwnUrl(scheme->url(QStringLiteral("/api/v1/health"))));
    QUrl otherPort = page;
    // Picks a neighbouring port that is still valid: 65535 has no successor, so 1 is used there.
    otherPort.setPort(scheme->port() == 65535 ? 1 : scheme->port() + 1);
    EXPECT_FALSE(scheme->isOwnUrl(otherPort));
    // Names the same machine, yet is not the origin's own host; the refusal table rejects it in
    // the Host header too.
    QUrl otherHost = page;
    otherHost.setHost(QStringLiteral("localhost"));
    EXPECT_FALSE(scheme->isOwnUrl(otherHost));
    QUrl otherScheme = page;
    otherScheme.setScheme(QStringLiteral("https"));
    EXPECT_FALSE(scheme->isOwnUrl(otherScheme));
    EXPECT_NE(scheme->requestAuthorizer(), nullptr);
    EXPECT_EQ(scheme->key().size(), 64); // 256 bits in hex
}

TEST_F(EngineSchemeFixture, KeepsTheConnectionAndAnswersPipelinedRequestsInOrder)
{
    writePageFile(QStringLiteral("map.html"), kSchemePage.toByteArray());
    writePageFile(QStringLiteral("style.css"), "body{}");
    EngineTestClient connection(scheme->port());
    // Four requests leave in one write, before a reply is read. The server has to find where each
    // one ends and answer in the same order.
    connection.send(request("GET", "/engine/map.html") + request("GET", "/engine/style.css")
                    + request("HEAD", "/engine/map.html") + request("GET", "/__native/online"));
    const auto first = connection.readReply();
    const auto second = connection.readReply();
    // The argument tells the reader that this answers a HEAD. Otherwise it would take the start of
    // the fourth reply for the body announced here.
    const auto third = connection.readReply(true);
    const auto fourth = connection.readReply();
    ASSERT_TRUE(first && second && third && fourth);
    EXPECT_EQ(first->body, kSchemePage.toByteArray());
    EXPECT_EQ(second->body, "body{}");
    EXPECT_EQ(second->header("Content-Type"), "text/css; charset=utf-8");
    EXPECT_EQ(third->header("Content-Length"), QByteArray::number(kSchemePage.size()));
    EXPECT_EQ(fourth->body, R"({"online":true})");
    EXPECT_EQ(connection.socket().state(), QAbstractSocket::ConnectedState);
}

TEST_F(EngineSchemeFixture, ReportsTheNetworkStateAsItIsNow)
{
    NetworkReading offlineReading;
    offlineReading.reachability = QNetworkInformation::Reachability::Disconnected;
    // Changed after the scheme was created and without restarting it, so the reply shows that the
    // state is looked up anew and not remembered from the start.
    network.apply(offlineReading);
    const auto reply = fetch("GET", "/__native/online");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"online":false})");
}

/** The origin's rules with time limits short enough for a test to reach them. */
HttpLimits shortSchemeLimits()
{
    // Starts from the defaults, so limits that are not set here, such as the number of
    // connections, stay as they are.
    HttpLimits rules = EngineScheme::defaultLimits();
    rules.headTimeout = 300ms;
    rules.ioTimeout = 300ms;
    rules.keepAlive = 300ms;
    return rules;
}

TEST_F(EngineSchemeFixture, ClosesAConnectionWhoseHeadTricklesPastItsDeadline)
{
    restartWith(shortSchemeLimits());
    EngineTestClient connection(scheme->port());
    // Half a head, then a line now and then: whatever trickles in, the head had its time.
    connection.send("GET /engine/map.html HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(scheme->port()));
    // Sends another piece on each turn while connected. A limit that began anew with each byte
    // would never run out, so the loop ends only if the time for the head is counted as a whole.
    const bool closed = TestAsync::spinUntil([&connection] {
        if (connection.socket().state() == QAbstractSocket::ConnectedState)
            connection.send("\r\nX-Slow: 1");
        return connection.socket().state() != QAbstractSocket::ConnectedState;
    });
    EXPECT_TRUE(closed);
    // Read after the close: a reply that arrived before it is still available.
    const auto reply = connection.readReply(); // a head without the key, however long it took
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
}

TEST_F(EngineSchemeFixture, ClosesAnIdleKeptConnectionAfterTheLimit)
{
    restartWith(shortSchemeLimits());
    EngineTestClient connection(scheme->port());
    connection.send(request("GET", "/__native/online"));
    ASSERT_TRUE(connection.readReply());
    // Still open right after the reply, so the close that follows comes from the idle limit and
    // not from the reply itself.
    EXPECT_EQ(connection.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(connection.waitClosed());
}

/**
 * A client on a plain socket whose receive buffer is set small before it connects: the kernel
 * never grows it, so a reply it stops reading fills it at once and the server's writes stall
 * (on loopback a grown buffer may hold tens of megabytes).
 */
class SchemeSmallWindowClient
{
public:
    explicit SchemeSmallWindowClient(quint16 port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Must come before connect, because the window offered to the server is settled while the
        // connection is set up.
        const int size = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // After 20 seconds without data recv fails, and drain then reports that the connection
        // never ended.
        const timeval guard{20, 0}; // a hang detector for the draining read alone
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor cannot use the fatal assertions of the test framework, so the outcome is
        // stored and the test asks for it through connected.
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~SchemeSmallWindowClient() { close(); }
    // The object owns its descriptor. A copy would close the same number twice, and by then it may
    // belong to another socket.
    SchemeSmallWindowClient(const SchemeSmallWindowClient &) = delete;
    SchemeSmallWindowClient &operator=(const SchemeSmallWindowClient &) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] bool send(const QByteArray &bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // signal that would end the test process. A partial write counts as failure too, because
        // the count must match the full size.
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    /** Appends to `into` what already came, without waiting. */
    void readReady(QByteArray &into) const
    {
        char chunk[4096];
        // Takes at most 4096 bytes per call and returns at once if nothing is there, so the
        // caller's loop can go on spinning. An end or an error appends nothing.
        const ssize_t count = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (count > 0)
            into.append(chunk, qsizetype(count));
    }
    /** Reads until the server ends the connection and returns how many bytes came; none if it never ends. */
    [[nodiscard]] std::optional<qint64> drain() const
    {
        qint64 total = 0;
        char chunk[65536];
        for (;;) {
            const ssize_t count = ::recv(m_fd, chunk, sizeof chunk, 0);
            // A count of 0 is an orderly end, and a reset also means the server is done. errno is
            // looked at only for a negative count, where it is set. An interrupted call is
            // repeated; another error, such as the receive timeout, yields no value.
            if (count > 0)
                total += count;
            else if (count == 0 || errno == ECONNRESET)
                return total;
            else if (errno != EINTR)
                return std::nullopt;
        }
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so the destructor does nothing after an explicit close.
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_connected = false;
};

struct LeavingClientCase
{
    std::string name;
    bool closes; ///< closes its socket, else stays connected and reads no more
    friend void PrintTo(const LeavingClientCase &c, std::ostream *os) { *os << c.name; }
};

class LeavingClientTest : public EngineSchemeFixture, public ::testing::WithParamInterface<LeavingClientCase>
{
};

TEST_P(LeavingClientTest, DropsTheReplyOfAClientThatLeftAndServesTheNext)
{
    // One place: the next client is served only once the first one's reply let go of it.
    HttpLimits rules = shortSchemeLimits();
    // With a single place, a reply that still clung to the departed client would keep the next one
    // out, and the wait below would fail.
    rules.connections = 1;
    restartWith(rules);
    QTemporaryDir chartDir;
    QFile archive(chartDir.filePath(QStringLiteral("big.pmtiles")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    constexpr qint64 kArchiveSize = 64 * 1024 * 1024; // far past what the server's send buffer holds
    ASSERT_TRUE(archive.resize(kArchiveSize));
    archive.close();
    scheme->setChartsHandler([path = archive.fileName()](EngineRequest r, QString) -> QCoro::Task<EngineReply> {
        co_return EngineReply::fromFile(path, r.header("Range"), "application/octet-stream");
    });

    SchemeSmallWindowClient leaving(scheme->port());
    ASSERT_TRUE(leaving.connected());
    ASSERT_TRUE(leaving.send(request("GET", "/charts/big.pmtiles")));
    QByteArray head;
    // Reads only until the head is complete, then stops. From here on the small receive buffer
    // fills up and the server cannot finish the 64 MiB body.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        leaving.readReady(head);
        return head.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(head.startsWith("HTTP/1.1 200"));
    ASSERT_TRUE(head.contains(QByteArray("Content-Length: ").append(QByteArray::number(kArchiveSize))));
    // Body bytes that came along with the head. The 4 skips the blank line itself: with 4096 bytes
    // read and the blank line at 150, that is 4096 - 154 = 3942.
    const qint64 bodyBefore = head.size() - (head.indexOf("\r\n\r\n") + 4);
    if (GetParam().closes)
        leaving.close();

    // Tried again and again, since the place is freed only when the server has noticed the close
    // or its write limit has run out. The expected bytes are zeros because the archive was only
    // resized, never written.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const auto reply = fetch("GET", "/charts/big.pmtiles", {{"Range", "bytes=0-9"}});
        return reply && reply->status == 206 && reply->body == QByteArray(10, '\0');
    }));
    if (!GetParam().closes) {
        // What the kernel still held comes, then the end: the rest of the reply was dropped.
        const auto rest = leaving.drain();
        ASSERT_TRUE(rest);
        // Strictly less than the announced size: an equal count would mean the client got the full
        // reply after all and nothing was dropped.
        EXPECT_LT(bodyBefore + *rest, kArchiveSize);
    }
}

// StopsReading can be ended only by a time limit of the server, whereas Closes lets it see the
// connection go.
INSTANTIATE_TEST_SUITE_P(Clients, LeavingClientTest,
                         ::testing::Values(LeavingClientCase{"StopsReading", false}, LeavingClientCase{"Closes", true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(EngineSchemeFixture, AnUploadOverTheLimitIsRefusedBeforeItsBodyIsSent)
{
    EngineTestClient connection(scheme->port());
    // A gigabyte announced, a few bytes sent: the refusal comes before the rest, so none of
    // the body was ever waited for, let alone held.
    connection.send(request("PUT", "/__store/meta/k", {{"Content-Length", "1073741824"}}) + QByteArray(4096, 'x'));
    const auto reply = connection.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(connection.waitClosed());
    // Asks the store directly, so a partial blob would show even if the route did not serve it.
    EXPECT_FALSE(TestAsync::await(offline->read(QStringLiteral("meta"), QStringLiteral("k"))));
}

TEST_F(EngineSchemeFixture, AnUploadAtTheLimitIsStoredWhole)
{
    // Exactly the limit, which is therefore inclusive; the refusal table covers the sizes above
    // it.
    const QByteArray blob(int(EngineScheme::kBodyLimit), 'b');
    const auto reply = fetch("PUT", "/__store/blobs/large", {{"X-Store-Kind", "grid"}}, blob);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Compared with the store's own data and not with a second request, so an error in the reply
    // path could not hide one in the write.
    EXPECT_EQ(TestAsync::await(offline->read(QStringLiteral("blobs"), QStringLiteral("large")))->data, blob);
}

TEST_F(EngineSchemeFixture, AConnectionPastTheCapHears503AndTheOthersAreStillServed)
{
    HttpLimits rules = EngineScheme::defaultLimits();
    rules.connections = 2;
    restartWith(rules);
    // Two kept connections take the two places, each proven served.
    std::vector<std::unique_ptr<EngineTestClient>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<EngineTestClient>(scheme->port()));
        held.back()->send(request("GET", "/__native/online"));
        // Waiting for the reply makes sure this connection holds its place before the next one is
        // opened.
        ASSERT_TRUE(held.back()->readReply());
    }
    // The third connection for two places. It sends a valid request, so the 503 is due to the cap
    // alone.
    EngineTestClient extra(scheme->port());
    extra.send(request("GET", "/__native/online"));
    const auto refused = extra.readReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_TRUE(extra.waitClosed());
    // Refusing the extra connection must not disturb the two that were there first.
    for (const auto &connection : held) {
        connection->send(request("GET", "/__native/online"));
        const auto again = connection->readReply();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, R"({"online":true})");
    }
    held.pop_back(); // a place frees: a new connection is served again
    // The server learns of the closed connection a little later, so an early attempt may still be
    // refused and is repeated.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const auto reply = fetch("GET", "/__native/online");
        return reply && reply->status == 200;
    }));
}

TEST_F(EngineSchemeFixture, BodyCutShortStoresNothingAndTheServerCarriesOn)
{
    {
        EngineTestClient connection(scheme->port());
        connection.send(request("PUT", "/__store/meta/k", {{"Content-Length", "100"}}) + "0123456789");
        // Gives the server a chance to receive the ten bytes, so the abort meets a request that is
        // already under way.
        TestAsync::spin();
        connection.socket().abort();
    }
    {
        // Many chunks in, far from the end: what was received is let go as well.
        EngineTestClient connection(scheme->port());
        connection.send(request("PUT", "/__store/meta/large", {{"Content-Length", "4194304"}}) + QByteArray(1024 * 1024, 'x'));
        // Abort throws away what the client has not written yet, so the test first waits until the
        // full 1 MiB has left its buffer. That is a quarter of the 4194304 bytes announced.
        ASSERT_TRUE(TestAsync::spinUntil([&connection] { return connection.socket().bytesToWrite() == 0; }));
        TestAsync::spin();
        connection.socket().abort();
    }
    // Lets the server handle the lost connections before the store is examined.
    TestAsync::spin();
    EXPECT_FALSE(TestAsync::await(offline->read(QStringLiteral("meta"), QStringLiteral("k"))));
    EXPECT_FALSE(TestAsync::await(offline->read(QStringLiteral("meta"), QStringLiteral("large"))));
    const auto reply = fetch("GET", "/__store/meta");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "[]");
    // No file of a body is left anywhere under the store's folder.
    QStringList files;
    // Hidden and system entries are included, so a temporary file with a leading dot would be
    // found as well.
    QDirIterator it(storeDir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Comparing lists rather than counts makes a failure print the paths that were left behind.
    EXPECT_EQ(files, QStringList());
}

TEST_F(EngineSchemeFixture, StoresPutsGetsListsAndDeletesBlobs)
{
    // The first part after /__store/ is the store and the rest is the key, slashes included: here
    // the store is grids and the key x/y. Kind and encoding travel as headers and come back on the
    // GET.
    const auto put = fetch("PUT", "/__store/grids/x/y", {{"X-Store-Kind", "grid"}, {"X-Store-Encoding", "gzip"}}, "\x01\x02\x03");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(put->body, R"({"ok":true})");

    const auto get = fetch("GET", "/__store/grids/x/y");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "\x01\x02\x03");
    EXPECT_EQ(get->header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(get->header("X-Store-Kind"), "grid");
    EXPECT_EQ(get->header("X-Store-Encoding"), "gzip");
    EXPECT_EQ(TestAsync::await(offline->read(QStringLiteral("grids"), QStringLiteral("x/y")))->kind, u"grid");

    // Sent without kind or encoding, so the checks below show the values used instead: json and
    // identity. The content type of the reply is application/json, not the general one that the
    // grid had.
    ASSERT_TRUE(fetch("PUT", "/__store/meta/settings", {}, R"({"a":1})"));
    const auto json = fetch("GET", "/__store/meta/settings");
    EXPECT_EQ(json->header("Content-Type"), "application/json");
    EXPECT_EQ(json->header("X-Store-Kind"), "json");
    EXPECT_EQ(json->header("X-Store-Encoding"), "identity");

    // A store without a key lists its keys, with or without the trailing slash. Writing needs a
    // key, so a PUT to the same path gets 405.
    EXPECT_EQ(fetch("GET", "/__store/grids")->body, R"(["x/y"])");
    EXPECT_EQ(fetch("GET", "/__store/grids/")->body, R"(["x/y"])");
    EXPECT_EQ(fetch("PUT", "/__store/grids")->status, 405);
    EXPECT_EQ(fetch("POST", "/__store/grids/x/y", {}, "1")->status, 405);

    const auto removed = fetch("DELETE", "/__store/grids/x/y");
    EXPECT_EQ(removed->body, R"({"ok":true})");
    EXPECT_EQ(fetch("GET", "/__store/grids/x/y")->status, 404);
    // Deleting a key that was never stored succeeds as well, so a caller can repeat a delete
    // without checking first.
    EXPECT_EQ(fetch("DELETE", "/__store/grids/never")->body, R"({"ok":true})");
}

TEST_F(EngineSchemeFixture, AFailedStoreWriteAnswers502WithoutHeaders)
{
    // Stored while writing still works, so the last check has an earlier value that the failed
    // write could have damaged.
    ASSERT_TRUE(fetch("PUT", "/__store/meta/k", {}, "old"));
    offline->setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; }); // the disk is full
    const auto reply = fetch("PUT", "/__store/meta/k", {}, "new");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 502);
    // The headers that manage the connection are removed before comparing, as they come from the
    // server and not from the route.
    EXPECT_EQ(routeHeaders(*reply), (QList<QPair<QByteArray, QByteArray>>{{"Content-Length", "0"}})); // the framing alone
    // A failed write leaves the previous blob in place, neither emptied nor half replaced.
    EXPECT_EQ(fetch("GET", "/__store/meta/k")->body, "old");
}

} // namespace
