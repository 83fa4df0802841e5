/*
 * Checks the devserver's weather routes over HTTP and holds them to what the map page's own
 * JavaScript gives. Each fixture test has its own server, signs in where it needs a session and
 * passes the cookie on by hand. The catalogue and grid tests then run page/src/weather.js in Node
 * with the same inputs and compare the answers, models field by field and grids byte by byte. The
 * last test gives the server small grid workers that fail on their first request. Node must be on
 * the path, and PLK_SOURCE_DIR must expand to a string literal naming the source tree.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// googletest builds a new fixture for each TEST_F, so a clock moved or a session opened in one
// test does not reach the next. The server is declared before the network manager and so is
// destroyed after it, which keeps it alive for as long as the manager exists.
class WeatherEndpointTest : public ::testing::Test
{
protected:
    // An empty cookie sends no Cookie header at all rather than a blank one, so models({}) is the
    // request of a client that never signed in.
    ApiReply models(const QByteArray &cookie)
    {
        ApiCall::Headers headers;
        if (!cookie.isEmpty())
            headers.append({"Cookie", cookie});
        return ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/weather/map/models")), {}, headers);
    }

    // The password given here must stay the one the tests pass to signIn, or they no longer match
    // the demo account.
    DevServer server{{QStringLiteral("--demo-password"), QStringLiteral("Brise-de-mer-7")}};
    QNetworkAccessManager network;
};

// JSON has one number type, so isDouble() is true for 3 and 3.5 alike. toInteger() gives its
// default 0 for a number with a fraction: 3.5 is compared with 0 and the result is false, while 3
// compares equal. A missing key is Undefined, which fails isDouble().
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
    // An empty list would let the loop below pass without checking a single model.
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
        // A missing or fractional time reads as 0 here; the whole-number check above reports that
        // case by its key.
        EXPECT_LT(model.value(QStringLiteral("startAt")).toInteger(), model.value(QStringLiteral("endAt")).toInteger());
        EXPECT_GT(model.value(QStringLiteral("stepSeconds")).toInteger(), 0);
        available += model.value(QStringLiteral("available")).toBool() ? 1 : 0;
        // Only a missing key counts as no coverage. A null would pass contains(), turn into an
        // empty object and fail the key list below.
        if (!model.contains(QStringLiteral("coverage")))
            continue;
        ++withCoverage;
        const QJsonObject box = model.value(QStringLiteral("coverage")).toObject();
        // keys() returns the names sorted, so the expected list is alphabetical. Comparing it
        // whole also catches an extra key.
        EXPECT_EQ(box.keys(), (QStringList{QStringLiteral("east"), QStringLiteral("north"), QStringLiteral("south"),
                                           QStringLiteral("west")}));
        EXPECT_LT(box.value(QStringLiteral("south")).toDouble(), box.value(QStringLiteral("north")).toDouble());
        // This expects a box that does not cross the 180th meridian, where west would be the
        // larger number.
        EXPECT_LT(box.value(QStringLiteral("west")).toDouble(), box.value(QStringLiteral("east")).toDouble());
    }
    // The map needs a model for anywhere and a regional one to prefer where it covers.
    EXPECT_GT(withCoverage, 0);
    // Strictly fewer, so at least one model has no box; with the check above, both kinds are
    // present.
    EXPECT_LT(withCoverage, models.size());
    EXPECT_GT(available, 0);
}

namespace {

/** The map page's own catalogue at `nowMs`, from its weather code run by Node. */
QJsonObject pageCatalogue(qint64 nowMs)
{
    // The time is an argument of weatherCatalog, so the caller can give the page the same instant
    // as the server.
    const QString script = QStringLiteral("import { weatherCatalog } from '%1';"
                                          "process.stdout.write(JSON.stringify(weatherCatalog({}, %2).value.catalog));")
                               .arg(QStringLiteral("file://" PLK_SOURCE_DIR "/page/src/weather.js"))
                               .arg(nowMs);
    QProcess node;
    // The script uses an import statement, which Node accepts only in a module;
    // --input-type=module makes it read the -e text as one.
    node.start(QStringLiteral("node"), {QStringLiteral("--input-type=module"), QStringLiteral("-e"), script});
    // ASSERT cannot be used in a function that returns a value, hence EXPECT. If Node fails
    // without output, the parse gives an empty object and the caller's own ASSERT stops the test.
    EXPECT_TRUE(node.waitForFinished(60'000)) << "node did not run";
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// emplace keeps the first of two models with one id, and the map sorts by id, so neither repeats
// nor the original order can be seen in the result. sameModels compares the plain id lists for
// that.
std::map<QString, QJsonObject> byId(const QJsonArray &models)
{
    std::map<QString, QJsonObject> found;
    for (const QJsonValue &value : models)
        found.emplace(value.toObject().value(QStringLiteral("id")).toString(), value.toObject());
    return found;
}

} // namespace

// The account's catalogue lists the very models the map page draws, with the same runs: hiding
// one in the settings hides what the map shows, and no screen offers a model the settings lack.
TEST_F(WeatherEndpointTest, CatalogueListsThePagesOwnModelsWithTheirRuns)
{
    const QByteArray cookie = ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7"));
    // 2026-07-14 13:47:12.345 UTC: between run boundaries of every model
    constexpr qint64 kNow = 1'784'036'832'345;
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kNow)}});
    // Asked only after the clock is set: the runs in the answer follow the server's time, and the
    // page gets the same kNow below. Passing it as a double loses nothing, as it is far below
    // 2^53.
    const ApiReply reply = models(cookie);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject served = reply.json();
    const QJsonObject page = pageCatalogue(kNow);
    ASSERT_FALSE(page.isEmpty());

    // An ASSERT in this lambda returns from the lambda alone, so a family that fails early does
    // not keep the next ones from being compared.
    const auto sameModels = [](const QJsonArray &listed, const QJsonArray &drawn, const char *family) {
        SCOPED_TRACE(family);
        ASSERT_FALSE(listed.isEmpty());
        const auto ids = [](const QJsonArray &models) {
            QStringList found;
            for (const QJsonValue &value : models)
                found << value.toObject().value(QStringLiteral("id")).toString();
            return found;
        };
        EXPECT_EQ(ids(listed), ids(drawn)) << "every model the page draws, in its order";
        const std::map<QString, QJsonObject> known = byId(drawn);
        for (const auto &[id, model] : byId(listed)) {
            SCOPED_TRACE(id.toStdString());
            // at() throws for an unknown id, so the comparison has to stop here first.
            ASSERT_TRUE(known.count(id)) << "the page does not know this model";
            const QJsonObject &own = known.at(id);
            // value() gives Undefined for a missing key, and two Undefined values are equal. A
            // model with no coverage on either side therefore passes, while a key that only one
            // side has is a failure.
            for (const char *key : {"name", "resolution", "runAt", "nextRunAt", "startAt", "endAt", "stepSeconds", "coverage"})
                EXPECT_EQ(model.value(QLatin1String(key)), own.value(QLatin1String(key))) << key;
        }
    };
    sameModels(served.value(QStringLiteral("models")).toArray(), page.value(QStringLiteral("models")).toArray(), "models");
    const QJsonObject marine = served.value(QStringLiteral("marineModels")).toObject();
    const QJsonObject pageMarine = page.value(QStringLiteral("marineModels")).toObject();
    // A family missing from the answer becomes an empty array, which sameModels refuses, so it
    // cannot pass unnoticed.
    for (const char *family : {"waves", "swell", "current"})
        sameModels(marine.value(QLatin1String(family)).toArray(), pageMarine.value(QLatin1String(family)).toArray(), family);
}

