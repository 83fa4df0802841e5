// The exclusion zones panel offscreen in the three themes, in one scene each: its list with a
// hidden list and a hidden zone, drawing a new zone in the draft editor and saving it, and the
// rename alert; a zone named, described and saved by the keyboard alone. Screenshots go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Design/PLPalette.h"
#include "Waypoints/ExclusionZonesModel.h"

#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Opens the panel's QML in an offscreen window with a real model, store and layer, and runs each
// test once per theme. Clicks and keys go in through the scene; the checks read items by object
// name, then the draft on the layer and the zones in the store. Corners are added straight on the
// layer, as there is no map here to click. A test creates its model before the window and closes
// the window first, since the view uses the model.
class ExclusionZonesViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    void click(QQuickItem *target) { m_scene.click(target); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    /** Types `text` into the focused item, as a keyboard would. */
    void typeText(const QString &text)
    {
        // The key code is 0 and the character travels as the event's text, so accented letters
        // need no key of their own. The window passes the events to the item with the focus, so a
        // field must have it before this is called.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(m_scene.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(m_scene.window(), &release);
        }
        TestAsync::spin();
    }
    static QColor colour(QQuickItem *target, const char *property = "color")
    {
        // A missing item gives an invalid colour, so the comparison fails instead of the test
        // crashing on a null pointer. Icon buttons are read through "tint" rather than "color".
        return target ? target->property(property).value<QColor>() : QColor();
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"zones"_s, view); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(ExclusionZonesViewTest, ListEditorAndRenameInTheThemesColours)
{
    // Expected colours are resolved from the same theme the scene was set up with, so the checks
    // below hold for each theme without a table of values.
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    store->updateLibrary([](WaypointLibrary &library) {
        library.zoneLists->push_back({u"l2"_s, u"Parcs à huîtres de la baie"_s, false});
    });
    addZone(u"a"_s, u"Banc des Glénan"_s);
    addZone(u"b"_s, u"Parc A"_s);
    addZone(u"c"_s, u"Roches de Penmarc’h, secteur ouest à éviter par grosse houle"_s);
    // The indexes follow the order of the addZone() calls: a gets a comment, b moves to the hidden
    // list and c is hidden by its own flag. That gives one active zone and two that are idle for
    // different reasons.
    store->updateLibrary([](WaypointLibrary &library) {
        (*library.zones)[1].listId = u"l2"_s;
        (*library.zones)[2].visible = false;
        (*library.zones)[0].comment = u"Fonds dangereux, roches affleurantes"_s;
    });

    ExclusionZonesModel model(*store, *layer);
    model.setStandalone(true);
    // Declared after the model, so it runs before the model is destroyed, also when an ASSERT
    // leaves the test early.
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/ExclusionZonesView.qml"_s), QSize(360, 640),
                                    {{u"model"_s, QVariant::fromValue(&model)}});
    ASSERT_NE(view, nullptr);
    // Opening the view is enough to count the panel; the test doesn't call appeared() itself.
    EXPECT_EQ(layer->panelsOpen(), 1);

    EXPECT_EQ(colour(view), palette.panel);
    EXPECT_EQ(text(u"zonesTitle"_s), u"Zones d’exclusion"_s);
    // a and b count as shown by their own flags, although b's list is hidden; only c is left out.
    EXPECT_EQ(text(u"zonesSubtitle"_s), u"3 zones · 2 affichées"_s);
    EXPECT_EQ(text(u"zoneNew"_s), u"Nouvelle zone d’exclusion"_s);
    QQuickItem *active = item(u"zoneRow_a"_s);
    QQuickItem *inHiddenList = item(u"zoneRow_b"_s);
    ASSERT_TRUE(active && inHiddenList);
    EXPECT_EQ(text(u"zoneDetail"_s, active), u"Fonds dangereux, roches affleurantes"_s);
    EXPECT_EQ(colour(item(u"zoneName"_s, active)), palette.ink);
    EXPECT_EQ(colour(item(u"zoneName"_s, inHiddenList)), palette.inkMuted);
    EXPECT_NEAR(colour(item(u"zoneSwatch"_s, active)).alphaF(), 0.25, 0.01);
    // A zone that is ignored keeps its swatch, but fainter: 0.08 against 0.25 for an active one.
    EXPECT_NEAR(colour(item(u"zoneSwatch"_s, inHiddenList)).alphaF(), 0.08, 0.01);
    EXPECT_EQ(text(u"zoneDetail"_s, inHiddenList), u"3 points · masquée, ignorée"_s);
    EXPECT_EQ(colour(item(u"zoneVisibility"_s, inHiddenList), "tint"), palette.danger) << "its own flag is set";
    // c's own flag is off, so its eye is muted. The eye follows that flag alone, while the name's
    // colour follows the combined state.
    EXPECT_EQ(colour(item(u"zoneVisibility"_s, item(u"zoneRow_c"_s)), "tint"), palette.inkMuted);
    EXPECT_EQ(colour(item(u"zoneListName"_s, item(u"zoneListHeader_l2"_s))), palette.inkMuted);
    screenshot(u"list"_s);

    click(item(u"zoneVisibility"_s, item(u"zoneRow_c"_s)));
    EXPECT_TRUE((*store->library().zones)[2].visible);
    EXPECT_EQ(text(u"zonesSubtitle"_s), u"3 zones · 3 affichées"_s);
    click(item(u"zoneListFold_default"_s));
    // Folding removes the row's item, so pointers taken earlier, such as active, must not be used
    // from here on; look items up again by name.
    EXPECT_EQ(item(u"zoneRow_a"_s), nullptr) << "folded";
    click(item(u"zoneListNew"_s));
    ASSERT_NE(item(u"zoneListNameField"_s), nullptr);
    // The field isn't clicked first: the text arrives only if the newly opened row takes the focus
    // itself.
    typeText(u"Réserves"_s);
    TestAsync::spin();
    EXPECT_EQ(model.listName(), u"Réserves"_s);
    screenshot(u"list-folded"_s);
    click(item(u"zoneListCreate"_s));
    // A created list goes to the end, after the default list and l2.
    EXPECT_EQ(store->library().zoneLists->back().name, u"Réserves"_s);

    // drawing a new zone: the editor takes the list's place
    click(item(u"zoneNew"_s));
    EXPECT_EQ(text(u"zonesTitle"_s), u"Nouvelle zone"_s);
    EXPECT_EQ(item(u"zoneList"_s), nullptr);
    EXPECT_EQ(text(u"zoneCornerText"_s), u"Cliquez sur la carte pour poser les coins de la zone"_s);
    // Without corners there is nothing to save and nothing to take back, so both buttons start
    // disabled.
    EXPECT_FALSE(item(u"zoneSave"_s)->isEnabled());
    EXPECT_FALSE(item(u"zoneTakeBack"_s)->isEnabled());
    EXPECT_EQ(text(u"zoneSave"_s), u"Créer la zone"_s);
    screenshot(u"editor-empty"_s);
    for (const ZonePoint &corner : std::vector<ZonePoint>{{47.0, -3.0}, {47.1, -3.0}, {47.1, -3.2}})
        layer->addZonePoint(corner.lat, corner.lng);
    // The corners were added on the layer, not in the view, so this also shows that the editor
    // follows the shared draft.
    EXPECT_EQ(text(u"zoneCornerText"_s), u"3 points · cliquez pour en ajouter, glissez un point pour le déplacer"_s);
    EXPECT_TRUE(item(u"zoneSave"_s)->isEnabled());
    click(item(u"zoneNameField"_s));
    typeText(u"Mouillage interdit"_s);
    TestAsync::spin();
    EXPECT_EQ(layer->zoneDraft()->name, u"Mouillage interdit"_s);
    click(item(u"zoneListPicker"_s));
    QQuickItem *choice = item(u"zoneListChoice_l2"_s);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(item(u"zoneListChoice_default"_s)->property("checked").toBool()) << "a draft without a list shows default";
    // Emits the menu entry's signal directly, which runs its handler without a mouse click on the
    // open menu.
    QMetaObject::invokeMethod(choice, "triggered");
    TestAsync::spin();
    EXPECT_EQ(layer->zoneDraft()->listId, u"l2"_s);
    EXPECT_EQ(text(u"zoneListPicker"_s), u"Parcs à huîtres de la baie"_s);
    screenshot(u"editor"_s);
    // Moves the focus out of the name field, where Ctrl+Z would undo typing instead of taking back
    // a corner.
    item(u"zoneSave"_s)->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_Z, Qt::ControlModifier);
    TestAsync::spin();
    // Three corners less one leaves two, so Save is disabled again.
    EXPECT_EQ(layer->zoneDraft()->points.size(), 2u);
    EXPECT_FALSE(item(u"zoneSave"_s)->isEnabled());
    // Puts the third corner back, without which Return would have no complete zone to save.
    layer->addZonePoint(47.1, -3.2);
    TestAsync::spin();
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_FALSE(layer->zoneDraft()) << "Return saves";
    // Three zones from the set-up and the one just drawn.
    ASSERT_EQ(store->library().zones->size(), 4u);
    EXPECT_EQ(store->library().zones->back().name, u"Mouillage interdit"_s);
    EXPECT_EQ(store->library().zones->back().listId, u"l2"_s);
    EXPECT_EQ(text(u"zonesTitle"_s), u"Zones d’exclusion"_s);
    ASSERT_NE(item(u"zoneList"_s), nullptr);

    model.startZone();
    TestAsync::spin();
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    TestAsync::spin();
    EXPECT_FALSE(layer->zoneDraft()) << "Escape cancels";

    // the rename alert
    model.beginRename(u"l2"_s);
    QQuickItem *field = item(u"zoneRenameField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), u"Parcs à huîtres de la baie"_s);
    screenshot(u"rename"_s);
    click(item(u"zoneRenameCancel"_s));
    EXPECT_FALSE(model.renaming());
    // The alert's item may outlast the click by some turns of the event loop, so its removal is
    // waited for.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return item(u"zoneRenameField"_s) == nullptr; }));

    // Closed here rather than left to the guard, because the panel count has to be read once the
    // view has gone.
    m_scene.close();
    EXPECT_EQ(layer->panelsOpen(), 0);
}

