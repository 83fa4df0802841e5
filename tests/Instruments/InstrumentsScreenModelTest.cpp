// The instruments screen's card models in virtual time: the link card against a loopback
// TCP gateway (connect, lost gateway, disconnect), the one-second tick that wakes nobody
// when nothing changed, a wall clock stepped back, the AIS card, and the relay queue's
// confirmation against the devserver.

#include "InstrumentsScreenFixture.h"

#include "Account/AuthStore.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Design/PLTone.h"
#include "Instruments/InstrumentsScreenModel.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/KpiTileModel.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/Net/NMEANetFixture.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"

#include "Support/DevServer.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QSignalSpy>

#include <map>
#include <set>

namespace {

using namespace NMEANetTesting;

TEST_F(InstrumentsScreenFixture, LinkCardFollowsTheGatewayAndKeepsTheSourceAfterDisconnect)
{
    makeModel();
    EXPECT_FALSE(model->linkInUse());
    LoopbackTCPGateway gateway;
    const quint16 port = gateway.port();
    manager.connectTo(source(NMEATransport::TCP, port));
    // The gateway can only send to a client it has accepted, so this wait comes before the first
    // sentences.
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(wire({rmc(), rmc(12.5)}));
    // The bytes cross a real socket, so the test waits for both messages to be counted before it
    // ticks and reads the card.
    ASSERT_TRUE(waitForMessages(2));
    tick();
    EXPECT_TRUE(model->linkInUse());
    EXPECT_TRUE(model->linkConnected());
    EXPECT_EQ(model->linkTone(), int(PLTone::Tone::Ok));
    EXPECT_EQ(row(QStringLiteral("Adresse")), QStringLiteral("TCP 127.0.0.1:%1").arg(port));
    // Two valid frames out of two give 100 %. The space before the percent sign is a no-break
    // space, and a plain one would fail the comparison.
    EXPECT_EQ(row(QStringLiteral("Trames valides")), QStringLiteral("100\u00A0% · 2"));
    EXPECT_EQ(row(QStringLiteral("Émetteurs")), QStringLiteral("GP"));
    EXPECT_EQ(row(QStringLiteral("Dernière trame")), QStringLiteral("à l’instant"));
    EXPECT_EQ(model->sentenceLine(), QStringLiteral("RMC 2"));
    // The frame was already one second old after the first tick, so three more make it 1 + 3 = 4
    // seconds.
    tick(3);
    EXPECT_EQ(row(QStringLiteral("Dernière trame")), QStringLiteral("il y a 4 s"));

    // The gateway goes away: the link is no longer connected, whatever its source.
    gateway.close();
    // The closing arrives through the real event loop while the manager lives on virtual time, so
    // the condition itself ticks at each try to let both advance.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        tick();
        return !manager.isConnected();
    }));
    EXPECT_FALSE(model->linkConnected());
    // A gateway that is lost while still wanted is a warning; a link the user stopped is neutral,
    // as checked further down.
    EXPECT_EQ(model->linkTone(), int(PLTone::Tone::Warn));

    // Stopped: the link has no source, and the card says so.
    manager.disconnect();
    EXPECT_FALSE(manager.current());
    EXPECT_FALSE(model->linkInUse());
    EXPECT_FALSE(model->linkConnected());
    EXPECT_EQ(model->linkStateLabel(), QStringLiteral("Déconnecté"));
    EXPECT_EQ(model->linkTone(), int(PLTone::Tone::Neutral));
    EXPECT_EQ(model->nmeaSubtitle(), QStringLiteral("Instruments du bord en Wi-Fi. Non configuré : lancez un scan."));
}

