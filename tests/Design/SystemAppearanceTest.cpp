// The system appearance read from a desktop portal on a private session bus, followed live,
// and the quiet fallback to the palette when there is no bus or no portal.

#include "Design/SystemAppearance.h"

#include "Support/TestAsync.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

/** A stand-in for the desktop portal's settings interface, with one "color-scheme" value. */
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The value that `Read` answers with. Setting it directly sends no signal, which suits a test
    // preparing the portal before it is published; `change` both sets it and announces it.
    uint scheme = 0;

    // Stores the new value before it sends the signal, so a `Read` that follows the signal agrees
    // with it. `setBus` must have been called, since the bus pointer is used without a check.
    void change(uint value)
    {
        scheme = value;
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                         u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        // The signal carries the value in a single variant, whereas `Read` answers with two
        // layers, so a client has to unwrap the two differently.
        signal << u"org.freedesktop.appearance"_s << u"color-scheme"_s
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        m_bus->send(signal);
    }
    // Borrows the connection without owning it. In the fixture the portal is declared after the
    // connection and so is destroyed before it.
    void setBus(QDBusConnection *bus) { m_bus = bus; }

public Q_SLOTS:
    // Like the real portal, Read wraps the value in one more variant.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }

private:
    QDBusConnection *m_bus = nullptr;
};

/** A private session bus daemon for one test, so no test reads the user's desktop. */
class PrivateBus
{
public:
    // Starts the daemon and waits for its address. On failure it returns with `address` empty,
    // which is what the fixture's `SetUp` looks for.
    PrivateBus()
    {
        // `--nofork` keeps the daemon as this process's own child, so killing it in the destructor
        // really ends the bus. `--print-address=1` writes the address to file descriptor 1, the
        // standard output read below.
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!m_daemon.waitForStarted(10'000))
            return;
        // Waits for a whole line, or for the daemon to stop, so that an early exit doesn't cost
        // the full wait. In that case the line read next is empty, and so is the address.
        TestAsync::spinUntil([&] { return m_daemon.canReadLine() || m_daemon.state() != QProcess::Running; });
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Qt keeps connections by name for the whole process. Both names are released here, or the
    // next test's `connectToBus` would get the old connection back, tied to a daemon that is gone.
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(u"portal"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
        m_daemon.kill();
        m_daemon.waitForFinished(10'000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString address;

private:
    QProcess m_daemon;
};

// Lightness runs from 0 to 255, so 128 splits it in half. The tests use this as the expected
// answer whenever the portal has no say.
bool paletteIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

struct PortalValueCase
{
    std::string name;
    uint value;
    // Empty means that the portal expresses no preference; value 0 and an unknown value such as 7
    // both end there.
    std::optional<bool> dark;
    friend void PrintTo(const PortalValueCase &c, std::ostream *os) { *os << c.name; }
};

class SystemAppearancePortalValueTest : public ::testing::TestWithParam<PortalValueCase>
{
};

TEST_P(SystemAppearancePortalValueTest, MapsTheColorScheme)
{
    EXPECT_EQ(SystemAppearance::darkFromPortal(GetParam().value), GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(Values, SystemAppearancePortalValueTest,
                         ::testing::Values(PortalValueCase{"NoPreference", 0, std::nullopt},
                                           PortalValueCase{"PreferDark", 1, true},
                                           PortalValueCase{"PreferLight", 2, false},
                                           PortalValueCase{"Unknown", 7, std::nullopt}),
                         [](const auto &info) { return info.param.name; });

class SystemAppearanceBusTest : public ::testing::Test
{
protected:
    // A machine without `dbus-daemon` skips these tests instead of failing them. The portal's
    // connection is opened here, but nothing is published yet.
    void SetUp() override
    {
        if (m_bus.address.isEmpty())
            GTEST_SKIP() << "dbus-daemon could not start";
        m_portalBus = QDBusConnection::connectToBus(m_bus.address, u"portal"_s);
        ASSERT_TRUE(m_portalBus.isConnected());
        m_portal.setBus(&m_portalBus);
    }
    // Kept out of `SetUp` so that a test can set the scheme first, or leave the portal out
    // altogether. The object is registered before the service name, so a client that finds the
    // name also finds the object behind it.
    void publishPortal()
    {
        ASSERT_TRUE(m_portalBus.registerObject(u"/org/freedesktop/portal/desktop"_s, &m_portal,
                                               QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_portalBus.registerService(u"org.freedesktop.portal.Desktop"_s));
    }
    // A second connection under its own name, so calls and signals travel through the daemon as
    // they would between two programs.
    [[nodiscard]] QDBusConnection client() const { return QDBusConnection::connectToBus(m_bus.address, u"client"_s); }

    // Declared first and so destroyed last: the portal and its connection handle go before the
    // daemon is killed.
    PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    FakePortal m_portal;
};

TEST_F(SystemAppearanceBusTest, ReadsThePortalAndFollowsItsChanges)
{
    m_portal.scheme = paletteIsDark() ? 2 : 1; // the opposite of the fallback, so a read shows
    publishPortal();
    SystemAppearance appearance(client());
    const bool portalDark = m_portal.scheme == 1;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return appearance.isDark() == portalDark; }));

    // The spy starts once the first value has settled, so only the change made below is counted.
    QSignalSpy changed(&appearance, &SystemAppearance::darkChanged);
    m_portal.change(portalDark ? 2 : 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return appearance.isDark() != portalDark; }));
    EXPECT_EQ(changed.count(), 1);

    m_portal.change(0); // no preference: the palette decides again
    ASSERT_TRUE(TestAsync::spinUntil([&] { return appearance.isDark() == paletteIsDark(); }));
}

TEST_F(SystemAppearanceBusTest, IgnoresOtherSettings)
{
    publishPortal();
    SystemAppearance appearance(client());
    TestAsync::spin();
    QSignalSpy changed(&appearance, &SystemAppearance::darkChanged);
    QDBusMessage other = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                    u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
    // Under "color-scheme" the value 1 would mean dark, so a client that ignored the key could be
    // caught by it on a light palette.
    other << u"org.freedesktop.appearance"_s << u"accent-color"_s << QVariant::fromValue(QDBusVariant(1u));
    m_portalBus.send(other);
    TestAsync::spin();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(appearance.isDark(), paletteIsDark());
}

TEST_F(SystemAppearanceBusTest, FallsBackQuietlyWithoutAPortal)
{
    // The bus is up but no service owns the portal's name, so the palette has to decide.
    SystemAppearance appearance(client());
    TestAsync::spin();
    EXPECT_EQ(appearance.isDark(), paletteIsDark());
}

TEST(SystemAppearanceTest, FallsBackQuietlyWithoutABus)
{
    const QDBusConnection none = QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_s, u"none"_s);
    ASSERT_FALSE(none.isConnected());
    SystemAppearance appearance(none);
    TestAsync::spin();
    EXPECT_EQ(appearance.isDark(), paletteIsDark());
    // This name isn't among those `PrivateBus` releases, so the test gives it back itself.
    QDBusConnection::disconnectFromBus(u"none"_s);
}

} // namespace

#include "SystemAppearanceTest.moc"
