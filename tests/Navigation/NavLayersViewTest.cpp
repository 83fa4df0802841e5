// The layers panel, the offline panel, the chart terms prompt, the Windy hint and the chart
// inspector offscreen in the three themes, one scene per view, over a navigation model on a
// page-less map. Screenshots go to the build folder for a person to check.
#include "Offline/OfflineWeatherModel.h"
#include "Offline/ZoneMapEditor.h"
#include "NavModelScenario.h"

#include "Core/AppConfig.h"
#include "Engine/ChartStore.h"
#include "Navigation/ChartTermsPromptModel.h"
#include "Navigation/LayersPanelModel.h"
#include "Navigation/NavUIState.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtQuick/QQuickItem>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

const QString kLayersShot = u"navlayers"_s;

// Each case builds a model on an engine whose page calls are answered by a lambda, opens one panel
// or sheet on it, and checks that clicks reach the model and that model changes reach the view.
// Much of the state lies outside the fixture: stored keys, the accepted chart terms, the module
// opener, the base URL, the shared services engine and a static flag. It is cleared or reset
// around the cases so that they do not depend on their order. The scene is taken down before the
// model, to which it holds a plain pointer.
class NavLayersViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The keys go before the model is made, so that it starts from defaults and not from what
        // an earlier case stored.
        clearKeys();
        NavigationModel::termsLaterThisSession = false;
        m_scene.setUp(GetParam().preference);
        // This stands in for the web page: every call gets true at once. It is in place before the
        // engine is declared ready and before the model can make its first call.
        m_engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        m_engine.setReady(true);
        m_model = m_harness.makeModel(m_engine);
    }
    void TearDown() override
    {
        // The scene goes first because its bindings still read the model.
        m_scene.tearDown();
        m_model.reset();
        clearKeys();
        NavigationModel::termsLaterThisSession = false;
        ChartStore::shared().setAcceptedTerms({}); // accepted by the terms case, held in memory
        LayersPanelModel::setModuleOpener({});
        AppConfig::resetBaseURL();
        // The shared engine outlives the fixture, so it is marked not ready and loses its answers;
        // otherwise the next case would inherit the offline catalogue.
        MapEngine::services().setReady(false);
        MapEngine::services().setPageCall({});
    }
    static void clearKeys()
    {
        // Setting nullopt removes the stored value. This runs before and after each case, so
        // nothing is left for other suites either.
        for (const QString &key : {NavigationModel::kMarineChartKey, NavigationModel::kChartSettingsKey,
                                   NavigationModel::kChartTermsKey, NavigationModel::kWindyInstallDismissedKey})
            NavUIState::set(key, std::nullopt);
    }
    /** `view` with the model, in a panel-coloured column of the rail panel's width. */
    QQuickItem *openPanel(const QByteArray &view, QSize size = {340, 800}, const QByteArray &extra = {})
    {
        // The view gets the object name "view", by which a case can find it, and a width of 340 −
        // 28 = 312 at the default size. The extra text lands inside the view's braces, so it can
        // set further properties.
        return m_scene.open("import QtQuick\nimport PelorinLink.Design\nimport PelorinLink.Navigation\n"
                            "Rectangle { property var model\n color: Theme.palette.panelAlt\n"
                            + view + " { objectName: \"view\"; model: parent.model; x: 14; y: 14; width: parent.width - 28\n" + extra + " } }",
                            size, {{u"model"_s, QVariant::fromValue(static_cast<QObject *>(m_model.get()))}});
    }
    /** A sheet of the map over a plain canvas, opened. */
    QQuickItem *openSheet(const QByteArray &sheet)
    {
        // The alias makes the sheet reachable from C++ as a property of the root, whatever type
        // the snippet declares. The snippet must give it the id sheet.
        QQuickItem *root = m_scene.open("import QtQuick\nimport PelorinLink.Design\nimport PelorinLink.Navigation\n"
                                        "Rectangle { id: scene\n property var model\n property alias sheet: sheet\n color: Theme.palette.canvas\n"
                                        + sheet + " }",
                                        {760, 640}, {{u"model"_s, QVariant::fromValue(static_cast<QObject *>(m_model.get()))}});
        // If the QML did not load, there is no sheet to open; the null root is returned for the
        // caller to assert on.
        if (root)
            QMetaObject::invokeMethod(root->property("sheet").value<QObject *>(), "open");
        m_scene.settle();
        return root;
    }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void click(const QString &name) { m_scene.click(item(name)); }
    // A missing item counts as off, so a false answer does not prove that the control is there.
    static bool on(QQuickItem *control) { return control && control->property("checked").toBool(); }

    // Declared first, it is built before the other members and destroyed after them, so the store
    // is put back once nothing here uses it any more.
    OfflineWeatherRest m_offlineWeather; // the offline panel's store is the program's one
    TestQuick::ThemedScene m_scene;
    NavModelHarness m_harness;
    MapEngine m_engine{u"navigation"_s};
    std::unique_ptr<NavigationModel> m_model;
};

