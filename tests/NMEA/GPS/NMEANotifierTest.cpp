// The feed notices, received by a stand-in notification service on a private session bus.
#include "NMEA/GPS/NMEANotifier.h"

#include "Support/TestAsync.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** A stand-in for the desktop's notification service that records every notice. */
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString app;
        uint replacesId;
        QString title;
        QString body;
    };
    std::vector<Notice> notices;

public Q_SLOTS:
    // The unnamed parameters are unused but must stay: D-Bus matches a call to a slot by its
    // argument types. The returned id is the number of notices so far, so the first is 1 and none
    // is 0.
    uint Notify(const QString &app, uint replacesId, const QString &, const QString &title, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        notices.push_back({app, replacesId, title, body});
        return uint(notices.size());
    }
};

// Runs a private dbus-daemon with two connections to it. A notice goes from the notifier through
// m_client to the daemon, then through m_serviceBus to m_service, which records it. Nothing
// reaches the desktop's own session bus, and the tests are skipped where no daemon can be started.
class NMEANotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The daemon stays in the foreground so that QProcess can stop it later, and prints its
        // address on standard output, where readLine() picks it up.
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!m_daemon.waitForStarted(10'000))
            GTEST_SKIP() << "dbus-daemon could not start";
        // Also ends when the process exits, so a daemon that fails at once leads to the skip below
        // without waiting for a line that can't come.
        TestAsync::spinUntil([&] { return m_daemon.canReadLine() || m_daemon.state() != QProcess::Running; });
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            GTEST_SKIP() << "dbus-daemon gave no address";
        m_serviceBus = QDBusConnection::connectToBus(m_address, u"notifications"_s);
        // The object is registered before the service name is claimed, so whoever finds the name
        // also finds an object that answers.
        ASSERT_TRUE(m_serviceBus.registerObject(QString::fromLatin1(NMEANotifier::kPath), &m_service,
                                                QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_serviceBus.registerService(QString::fromLatin1(NMEANotifier::kService)));
        m_client = QDBusConnection::connectToBus(m_address, u"client"_s);
    }
    // Qt keeps named connections for the whole process. They are closed by name before the daemon
    // is killed, so the next test can open the same names on its own new bus.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(u"notifications"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
        m_daemon.kill();
        m_daemon.waitForFinished(10'000);
    }

    QProcess m_daemon;
    QString m_address;
    // Both start as unconnected placeholders, since the address is only known once SetUp() has
    // read it.
    QDBusConnection m_serviceBus{QString()};
    QDBusConnection m_client{QString()};
    FakeNotifications m_service;
};

} // namespace

// Four calls give three notices: the authorization request posts none, and the repeated fallback
// is delivered twice without being merged.
TEST_F(NMEANotifierTest, PostsEachNoticeAsANewOne)
{
    NMEANotifier::requestAuthorization(m_client);
    NMEANotifier::postFallback(m_client);
    NMEANotifier::postFallback(m_client);
    NMEANotifier::postRestored(m_client);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return m_service.notices.size() == 3; }));
    const auto &n = m_service.notices;
    EXPECT_EQ(n[0].app, u"PelorinLink"_s);
    EXPECT_EQ(n[0].title, u"Flux NMEA perdu"_s);
    EXPECT_EQ(n[0].body,
              u"Bascule automatique sur la position de cet ordinateur. La trace continue ; reconnexion au réseau du bateau en cours."_s);
    EXPECT_EQ(n[2].title, u"Flux NMEA rétabli"_s);
    EXPECT_EQ(n[2].body, u"Retour aux instruments du bateau (position, cap, vent)."_s);
    for (const auto &notice : n)
        EXPECT_EQ(notice.replacesId, 0u); // never replaces an earlier notice
}

TEST_F(NMEANotifierTest, StaysSilentWithoutABus)
{
    // The private bus becomes this process's session bus, the default of the notifier, so a
    // notice that strayed there instead of staying unsent would reach the stand-in service.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    // Qt opens the session bus on its first use and keeps that connection, so the address has to
    // be in the environment before this call.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    const QDBusConnection none = QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_s, u"none"_s);
    ASSERT_FALSE(none.isConnected());
    NMEANotifier::postFallback(none);
    NMEANotifier::postRestored(none);
    QDBusConnection::disconnectFromBus(u"none"_s);
    NMEANotifier::postRestored(); // sent after the others: once it is in, they would be too
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_service.notices.empty(); }));
    // Exactly one notice means that the two calls on the unconnected bus sent nothing and did not
    // turn to the session bus instead.
    ASSERT_EQ(m_service.notices.size(), 1u);
    EXPECT_EQ(m_service.notices[0].title, u"Flux NMEA rétabli"_s);
}

#include "NMEANotifierTest.moc"
