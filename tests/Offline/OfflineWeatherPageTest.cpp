// Offline weather over the real map page in an offscreen web engine and the devserver: the page
// downloads a Brittany bundle's grids through the program's origin and stores them; with the
// devserver stopped and the stored weather preferred (or the network gone), the page answers
// its weather services from the stored grids, exactly as it answered online at their nodes, and
// the router routes on them. A download cut short or cancelled keeps the weather stored before.

#include "OfflinePageFixture.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Fmt.h"
#include "Core/JSONDecode.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/WeatherDownloadViewModel.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingNativeServices.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWebEngineCore/QWebEnginePage>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kHourMs = 3'600'000;
const QString kModel = u"ncep_gfs_global"_s;

/** A zone over the passage from Groix to the Île d'Yeu and the router's margins round it. */
OfflineSettings brittanyBundle()
{
    OfflineSettings settings;
    settings.zones.push_back(OfflineZone{u"bretagne"_s, u"Bretagne sud"_s, ZoneBounds{45.0, -5.5, 49.0, -1.0}, u"coastal"_s});
    settings.fields = {OfflineField{OfflineLayer::Wind, kModel}, OfflineField{OfflineLayer::Gust, kModel}};
    settings.hours = 48;
    settings.stepHours = 3;
    settings.fieldsChosen = true;
    return settings;
}

class OfflineWeatherPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        devserver = std::make_unique<DevServer>();
        // the page's runs follow its clock: a fixed one, where the passage has a route
        nowMs = time.clock().epochMs();
        page = openOfflinePage(*devserver, network, nowMs);
        ASSERT_TRUE(page);
        RoutingNativeServices::install(*page, OfflineStore::shared(), network);
        model = std::make_unique<OfflineWeatherModel>(
            OfflineWeatherModel::Services{*page, OfflineStore::shared(), network, time.clock(), nullptr});
    }
    void TearDown() override
    {
        NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Online});
        if (page)
            (void)TestAsync::await(page->call(u"offlineForget"_s, JSONValue(JSONValue::Object{})), 60s);
        model.reset();
        page.reset();
        AppConfig::resetBaseURL();
    }

    void runScript(const QString &script)
    {
        bool done = false;
        page->page()->runJavaScript(script, [&done](const QVariant &) { done = true; });
        ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }));
    }
    /** The text of what a page expression gives, once its promise is kept. */
    QString pageText(const QString &expression)
    {
        runScript(u"window.__plkText = undefined; Promise.resolve(%1).then((v) => { window.__plkText = String(v); },"
                  " (e) => { window.__plkText = 'failed: ' + e; });"_s.arg(expression));
        QString text;
        bool got = false;
        EXPECT_TRUE(TestAsync::spinUntil([&] {
            bool answered = false;
            page->page()->runJavaScript(u"window.__plkText"_s, [&](const QVariant &value) {
                got = value.isValid() && !value.isNull();
                text = value.toString();
                answered = true;
            });
            TestAsync::spinUntil([&] { return answered; });
            return got;
        }));
        return text;
    }
    JSONValue call(const QString &name, JSONValue arguments)
    {
        return TestAsync::await(page->call(name, std::move(arguments)), 60s);
    }
    /** Downloads the choices through the weather store and waits for the end. */
    void download(const OfflineSettings &settings)
    {
        TestAsync::await(model->load(), 60s);
        progressSeen = 0;
        // The counters listen for this download only: a later one must not count twice, nor
        // write to this call's counter once it has returned.
        QObject listening;
        QObject::connect(model.get(), &OfflineWeatherModel::progressChanged, &listening, [this] {
            if (model->progress() && model->progress()->done > 0)
                ++progressSeen;
        });
        int reloads = 0;
        QObject::connect(model.get(), &OfflineWeatherModel::manifestChanged, &listening, [&reloads] { ++reloads; });
        model->download(settings);
        ASSERT_TRUE(model->progress());
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->progress(); }, 120s));
        // the end reads the manifest again
        ASSERT_TRUE(TestAsync::spinUntil([&] { return reloads > 0; }));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
        TestAsync::spin();
    }
    /** The stored download's generation and its grids' index, as the manifest names them. */
    static void readStoredIndex(QString &generation, std::optional<JSONValue> &index)
    {
        const std::optional<JSONValue> manifest =
            TestAsync::await(OfflineStore::shared().readJSON(u"meta"_s, u"manifest"_s));
        ASSERT_TRUE(manifest && (*manifest)["download"]);
        generation = *(*manifest)["download"]->asString();
        index = TestAsync::await(OfflineStore::shared().readJSON(u"grids"_s, u"w/"_s + generation + u"/index"_s));
        ASSERT_TRUE(index && (*index)["items"] && (*index)["items"]->asArray());
    }
    /** Nodes of the model's 0,125° lattice in the zone, by default, 6 h after the first time stored. */
    JSONValue gridArguments(const QString &layer, qint64 afterMs = 6 * kHourMs, double south = 46.0) const
    {
        return JSONValue::object({{"model", kModel}, {"layer", layer}, {"time", double(firstTimeMs() + afterMs)},
                                  {"south", south}, {"west", -4.0}, {"north", 48.0}, {"east", -2.0},
                                  {"rows", 17}, {"columns", 17}});
    }
    /** The first forecast time a download takes: the model's 3 h step at or before now. */
    qint64 firstTimeMs() const { return nowMs / (3 * kHourMs) * (3 * kHourMs); }

    TestAsync::VirtualTime time;
    NetworkMonitor network;
    std::unique_ptr<DevServer> devserver;
    std::unique_ptr<MapEngine> page;
    std::unique_ptr<OfflineWeatherModel> model;
    qint64 nowMs = 0;
    int progressSeen = 0;
};

