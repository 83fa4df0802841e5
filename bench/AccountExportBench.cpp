// The account export of about 200 MB, from the stand-in server on loopback to the file the
// save panel chose, through the account pane's own path: the bytes fetched, the panel
// answered, the file written off the GUI thread. Reported beside the time: the reply's size,
// the throughput, how much the process grew over its size before the export (VmHWM, so the
// peak), and the longest the main thread went without turning its event loop (a frame held).

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Settings/AccountSettingsModel.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/Endpoints.h"
#include "devserver/Seed.h"
#include "devserver/Server.h"

#include "BenchMain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>

#include <QCoro/QCoroTask>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kExportRecords = 20'000;
constexpr std::size_t kRecordBytes = 10'000; // ~200 MB of maintenance records in the export

/** The process's resident size (`VmRSS`) or peak (`VmHWM`) in bytes, from /proc. */
qint64 residentBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size() + 1)) * 1024;
    }
    return 0;
}

/** Resets the peak so that VmHWM measures from now. */
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/** Runs the task to its end on an event loop of its own. */
void runTask(QCoro::Task<> task)
{
    bool done = false;
    QEventLoop loop;
    auto wrapper = [](QCoro::Task<> inner, bool &finished, QEventLoop &waiting) -> QCoro::Task<> {
        co_await std::move(inner);
        finished = true;
        waiting.quit();
    };
    QCoro::Task<> running = wrapper(std::move(task), done, loop);
    if (!done)
        loop.exec();
}

bool signIn(AuthStore &auth)
{
    bool signedIn = false;
    auto login = [](AuthStore &store, bool &result) -> QCoro::Task<> {
        result = co_await store.login(QStringLiteral("demo@pelorinlink.test"), QStringLiteral("Export-bench-1"));
    };
    runTask(login(auth, signedIn));
    return signedIn;
}

struct ExportServer
{
    QTemporaryDir folder;
    std::unique_ptr<Server> server;
    std::string vesselId;

    ExportServer()
    {
        Options options;
        options.port = 0;
        options.databasePath = QString(folder.path() + QStringLiteral("/db.sqlite")).toStdString();
        options.mediaDir = QString(folder.path() + QStringLiteral("/media")).toStdString();
        options.demoPassword = "Export-bench-1";
        Crypto::setPasswordIterations(Crypto::kTestPasswordIterations);
        server = std::make_unique<Server>(options);
        const std::string user = Seed::demoAccount(server->db(), options.demoEmail, options.demoPassword);
        vesselId = server->db().query("SELECT id FROM vessels WHERE owner_id = ? LIMIT 1", {user}).front().text(0);
        const std::string body = "{\"note\":\"" + std::string(kRecordBytes, 'x') + "\"}";
        server->db().transaction([&] {
            for (std::int64_t i = 0; i < kExportRecords; ++i) {
                server->db().execute("INSERT INTO maintenance_records (id, vessel_id, kind, body, created_ms) "
                                     "VALUES (?, ?, 'note', ?, ?)",
                                     {"bench-" + std::to_string(i), vesselId, body, i});
            }
        });
        registerAuthEndpoints(*server);
        registerAccountSettingsEndpoints(*server);
        const int port = server->bind();
        server->start();
        AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
};

void BM_AccountExport200MB(benchmark::State &state)
{
    ExportServer backend;
    AuthStore &auth = AuthStore::shared();
    runTask(auth.restore());
    if (!signIn(auth)) {
        state.SkipWithError(qPrintable(QStringLiteral("sign-in refused: ") + auth.lastErrorText()));
        return;
    }
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pelorin-export.json"));
    AccountSettingsModel model(
        AccountSettingsModel::Services{auth, APIClient::shared(),
                                       [&](const QString &, const QString &, const QStringList &, FileDialogs::Done done) {
                                           done(path);
                                       },
                                       FileExport::userFile()},
        nullptr);
    qint64 size = 0;
    qint64 growth = 0;
    qint64 longestStall = 0;
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const qint64 before = residentBytes("VmRSS:");
        resetPeak();
        QElapsedTimer wall;
        QElapsedTimer sinceTick;
        qint64 stall = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.restart());
        });
        QEventLoop loop;
        QObject::connect(&model, &AccountSettingsModel::exportChanged, &loop, [&] {
            if (!model.exportRunning())
                loop.quit();
        });
        wall.start();
        sinceTick.start();
        ticker.start();
        model.exportAccount();
        loop.exec();
        ticker.stop();
        seconds = double(wall.nsecsElapsed()) / 1e9;
        size = QFileInfo(path).size();
        growth = residentBytes("VmHWM:") - before;
        longestStall = stall;
        if (model.hasStatus())
            state.SkipWithError(qPrintable(model.statusText()));
    }
    state.counters["replyMB"] = double(size) / 1e6;
    state.counters["MBperS"] = double(size) / 1e6 / seconds;
    state.counters["growthOverReply"] = double(growth) / double(std::max<qint64>(size, 1));
    state.counters["longestStallMs"] = double(longestStall);
    runTask(auth.logout());
    backend.server->stop();
}
BENCHMARK(BM_AccountExport200MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
