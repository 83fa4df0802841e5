// The instruments screen offscreen in the three themes, in one column below 700 wide and in
// two from 700 on, with the link in use and AIS targets heard.

#include "InstrumentsScreenFixture.h"

#include "Design/Theme.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Net/NMEANetworkScanner.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <algorithm>

namespace {

using namespace NMEANetTesting;

// Runs the instruments screen in an offscreen window and checks its geometry, texts, colours and
// running animations. A test prepares the fixture's stores or a loopback gateway, builds the
// model, opens the QML with that model as its property, settles the scene, then finds items by
// object name. The first suite crosses themes with layouts, and the second stays 900 wide with
// motion allowed. Two kinds of time are at work: tick and time.advance move the fixture's clock,
// while scene.settle lets the window catch up, so item checks come after a settle. Local objects
// lent to the model must outlive both it and the view.
struct InstrumentsLayoutCase
{
    // Ends both the test's name and its screenshot's, so it must be unique among the layouts.
    const char *name;
    int width;
    // The column count expected at that width: 600 gives 1 and 900 gives 2, one on each side of
    // the 700 limit.
    int columns;
};

// The tuple's order is fixed by Combine at the end of the file: the theme is element 0 and the
// layout element 1.
class InstrumentsScreenViewTest
    : public InstrumentsScreenFixture,
      public ::testing::WithParamInterface<std::tuple<TestQuick::ThemeCase, InstrumentsLayoutCase>>
{
protected:
    void SetUp() override
    {
        InstrumentsScreenFixture::SetUp();
        scene.setUp(std::get<0>(GetParam()).preference);
    }
    void TearDown() override
    {
        // Teardown reverses SetUp: the scene goes first, while the fixture it was opened over is
        // still up.
        scene.tearDown();
        InstrumentsScreenFixture::TearDown();
    }
    TestQuick::ThemedScene scene;
};

TEST_P(InstrumentsScreenViewTest, CardsFillTheirColumns)
{
    const InstrumentsLayoutCase &layout = std::get<1>(GetParam());
    // The link card exists only while the network is the source, so this choice has to come before
    // the screen opens.
    gps.setSource(GPSSourceStore::Source::Nmea);
    // The sentences go straight into the manager, with no gateway or socket. The AIS line is there
    // so that the AIS card has a target to show.
    manager.ingest({rmc(), rmc(12.2), aisLine(QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"))});
    makeModel();
    QQuickItem *root = scene.open("import PelorinLink.Instruments\nInstrumentsScreen {}\n", QSize(layout.width, 900),
                                  {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    scene.settle();
    QQuickItem *grid = scene.item(QStringLiteral("instrumentsGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), layout.columns);
    for (const char *card : {"sourceCard", "linkCard", "liveCard", "dataCard", "relayCard", "sourcesCard", "aisCard"}) {
        QQuickItem *item = scene.item(QString::fromLatin1(card));
        ASSERT_TRUE(item) << card;
        EXPECT_TRUE(item->isVisible()) << card;
        // The right edge must stay inside the window: at a width of 600, a card at x 20 may be at
        // most 580 wide.
        EXPECT_LE(item->x() + item->width(), layout.width) << card;
    }
    QQuickItem *source = scene.item(QStringLiteral("sourceCard"));
    QQuickItem *link = scene.item(QStringLiteral("linkCard"));
    if (layout.columns == 2)
        EXPECT_EQ(source->y(), link->y()); // side by side
    else
        EXPECT_GT(link->y(), source->y());
    // Every card sits at the top or right under another of its column: no hole beside a tall card.
    const QList<QQuickItem *> cards = grid->childItems();
    for (QQuickItem *card : cards) {
        // A card at the top needs nothing above it, and a hidden one leaves no visible hole.
        if (!card->isVisible() || card->y() == 0)
            continue;
        // The card above must share the same x and end exactly one gap of 14 higher: one at y 0
        // with a height of 200 puts the next at 214. The comparison is fuzzy because the sum is in
        // floating point. A change of the grid's spacing must be made here too.
        const bool stacked = std::any_of(cards.begin(), cards.end(), [&](QQuickItem *above) {
            return above != card && above->isVisible() && above->x() == card->x()
                   && qFuzzyCompare(above->y() + above->height() + 14, card->y());
        });
        EXPECT_TRUE(stacked) << card->objectName().toStdString() << " at " << card->y();
    }
    scene.screenshot(QStringLiteral("instruments"), QString::fromLatin1(layout.name));
}

TEST_P(InstrumentsScreenViewTest, SourceOptionsAndTheManualSheet)
{
    const InstrumentsLayoutCase &layout = std::get<1>(GetParam());
    // a scanner that reaches nothing: the sheet only opens and closes here
    NMEANetworkScanner::Network reach;
    // With no interface listed, the scanner has no local network to search, whatever the machine
    // running the test is connected to.
    reach.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    // A free port avoids a clash with a program already listening on the machine.
    reach.udpPorts = {freeUdpPort()};
    NMEANetworkScanner scanner(std::move(reach), {time.clock(), &manager});
    // The callback changes the services before the model is built from them. The model gets the
    // address of a local scanner, which is why the end of the test resets it explicitly.
    makeModel([&](InstrumentsScreenModel::Services &services) { services.scanner = &scanner; });
    QQuickItem *root = scene.open("import PelorinLink.Instruments\nInstrumentsScreen {}\n", QSize(layout.width, 900),
                                  {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    scene.settle();
    EXPECT_FALSE(scene.item(QStringLiteral("linkCard")));
    scene.click(scene.item(QStringLiteral("networkOption")));
    // The store has changed as soon as the click returns. The link card is looked for only after
    // the next settle, which gives the QML time to create it.
    EXPECT_EQ(gps.source(), GPSSourceStore::Source::Nmea);
    scene.settle();
    EXPECT_TRUE(scene.item(QStringLiteral("linkCard"))); // the link is in use now
    EXPECT_TRUE(scene.item(QStringLiteral("aisHubSwitch")));

    model->openGateway(0); // its row lies below the window's fold
    scene.settle();
    // Index 0 in openGateway is the first entry of NMEAGatewayPreset::all(), so the field must
    // hold that preset's host.
    EXPECT_EQ(scene.text(QStringLiteral("manualHost")), NMEAGatewayPreset::all().front().defaultHost);
    scene.screenshot(QStringLiteral("instruments-manual"), QString::fromLatin1(layout.name));
    // Escape closes either sheet, with the focus in one of its fields or nowhere in it
    QQuickItem *host = scene.item(QStringLiteral("manualHost"));
    host->forceActiveFocus();
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle();
    // A request number of 0 means that no manual sheet is asked for. Checking the model as well as
    // the item shows that Escape reached the state and did not just hide the view.
    EXPECT_EQ(model->manualRequest(), 0);
    EXPECT_FALSE(scene.item(QStringLiteral("manualHost")));
    model->openScanner();
    scene.settle();
    // Without this the last check could pass on a sheet that never opened, with Escape having done
    // nothing.
    ASSERT_TRUE(model->showsScanner());
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle();
    EXPECT_FALSE(model->showsScanner());
    scene.close(); // the view and the model go before the scanner they use
    model.reset();
}

/** The screen with motion allowed, as a user sees it. */
class InstrumentsIdleScreenTest : public InstrumentsScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        InstrumentsScreenFixture::SetUp();
        scene.setUp(GetParam().preference);
        // Set after the scene's own setup, so that this is the value in force when a test opens
        // the screen. The animation test needs it: it first expects dots that pulse, then expects
        // them to stop.
        ThemeStore::shared().setReduceMotion(false);
    }
    void TearDown() override
    {
        scene.tearDown();
        InstrumentsScreenFixture::TearDown();
    }
    /** The screen over a link to the fixture's gateway, which has sent `lines`. */
    QQuickItem *openOverALiveLink(const QStringList &lines)
    {
        makeModel();
        model->use(source(NMEATransport::TCP, gateway.port()));
        // The gateway can send only to a client that is connected, so the lines wait for the link.
        if (!gateway.waitForClients(1))
            return nullptr;
        gateway.send(wire(lines));
        // Waits until as many messages have arrived as lines were sent, so the screen opens on a
        // link that already has data. Either failed wait returns null, which the callers'
        // ASSERT_TRUE turns into a failed test.
        if (!waitForMessages(lines.size()))
            return nullptr;
        return scene.open("import PelorinLink.Instruments\nInstrumentsScreen {}\n", QSize(900, 900),
                          {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    }
    TestQuick::ThemedScene scene;
    LoopbackTCPGateway gateway;
};

/** The screen's animations that are running now, by the names of their items. */
QStringList runningAnimations(QQuickItem *root)
{
    QStringList running;
    // Searches the QObject tree, since animations are not visual items and childItems() would miss
    // them.
    for (QObject *object : root->findChildren<QObject *>()) {
        // The class is matched by name because its header is private to Qt. The parent's name
        // tells more than the animation's own, and an unnamed parent still adds an empty entry, so
        // an empty list does mean that nothing is running.
        if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool())
            running.append(object->parent() ? object->parent()->objectName() : object->objectName());
    }
    return running;
}

TEST_P(InstrumentsIdleScreenTest, ALiveLinkLeavesNoAnimationRunningOnceItsDotsSettle)
{
    // Any animation left running has the whole window drawn again at every frame.
    QQuickItem *root = openOverALiveLink({rmc(), rmc(12.2)});
    ASSERT_TRUE(root);
    tick();
    ASSERT_TRUE(model->linkConnected());
    scene.settle(200);
    EXPECT_FALSE(runningAnimations(root).isEmpty()) << "the live link's dots pulse as it shows";
    // Each round moves the fixture's clock and gives the window time to draw. Ticking all the way
    // through also catches an animation that the regular refresh would start again.
    for (int second = 0; second < 8; ++second) {
        tick();
        scene.settle(1000);
    }
    // Compared with an empty list rather than tested with isEmpty(), so that a failure prints the
    // names of what still runs.
    EXPECT_EQ(runningAnimations(root), QStringList());
    for (const QString &name : {QStringLiteral("optionDot"), QStringLiteral("recentDot")}) {
        QQuickItem *dot = scene.item(name);
        ASSERT_TRUE(dot) << name.toStdString();
        // The dots still count as pulsing although nothing runs: they come to rest without the
        // link's state changing.
        EXPECT_TRUE(dot->property("pulsing").toBool()) << name.toStdString();
    }
    scene.screenshot(QStringLiteral("instruments-idle"), QStringLiteral("twoColumns"));
}

// "Déconnecter" on a live link: the link has no source, and its card says it is not set up.
TEST_P(InstrumentsIdleScreenTest, AfterADisconnectTheLinkHasNoSource)
{
    QQuickItem *root = openOverALiveLink({rmc(), rmc(12.2)});
    ASSERT_TRUE(root);
    tick();
    ASSERT_TRUE(model->linkConnected());
    model->disconnectLink();
    tick();
    scene.settle(1000);
    EXPECT_FALSE(manager.current());
    EXPECT_FALSE(model->linkInUse());
    // The same text as for a link that was never set up: after a disconnect the card does not name
    // the old gateway.
    EXPECT_EQ(model->nmeaSubtitle(), QStringLiteral("Instruments du bord en Wi-Fi. Non configuré : lancez un scan."));
    scene.screenshot(QStringLiteral("instruments-disconnected"), QStringLiteral("twoColumns"));
}

// The readings of the server's last point, older than the telemetry's staleness: each tile greys
// its value and says how long ago it was measured, and the line under the tiles says where from.
TEST_P(InstrumentsIdleScreenTest, OldReadingsAreGreyedWithTheirAge)
{
    using namespace std::chrono_literals;
    TelemetryStore telemetry({nullptr, &store, nullptr, &time.clock(), &network});
    KpiHistory history(api, telemetry, time.clock());
    PolarProvider polar(api, time.clock());
    PreferencesStore preferences(api, time.clock(), dir.filePath(QStringLiteral("prefs")));
    NavDataStore nav({api, time.clock(), [] { return std::optional<QString>(); }, dir.filePath(QStringLiteral("nav"))});
    UiStateSync uiState({api, time.clock(), dir.filePath(QStringLiteral("ui"))});
    // The engine takes the addresses of the objects declared above it, so they must come first:
    // locals are destroyed in reverse order, and the engine goes before what it points to.
    KpiEngine kpis({&telemetry, &store, &nav, &preferences, &history, &polar, &uiState, &time.clock(),
                    [] { return std::optional<QString>(); }});
    makeModel([&](InstrumentsScreenModel::Services &services) {
        services.telemetry = &telemetry;
        services.kpis = &kpis;
    });
    // The view and the model use the locals above. Declared after them, the guard runs before they
    // are destroyed, even when an ASSERT leaves the test early.
    const auto close = qScopeGuard([&] {
        scene.close();
        model.reset();
    });
    TelemetryPoint point;
    // Stamped with the fixture's clock, so the point is fresh now and ages only as the test
    // advances that clock.
    point.ts = time.clock().epochMs();
    point.lat = 47.3;
    point.lng = -3.1;
    point.sog = 6.5;
    point.aws = 14;
    point.awa = 40;
    telemetry.takePoint(point);
    tick();
    QQuickItem *root = scene.open("import PelorinLink.Instruments\nInstrumentsScreen {}\n", QSize(900, 900),
                                  {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    scene.settle(200);
    EXPECT_EQ(scene.item(QStringLiteral("kpiAge")), nullptr) << "fresh readings carry no age";

    time.advance(3min);
    // No new point arrives to update the store, so it is refreshed by hand before the model ticks.
    telemetry.refresh();
    tick();
    scene.settle(200);
    QQuickItem *age = scene.item(QStringLiteral("kpiAge"));
    ASSERT_TRUE(age);
    // The ticks may add a few seconds to the three minutes; the label counts whole minutes and
    // still says 3.
    EXPECT_EQ(age->property("text").toString(), QStringLiteral("il y a 3 min"));
    // Read from the palette in force, so the same check holds in each theme.
    EXPECT_EQ(scene.item(QStringLiteral("kpiValue"))->property("color").value<QColor>(), Theme::shared().palette().inkMuted);
    EXPECT_TRUE(scene.text(QStringLiteral("instrumentsOrigin")).contains(QStringLiteral("valeurs anciennes")));
    scene.screenshot(QStringLiteral("instruments-old-readings"), QStringLiteral("twoColumns"));
}

/** The link card's row showing `label`; none without one. */
QQuickItem *linkCardRow(QQuickItem *card, const QString &label)
{
    for (QQuickItem *item : card->childItems()) {
        // Both properties are required: an item that has the label but declares no value is passed
        // over, and the search goes on into its children.
        if (item->property("label").toString() == label && item->property("value").isValid())
            return item;
        if (QQuickItem *row = linkCardRow(item, label))
            return row;
    }
    return nullptr;
}

TEST_P(InstrumentsIdleScreenTest, EachSecondChangesTheLinkCardsValuesAndKeepsItsRows)
{
    // Rows made again each second would lay out and draw the whole card again for one new figure.
    QQuickItem *root = openOverALiveLink({rmc()});
    ASSERT_TRUE(root);
    tick();
    scene.settle(200);
    QQuickItem *card = scene.item(QStringLiteral("linkCard"));
    ASSERT_TRUE(card);
    // A QPointer turns null when its object is destroyed. The later ASSERT thus catches rows that
    // were deleted, and the pointer comparisons catch rows that were replaced.
    const QPointer<QQuickItem> address = linkCardRow(card, QStringLiteral("Adresse"));
    const QPointer<QQuickItem> last = linkCardRow(card, QStringLiteral("Dernière trame"));
    ASSERT_TRUE(address && last);
    EXPECT_EQ(last->property("value").toString(), QStringLiteral("à l’instant"));
    // One tick has passed since the sentence came, and three more make the 4 s expected below.
    for (int second = 0; second < 3; ++second) {
        tick();
        scene.settle(50);
    }
    ASSERT_TRUE(address && last);
    EXPECT_EQ(linkCardRow(card, QStringLiteral("Adresse")), address.data()) << "the rows live on";
    EXPECT_EQ(linkCardRow(card, QStringLiteral("Dernière trame")), last.data()) << "the rows live on";
    EXPECT_EQ(last->property("value").toString(), QStringLiteral("il y a 4 s"));
    EXPECT_EQ(address->property("value").toString(), QStringLiteral("TCP 127.0.0.1:%1").arg(gateway.port()));

    gateway.send(wire({rmc(12.2)}));
    ASSERT_TRUE(waitForMessages(2));
    tick();
    scene.settle(50);
    EXPECT_EQ(linkCardRow(card, QStringLiteral("Dernière trame")), last.data());
    // Two sentences received and both valid give 100 %, then the count. The space before the
    // percent sign is a no-break one, which a plain space would not match.
    EXPECT_EQ(linkCardRow(card, QStringLiteral("Trames valides"))->property("value").toString(), QStringLiteral("100\u00A0% · 2"));
}

INSTANTIATE_TEST_SUITE_P(Themes, InstrumentsIdleScreenTest, TestQuick::kThemes, TestQuick::themeName);

INSTANTIATE_TEST_SUITE_P(Themes, InstrumentsScreenViewTest,
                         ::testing::Combine(TestQuick::kThemes,
                                            ::testing::Values(InstrumentsLayoutCase{"oneColumn", 600, 1},
                                                              InstrumentsLayoutCase{"twoColumns", 900, 2})),
                         [](const auto &info) {
                             // Joins both names, as in a theme's name followed by "_oneColumn",
                             // because GoogleTest needs a distinct name for each combination.
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
