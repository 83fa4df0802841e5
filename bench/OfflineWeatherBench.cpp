// Offline weather over the real map page offscreen and the devserver on loopback:
// - the estimate ("offlinePlan") of 10 zones and 5 fields over 120 h, as the store asks it;
// - the download of a Brittany bundle (48 h every 3 h, wind and gust) through the program's
//   origin into the blob store, from the start to its "offlineDone", with the plan's byte
//   estimate set against what the download stored ("estimateRatio").
// The devserver is the one this build made (bin/pelorinlink-devserver); the offline
// store, the settings and the devserver's data live in folders of the run's own.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Engine/MapEngine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

MapEngine *gPage = nullptr;

bool runBenchTask(QCoro::Task<> task, qint64 limitMs = 120'000)
{
    bool done = false;
    bool failed = false;
    [](QCoro::Task<> inner, bool *flag, bool *error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            *error = true;
        }
        *flag = true;
    }(std::move(task), &done, &failed);
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done && !failed;
}

JSONValue zone(int k, double south, double west, double north, double east)
{
    return JSONValue::object({{"id", QStringLiteral("z%1").arg(k)}, {"name", QStringLiteral("Zone %1").arg(k)},
                              {"bounds", JSONValue::object({{"south", south}, {"west", west}, {"north", north}, {"east", east}})}});
}

JSONValue field(const char *layer, const char *model)
{
    return JSONValue::object({{"layer", layer}, {"model", model}});
}

/** One call of the page, its reply into `out`; the arguments are built outside the coroutine. */
QCoro::Task<> pageCall(QString name, JSONValue arguments, JSONValue *out)
{
    *out = co_await gPage->call(name, std::move(arguments));
}

/** {"settings": settings}, with a download's id when given. */
JSONValue settingsArguments(JSONValue settings, const QString &downloadId = {})
{
    JSONValue::Object members{{QStringLiteral("settings"), std::move(settings)}};
    if (!downloadId.isEmpty())
        members.emplace(QStringLiteral("downloadId"), downloadId);
    return JSONValue(std::move(members));
}

/** Ten zones along the Atlantic coast, five fields, 120 h every 3 h. */
JSONValue wideSettings()
{
    JSONValue::Array zones;
    for (int k = 0; k < 10; ++k)
        zones.push_back(zone(k, 43.0 + 0.6 * k, -6.0 + 0.2 * k, 44.5 + 0.6 * k, -3.0 + 0.2 * k));
    return JSONValue::object({{"zones", JSONValue(std::move(zones))},
                              {"fields", JSONValue::array({field("wind", "ncep_gfs_global"), field("gust", "ncep_gfs_global"),
                                                           field("wind", "plk-synth-global"), field("waves", "ecmwf_wam025"),
                                                           field("current", "meteofrance_currents")})},
                              {"hours", 120},
                              {"stepHours", 3}});
}

JSONValue brittanySettings()
{
    return JSONValue::object({{"zones", JSONValue::array({zone(0, 46.0, -5.5, 48.8, -1.5)})},
                              {"fields", JSONValue::array({field("wind", "ncep_gfs_global"), field("gust", "ncep_gfs_global")})},
                              {"hours", 48},
                              {"stepHours", 3}});
}

void BM_EstimateTenZonesFiveFields(benchmark::State &state)
{
    double items = 0;
    for (auto _ : state) {
        JSONValue reply;
        if (!runBenchTask(pageCall(QStringLiteral("offlinePlan"), settingsArguments(wideSettings()), &reply))) {
            state.SkipWithError("no estimate");
            return;
        }
        const JSONValue value = MapEngine::serviceReply(reply);
        items = value["items"] ? value["items"]->asDouble().value_or(0) : 0;
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_EstimateTenZonesFiveFields)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DownloadBrittanyBundle(benchmark::State &state)
{
    double estimated = 0;
    JSONValue planReply;
    if (!runBenchTask(pageCall(QStringLiteral("offlinePlan"), settingsArguments(brittanySettings()), &planReply))) {
        state.SkipWithError("no estimate");
        return;
    }
    estimated = MapEngine::serviceReply(planReply)["estimatedBytes"]->asDouble().value_or(0);
    double stored = 0;
    int serial = 0;
    for (auto _ : state) {
        bool ended = false;
        bool ok = false;
        const QString id = QStringLiteral("bench-%1").arg(++serial);
        const QUuid listener = gPage->listen([&](const EngineEvent &event) {
            const JSONValue *named = event.body["downloadId"];
            if (event.type != u"offlineDone" || !named || named->asString() != id)
                return;
            ended = true;
            ok = event.body["ok"] && event.body["ok"]->asBool() == true;
            stored = event.body["bytes"] ? event.body["bytes"]->asDouble().value_or(0) : 0;
        });
        JSONValue reply;
        const bool started =
            runBenchTask(pageCall(QStringLiteral("offlineDownload"), settingsArguments(brittanySettings(), id), &reply));
        QElapsedTimer guard;
        guard.start();
        while (started && !ended && guard.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        gPage->unlisten(listener);
        if (!ended || !ok) {
            state.SkipWithError("the download did not end well");
            return;
        }
    }
    state.counters["storedKB"] = stored / 1000;
    state.counters["estimateRatio"] = stored > 0 ? estimated / stored : 0;
}
BENCHMARK(BM_DownloadBrittanyBundle)->Unit(benchmark::kMillisecond)->Iterations(3);

/** The devserver beside this tool, on a free port; its base URL, or empty. */
QUrl startDevserver(QProcess &server, const QString &password)
{
    server.setProgram(QStringLiteral(PLK_DEVSERVER_PATH));
    server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-password"), password});
    server.start(QIODevice::ReadOnly);
    if (!server.waitForStarted(30'000))
        return {};
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    QByteArray out;
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 30'000) {
        server.waitForReadyRead(200);
        out += server.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch())
            return QUrl(match.captured(1));
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium's sandbox cannot start as root
    const std::unique_ptr<QTemporaryDir> settings = BenchMain::useFrenchAndOwnSettings();
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8()); // the offline store of the run's own
    QtWebEngineQuick::initialize();
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QProcess server;
    const QString password = QStringLiteral("Banc-d-essai-7");
    const QUrl base = startDevserver(server, password);
    if (base.isEmpty() || !AppConfig::setBaseURL(base.toString()))
        return 1;
    if (!runBenchTask([](QString pw) -> QCoro::Task<> {
            (void)co_await APIClient::shared().login(QStringLiteral("demo@pelorinlink.test"), pw);
        }(password)))
        return 1;
    auto page = std::make_unique<MapEngine>(QStringLiteral("services"), MapEngine::Surface::Page, MapEngine::Options{});
    gPage = page.get();
    if (!runBenchTask(page->ready()) || !page->isReady())
        return 1;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    page.reset();
    server.terminate();
    server.waitForFinished(10'000);
    return 0;
}
