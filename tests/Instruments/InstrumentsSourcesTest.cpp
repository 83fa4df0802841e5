// The position source card, its scanner and manual sheets, and the saved sources card, over
// a real link to loopback gateways and a scanner that looks at 127.0.0.1 only.

#include "InstrumentsScreenFixture.h"

#include "Design/PLTone.h"
#include "Instruments/LocationSettings.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Net/NMEANetworkScanner.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "NMEA/UI/NMEASourceListModel.h"
#include "Shared/PhoneLocation.h"

#include <QtCore/QFile>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>

namespace {

using namespace NMEANetTesting;
using namespace std::chrono_literals;

/**
 * The cards over a tracker that drives the fixture's link, as the program's does, and the
 * user's own settings, where that tracker looks for the saved source.
 */
class InstrumentsSourcesTest : public InstrumentsScreenFixture
{
protected:
    // Builds the model over the linked tracker and the user settings. The adjust callback runs
    // last, so a test can add a scanner or replace any default set here.
    void makeLinkedModel(const std::function<void(InstrumentsScreenModel::Services &)> &adjust = {})
    {
        InstrumentsScreenModel::Services services{time.clock(), gps, manager, store, linkedTracker, userSettings};
        // Looks for a settings program in the test's own directory, so the result does not depend
        // on what the machine has installed.
        services.settingsSearchPaths = {dir.path()};
        if (adjust)
            adjust(services);
        model = std::make_unique<InstrumentsScreenModel>(std::move(services));
    }
    [[nodiscard]] QStringList recentAddresses() const
    {
        // Keeps the model's order, so comparing the whole list checks the order of the rows as
        // well as their presence.
        QStringList addresses;
        for (const InstrumentsSourceRow &row : model->recentSources())
            addresses.append(row.address);
        return addresses;
    }
    [[nodiscard]] InstrumentsSourceRow recentRow(int index) const { return model->recentSources().at(index); }

    // Default-constructed, so it opens the application's own settings. QSettings objects on the
    // same location share their values within a process, which lets a test save a source here and
    // have the tracker find it without being handed this object.
    QSettings userSettings;
    // Built from the fixture's members, which exist by then because a base class is constructed
    // first. The path callback keeps the files of each vessel inside the temporary directory.
    TrackingService linkedTracker{TrackingService::Services{
        time.clock(), api, network, store, gps, new LocationTracker(nullptr, time.clock()), &manager,
        [this](const QString &vesselId) -> QString { return dir.path() + QStringLiteral("/l-") + vesselId; }, {}, {}}};
};

TEST_F(InstrumentsSourcesTest, SourceOptionsSwitchThroughTheTracker)
{
    makeLinkedModel();
    const QString notConfigured = QStringLiteral("Instruments du bord en Wi-Fi. Non configuré : lancez un scan.");
    EXPECT_FALSE(model->networkSelected());
    // A tone of -1 means that the option shows no dot, as opposed to Neutral, which is a dot of
    // its own.
    EXPECT_EQ(model->nmeaTone(), -1);
    EXPECT_EQ(model->nmeaSubtitle(), notConfigured);

    QSignalSpy sources(&gps, &GPSSourceStore::sourceChanged);
    model->select(false); // already the source
    EXPECT_EQ(sources.count(), 0);

    // The network without a saved source: chosen, nothing to connect to.
    model->select(true);
    EXPECT_TRUE(model->networkSelected());
    // Selecting the network and having a source are separate states: the option is on while the
    // manager has nothing to connect to.
    EXPECT_FALSE(manager.current());
    EXPECT_EQ(model->nmeaSubtitle(), notConfigured);
    EXPECT_EQ(model->nmeaTone(), int(PLTone::Tone::Neutral));

    // With a saved source the tracker connects to it.
    LoopbackTCPGateway gateway;
    NMEASourcePreferences::remember(userSettings, source(NMEATransport::TCP, gateway.port()));
    // Going away and back makes a real change of source. The network is already selected, and
    // choosing the current source again signals no change, as the first part of this test shows
    // for the other option.
    model->select(false);
    model->select(true);
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(wire({rmc()}));
    // Waits for the sentence to arrive through a real socket and ticks on each pass, so that the
    // link's state can follow.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        tick();
        return manager.isConnected();
    }));
    EXPECT_EQ(model->nmeaSubtitle(), QStringLiteral("Connecté · 127.0.0.1:%1 (TCP)").arg(gateway.port()));
    EXPECT_EQ(model->nmeaTone(), int(PLTone::Tone::Ok));

    // Back to this computer: the link stops and the network option has no dot.
    model->select(false);
    EXPECT_FALSE(manager.isConnected());
    // The state must be Disconnected and not merely something other than connected, such as a link
    // still trying.
    EXPECT_EQ(manager.state().kind(), NMEAConnectionState::Kind::Disconnected);
    EXPECT_EQ(model->nmeaTone(), -1);
}