TEST_P(NavLayersViewTest, LayersPanelDrivesTheModel)
{
    m_model->setMarineChart(true);
    m_model->setShowWeather(true);
    // The order matters: the detail line lists the fields as "Rafales · Vent", gust before wind.
    m_model->setWeatherFields({NavWeatherField::Case::Gust, NavWeatherField::Case::Wind});
    m_model->setVectorMinutes(10);
    ASSERT_NE(openPanel("LayersPanel"), nullptr);
    ASSERT_NE(item(u"chartOptions"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"forecastsToggleDetail"_s), u"Rafales · Vent"_s);
    EXPECT_EQ(m_scene.text(u"isobathText"_s), u"Isobathe de sécurité : 2,5 m"_s);
    EXPECT_FALSE(item(u"aisToggle"_s)->isEnabled()) << "no AIS access";
    EXPECT_EQ(m_scene.text(u"aisToggleDetail"_s), u"En attente d’un accès AISHub"_s);
    m_scene.screenshot(kLayersShot, u"layers"_s);

    click(u"draftStepperUp"_s);
    EXPECT_DOUBLE_EQ(m_model->chartSettings().draft, 1.9);
    EXPECT_EQ(m_scene.text(u"draftStepperValue"_s), u"1,9 m"_s);
    click(u"chartGroup_quality"_s);
    // at() throws if the group has no entry, so this also checks that the click wrote one.
    EXPECT_TRUE(m_model->chartSettings().visible.at(u"quality"_s));

    // Both chips start on, so a click takes a field away: first gust, leaving wind, then wind.
    click(u"fieldChip_gust"_s);
    EXPECT_EQ(m_model->weatherFieldIds(), QStringList{u"wind"_s});
    click(u"fieldChip_wind"_s);
    EXPECT_FALSE(m_model->showWeather()) << "the last field hides the layer";
    EXPECT_FALSE(on(item(u"forecastsToggle"_s)));
    EXPECT_EQ(m_scene.text(u"forecastsToggleDetail"_s), u"Masquées"_s);
    // Observations bring the weather layer back by themselves, without a click on the forecasts
    // switch.
    click(u"observedToggle"_s);
    EXPECT_TRUE(m_model->showWeather());
    EXPECT_TRUE(m_model->showObservations());

    click(u"baseStandard"_s);
    EXPECT_FALSE(m_model->marineChart());
    EXPECT_EQ(item(u"chartOptions"_s), nullptr) << "hidden with the standard map";
    // The options are made anew with the marine chart, so 1,9 m can only come from the settings
    // kept in the model.
    click(u"baseMarine"_s);
    EXPECT_EQ(m_scene.text(u"draftStepperValue"_s), u"1,9 m"_s) << "the settings are kept";

    click(u"weatherModelButton"_s);
    EXPECT_EQ(m_model->panelId(), u"weather"_s);
}

