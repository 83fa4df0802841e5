// The regatta module's screen offscreen at 1280 × 800 over the real regatta store, signed in on
// the stand-in server (its own process, on loopback) whose race of 133 boats, each of its own
// account and vessel, has been under way for 45 minutes: the race followed with its polls (state
// and tracks every 3 s, the race chat every 5 s), its map, leaderboard and replay bar; then the
// list of the account's races with no race open. Each is settled, then left to live for a minute
// of the program's virtual clock, stepped every 100 ms at the pace of the wall clock, so that the
// polls, replies, frames and Qt's own timers come as they would in the program.
//
// Counted: the CPU time of this whole process (every thread: the GUI thread, the network's and the
// pool's), over the minute's wall time, as a share of one core (goals: under 10 % following the
// race, under 2 % on the list). Not counted: the server, a process of its own. The map's engine
// has no page, as in the routing screen's bench: what the controller sends is written and handed
// to the page's bridge, where it is read back; the browser's drawing of it is not counted.
// Counters, over the minute: the requests answered, the store's new states and track sets, the
// frames drawn, the page's calls by name and the bytes handed to it, and the load average. Last,
// the same minute with nothing but the clock's steps: their own cost, which every figure includes.
//
// The tracks come a fix every 10 s from five minutes before the start: each boat holds the 300
// points such a fleet keeps, so that every new fix thins the tracks again and the map's tracks
// overlay goes whole.
//
// Run inside dbus-run-session with an unlocked keyring (the session goes to the keychain), e.g.
//   PLK_TEST_HOME=/tmp/rb dbus-run-session -- bash -c '. scripts/lib/test-env && build/bench/bench_regatta_screen'
#include "BenchMain.h"

#include "Account/AuthStore.h"
#include "Chat/ChatStore.h"
#include "Chat/MediaImageCache.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Regatta/RegattaStore.h"
#include "Regatta/UI/RegattaScreenModel.h"

#include "Support/DevServer.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kScreenFleet = 133;
constexpr qint64 kUnderWayMs = 45 * 60'000;
constexpr qint64 kLifeMs = 60'000;
constexpr qint64 kStepMs = 100;
const QString kScreenRaceName = QStringLiteral("Régate de la flotte");

/** The server with its demo account and 132 more, each with a vessel: the fleet of the race each bench makes. */
struct ScreenServer
{
    DevServer server;

    ScreenServer()
    {
        for (int i = 1; i < kScreenFleet; ++i) {
            const QJsonObject made =
                server.callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("barreur-%1@example.test").arg(i)},
                                                              {QStringLiteral("password"), QStringLiteral("Brise-de-mer-1")},
                                                              {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Voilier %1").arg(i)}}});
            others.append(made[QStringLiteral("user")].toObject()[QStringLiteral("id")].toString());
        }
    }
    /** The ids of the 132 accounts besides the demo's. */
    QJsonArray others;
};

std::unique_ptr<ScreenServer> g_screenServer;

ScreenServer &screenServer()
{
    if (!g_screenServer)
        g_screenServer = std::make_unique<ScreenServer>();
    return *g_screenServer;
}

/** Runs the task to its end on the event loop; false when it did not end within 60 s of wall time. */
bool runScreenTask(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> inner, bool *flag) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        *flag = true;
    }(std::move(task), &done);
    return BenchMain::waitFor([&] { return done; }, 60'000);
}

/** What the process spent over a stretch of wall time. */
struct Lived
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    [[nodiscard]] double coreShare() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
};

/**
 * Lives `ms` of virtual time, the clock stepped every 100 ms as the wall clock reaches the step:
 * the event loop sleeps in between, and the replies and frames come when they come. Then a last
 * step's wall time for the replies of the last polls and their frame.
 */
Lived liveFor(qint64 ms)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu = BenchMain::cpuSeconds();
    for (qint64 lived = 0; lived < ms; lived += kStepMs) {
        const qint64 wait = lived + kStepMs - wall.elapsed();
        if (wait > 0) {
            QEventLoop sleeping;
            QTimer::singleShot(int(wait), Qt::PreciseTimer, &sleeping, &QEventLoop::quit);
            sleeping.exec();
        }
        Clock::shared().advance(std::chrono::milliseconds(kStepMs));
    }
    QEventLoop rest;
    QTimer::singleShot(int(kStepMs), Qt::PreciseTimer, &rest, &QEventLoop::quit);
    rest.exec();
    return {BenchMain::cpuSeconds() - cpu, double(wall.nsecsElapsed()) * 1e-9};
}

/** What the page was handed. */
struct PageTraffic
{
    std::map<QString, int> calls;
    qint64 bytes = 0;
    [[nodiscard]] int total() const
    {
        int all = 0;
        for (const auto &[name, count] : calls)
            all += count;
        return all;
    }
};

