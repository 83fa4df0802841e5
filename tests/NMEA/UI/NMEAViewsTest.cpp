// The NMEA screens offscreen in the three themes, in one scene each: the console with live
// lines, its "Scan NMEA" sheet over a scan of loopback sources, a source row, and its
// "Configuration manuelle" sheet with a test against a loopback gateway; a chosen or saved
// source goes to the caller's action. Screenshots go to the build folder for a person to check.
#include "NMEA/Net/NMEANetFixture.h"

#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "NMEA/Net/NMEANetworkScanner.h"
#include "NMEA/UI/NMEAConsoleModel.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "Support/QuickItems.h"

#include <QtCore/QAbstractAnimation>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <malloc.h>

using namespace NMEANetTesting;
using namespace Qt::StringLiterals;

namespace {

using Preference = ThemeStore::Preference;
using PLTheme = PLPalette::Theme;

// The preference is what the test sets in the store and the theme is what the expected colours are
// resolved from. Each row must pair the two correctly, or every colour check compares against the
// wrong palette.
struct ViewThemeCase
{
    std::string name;
    Preference preference;
    PLTheme theme;
    friend void PrintTo(const ViewThemeCase &c, std::ostream *os) { *os << c.name; }
};

class NMEAViewsTest : public NMEANetFixture, public ::testing::WithParamInterface<ViewThemeCase>
{
protected:
    // The theme store is shared by the whole process, so what is set here has to be put back in
    // TearDown. The animation driver is installed before any view exists, so that the view's
    // animations advance by the steps the test takes and not by real time.
    void SetUp() override
    {
        ThemeStore::shared().setReduceMotion(true);
        ThemeStore::shared().setPreference(GetParam().preference);
        m_engine.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    void TearDown() override
    {
        // The tests' own scope guards have normally emptied this pointer already, and a second
        // reset does nothing. It comes first so that no window is left animating when the driver
        // is uninstalled.
        m_window.reset();
        m_driver.uninstall();
        // The store returns to fixed values, Light and full motion, not to whatever was set before
        // the test.
        ThemeStore::shared().setPreference(Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
    }
    // Runs the event loop before searching, so that changes queued by the last action are in
    // place. Returns null when nothing is found, and many checks rely on that to prove that a text
    // or a sheet is absent.
    QQuickItem *item(const QString &name) const
    {
        TestAsync::spin();
        return TestQuick::findItem(m_window->contentItem(), name, true);
    }
    void click(const QString &name)
    {
        (void)m_window->grabWindow(); // a drawn frame: the target stands where the layout put it
        QQuickItem *target = item(name);
        // A fatal assertion in a helper leaves the helper alone: the test goes on after a missing
        // or disabled target, with the failure recorded under the item's name.
        ASSERT_TRUE(target && target->isEnabled()) << qPrintable(name);
        // The mouse event needs window coordinates, while the item knows its size in its own. The
        // centre is mapped through the item's ancestors, so scrolled or nested targets are hit
        // where they are drawn.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    // The area is given in scene coordinates, and a null rectangle keeps the whole window. The
    // grabbed image is returned as well as saved.
    QImage screenshot(const QString &view, QRectF area = {})
    {
        TestAsync::spin();
        // 94 steps of 16 ms give 1504 ms of animation time without waiting for it, so that running
        // transitions can settle before the picture is taken.
        for (int elapsed = 0; elapsed < 1500; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
        QImage image = m_window->grabWindow();
        EXPECT_FALSE(image.isNull());
        if (!area.isNull()) {
            // The grab is in device pixels and the area is not. At a ratio of 2, an area of 100 ×
            // 50 at (10, 10) is cut as 200 × 100 at (20, 20). Rounding to the aligned rectangle
            // goes outwards, so a fractional edge is kept whole.
            const qreal ratio = image.devicePixelRatio();
            image = image.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect());
        }
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // The preference is part of the name, so the three themes do not overwrite one another's
        // pictures. A later run replaces them.
        const QString file = dir + u"/nmea-"_s + view + u'-' + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
        return image;
    }
    static QColor colour(QQuickItem *item, const char *property = "color")
    {
        // A missing item gives an invalid colour, so the comparison with the palette fails instead
        // of crashing on a null pointer.
        return item ? item->property(property).value<QColor>() : QColor();
    }

    /** The console view over its three models, shown in a window of its own (900 × 760). */
    QQuickItem *showConsole(NMEAConsoleModel &consoleModel, NMEAScannerModel &scannerModel, NMEAManualConfigModel &manualModel)
    {
        // The models are passed as initial properties, so they are set before the view's bindings
        // are first evaluated. Setting them after creation would let the bindings run once without
        // a model.
        QQmlComponent component(&m_engine, QUrl(u"qrc:/PelorinLink/NMEA/UI/qml/NMEAConsoleView.qml"_s));
        auto *view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"model"_s, QVariant::fromValue(&consoleModel)},
             {u"scannerModel"_s, QVariant::fromValue(&scannerModel)},
             {u"manualModel"_s, QVariant::fromValue(&manualModel)}}));
        // Creation fails with a null object and not an exception. The component's error text is
        // the one clue to a QML mistake, so it goes into the message.
        EXPECT_NE(view, nullptr) << qPrintable(component.errorString());
        if (!view)
            return nullptr;
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(900, 760);
        // The two parents do different work: the QObject parent makes the window's content item
        // the owner that deletes the view, and the parent item makes the view part of the scene
        // that is drawn.
        view->setParent(m_window->contentItem());
        view->setParentItem(m_window->contentItem());
        view->setSize(QSizeF(900, 760));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // A window that was not exposed yields null, so the caller's assertion stops the test
        // before it grabs or clicks.
        return m_window->isExposed() ? view : nullptr;
    }

