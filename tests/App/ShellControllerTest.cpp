// The shell's state: the module-switch reaction, the theme button, and the position source
// menu over the telemetry store, and the mark of a track being recorded.

#include "App/AppRouter.h"
#include "App/AppSession.h"
#include "App/ShellController.h"
#include "Core/APIClient.h"
#include "Core/Keychain.h"
#include "Design/PLTone.h"
#include "Design/ThemeStore.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"

#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Case = AppModule::Case;
using Preference = ThemeStore::Preference;

namespace {

// Fixture of a whole shell over stores of its own. Members are built in the order declared and
// destroyed in reverse, so shell, which is built from the others, must stay last, and dir must
// come before the stores that take a path in it. The API client and the session are the
// process-wide ones, shared with other tests.
class ShellControllerTest : public ::testing::Test
{
protected:
    TestAsync::VirtualTime time; // the preferences save waits on it and never fires here
    QTemporaryDir dir;
    AppRouter router;
    PreferencesStore preferences{APIClient::shared(), time.clock(), dir.filePath(u"prefs"_s)};
    // The theme owns its settings object; ThemeButtonWritesTheDeviceAndTheAccountPreferences opens
    // the same theme.ini a second time to read what was written.
    ThemeStore theme{std::make_unique<QSettings>(dir.filePath(u"theme.ini"_s), QSettings::IniFormat)};
    BoatDataStore boatData; // not the program's, which other tests of the process feed
    TelemetryStore telemetry{{.local = &boatData}};
    ShellController shell{{router, preferences, theme, AppSession::shared(), telemetry, time.clock()}};

    // Copies the whole settings map, changes one key and hands the map back, so switches set
    // earlier in a test keep their values.
    void setSwitch(const QString &key, JSONValue value)
    {
        auto settings = preferences.settings();
        settings[key] = std::move(value);
        preferences.setSettings(std::move(settings));
    }
};

} // namespace

TEST_F(ShellControllerTest, SwitchingOffTheModuleOnScreenGoesToNavigation)
{
    router.setModule(Case::Routing);
    QSignalSpy listChanged(&shell, &ShellController::mainModulesChanged);
    setSwitch(u"routingModuleEnabled"_s, JSONValue(false));
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(router.module(), Case::Navigation);
    // With no switch set the list has seven modules, since Regatta is off unless switched on;
    // without Routing six are left.
    EXPECT_EQ(shell.mainModules().size(), 6);
}

TEST_F(ShellControllerTest, UtilitiesAndUnlistedChoicesStayUntilTheListChanges)
{
    router.setModule(Case::Settings);
    // The list does change here, and Settings is not in it, so this shows that a utility is exempt
    // from the move to Navigation.
    setSwitch(u"dashboardModuleEnabled"_s, JSONValue(false));
    EXPECT_EQ(router.module(), Case::Settings) << "a utility stays on screen";

    shell.selectModule(u"regatta"_s); // from the menu, though switched off
    EXPECT_EQ(router.module(), Case::Regatta);
    // Writes the value the switch already has: the settings are set again but the list stays the
    // same, and that alone must not move the user off Regatta.
    setSwitch(u"dashboardModuleEnabled"_s, JSONValue(false));
    EXPECT_EQ(router.module(), Case::Regatta) << "an unchanged list leaves the module alone";
    // Now the list really changes. Regatta is neither in it nor a utility, so the shell falls back
    // to Navigation.
    setSwitch(u"logbookModuleEnabled"_s, JSONValue(false));
    EXPECT_EQ(router.module(), Case::Navigation);
}

