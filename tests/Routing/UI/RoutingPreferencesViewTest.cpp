// The preference sheet offscreen over a real routing store, on each page, in the three themes,
// narrow and wide: its title and "Fermer", the page's blocks, a sail typed past its range, a
// polar cell typed and the diagram picked, the model cards' columns; no stock control look.
#include "Routing/UI/RoutingPreferences.h"

#include "../Store/RoutingModelHarness.h"

#include "Design/Theme.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The scene stands in for the sheet's host. A test opens a page by writing its name to `page`,
// through the initial properties or later on the root item, and `sheet` follows by binding. When
// the sheet asks to close, the handler counts the request and clears `page`. It writes to the
// scene's own property and not to `sheet`, so the binding survives and another page can be opened
// in the same window.
const QByteArray kSheetScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    property QtObject store
    property string page
    property int dismissals: 0
    color: Theme.palette.canvas

    RoutingPreferencesView {
        objectName: "sheet"
        model: scene.store
        sheet: scene.page
        onDismissed: {
            scene.dismissals += 1;
            scene.page = "";
        }
    }
}
)";

struct SheetCase
{
    // Becomes the suffix of the test's name, so it must be unique in kSheetCases and hold only
    // letters, digits and underscores. The theme's own name would not do, as two widths share it.
    std::string name;
    TestQuick::ThemeCase theme;
    QSize room;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name where
    // it would otherwise dump the bytes of the struct.
    friend void PrintTo(const SheetCase &c, std::ostream *os) { *os << c.name; }
};

// Collects in `stock` the base URL of items whose QML context comes from Qt Quick Controls,
// walking the visual tree depth first. The list is shared by the whole recursion, so the caller
// must start with an empty one.
bool stockUnder(QQuickItem *item, QStringList &stock)
{
    // qmlContext gives null for an item created outside QML; such an item is passed over, but its
    // children are still walked.
    if (const QQmlContext *context = qmlContext(item)) {
        const QString url = context->baseUrl().toString();
        if (url.contains(u"/QtQuick/Controls/"_s))
            stock.append(url);
    }
    for (QQuickItem *child : item->childItems())
        stockUnder(child, stock);
    // The answer is read from the shared list and not from the recursive calls, whose results are
    // dropped: one hit anywhere below makes the outermost call return false.
    return stock.isEmpty();
}

// Rows follow the three wind speeds and columns the three angles, so `cell_1_2` is 12 kn at 135°,
// a speed of 6. The last row is one value short on purpose: `cell_2_2` has no value behind it, and
// two tests rely on that gap.
RtBoatPolarMetadata viewBoat()
{
    RtBoatPolarMetadata boat;
    boat.id = u"cruiser_40ft"_s;
    boat.name = u"Croiseur 40 pieds"_s;
    boat.twsKn = std::vector<double>{6, 12, 20};
    boat.twaDeg = std::vector<double>{45, 90, 135};
    boat.speeds = RoutingUserPresets::PolarMatrix{{3, 4, 3.5}, {5, 7, 6}, {6, 8.5}};
    return boat;
}