TEST_F(InstrumentsScreenFixture, IdleTicksNotifyNobody)
{
    makeModel();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // The signals share one signature, which lets a single list hold their addresses. A signal
    // with arguments would need its own spy.
    for (const auto signal : {&InstrumentsScreenModel::linkInUseChanged, &InstrumentsScreenModel::linkStateChanged,
                              &InstrumentsScreenModel::sentenceLineChanged, &InstrumentsScreenModel::aisChanged,
                              &InstrumentsScreenModel::relayChanged, &InstrumentsScreenModel::relayFiguresChanged})
        spies.push_back(std::make_unique<QSignalSpy>(model.get(), signal));
    // The rows are told by a model of their own, so the card's silence has to be checked there as
    // well, including resets.
    spies.push_back(std::make_unique<QSignalSpy>(model->linkRows(), &QAbstractItemModel::dataChanged));
    spies.push_back(std::make_unique<QSignalSpy>(model->linkRows(), &QAbstractItemModel::rowsInserted));
    spies.push_back(std::make_unique<QSignalSpy>(model->linkRows(), &QAbstractItemModel::rowsRemoved));
    spies.push_back(std::make_unique<QSignalSpy>(model->linkRows(), &QAbstractItemModel::modelReset));
    // With no source and no feed, nothing the card shows can change, so thirty seconds must pass
    // without a single signal. A tick that told its values unconditionally would be caught here.
    tick(30);
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
}

// The link stopped, the readings come from the server's last point: past the time after which
// the telemetry holds the stream for gone, they show as old, with their age.
TEST_F(InstrumentsScreenFixture, ReadingsOlderThanTheStreamsLimitShowAsOld)
{
    // Each store is built from those before it, so this order matters; destruction then runs in
    // reverse and nothing outlives what it points to.
    TelemetryStore telemetry({nullptr, &store, nullptr, &time.clock(), &network});
    KpiHistory history(api, telemetry, time.clock());
    PolarProvider polar(api, time.clock());
    PreferencesStore preferences(api, time.clock(), dir.filePath(QStringLiteral("prefs")));
    NavDataStore nav({api, time.clock(), [] { return std::optional<QString>(); }, dir.filePath(QStringLiteral("nav"))});
    UiStateSync uiState({api, time.clock(), dir.filePath(QStringLiteral("ui"))});
    KpiEngine kpis({&telemetry, &store, &nav, &preferences, &history, &polar, &uiState, &time.clock(),
                    [] { return std::optional<QString>(); }});
    // The fixture's services have neither telemetry nor an engine, and without an engine the card
    // has no readings at all.
    makeModel([&](InstrumentsScreenModel::Services &services) {
        services.telemetry = &telemetry;
        services.kpis = &kpis;
    });
    // The model belongs to the fixture but points at the telemetry and the engine of this test
    // body. Declared after them, the guard runs before they are destroyed, and it does so on every
    // way out, a failed ASSERT included. Without it, the model would live on until TearDown with
    // dangling pointers.
    const auto close = qScopeGuard([&] { model.reset(); });
    TelemetryPoint point;
    // Taken from the virtual clock: the age of the readings is measured against it, so a real time
    // here would make them look far too old or too new.
    point.ts = time.clock().epochMs();
    point.lat = 47.3;
    point.lng = -3.1;
    point.sog = 6.5;
    point.aws = 14;
    point.awa = 40;
    telemetry.takePoint(point);
    tick();
    ASSERT_TRUE(model->liveIds().contains(QStringLiteral("sog")));
    EXPECT_FALSE(model->readingsStale());
    EXPECT_EQ(model->instrumentsOrigin(), QStringLiteral("Instruments : serveur (traceur, AIS)"));

    // The tick above has already aged the point by one second, so this step leaves it one second
    // short of the limit, and the next tick brings it to the limit itself, which still counts as
    // fresh.
    time.advance(InstrumentsScreenModel::kReadingsStaleAfter - 2s);
    telemetry.refresh();
    tick();
    EXPECT_FALSE(model->readingsStale()) << "still within the limit";
    // Five seconds and one tick later the point is six seconds past the limit.
    time.advance(5s);
    telemetry.refresh();
    tick();
    EXPECT_TRUE(model->readingsStale());
    // Only the start is compared, because the text goes on with the age, which depends on the
    // clock.
    EXPECT_TRUE(model->instrumentsOrigin().startsWith(
        QStringLiteral("Instruments : serveur (traceur, AIS) · valeurs anciennes, mesurées il y a ")))
        << qPrintable(model->instrumentsOrigin());

    // a new point: live again
    point.ts = time.clock().epochMs();
    // Staleness is not a latch: one point with a current time clears it at the next tick.
    telemetry.takePoint(point);
    tick();
    EXPECT_FALSE(model->readingsStale());
}