TEST_P(ExclusionZonesViewTest, AZoneIsNamedDescribedAndSavedWithTheKeyboardAlone)
{
    ExclusionZonesModel model(*store, *layer);
    model.setStandalone(true);
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    ASSERT_NE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/ExclusionZonesView.qml"_s), QSize(360, 640),
                           {{u"model"_s, QVariant::fromValue(&model)}}),
              nullptr);
    click(item(u"zoneNew"_s));
    for (const ZonePoint &corner : std::vector<ZonePoint>{{47.0, -3.0}, {47.1, -3.0}, {47.1, -3.2}})
        layer->addZonePoint(corner.lat, corner.lng);
    // Lets the editor finish its layout before the focus is moved through it.
    m_scene.settle();
    TestQuick::KeyWalk keys(m_scene.window());
    // The click only sets the starting point; from here to the save, the editor is worked with
    // keys.
    click(item(u"zoneNameField"_s));
    ASSERT_EQ(keys.focusedBox(), u"zoneNameField"_s);
    keys.type(u"Mouillage interdit"_s);
    // The limit of 10 makes the test fail rather than go round without end when Tab never reaches
    // the field.
    ASSERT_TRUE(keys.tabTo(u"zoneCommentField"_s, true, 10));
    // Return in the comment starts a line: it saves nothing
    keys.type(u"Fonds dangereux"_s);
    keys.key(Qt::Key_Return);
    keys.type(u"roches"_s);
    ASSERT_TRUE(layer->zoneDraft()) << "Return in the comment saved the zone";
    EXPECT_EQ(layer->zoneDraft()->comment, u"Fonds dangereux\nroches"_s);
    const QSet<QString> boxes{u"zoneNameField"_s, u"zoneCommentField"_s};
    // The editor's text boxes are exactly these two, so a walk that meets this set has missed none
    // of them.
    EXPECT_EQ(TestQuick::KeyWalk::boxesUnder(m_scene.window()->contentItem()), boxes);
    // Walks with Tab and then backwards. The walk must come back to where it began, which it could
    // not do if the multi-line comment field kept Tab as text.
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward);
        EXPECT_TRUE(back);
        EXPECT_EQ(QSet<QString>(met.begin(), met.end()), boxes);
    }
    ASSERT_TRUE(keys.tabToItem(u"zoneSave"_s, 10));
    // Space presses the focused button, so this also needs Save to be enabled, which the three
    // corners provide.
    keys.key(Qt::Key_Space);
    TestAsync::spin();
    EXPECT_FALSE(layer->zoneDraft());
    ASSERT_EQ(store->library().zones->size(), 1u);
    EXPECT_EQ(store->library().zones->back().name, u"Mouillage interdit"_s);
    // The line break typed with Return has to survive saving, not just show in the draft.
    EXPECT_EQ(store->library().zones->back().comment, u"Fonds dangereux\nroches"_s);
}

// Runs each TEST_P above once per entry of kThemes; themeName supplies the ending of the test's
// name, so a failure tells which theme it came from.
INSTANTIATE_TEST_SUITE_P(Themes, ExclusionZonesViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
