// The weather panel: its status lines, rows and field order as tables, its presenter acting on a
// navigation model, and the panel offscreen in the three themes (full catalogue, failed
// catalogue), with screenshots in the build folder for a person to check.
#include "WeatherViewScene.h"

#include "Core/Fmt.h"
#include "Design/Theme.h"
#include "Navigation/WeatherPanel.h"

#include "Support/ThemedScene.h"

#include <QtCore/QSet>
#include <QtQuick/QQuickItem>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets the id and a name made from it in capitals, and leaves the rest at its defaults, so each
// case changes exactly the properties it is about.
NavWeatherModel panelModel(const QString &id)
{
    NavWeatherModel model;
    model.id = id;
    model.name = id.toUpper();
    return model;
}

// --- rules ---

struct ModelDetailCase
{
    std::string name;
    // Applied to a freshly built model in each case, so no edit carries over into the next one.
    std::function<void(NavWeatherModel &)> edit;
    // May hold the marker %RUN, which the test replaces with the formatted run time before it
    // compares.
    QString detail;
    bool warns;
};

class WeatherModelDetailTest : public ::testing::TestWithParam<ModelDetailCase>
{
};

TEST_P(WeatherModelDetailTest, PartsInOrderJoinedWithMiddleDots)
{
    NavWeatherModel model = panelModel(u"m"_s);
    GetParam().edit(model);
    // The single model is also the chosen one and no model is reported as shown, so neither
    // selection nor coverage adds anything to the detail under test.
    const std::vector<WeatherModelRow> rows = WeatherPanelRules::rows({model}, std::nullopt, u"m"_s);
    ASSERT_EQ(rows.size(), 1U);
    // the run time is the formatter's, in this computer's time zone
    EXPECT_EQ(rows[0].detail, QString(GetParam().detail).replace(u"%RUN"_s, Fmt::forecast(qint64(WeatherViews::kRunMs))));
    EXPECT_EQ(rows[0].detailWarns, GetParam().warns);
}

// The table fixes two rules. A flag that is present but harmless, such as late set to false, adds
// no text, just like a flag that is absent. Late and degraded turn the warning on, while
// unavailable adds its word without a warning; in every_part the warning therefore comes from the
// first two.
INSTANTIATE_TEST_SUITE_P(
    Models, WeatherModelDetailTest,
    ::testing::Values(
        ModelDetailCase{"nothing", [](NavWeatherModel &) {}, QString(), false},
        ModelDetailCase{"provider", [](NavWeatherModel &m) { m.provider = u"NOAA"_s; }, u"NOAA"_s, false},
        ModelDetailCase{"provider_run_late",
                        [](NavWeatherModel &m) {
                            m.provider = u"NOAA"_s;
                            m.runAt = WeatherViews::kRunMs;
                            m.late = true;
                        },
                        u"NOAA · run %RUN · en retard"_s, true},
        ModelDetailCase{"flags_false_stay_muted",
                        [](NavWeatherModel &m) {
                            m.late = false;
                            m.degraded = false;
                            m.available = true;
                        },
                        QString(), false},
        ModelDetailCase{"degraded", [](NavWeatherModel &m) { m.degraded = true; }, u"mise à jour en échec"_s, true},
        ModelDetailCase{"unavailable_is_not_a_warning", [](NavWeatherModel &m) { m.available = false; },
                        u"indisponible"_s, false},
        ModelDetailCase{"every_part",
                        [](NavWeatherModel &m) {
                            m.provider = u"DWD"_s;
                            m.runAt = WeatherViews::kRunMs;
                            m.late = true;
                            m.degraded = true;
                            m.available = false;
                        },
                        u"DWD · run %RUN · en retard · mise à jour en échec · indisponible"_s, true}),
    [](const auto &info) { return info.param.name; });

struct ModelRowsCase
{
    std::string name;
    // The model actually drawn, which can differ from the chosen one; absent when nothing is
    // drawn.
    std::optional<QString> shown;
    QString chosen;
    /** Per row a, b, c: "s" selected, "d" drawn instead, "-" neither. */
    std::string marks;
};

class WeatherModelRowsTest : public ::testing::TestWithParam<ModelRowsCase>
{
};

TEST_P(WeatherModelRowsTest, SelectionMarkAndCoverageWarning)
{
    const std::vector<NavWeatherModel> choices{panelModel(u"a"_s), panelModel(u"b"_s), panelModel(u"c"_s)};
    std::optional<NavWeatherModel> shown;
    if (GetParam().shown)
        shown = panelModel(*GetParam().shown);
    std::string marks;
    // Folds the two flags of a row into one character. A row both selected and drawn instead would
    // give '!', which no case expects, so that combination always fails the test.
    for (const WeatherModelRow &row : WeatherPanelRules::rows(choices, shown, GetParam().chosen))
        marks += row.selected ? (row.drawnInstead ? '!' : 's') : (row.drawnInstead ? 'd' : '-');
    EXPECT_EQ(marks, GetParam().marks);
}

