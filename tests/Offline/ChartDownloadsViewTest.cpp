// The chart downloads list: its cards and rows as tables of catalogues and store states, then
// the view offscreen in the three themes against the devserver's sample archive: its terms
// accepted in the sheet, downloaded, paused and resumed, and deleted after the confirmation; a
// long catalogue, whose rows are made only in view and told one by one; and catalogue texts and
// extract names holding markup, shown as written.

#include "Offline/ChartDownloadRules.h"
#include "Offline/ChartDownloadsModel.h"
#include "Offline/ChartExtractCenter.h"
#include "Offline/ChartExtractSheetModel.h"
#include "Offline/ChartTermsRules.h"
#include "Offline/DownloadPolicyModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"
#include "Kpis/UiStateSync.h"

#include "Support/DevServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

ChartArchive entry(const QString &id, const QString &kind, const QString &title, std::optional<qint64> rank = std::nullopt)
{
    ChartArchive archive;
    archive.id = id;
    archive.kind = kind;
    archive.title = title;
    archive.pmtiles = id + u".pmtiles"_s;
    archive.rank = rank;
    return archive;
}

/** The cards as "title: id id | id" per block, one text per card. */
QStringList cardsOf(const std::vector<ChartArchive> &archives)
{
    QStringList cards;
    for (const ChartDownloadRules::KindGroup &group : ChartDownloadRules::groups(archives)) {
        QStringList blocks;
        for (const ChartDownloadRules::TitleGroup &block : group.blocks) {
            QStringList ids;
            for (const size_t i : block.items)
                ids << archives[i].id;
            blocks << ids.join(u' ');
        }
        cards << group.title + u" (" + group.symbol + u"): " + blocks.join(u" | ");
    }
    return cards;
}

struct GroupCase
{
    const char *name;
    std::vector<ChartArchive> archives;
    QStringList cards;
};

} // namespace

TEST(ChartDownloadRulesTest, CardsByKindThenRankThenTitleWithOneBlockPerTitle)
{
    const GroupCase cases[] = {
        {"empty", {}, {}},
        {"known kinds in their order",
         {entry(u"b"_s, u"base"_s, u"Fond"_s), entry(u"o"_s, u"osm"_s, u"Terre"_s), entry(u"p"_s, u"pelorin"_s, u"Marine"_s)},
         {u"Cartes marines (map): p"_s, u"Terre et balisage OpenStreetMap (map): o"_s, u"Fonds bathymétriques (water.waves): b"_s}},
        {"other kinds after the known ones",
         {entry(u"x"_s, u"autre"_s, u"X"_s), entry(u"b"_s, u"base"_s, u"Fond"_s), entry(u"y"_s, u"encore"_s, u"Y"_s)},
         {u"Fonds bathymétriques (water.waves): b"_s, u"Fonds bathymétriques (map): x"_s, u"Fonds bathymétriques (map): y"_s}},
        {"rank, none as 0, then title",
         {entry(u"r2"_s, u"pelorin"_s, u"A"_s, 2), entry(u"none"_s, u"pelorin"_s, u"B"_s), entry(u"neg"_s, u"pelorin"_s, u"C"_s, -1),
          entry(u"zero"_s, u"pelorin"_s, u"A"_s, 0)},
         {u"Cartes marines (map): neg | zero r2 | none"_s}},
        {"one title, one block in the order of its first entry",
         {entry(u"a1"_s, u"pelorin"_s, u"Atlantique"_s), entry(u"m"_s, u"pelorin"_s, u"Manche"_s),
          entry(u"a2"_s, u"pelorin"_s, u"Atlantique"_s)},
         {u"Cartes marines (map): a1 a2 | m"_s}},
        {"titles by code point, not by locale",
         {entry(u"e"_s, u"osm"_s, u"Étel"_s), entry(u"z"_s, u"osm"_s, u"Zannone"_s), entry(u"a"_s, u"osm"_s, u"abers"_s)},
         {u"Terre et balisage OpenStreetMap (map): z | a | e"_s}},
    };
    for (const GroupCase &row : cases)
        EXPECT_EQ(cardsOf(row.archives).join(u"\n"), row.cards.join(u"\n")) << row.name;
}

TEST(ChartDownloadRulesTest, PlainHttpTermsOpenOutsideOnlyOnTheLocalNetwork)
{
    struct Case
    {
        const char *base;
        bool outside;
    };
    for (const Case &row : {Case{"http://127.0.0.1:8080", true}, Case{"http://192.168.1.20", true}, Case{"http://[::1]:9000", true},
                            Case{"http://localhost:8080", true}, Case{"http://bord.local", true},
                            Case{"http://api.pelorin.test", false}, Case{"http://localhost.evil.test", false},
                            Case{"https://api.pelorin.test", true}}) {
        const QUrl base(QString::fromLatin1(row.base));
        EXPECT_EQ(ChartTermsRules::outsideURL(u"/charts/terms/essai.html"_s, base, {base.host()}).has_value(), row.outside)
            << row.base;
    }
}