JSONValue valueOf(const JSONValue &reply)
{
    EXPECT_TRUE(reply["ok"] && reply["ok"]->asBool() == true) << reply.data().toStdString();
    return reply["value"] ? *reply["value"] : JSONValue();
}

} // namespace

TEST_F(OfflineWeatherPageTest, TheGridRouteGivesThePagesOwnBytes)
{
    const QString arguments = u"{model: 'ncep_gfs_global', layer: 'gust', time: %1, south: 46.5, west: -4.25,"
                              " north: 47.75, east: -2.5, rows: 11, columns: 15}"_s.arg(nowMs);
    const QString route = pageText(
        u"fetch('/api/v1/weather/grid?' + new URLSearchParams(Object.entries(%1).map(([k, v]) => [k, String(v)]))).then((r) => r.text())"_s
            .arg(arguments));
    const QString own = pageText(u"Promise.resolve(window.plk.call('weatherGrid', %1)).then((r) => JSON.stringify(r.value))"_s.arg(arguments));
    ASSERT_TRUE(own.startsWith(u"{\"model\""_s)) << own.toStdString();
    EXPECT_EQ(route, own);
}

TEST_F(OfflineWeatherPageTest, ADownloadedBundleAnswersOfflineAsTheServerDidAndTheRouterRoutesOnIt)
{
    const JSONValue planned = valueOf(call(u"offlinePlan"_s, JSONValue::object({{"settings", *JSONValue::from(brittanyBundle().json())}})));
    download(brittanyBundle());
    ASSERT_FALSE(model->error()) << model->error()->toStdString();
    EXPECT_GT(progressSeen, 0);
    ASSERT_TRUE(model->message()) << "no end message";
    EXPECT_TRUE(model->message()->startsWith(u"Météo téléchargée : "_s));
    ASSERT_TRUE(model->manifest());
    const OfflineManifestSummary &manifest = *model->manifest();
    EXPECT_EQ(manifest.settings.fields, brittanyBundle().fields);
    ASSERT_TRUE(manifest.tileCatalog);
    ASSERT_EQ(manifest.tileCatalog->models.size(), 1u);
    EXPECT_EQ(manifest.tileCatalog->models.front().id, kModel);
    EXPECT_EQ(manifest.tileCatalog->models.front().endTime - *manifest.tileCatalog->models.front().startTime, 48 * 3600);
    // 17 times of 2 layers, and the estimate within a tenth of what was stored
    EXPECT_EQ(planned["items"]->asDouble(), 34);
    const double estimated = *planned["estimatedBytes"]->asDouble();
    EXPECT_NEAR(estimated, manifest.bytes, 0.1 * manifest.bytes);

    const JSONValue wind = valueOf(call(u"weatherGrid"_s, gridArguments(u"wind"_s)));
    const JSONValue gust = valueOf(call(u"weatherGrid"_s, gridArguments(u"gust"_s)));
    ASSERT_TRUE(devserver->stop());
    TestAsync::await(model->setPrefersOffline(true), 60s);
    for (const auto &[layer, online] : {std::pair{u"wind"_s, wind}, std::pair{u"gust"_s, gust}}) {
        SCOPED_TRACE(layer.toStdString());
        const JSONValue stored = valueOf(call(u"weatherGrid"_s, gridArguments(layer)));
        ASSERT_TRUE(stored["offline"] && stored["offline"]->asBool() == true) << stored.data().toStdString();
        EXPECT_EQ(stored["speed"]->data(), online["speed"]->data());
        EXPECT_EQ(stored["direction"]->data(), online["direction"]->data());
    }

    // between the nodes and the hours, the stored weather is blended, never missing
    const JSONValue blended = valueOf(call(u"weatherGrid"_s, gridArguments(u"wind"_s, 7 * kHourMs, 46.06)));
    for (const JSONValue &speed : *blended["speed"]->asArray())
        EXPECT_TRUE(speed.asDouble() && *speed.asDouble() > 0) << blended.data().toStdString();
    // outside what is stored: a French refusal
    const JSONValue refused = call(u"weatherGrid"_s, gridArguments(u"wind"_s, 60 * kHourMs));
    EXPECT_EQ(refused["ok"]->asBool(), false);
    EXPECT_EQ(refused["error"]->asString(), u"Cette heure n’est pas dans la météo téléchargée."_s);

    // the offline catalogue names what is stored; the routing screen's notice reads the manifest
    const JSONValue catalog = valueOf(call(u"weatherCatalog"_s, JSONValue::object({{"offlineFallback", true}})));
    EXPECT_EQ(catalog["servingOffline"]->asBool(), true);
    ASSERT_EQ(catalog["catalog"]->operator[](u"models"_s)->asArray()->size(), 1u) << catalog.data().toStdString();
    const JSONValue status = TestAsync::await(page->serviceValue(u"routingOfflineStatus"_s, JSONValue(JSONValue::Object{})), 60s);
    ASSERT_TRUE(status["models"]) << status.data().toStdString();
    EXPECT_EQ(status["models"]->data(), QByteArray("[\"ncep_gfs_global\"]"));

    RoutingRequest request;
    request.origin = {47.60, -3.55, u"Groix"_s};
    request.destination = {46.70, -2.40, u"Île d’Yeu"_s};
    request.departure = RtISO8601::string((nowMs / kHourMs + 1) * kHourMs);
    request.boat = RouterPolars::routingBoats().front().id;
    request.options.weatherModel = u"gfs"_s;
    request.options.isochroneIntervalMinutes = 30;
    const RoutingResult result = JSONDecode::decode<RoutingResult>(
        TestAsync::await(page->serviceValue(u"route"_s, JSONValue::object({{"request", RoutingWire::tree(request)}})), 120s).data());
    ASSERT_FALSE(result.routes.empty());
    EXPECT_GE(result.routes.front().points.size(), 5u);

    // with the network gone (and the preference off), the same stored answer
    TestAsync::await(model->setPrefersOffline(false), 60s);
    NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
    const JSONValue disconnected = valueOf(call(u"weatherGrid"_s, gridArguments(u"wind"_s)));
    NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Online});
    EXPECT_EQ(disconnected["speed"]->data(), wind["speed"]->data());
}