// Runs each test once per SheetCase. The base fixture supplies `model`, which the tests prepare
// before openSheet and read back after typing or clicking, so both directions between store and
// sheet are exercised.
class PreferencesViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<SheetCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().theme.preference);
        model->loadPresets();
        // Set after the presets are loaded, so that the tests know the boat list exactly: one boat
        // with a known matrix.
        model->boats.set({viewBoat()});
    }
    void TearDown() override
    {
        // The window is closed while the model is still alive, because the scene holds a plain
        // pointer to it.
        m_scene.close();
        m_scene.tearDown();
    }
    // The cases are 420 and 1200 wide, well to either side of this limit.
    [[nodiscard]] bool wide() const { return GetParam().room.width() > 800; }

    // Opens the scene with the page already named, draws one frame and returns the page's item, or
    // null when the text names no page. m_root is set in both cases, so a test can still write
    // another page on the scene after a null.
    QQuickItem *openSheet(const QString &page)
    {
        m_root = m_scene.open(kSheetScene, GetParam().room,
                              {{u"store"_s, QVariant::fromValue<QObject *>(model.get())}, {u"page"_s, page}});
        (void)m_scene.grab();
        return m_root ? m_scene.item(u"sheetPage"_s) : nullptr;
    }
    // The width goes into the picture's name, otherwise the narrow and wide runs of one theme
    // would ask for the same view.
    void shot(const QString &view) { m_scene.screenshot(u"routing-preferences"_s, view + (wide() ? u"-wide"_s : u"-narrow"_s)); }
    /** Scrolls the sheet's column until `target` is in view, as the user would. */
    void scrollTo(QQuickItem *target)
    {
        (void)m_scene.grab();
        QQuickItem *scroller = anyItem(u"sheetScroller"_s);
        if (!scroller || !target)
            return;
        // A Flickable moves its contentItem, so a position measured inside that item does not
        // depend on how far the column is scrolled at the moment.
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        // A target outside the scrolled column is left where it is, which lets press serve the
        // fixed header buttons too.
        if (!content || !content->isAncestorOf(target))
            return;
        const double top = target->mapToItem(content, QPointF(0, 0)).y();
        // The furthest the column can scroll. The floor of 0 covers content shorter than the view
        // and keeps the bounds of the clamp below in order, which std::clamp requires.
        const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        // Leaves 40 pixels above the target where the ends allow it. With `most` at 300, a target
        // at 200 scrolls to 160, one at 20 stays at 0 and one at 500 stops at 300.
        scroller->setProperty("contentY", std::clamp(top - 40, 0.0, most));
        (void)m_scene.grab();
    }
    // An ASSERT returns from this helper alone: when the target is missing the failure is
    // recorded, but the calling test goes on with its next line.
    void press(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        scrollTo(target);
        m_scene.click(target);
        TestAsync::spin();
    }
    /** Types `text` over the field's content and commits it with Return. */
    void typeInto(QQuickItem *input, const QString &text)
    {
        ASSERT_NE(input, nullptr);
        scrollTo(input);
        // Key events go to the window's focused item, so the field must have the focus before the
        // first key.
        input->forceActiveFocus();
        // Selects the old text, so that the first key replaces it. Without this the new digits
        // would be added to the old ones.
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        // toLatin1 gives 0 for a character outside Latin-1, so `text` must keep to digits, commas
        // and plain letters.
        for (const QChar key : text)
            QTest::keyClick(m_scene.window(), key.toLatin1());
        QTest::keyClick(m_scene.window(), Qt::Key_Return);
        TestAsync::spin();
    }
    /** A number field's input inside the item named `holder`. */
    QQuickItem *input(const QString &holder, QQuickItem *under = nullptr)
    {
        // Every number field names its inner input alike, so the holder has to be found first and
        // the input looked up inside it. Null comes back when either is not found.
        QQuickItem *box = m_scene.item(holder, under);
        return box ? m_scene.item(u"numberInput"_s, box) : nullptr;
    }
    /** An item named `name`, shown or not. */
    [[nodiscard]] QQuickItem *anyItem(const QString &name) const
    {
        return TestQuick::findItem(m_scene.window()->contentItem(), name, false);
    }
    void expectNoStockControl()
    {
        // A fresh list for each call, since stockUnder answers for whatever the list already
        // holds.
        QStringList stock;
        EXPECT_TRUE(stockUnder(m_scene.window()->contentItem(), stock)) << qPrintable(stock.join(u", "_s));
    }
    [[nodiscard]] PLPalette palette() const { return PLPalette::resolve(GetParam().theme.theme); }

    TestQuick::ThemedScene m_scene;
    // The scene's root from the last openSheet, null before it; `page` and `dismissals` are read
    // and written through it.
    QQuickItem *m_root = nullptr;
};

// Page names are matched exactly: "Sails" with a capital opens nothing, where "sails" opens the
// page in the next test. Writing a valid name to the living scene must then bring the sheet up
// without reopening the window.
TEST_P(PreferencesViewTest, ATextThatNamesNoPageOpensNothing)
{
    EXPECT_EQ(openSheet(u"Sails"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"sheetTitle"_s), nullptr);
    m_root->setProperty("page", u"weatherModels"_s);
    (void)m_scene.grab();
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Modèles météo affichés"_s);
}