    // Members are destroyed in reverse order, so the window and its QML items go before the driver
    // and the engine they depend on. Keep the engine declared first.
    QQmlEngine m_engine;
    TestQuick::SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(NMEAViewsTest, ConsoleWithItsTwoSheetsInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // The scanner's sources: a TCP gateway that speaks and a UDP sender.
    QTcpServer speaks;
    // Port 0 lets the system choose a free port, read back later with serverPort().
    ASSERT_TRUE(speaks.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&speaks, &QTcpServer::newConnection, &speaks, [&speaks] {
        // One newConnection signal can stand for several waiting clients, hence the loop until
        // none is left.
        while (QTcpSocket *client = speaks.nextPendingConnection()) {
            client->write(wire({rmc(10.0), rmc(11.0), rmc(12.0), sentence(u"IIMWV,045,R,12.0,N,A"_s),
                                sentence(u"SDDBT,12.1,f,3.7,M,2.0,F"_s)}));
            // Disconnecting waits for the bytes still to be written, so the client receives all
            // five lines before the connection ends.
            client->disconnectFromHost();
        }
    });
    const quint16 udpPort = freeUdpPort();
    NMEANetworkScanner::Network network;
    // With no interface to list and the target named outright, the scan stays on loopback and its
    // result does not depend on the network of the machine.
    network.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    network.udpPorts = {udpPort};
    network.targets = {{u"127.0.0.1"_s, speaks.serverPort()}};
    // The scanner takes the description by move, so network must not be read after this line. Its
    // clock is the fixture's, which stands still until the test advances it.
    NMEANetworkScanner scanner(std::move(network), {time.clock(), &manager});
    // The action keeps a reference to this list, so it is declared before the models that hold the
    // action and outlives them.
    std::vector<NMEASourceCandidate> used;
    const NMEASourceUse::Action use = [&used](const NMEASourceCandidate &candidate) { used.push_back(candidate); };
    NMEAScannerModel scannerModel(scanner, use);
    NMEAManualConfigModel manualModel(manager, use);
    // the save panel answers a folder that is not there: the write fails
    const FileDialogs::SaveOne unwritable = [](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
        done(QDir::temp().filePath(u"pas-un-dossier/"_s + name));
    };
    NMEAConsoleModel consoleModel({store, time.clock(), QDir::temp().filePath(u"unused"_s), unwritable, FileExport::userFile()});
    // The view goes before the models it shows.
    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });

    // The scan runs before the window exists. Its results are then already listed when the sheet
    // is opened, which is what keeps the sheet from scanning again.
    scanner.scan();
    const auto pendingSteps = [&] {
        int pending = 0;
        for (const NMEAScanStepRow &step : scannerModel.steps())
            pending += step.pending ? 1 : 0;
        return pending;
    };
    EXPECT_GT(pendingSteps(), 0) << "the steps not done turn while the scan runs";
    LoopbackUDPSender udpGateway;
    // This has to follow scan(): a datagram sent to a port that nobody has bound yet is lost.
    udpGateway.send(udpPort, wire({rmc(), rmc(), rmc()}));
    // The condition is never true, so this simply runs the event loop for 150 ms of real time. The
    // loopback traffic must be read before the clock jumps past the listening window on the next
    // line.
    TestAsync::spinUntil([] { return false; }, 150ms);
    time.advance(NMEANetworkScanner::kUDPWindow);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !scanner.isScanning(); }));
    ASSERT_EQ(scanner.results().size(), 2u);
    EXPECT_EQ(pendingSteps(), 0) << "a finished scan shows each step's mark";

    // The console, live: the feed's lines, one with a wrong checksum.
    LoopbackTCPGateway feed;
    // The live link uses a gateway of its own, apart from the scanned sources and from the one
    // tested later, so a stray change of link shows up as a different port.
    manager.connectTo(source(NMEATransport::TCP, feed.port()));
    ASSERT_TRUE(feed.waitForClients(1));
    // All four lines count as messages, the one with the bad checksum included: the wait below,
    // the rate and the total each expect 4. That line also makes the invalid count appear in the
    // danger colour.
    feed.send(wire({rmc(), sentence(u"IIMWV,045,R,12.0,N,A"_s), aisLine(u"13u?etPv2;0n:dDPwUM1U1Cb069D"_s)})
              + "$GPGLL,4712.000,N,00300.000,W,120000,A*00\r\n");
    ASSERT_TRUE(waitForMessages(4));
    tick();

    QQuickItem *view = showConsole(consoleModel, scannerModel, manualModel);
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(colour(view), palette.canvas);
    EXPECT_EQ(item(u"consoleRates"_s)->property("text").toString(), u"4 msg/s · 0,2 KB/s"_s);
    EXPECT_EQ(colour(item(u"consoleRates"_s)), palette.ok) << "fresh";
    EXPECT_EQ(item(u"consoleTotal"_s)->property("text").toString(), u"4 trames"_s);
    EXPECT_EQ(colour(item(u"consoleInvalid"_s)), palette.danger);
    EXPECT_EQ(item(u"consoleLog"_s)->property("count").toInt(), 4) << "the live sentences";
    EXPECT_EQ(item(u"consoleExportRecording"_s), nullptr) << "no recording yet";
    screenshot(u"console"_s);

    EXPECT_EQ(item(u"consoleExportErrorText"_s), nullptr) << "no error before an export";
    click(u"consoleExportLog"_s);
    // The write ends after the click has returned, so the error is looked for once the model says
    // it is no longer exporting.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !consoleModel.exporting(); }));
    QQuickItem *exportError = item(u"consoleExportErrorText"_s);
    ASSERT_NE(exportError, nullptr) << "an export that could not be written is told";
    EXPECT_EQ(exportError->property("text").toString(), NMEAConsoleModel::kWriteFailedText);
    EXPECT_EQ(colour(exportError), palette.danger);
    screenshot(u"console-export-error"_s);
    click(u"consoleExportErrorDismiss"_s);
    EXPECT_EQ(item(u"consoleExportErrorText"_s), nullptr);

    click(u"consoleOpenScanner"_s);
    ASSERT_NE(item(u"scanProgressCard"_s), nullptr);
    EXPECT_FALSE(scanner.isScanning()) << "sources are listed already: no new scan";
    EXPECT_EQ(item(u"scanResultsTitle"_s)->property("text").toString(), u"Sources NMEA trouvées"_s);
    EXPECT_EQ(item(u"scanToggleButton"_s)->property("text").toString(), u"Relancer"_s);
    ASSERT_NE(item(u"scanTcpNote"_s), nullptr);
    EXPECT_FALSE(item(u"scanTcpNote"_s)->property("text").toString().contains(u"iPhone"_s));
    // Rows are named after the id of their source, so the test can find each one whatever its
    // place in the list.
    const QString tcpId = u"tcp://127.0.0.1:"_s + QString::number(speaks.serverPort());
    QQuickItem *tcpRow = item(u"scanRow_"_s + tcpId);
    ASSERT_NE(tcpRow, nullptr);
    EXPECT_EQ(colour(tcpRow), palette.panel);
    // Of the two sources found, the TCP one carries the badge and the UDP row below must not.
    EXPECT_NE(TestQuick::findItem(tcpRow, u"rowRecommendedBadge"_s, true), nullptr);
    // The kinds come in the fixed row order, not as received: the gateway sent position, wind,
    // then depth. Its RMC lines count as GPS here and do not add "Route et vitesse".
    EXPECT_EQ(TestQuick::findItem(tcpRow, u"rowKinds"_s, true)->property("text").toString(), u"Profondeur • GPS • Vent"_s);
    QQuickItem *udpRow = item(u"scanRow_udp://127.0.0.1:"_s + QString::number(udpPort));
    ASSERT_NE(udpRow, nullptr);
    EXPECT_EQ(TestQuick::findItem(udpRow, u"rowRecommendedBadge"_s, true), nullptr);
    screenshot(u"scanner"_s);
    // The row's own rectangle starts at (0, 0) and is mapped to the scene, which is what the
    // screenshot helper expects.
    screenshot(u"source-row"_s, tcpRow->mapRectToScene(QRectF(0, 0, tcpRow->width(), tcpRow->height())));
    // The button is searched within this row and pressed directly, because click() searches the
    // whole window and could land on a button of the same name in the other row.
    const QPointF useButton = TestQuick::findItem(tcpRow, u"rowUseButton"_s, true)->mapToScene(QPointF(20, 10));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, useButton.toPoint());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !used.empty(); }));
    EXPECT_EQ(used.back().id(), tcpId);
    EXPECT_EQ(used.back().confidence, 10 + 10 + 30 + 20 + 30) << "as the scanner found it";
    EXPECT_TRUE(TestAsync::spinUntil([&] { return item(u"scanProgressCard"_s) == nullptr; })) << "the sheet closes";

    click(u"consoleOpenManual"_s);
    ASSERT_NE(item(u"manualSourceCard"_s), nullptr);
    // These are the values the form offers before anything is typed.
    EXPECT_EQ(item(u"manualHost"_s)->property("text").toString(), u"192.168.1.1"_s);
    EXPECT_EQ(item(u"manualPort"_s)->property("text").toString(), u"2000"_s);
    LoopbackTCPGateway tested;
    const quint16 testedPort = tested.port(); // the gateway closes before the form is saved
    manualModel.setTransportIndex(int(NMEATransport::TCP));
    manualModel.setHost(u"127.0.0.1"_s);
    manualModel.setPort(QString::number(testedPort));
    click(u"manualTestButton"_s);
    // The click returns while the attempt is still under way, so the running label can be read
    // here without a wait.
    EXPECT_EQ(item(u"manualTestButton"_s)->property("text").toString(), u"Test en cours…"_s);
    // Lines sent before the client has connected would reach nobody, and the test would then hear
    // too few.
    ASSERT_TRUE(tested.waitForClients(1));
    // Heard on a connection of its own: six lines in the three seconds, then the gateway closes.
    for (int second = 1; second <= 3; ++second)
        tested.send(wire({rmc(), sentence(u"IIMWV,045,R,12.0,N,A"_s)}));
    tested.close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !manualModel.testing(); }));
    QQuickItem *result = item(u"manualResultCard"_s);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->property("title").toString(), u"Connexion réussie"_s);
    EXPECT_EQ(item(u"manualHelp"_s), nullptr);
    // The six lines are sent back to back, so the rate is their number over the listening time of
    // three seconds, 6 / 3 = 2, and not over the time that really passed.
    EXPECT_EQ(manualModel.resultRate(), u"2 msg/s"_s);
    EXPECT_EQ(manager.current()->port, feed.port()) << "the live link is left alone";
    EXPECT_EQ(item(u"consoleLog"_s)->property("count").toInt(), 4) << "and so is the console";
    screenshot(u"manual"_s);

    // nothing listens there: the card says the connection was refused, and where
    const quint16 refused = closedPort();
    manualModel.setPort(QString::number(refused));
    click(u"manualTestButton"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !manualModel.testing(); }));
    EXPECT_EQ(item(u"manualResultCard"_s)->property("title").toString(), u"Connexion refusée"_s);
    EXPECT_EQ(item(u"manualFailure"_s)->property("text").toString(),
              u"127.0.0.1:"_s + QString::number(refused) + u" refuse la connexion : rien n’y écoute sur ce port."_s);
    EXPECT_EQ(colour(item(u"manualFailure"_s)), palette.danger);
    EXPECT_EQ(manager.current()->port, feed.port());
    screenshot(u"manual-refused"_s);
    // The refused port is replaced by the tested one before saving. Its gateway is closed by now,
    // so this also shows that saving needs no reachable source.
    manualModel.setPort(QString::number(testedPort));
    // Below the fold of the sheet: pressed as the keyboard would.
    QMetaObject::invokeMethod(item(u"manualSaveButton"_s), "clicked");
    // invokeMethod calls a handler on the same thread directly, so the action has run by the time
    // it returns and no wait is needed.
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used.back().id(), u"tcp://127.0.0.1:"_s + QString::number(testedPort));
    // A test that succeeded does not raise the confidence of a typed source.
    EXPECT_EQ(used.back().confidence, 0);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return item(u"manualSourceCard"_s) == nullptr; })) << "the sheet closes";
    manager.disconnect();
}