/**
 * The program's stores over their own client and clock, signed in as the demo account, and the
 * regatta screen in a shown window; the clock is on virtual time from the wall time of its start.
 */
class ScreenBench
{
public:
    ScreenBench()
        : m_server(screenServer())
    {
        Clock::shared().useVirtualTime(QDateTime::currentMSecsSinceEpoch());
        (void)AppConfig::setBaseURL(m_server.server.baseUrl().toString());
        NetworkReading online;
        online.reachability = QNetworkInformation::Reachability::Online;
        m_network.apply(online);
        m_client = std::make_unique<APIClient>();
        m_auth = std::make_unique<AuthStore>(AuthStore::Services{*m_client, Clock::shared(), m_network, {}});
        bool signedIn = false;
        m_ok = runScreenTask([](AuthStore &auth, const QString &email, const QString &password, bool *into) -> QCoro::Task<> {
                   *into = co_await auth.login(email, password);
               }(*m_auth, m_server.server.demoEmail(), m_server.server.demoPassword(), &signedIn))
               && signedIn;
        if (!m_ok) {
            m_error = QStringLiteral("sign-in refused: ") + m_auth->lastErrorText();
            return;
        }
        // the race starts 45 minutes before the server's clock, which is the wall clock
        QJsonArray members{m_auth->user()->id};
        for (const QJsonValue &member : m_server.others)
            members.append(member);
        const QJsonObject race = m_server.server.callTestHook(
            QStringLiteral("regattas"), {{QStringLiteral("name"), kScreenRaceName},
                                         {QStringLiteral("owner"), m_auth->user()->id},
                                         {QStringLiteral("startsAt"), double(QDateTime::currentMSecsSinceEpoch() - kUnderWayMs)},
                                         {QStringLiteral("members"), members}});
        m_raceId = race[QStringLiteral("id")].toString();

        m_regattas = std::make_unique<RegattaStore>(RegattaStore::Services{
            *m_client, Clock::shared(), *m_auth, m_network, [this](const ChatChannel &channel) -> ChatStore & {
                auto &made = m_chats[channel.storageKey()];
                if (!made) {
                    made = std::make_unique<ChatStore>(
                        channel, ChatStore::Services{*m_client, Clock::shared(), [this] { return m_auth->user(); }, {}});
                }
                return *made;
            }});
        m_model = std::make_unique<RegattaScreenModel>(RegattaScreenServices{
            *m_regattas, Clock::shared(), *m_client, MediaImageCache::shared(), [] { return std::optional<RacePoint>(); },
            [this](const QString &name) {
                auto engine = std::make_unique<MapEngine>(name);
                engine->setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
                    ++m_traffic.calls[function];
                    m_traffic.bytes += arguments.data().size();
                    co_return JSONValue(true);
                });
                engine->setReady(true);
                return engine;
            },
            [](const QString &) {}});

        m_qml.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_qml);
        component.setData("import QtQuick\nimport PelorinLink.Regatta.UI\nRegattaScreen { property QtObject given; screen: given }",
                          QUrl(QStringLiteral("qrc:/RegattaScreenBench.qml")));
        m_window.resize(1280, 800);
        m_view.reset(component.createWithInitialProperties({{QStringLiteral("given"), QVariant::fromValue<QObject *>(m_model.get())}}));
        auto *item = qobject_cast<QQuickItem *>(m_view.get());
        if (!item) {
            m_ok = false;
            m_error = component.errorString();
            return;
        }
        item->setParentItem(m_window.contentItem());
        item->setSize(QSizeF(1280, 800));
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] { ++m_frames; });
        QObject::connect(m_regattas.get(), &RegattaStore::stateChanged, m_regattas.get(), [this] { ++m_states; });
        QObject::connect(m_regattas.get(), &RegattaStore::tracksChanged, m_regattas.get(), [this] { ++m_trackSets; });
        if (auto *network = m_client->findChild<QNetworkAccessManager *>())
            QObject::connect(network, &QNetworkAccessManager::finished, network, [this] { ++m_requests; });
        m_window.show();
        m_ok = BenchMain::waitFor([this] { return m_frames > 0 && !m_regattas->races().empty() && !m_regattas->busy(); });
        if (!m_ok)
            m_error = QStringLiteral("the list did not load: ") + m_regattas->errorText();
    }

    ~ScreenBench()
    {
        m_view.reset();
        m_model.reset();
        m_regattas.reset();
        m_chats.clear();
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        Keychain::remove(QString::fromUtf16(AuthStore::kUserKey));
        Clock::shared().useRealTime();
    }

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const QString &error() const { return m_error; }

    /** Follows the bench's race from its row, until its state, its tracks and their frame came; with `card`, the leader's card shown. */
    bool followRace(bool card)
    {
        m_model->openRace(m_raceId);
        const int frames = m_frames;
        m_ok = BenchMain::waitFor([&] {
            return m_model->race() && m_regattas->state() && m_regattas->state()->boats.size() == size_t(kScreenFleet)
                   && !m_regattas->tracks().empty() && m_frames > frames;
        });
        if (!m_ok) {
            m_error = QStringLiteral("the race did not come: ") + m_regattas->errorText();
            return false;
        }
        if (card)
            m_model->race()->board()->select(m_regattas->state()->boats.front().vesselId);
        return true;
    }

    struct Life : Lived
    {
        int frames = 0;
        int states = 0;
        int trackSets = 0;
        int requests = 0;
        PageTraffic traffic;
    };

    /** Lives `ms` of virtual time (liveFor), with what the screen did meanwhile. */
    Life live(qint64 ms)
    {
        Life life;
        const int frames = m_frames;
        const int states = m_states;
        const int trackSets = m_trackSets;
        const int requests = m_requests;
        m_traffic = {};
        static_cast<Lived &>(life) = liveFor(ms);
        life.frames = m_frames - frames;
        life.states = m_states - states;
        life.trackSets = m_trackSets - trackSets;
        life.requests = m_requests - requests;
        life.traffic = m_traffic;
        return life;
    }