// In chosen_does_not_cover the user chose a but c is drawn, so a keeps its selection mark and c is
// flagged as drawn instead, giving "s-d". When the choice matches no row, the drawn row is still
// flagged. When nothing is drawn, no row is flagged and the choice keeps its mark.
INSTANTIATE_TEST_SUITE_P(Choices, WeatherModelRowsTest,
                         ::testing::Values(ModelRowsCase{"chosen_is_shown", u"b"_s, u"b"_s, "-s-"},
                                           ModelRowsCase{"chosen_does_not_cover", u"c"_s, u"a"_s, "s-d"},
                                           ModelRowsCase{"chosen_matches_none", u"a"_s, u"zz"_s, "d--"},
                                           ModelRowsCase{"nothing_shown", std::nullopt, u"a"_s, "s--"}),
                         [](const auto &info) { return info.param.name; });

TEST(WeatherPanelRulesTest, OnlyAnUnavailableModelIsDisabled)
{
    // Availability is left unset here, which must count as available: a row is disabled by an
    // explicit false, not by missing information.
    NavWeatherModel absent = panelModel(u"a"_s);
    NavWeatherModel yes = panelModel(u"b"_s);
    yes.available = true;
    NavWeatherModel no = panelModel(u"c"_s);
    no.available = false;
    const std::vector<WeatherModelRow> rows = WeatherPanelRules::rows({absent, yes, no}, std::nullopt, QString());
    EXPECT_TRUE(rows[0].enabled);
    EXPECT_TRUE(rows[1].enabled);
    EXPECT_FALSE(rows[2].enabled);
}

struct FieldOrderCase
{
    std::string name;
    std::vector<NavWeatherField> shown;
    NavWeatherField chosen;
    std::vector<NavWeatherField> after;
};

class WeatherFieldOrderTest : public ::testing::TestWithParam<FieldOrderCase>
{
};

TEST_P(WeatherFieldOrderTest, ChosenFieldLeadsTheOthersKeepTheirOrder)
{
    // Vectors compare element by element, so this checks both the order and that the chosen field
    // does not appear twice.
    EXPECT_EQ(WeatherPanelRules::fieldsChoosing(GetParam().shown, GetParam().chosen), GetParam().after);
}

using WF = NavWeatherField::Case;
// The chosen field is taken out of its old place and put in front. With wind, gust, swell and
// swell chosen, the result is swell, wind, gust. A field that was not shown is added in front, and
// the others move back one place without any being dropped.
INSTANTIATE_TEST_SUITE_P(
    Fields, WeatherFieldOrderTest,
    ::testing::Values(FieldOrderCase{"second_moves_up", {WF::Wind, WF::Waves}, WF::Waves, {WF::Waves, WF::Wind}},
                      FieldOrderCase{"first_stays", {WF::Wind, WF::Gust}, WF::Wind, {WF::Wind, WF::Gust}},
                      FieldOrderCase{"none_shown", {}, WF::Gust, {WF::Gust}},
                      FieldOrderCase{"new_field_leads", {WF::Wind, WF::Swell}, WF::Current, {WF::Current, WF::Wind, WF::Swell}},
                      FieldOrderCase{"last_moves_up",
                                     {WF::Wind, WF::Gust, WF::Swell},
                                     WF::Swell,
                                     {WF::Swell, WF::Wind, WF::Gust}}),
    [](const auto &info) { return info.param.name; });

TEST(WeatherPanelRulesTest, FieldMenuMnemonicsAreDistinct)
{
    QSet<QString> keys;
    for (const NavWeatherField field : NavWeatherField::allCases()) {
        const QString text = WeatherPanelRules::fieldMenuText(field);
        // Without the ampersand the menu text must be exactly the label, so the mnemonic has to be
        // a letter of the label itself.
        EXPECT_EQ(QString(text).remove(u'&'), field.label());
        const qsizetype at = text.indexOf(u'&');
        // Stops the test if there is no mnemonic, since the next line would otherwise take the
        // first letter of the text as the key.
        ASSERT_GE(at, 0) << qPrintable(text);
        // Lowercased because menu keys ignore case: an upper and a lower case form of one letter
        // would clash.
        keys.insert(text.mid(at + 1, 1).toLower());
    }
    // A set drops duplicates, so two fields sharing a key would leave fewer than five entries.
    EXPECT_EQ(keys.size(), 5);
}