namespace {

/** The grid route's URL: its path and query as one text. */
QUrl gridUrl(DevServer &server, const QString &pathAndQuery)
{
    // The text is cut at its first '?': what comes before goes to server.url as the path, and
    // everything after it becomes the query.
    QUrl url = server.url(pathAndQuery.section(u'?', 0, 0));
    url.setQuery(pathAndQuery.section(u'?', 1));
    return url;
}

/** The grid route's query for a small box off Brittany. */
QString gridQuery(const QString &model = QStringLiteral("ncep_gfs_global"), const QString &layer = QStringLiteral("wind"))
{
    // pageGridText writes the same time, box, rows and columns out again. Change a number in one
    // and the other must follow, or the byte comparison fails.
    return QStringLiteral("/api/v1/weather/grid?model=%1&layer=%2&time=1798513200000&south=45&west=-5.5&north=49"
                          "&east=-1&rows=5&columns=4")
        .arg(model, layer);
}

/** What the page's own weatherGrid gives for that query, as the page would write it, from Node. */
QByteArray pageGridText()
{
    // process.stdout.write adds no line break; console.log would, and the output would then differ
    // from the server's body by one byte.
    const QString script = QStringLiteral("import { weatherGrid } from '%1';"
                                          "process.stdout.write(JSON.stringify(weatherGrid({model: 'ncep_gfs_global', "
                                          "layer: 'wind', time: 1798513200000, south: 45, west: -5.5, north: 49, "
                                          "east: -1, rows: 5, columns: 4}).value));")
                               .arg(QStringLiteral("file://" PLK_SOURCE_DIR "/page/src/weather.js"));
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("--input-type=module"), QStringLiteral("-e"), script});
    EXPECT_TRUE(node.waitForFinished(60'000)) << "node did not run";
    return node.readAllStandardOutput();
}

/** A stand-in grid worker: a Node module that answers as told. */
QString workerScript(const QTemporaryDir &folder, const QString &name, const QString &body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The shared opening reads stdin line by line, ends the process when stdin closes and prints
    // READY. The body runs in the same synchronous pass, so its line handler is attached before a
    // request can be read. An import in the body may follow these statements, as a module's
    // imports are resolved first.
    const QString text = QStringLiteral("import { createInterface } from 'node:readline';\n"
                                        "const lines = createInterface({ input: process.stdin });\n"
                                        "lines.on('close', () => process.exit(0));\n"
                                        "process.stdout.write('READY\\n');\n")
                         + body;
    file.write(text.toUtf8());
    // The QFile closes as it goes out of scope, so the text is flushed before a server is started
    // on this path.
    return path;
}

} // namespace