TEST_F(InstrumentsSourcesTest, ManualSheetStartsFromEachRequestAndSavingTakesTheSourceIntoUse)
{
    makeLinkedModel();
    // One form object serves each request, so this reference stays good while openManual and
    // openGateway refill it.
    NMEAManualConfigModel &form = *model->manualModel();
    EXPECT_EQ(model->manualRequest(), 0);

    model->openManual(); // no current source: the form's own defaults, no note
    // Any positive number means that the sheet is asked for; closing it puts the number back to 0.
    EXPECT_GT(model->manualRequest(), 0);
    EXPECT_EQ(form.host(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(form.port(), QStringLiteral("2000"));
    EXPECT_TRUE(form.presetNote().isEmpty());
    model->closeManual(); // dismissed: nothing else changes
    EXPECT_EQ(model->manualRequest(), 0);
    EXPECT_FALSE(model->networkSelected());

    const NMEAGatewayPreset &preset = NMEAGatewayPreset::all().at(1);
    model->openGateway(1);
    EXPECT_EQ(form.host(), preset.defaultHost);
    // A preset may list several ports; the form starts from the first.
    EXPECT_EQ(form.port(), QString::number(preset.ports.front()));
    EXPECT_EQ(form.presetNote(), preset.note);
    EXPECT_FALSE(manager.current()); // nothing connects before the form is saved
    // The sheet is still open when it is asked for again. The number has to change all the same,
    // since an unchanged one would look like the same request and give no sign that the form was
    // refilled.
    const int gatewayRequest = model->manualRequest();
    model->openManual();
    EXPECT_NE(model->manualRequest(), gatewayRequest);
    EXPECT_TRUE(form.presetNote().isEmpty()); // a fresh form: the gateway's note is gone

    LoopbackTCPGateway gateway;
    // The form's transport index is the numeric value of the NMEATransport enum, so the order of
    // its options must follow the enum.
    form.setTransportIndex(int(NMEATransport::TCP));
    form.setHost(QStringLiteral("127.0.0.1"));
    form.setPort(QString::number(gateway.port()));
    form.save();
    // A single save closes the sheet, selects the network, connects to the gateway and lists the
    // source among the recent ones; the checks that follow take these one by one.
    EXPECT_EQ(model->manualRequest(), 0);
    EXPECT_TRUE(model->networkSelected());
    ASSERT_TRUE(gateway.waitForClients(1));
    EXPECT_EQ(recentAddresses(), QStringList{QStringLiteral("127.0.0.1:%1").arg(gateway.port())});

    // "Manuel" now starts from the link's source.
    model->openManual();
    EXPECT_EQ(form.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form.port(), QString::number(gateway.port()));
}

TEST_F(InstrumentsSourcesTest, ScannerSheetClosesOnceThePickedSourceIsConnecting)
{
    // A gateway that sends a few sentences to whoever connects, then hangs up.
    QTcpServer speaks;
    // Port 0 lets the system choose a free port, which the test then reads back with serverPort().
    ASSERT_TRUE(speaks.listen(QHostAddress::LocalHost, 0));
    int clients = 0;
    QObject::connect(&speaks, &QTcpServer::newConnection, &speaks, [&] {
        // Takes all the waiting connections, since several may be pending by the time the signal
        // is handled.
        while (QTcpSocket *client = speaks.nextPendingConnection()) {
            ++clients;
            client->write(wire({rmc(10.0), rmc(11.0), rmc(12.0)}));
            // Closes only after the written bytes have gone out, so the client still gets the
            // three sentences.
            client->disconnectFromHost();
        }
    });
    NMEANetworkScanner::Network reach;
    reach.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    reach.udpPorts = {freeUdpPort()};
    // With no interfaces to search, this one address is the only TCP target the scan has.
    reach.targets = {{QStringLiteral("127.0.0.1"), speaks.serverPort()}};
    NMEANetworkScanner scanner(std::move(reach), {time.clock(), &manager});
    makeLinkedModel([&](InstrumentsScreenModel::Services &services) { services.scanner = &scanner; });
    ASSERT_TRUE(model->scannerModel());
    model->openScanner();
    EXPECT_TRUE(model->showsScanner());
    // Opening the sheet only shows it; the scan starts when the scanner model is told that it
    // appeared.
    model->scannerModel()->appear();
    ASSERT_TRUE(scanner.isScanning());
    // The listening window ends; the probe's clock moves on only once it reached the gateway.
    time.advance(NMEANetworkScanner::kUDPWindow);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        // The probe runs over a real socket but is timed by the fixture's clock. Advancing that
        // clock before the server has seen a client could end the probe before it connected.
        if (clients >= 1)
            time.advance(100ms);
        return !scanner.isScanning();
    }));
    ASSERT_EQ(model->scannerModel()->results()->rowCount(), 1);

    // The scan's own connections are already counted, so the link's can be recognised only by
    // going above this number.
    const int probes = clients;
    model->scannerModel()->use(0);
    EXPECT_FALSE(model->showsScanner());
    EXPECT_TRUE(model->networkSelected());
    ASSERT_TRUE(manager.current());
    EXPECT_EQ(manager.current()->port, speaks.serverPort());
    EXPECT_EQ(manager.current()->transport, NMEATransport::TCP);
    // Counts connections rather than waiting for a connected state, because this gateway hangs up
    // on each client after its three sentences.
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        tick();
        return clients > probes;
    })); // the link's own connection
    EXPECT_EQ(recentAddresses(), QStringList{QStringLiteral("127.0.0.1:%1").arg(speaks.serverPort())});
}

