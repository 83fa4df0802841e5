// The Avahi client against a stand-in daemon on the test's private session bus: browsing the
// service types (items announced even before the browser's path comes back), resolving one,
// and silence where no daemon runs.
#include "AvahiBrowserTest.h"

#include "NMEA/Net/AvahiBrowser.h"
#include "Support/TestAsync.h"

#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <QtCore/QProcess>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Keeps its own handle to the bus the object is exported on. The slots send their signals and
// delayed replies through it by hand, so it must be the same connection startDaemon() registers
// the object on.
FakeAvahiServer::FakeAvahiServer(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

// Counts the call, derives the browser's path from the new count (the first call gives
// /Client1/ServiceBrowser1), and sends one ItemNew per name in announced before returning that
// path. A type missing from announced yields an empty list, so the caller gets a path and no
// signals.
QDBusObjectPath FakeAvahiServer::ServiceBrowserNew(int, int, const QString &type, const QString &domain, uint)
{
    const QString path = u"/Client1/ServiceBrowser"_s + QString::number(++browsers);
    for (const QString &name : announced.value(type)) {
        // Sent before the reply, as the daemon may do with what it already knows.
        QDBusMessage item = QDBusMessage::createTargetedSignal(message().service(), path,
                                                               u"org.freedesktop.Avahi.ServiceBrowser"_s, u"ItemNew"_s);
        // The order is part of the signal's signature: interface, protocol, name, type, domain,
        // flags. The count is an explicit uint because D-Bus distinguishes signed from unsigned
        // integers.
        item << 2 << 0 << name << type << (domain.isEmpty() ? u"local"_s : domain) << uint(0);
        m_bus.send(item);
    }
    return QDBusObjectPath(path);
}

// Answers from addresses by service name alone; interface, protocol, type and domain are only
// echoed back. An unknown name gets an error reply instead of an address.
void FakeAvahiServer::ResolveService(int interfaceIndex, int protocol, const QString &name, const QString &type,
                                     const QString &domain, int, uint)
{
    // Stops QtDBus from sending its own empty reply when this void slot returns. From here on each
    // path has to send exactly one reply itself, or the caller waits until its timeout.
    setDelayedReply(true);
    if (!addresses.contains(name)) {
        m_bus.send(message().createErrorReply(u"org.freedesktop.Avahi.TimeoutError"_s, u"Timeout reached"_s));
        return;
    }
    const auto &[address, port] = addresses.value(name);
    // fromValue keeps the port a 16-bit unsigned value; a plain integer would travel as another
    // D-Bus type and change the reply's signature.
    m_bus.send(message().createReply(QVariantList{interfaceIndex, protocol, name, type, domain, u"gateway.local"_s, 0,
                                                  address, QVariant::fromValue(port), QStringList{}, uint(0)}));
}

namespace {

class AvahiBrowserTest : public ::testing::Test
{
protected:
    // A skip here keeps the test body from running, but GoogleTest still calls TearDown(), which
    // therefore has to cope with a daemon that was never registered.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the project runs its tests in dbus-run-session)";
    }
    void startDaemon()
    {
        // The object is exported before the well-known name is taken, so a client that sees the
        // name can already call the object.
        ASSERT_TRUE(daemonBus.registerObject(u"/"_s, &daemon, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(daemonBus.registerService(u"org.freedesktop.Avahi"_s));
    }
    void TearDown() override
    {
        daemonBus.unregisterService(u"org.freedesktop.Avahi"_s);
        daemonBus.unregisterObject(u"/"_s);
        QDBusConnection::disconnectFromBus(u"plk-fake-avahi"_s);
    }

    TestAsync::VirtualTime time;
    // A named connection of its own, separate from sessionBus() that the client uses, so calls and
    // signals really cross the bus. It must stay declared above daemon, which is initialised from
    // it.
    QDBusConnection daemonBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"plk-fake-avahi"_s);
    FakeAvahiServer daemon{daemonBus};
};

} // namespace

TEST_F(AvahiBrowserTest, ListsEachAnnouncedServiceOnceAndResolvesIt)
{
    daemon.announced = {{u"_nmea-0183._tcp"_s, {u"Boat Gateway"_s, u"Plotter"_s}},
                        {u"_signalk-tcp._tcp"_s, {u"Boat Gateway"_s}},
                        {u"_http._tcp"_s, {u"Printer"_s}}};
    daemon.addresses = {{u"Boat Gateway"_s, {u"127.0.0.1"_s, 10110}}};
    startDaemon();

    // The result lives in a shared_ptr because a failed ASSERT returns from the test while the
    // coroutine may still be suspended. It is handed over as a parameter, copied into the
    // coroutine's frame; a capture would die with the temporary lambda.
    auto found = std::make_shared<std::optional<std::vector<NMEANetworkScanner::AnnouncedService>>>();
    [](std::shared_ptr<std::optional<std::vector<NMEANetworkScanner::AnnouncedService>>> out) -> QCoro::Task<> {
        *out = co_await AvahiBrowser::browse(AvahiBrowser::kServiceTypes, 1200ms, Clock::shared(), {},
                                             QDBusConnection::sessionBus());
    }(found);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return daemon.browsers == 4; }));
    TestAsync::spinUntil([] { return false; }, 100ms); // the signals come in
    // The browse collects for 1200 ms on the clock it was given, so time is moved by hand, and
    // only after the signals have been let in.
    time.advance(1200ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return found->has_value(); }));
    ASSERT_EQ((*found)->size(), 3u) << "the same name under two types is two services; other types are not ours";
    EXPECT_EQ((**found)[0].name, u"Boat Gateway"_s);
    EXPECT_EQ((**found)[0].type, u"_nmea-0183._tcp"_s);
    EXPECT_EQ((**found)[1].name, u"Plotter"_s);
    EXPECT_EQ((**found)[2].type, u"_signalk-tcp._tcp"_s);

    const auto resolved = TestAsync::await(AvahiBrowser::resolve((**found)[0], 1200ms, QDBusConnection::sessionBus()));
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->address, u"127.0.0.1"_s);
    EXPECT_EQ(resolved->port, 10110);
    EXPECT_FALSE(TestAsync::await(AvahiBrowser::resolve((**found)[1], 1200ms, QDBusConnection::sessionBus())))
        << "a service Avahi cannot resolve";
}