// A model's wind and gusts both end before the horizon: the plan says it of the model once.
TEST_F(OfflineWeatherPageTest, APlanSaysWhatItSaysOfAModelOnce)
{
    OfflineSettings settings = brittanyBundle();
    settings.fields = {OfflineField{OfflineLayer::Wind, u"dwd_icon"_s}, OfflineField{OfflineLayer::Gust, u"dwd_icon"_s},
                       OfflineField{OfflineLayer::Wind, kModel}};
    settings.hours = 384;
    settings.stepHours = 24;
    const JSONValue planned = valueOf(call(u"offlinePlan"_s, JSONValue::object({{"settings", *JSONValue::from(settings.json())}})));
    ASSERT_TRUE(planned["warnings"] && planned["warnings"]->asArray()) << planned.data().toStdString();
    QStringList warnings;
    for (const JSONValue &warning : *planned["warnings"]->asArray())
        warnings << warning.asString().value_or(QString());
    EXPECT_EQ(warnings, (QStringList{u"« DWD ICON » s’arrête avant la fin de la durée choisie."_s,
                                     u"« NOAA GFS » s’arrête avant la fin de la durée choisie."_s}));
}

// A download cut short by the server, or cancelled, keeps the weather and manifest stored before.
TEST_F(OfflineWeatherPageTest, ADownloadCutShortOrCancelledKeepsTheStoredWeather)
{
    OfflineSettings small = brittanyBundle();
    small.hours = 12;
    download(small);
    ASSERT_FALSE(model->error()) << model->error()->toStdString();
    ASSERT_TRUE(model->manifest());
    const double downloadedAt = model->manifest()->downloadedAt;
    const JSONValue before = valueOf(call(u"weatherGrid"_s, gridArguments(u"wind"_s)));

    devserver->addFault(DevServerFault(u"/api/v1/weather/grid"_s).cutAfterBytes(100).count(1000));
    runScript(u"Date.now = () => %1;"_s.arg(nowMs + 1000));
    download(brittanyBundle());
    ASSERT_TRUE(model->error());
    EXPECT_EQ(*model->error(), u"Connexion perdue pendant le téléchargement. La météo déjà téléchargée reste disponible."_s);
    ASSERT_TRUE(model->manifest());
    EXPECT_EQ(model->manifest()->downloadedAt, downloadedAt);
    TestAsync::await(model->setPrefersOffline(true), 60s);
    const JSONValue kept = valueOf(call(u"weatherGrid"_s, gridArguments(u"wind"_s)));
    EXPECT_EQ(kept["offline"]->asBool(), true);
    EXPECT_EQ(kept["speed"]->data(), before["speed"]->data());

    // cancelled while the server holds the grids back
    TestAsync::await(model->setPrefersOffline(false), 60s);
    (void)devserver->callTestHook(u"reset"_s);
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 1}}); // the server's delays on its test clock
    devserver->addFault(DevServerFault(u"/api/v1/weather/grid"_s).delayMs(60'000).count(1000));
    TestAsync::await(model->load(), 60s);
    model->download(brittanyBundle());
    ASSERT_TRUE(devserver->holds(4));
    model->cancelDownload();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->progress(); }, 60s));
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 61'000}});
    ASSERT_TRUE(model->error());
    EXPECT_EQ(*model->error(), u"Téléchargement annulé. La météo déjà téléchargée reste disponible."_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
    ASSERT_TRUE(model->manifest());
    EXPECT_EQ(model->manifest()->downloadedAt, downloadedAt);

    // deleting leaves nothing for offline answers
    TestAsync::await(model->deleteStored(), 60s);
    EXPECT_FALSE(model->manifest());
    runScript(u"window.plk.call('offlinePrefer', {value: true})"_s);
    const JSONValue gone = call(u"weatherGrid"_s, gridArguments(u"wind"_s));
    EXPECT_EQ(gone["error"]->asString(), u"Cette météo n’a pas été téléchargée sur cet ordinateur."_s);
}