// As a sailor meets the sheets: a scan watched to its end and closed with "Fermer", then a source
// typed by hand and tested. Freed memory is filled with garbage meanwhile, so that a layout still
// holding one of the sheets' destroyed rows crashes here rather than by chance.
TEST_P(NMEAViewsTest, ScanClosedThenManualTestKeepsTheSheetsWhole)
{
    // This gateway serves twice, first as the scan's target and then as the address typed by hand,
    // so it stays open until the manual test is under way.
    LoopbackTCPGateway found;
    NMEANetworkScanner::Network network;
    network.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    network.udpPorts = {freeUdpPort()};
    // One target answers and one refuses, so the scan also goes through a failed probe.
    network.targets = {{u"127.0.0.1"_s, found.port()}, {u"127.0.0.1"_s, closedPort()}};
    NMEANetworkScanner scanner(std::move(network), {time.clock(), &manager});
    const NMEASourceUse::Action use = [](const NMEASourceCandidate &) {};
    NMEAScannerModel scannerModel(scanner, use);
    NMEAManualConfigModel manualModel(manager, use);
    // This test exports nothing, so the save panel and the file writer are left empty.
    NMEAConsoleModel consoleModel({store, time.clock(), QDir::temp().filePath(u"unused"_s), {}, {}});
    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });
    // With this glibc setting, freed blocks are overwritten with 0xa5 and new ones start out with
    // its complement, 0x5a. It applies to the whole process, hence the guard that switches it off
    // again.
    mallopt(M_PERTURB, 0xa5);
    const auto stopPerturbing = qScopeGuard([] { mallopt(M_PERTURB, 0); });

    QQuickItem *view = showConsole(consoleModel, scannerModel, manualModel);
    ASSERT_NE(view, nullptr);
    // Each pass advances the animations, runs the loop, destroys what was handed to deleteLater
    // and draws. The deferred deletions are sent explicitly because simply processing events may
    // leave them queued, and the grab forces the layout to run again right after the rows are
    // gone. Six passes make 96 ms of animation.
    const auto frames = [this] {
        for (int frame = 0; frame < 6; ++frame) {
            m_driver.step(16);
            TestAsync::spin();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            (void)m_window->grabWindow();
        }
    };

    click(u"consoleOpenScanner"_s);
    ASSERT_TRUE(scanner.isScanning()) << "nothing listed yet: the sheet scans";
    // At most 40 steps of 100 ms, four seconds on the fixture's clock. The bound turns a scan that
    // does not end into a failed assertion below instead of a hang, and drawing between steps lets
    // rows change while they are shown.
    for (int step = 0; step < 40 && scanner.isScanning(); ++step) {
        time.advance(100ms);
        frames();
    }
    ASSERT_FALSE(scanner.isScanning());
    EXPECT_EQ(item(u"scanProgressCard"_s)->property("title").toString(), u"Scan terminé"_s);
    click(u"scanCloseButton"_s);
    frames();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return item(u"scanProgressCard"_s) == nullptr; })) << "the sheet closes";

    click(u"consoleOpenManual"_s);
    frames();
    manualModel.setTransportIndex(int(NMEATransport::TCP));
    frames();
    QQuickItem *host = item(u"manualHost"_s);
    QQuickItem *port = item(u"manualPort"_s);
    ASSERT_TRUE(host && port);
    // The text goes into the field and not into the model, unlike in the first test. The
    // connection can succeed only if what the field shows reaches the form.
    host->setProperty("text", u"127.0.0.1"_s);
    frames();
    port->setProperty("text", QString::number(found.port()));
    frames();
    click(u"manualTestButton"_s);
    frames();
    // The count covers every connection since the gateway opened, so the scan's probe is the first
    // and the test's is the second.
    ASSERT_TRUE(found.waitForClients(2)) << "the scan's probe, then the test";
    // Frames are drawn between the sendings, so the sheet is laid out again while the test is
    // running.
    for (int second = 1; second <= 3; ++second) {
        found.send(wire({rmc(), sentence(u"IIMWV,045,R,12.0,N,A"_s)}));
        frames();
    }
    found.close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !manualModel.testing(); }));
    frames();
    QQuickItem *result = item(u"manualResultCard"_s);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->property("title").toString(), u"Connexion réussie"_s);
    manager.disconnect();
}

INSTANTIATE_TEST_SUITE_P(Themes, NMEAViewsTest,
                         ::testing::Values(ViewThemeCase{"Light", Preference::Light, PLTheme::Light},
                                           ViewThemeCase{"Dark", Preference::Dark, PLTheme::Dark},
                                           ViewThemeCase{"NightRed", Preference::NightRed, PLTheme::NightRed}),
                         [](const auto &info) { return info.param.name; });

} // namespace