// Builds its own shell instead of using the fixture, because the callback that stops the race is
// handed over at construction.
TEST(ShellControllerRegattaTest, TheRegattaModuleSwitchedOffStopsTheRaceFollowed)
{
    TestAsync::VirtualTime time;
    QTemporaryDir dir;
    AppRouter router;
    PreferencesStore preferences{APIClient::shared(), time.clock(), dir.filePath(u"prefs"_s)};
    ThemeStore theme{std::make_unique<QSettings>(dir.filePath(u"theme.ini"_s), QSettings::IniFormat)};
    BoatDataStore boatData;
    TelemetryStore telemetry{{.local = &boatData}};
    // Declared before the shell, whose callback holds a reference to it, so that it outlives the
    // shell.
    int stopped = 0;
    ShellController shell{{router, preferences, theme, AppSession::shared(), telemetry, time.clock(), nullptr, nullptr,
                           [&stopped] { ++stopped; }}};
    // Three states are needed: true, false, and nullopt, which erases the key. An absent key and
    // false must both count as off.
    const auto set = [&](std::optional<bool> on) {
        auto settings = preferences.settings();
        if (on)
            settings[u"regattaModuleEnabled"_s] = JSONValue(*on);
        else
            settings.erase(u"regattaModuleEnabled"_s);
        preferences.setSettings(std::move(settings));
    };
    const auto listed = [&] {
        // The list is kept in a local so that begin() and end() belong to the same object; two
        // calls of mainModules() would give iterators of two different lists.
        const QList<ShellModuleRow> modules = shell.mainModules();
        return std::any_of(modules.begin(), modules.end(), [](const ShellModuleRow &m) { return m.id == u"regatta"_s; });
    };
    EXPECT_FALSE(listed()) << "absent: off";
    set(true);
    EXPECT_TRUE(listed());
    router.setModule(Case::Regatta);
    EXPECT_EQ(stopped, 0);
    set(false);
    EXPECT_FALSE(listed());
    // The callback runs once on the step from on to off, and Regatta, being on screen, gives way
    // to Navigation.
    EXPECT_EQ(stopped, 1) << "the race polls no more";
    EXPECT_EQ(router.module(), Case::Navigation);
    set(std::nullopt);
    // From false to absent is off to off, so the count stays at 1.
    EXPECT_EQ(stopped, 1) << "already off";
}

TEST_F(ShellControllerTest, ThemeButtonWritesTheDeviceAndTheAccountPreferences)
{
    QSignalSpy icon(&shell, &ShellController::themeChanged);
    // The new theme.ini holds no choice yet, so the theme follows the system, and this is the icon
    // for that.
    EXPECT_EQ(shell.themeIcon(), u"circle.lefthalf.filled"_s);
    shell.cycleTheme();
    EXPECT_EQ(theme.preference(), Preference::Light);
    EXPECT_EQ(preferences.themeMode(), u"light"_s);
    // QSettings objects on one file in one process see each other's writes at once, so no sync()
    // is needed before reading.
    EXPECT_EQ(QSettings(dir.filePath(u"theme.ini"_s), QSettings::IniFormat).value(u"pl.theme"_s).toString(), u"light"_s);
    // Two more clicks go from light through dark to night-red, which makes three clicks and three
    // signals in all.
    shell.cycleTheme();
    shell.cycleTheme();
    EXPECT_EQ(theme.preference(), Preference::NightRed);
    EXPECT_EQ(preferences.themeMode(), u"night-red"_s);
    EXPECT_EQ(shell.themeIcon(), u"moon.stars"_s);
    EXPECT_EQ(icon.count(), 3);
}