// Stored files cut on disk: a grid read for an answer says the weather is damaged instead of
// answering without it, and a program started again offline finds every cut file at once,
// tells it on the stored card and the storage view with the bytes really left, and offers the
// download again.
TEST_F(OfflineWeatherPageTest, StoredFilesCutOnDiskAreToldAsDamagedWhenReadAndAtTheNextStart)
{
    download(brittanyBundle());
    ASSERT_FALSE(model->error()) << model->error()->toStdString();
    ASSERT_TRUE(model->manifest());
    EXPECT_FALSE(model->damage());
    const double written = model->manifest()->bytes;

    // the grid the wind 6 h on reads first: cut to half its size
    QString generation;
    std::optional<JSONValue> index;
    ASSERT_NO_FATAL_FAILURE(readStoredIndex(generation, index));
    const QString blobs = OfflineStore::shared().root() + u"/store/blobs/"_s;
    const auto cut = [&](const QString &key) {
        QFile file(blobs + OfflineStore::fileName(key) + u".blob"_s);
        ASSERT_TRUE(file.exists()) << file.fileName().toStdString();
        ASSERT_TRUE(file.resize(file.size() / 2));
    };
    QStringList keys;
    QString windKey;
    for (const JSONValue &item : *(*index)["items"]->asArray()) {
        keys << *item["blob"]->asString();
        if (item["layer"]->asString() == u"wind"_s && item["time"]->asDouble() == double(firstTimeMs() + 6 * kHourMs))
            windKey = keys.back();
    }
    ASSERT_EQ(keys.size(), 34);
    ASSERT_FALSE(windKey.isEmpty());
    cut(windKey);

    TestAsync::await(model->setPrefersOffline(true), 60s);
    const JSONValue refused = call(u"weatherGrid"_s, gridArguments(u"wind"_s));
    EXPECT_EQ(refused["ok"]->asBool(), false) << refused.data().toStdString();
    EXPECT_EQ(refused["error"]->asString(), u"La météo téléchargée est endommagée sur cet ordinateur : téléchargez-la à nouveau."_s);
    // the gusts of that hour are whole and still answer
    EXPECT_EQ(call(u"weatherGrid"_s, gridArguments(u"gust"_s))["ok"]->asBool(), true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->damage().has_value() && model->isSettled(); }));
    EXPECT_EQ(model->damage()->grids, 34);
    EXPECT_EQ(model->damage()->damaged, 1);
    EXPECT_EQ(model->damageText(), u"1 grille météo sur 34 est illisible sur cet ordinateur : téléchargez la météo à nouveau."_s);

    // every file cut, the network gone, the program started again
    for (const QString &key : keys)
        if (key != windKey)
            cut(key);
    NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
    network.apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
    model.reset();
    page.reset();
    page = openOfflinePage(*devserver, network, nowMs, true);
    ASSERT_TRUE(page);
    model = std::make_unique<OfflineWeatherModel>(
        OfflineWeatherModel::Services{*page, OfflineStore::shared(), network, time.clock(), nullptr});
    TestAsync::await(model->load(), 60s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
    ASSERT_TRUE(model->manifest());
    ASSERT_TRUE(model->damage());
    EXPECT_EQ(model->damage()->damaged, 34);
    EXPECT_EQ(model->damageText(), u"La météo téléchargée est illisible sur cet ordinateur : téléchargez-la à nouveau."_s);
    // about half of what was written is left (the index and manifest are whole)
    EXPECT_LT(model->damage()->bytes, 0.6 * written);
    EXPECT_GT(model->damage()->bytes, 0.4 * written);

    WeatherDownloadViewModel screen(WeatherDownloadViewModel::Services{*model, network, time.clock()});
    const WeatherStoredCard card = screen.storedCard();
    EXPECT_EQ(card.title, u"Météo téléchargée endommagée"_s);
    EXPECT_EQ(card.damage, model->damageText());
    ASSERT_FALSE(card.rows.empty());
    EXPECT_EQ(card.rows.front().value, Fmt::bytes(model->damage()->bytes));
    EXPECT_NE(card.rows.front().value, Fmt::bytes(qint64(written)));
    const JSONValue point = call(u"weatherPoint"_s, JSONValue::object({{"lat", 47.0}, {"lon", -3.0}, {"model", kModel}}));
    EXPECT_EQ(point["error"]->asString(), u"La météo téléchargée est endommagée sur cet ordinateur : téléchargez-la à nouveau."_s);

    // the download is offered again: back online, it stores whole weather and the damage goes
    NetworkMonitor::shared().apply(NetworkReading{QNetworkInformation::Reachability::Online});
    network.apply(NetworkReading{QNetworkInformation::Reachability::Online});
    TestAsync::await(model->setPrefersOffline(false), 60s);
    screen.refreshStored();
    ASSERT_TRUE(model->progress());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->progress(); }, 120s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->damage() && model->isSettled(); }));
    EXPECT_FALSE(model->error());
}

