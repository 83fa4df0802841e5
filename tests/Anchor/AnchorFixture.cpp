#include "AnchorFixture.h"

#include "Anchor/AnchorAPI.h"
#include "Core/AppConfig.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

class AnchorLoggedSound : public AnchorSound
{
public:
    AnchorLoggedSound(AnchorSoundLog &log, AnchorSiren::Level level)
        : m_log(log)
        , m_level(level)
    {
        log.outputListeners.push_back([this] { audibleMayHaveChanged(); });
    }
    void play() override
    {
        m_log.plays << (m_level == AnchorSiren::Level::Alarm ? QStringLiteral("alarm") : QStringLiteral("warning"));
        m_log.sounding = m_level;
    }
    void stop() override
    {
        if (m_log.sounding == m_level)
            m_log.sounding.reset();
    }
    [[nodiscard]] bool audible() const override { return !m_log.noOutput; }

private:
    AnchorSoundLog &m_log;
    AnchorSiren::Level m_level;
};

} // namespace

AnchorLinkProxy::AnchorLinkProxy(quint16 upstream)
    : m_upstream(upstream)
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("proxy: cannot listen");
    connect(&m_server, &QTcpServer::newConnection, this, &AnchorLinkProxy::accept);
}

QUrl AnchorLinkProxy::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void AnchorLinkProxy::setUp(bool up)
{
    m_up = up;
    if (up)
        return;
    for (const auto &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->abort();
    }
    m_sockets.clear();
}

void AnchorLinkProxy::accept()
{
    while (QTcpSocket *inbound = m_server.nextPendingConnection()) {
        if (!m_up) {
            inbound->abort();
            inbound->deleteLater();
            continue;
        }
        auto *outbound = new QTcpSocket(inbound);
        outbound->connectToHost(QHostAddress::LocalHost, m_upstream);
        // relayed in small writes: without this, each waits for the peer's delayed acknowledgement
        inbound->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        outbound->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(inbound, &QTcpSocket::readyRead, outbound, [inbound, outbound] { outbound->write(inbound->readAll()); });
        connect(outbound, &QTcpSocket::readyRead, inbound, [inbound, outbound] { inbound->write(outbound->readAll()); });
        connect(outbound, &QTcpSocket::disconnected, inbound, [inbound] { inbound->disconnectFromHost(); });
        connect(inbound, &QTcpSocket::disconnected, inbound, [inbound] { inbound->deleteLater(); });
        m_sockets << inbound << outbound;
    }
}

AnchorFixture::AnchorFixture()
    : siren([this](AnchorSiren::Level level) { return std::make_unique<AnchorLoggedSound>(sounds, level); })
{
    EXPECT_TRUE(AppConfig::setBaseURL(proxy.baseUrl().toString()));
    client = std::make_unique<APIClient>(Clock::shared());
    user = TestAsync::await(client->login(server.demoEmail(), server.demoPassword()));
    selected = user.vessels.at(0).id;
    syncServerClock();
}

AnchorFixture::~AnchorFixture()
{
    AppConfig::resetBaseURL();
}

std::unique_ptr<AnchorWatch> AnchorFixture::makeWatch()
{
    AnchorWatch::Services services;
    services.api = client.get();
    services.clock = &Clock::shared();
    services.selectedVesselId = [this] { return selected; };
    services.boat = [this] { return boatSource ? boatSource() : boat; };
    services.siren = &siren;
    services.notifications = &notifications;
    services.isApplicationActive = [this] { return appActive; };
    services.cacheFolder = folder.filePath(QStringLiteral("anchor"));
    services.userId = [this] { return std::optional<QString>(user.id); };
    return std::make_unique<AnchorWatch>(std::move(services));
}

void AnchorFixture::step(AnchorWatch &watch, int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        if (i % 10 == 0)
            syncServerClock();
        if (boat.date)
            boat.date = Clock::shared().now(); // the boat reports once a second
        time.advance(std::chrono::seconds(1));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch.isPolling(); }));
    }
}

void AnchorFixture::placeBoat(const AnchorPoint &anchor, double bearing, double metres, std::optional<double> tws)
{
    const AnchorPoint p = AnchorWatchRules::destinationPoint(anchor, bearing, metres);
    boat.lat = p.lat;
    boat.lon = p.lng;
    boat.tws = tws;
    boat.date = Clock::shared().now();
}

void AnchorFixture::uploadPoints(const QJsonArray &points)
{
    (void)server.callTestHook(QStringLiteral("anchor-points"),
                              {{QStringLiteral("vesselId"), *selected}, {QStringLiteral("points"), points}});
}

void AnchorFixture::syncServerClock()
{
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), Clock::shared().epochMs() - wallStepMs}});
}

void AnchorFixture::stepWallClock(qint64 ms)
{
    Clock::shared().stepWallClock(std::chrono::milliseconds(ms));
    wallStepMs += ms;
}

void AnchorFixture::arm(AnchorWatch &watch, const AnchorPoint &anchor, double radius)
{
    watch.start();
    watch.placeAnchor(anchor);
    watch.changeSettings({{QStringLiteral("radiusM"), radius}});
    watch.arm();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch.busy(); }));
    ASSERT_TRUE(watch.watch()) << watch.errorText().toStdString();
}

std::optional<AnchorWatchInfo> AnchorFixture::serverWatch()
{
    const auto view = TestAsync::await(AnchorAPI::anchorWatch(*client, *selected, std::nullopt));
    if (!view || !view->watch || view->watch->endedAt)
        return std::nullopt;
    return view->watch;
}