TEST(ChartDownloadRulesTest, RowStatesAndLines)
{
    using ChartDownloadRules::RowState;
    struct StateCase
    {
        bool downloaded, running, paused;
        RowState state;
    };
    for (const StateCase &row : {StateCase{true, true, true, RowState::Downloaded}, StateCase{false, true, true, RowState::Running},
                                 StateCase{false, false, true, RowState::Paused}, StateCase{false, false, false, RowState::Idle}})
        EXPECT_EQ(ChartDownloadRules::rowState(row.downloaded, row.running, row.paused), row.state);

    ChartArchive osm = entry(u"o"_s, u"osm"_s, u"Terre"_s);
    osm.maxzoom = 14;
    EXPECT_EQ(ChartDownloadRules::detailsLine(osm, std::nullopt), u"Terre et balisage OSM · z0–14"_s);
    EXPECT_EQ(ChartDownloadRules::detailsLine(osm, 12'300'000), u"Terre et balisage OSM · z0–14 · 12 Mo"_s);

    EXPECT_FALSE(ChartDownloadRules::termsLine(osm, {}));
    osm.termsURL = u"/charts/conditions.html"_s;
    EXPECT_EQ(ChartDownloadRules::termsLine(osm, {}), u"Conditions d’utilisation à accepter"_s);
    EXPECT_TRUE(ChartDownloadRules::needsTerms(osm, {u"/autre"_s}));
    EXPECT_EQ(ChartDownloadRules::termsLine(osm, {u"/charts/conditions.html"_s}), u"Conditions acceptées"_s);
    EXPECT_FALSE(ChartDownloadRules::needsTerms(osm, {u"/charts/conditions.html"_s}));

    EXPECT_EQ(ChartDownloadRules::progressLine(0.42), u"42\u00a0% · continue en arrière-plan"_s);
    EXPECT_EQ(ChartDownloadRules::progressLine(std::nan("")), u"— · continue en arrière-plan"_s);
}

namespace {

constexpr char kChartsScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Offline
Rectangle {
    property alias model: view.model
    color: Theme.palette.canvas
    ChartDownloadsView {
        id: view
        anchors.fill: parent
        anchors.margins: 16
    }
}
)";

class ChartDownloadsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        ChartStore::setWifiOnly(false);
        QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
        devserver = std::make_unique<DevServer>();
        ASSERT_TRUE(AppConfig::setBaseURL(devserver->baseUrl().toString()));
        client = std::make_unique<APIClient>();
        offline = std::make_unique<OfflineStore>(folder.path());
        store = std::make_unique<ChartStore>(ChartStore::Services{*client, *offline, network});
        policy = std::make_unique<DownloadPolicyModel>(network, nullptr, *offline);
        synced = std::make_unique<UiStateSync>(UiStateSync::Services{*client, Clock::shared(), folder.path() + u"/ui-state"_s});
        center = std::make_unique<ChartExtractCenter>(ChartExtractCenter::Services{*store, *client, *offline, Clock::shared()});
        model = std::make_unique<ChartDownloadsModel>(*store, policy.get(), synced.get(), center.get());
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        model.reset();
        // an extract uses the store and the storage root to its end: none outlives the case
        if (center) {
            for (const auto &[file, job] : std::map(center->jobs()))
                center->cancel(file);
            EXPECT_TRUE(TestAsync::spinUntil([&] { return center->jobs().empty(); }));
        }
        center.reset();
        synced.reset();
        if (store) {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return store->isSettled(); }));
        }
        store.reset();
        AppConfig::resetBaseURL();
        QSettings().remove(QString::fromUtf16(ChartStore::kWifiOnlyKey));
        QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
    }

    /**
     * The row of the archive the case works on (the catalogue's first unless `rowTitle` names
     * another): the catalogue holds others, each with buttons of the same names. Names of a
     * row's parts are looked for in it.
     */
    [[nodiscard]] QQuickItem *under(const QString &name) const
    {
        static const QStringList rowParts{u"archive"_s, u"extractJob"_s, u"extractFailure"_s, u"extractRow"_s,
                                          u"extractName"_s, u"extractLine"_s, u"extractDelete"_s};
        const bool ofARow = std::ranges::any_of(rowParts, [&](const QString &part) {
            return name.startsWith(part) && name != u"extractNameField"_s;
        });
        if (!ofARow || store->archives().empty())
            return nullptr;
        const QString title = rowTitle.isEmpty() ? store->archives().front().title : rowTitle;
        // (no event spun while the rows are looked at: a spin may make them again)
        for (QQuickItem *row : scene.items(u"archiveRow"_s)) {
            const QQuickItem *heading = TestQuick::findItem(row, u"archiveHeading"_s, true);
            if (heading && heading->property("text").toString() == title)
                return row;
        }
        return nullptr;
    }
    [[nodiscard]] QQuickItem *part(const QString &name) const
    {
        TestAsync::spin();
        QQuickItem *row = under(name);
        return TestQuick::findItem(row ? row : scene.window()->contentItem(), name, true);
    }
    [[nodiscard]] QString partText(const QString &name) const
    {
        const QQuickItem *found = part(name);
        return found ? found->property("text").toString() : u"<none>"_s;
    }

    [[nodiscard]] bool visible(const QString &name)
    {
        scene.settle(50);
        QQuickItem *found = part(name);
        return found && found->isVisible();
    }
    void press(const QString &name)
    {
        QQuickItem *button = part(name);
        ASSERT_TRUE(button);
        scene.click(button);
        scene.settle(50);
    }

    QTemporaryDir folder;
    NetworkMonitor network;
    std::unique_ptr<DevServer> devserver;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<ChartStore> store;
    std::unique_ptr<DownloadPolicyModel> policy;
    std::unique_ptr<UiStateSync> synced;
    std::unique_ptr<ChartExtractCenter> center;
    std::unique_ptr<ChartDownloadsModel> model;
    TestQuick::ThemedScene scene;
    QString rowTitle;
};

} // namespace

