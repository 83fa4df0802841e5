#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <set>

namespace {

class WeatherEndpointTest : public ::testing::Test
{
protected:
    ApiReply models(const QByteArray &cookie)
    {
        ApiCall::Headers headers;
        if (!cookie.isEmpty())
            headers.append({"Cookie", cookie});
        return ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/weather/map/models")), {}, headers);
    }

    DevServer server{{QStringLiteral("--demo-password"), QStringLiteral("Brise-de-mer-7")}};
    QNetworkAccessManager network;
};

bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

} // namespace

TEST_F(WeatherEndpointTest, NeedsASession)
{
    const ApiReply refused = models({});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.error(), QStringLiteral("Session expirée. Reconnectez-vous."));
}

TEST_F(WeatherEndpointTest, CatalogueHasTheClientsShape)
{
    const ApiReply reply = models(ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7")));
    ASSERT_EQ(reply.status, 200);
    const QJsonObject catalog = reply.json();
    EXPECT_FALSE(catalog.value(QStringLiteral("snapshot")).toString().isEmpty());
    const QJsonArray models = catalog.value(QStringLiteral("models")).toArray();
    ASSERT_FALSE(models.isEmpty());

    std::set<QString> ids;
    int withCoverage = 0;
    int available = 0;
    for (const QJsonValue &value : models) {
        const QJsonObject model = value.toObject();
        const QString id = model.value(QStringLiteral("id")).toString();
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(ids.insert(id).second) << "ids repeat";
        for (const char *key : {"id", "name", "provider", "resolution", "attribution", "licence"})
            EXPECT_FALSE(model.value(QLatin1String(key)).toString().isEmpty()) << key;
        for (const char *key : {"runAt", "startAt", "endAt", "stepSeconds"})
            EXPECT_TRUE(isWholeNumber(model.value(QLatin1String(key)))) << key;
        for (const char *key : {"fresh", "available"})
            EXPECT_TRUE(model.value(QLatin1String(key)).isBool()) << key;
        EXPECT_LT(model.value(QStringLiteral("startAt")).toInteger(), model.value(QStringLiteral("endAt")).toInteger());
        EXPECT_GT(model.value(QStringLiteral("stepSeconds")).toInteger(), 0);
        available += model.value(QStringLiteral("available")).toBool() ? 1 : 0;
        if (!model.contains(QStringLiteral("coverage")))
            continue;
        ++withCoverage;
        const QJsonObject box = model.value(QStringLiteral("coverage")).toObject();
        EXPECT_EQ(box.keys(), (QStringList{QStringLiteral("east"), QStringLiteral("north"), QStringLiteral("south"),
                                           QStringLiteral("west")}));
        EXPECT_LT(box.value(QStringLiteral("south")).toDouble(), box.value(QStringLiteral("north")).toDouble());
        EXPECT_LT(box.value(QStringLiteral("west")).toDouble(), box.value(QStringLiteral("east")).toDouble());
    }
    // The map needs a model for anywhere and a regional one to prefer where it covers.
    EXPECT_GT(withCoverage, 0);
    EXPECT_LT(withCoverage, models.size());
    EXPECT_GT(available, 0);
}