// Each change of the chart groups or the weather fields rebuilds the panel's rows of switches and
// chips while it shows: again and again, with freed memory scribbled over so that a row a layout
// still held would crash at the next polish, the panel stays whole and in step with the model.
TEST_P(NavLayersViewTest, RowsRebuiltWhileShownLeaveThePanelWhole)
{
    m_model->setMarineChart(true);
    m_model->setShowWeather(true);
    m_model->setWeatherFields({NavWeatherField::Case::Gust, NavWeatherField::Case::Wind});
    // With glibc, M_PERTURB fills freed memory with this byte, so a stale pointer reads a useless
    // address instead of the old contents that might still seem to work.
    mallopt(M_PERTURB, 0xa5);
    // The setting holds for the whole process. The guard switches it off on every way out,
    // including the early return of a failed assertion.
    const auto stopPerturbing = qScopeGuard([] { mallopt(M_PERTURB, 0); });
    ASSERT_NE(openPanel("LayersPanel"), nullptr);
    // Rounds 0, 2 and 4 show both groups and leave wind alone; rounds 1 and 3 hide them and set
    // both fields. The count must stay odd, as the checks after the loop expect the state of an
    // even round.
    for (int round = 0; round < 5; ++round) {
        for (const QString &group : {u"quality"_s, u"sectors"_s}) {
            m_model->setChartGroupVisible(group, round % 2 == 0);
            // Settling after each change lets the layout work on the rebuilt rows before the next
            // change replaces them.
            m_scene.settle(50);
        }
        if (round % 2 == 0)
            m_model->setWeatherFields({NavWeatherField::Case::Wind});
        else
            m_model->setWeatherFields({NavWeatherField::Case::Gust, NavWeatherField::Case::Wind});
        m_scene.settle(50);
    }
    EXPECT_TRUE(on(item(u"chartGroup_quality"_s)));
    EXPECT_TRUE(on(item(u"chartGroup_sectors"_s)));
    // A click on a row that has been rebuilt several times shows that it is still connected to the
    // model.
    click(u"chartGroup_quality"_s);
    EXPECT_FALSE(m_model->chartSettings().visible.at(u"quality"_s));
    EXPECT_EQ(m_model->weatherFieldIds(), QStringList{u"wind"_s});
}

TEST_P(NavLayersViewTest, OfflinePanelShowsTheNoticeWhileServingDownloadedWeather)
{
    LayersPanelModel::setModuleOpener([](AppModule) {});
    ASSERT_NE(openPanel("OfflineShortcut", {340, 220}), nullptr);
    EXPECT_EQ(item(u"offlineNotice"_s), nullptr);
    ASSERT_NE(item(u"offlineModuleButton"_s), nullptr);

    // The catalogue is asked of the shared services engine, not of the fixture's own. The true
    // beside the empty catalogue is what makes the model report offline serving; any other call
    // gets an error.
    MapEngine::services().setPageCall([](QString name, JSONValue) -> QCoro::Task<JSONValue> {
        if (name == u"weatherCatalog"_s)
            co_return JSONValue::object({{"ok", true}, {"value", NavWeatherCatalogResponse{NavWeatherCatalog{}, true}.toJSON()}});
        co_return JSONValue::object({{"ok", false}, {"error", "none"}});
    });
    MapEngine::services().setReady(true);
    // The load is a coroutine and is run to its end here, so the flag and the notice can be
    // checked straight after.
    TestAsync::await(m_model->loadCatalog());
    ASSERT_TRUE(m_model->servingOffline());
    EXPECT_NE(item(u"offlineNotice"_s), nullptr);
    m_scene.screenshot(kLayersShot, u"offline"_s);
}

TEST_P(NavLayersViewTest, OfflinePanelDrawsZonesOnTheNavigationMap)
{
    LayersPanelModel::setModuleOpener([](AppModule) {});
    QStringList sent;
    // This replaces the answers given in SetUp, and does so before the panel opens, because the
    // zones overlay is sent as it opens. Calls other than the two overlay ones are answered but
    // not noted.
    m_engine.setPageCall([&sent](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
        // The lookup gives a pointer that is null when there is no id, so it is tested before use.
        // A noted call reads, for example, "setOverlay offline-zones".
        const JSONValue *id = arguments["id"];
        if (name == u"setOverlay"_s || name == u"clearOverlay"_s)
            sent.push_back(name + u' ' + (id && id->asString() ? *id->asString() : QString()));
        co_return JSONValue(true);
    });
    ASSERT_NE(openPanel("OfflineShortcut", {340, 800}), nullptr);
    ASSERT_NE(item(u"offlineModuleButton"_s), nullptr); // the way to the offline module stays
    ASSERT_NE(item(u"weatherDownloadView"_s), nullptr);
    EXPECT_EQ(item(u"zoneHintBar"_s), nullptr);
    auto *editor = item(u"offlineWeatherPanel"_s)->property("editor").value<ZoneMapEditor *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->attached());
    // The editor must draw on this model's map, so the engine is compared by address.
    EXPECT_EQ(editor->engine(), &m_engine);
    EXPECT_TRUE(sent.contains(u"setOverlay offline-zones"_s));

    // "Tracer ma zone sur la carte": only the hint shows while drawing; "Annuler" brings the screen back
    ASSERT_NE(item(u"weatherAddZone"_s), nullptr);
    EXPECT_TRUE(item(u"weatherAddZone"_s)->isEnabled());
    click(u"weatherAddZone"_s);
    EXPECT_TRUE(editor->drawing());
    EXPECT_EQ(item(u"weatherDownloadView"_s), nullptr);
    ASSERT_NE(item(u"zoneHintBar"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"zoneHintText"_s), u"Cliquez sur la carte pour poser un premier coin de la zone."_s);
    m_scene.screenshot(kLayersShot, u"offline-drawing"_s);
    click(u"zoneHintDone"_s);
    EXPECT_FALSE(editor->drawing());
    EXPECT_NE(item(u"weatherDownloadView"_s), nullptr);
    EXPECT_EQ(item(u"zoneHintBar"_s), nullptr);
    EXPECT_TRUE(OfflineWeatherModel::shared().settings() == std::nullopt
                || OfflineWeatherModel::shared().settings()->zones.empty()); // no zone added

    // leaving the panel takes the zones off the navigation map
    editor->startDrawing();
    // Earlier calls are dropped so that the clearOverlay found below can only come from leaving
    // the panel.
    sent.clear();
    // Opening another view replaces the scene and the offline panel with it. The editor pointer
    // was read from that panel and is not used after this.
    openPanel("LayersPanel");
    EXPECT_TRUE(sent.contains(u"clearOverlay offline-zones"_s)) << sent.join(u", "_s).toStdString();
}