TEST_P(ChartDownloadsViewTest, TermsThenDownloadPauseResumeAndDelete)
{
    QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(560, 720), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    // the list asks for the catalogue when it shows
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->empty(); }));
    scene.settle(100);
    EXPECT_TRUE(visible(u"chartSafetyNotice"_s));
    EXPECT_FALSE(visible(u"chartsEmpty"_s));
    EXPECT_EQ(partText(u"archiveTerms"_s), u"Conditions d’utilisation à accepter"_s);
    EXPECT_TRUE(visible(u"archiveDownload"_s));
    EXPECT_FALSE(visible(u"archivePause"_s));

    // terms first: the sheet, and nothing downloads
    press(u"archiveDownload"_s);
    ASSERT_TRUE(visible(u"termsSheet"_s));
    EXPECT_FALSE(store->isRunning(store->archives().front().pmtiles));
    // the devserver's own agreement, read as the account server's would be, and its page at hand
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->termsText() != QString::fromUtf16(ChartDownloadsModel::kTermsLoadingText); }));
    EXPECT_TRUE(model->termsText().startsWith(u"Carte d’essai : ne pas utiliser pour la navigation."_s))
        << qPrintable(model->termsText());
    EXPECT_TRUE(visible(u"termsRead"_s));
    scene.screenshot(u"offline"_s, u"chart-terms"_s);
    scene.expectFrenchTexts(u"chart-terms"_s);
    press(u"termsAccept"_s);
    EXPECT_FALSE(visible(u"termsSheet"_s));
    EXPECT_TRUE(store->acceptedTerms().contains(*store->archives().front().termsURL));
    EXPECT_EQ(partText(u"archiveTerms"_s), u"Conditions acceptées"_s);

    // refused by the download rules while offline: the reason, and nothing starts
    network.apply(NetworkReading{QNetworkInformation::Reachability::Disconnected});
    press(u"archiveDownload"_s);
    EXPECT_TRUE(visible(u"chartBlocked"_s));
    EXPECT_FALSE(model->blocked().isEmpty());
    EXPECT_FALSE(store->isRunning(store->archives().front().pmtiles));
    network.apply(NetworkReading{QNetworkInformation::Reachability::Online});

    // held back by the server: the pause button, which stops the download before anything came
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 1}});
    const QString chartPath = u"/charts/"_s + store->archives().front().pmtiles;
    devserver->addFault(DevServerFault(chartPath).method(u"GET"_s).delayMs(60'000));
    press(u"archiveDownload"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"archivePause"_s); }));
    EXPECT_FALSE(visible(u"archiveDownload"_s));
    EXPECT_FALSE(visible(u"chartBlocked"_s)); // the next attempt clears the reason
    ASSERT_TRUE(devserver->holds(1));
    press(u"archivePause"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->isRunning(store->archives().front().pmtiles); }));
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 61'000}});
    EXPECT_TRUE(visible(u"archiveDownload"_s));

    // cut short by the server: paused where it stopped, then resumed to the end
    devserver->addFault(DevServerFault(chartPath).method(u"GET"_s).cutAfterBytes(2000));
    press(u"archiveDownload"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"archiveAbandon"_s); }));
    EXPECT_EQ(partText(u"archiveStatus"_s), u"En pause : reprendra où il s’est arrêté."_s);
    EXPECT_EQ(part(u"archiveDownload"_s)->property("label").toString(), u"Reprendre"_s);
    scene.screenshot(u"offline"_s, u"chart-paused"_s);
    press(u"archiveDownload"_s); // "Reprendre"
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"archiveOnDevice"_s); }, std::chrono::seconds(60)));
    EXPECT_TRUE(visible(u"archiveDelete"_s));
    EXPECT_FALSE(visible(u"archiveDownload"_s));
    scene.screenshot(u"offline"_s, u"chart-downloaded"_s);

    // deleting asks first; cancelling keeps the chart
    press(u"archiveDelete"_s);
    EXPECT_EQ(model->pendingDeleteTitle(), store->archives().front().title);
    model->cancelDelete();
    EXPECT_TRUE(store->downloaded().contains(store->archives().front().pmtiles));
    press(u"archiveDelete"_s);
    model->confirmDelete();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"archiveDownload"_s); }));
    EXPECT_FALSE(store->downloaded().contains(store->archives().front().pmtiles));
}