TEST_F(InstrumentsScreenFixture, AFeedSpreadOverEachSecondMovesTheScreenOnceASecond)
{
    // A boat network tells its sentences through the second: the position first, the wind a
    // little later, AIS targets after that. Told as they come, each would have the window drawn.
    TelemetryStore telemetry({nullptr, &store, nullptr, &time.clock(), &network});
    // The same set of stores as in the test above, again in the order in which they depend on each
    // other.
    KpiHistory history(api, telemetry, time.clock());
    PolarProvider polar(api, time.clock());
    PreferencesStore preferences(api, time.clock(), dir.filePath(QStringLiteral("prefs")));
    NavDataStore nav({api, time.clock(), [] { return std::optional<QString>(); }, dir.filePath(QStringLiteral("nav"))});
    UiStateSync uiState({api, time.clock(), dir.filePath(QStringLiteral("ui"))});
    KpiEngine kpis({&telemetry, &store, &nav, &preferences, &history, &polar, &uiState, &time.clock(),
                    [] { return std::optional<QString>(); }});
    makeModel([&](InstrumentsScreenModel::Services &services) {
        services.telemetry = &telemetry;
        services.kpis = &kpis;
    });
    // As above, the model must go before the local stores it points to.
    const auto close = qScopeGuard([&] { model.reset(); });
    gps.setSource(GPSSourceStore::Source::Nmea);
    KpiTileModel sog;
    sog.setEngine(&kpis);
    sog.setKpiId(QStringLiteral("sog"));
    // The tile takes the screen's own pace, so it changes at the same beat as the cards. A tile on
    // a pace of its own could add a second moment to each second.
    sog.setPace(model->pace());
    // QML calls this once an object's properties are set. Here there is no QML, so the test calls
    // it, after the engine, the id and the pace.
    sog.componentComplete();

    // Every moment of virtual time at which something the screen draws was told.
    std::set<qint64> told;
    // A set of times, not a count of signals: ten signals at the same virtual millisecond are one
    // moment, and so one redraw of the window.
    const auto note = [&] { told.insert(time.clock().monotonicMs()); };
    for (const auto signal : {&InstrumentsScreenModel::sourceCardChanged, &InstrumentsScreenModel::linkInUseChanged,
                              &InstrumentsScreenModel::linkStateChanged, &InstrumentsScreenModel::sentenceLineChanged,
                              &InstrumentsScreenModel::dataKindsChanged, &InstrumentsScreenModel::liveIdsChanged,
                              &InstrumentsScreenModel::liveChanged,
                              &InstrumentsScreenModel::aisChanged, &InstrumentsScreenModel::relayChanged,
                              &InstrumentsScreenModel::relayFiguresChanged})
        QObject::connect(model.get(), signal, note);
    const InstrumentsRowsModel *rows = model->linkRows();
    QObject::connect(rows, &QAbstractItemModel::dataChanged, note);
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, note);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, note);
    QObject::connect(&sog, &KpiTileModel::changed, note);
    QObject::connect(model->liveTiles(), &QAbstractItemModel::rowsInserted, note);

    const QStringList targets{QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"), QStringLiteral("13HOI:000vwl6B0K4Rl9i7l00000")};
    // Plays one second of a feed: position at 0 ms, wind at 280 ms, an AIS target at 600 ms, then
    // a rest, 280 + 320 + 400 = 1000 ms in all. Speed and wind angle vary with s and the two
    // targets alternate, so each second brings something new to show.
    const auto second = [&](int s) {
        manager.ingest({rmc(12.0 + s * 0.01)});
        telemetry.refresh();
        TestAsync::spin();
        time.advance(280ms);
        manager.ingest({sentence(QStringLiteral("IIMWV,38.%1,R,14.5,N,A").arg(s))});
        telemetry.refresh();
        TestAsync::spin();
        time.advance(320ms);
        manager.ingest({aisLine(targets[s % 2])});
        TestAsync::spin();
        time.advance(400ms);
    };
    // Two seconds of warm-up let both targets and the first tiles appear. What they told is
    // dropped, because arrivals are not the steady state under test.
    second(0);
    second(1);
    told.clear();
    // A reading already shown keeps its tile: only new ones come.
    QSignalSpy tilesGone(model->liveTiles(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy tilesReset(model->liveTiles(), &QAbstractItemModel::modelReset);
    // Seconds are counted from here, so the spies and the cleared set have to be in place before
    // it.
    const qint64 from = time.clock().monotonicMs();
    for (int s = 2; s < 8; ++s)
        second(s);
    std::map<qint64, int> perSecond;
    // Numbers each moment by the second it falls in: one 1600 ms after the start belongs to second
    // 1. Two different moments within the same second make a count of 2, which fails below.
    for (const qint64 at : told)
        ++perSecond[(at - from) / 1000];
    for (const auto &[s, moments] : perSecond)
        EXPECT_EQ(moments, 1) << "second " << s;
    // Guards the loop above, which a screen that never changed would pass with an empty map. Six
    // seconds are fed and at least five must show a change.
    EXPECT_GE(perSecond.size(), 5U) << "the figures still move each second";
    EXPECT_EQ(sog.valueText(), kpis.display(QStringLiteral("sog")).valueWithSuffix()) << "the tile shows the latest at its beat";
    EXPECT_EQ(tilesGone.count() + tilesReset.count(), 0);
    QStringList tiles;
    for (const InstrumentsRowsModel::Row &tile : model->liveTiles()->rows())
        tiles << tile.label;
    // The tiles must match the live ids in order as well as in content.
    EXPECT_EQ(tiles, model->liveIds());
    EXPECT_TRUE(tiles.contains(QStringLiteral("sog")));
}

TEST_F(InstrumentsScreenFixture, LastFrameAgeSurvivesAWallClockSteppedBack)
{
    makeModel();
    manager.ingest({rmc()});
    tick(5);
    EXPECT_EQ(row(QStringLiteral("Dernière trame")), QStringLiteral("il y a 5 s"));
    // Only the wall clock goes back. The age must run on time that cannot step: 5 + 1 = 6 seconds
    // at the next tick, where a difference of wall-clock times would be almost an hour below zero.
    time.clock().stepWallClock(-std::chrono::hours(1));
    tick();
    EXPECT_EQ(row(QStringLiteral("Dernière trame")), QStringLiteral("il y a 6 s"));
}

TEST_F(InstrumentsScreenFixture, AISCardShowsWithTargetsOrTheNetworkSource)
{
    makeModel();
    EXPECT_FALSE(model->showsAIS());
    // No tick follows: the card reacts to the choice of source at once, before a single sentence
    // has arrived.
    gps.setSource(GPSSourceStore::Source::Nmea);
    EXPECT_TRUE(model->showsAIS());
    EXPECT_EQ(model->aisCount(), 0);
    // The link counts as in use because the position source is the network, though nothing is
    // connected.
    EXPECT_TRUE(model->linkInUse());
    gps.setSource(GPSSourceStore::Source::Phone);
    EXPECT_FALSE(model->showsAIS());
    manager.ingest({aisLine(QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"))});
    EXPECT_TRUE(model->showsAIS()); // targets heard while the device's position is the source
    EXPECT_EQ(model->aisCount(), 1);
    ASSERT_EQ(model->aisRows().size(), 1);
}

/** The relay against the devserver, signed in, its queue in a folder of the test's own. */
class InstrumentsRelayTest : public InstrumentsScreenFixture
{
protected:
    // The order matters. Settings are cleared and a session left in the keychain is dropped first,
    // then the address is pointed at the devserver, and only then does the login run. The model
    // comes last, over a signed-in client.
    void SetUp() override
    {
        InstrumentsScreenFixture::SetUp();
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
        const PLUser user = TestAsync::await(api.login(devserver.demoEmail(), devserver.demoPassword()));
        vesselId = user.vessels.front().id;
        deviceKey = TestAsync::await(api.deviceKey(vesselId));
        makeModel();
    }
    // The base goes first because it destroys the model, which holds a reference to the service;
    // resetting the service earlier would leave that reference dangling. The session key and the
    // server address live outside the fixture, so they are put back by hand for the tests that
    // follow.
    void TearDown() override
    {
        InstrumentsScreenFixture::TearDown();
        service.reset();
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }
    /** Records two points and stops while the server refuses them: they stay queued. */
    void queueTwoPointsStopped()
    {
        (void)devserver.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/api/v1/ingest")},
                                                                {QStringLiteral("method"), QStringLiteral("POST")},
                                                                {QStringLiteral("status"), 503},
                                                                {QStringLiteral("body"), QString()},
                                                                {QStringLiteral("count"), 1}});
        // The single 503 is armed before the relay starts; otherwise the first upload could get
        // through and leave nothing in the queue.
        service->setCredentials(vesselId, deviceKey);
        service->start();
        // Two points one second apart, the second 1000 / 1e6 = 0.001 degree further north, so they
        // differ in both time and place.
        for (qint64 offset : {0, 1000}) {
            TrackLocation location;
            location.timestampMs = time.clock().epochMs() + offset;
            location.latitude = 47.8 + double(offset) / 1e6;
            location.longitude = -3.9;
            location.horizontalAccuracy = 5;
            location.speed = 3;
            service->record(location);
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return service->isQueueSettled(); }));
        service->stop();
        // Waits until the refusal has been counted and no upload is running. Checked earlier, the
        // count could still change under the test, and the armed fault could be left over for a
        // later request.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !service->isFlushing() && service->uplinkFailures() >= 1; }));
        ASSERT_EQ(service->queuedCount(), 2);
    }

    DevServer devserver;
    QString vesselId;
    QString deviceKey;
};

TEST_F(InstrumentsRelayTest, ConfirmingEmptiesTheQueueOfAStoppedRelay)
{
    queueTwoPointsStopped();
    EXPECT_TRUE(model->canClearQueue());
    EXPECT_EQ(model->clearQueueMessage(), QStringLiteral("Les 2 points en attente ne sont nulle part ailleurs : ils seront perdus."));
    // Asking and then cancelling must leave the queue as it was; only the confirmation after a
    // second request empties it.
    model->requestClearQueue();
    model->cancelClearQueue();
    EXPECT_EQ(service->queuedCount(), 2);
    model->requestClearQueue();
    EXPECT_TRUE(model->confirmingClearQueue());
    model->confirmClearQueue();
    EXPECT_FALSE(model->confirmingClearQueue());
    EXPECT_EQ(service->queuedCount(), 0);
    EXPECT_FALSE(model->canClearQueue());
}

TEST_F(InstrumentsRelayTest, ConfirmingAfterTheRelayStartedKeepsItsPoints)
{
    queueTwoPointsStopped();
    model->requestClearQueue();
    service->start(); // from elsewhere while the question is open
    EXPECT_FALSE(model->canClearQueue());
    // Whether the queue may be emptied is judged again at the confirmation, not only when the
    // question was opened. The relay is running by now, so the question closes and both points
    // stay.
    model->confirmClearQueue();
    EXPECT_FALSE(model->confirmingClearQueue());
    EXPECT_EQ(service->queuedCount(), 2);
}

TEST_F(InstrumentsRelayTest, KeyRenewalOfflineKeepsTheWorkingKeyAndTheTrackerUploading)
{
    AuthStore auth({api, time.clock(), network, {}});
    // Joins the two sides as the relay needs them: a key obtained by the store reaches the
    // tracker, and the tracker can ask the store for a new one. Both are set before the login, so
    // the first key is passed on too.
    auth.onDeviceKey([&](const QString &vessel, const QString &key) { service->setCredentials(vessel, key); });
    service->setDeviceKeyRefresher([&auth]() { return auth.refreshDeviceKey(); });
    ASSERT_TRUE(TestAsync::await(auth.login(devserver.demoEmail(), devserver.demoPassword())));
    ASSERT_TRUE(auth.selectedVessel() && auth.deviceKey());
    const QString vessel = auth.selectedVessel()->id;
    const QString key = *auth.deviceKey();
    // TearDown removes only the session key, so the vessel's device key is taken out of the
    // keychain here, even when an ASSERT ends the test early.
    const auto forgetKey = qScopeGuard([&] { Keychain::remove(PLStorageKey::device(vessel)); });
    // Replaces the model made in SetUp, which had no AuthStore and so no vessel or key to show.
    makeModel([&](InstrumentsScreenModel::Services &services) { services.auth = &auth; });
    EXPECT_EQ(model->vesselName(), auth.selectedVessel()->name);
    EXPECT_TRUE(model->hasDeviceKey());
    EXPECT_TRUE(model->canRenewKey());
    EXPECT_TRUE(model->deviceKeyError().isEmpty());

    // Cut off: the server cannot be reached while the tracker records.
    service->start();
    // Cut off in two ways: the network state says offline, and the address leads to a closed port,
    // so a request that is sent anyway fails too.
    setOnline(false);
    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    TrackLocation location;
    location.timestampMs = time.clock().epochMs();
    location.latitude = 47.8;
    location.longitude = -3.9;
    location.horizontalAccuracy = 5;
    service->record(location);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->isQueueSettled(); }));

    model->renewDeviceKey();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->deviceKeyError().isEmpty(); }));
    // The rest of the text comes from the failure itself, so only the fixed beginning is compared.
    EXPECT_TRUE(model->deviceKeyError().startsWith(QStringLiteral("La clé du bord n’a pas pu être renouvelée : ")))
        << model->deviceKeyError().toStdString();
    EXPECT_TRUE(model->hasDeviceKey());
    // The old key must survive in memory and in the keychain. If a failed renewal cleared either
    // one, the uploads would stop, now or after a restart.
    EXPECT_EQ(auth.deviceKey(), key);
    EXPECT_EQ(Keychain::get(PLStorageKey::device(vessel)), key);
    EXPECT_TRUE(service->isTracking());

    // Back online: the working key still uploads the points kept meanwhile.
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    // Told only after the address is right again, so an upload set off by the return of the
    // network goes to the devserver and not to the closed port.
    setOnline(true);
    TestAsync::await(service->flushNow());
    EXPECT_EQ(service->queuedCount(), 0);
    EXPECT_GE(service->sentPoints(), 1);
    EXPECT_FALSE(service->lastUploadError());

    // Each second moves "Dernier envoi" alone: the relay's other texts are not read again.
    tick();
    // The spies start after a tick, so changes left over from the upload have already been told
    // and only the passing of time remains.
    QSignalSpy relay(model.get(), &InstrumentsScreenModel::relayChanged);
    QSignalSpy figures(model.get(), &InstrumentsScreenModel::relayFiguresChanged);
    const QString before = model->lastUpload();
    tick(3);
    EXPECT_NE(model->lastUpload(), before);
    EXPECT_EQ(relay.count(), 0);
    EXPECT_GE(figures.count(), 1);
    service->stop();
}

} // namespace

