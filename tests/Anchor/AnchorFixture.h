#pragma once

#include "Anchor/AnchorNotifications.h"
#include "Anchor/AnchorSiren.h"
#include "Anchor/AnchorWatch.h"
#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>

/** A loopback relay to the devserver that the test can cut, as a lost network is: connections refused and dropped. */
class AnchorLinkProxy : public QObject
{
public:
    explicit AnchorLinkProxy(quint16 upstream);
    [[nodiscard]] QUrl baseUrl() const;
    /** Down: every open connection breaks and new ones close at once. */
    void setUp(bool up);

private:
    void accept();
    QTcpServer m_server;
    quint16 m_upstream;
    bool m_up = true;
    QList<QPointer<QTcpSocket>> m_sockets;
};

/** What the siren played, through its sound interface, and whether this machine has an audio output. */
struct AnchorSoundLog
{
    QStringList plays; ///< "alarm" or "warning" for each start
    std::optional<AnchorSiren::Level> sounding;
    bool noOutput = false;
    /** One per sound opened: tells it the outputs changed. */
    std::vector<std::function<void()>> outputListeners;
    /** The machine's last audio output goes (true) or one is plugged in (false). */
    void setNoOutput(bool none)
    {
        noOutput = none;
        for (const auto &listener : outputListeners)
            listener();
    }
};

/** The notifications posted and cleared, through their interface. */
class AnchorNotificationLog : public AnchorNotifications
{
public:
    void post(const QString &title, const QString &body, bool critical) override
    {
        posted << title + QStringLiteral(" | ") + body;
        criticals << critical;
        shown = true;
    }
    void clear() override
    {
        ++clears;
        shown = false;
    }
    QStringList posted;
    QList<bool> criticals;
    int clears = 0;
    bool shown = false;
};

/**
 * The devserver behind a cuttable relay, a client signed in as the demo account, virtual
 * time started now (so the server's and the program's clocks agree), a boat state the test
 * moves, fake sound and notification outputs, and the controller built on them.
 */
class AnchorFixture : public ::testing::Test
{
protected:
    AnchorFixture();
    ~AnchorFixture() override;

    /** A controller over the fixture's services and cache folder (a new one is a restarted process). */
    std::unique_ptr<AnchorWatch> makeWatch();
    /** Moves time on by `seconds`, one tick at a time, letting each poll finish. */
    void step(AnchorWatch &watch, int seconds);
    /** The boat `metres` from `anchor` on `bearing`, dated now, with wind `tws`. */
    void placeBoat(const AnchorPoint &anchor, double bearing, double metres, std::optional<double> tws = std::nullopt);
    /** Uploads points to the server as the tracker does. */
    void uploadPoints(const QJsonArray &points);
    /** The server's clock set to the true time: the program's, less the steps of its wall clock. */
    void syncServerClock();
    /** This computer's wall clock jumps by `ms` (NTP, a GPS time source); the server's does not. */
    void stepWallClock(qint64 ms);
    /** Arms a watch through the controller at `anchor` and waits for the reply. */
    void arm(AnchorWatch &watch, const AnchorPoint &anchor, double radius = 20);
    /** The watch the server holds for the selected vessel; none when it holds none or it has ended. */
    [[nodiscard]] std::optional<AnchorWatchInfo> serverWatch();

    TestAsync::VirtualTime time{QDateTime::currentMSecsSinceEpoch()};
    DevServer server;
    AnchorLinkProxy proxy{server.port()};
    NetworkMonitor network;
    std::unique_ptr<APIClient> client;
    PLUser user;
    QTemporaryDir folder;
    BoatState boat;
    /** When set, the boat state the controller reads at each of its ticks (instead of `boat`). */
    std::function<BoatState()> boatSource;
    std::optional<QString> selected;
    bool appActive = false;
    qint64 wallStepMs = 0; ///< how far the program's wall clock was stepped from the true time
    AnchorSoundLog sounds;
    AnchorSiren siren;
    AnchorNotificationLog notifications;
};

inline const AnchorPoint kFixtureAnchor{47.8, -3.9};