TEST_F(WeatherEndpointTest, GridsAreThePagesOwnBytesAndNeedASession)
{
    // Sent before any sign-in, so nothing in this network manager can hold a session yet.
    EXPECT_EQ(ApiCall::send(network, "GET", gridUrl(server, gridQuery())).status, 401);
    const QByteArray cookie = ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7"));
    const ApiReply reply = ApiCall::send(network, "GET", gridUrl(server, gridQuery()), {}, {{"Cookie", cookie}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // Bytes, not parsed JSON: the order of keys and the way numbers are written must match too.
    EXPECT_EQ(reply.body, pageGridText());

    // the model's own refusals, in its words; the worker stays up for the next grid
    struct Refused
    {
        QString query;
        QString text;
    };
    // 1000 rows by 1000 columns ask for 1,000,000 points and are refused for their size. The model
    // name of 100 letters is "invalide", not "inconnu" like nope. That answer is expected although
    // the rest of its query is missing, so it takes precedence over "incomplète".
    const Refused refusals[] = {
        {gridQuery(QStringLiteral("nope")), QStringLiteral("Modèle météo inconnu.")},
        {gridQuery(QStringLiteral("ncep_gfs_global"), QStringLiteral("pluie")), QStringLiteral("Couche météo inconnue.")},
        {QStringLiteral("/api/v1/weather/grid?model=ncep_gfs_global&layer=wind"), QStringLiteral("Demande de grille météo incomplète.")},
        {QStringLiteral("/api/v1/weather/grid?model=ncep_gfs_global&layer=wind&time=0&south=0&west=0&north=1&east=1"
                        "&rows=1000&columns=1000"),
         QStringLiteral("Grille météo trop grande.")},
        {QStringLiteral("/api/v1/weather/grid?model=") + QString(100, u'x'), QStringLiteral("Demande de grille météo invalide.")},
    };
    for (const Refused &refused : refusals) {
        const ApiReply answer = ApiCall::send(network, "GET", gridUrl(server, refused.query), {}, {{"Cookie", cookie}});
        EXPECT_EQ(answer.status, 400) << refused.query.toStdString();
        EXPECT_EQ(answer.error(), refused.text) << refused.query.toStdString();
    }
    // The first grid once more: the same bytes show that the refused requests changed nothing for
    // the ones after them.
    EXPECT_EQ(ApiCall::send(network, "GET", gridUrl(server, gridQuery()), {}, {{"Cookie", cookie}}).body, reply.body);
}

// A worker that dies, answers garbage, answers another request or nothing in time: a clean
// error, and the next grid gets a new worker.
TEST(WeatherWorkerFailureTest, ABrokenWorkerIsAnErrorAndIsReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // each worker misbehaves on its first request only; the marker file tells a new worker from the old
    const QString marker = folder.filePath(QStringLiteral("started"));
    struct Case
    {
        const char *name;
        QString firstAnswer;
    };
    // The broken-json row has the right id and an OK, so only parsing the payload exposes it. The
    // wrong-id row has a valid payload but would answer request 1 as 8. The silent row adds no
    // statement, so its request gets no answer at all.
    const Case cases[] = {
        {"dies", QStringLiteral("process.exit(3);")},
        {"garbage", QStringLiteral("process.stdout.write('pas une réponse\\n');")},
        {"broken-json", QStringLiteral("process.stdout.write(request.id + ' OK {\"speed\": [1,\\n');")},
        {"wrong-id", QStringLiteral("process.stdout.write((request.id + 7) + ' OK {}\\n');")},
        {"silent", QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Left over from the case before, the marker would make this worker answer properly at
        // once, and the expected 502 would not come.
        QFile::remove(marker);
        // The .mjs ending makes Node load the file as a module. Both placeholders are filled in
        // one pass, %1 in two places, so a percent sign in the path is not taken for a
        // placeholder.
        const QString script = workerScript(
            folder, QStringLiteral("%1.mjs").arg(QLatin1String(row.name)),
            QStringLiteral("import { existsSync, writeFileSync } from 'node:fs';\n"
                           "const fresh = !existsSync('%1');\n"
                           "writeFileSync('%1', 'x');\n"
                           "let first = fresh;\n"
                           "lines.on('line', (line) => {\n"
                           "  const request = JSON.parse(line);\n"
                           "  if (first) { first = false; %2 return; }\n"
                           "  process.stdout.write(request.id + ' OK {\"grid\":true}\\n');\n"
                           "});\n")
                .arg(marker, row.firstAnswer));
        // The limit of 1000 ms is what ends the silent case; a long one would hold up the whole
        // test.
        DevServer server{{QStringLiteral("--demo-password"), QStringLiteral("Brise-de-mer-7"), QStringLiteral("--weather-script"),
                          script, QStringLiteral("--weather-timeout-ms"), QStringLiteral("1000")}};
        QNetworkAccessManager network;
        const QByteArray cookie = ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7"));
        const ApiReply failed = ApiCall::send(network, "GET", gridUrl(server, gridQuery()), {}, {{"Cookie", cookie}});
        // The five failures look the same to the client: one status and one text, whatever the
        // worker did.
        EXPECT_EQ(failed.status, 502);
        EXPECT_EQ(failed.error(), QStringLiteral("Le modèle météo du serveur ne répond pas. Réessayez dans un instant."));
        // the killed worker's marker stays: its successor answers at once
        const ApiReply next = ApiCall::send(network, "GET", gridUrl(server, gridQuery()), {}, {{"Cookie", cookie}});
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, QByteArray(R"({"grid":true})"));
    }
}