TEST_F(ShellControllerTest, PositionSourceIsTheTelemetrysAndRestartsItsStreams)
{
    // The choice is saved in the default QSettings, which outlives a test, so the test first sets
    // a known source instead of expecting one.
    shell.setPositionSource(u"auto"_s);
    EXPECT_EQ(shell.positionSourceLabel(), u"Auto"_s);
    shell.setPositionSource(u"ais"_s);
    EXPECT_EQ(telemetry.positionSource(), u"ais"_s);
    EXPECT_EQ(shell.positionSourceLabel(), u"AIS"_s);
    EXPECT_EQ(QSettings().value(u"pl.positionSource"_s).toString(), u"ais"_s);
    EXPECT_EQ(TelemetryStore().positionSource(), u"ais"_s) << "the next start reads the saved source";

    // With a vessel followed, every choice, also of the same source, starts the streams again.
    telemetry.start(u"v1"_s);
    // Created after start(), so that only the restart is counted. The restart gives two changes,
    // running to stopped and back, and must keep the vessel.
    QSignalSpy running(&telemetry, &TelemetryStore::isRunningChanged);
    shell.setPositionSource(u"ais"_s);
    EXPECT_EQ(running.count(), 2);
    EXPECT_TRUE(telemetry.isRunning());
    EXPECT_EQ(telemetry.vesselId(), u"v1"_s);

    shell.setPositionSource(u"ailleurs"_s); // set elsewhere in the program
    EXPECT_TRUE(shell.positionSourceLabel().isEmpty());
}

namespace {

// One age and the tone expected for it. The tone is an int because the shell hands it out as one,
// with -1 for no tone. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits.
struct FreshnessCase
{
    std::string name;
    std::optional<int> ageSeconds; // none: no boat data
    int tone;
    friend void PrintTo(const FreshnessCase &c, std::ostream *os) { *os << c.name; }
};

// Adds the parameter through WithParamInterface, since the fixture is already a testing::Test;
// TestWithParam would bring in a second Test base.
class FreshnessTest : public ShellControllerTest, public ::testing::WithParamInterface<FreshnessCase>
{
};

} // namespace

TEST_P(FreshnessTest, DotFollowsTheAgeOfTheBoatState)
{
    const FreshnessCase &c = GetParam();
    telemetry.start(u"v1"_s);
    QSignalSpy dot(&shell, &ShellController::sourceDotToneChanged);
    if (c.ageSeconds) {
        BoatState boat;
        // Dated from the virtual clock, which stands still, so the age is exact. With real time a
        // boat aged 59 s could turn 60 before the check.
        boat.date = time.clock().now().addSecs(-*c.ageSeconds);
        telemetry.setBoat(boat);
    }
    EXPECT_EQ(shell.sourceDotTone(), c.tone);
    // The first state gives one change, from -1 to its tone; without a state nothing may be
    // signalled.
    EXPECT_EQ(dot.count(), c.ageSeconds ? 1 : 0);

    telemetry.reset();
    EXPECT_EQ(shell.sourceDotTone(), -1) << "a reset forgets the boat state";
}

// Both sides of each bound are tried: Ok up to 59 s, Warn from 60 to 599 s, Danger from 600 s.
INSTANTIATE_TEST_SUITE_P(
    Ages, FreshnessTest,
    ::testing::Values(FreshnessCase{"NoData", std::nullopt, -1}, FreshnessCase{"Fresh", 0, int(PLTone::Tone::Ok)},
                      FreshnessCase{"Age59", 59, int(PLTone::Tone::Ok)}, FreshnessCase{"Age60", 60, int(PLTone::Tone::Warn)},
                      FreshnessCase{"Age599", 599, int(PLTone::Tone::Warn)},
                      FreshnessCase{"Age600", 600, int(PLTone::Tone::Danger)}),
    [](const auto &info) { return info.param.name; });