TEST_P(NavLayersViewTest, ChartTermsPromptOpensFetchesAndAcceptsOnce)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    ScriptedReply page;
    // The body has tags, entities and a line above the heading. The prompt's text is expected to
    // start at "USER AGREEMENT", so both the markup and that first line have to be dropped.
    page.body = "<html><pre>NOAA ENC\nUSER AGREEMENT\n\n1. The charts are provided &quot;as is&quot;.\n"
                "2. They do not replace official charts &amp; notices.\n</pre></html>";
    server.setDefaultReply(page);
    const QString url = u"charts/noaa-terms.html"_s;
    // The address is handed over as a relative path, and the page comes from the local server
    // because the base URL points there.
    QQuickItem *root = openPanel("ChartTermsPrompt", {480, 420}, "url: \"" + url.toUtf8() + "\"");
    ASSERT_NE(root, nullptr);
    auto *prompt = item(u"view"_s)->property("prompt").value<ChartTermsPromptModel *>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(item(u"chartTermsLine"_s), nullptr);
    m_scene.screenshot(kLayersShot, u"terms-line"_s);

    click(u"chartTermsShow"_s);
    // The page arrives over HTTP, so the event loop has to run until the text is there.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return prompt->text().startsWith(u"USER AGREEMENT"_s); }));
    EXPECT_NE(item(u"chartTermsLink"_s), nullptr) << "a plain http page on this computer may be handed to the browser";
    EXPECT_FALSE(item(u"chartTermsAccept"_s)->isEnabled());
    m_scene.screenshot(kLayersShot, u"terms-card"_s);

    click(u"chartTermsCheck"_s);
    click(u"chartTermsAccept"_s);
    // What is stored is the address as it was given, not the one resolved against the base URL; a
    // lookup has to use the same form.
    EXPECT_EQ(NavUIState::json<std::vector<QString>>(NavigationModel::kChartTermsKey), std::vector<QString>{url});
    EXPECT_EQ(item(u"chartTermsCard"_s), nullptr) << "closed after accepting";
    // Showing the terms costs one request, and accepting them does not fetch the page again.
    EXPECT_EQ(server.requests().size(), 1);

    click(u"chartTermsLater"_s);
    EXPECT_TRUE(m_model->chartTermsLater());
    // The choice is also kept in a static flag, which would outlast this model; TearDown clears
    // it.
    EXPECT_TRUE(NavigationModel::termsLaterThisSession);
}