TEST_F(InstrumentsSourcesTest, RecentSourcesMarkTheOneInUseAndForgetWithoutDisconnecting)
{
    makeLinkedModel();
    EXPECT_TRUE(model->recentSources().isEmpty());
    EXPECT_EQ(model->gateways().size(), qsizetype(NMEAGatewayPreset::all().size()));

    LoopbackTCPGateway gateway;
    const NMEAGatewayPreset &preset = NMEAGatewayPreset::all().front();
    // Turns the preset into a source with its factory address, for a row whose maker can be
    // recognised.
    const NMEASourceCandidate factory = preset.candidate();
    NMEASourcePreferences::remember(userSettings, source(NMEATransport::UDP, 4242)); // no maker uses this port
    NMEASourcePreferences::remember(userSettings, factory);                            // only written, never reached
    // The sources were written straight into the settings, so the model has to be told to read
    // them again.
    model->refresh();
    // The source remembered last comes first: UDP 4242 was saved before the factory one and is
    // listed under it.
    ASSERT_EQ(recentAddresses(), (QStringList{factory.addressLabel(), QStringLiteral("127.0.0.1:4242")}));
    EXPECT_EQ(recentRow(0).maker, preset.manufacturer);
    // A source that matches no preset has an empty maker and still gets its row.
    EXPECT_EQ(recentRow(1).maker, QString());
    EXPECT_EQ(recentRow(1).transport, QStringLiteral("UDP"));

    // Taken into use from elsewhere: it heads the list and alone carries the dot.
    NMEASourceUse::takeIntoUse(source(NMEATransport::TCP, gateway.port()), userSettings, gps, manager);
    ASSERT_TRUE(gateway.waitForClients(1));
    tick();
    ASSERT_EQ(model->recentSources().size(), 3);
    EXPECT_TRUE(recentRow(0).current);
    EXPECT_FALSE(recentRow(1).current);
    EXPECT_FALSE(recentRow(2).current);

    // "Modifier" opens the form on the row, without a note.
    model->editRecent(2);
    // Row 2 is now the UDP source: the gateway just taken into use moved the factory source to row
    // 1 and this one to row 2.
    EXPECT_EQ(model->manualModel()->host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(model->manualModel()->port(), QStringLiteral("4242"));
    EXPECT_EQ(model->manualModel()->transportIndex(), int(NMEATransport::UDP));
    EXPECT_TRUE(model->manualModel()->presetNote().isEmpty());
    model->closeManual();

    // "Oublier" on the source in use: gone from the list at once, still connected.
    model->forgetRecent(0);
    EXPECT_EQ(recentAddresses(), (QStringList{factory.addressLabel(), QStringLiteral("127.0.0.1:4242")}));
    // Forgetting removes the saved entry only; the manager keeps its current source and its link.
    EXPECT_TRUE(manager.current());
    EXPECT_NE(manager.state().kind(), NMEAConnectionState::Kind::Disconnected);

    // "Déconnecter": the link has no source any more, and no row is in use.
    NMEASourcePreferences::remember(userSettings, *manager.current());
    model->refresh();
    // Makes sure that a row is marked before the disconnect, or the loop below would pass without
    // showing any change.
    ASSERT_TRUE(recentRow(0).current);
    model->disconnectLink();
    EXPECT_FALSE(manager.current());
    for (const InstrumentsSourceRow &row : model->recentSources())
        EXPECT_FALSE(row.current) << row.address.toStdString();

    // Removes from the last row upwards, so the rows still to be forgotten keep their indexes.
    model->forgetRecent(2);
    model->forgetRecent(1);
    model->forgetRecent(0);
    EXPECT_TRUE(model->recentSources().isEmpty());
}

TEST_F(InstrumentsSourcesTest, ChoosingARecentRowConnectsAtOnce)
{
    LoopbackTCPGateway gateway;
    // Saved before the model is built, so the row is there from the start and no refresh is
    // needed.
    NMEASourcePreferences::remember(userSettings, source(NMEATransport::TCP, gateway.port()));
    makeLinkedModel();
    ASSERT_EQ(model->recentSources().size(), 1);
    model->useRecent(0);
    // The row connects directly; a request other than 0 would mean that the form had opened
    // instead.
    EXPECT_EQ(model->manualRequest(), 0);
    EXPECT_TRUE(model->networkSelected());
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        tick();
        return manager.isConnected();
    }));
    EXPECT_TRUE(recentRow(0).current);
}