TEST_F(ShellControllerTest, InstrumentsButtonFollowsTheLink)
{
    // A store of its own, so that totalMessages() counts only what arrives over this link.
    BoatDataStore store;
    NetworkMonitor network;
    QSettings settings(dir.filePath(u"link.ini"_s), QSettings::IniFormat);
    NMEAConnectionManager link{{store, time.clock(), network, APIClient::shared(), settings}};
    // A second shell on the fixture's stores; the fixture's shell has no link and serves for the
    // last check.
    ShellController linked{{router, preferences, theme, AppSession::shared(), telemetry, time.clock(), &link}};
    EXPECT_EQ(linked.linkStateLabel(), u"Déconnecté"_s);
    EXPECT_EQ(linked.linkDotTone(), -1);

    QTcpServer gateway;
    // Port 0 lets the system pick a free port, which is read back below, so parallel runs do not
    // collide.
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, 0));
    QSignalSpy changed(&linked, &ShellController::linkChanged);
    NMEASourceCandidate source;
    source.host = u"127.0.0.1"_s;
    source.port = gateway.serverPort();
    link.connectTo(source);
    EXPECT_GE(changed.count(), 1);
    // Read before the event loop runs again, while the link is still connecting.
    EXPECT_EQ(linked.linkStateLabel(), u"Connexion… · TCP 127.0.0.1:%1"_s.arg(source.port));
    EXPECT_EQ(linked.linkDotTone(), int(PLTone::Tone::Warn));

    ASSERT_TRUE(TestAsync::spinUntil([&] { return gateway.hasPendingConnections(); }));
    // The checksum must match or the sentence is not valid NMEA: the XOR of the characters between
    // $ and * is 0x17. The server owns the socket, so it is not deleted here and stays open for
    // the checks below.
    gateway.nextPendingConnection()->write("$IIMTW,17.2,C*17\r\n");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.totalMessages() == 1; }));
    // The virtual clock moves only when told to, so work timed on it can run only from here.
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(linked.linkStateLabel(), u"Connecté · TCP 127.0.0.1:%1"_s.arg(source.port));
    EXPECT_EQ(linked.linkDotTone(), int(PLTone::Tone::Ok));
    EXPECT_EQ(shell.linkStateLabel(), u""_s) << "a shell without a link shows none";
}

TEST_F(ShellControllerTest, ASessionResumedAtLaunchShowsThatTheTrackIsRecorded)
{
    // Left running at the last exit, for the selected vessel whose key is known.
    QSettings().setValue(QLatin1String(TrackingService::kActiveKey), true);
    QSettings().setValue(u"pl.vesselId"_s, u"v1"_s);
    // The flag, the vessel and the key must all be in place before the service is built, because
    // no call below starts the recording: it resumes on construction.
    Keychain::set(u"cle-v1"_s, PLStorageKey::device(u"v1"_s));
    APIClient client(time.clock());
    NetworkMonitor network;
    BoatDataStore boat;
    GPSSourceStore gps{std::make_unique<QSettings>(dir.filePath(u"gps.ini"_s), QSettings::IniFormat)};
    // The function maps a vessel to its path under the temporary directory, so v1 gives a path
    // ending in v1 that goes away with the test.
    TrackingService tracking({time.clock(), client, network, boat, gps, new LocationTracker(nullptr, time.clock()), nullptr,
                              [this](const QString &vesselId) -> QString { return dir.filePath(vesselId); }, {}, {}});
    // Removed as soon as the service is built, so that no later test finds it; the recording goes
    // on without it.
    Keychain::remove(PLStorageKey::device(u"v1"_s));
    ShellController recording{{router, preferences, theme, AppSession::shared(), telemetry, time.clock(), nullptr, &tracking}};
    EXPECT_TRUE(recording.isRecordingTrack());
    EXPECT_EQ(recording.recordingTrackTip(), u"Trace en cours d'enregistrement"_s);
    EXPECT_FALSE(shell.isRecordingTrack()); // a shell without a tracker shows nothing

    QSignalSpy changed(&recording, &ShellController::recordingTrackChanged);
    tracking.stop();
    EXPECT_FALSE(recording.isRecordingTrack());
    EXPECT_GE(changed.count(), 1);
    // The default settings are shared by the process, and a flag left behind could make a service
    // built later resume as well. The checks above are EXPECTs, which do not return, so this is
    // reached even when one fails.
    QSettings().remove(QLatin1String(TrackingService::kActiveKey));
    QSettings().remove(u"pl.vesselId"_s);
}