namespace {

TEST_F(InstrumentsScreenFixture, DataKindsFollowTheFeedWithinTheirWindows)
{
    makeModel();
    // A label that is not in the list fails the test by name. Returning false alone would let a
    // misspelt label pass each check that a kind is absent.
    const auto present = [&](const QString &label) {
        for (const InstrumentsDataKindRow &kind : model->dataKinds()) {
            if (kind.label == label)
                return kind.present;
        }
        ADD_FAILURE() << label.toStdString();
        return false;
    };
    // All kinds are listed from the start, before any feed; a row tells whether its kind is
    // present, not whether it exists.
    ASSERT_EQ(model->dataKinds().size(), 12);
    EXPECT_FALSE(present(QStringLiteral("GPS")));
    EXPECT_FALSE(present(QStringLiteral("AIS")));
    EXPECT_TRUE(model->liveIds().isEmpty()); // no engine: no readings, and so no origin text
    EXPECT_TRUE(model->instrumentsOrigin().isEmpty());
    manager.ingest({rmc(), aisLine(QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"))});
    tick();
    EXPECT_TRUE(present(QStringLiteral("GPS")));
    EXPECT_TRUE(present(QStringLiteral("AIS")));
    // The target is now 1 + 30 = 31 seconds old.
    tick(30);
    EXPECT_TRUE(present(QStringLiteral("AIS"))); // AIS stays present for a minute
}

} // namespace

namespace {

TEST_F(InstrumentsScreenFixture, DisconnectThenReconnectFromTheLinkCard)
{
    makeModel();
    LoopbackTCPGateway gateway;
    const NMEASourceCandidate candidate = source(NMEATransport::TCP, gateway.port());
    // Goes through the full path of choosing a source, with settings and position source as well
    // as the link, because the reconnection further down needs more than a bare connectTo would
    // leave behind.
    NMEASourceUse::takeIntoUse(candidate, settings, gps, manager);
    ASSERT_TRUE(gateway.waitForClients(1));
    EXPECT_TRUE(model->linkInUse());
    EXPECT_FALSE(model->canReconnect());
    EXPECT_TRUE(model->canDisconnect());

    model->disconnectLink();
    // Disconnecting also hands the position back to the phone; otherwise the boat's position would
    // wait on a link that has been stopped.
    EXPECT_EQ(gps.source(), GPSSourceStore::Source::Phone);
    EXPECT_FALSE(manager.isConnected());
    EXPECT_FALSE(model->linkInUse()); // the card goes, though the link still names its source
    EXPECT_TRUE(model->canReconnect());
    EXPECT_FALSE(model->canDisconnect());

    model->reconnect();
    EXPECT_EQ(gps.source(), GPSSourceStore::Source::Nmea);
    // The gateway counts clients over its whole life, so the second one is the reconnection.
    ASSERT_TRUE(gateway.waitForClients(2));
    EXPECT_TRUE(model->linkInUse());
    EXPECT_FALSE(model->canReconnect());
}

// With nothing taken into use there is no source to go back to, and so neither button is offered.
TEST_F(InstrumentsScreenFixture, NoSavedSourceOffersNoReconnection)
{
    makeModel();
    EXPECT_FALSE(model->canReconnect());
    EXPECT_FALSE(model->canDisconnect());
}

} // namespace

namespace {

TEST_F(InstrumentsScreenFixture, RelaySteppersKeepTheirRangesAndSteps)
{
    makeModel();
    EXPECT_EQ(model->trackingLabel(), QStringLiteral("Arrêté"));
    EXPECT_EQ(model->trackingTone(), int(PLTone::Tone::Neutral));
    EXPECT_EQ(model->lastUpload(), QStringLiteral("—"));
    EXPECT_FALSE(model->canClearQueue());
    // 55 lies between two steps. Going up lands on the next multiple of 30, which is 60, and not
    // on 55 + 30 = 85; the step after that gives 90.
    service->setSendIntervalSec(55);
    model->stepSendInterval(true);
    EXPECT_EQ(model->sendLabel(), QStringLiteral("Envoi toutes les 60 s"));
    model->stepSendInterval(true);
    EXPECT_EQ(service->sendIntervalSec(), 90);
    service->setSampleIntervalSec(1);
    // One second is the lowest value, so a step down stays there instead of reaching zero.
    model->stepSampleInterval(false);
    EXPECT_EQ(model->sampleLabel(), QStringLiteral("Collecte toutes les 1 s"));
    service->setSendIntervalSec(1'000'000'000); // whatever was stored, the stepper comes back into range
    // The stored value is brought into range before the step is taken: 3570 is one step of 30
    // below 3600. Stepping first would leave a number still far out of range.
    model->stepSendInterval(false);
    EXPECT_EQ(service->sendIntervalSec(), 3570);
}

} // namespace

namespace {

TEST_F(InstrumentsScreenFixture, LongMMSIReachesTheCardWhole)
{
    makeModel();
    // The boat needs a position for the rows to be ordered by distance: at 0.1 degree the long
    // MMSI is nearer than the target at 0.2, which is why it is the front row.
    store.setLatitude(0);
    store.setLongitude(0);
    store.upsertAIS(AISTargetInfo(12345678901234567890u, std::nullopt, 0.1, 0.0, 6.2, std::nullopt, std::nullopt,
                                  NMEAInstant::now(time.clock())));
    store.upsertAIS(AISTargetInfo(227006760, std::nullopt, 0.2, 0.0, std::nullopt, std::nullopt, std::nullopt,
                                  NMEAInstant::now(time.clock())));
    tick();
    EXPECT_EQ(model->aisCount(), 2);
    ASSERT_EQ(model->aisRows().size(), 2);
    const InstrumentsAISRow row = model->aisRows().front();
    // The row carries the MMSI as text. A double, the number type of JavaScript, is exact only up
    // to 9007199254740992, so twenty digits would come out altered.
    EXPECT_EQ(row.mmsi, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(row.title, QStringLiteral("MMSI 12345678901234567890"));
}

} // namespace

namespace {

using namespace std::chrono_literals;

TEST_F(InstrumentsScreenFixture, GatewayFlappingAHundredTimesLeavesACoherentCard)
{
    makeModel();
    LoopbackTCPGateway gateway;
    const quint16 port = gateway.port();
    manager.connectTo(source(NMEATransport::TCP, port));
    for (int flap = 1; flap <= 100; ++flap) {
        // Waiting times between connection attempts run on virtual time, so each try moves the
        // clock a quarter of a second until the gateway has accepted one more client.
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            time.advance(250ms);
            return gateway.accepted() >= flap;
        })) << flap;
        gateway.send(wire({rmc(), aisLine(QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"))}));
        // Each round sends two sentences and the count runs over the whole test, so round 3 waits
        // for 2 * 3 = 6. This proves that the round's sentences were read before the gateway
        // closes.
        ASSERT_TRUE(waitForMessages(2 * flap)) << flap;
        tick(); // up for a second, then gone
        gateway.close();
        // The link keeps dialling the same address, so the gateway must come back on the same port
        // for the next round to find it.
        ASSERT_TRUE(gateway.listen(port)) << flap;
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        time.advance(250ms);
        // The 101st connection: the first one and a hundred reconnections, the figure the card
        // must show below.
        return gateway.accepted() > 100;
    }));
    gateway.send(wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        tick();
        return manager.isConnected();
    }));
    tick();
    EXPECT_TRUE(model->linkConnected());
    EXPECT_EQ(model->linkStateLabel(), QStringLiteral("Connecté"));
    EXPECT_EQ(model->linkTone(), int(PLTone::Tone::Ok));
    EXPECT_TRUE(row(QStringLiteral("Connecté depuis")).endsWith(QStringLiteral(" · 100 reconnexions")))
        << row(QStringLiteral("Connecté depuis")).toStdString();
    // The same target was heard in each of the hundred rounds and still counts once, because
    // targets are kept by MMSI.
    EXPECT_EQ(model->aisCount(), 1);
    EXPECT_EQ(row(QStringLiteral("Adresse")), QStringLiteral("TCP 127.0.0.1:%1").arg(port));
}

} // namespace