TEST_P(ChartDownloadsViewTest, AGlenanExtractFromEstimateToItsRowThenDeleted)
{
    QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(620, 1180), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->archives().size() >= 2; }));
    const ChartArchive coast = store->archives()[1];
    rowTitle = coast.title;
    scene.settle(100);

    // terms first, for the extract as for the download
    press(u"archiveExtract"_s);
    ASSERT_TRUE(visible(u"termsSheet"_s));
    EXPECT_EQ(model->extractSheet(), nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->termsText() != QString::fromUtf16(ChartDownloadsModel::kTermsLoadingText); }));
    EXPECT_FALSE(model->termsText().isEmpty());
    press(u"termsAccept"_s);

    press(u"archiveExtract"_s);
    ASSERT_TRUE(visible(u"extractSheet"_s));
    ChartExtractSheetModel *sheet = model->extractSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(partText(u"extractArchiveTitle"_s), coast.title);
    EXPECT_FALSE(part(u"extractStart"_s)->isEnabled());

    // the Glénan typed in degrees, French comma and all
    press(u"extractCustom"_s);
    EXPECT_TRUE(visible(u"extractDegrees"_s));
    sheet->setCustom(ChartExtractSheetModel::Edge::South, u"47,66"_s);
    sheet->setCustom(ChartExtractSheetModel::Edge::North, u"47,78"_s);
    sheet->setCustom(ChartExtractSheetModel::Edge::West, u"-4,12"_s);
    sheet->setCustom(ChartExtractSheetModel::Edge::East, u"-3,88"_s);
    sheet->setName(u"Glénan"_s);
    EXPECT_EQ(partText(u"extractStart"_s), u"Extraire Glénan"_s);

    // an estimate held by the server is dropped when the zooms change: nothing shows of it
    const QString chartPath = u"/charts/"_s + coast.pmtiles;
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 1}});
    devserver->addFault(DevServerFault(chartPath).method(u"GET"_s).delayMs(60'000).count(1));
    press(u"extractEstimate"_s);
    EXPECT_TRUE(sheet->planning());
    ASSERT_TRUE(devserver->holds(1));
    sheet->stepMaxZoom(-1);
    EXPECT_FALSE(sheet->planning());
    (void)devserver->callTestHook(u"clock"_s, {{u"advanceMs"_s, 61'000}});
    scene.settle(100);
    EXPECT_FALSE(sheet->hasPlan());
    EXPECT_TRUE(sheet->error().isEmpty());

    press(u"extractEstimate"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->hasPlan() || !sheet->error().isEmpty(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(sheet->error().isEmpty()) << qPrintable(sheet->error());
    EXPECT_TRUE(visible(u"extractTiles"_s));
    EXPECT_FALSE(part(u"extractTiles"_s)->property("value").toString().isEmpty());
    EXPECT_TRUE(part(u"extractStart"_s)->isEnabled());
    scene.screenshot(u"offline"_s, u"chart-extract-sheet"_s);
    scene.expectFrenchTexts(u"chart-extract-sheet"_s);

    // a change of the zooms drops the estimate: nothing to extract until estimated again
    sheet->stepMaxZoom(-1);
    EXPECT_FALSE(sheet->hasPlan());
    EXPECT_FALSE(part(u"extractStart"_s)->isEnabled());
    sheet->stepMaxZoom(+1);
    press(u"extractEstimate"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->hasPlan(); }, std::chrono::seconds(30)));

    press(u"extractStart"_s);
    EXPECT_FALSE(visible(u"extractSheet"_s));
    EXPECT_EQ(model->extractSheet(), nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->extractsOf(coast).empty(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"extractRow"_s); }));
    EXPECT_EQ(partText(u"extractName"_s), u"Glénan"_s);
    scene.screenshot(u"offline"_s, u"chart-extract-row"_s);

    // deleted at once, without a confirmation
    press(u"extractDelete"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->extractsOf(coast).empty(); }));
    EXPECT_FALSE(visible(u"extractRow"_s));
}

