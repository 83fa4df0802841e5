#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <map>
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

namespace {

/** The map page's own catalogue at `nowMs`, from its weather code run by Node. */
QJsonObject pageCatalogue(qint64 nowMs)
{
    const QString script = QStringLiteral("import { weatherCatalog } from '%1';"
                                          "process.stdout.write(JSON.stringify(weatherCatalog({}, %2).value.catalog));")
                               .arg(QStringLiteral("file://" PLK_SOURCE_DIR "/page/src/weather.js"))
                               .arg(nowMs);
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("--input-type=module"), QStringLiteral("-e"), script});
    EXPECT_TRUE(node.waitForFinished(60'000)) << "node did not run";
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

std::map<QString, QJsonObject> byId(const QJsonArray &models)
{
    std::map<QString, QJsonObject> found;
    for (const QJsonValue &value : models)
        found.emplace(value.toObject().value(QStringLiteral("id")).toString(), value.toObject());
    return found;
}

} // namespace

// A model the account's catalogue lists must be one the map page draws, with the same runs:
// hiding it in the settings then hides what the map shows.
TEST_F(WeatherEndpointTest, CatalogueListsThePagesOwnModelsWithTheirRuns)
{
    const QByteArray cookie = ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7"));
    // 2026-07-14 13:47:12.345 UTC: between run boundaries of every model
    constexpr qint64 kNow = 1'784'036'832'345;
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kNow)}});
    const ApiReply reply = models(cookie);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject served = reply.json();
    const QJsonObject page = pageCatalogue(kNow);
    ASSERT_FALSE(page.isEmpty());

    const auto sameModels = [](const QJsonArray &listed, const QJsonArray &drawn, const char *family) {
        SCOPED_TRACE(family);
        ASSERT_FALSE(listed.isEmpty());
        const std::map<QString, QJsonObject> known = byId(drawn);
        for (const auto &[id, model] : byId(listed)) {
            SCOPED_TRACE(id.toStdString());
            ASSERT_TRUE(known.count(id)) << "the page does not know this model";
            const QJsonObject &own = known.at(id);
            for (const char *key : {"name", "resolution", "runAt", "nextRunAt", "startAt", "endAt", "stepSeconds", "coverage"})
                EXPECT_EQ(model.value(QLatin1String(key)), own.value(QLatin1String(key))) << key;
        }
    };
    sameModels(served.value(QStringLiteral("models")).toArray(), page.value(QStringLiteral("models")).toArray(), "models");
    const QJsonObject marine = served.value(QStringLiteral("marineModels")).toObject();
    const QJsonObject pageMarine = page.value(QStringLiteral("marineModels")).toObject();
    for (const char *family : {"waves", "swell", "current"})
        sameModels(marine.value(QLatin1String(family)).toArray(), pageMarine.value(QLatin1String(family)).toArray(), family);
}