// --- the presenter over a model ---

class WeatherPanelPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.load();
        panel.setModel(rig.model.get());
    }
    NavigationModel &model() { return *rig.model; }
    [[nodiscard]] QStringList rowIds() const
    {
        QStringList ids;
        for (const WeatherModelRow &row : panel.rows())
            ids.append(row.id);
        return ids;
    }

    // Declared before the panel so that it is destroyed after it: the panel is given a pointer to
    // the model the rig owns.
    WeatherViews::WeatherModelRig rig;
    WeatherPanelModel panel;
};

TEST_F(WeatherPanelPresenterTest, EmptyFieldsOfferTheWindModels)
{
    // With no field shown the panel still needs a field to list models for, and wind is the one it
    // falls back on.
    model().setWeatherFields({});
    EXPECT_EQ(panel.field(), u"wind"_s);
    EXPECT_EQ(rowIds(), (QStringList{u"arome"_s, u"gfs"_s, u"icon"_s}));
}

TEST_F(WeatherPanelPresenterTest, ChoosingAFieldPutsItFirstAndTurnsTheLayerOn)
{
    model().setWeatherFields({NavWeatherField::Case::Wind, NavWeatherField::Case::Waves});
    // The layer is switched off first so that the later check proves chooseField turned it on.
    model().setShowWeather(false);
    panel.chooseField(u"waves"_s);
    EXPECT_EQ(model().weatherFieldIds(), (QStringList{u"waves"_s, u"wind"_s}));
    EXPECT_TRUE(model().showWeather());
    // The rows follow the leading field: with waves in front, the wind models give way to the
    // marine one.
    EXPECT_EQ(rowIds(), QStringList{u"mfwam"_s});
    panel.chooseField(u"fog"_s);
    EXPECT_EQ(model().weatherFieldIds(), (QStringList{u"waves"_s, u"wind"_s})) << "an unknown field changes nothing";
}

TEST_F(WeatherPanelPresenterTest, MarineAndWindChoicesAreKeptApart)
{
    // Kept before any marine choice is made, to show below that choosing a wave model leaves it
    // alone.
    const QString windChoice = model().selectedModelId();
    panel.chooseField(u"waves"_s);
    panel.chooseModel(u"mfwam"_s);
    EXPECT_EQ(model().selectedMarineModelId(), u"mfwam"_s);
    EXPECT_EQ(model().selectedModelId(), windChoice);
    // Gust shares the wind choice, so going back to a wind field and choosing there must change
    // selectedModelId and leave the marine choice as it was.
    panel.chooseField(u"gust"_s);
    panel.chooseModel(u"gfs"_s);
    EXPECT_EQ(model().selectedModelId(), u"gfs"_s);
    EXPECT_EQ(model().selectedMarineModelId(), u"mfwam"_s);
}

TEST_F(WeatherPanelPresenterTest, RenderingWritesTheModel)
{
    panel.chooseVectorMode(u"barbs"_s);
    EXPECT_EQ(model().vectorModeId(), u"barbs"_s);
    EXPECT_EQ(panel.vectorMode(), u"barbs"_s);
    // An unknown mode is ignored rather than reset to a default, so barbs stays in force.
    panel.chooseVectorMode(u"smoke"_s);
    EXPECT_EQ(panel.vectorMode(), u"barbs"_s);
}

// --- the view ---

const QByteArray kPanelScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Navigation
Rectangle {
    property var navModel: null
    color: Theme.palette.panel
    WeatherPanel {
        x: 16
        y: 16
        width: parent.width - 32
        model: navModel
    }
}
)";

// Runs each view test once per theme. The rig is declared before the scene, so the model outlives
// the items bound to it even when a test stops early.
class WeatherPanelViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        // The scene is closed before the theme set up by SetUp is taken down, so no open item is
        // left during the teardown.
        scene.close();
        scene.tearDown();
    }
    QQuickItem *open()
    {
        // The model is passed as a plain QObject pointer, the form the scene's navModel property
        // hands on to the panel. The panel itself gets 320 of the 352 pixels, after a margin of 16
        // on each side.
        return scene.open(kPanelScene, QSize(352, 560), {{u"navModel"_s, QVariant::fromValue<QObject *>(rig.model.get())}});
    }

    WeatherViews::WeatherModelRig rig;
    TestQuick::ThemedScene scene;
};