TEST_P(PreferencesViewTest, TheSailsPageEditsThePlanAndFermerCloses)
{
    ASSERT_NE(openSheet(u"sails"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Configuration des voiles"_s);
    // Both blocks exist whether the switch is on or off and differ by visibility, so they are
    // fetched with anyItem and then asked whether they are visible.
    EXPECT_TRUE(anyItem(u"sailsOffHint"_s)->isVisible());
    EXPECT_FALSE(anyItem(u"sailCards"_s)->isVisible());
    shot(u"sails-off"_s);

    press(m_scene.item(u"sailsSwitch"_s));
    EXPECT_TRUE(model->settings().sailConfigurationEnabled);
    (void)m_scene.grab();
    EXPECT_FALSE(anyItem(u"sailsOffHint"_s)->isVisible());
    ASSERT_NE(m_scene.item(u"sail_genoa"_s), nullptr);
    typeInto(input(u"minTwa"_s, m_scene.item(u"sail_genoa"_s)), u"150"_s);
    // Typing 150 as the lower angle leaves both ends at 150: the upper end gives way, so the range
    // shrinks to one angle and is not left inverted.
    EXPECT_EQ(model->settings().sails[0].minTwaDeg, 150);
    EXPECT_EQ(model->settings().sails[0].maxTwaDeg, 150);
    // The upper angle was not typed, so its field shows 150 only if the sheet reads the store's
    // corrected value back.
    EXPECT_EQ(input(u"maxTwa"_s, m_scene.item(u"sail_genoa"_s))->property("text").toString(), u"150"_s);
    // a name typed key by key keeps its field and its focus, cut at 40 characters
    QQuickItem *name = m_scene.item(u"textInput"_s, m_scene.item(u"sail_genoa"_s));
    ASSERT_NE(name, nullptr);
    // Done by hand and not with typeInto, which ends with Return: the name has to reach the store
    // while it is being typed.
    name->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
    // Five keys more than the field accepts, to see both the store and the field stop at 40.
    for (int i = 0; i < 45; ++i)
        QTest::keyClick(m_scene.window(), 'g');
    TestAsync::spin();
    // Each key changes the plan. Were the sail's card rebuilt on such a change, the field would
    // lose the focus and the remaining keys would go astray.
    EXPECT_TRUE(name->hasActiveFocus());
    EXPECT_EQ(model->settings().sails[0].name, QString(40, u'g'));
    EXPECT_EQ(name->property("text").toString(), QString(40, u'g'));
    press(m_scene.item(u"addSailButton"_s));
    // An ASSERT, because index 4 is read next. The new sail's name carries its place counted from
    // one: four sails before it give "5".
    ASSERT_EQ(model->settings().sails.size(), 5u);
    EXPECT_EQ(model->settings().sails[4].name, u"Nouvelle voile 5"_s);
    (void)m_scene.grab();
    shot(u"sails-on"_s);
    // the page is longer than the sheet: it scrolls, the title and "Fermer" stay in place
    QQuickItem *scroller = anyItem(u"sheetScroller"_s);
    // Needed by the scroll check below: if the content fitted, `contentY` could only be 0.
    EXPECT_GT(scroller->property("contentHeight").toDouble(), scroller->height());
    scrollTo(m_scene.item(u"addSailButton"_s));
    EXPECT_GT(scroller->property("contentY").toDouble(), 0);
    EXPECT_TRUE(m_scene.item(u"sheetCloseButton"_s)->isVisible());
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Configuration des voiles"_s);
    // The button is looked up inside the card of the sail to remove, since its name does not say
    // which sail it deletes.
    press(m_scene.item(u"deleteSailButton"_s, m_scene.item(u"sail_solent"_s)));
    EXPECT_EQ(model->settings().sails.size(), 4u);
    expectNoStockControl();

    press(m_scene.item(u"sheetCloseButton"_s));
    // Exactly one request to close; the scene's handler answered it by clearing `page`, which the
    // next line checks.
    EXPECT_EQ(m_root->property("dismissals").toInt(), 1);
    EXPECT_EQ(m_root->property("page").toString(), QString());
    EXPECT_TRUE(model->settings().sailConfigurationEnabled) << "closing keeps every edit";
}

TEST_P(PreferencesViewTest, ThePolarPageEditsACellAndPicksOnTheDiagram)
{
    // The settings are copied, changed in one flag and written back whole, so the other presets
    // stay as loaded.
    RoutingUserPresets presets = model->settings();
    presets.customPolarEnabled = true;
    model->setSettings(presets);
    ASSERT_NE(openSheet(u"polar"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Polaire personnalisée"_s);
    EXPECT_EQ(m_scene.text(u"polarBoatLine"_s), u"Croiseur 40 pieds · vitesses en nœuds selon le TWS et le TWA."_s);
    QQuickItem *box = m_scene.item(u"polarDiagramBox"_s);
    ASSERT_NE(box, nullptr);
    // side by side (300 × 480) in the wide sheet, stacked (full width, 420 high) in the narrow one
    EXPECT_EQ(box->height(), wide() ? 480 : 420);
    if (wide())
        EXPECT_EQ(box->width(), 300);
    else
        EXPECT_GT(box->width(), 300);
    // The last row holds two speeds, so column 2 is missing there; the field shows zero and the
    // next line checks that it is disabled.
    EXPECT_EQ(input(u"cell_2_2"_s)->property("text").toString(), u"0,0"_s) << "a cell the matrix lacks";
    EXPECT_FALSE(anyItem(u"cell_2_2"_s)->isEnabled());
    // The comma is read as the decimal sign. One edited cell stores the boat's whole matrix as its
    // custom polar, and the short last row must stay short and not be padded with a zero.
    typeInto(input(u"cell_1_2"_s), u"7,5"_s);
    EXPECT_EQ(model->settings().customPolarSpeeds.at(u"cruiser_40ft"_s),
              (RoutingUserPresets::PolarMatrix{{3, 4, 3.5}, {5, 7, 7.5}, {6, 8.5}}));
    typeInto(input(u"cell_0_0"_s), u"abc"_s);
    // Text that is no number changes nothing in the store, and the field goes back to the stored
    // 3, shown with one decimal.
    EXPECT_EQ(model->settings().customPolarSpeeds.at(u"cruiser_40ft"_s)[0][0], 3);
    EXPECT_EQ(input(u"cell_0_0"_s)->property("text").toString(), u"3,0"_s);
    typeInto(input(u"cell_0_1"_s), u"55"_s);
    // A speed above the limit is brought down to 40 and not refused, and the field shows the
    // corrected figure.
    EXPECT_EQ(input(u"cell_0_1"_s)->property("text").toString(), u"40,0"_s);

    QQuickItem *diagram = m_scene.item(u"polarDiagram"_s);
    ASSERT_NE(diagram, nullptr);
    (void)m_scene.grab();
    // A point at mid-height, a quarter of the height plus 22 pixels from the left edge: (122, 200)
    // in a diagram 400 high. It is worked out from the item's size because the diagram differs
    // between the two layouts, and mapped to the scene because mouseClick takes window
    // coordinates.
    const QPointF beam = diagram->mapToScene(QPointF(22 + diagram->height() / 4, diagram->height() / 2));
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, beam.toPoint());
    TestAsync::spin();
    EXPECT_TRUE(diagram->property("readout").toString().startsWith(u"TWS "_s)) << qPrintable(diagram->property("readout").toString());
    EXPECT_TRUE(anyItem(u"polarReadout"_s)->isVisible());
    shot(u"polar"_s);
    expectNoStockControl();

    press(m_scene.item(u"restorePolarButton"_s));
    // Restoring erases the boat's entry altogether; it does not store a copy of the boat's own
    // matrix.
    EXPECT_EQ(model->settings().customPolarSpeeds.count(u"cruiser_40ft"_s), 0u);
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    TestAsync::spin();
    EXPECT_EQ(m_root->property("page").toString(), QString()) << "Escape closes the sheet";
}

// Here no Return is pressed: leaving a cell with Tab has to store it. The walk goes along a row,
// on to the next row, and past the cell that has no value.
TEST_P(PreferencesViewTest, TabWalksThePolarCellsAndKeepsWhatWasTyped)
{
    RoutingUserPresets presets = model->settings();
    presets.customPolarEnabled = true;
    model->setSettings(presets);
    ASSERT_NE(openSheet(u"polar"_s), nullptr);
    QQuickItem *first = input(u"cell_0_0"_s);
    ASSERT_NE(first, nullptr);
    scrollTo(first);
    first->forceActiveFocus();
    // Types wherever the focus is and sets none itself, so the second and third calls land in the
    // right cell only if the Tab before them moved there.
    auto typeAndTab = [&](const char *text) {
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        for (const char *key = text; *key; ++key)
            QTest::keyClick(m_scene.window(), *key);
        QTest::keyClick(m_scene.window(), Qt::Key_Tab);
        TestAsync::spin();
    };
    typeAndTab("4,2");
    EXPECT_TRUE(input(u"cell_0_1"_s)->hasActiveFocus()) << "Tab goes to the next cell of the row";
    typeAndTab("5");
    EXPECT_TRUE(input(u"cell_0_2"_s)->hasActiveFocus());
    typeAndTab("3,7");
    EXPECT_TRUE(input(u"cell_1_0"_s)->hasActiveFocus()) << "then to the next row";
    // Jumps over two cells, which therefore keep 5 and 7 in the matrix checked at the end.
    input(u"cell_1_2"_s)->forceActiveFocus();
    typeAndTab("7");
    EXPECT_TRUE(input(u"cell_2_0"_s)->hasActiveFocus());
    // The last cell that has a value. Nothing is typed before Tab, so its 8.5 must survive being
    // entered and left.
    input(u"cell_2_1"_s)->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_Tab);
    TestAsync::spin();
    EXPECT_FALSE(input(u"cell_2_2"_s)->hasActiveFocus()) << "a cell the matrix lacks takes no focus";
    EXPECT_FALSE(m_scene.item(u"sheetCloseButton"_s)->hasActiveFocus());
    // Row 0 took 4,2, 5 and 3,7; row 1 changed only its last cell, from 6 to 7; row 2 is as it
    // was. A value stored in the wrong cell during the walk would show here.
    EXPECT_EQ(model->settings().customPolarSpeeds.at(u"cruiser_40ft"_s),
              (RoutingUserPresets::PolarMatrix{{4.2, 5, 3.7}, {5, 7, 7}, {6, 8.5}}));
    EXPECT_EQ(m_root->property("dismissals").toInt(), 0);
}

TEST_P(PreferencesViewTest, TheTwsLabelsStayInViewWhenTheSpeedsScrollSideways)
{
    RtBoatPolarMetadata boat = viewBoat();
    boat.twaDeg = std::vector<double>{40, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
    // Parentheses matter here: they make eleven equal speeds, where braces would make a row of the
    // two numbers 11 and 4.
    boat.speeds = RoutingUserPresets::PolarMatrix{std::vector<double>(11, 4.0), std::vector<double>(11, 6.0),
                                                  std::vector<double>(11, 7.5)};
    model->boats.set({boat});
    RoutingUserPresets presets = model->settings();
    presets.customPolarEnabled = true;
    model->setSettings(presets);
    ASSERT_NE(openSheet(u"polar"_s), nullptr);
    QQuickItem *table = m_scene.item(u"polarTable"_s);
    ASSERT_NE(table, nullptr);
    scrollTo(table);
    // How much of the table lies outside its view, which is also the `contentX` of its right end,
    // used further down.
    const double overflow = table->property("contentWidth").toDouble() - table->width();
    if (wide())
        return; // the whole matrix fits beside its diagram
    ASSERT_GT(overflow, 0) << "eleven angles do not fit the narrow sheet";
    EXPECT_TRUE(anyItem(u"polarTableHorizontalBar"_s)->isVisible()) << "a scroll bar shows there are more columns";
    EXPECT_EQ(anyItem(u"polarTableHorizontalBar"_s)->property("policy").toInt(), 2 /* ScrollBar.AlwaysOn */);
    // At the far right an unpinned label would have left the view on the left side, so this is the
    // position that tells.
    table->setProperty("contentX", overflow);
    (void)m_scene.grab();
    QList<QQuickItem *> labels;
    // A std::function and not `auto`, because the lambda has to call itself by name.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == u"polarPinnedLabel"_s && item->isVisible())
            labels << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(table);
    // One label for each wind speed. The ASSERT also keeps the loop below from passing on an empty
    // list and guards the read of the first label.
    ASSERT_EQ(labels.size(), 3);
    for (QQuickItem *label : labels) {
        const QPointF at = label->mapToItem(table, QPointF(0, 0));
        EXPECT_GE(at.x(), 0);
        EXPECT_LT(at.x() + label->width(), table->width());
    }
    EXPECT_FALSE(labels[0]->property("text").toString().isEmpty());
    shot(u"polar-scrolled"_s);
}

TEST_P(PreferencesViewTest, TheWeatherModelsPageHighlightsTheRecommendations)
{
    // The panel's state and its zone are set before the sheet opens, so the first frame already
    // shows the recommendations.
    model->recommendationsOpen.set(true);
    model->recommendationRegion.set(u"france_atlantique_manche"_s);
    ASSERT_NE(openSheet(u"weatherModels"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Modèles météo affichés"_s);
    EXPECT_EQ(m_scene.text(u"shownCount"_s), u"7 modèles affichés"_s);
    QQuickItem *cards = m_scene.item(u"modelCards"_s);
    // Checked twice: against the grid's own width, where 528 is the first width with two columns,
    // and then against the window, so that both layouts are really met in the suite.
    EXPECT_EQ(cards->property("columns").toInt(), cards->width() < 528 ? 1 : 2);
    EXPECT_EQ(cards->property("columns").toInt() > 1, wide());
    // `border` is a grouped property that holds an object of its own, so its colour and width are
    // read through that object. The card must be on show, as neither lookup is checked for null.
    const auto border = [&](const QString &id) {
        QQuickItem *background = m_scene.item(u"cardBackground"_s, m_scene.item(u"card_"_s + id));
        return std::pair(background->property("border").value<QObject *>()->property("color").value<QColor>(),
                         background->property("border").value<QObject *>()->property("width").toDouble());
    };
    EXPECT_EQ(border(u"arpege"_s), std::pair(palette().warn, 2.0));
    EXPECT_EQ(border(u"icon"_s), std::pair(palette().warn, 2.0));
    EXPECT_EQ(border(u"gfs"_s).second, 1.0);
    EXPECT_EQ(m_scene.text(u"recommendedCount"_s, m_scene.item(u"wavesList"_s)), u"1 modèle recommandé"_s);
    // the zone's "&" is drawn, not taken for a mnemonic
    EXPECT_EQ(m_scene.text(u"regionPicker"_s), u"France Atlantique && Manche"_s);
    // The picker's text doubles the "&"; the label made from it must contain one escaped "&" and
    // no underlined letter.
    const QString drawn = Theme::shared().mnemonicLabel(m_scene.text(u"regionPicker"_s));
    EXPECT_TRUE(drawn.contains(u"&amp;"_s) && !drawn.contains(u"<u>"_s)) << qPrintable(drawn);
    shot(u"weather-models"_s);

    press(m_scene.item(u"card_gfs"_s));
    // A click on a shown model's card hides it: seven become six.
    EXPECT_EQ(model->settings().visibleWeatherModels.size(), 6u);
    press(m_scene.item(u"marine_best_match"_s));
    EXPECT_EQ(model->settings().currentModel, u"best_match"_s);
    press(m_scene.item(u"currentsChip"_s));
    EXPECT_FALSE(model->settings().useCurrents);
    EXPECT_EQ(m_scene.text(u"chipLabel"_s, m_scene.item(u"currentsChip"_s)), u"Courant désactivé"_s);
    press(m_scene.item(u"recommendationsHeader"_s));
    EXPECT_FALSE(model->recommendationsOpen.peek());
    (void)m_scene.grab();
    // The zone is still chosen, but with the panel closed the card returns to the plain border of
    // one pixel.
    EXPECT_EQ(border(u"arpege"_s).second, 1.0) << "closed: no warn border";
    expectNoStockControl();
}

// Each theme appears in a width below the limit of wide() and in one above it. The preference
// drives the application and the palette theme gives the expected colours, so the two must name
// the same theme.
const SheetCase kSheetCases[] = {
    {"light_narrow", {"light", ThemeStore::Preference::Light, PLPalette::Theme::Light}, QSize(420, 900)},
    {"light_wide", {"light", ThemeStore::Preference::Light, PLPalette::Theme::Light}, QSize(1200, 1000)},
    {"dark_narrow", {"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark}, QSize(420, 900)},
    {"dark_wide", {"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark}, QSize(1200, 1000)},
    {"nightRed_narrow", {"nightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}, QSize(420, 900)},
    {"nightRed_wide", {"nightRed", ThemeStore::Preference::NightRed, PLPalette::Theme::NightRed}, QSize(1200, 1000)},
};

INSTANTIATE_TEST_SUITE_P(ThemesAndWidths, PreferencesViewTest, ::testing::ValuesIn(kSheetCases),
                         [](const auto &info) { return info.param.name; });

} // namespace