TEST_P(NavLayersViewTest, WindySheetStoresTheChoiceOnlyWhenContinuing)
{
    m_model->setShowWindyInstall(true);
    ASSERT_NE(openSheet("WindyInstallSheet { id: sheet; model: scene.model }"), nullptr);
    click(u"windyDontAsk"_s);
    m_scene.screenshot(kLayersShot, u"windy"_s);
    // the button follows the switch, without an empty band between them
    QQuickItem *toggle = item(u"windyDontAsk"_s);
    QQuickItem *button = item(u"windyContinue"_s);
    ASSERT_TRUE(toggle && button);
    // This measures from the switch's bottom edge to the button's top edge, both in scene
    // coordinates: 14, give or take 1 for rounding.
    EXPECT_NEAR(button->mapToScene({}).y() - toggle->mapToScene({0, toggle->height()}).y(), 14, 1);
    click(u"sheetCancel"_s);
    EXPECT_FALSE(m_model->showWindyInstall());
    // The switch was ticked before cancelling, so the missing key shows that ticking alone writes
    // nothing.
    EXPECT_FALSE(NavUIState::string(NavigationModel::kWindyInstallDismissedKey).has_value()) << "cancel stores nothing";

    m_model->setShowWindyInstall(true);
    // The same sheet object is opened a second time, not a new one, so a tick left over from the
    // first showing would be seen here.
    QMetaObject::invokeMethod(m_scene.window()->contentItem()->childItems().front()->property("sheet").value<QObject *>(), "open");
    m_scene.settle();
    EXPECT_FALSE(on(item(u"windyDontAsk"_s))) << "each showing starts unticked";
    click(u"windyDontAsk"_s);
    click(u"windyContinue"_s);
    EXPECT_EQ(NavUIState::string(NavigationModel::kWindyInstallDismissedKey), u"1"_s);
    EXPECT_FALSE(m_model->showWindyInstall());
    // Continuing closes the sheet and then tries to share; without a boat that fails, and the text
    // is kept on the model, where it can be shown once the sheet is gone.
    EXPECT_EQ(m_model->windyErrorText(), u"Connectez votre bateau pour le suivre dans Windy."_s)
        << "no vessel: the share fails outside the sheet";
    EXPECT_EQ(item(u"windyInstallSheet"_s), nullptr);
}

TEST_P(NavLayersViewTest, ChartInspectorListsTheFeaturesAsWrittenAndEmptiesThemOnClose)
{
    // The first feature has the label "Feu" twice, and the second has neither subtitle nor rows. A
    // list keyed by label would lose a row.
    m_model->setChartFeatures({NavChartFeature{QUuid::createUuid(), u"Bouée cardinale Nord"_s, u"BOYCAR · Balisage"_s,
                                               {{u"Couleur"_s, u"noir, jaune"_s}, {u"Feu"_s, u"Q(9) 15s"_s}, {u"Feu"_s, u"secours"_s}}},
                               NavChartFeature{QUuid::createUuid(), u"zone de mouillage"_s, std::nullopt, {}}});
    // The features are cleared by the sheet's closed handler, so the model empties on closing and
    // not on a particular button.
    QQuickItem *root = openSheet("NavChartInspector { id: sheet; features: scene.model.chartFeatures\n"
                                 " onClosed: scene.model.clearChartFeatures() }");
    ASSERT_NE(root, nullptr);
    // the list lays its delegates out as the window renders
    m_scene.screenshot(kLayersShot, u"inspector"_s);
    EXPECT_EQ(m_scene.text(u"chartFeatureTitle_1"_s), u"zone de mouillage"_s) << "not upper-cased";
    EXPECT_EQ(item(u"chartFeatureSubtitle_1"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"chartFeatureSubtitle_0"_s), u"BOYCAR · Balisage"_s);
    // The name ends in the feature's index and then the row's, both from 0: 0_2 is the first
    // feature's third row, the second "Feu".
    EXPECT_EQ(m_scene.text(u"rowValue"_s, item(u"chartFeatureRow_0_2"_s)), u"secours"_s) << "same labels both kept";
    click(u"sheetOK"_s);
    EXPECT_TRUE(m_model->chartFeatures().empty());
}

TEST_P(NavLayersViewTest, BusyRailIconPulsesOnlyWhileShown)
{
    ThemeStore::shared().setReduceMotion(false); // the scene reduces motion for its pictures
    QQuickItem *root = m_scene.open("import QtQuick\nimport PelorinLink.Navigation\n"
                                    "Item { visible: false\n NavRailIcon { systemImage: \"wind\"; busy: true } }",
                                    {60, 60});
    ASSERT_NE(root, nullptr);
    // The pulse is an animation and not a visual item, so it is looked up as a plain QObject under
    // the root.
    auto *pulse = root->findChild<QObject *>(u"busyPulse"_s);
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->property("running").toBool()) << "a hidden rail (another module shown) draws no frames";
    // The icon itself is not touched: it becomes visible through its parent, and the pulse has to
    // follow that.
    root->setVisible(true);
    EXPECT_TRUE(pulse->property("running").toBool());
}

INSTANTIATE_TEST_SUITE_P(Themes, NavLayersViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
