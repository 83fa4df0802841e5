// The tracker's upload: points whose time or position cannot be are refused whole, before
// anything is stored, so that they never reach the history, the live stream or the anchor view.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr qint64 kServerNowMs = 1'700'000'000'000;

struct IngestCase
{
    const char *name;
    QByteArray point; ///< one point object, written as JSON
    int status;
    QString error; ///< on refusal
    friend void PrintTo(const IngestCase &row, std::ostream *out) { *out << row.name; }
};

class IngestEndpointTest : public ::testing::TestWithParam<IngestCase>
{
protected:
    void SetUp() override
    {
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kServerNowMs}});
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), QStringLiteral("bord@example.test")},
                                                         {QStringLiteral("password"), QStringLiteral("x")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        vesselId = keys.keys().constFirst();
        deviceKey = keys.begin()->toString().toUtf8();
    }

    ApiReply ingest(const QByteArray &points)
    {
        QUrl url = server.url(QStringLiteral("/api/v1/ingest"));
        url.setQuery(QUrlQuery{{QStringLiteral("vessel"), vesselId}});
        return ApiCall::send(network, "POST", url, R"({"points":[)" + points + R"(],"status":{},"fw":"t"})",
                             {{"X-Device-Key", deviceKey}, {"Content-Type", "application/json"}});
    }

    DevServer server;
    QNetworkAccessManager network;
    QString vesselId;
    QByteArray deviceKey;
};

const QByteArray kGoodPoint = R"({"ts":1699999990000,"lat":47.7,"lng":-3.9})";

} // namespace

TEST_P(IngestEndpointTest, StoresOnlyPointsThatCanBe)
{
    const IngestCase &row = GetParam();
    const ApiReply reply = ingest(kGoodPoint + ',' + row.point);
    EXPECT_EQ(reply.status, row.status) << reply.body.toStdString();
    const QJsonArray stored = server.callTestHook(QStringLiteral("ingested"), {{QStringLiteral("vessel"), vesselId}})
                                  .value(QStringLiteral("points"))
                                  .toArray();
    if (row.status == 200) {
        EXPECT_EQ(reply.json().value(QStringLiteral("accepted")).toInt(), 2);
        EXPECT_EQ(stored.size(), 2);
    } else {
        EXPECT_EQ(reply.error(), row.error);
        EXPECT_TRUE(stored.isEmpty()) << QJsonDocument(stored).toJson().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, IngestEndpointTest,
    ::testing::Values(
        IngestCase{"Plausible", R"({"ts":1700000000000,"lat":-90,"lng":180,"sog":5.2})", 200, {}},
        IngestCase{"ClockSomeHoursAhead", R"({"ts":1700036000000,"lat":47.7,"lng":-3.9})", 200, {}},
        IngestCase{"TimePastTheSignedIntegers", R"({"ts":18446744073709551615,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"TimeBefore1970", R"({"ts":-1,"lat":47.7,"lng":-3.9})", 400, QStringLiteral("Heure de point invalide.")},
        IngestCase{"TimeDaysAhead", R"({"ts":1700172800000,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"HugeLatitude", R"({"ts":1700000000000,"lat":1e308,"lng":-3.9})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LatitudeBelowTheSouthPole", R"({"ts":1700000000000,"lat":-91,"lng":-3.9})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LongitudePastTheAntimeridian", R"({"ts":1700000000000,"lat":47.7,"lng":181})", 400,
                   QStringLiteral("Position de point invalide.")}),
    [](const auto &info) { return std::string(info.param.name); });