private:
    ScreenServer &m_server;
    NetworkMonitor m_network;
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<AuthStore> m_auth;
    std::map<QString, std::unique_ptr<ChatStore>> m_chats;
    std::unique_ptr<RegattaStore> m_regattas;
    std::unique_ptr<RegattaScreenModel> m_model;
    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_view;
    QString m_raceId;
    PageTraffic m_traffic;
    int m_frames = 0;
    int m_states = 0;
    int m_trackSets = 0;
    int m_requests = 0;
    bool m_ok = false;
    QString m_error;
};

void reportLife(benchmark::State &state, const ScreenBench::Life &life)
{
    state.counters["corePercent"] = life.coreShare() * 100;
    state.counters["cpuMs"] = life.cpuSeconds * 1000;
    state.counters["frames"] = life.frames;
    state.counters["states"] = life.states;
    state.counters["trackSets"] = life.trackSets;
    state.counters["requests"] = life.requests;
    state.counters["pageCalls"] = life.traffic.total();
    state.counters["pageKiB"] = double(life.traffic.bytes) / 1024;
    for (const auto &[name, count] : life.traffic.calls)
        state.counters["page_" + name.toStdString()] = count;
    double load = 0;
    if (getloadavg(&load, 1) == 1)
        state.counters["load"] = load;
}

void BM_RegattaScreenFollowingARace(benchmark::State &state)
{
    ScreenBench bench;
    if (!bench.ok() || !bench.followRace(state.range(0) != 0)) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    (void)bench.live(3'000); // the first polls after the opening ones settle
    ScreenBench::Life life;
    for (auto _ : state) {
        life = bench.live(kLifeMs);
        state.SetIterationTime(life.wallSeconds);
    }
    reportLife(state, life);
}
// "card" 1: the leader selected, its card shown and its track drawn over the others'.
BENCHMARK(BM_RegattaScreenFollowingARace)->ArgName("card")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RegattaScreenList(benchmark::State &state)
{
    ScreenBench bench;
    if (!bench.ok()) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    (void)bench.live(3'000);
    ScreenBench::Life life;
    for (auto _ : state) {
        life = bench.live(kLifeMs);
        state.SetIterationTime(life.wallSeconds);
    }
    reportLife(state, life);
}
BENCHMARK(BM_RegattaScreenList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same minute with no screen and no store: what stepping the clock costs by itself, which
// the figures above include.
void BM_RegattaScreenSteppingAlone(benchmark::State &state)
{
    Clock::shared().useVirtualTime(QDateTime::currentMSecsSinceEpoch());
    Lived lived;
    for (auto _ : state) {
        lived = liveFor(kLifeMs);
        state.SetIterationTime(lived.wallSeconds);
    }
    Clock::shared().useRealTime();
    state.counters["corePercent"] = lived.coreShare() * 100;
    state.counters["cpuMs"] = lived.cpuSeconds * 1000;
}
BENCHMARK(BM_RegattaScreenSteppingAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // the map engines are page-less: no web engine is started
    MapEngine::setServicesSurface(MapEngine::Surface::None);
    const int status = BenchMain::run<QApplication>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkBench"));
        Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.bench.") + QString::number(QCoreApplication::applicationPid()));
    });
    g_screenServer.reset();
    return status;
}