TEST_P(WeatherPanelViewTest, FullCatalogueChoicesAndRendering)
{
    rig.load();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(scene.item(u"catalogErrorBanner"_s), nullptr);
    EXPECT_EQ(scene.item(u"noModelText"_s), nullptr);
    EXPECT_EQ(scene.text(u"fieldPickerLabel"_s), u"Vent"_s);
    QQuickItem *arome = scene.item(u"modelRow_arome"_s);
    QQuickItem *icon = scene.item(u"modelRow_icon"_s);
    ASSERT_TRUE(arome && icon);
    // The search starts from the arome row, since each row has an item with this same name.
    EXPECT_EQ(scene.text(u"selectionMark"_s, arome), Theme::shared().symbolGlyph(u"largecircle.fill.circle"_s));
    EXPECT_FALSE(icon->isEnabled()) << "an unavailable model cannot be chosen";
    EXPECT_EQ(scene.item(u"modelDetail"_s, arome)->property("color").value<QColor>(), Theme::shared().palette().warn);
    EXPECT_NE(scene.item(u"meteogramSection"_s), nullptr) << "the point forecast closes the panel";
    scene.screenshot(u"navweather"_s, u"panel-full"_s);

    scene.click(scene.item(u"modelRow_gfs"_s));
    EXPECT_EQ(rig.model->selectedModelId(), u"gfs"_s);
    // The row is looked up again after the click instead of reusing an earlier pointer, because
    // the rows may have been rebuilt by the change.
    EXPECT_EQ(scene.text(u"selectionMark"_s, scene.item(u"modelRow_gfs"_s)),
              Theme::shared().symbolGlyph(u"largecircle.fill.circle"_s));

    // the chosen model matches no offered one: the one drawn carries the warning
    rig.model->setSelectedModelId(u"retired"_s);
    EXPECT_NE(scene.item(u"drawnInsteadText"_s, scene.item(u"modelRow_arome"_s)), nullptr);
    scene.screenshot(u"navweather"_s, u"panel-drawn-instead"_s);

    scene.click(scene.item(u"fieldPicker"_s));
    // Lets the menu finish opening, so that the click on its entry lands on an item already in
    // place.
    scene.settle();
    scene.click(scene.item(u"fieldItem_waves"_s));
    EXPECT_EQ(rig.model->weatherFieldIds().value(0), u"waves"_s);
    EXPECT_EQ(scene.text(u"fieldPickerLabel"_s), u"Vagues"_s);
    EXPECT_NE(scene.item(u"modelRow_mfwam"_s), nullptr);
    EXPECT_EQ(scene.item(u"modelRow_arome"_s), nullptr);

    QQuickItem *picker = scene.item(u"vectorModePicker"_s);
    ASSERT_NE(picker, nullptr);
    // The click goes to the window, so the middle of the picker is mapped to scene coordinates.
    // That point falls on the barbs choice.
    const QPointF barbs = picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2));
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, barbs.toPoint());
    TestAsync::spin();
    EXPECT_EQ(rig.model->vectorModeId(), u"barbs"_s);
}

TEST_P(WeatherPanelViewTest, FailedCatalogueShowsTheBannerAndNoModel)
{
    // Removing the catalogue before the load makes the load fail, and the failure text held by the
    // rig is what the banner must show.
    rig.catalog.reset();
    rig.load();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(scene.item(u"catalogErrorBanner"_s)->property("message").toString(), rig.failure);
    EXPECT_NE(scene.item(u"noModelText"_s), nullptr);
    // The choice of rendering does not depend on the catalogue, so it stays on offer when no model
    // can be listed.
    EXPECT_NE(scene.item(u"vectorModePicker"_s), nullptr);
    scene.screenshot(u"navweather"_s, u"panel-error"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherPanelViewTest, TestQuick::kThemes, TestQuick::themeName);

TEST(WeatherPanelNoModelTest, OffersNothingWithoutAModel)
{
    // No rig is built in this test, so the virtual clock is installed by hand, and it is declared
    // first so that it outlives the scene.
    TestAsync::VirtualTime time;
    TestQuick::ThemedScene scene;
    scene.setUp(ThemeStore::Preference::Light);
    // No property is passed, so navModel keeps its null default and the panel has to work without
    // a model.
    ASSERT_NE(scene.open(kPanelScene, QSize(352, 400)), nullptr);
    EXPECT_EQ(scene.text(u"fieldPickerLabel"_s), u"Vent"_s);
    EXPECT_NE(scene.item(u"noModelText"_s), nullptr);
    // Having no model is not a failure of the catalogue: the empty text appears but the error
    // banner does not.
    EXPECT_EQ(scene.item(u"catalogErrorBanner"_s), nullptr);
    scene.close();
    scene.tearDown();
}

} // namespace