// The terms and extract sheets by keyboard alone: the focus comes into them, Tab and Shift+Tab
// go round their own controls (never to the list behind the backdrop), a control reached works
// with Space, its focus ring shows whole, Escape closes them and the focus goes back to the
// button that opened them.
TEST_P(ChartDownloadsViewTest, TheExtractSheetKeepsTheKeyboardAndEscapeClosesIt)
{
    QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(620, 1180), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->archives().size() >= 2; }));
    rowTitle = store->archives()[1].title;
    scene.settle(100);
    QQuickItem *opener = part(u"archiveExtract"_s);
    ASSERT_TRUE(opener);
    const auto openByKeys = [&] {
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(scene.window(), Qt::Key_Space);
        scene.settle(50);
    };
    openByKeys();
    ASSERT_TRUE(visible(u"termsSheet"_s));
    // the rings of the terms' buttons lie inside the width the card shows
    QQuickItem *scroller = part(u"termsScroller"_s);
    ASSERT_TRUE(scroller);
    const QRectF shown(scroller->mapToScene(QPointF(0, 0)), scroller->size());
    for (const QString &name : {u"termsCancel"_s, u"termsAccept"_s}) {
        QQuickItem *button = part(name);
        ASSERT_TRUE(button) << qPrintable(name);
        button->forceActiveFocus(Qt::TabFocusReason);
        scene.settle(50);
        QQuickItem *ring = TestQuick::findItem(button, u"focusRing"_s);
        ASSERT_TRUE(ring && ring->isVisible()) << qPrintable(name);
        const QRectF drawn(ring->mapToScene(QPointF(0, 0)), ring->size());
        // across: the card may scroll its content up and down, never sideways
        EXPECT_GE(drawn.left(), shown.left()) << qPrintable(name) << " ring clipped on its left";
        EXPECT_LE(drawn.right(), shown.right()) << qPrintable(name) << " ring clipped on its right";
    }
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_FALSE(visible(u"termsSheet"_s));
    EXPECT_EQ(scene.window()->activeFocusItem(), opener) << "the terms sheet gives the focus back";
    openByKeys();
    ASSERT_TRUE(visible(u"termsSheet"_s));
    part(u"termsAccept"_s)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(scene.window(), Qt::Key_Space);
    scene.settle(50);
    EXPECT_FALSE(visible(u"termsSheet"_s));
    EXPECT_EQ(scene.window()->activeFocusItem(), opener) << "accepted, the same";
    openByKeys();
    ASSERT_TRUE(visible(u"extractSheet"_s));
    ASSERT_TRUE(model->extractSheet());
    QQuickItem *sheet = part(u"extractSheet"_s);
    const auto inSheet = [&] {
        for (QQuickItem *at = scene.window()->activeFocusItem(); at; at = at->parentItem())
            if (at == sheet)
                return true;
        return false;
    };
    const auto focusName = [&] {
        QQuickItem *at = scene.window()->activeFocusItem();
        while (at && at->objectName().isEmpty())
            at = at->parentItem();
        return at ? at->objectName() : u"<none>"_s;
    };
    ASSERT_TRUE(inSheet()) << "the focus stays behind the backdrop";
    const QString first = focusName();

    // round the sheet and back to where it began
    QStringList walked{first};
    bool round = false;
    for (int i = 0; i < 80 && !round; ++i) {
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        TestAsync::spin();
        ASSERT_TRUE(inSheet()) << "Tab left the sheet after " << qPrintable(walked.join(u", "_s)) << " for " << qPrintable(focusName());
        round = focusName() == first && walked.size() > 1;
        if (!round)
            walked << focusName();
        if (walked.size() == 4) {
            scene.settle(50);
            scene.screenshot(u"offline"_s, u"chart-extract-keys"_s);
        }
    }
    EXPECT_TRUE(round) << qPrintable(walked.join(u", "_s));
    EXPECT_TRUE(walked.contains(u"extractClose"_s)) << qPrintable(walked.join(u", "_s));
    EXPECT_TRUE(walked.contains(u"extractCustom"_s)) << qPrintable(walked.join(u", "_s));
    // backwards from the first: the last control of the sheet
    QTest::keyClick(scene.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    TestAsync::spin();
    EXPECT_TRUE(inSheet());
    EXPECT_EQ(focusName(), walked.back());

    // a control reached by Tab works from the keyboard: the typed zone's degrees show
    for (int i = 0; i < 80 && focusName() != u"extractCustom"_s; ++i)
        QTest::keyClick(scene.window(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), u"extractCustom"_s);
    QTest::keyClick(scene.window(), Qt::Key_Space);
    EXPECT_TRUE(visible(u"extractDegrees"_s));
    EXPECT_TRUE(inSheet());

    QTest::keyClick(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_EQ(model->extractSheet(), nullptr);
    EXPECT_FALSE(visible(u"extractSheet"_s));
    EXPECT_FALSE(inSheet()) << qPrintable(focusName());
    EXPECT_EQ(scene.window()->activeFocusItem(), opener) << qPrintable(focusName());
}

TEST_P(ChartDownloadsViewTest, AFailedExtractShowsWhyOnItsRow)
{
    QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(620, 1180), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->archives().size() >= 2; }));
    const ChartArchive coast = store->archives()[1];
    rowTitle = coast.title;
    store->setAcceptedTerms({*coast.termsURL});
    scene.settle(100);
    press(u"archiveExtract"_s);
    ChartExtractSheetModel *sheet = model->extractSheet();
    ASSERT_TRUE(sheet);
    sheet->setSource(u"region:iroise"_s);
    sheet->stepMaxZoom(-4);
    sheet->estimate();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->hasPlan() || !sheet->error().isEmpty(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(sheet->hasPlan()) << qPrintable(sheet->error());
    // the chart is published again before its tiles are read
    devserver->addFault(DevServerFault(u"/charts/"_s + coast.pmtiles).method(u"GET"_s).status(412));
    sheet->extract();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return visible(u"extractFailure"_s); }, std::chrono::seconds(30)));
    EXPECT_TRUE(partText(u"extractFailureText"_s).startsWith(u"Iroise et Finistère : "_s)) << qPrintable(partText(u"extractFailureText"_s));
    EXPECT_TRUE(store->extractsOf(coast).empty());
    scene.screenshot(u"offline"_s, u"chart-extract-failed"_s);
}