// Every damage to the stored weather, each on a copy of one whole download and the program
// started again over it: a grid, the download's index or the manifest, cut, with a byte changed
// or deleted. Each is told damaged with the bytes really left, on the card as on the storage
// view, the weather asked for is refused as damaged rather than missing, and the download is
// offered again.
TEST_F(OfflineWeatherPageTest, EveryDamageToTheStoreIsToldWithTheBytesLeft)
{
    download(brittanyBundle());
    ASSERT_FALSE(model->error()) << model->error()->toStdString();
    TestAsync::await(model->setPrefersOffline(true), 60s);
    QString generation;
    std::optional<JSONValue> index;
    ASSERT_NO_FATAL_FAILURE(readStoredIndex(generation, index));
    QString windKey; // the grid the wind 6 h on reads
    for (const JSONValue &item : *(*index)["items"]->asArray())
        if (item["layer"]->asString() == u"wind"_s && item["time"]->asDouble() == double(firstTimeMs() + 6 * kHourMs))
            windKey = *item["blob"]->asString();
    ASSERT_FALSE(windKey.isEmpty());

    // the whole store as downloaded, put back before each case
    const QString root = OfflineStore::shared().root() + u"/store/"_s;
    std::map<QString, QByteArray> whole;
    for (const QString &store : OfflineStore::storeNames())
        for (const QFileInfo &info : QDir(root + store).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            whole[info.filePath()] = file.readAll();
        }
    const auto restore = [&] {
        for (const QString &store : OfflineStore::storeNames())
            for (const QFileInfo &info : QDir(root + store).entryInfoList(QDir::Files))
                QFile::remove(info.filePath());
        for (const auto &[path, bytes] : whole) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    };
    /** The bytes of the weather's files as they stand: the manifest, the index and the grids. */
    const auto weatherBytes = [&] {
        qint64 total = 0;
        const auto add = [&](const QString &store, const QString &key) {
            if (const auto record = TestAsync::await(OfflineStore::shared().read(store, key)))
                total += record->data.size();
        };
        add(u"meta"_s, u"manifest"_s);
        for (const QString &store : {u"grids"_s, u"blobs"_s})
            for (const QString &key : TestAsync::await(OfflineStore::shared().keys(store)))
                if (key.startsWith(u"w/"_s))
                    add(store, key);
        return total;
    };

    enum class Harm { Cut, Flip, Delete };
    struct Case
    {
        const char *name;
        QString store;
        QString key;
        Harm harm;
        qint64 damaged; ///< as the check counts: the grids, or 1 for the whole download
        qint64 grids;
    };
    const QString indexKey = u"w/"_s + generation + u"/index"_s;
    const std::vector<Case> cases{
        {"gridCut", u"blobs"_s, windKey, Harm::Cut, 1, 34},
        {"gridFlipped", u"blobs"_s, windKey, Harm::Flip, 1, 34},
        {"gridDeleted", u"blobs"_s, windKey, Harm::Delete, 1, 34},
        {"indexCut", u"grids"_s, indexKey, Harm::Cut, 1, 0},
        {"indexFlipped", u"grids"_s, indexKey, Harm::Flip, 1, 0},
        {"indexDeleted", u"grids"_s, indexKey, Harm::Delete, 1, 0},
        {"manifestCut", u"meta"_s, u"manifest"_s, Harm::Cut, 1, 0},
        {"manifestFlipped", u"meta"_s, u"manifest"_s, Harm::Flip, 1, 0},
        {"manifestDeleted", u"meta"_s, u"manifest"_s, Harm::Delete, 1, 0},
    };
    const QString damagedText = u"La météo téléchargée est endommagée sur cet ordinateur : téléchargez-la à nouveau."_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.reset();
        page.reset();
        restore();
        const QString path = root + c.store + u'/' + OfflineStore::fileName(c.key) + u".blob"_s;
        QFile file(path);
        ASSERT_TRUE(file.exists()) << path.toStdString();
        const auto record = TestAsync::await(OfflineStore::shared().read(c.store, c.key));
        ASSERT_TRUE(record);
        const qint64 data = record->data.size();
        switch (c.harm) {
        case Harm::Cut:
            ASSERT_TRUE(file.resize(file.size() - data / 2));
            break;
        case Harm::Flip: {
            // one byte changed, the same length: in a grid, one in the middle; in the index or the
            // manifest, a letter of a text ("gust" → "gqst", "Bretagne" → "Bvetagne") so that
            // the JSON still reads and only its check can tell
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray text = c.store == u"blobs"_s ? QByteArray() : QByteArray(c.store == u"grids"_s ? "\"gust\"" : "Bretagne");
            const qsizetype found = text.isEmpty() ? -1 : record->data.indexOf(text);
            ASSERT_TRUE(text.isEmpty() || found >= 0);
            const qint64 at = file.size() - data + (found >= 0 ? found + 2 : data / 2);
            ASSERT_TRUE(file.seek(at));
            const char was = file.read(1).at(0);
            ASSERT_TRUE(file.seek(at));
            ASSERT_EQ(file.write(QByteArray(1, char(was ^ 0x04))), 1);
            file.close();
            break;
        }
        case Harm::Delete:
            ASSERT_TRUE(file.remove());
            break;
        }
        const qint64 left = weatherBytes();

        page = openOfflinePage(*devserver, network, nowMs, true);
        ASSERT_TRUE(page);
        model = std::make_unique<OfflineWeatherModel>(
            OfflineWeatherModel::Services{*page, OfflineStore::shared(), network, time.clock(), nullptr});
        TestAsync::await(model->load(), 60s);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->damage().has_value() && model->isSettled(); }))
            << "never told damaged";
        EXPECT_EQ(model->damage()->damaged, c.damaged);
        EXPECT_EQ(model->damage()->grids, c.grids);
        EXPECT_EQ(model->damage()->bytes, left) << "the bytes really left";
        WeatherDownloadViewModel screen(WeatherDownloadViewModel::Services{*model, network, time.clock()});
        EXPECT_TRUE(screen.stored());
        const WeatherStoredCard card = screen.storedCard();
        EXPECT_EQ(card.title, u"Météo téléchargée endommagée"_s);
        EXPECT_EQ(card.damage, model->damageText());
        ASSERT_FALSE(card.rows.empty());
        EXPECT_EQ(card.rows.front().value, Fmt::bytes(left));
        // the wind asked for is refused as damaged, never as weather not downloaded
        const JSONValue refused = call(u"weatherGrid"_s, gridArguments(u"wind"_s));
        EXPECT_EQ(refused["code"]->asString(), u"OFFLINE_DAMAGED"_s) << refused.data().toStdString();
        EXPECT_EQ(refused["error"]->asString(), damagedText);
        std::cout << "damage table: " << c.name << " damaged " << model->damage()->damaged << "/" << model->damage()->grids
                  << ", " << Fmt::bytes(model->damage()->bytes).toStdString() << " told, " << left << " bytes left, card \""
                  << card.title.toStdString() << "\", grid " << refused["code"]->asString()->toStdString() << "\n";
    }

    // offered again: with no manifest to name the choices, the screen's own are downloaded over
    // the last case, whole, and the damage goes
    TestAsync::await(model->setPrefersOffline(false), 60s);
    ASSERT_TRUE(model->addZone(ZoneBounds{47.5, -3.7, 47.8, -3.3}));
    WeatherDownloadViewModel screen(WeatherDownloadViewModel::Services{*model, network, time.clock()});
    EXPECT_TRUE(screen.storedCard().canRefresh);
    screen.refreshStored();
    ASSERT_TRUE(model->progress()) << (model->error() ? model->error()->toStdString() : std::string());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->progress(); }, 120s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->damage() && model->isSettled(); }));
    EXPECT_FALSE(model->error());
    EXPECT_TRUE(model->manifest());
}