TEST_F(AvahiBrowserTest, FindsNothingAndSaysNothingWithoutADaemon)
{
    // A bus of its own: the other tests' fake daemon, running in parallel processes on the
    // shared session bus, must not be seen here.
    QProcess busDaemon;
    busDaemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    ASSERT_TRUE(busDaemon.waitForStarted());
    ASSERT_TRUE(busDaemon.waitForReadyRead(10000)) << "dbus-daemon prints its address once listening";
    // The address line ends with a line break, which trimmed() removes before the text is used to
    // connect.
    const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
    QDBusConnection bus = QDBusConnection::connectToBus(address, u"plk-no-avahi"_s);
    ASSERT_TRUE(bus.isConnected()) << qPrintable(address);

    // Virtual time is not advanced in this test, so the await returning at all shows that the 1200
    // ms window was skipped.
    const auto found = TestAsync::await(AvahiBrowser::browse(AvahiBrowser::kServiceTypes, 1200ms, Clock::shared(), {}, bus));
    EXPECT_TRUE(found.empty()) << "no wait either: nothing would come";
    EXPECT_FALSE(TestAsync::await(AvahiBrowser::resolve({2, 0, u"x"_s, u"_nmea._tcp"_s, u"local"_s}, 1200ms, bus)));
    // Asked after both calls, so a daemon that either of them had caused to start would show up
    // here.
    EXPECT_FALSE(bus.interface()->isServiceRegistered(u"org.freedesktop.Avahi"_s).value())
        << "the daemon is never started for us";
    QDBusConnection::disconnectFromBus(u"plk-no-avahi"_s);
    busDaemon.terminate();
    // Waits for the process to end, since a QProcess destroyed while still running has to kill its
    // child.
    busDaemon.waitForFinished();
}