TEST_P(ChartDownloadsViewTest, WithoutACatalogueTheListSaysSoUnderItsNotices)
{
    devserver.reset(); // nothing answers: no catalogue
    QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(560, 600), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    scene.settle(200);
    EXPECT_TRUE(visible(u"chartsEmpty"_s));
    EXPECT_TRUE(visible(u"chartSafetyNotice"_s));
    EXPECT_TRUE(visible(u"chartBaseMapNote"_s));
    EXPECT_EQ(scene.item(u"chartCard"_s, nullptr), nullptr);
    scene.screenshot(u"offline"_s, u"charts-empty"_s);
    scene.expectFrenchTexts(u"charts-empty"_s);
}

namespace {

/** `count` archives of four kinds, every third title shared, each with terms of its own. */
std::vector<ChartArchive> longCatalogue(int count)
{
    const QString kinds[] = {u"pelorin"_s, u"osm"_s, u"base"_s, u"autre"_s};
    std::vector<ChartArchive> archives;
    for (int i = 0; i < count; ++i) {
        ChartArchive archive = entry(u"carte-%1"_s.arg(i), kinds[i % 4], u"Carte %1"_s.arg(i / 3 * 3), i % 7);
        archive.termsURL = u"/charts/terms/%1.html"_s.arg(i);
        archives.push_back(archive);
    }
    return archives;
}

/** The chart store over a catalogue already on the disk, as a later start finds it; nothing answers. */
struct SavedCatalogue
{
    explicit SavedCatalogue(const std::vector<ChartArchive> &archives)
    {
        (void)AppConfig::setBaseURL(u"http://127.0.0.1:9"_s);
        offline = std::make_unique<OfflineStore>(folder.path());
        {
            ChartStore first(ChartStore::Services{client, *offline, network});
            QDir().mkpath(first.folder());
            QFile file(first.folder() + u"/index.json"_s);
            written = file.open(QIODevice::WriteOnly) && file.write(ChartIndex{archives}.toJSON().data()) > 0;
        }
        store = std::make_unique<ChartStore>(ChartStore::Services{client, *offline, network});
        policy = std::make_unique<DownloadPolicyModel>(network, nullptr, *offline);
        synced = std::make_unique<UiStateSync>(UiStateSync::Services{client, Clock::shared(), folder.path() + u"/ui-state"_s});
    }
    ~SavedCatalogue()
    {
        EXPECT_TRUE(TestAsync::spinUntil([&] { return store->isSettled(); }));
        synced.reset();
        store.reset();
        AppConfig::resetBaseURL();
        QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
    }
    QTemporaryDir folder;
    NetworkMonitor network;
    APIClient client;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<ChartStore> store;
    std::unique_ptr<DownloadPolicyModel> policy;
    std::unique_ptr<UiStateSync> synced;
    bool written = false;
};

} // namespace

