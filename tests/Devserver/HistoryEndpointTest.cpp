// The unpaged history: written a slice at a time as the client reads, never held whole, and
// the same points as one piece would have been, uploads merged in at their place.

#include "ApiCall.h"
#include "LoopbackSocket.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>


#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

constexpr qint64 kNowMs = 1'700'000'000'000;

/** The whole reply to `request` on a connection of its own, read until the server closes it. */
std::string exchangeWhole(quint16 port, const std::string &request)
{
    LoopbackSocket connection(port);
    connection.send(request);
    return connection.receive(std::chrono::seconds(60));
}

/** The body of a chunked reply, its framing removed; empty when the framing does not read. */
std::string dechunked(const std::string &body)
{
    std::string out;
    for (std::size_t at = 0;;) {
        const auto lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos)
            return {};
        const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
        if (size == 0)
            return out;
        out += body.substr(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

class HistoryEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kNowMs}});
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword()).toStdString();
        vesselId = ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {},
                                 {{"Cookie", QByteArray::fromStdString(cookie)}})
                       .json()[QStringLiteral("user")]
                       .toObject()[QStringLiteral("vessels")]
                       .toArray()[0]
                       .toObject()[QStringLiteral("id")]
                       .toString()
                       .toStdString();
    }

    /** The reply's head and its points. */
    std::pair<std::string, QJsonArray> history(const std::string &query)
    {
        const std::string reply = exchangeWhole(server.port(), "GET /api/v1/vessels/" + vesselId + "/history?" + query
                                                                   + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: "
                                                                   + cookie + "\r\n\r\n");
        const auto split = reply.find("\r\n\r\n");
        const std::string head = reply.substr(0, split);
        const std::string body = split == std::string::npos ? std::string() : reply.substr(split + 4);
        const bool chunked = head.find("Transfer-Encoding: chunked") != std::string::npos;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(chunked ? dechunked(body) : body));
        return {head, document.array()};
    }

    DevServer server;
    QNetworkAccessManager network;
    std::string cookie;
    std::string vesselId;
};

} // namespace

TEST_F(HistoryEndpointTest, TheWholeDayAtOneSecondIsStreamedInOrder)
{
    const auto [head, points] = history("start=0&end=" + std::to_string(kNowMs) + "&resolution=1s");
    EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos) << head;
    // A day of the voyage at its own step of 5 s, oldest first, nothing twice.
    ASSERT_GE(points.size(), 24 * 720 - 1);
    EXPECT_LE(points.size(), 24 * 720 + 1);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qint64 before = points[i - 1].toObject()[QStringLiteral("ts")].toInteger();
        const qint64 ts = points[i].toObject()[QStringLiteral("ts")].toInteger();
        ASSERT_EQ(ts - before, 5'000) << i;
    }
    EXPECT_LE(points.last().toObject()[QStringLiteral("ts")].toInteger(), kNowMs);
}

TEST_F(HistoryEndpointTest, UploadsTakeTheirPlaceAcrossSlices)
{
    // Uploads an hour apart: the simulated voyage steps aside around each, every slice keeps its order.
    QJsonArray uploaded;
    for (qint64 hour = 1; hour <= 3; ++hour)
        uploaded.append(QJsonObject{{QStringLiteral("ts"), kNowMs - hour * 3'600'000 + 1'234},
                                    {QStringLiteral("lat"), 47.7}, // far from the simulated voyage
                                    {QStringLiteral("lng"), -3.9}});
    server.callTestHook(QStringLiteral("anchor-points"),
                        {{QStringLiteral("vesselId"), QString::fromStdString(vesselId)}, {QStringLiteral("points"), uploaded}});
    const auto [head, points] = history("start=" + std::to_string(kNowMs - 4 * 3'600'000) + "&end="
                                        + std::to_string(kNowMs) + "&resolution=10s");
    int trackerPoints = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonObject point = points[i].toObject();
        if (point[QStringLiteral("lat")].toDouble() == 47.7 && point[QStringLiteral("lng")].toDouble() == -3.9) {
            ++trackerPoints;
            // Nothing simulated within ten minutes of an upload.
            for (qsizetype j = std::max<qsizetype>(0, i - 5); j < std::min(points.size(), i + 5); ++j)
                EXPECT_TRUE(j == i || std::abs(points[j].toObject()[QStringLiteral("ts")].toInteger()
                                               - point[QStringLiteral("ts")].toInteger()) > 10 * 60'000);
        }
        if (i > 0) {
            ASSERT_LT(points[i - 1].toObject()[QStringLiteral("ts")].toInteger(), point[QStringLiteral("ts")].toInteger())
                << i;
        }
    }
    EXPECT_EQ(trackerPoints, 3);
}