// One state of the location permission and what the card must show for it. The first two flags set
// the scene; the label and the button are the expected result.
struct LocationAccessCase
{
    const char *name;
    bool refused;
    bool settingsInstalled;
    const char *label;
    bool button;
};

class InstrumentsLocationAccessTest : public InstrumentsScreenFixture,
                                      public ::testing::WithParamInterface<LocationAccessCase>
{
};

TEST_P(InstrumentsLocationAccessTest, OffersTheSettingsOnlyWhenRefusedAndInstalled)
{
    const LocationAccessCase &c = GetParam();
    QTemporaryDir programs;
    // Puts a small executable with the expected name in an otherwise empty directory, which stands
    // in for the installed program.
    if (c.settingsInstalled) {
        QFile program(programs.filePath(QStringLiteral("gnome-control-center")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // setPermissions replaces the whole set, so read and write are listed again beside the
        // execute right that a newly written file lacks.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    PhoneLocation location(nullptr);
    makeModel([&](InstrumentsScreenModel::Services &services) {
        services.location = &location;
        services.settingsSearchPaths = {programs.path()};
    });
    // Every case starts from the same state, with no button even where the program is installed.
    EXPECT_EQ(model->authorizationLabel(), QStringLiteral("À demander"));
    EXPECT_FALSE(model->showsLocationSettings());
    // The refusal is passed in directly as the error a position source would report, so no
    // location service or user prompt is involved.
    if (c.refused)
        location.handleError(QGeoPositionInfoSource::AccessError);
    // The table holds plain UTF-8 bytes, and the accented labels need this decoding to compare
    // equal.
    EXPECT_EQ(model->authorizationLabel(), QString::fromUtf8(c.label));
    EXPECT_EQ(model->showsLocationSettings(), c.button);

    const auto found = LocationSettings::find({programs.path()});
    // An ASSERT, so the command is compared only when the search and the case agree on whether
    // there is one.
    ASSERT_EQ(found.has_value(), c.settingsInstalled);
    if (found) {
        // The command is the program's full path with the argument "location", which opens the
        // matching panel.
        EXPECT_EQ(*found, (LocationSettings::Command{programs.filePath(QStringLiteral("gnome-control-center")),
                                                     {QStringLiteral("location")}}));
    }
}

// NotAsked has the program installed and still expects no button, and RefusedWithoutSettings has
// the refusal alone. Together they show that both conditions are needed.
INSTANTIATE_TEST_SUITE_P(Access, InstrumentsLocationAccessTest,
                         ::testing::Values(LocationAccessCase{"NotAsked", false, true, "À demander", false},
                                           LocationAccessCase{"RefusedWithSettings", true, true, "Refusée", true},
                                           LocationAccessCase{"RefusedWithoutSettings", true, false, "Refusée", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstrumentsScreenFixture, AISHubSwitchBelongsToTheNetworkSourceAndIsTheLinksSetting)
{
    makeModel();
    EXPECT_FALSE(model->showsAISHub());
    gps.setSource(GPSSourceStore::Source::Nmea);
    EXPECT_TRUE(model->showsAISHub());
    EXPECT_FALSE(model->shareAISHub()); // never set
    model->setShareAISHub(true);
    EXPECT_TRUE(model->shareAISHub());
    // Read back from the settings under the manager's own key: the switch changes the link's
    // setting and keeps no separate copy for the screen.
    EXPECT_TRUE(settings.value(QLatin1String(NMEAConnectionManager::kShareAISKey)).toBool());
}

// Uses the bare fixture, where nobody is signed in: the vessel's name falls back to a dash, and
// there is no key to show or renew.
TEST_F(InstrumentsScreenFixture, RelayWithoutAccountShowsNoVesselNorKey)
{
    makeModel();
    EXPECT_EQ(model->vesselName(), QStringLiteral("—"));
    EXPECT_FALSE(model->hasDeviceKey());
    EXPECT_FALSE(model->canRenewKey());
    EXPECT_EQ(model->sentPoints(), 0);
    EXPECT_EQ(model->authorizationLabel(), QStringLiteral("À demander"));
}

} // namespace