TEST(ChartDownloadRowsTest, OnlyTheRowsThatChangedAreToldAndANewOrderMakesThemAgain)
{
    ChartDownloadRows rows;
    const auto entries = [](const QStringList &ids, const QString &changedId = {}) {
        std::vector<ChartDownloadRows::Entry> list;
        for (const QString &id : ids) {
            ChartDownloadRows::Entry entry;
            entry.id = id;
            entry.cardTitle = u"Cartes marines"_s;
            entry.firstOfCard = list.empty();
            entry.row.id = id;
            entry.row.statusLine = id == changedId ? u"42 %"_s : QString();
            list.push_back(entry);
        }
        list.back().lastOfCard = true;
        return list;
    };
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(rows.show(entries({u"a"_s, u"b"_s, u"c"_s})), 3);
    EXPECT_EQ(resets.size(), 1);

    // the same rows: nothing told
    EXPECT_EQ(rows.show(entries({u"a"_s, u"b"_s, u"c"_s})), 0);
    EXPECT_EQ(changes.size(), 0);

    // one row's line: that row, and the row role only
    EXPECT_EQ(rows.show(entries({u"a"_s, u"b"_s, u"c"_s}, u"b"_s)), 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{ChartDownloadRows::RowRole});
    EXPECT_EQ(rows.data(rows.index(1), ChartDownloadRows::RowRole).value<ChartArchiveRow>().statusLine, u"42 %"_s);
    EXPECT_EQ(resets.size(), 1);

    // another order, or another row: made again
    for (const QStringList &ids : {QStringList{u"b"_s, u"a"_s, u"c"_s}, QStringList{u"b"_s, u"a"_s}}) {
        (void)rows.show(entries(ids));
        EXPECT_EQ(rows.rowCount(), ids.size());
        EXPECT_EQ(rows.data(rows.index(0), ChartDownloadRows::RowIdRole), u"b"_s);
    }
    EXPECT_EQ(resets.size(), 3);
    EXPECT_EQ(changes.size(), 1);
}

TEST(ChartDownloadsListTest, ALongCatalogueMakesOnlyTheRowsInViewAndAnUpdateRedrawsOnlyItsRow)
{
    SavedCatalogue charts(longCatalogue(300));
    {
        ASSERT_TRUE(charts.written);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return charts.store->archives().size() == 300; }));
        ChartDownloadsModel model(*charts.store, charts.policy.get(), charts.synced.get());
        // the scene goes before the model it shows
        TestQuick::ThemedScene scene;
        scene.setUp(ThemeStore::Preference::Dark);
        const std::unique_ptr<TestQuick::ThemedScene, void (*)(TestQuick::ThemedScene *)> closing(
            &scene, [](TestQuick::ThemedScene *shown) { shown->tearDown(); });
        QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(560, 720), {{u"model"_s, QVariant::fromValue(&model)}});
        ASSERT_TRUE(root);
        scene.settle(100);
        EXPECT_EQ(model.rows()->rowCount(), 300);

        // a few screenfuls at most, not the catalogue
        const std::vector<QQuickItem *> made = scene.items(u"archiveRow"_s);
        ASSERT_FALSE(made.empty());
        EXPECT_LT(made.size(), size_t(40));
        ASSERT_TRUE(scene.item(u"chartCard"_s));
        EXPECT_EQ(scene.item(u"chartCardTitle"_s)->property("text").toString(), u"Cartes marines"_s);

        // the first row's terms accepted: only its row is told, and no row is made again
        const QString first = model.rows()->entries().front().id;
        const auto archive = std::ranges::find(charts.store->archives(), first, &ChartArchive::id);
        ASSERT_NE(archive, charts.store->archives().end());
        QSignalSpy changes(model.rows(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model.rows(), &QAbstractItemModel::modelReset);
        charts.store->setAcceptedTerms({*archive->termsURL});
        scene.settle(50);
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][0].toModelIndex().row(), 0);
        EXPECT_EQ(resets.size(), 0);
        EXPECT_EQ(scene.items(u"archiveRow"_s), made);
        EXPECT_EQ(TestQuick::findItem(made.front(), u"archiveTerms"_s, true)->property("text").toString(), u"Conditions acceptées"_s);

        // scrolled to the end: the last card's last row is made, the early ones let go
        auto *list = qobject_cast<QQuickItem *>(scene.item(u"chartRows"_s));
        ASSERT_TRUE(list);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        scene.settle(50);
        const QString last = model.rows()->entries().back().id;
        const QString early = model.rows()->entries()[5].id;
        const std::vector<QQuickItem *> shown = scene.items(u"chartEntry"_s);
        EXPECT_TRUE(std::ranges::any_of(shown, [&](const QQuickItem *row) { return row->property("rowId").toString() == last; }));
        EXPECT_FALSE(std::ranges::any_of(shown, [&](const QQuickItem *row) { return row->property("rowId").toString() == early; }));
        EXPECT_LT(shown.size(), size_t(40));
        scene.screenshot(u"offline"_s, u"charts-long-list-end"_s);
    }
}

TEST(ChartDownloadsListTest, CatalogueTextsAndExtractNamesShowAsWrittenNeverAsMarkup)
{
    // texts from the chart server and names typed by the user, each holding markup
    const QString shared = u"<b>Cartes</b> <img src=\"http://127.0.0.1:9/a.png\">"_s;
    const QString single = u"<font color=\"red\">Carte</font> &amp; <i>co</i>"_s;
    std::vector<ChartArchive> archives{entry(u"a"_s, u"pelorin"_s, shared), entry(u"b"_s, u"pelorin"_s, shared),
                                       entry(u"c"_s, u"osm"_s, single)};
    for (ChartArchive &archive : archives) {
        archive.attribution = u"<i>Service</i> <a href=\"http://127.0.0.1:9/\">lien</a>"_s;
        archive.termsURL = u"/charts/terms/c.html"_s;
    }
    SavedCatalogue charts(archives);
    {
        ASSERT_TRUE(charts.written);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return charts.store->archives().size() == 3; }));
        ChartExtract extract;
        extract.file = u"c__glenan.pmtiles"_s;
        extract.archiveId = u"c"_s;
        extract.parentFile = u"c.pmtiles"_s;
        extract.zoneName = u"<b>Glénan</b> <font color=\"red\">rouge</font>"_s;
        extract.bounds = {-4.08, 47.68, -3.92, 47.77};
        extract.maxzoom = 12;
        extract.bytes = 8000;
        extract.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        // its file is there, as after a run
        QDir().mkpath(charts.store->files());
        QFile file(charts.store->files() + u'/' + extract.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(8000, 'x')) == 8000);
        file.close();
        charts.store->registerExtract(extract);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return charts.store->isSettled(); }));
        ASSERT_FALSE(charts.store->extractsOf(charts.store->archives()[2]).empty());

        ChartDownloadsModel model(*charts.store, charts.policy.get(), charts.synced.get());
        // the scene goes before the model it shows
        TestQuick::ThemedScene scene;
        scene.setUp(ThemeStore::Preference::Light);
        const std::unique_ptr<TestQuick::ThemedScene, void (*)(TestQuick::ThemedScene *)> closing(
            &scene, [](TestQuick::ThemedScene *shown) { shown->tearDown(); });
        QQuickItem *root = scene.open(QByteArray(kChartsScene), QSize(560, 720), {{u"model"_s, QVariant::fromValue(&model)}});
        ASSERT_TRUE(root);
        scene.settle(100);

        // each shown as written: the text whole, never read as markup
        const auto shownAsWritten = [&](const QString &name, const QString &text) {
            const std::vector<QQuickItem *> found = scene.items(name);
            const auto it = std::ranges::find_if(found, [&](const QQuickItem *item) { return item->property("text").toString() == text; });
            ASSERT_NE(it, found.end()) << qPrintable(name);
            EXPECT_EQ((*it)->property("textFormat").toInt(), int(Qt::PlainText)) << qPrintable(name);
        };
        shownAsWritten(u"chartBlockTitle"_s, shared);
        shownAsWritten(u"archiveHeading"_s, single);
        shownAsWritten(u"extractName"_s, extract.zoneName);

        // the terms sheet of the archive: its title and its attribution
        model.download(u"c"_s);
        scene.settle(50);
        ASSERT_TRUE(scene.item(u"termsSheet"_s) && scene.item(u"termsSheet"_s)->isVisible());
        shownAsWritten(u"termsTitle"_s, single);
        shownAsWritten(u"termsAttribution"_s, archives[2].attribution);
        model.closeTerms();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ChartDownloadsViewTest, TestQuick::kThemes, TestQuick::themeName);
