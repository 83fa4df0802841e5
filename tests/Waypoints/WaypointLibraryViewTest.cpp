// The waypoint library panel offscreen in the three themes: the empty library, many lists with
// hidden, active and unusual names, a search, the import message, the plans tab with and
// without plans, the rename alert (and a list renamed by the keyboard alone), and the waypoint
// editor in place of the lists. Screenshots go to the build folder for a person to check.
#include "NavLayerFixture.h"

#include "Design/PLPalette.h"
#include "Waypoints/RoutingHandoff.h"
#include "Waypoints/WaypointLibraryModel.h"

#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each test runs once per theme given by the parameter. The store, the layer and the boat come
// from NavLayerFixture; this class adds the model, the offscreen scene and helpers that find items
// by their object name.
class WaypointLibraryViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        // The boat is read through a callback, so a test that changes `boat` must call
        // refreshBoat() for the panel to see it. The file dialog does nothing and never calls
        // Done, which keeps a real dialog from opening during a test.
        model = std::make_unique<WaypointLibraryModel>(WaypointLibraryModel::Services{
            *store, *layer, handoff, Clock::shared(), [this] { return boat; }, [] {},
            [](const QString &, const QString &, const QStringList &, FileDialogs::Done) {}});
    }
    void TearDown() override
    {
        // The view holds a plain pointer to the model, so the scene is closed first; the other way
        // round, its bindings could read a model already destroyed.
        m_scene.close();
        model.reset();
        m_scene.tearDown();
    }
    QQuickItem *open()
    {
        return m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointLibraryView.qml"_s), QSize(380, 720),
                            {{u"model"_s, QVariant::fromValue(model.get())}});
    }
    // Gives null when no such item is shown, which the tests use to check absence. Rows and
    // headers repeat the names of their parts, so `under` narrows the search to one of them.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    // A missing item gives an invalid colour, which makes the comparison fail instead of crashing
    // the test. Icons carry their colour in another property, such as "tint".
    static QColor colour(QQuickItem *target, const char *property = "color")
    {
        return target ? target->property(property).value<QColor>() : QColor();
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"waypoints"_s, view); }
    /** Types ASCII `text` into the focused item, key by key. */
    void typeKeys(const char *text)
    {
        // This keyClick takes a single char, hence the limit to ASCII; accented names have to be
        // set in another way.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_scene.window(), *c);
        TestAsync::spin();
    }
    /** Replaces the text of the focused field by ASCII `text`. */
    void retype(const char *text)
    {
        // Relies on the right field having the focus already: Ctrl+A selects its whole text and
        // Backspace empties it before the new text is typed.
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_scene.window(), Qt::Key_Backspace);
        typeKeys(text);
    }
    /** The waypoint field or control that holds the keyboard focus, or an empty text. */
    QString focusedField() const
    {
        // The focus usually sits in an inner text input, not in the named field itself, so this
        // climbs through the parents to the first name starting with "waypoint".
        for (QQuickItem *at = m_scene.window()->activeFocusItem(); at; at = at->parentItem()) {
            if (at->objectName().startsWith(u"waypoint"_s))
                return at->objectName();
        }
        return {};
    }
    /** The background of a symbol cell of the editor. */
    QQuickItem *symbolCell(const QString &symbol) const
    {
        // The cell's fill and border belong to the button's background item, not to the button, so
        // that is what the colour checks need.
        QQuickItem *button = item(u"waypointSymbol_"_s + symbol);
        return button ? button->property("background").value<QQuickItem *>() : nullptr;
    }

    RoutingHandoff handoff;
    std::unique_ptr<WaypointLibraryModel> model;
    TestQuick::ThemedScene m_scene;
};

TEST_P(WaypointLibraryViewTest, EmptyLibraryShowsTheDefaultListAndNoExport)
{
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    // The open view is counted by the layer; the count must be back to zero once the scene closes,
    // at the end of this test.
    EXPECT_EQ(layer->panelsOpen(), 1);
    EXPECT_EQ(text(u"waypointsTitle"_s), u"Waypoints"_s);
    // French uses the singular for zero, so it is "0 repère" and, on the other tab, "0 plan".
    EXPECT_EQ(text(u"waypointsSubtitle"_s), u"0 repère"_s);
    EXPECT_FALSE(item(u"waypointsExport"_s)->isEnabled());
    EXPECT_TRUE(item(u"waypointsImport"_s)->isEnabled());
    EXPECT_EQ(text(u"waypointListName"_s, item(u"waypointListHeader_default"_s)), u"Mes waypoints"_s);
    EXPECT_EQ(text(u"waypointListCount"_s, item(u"waypointListHeader_default"_s)), u"· 0"_s);
    EXPECT_NE(item(u"waypointListEmpty_default"_s), nullptr);
    EXPECT_EQ(item(u"waypointSort"_s), nullptr) << "no boat, no order to choose";
    EXPECT_EQ(text(u"waypointFooter"_s), WaypointLibraryRules::footer(false));
    screenshot(u"empty"_s);

    // The same view changes tab without being reopened, so the import button has to go and the
    // subtitle has to count plans instead.
    model->setSection(WaypointLibraryModel::Section::plans);
    m_scene.settle();
    EXPECT_EQ(item(u"waypointsImport"_s), nullptr);
    EXPECT_EQ(text(u"waypointsSubtitle"_s), u"0 plan"_s);
    ASSERT_NE(item(u"plansEmpty"_s), nullptr);
    screenshot(u"plans-empty"_s);
    // Closed here and again in TearDown, so closing the scene twice has to remain possible.
    m_scene.close();
    EXPECT_EQ(layer->panelsOpen(), 0);
}

TEST_P(WaypointLibraryViewTest, ManyListsInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // The boat is put exactly on waypoint c, which makes that row's distance and bearing known:
    // 0,00 NM and 000°.
    boat.lat = 47.5;
    boat.lon = -3.4;
    model->refreshBoat();
    // Awkward content on purpose: a list name too long for its line, right-to-left text, emoji, a
    // name of 10 000 wide letters and, with the default one, twelve lists.
    store->updateLibrary([](WaypointLibrary &library) {
        library.lists.push_back({u"l1"_s, u"Escales de Bretagne sud, de la pointe du Raz à l’estuaire de la Loire"_s, true});
        library.lists.push_back({u"l2"_s, u"مراسي"_s, false});
        for (int i = 3; i < 12; ++i)
            library.lists.push_back({u"x"_s + QString::number(i), u"Liste "_s + QString::number(i), true});
        // Waypoint a is the only active one and b the only hidden one; c and d are in l1, and e is
        // in l2, a hidden list.
        library.waypoints = {
            {u"a"_s, u"Port-Tudy"_s, 47.6447, -3.4469, true, WaypointSymbol::Harbor},
            {u"b"_s, u"Roche"_s, -12.5, 3.25, false, WaypointSymbol::Danger, u"default"_s, false},
            {u"c"_s, QString(10'000, u'W'), 47.5, -3.4, false, WaypointSymbol::Buoy, u"l1"_s},
            {u"d"_s, u"⚓🌊⚓"_s, 47.4, -3.3, false, WaypointSymbol::Anchor, u"l1"_s},
            {u"e"_s, u"مرسى الصيد"_s, 47.3, -3.2, false, WaypointSymbol::Fish, u"l2"_s}};
    });
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(colour(view), palette.panel);
    EXPECT_EQ(text(u"waypointsSubtitle"_s), u"5 repères · 1 en GOTO"_s);
    EXPECT_TRUE(item(u"waypointsExport"_s)->isEnabled());
    ASSERT_NE(item(u"waypointSort"_s), nullptr);

    QQuickItem *active = item(u"waypointRow_a"_s);
    QQuickItem *hidden = item(u"waypointRow_b"_s);
    ASSERT_TRUE(active && hidden);
    EXPECT_EQ(colour(item(u"waypointName"_s, active)), palette.ink);
    EXPECT_EQ(colour(item(u"waypointGoto"_s, active), "tint"), palette.onBrand);
    // A hidden waypoint stays in the list: its detail line says so, its name is muted, and its
    // badge and visibility button are faded.
    EXPECT_EQ(text(u"waypointDetail"_s, hidden), u"Masqué"_s);
    EXPECT_EQ(colour(item(u"waypointName"_s, hidden)), palette.inkMuted);
    EXPECT_NEAR(item(u"waypointBadge"_s, hidden)->opacity(), 0.35, 0.01);
    EXPECT_NEAR(item(u"waypointVisibility"_s, hidden)->opacity(), 0.6, 0.01);
    EXPECT_EQ(text(u"waypointDistance"_s, item(u"waypointRow_c"_s)), u"0,00 NM"_s);
    EXPECT_EQ(text(u"waypointBearing"_s, item(u"waypointRow_c"_s)), u"000°"_s);
    // Hiding a list mutes its header in the same way, though the waypoint inside it is itself
    // still visible.
    EXPECT_EQ(colour(item(u"waypointListName"_s, item(u"waypointListHeader_l2"_s))), palette.inkMuted);
    // the long name is cut on its line, not laid out over the buttons
    QQuickItem *longName = item(u"waypointName"_s, item(u"waypointRow_c"_s));
    QQuickItem *gotoOfLong = item(u"waypointGoto"_s, item(u"waypointRow_c"_s));
    ASSERT_TRUE(longName && gotoOfLong);
    // The two items have different parents, so both edges are turned into scene coordinates before
    // the name's right end is compared with the button's left end.
    EXPECT_LE(longName->mapToScene({longName->width(), 0}).x(), gotoOfLong->mapToScene({0, 0}).x());
    screenshot(u"lists"_s);

    // two rows chosen: both show it, in the theme's brand colour; Delete asks once, naming them
    m_scene.click(item(u"waypointName"_s, item(u"waypointRow_a"_s)));
    // A click with Ctrl adds to the choice where a plain click would replace it. The point lies
    // inside the row, near its left, away from the row's GOTO button.
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, Qt::ControlModifier,
                      item(u"waypointRow_d"_s)->mapToScene({60, 10}).toPoint());
    TestAsync::spin();
    EXPECT_EQ(model->selectionList(), (QStringList{u"a"_s, u"d"_s}));
    for (const QString &row : {u"waypointRow_a"_s, u"waypointRow_d"_s}) {
        QQuickItem *wash = item(u"waypointSelection"_s, item(row));
        ASSERT_NE(wash, nullptr) << qPrintable(row);
        // The wash is translucent, so its colour is compared without alpha, and a separate minimum
        // on the alpha makes sure that it can be seen.
        EXPECT_EQ(colour(wash).rgb(), palette.brand.rgb());
        EXPECT_GE(colour(wash).alphaF(), 0.12);
    }
    EXPECT_EQ(item(u"waypointSelection"_s, item(u"waypointRow_b"_s)), nullptr) << "an unchosen row shows none";
    screenshot(u"lists-selection"_s);
    // The key only opens the question. The store must still hold all five waypoints while it is
    // shown, and cancelling must remove the question.
    QTest::keyClick(m_scene.window(), Qt::Key_Delete);
    TestAsync::spin();
    QQuickItem *confirm = item(u"waypointDeletionConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->property("title").toString(), u"Supprimer ces 2 waypoints ?"_s);
    EXPECT_EQ(store->library().waypoints.size(), 5U) << "nothing goes before the answer";
    screenshot(u"lists-delete-confirm"_s);
    model->cancelDeletion();
    TestAsync::spin();
    EXPECT_EQ(item(u"waypointDeletionConfirm"_s), nullptr);
    model->select(u"a"_s, false);
    model->select(u"a"_s, true);

    // Only Port-Tudy matches. Both waypoints of l1 are filtered out, so its header stays and shows
    // the same placeholder as an empty list.
    model->setSearch(u"port"_s);
    EXPECT_NE(item(u"waypointRow_a"_s), nullptr);
    EXPECT_EQ(item(u"waypointRow_c"_s), nullptr);
    EXPECT_NE(item(u"waypointListEmpty_l1"_s), nullptr);
    model->noteImported(12);
    EXPECT_EQ(text(u"waypointFeedback"_s), u"12 waypoints importés."_s);
    EXPECT_EQ(colour(item(u"waypointFeedback"_s)), palette.ok);
    screenshot(u"feedback"_s);

    // Row d does not match "port", so the search has to be cleared before its GOTO button exists
    // to be clicked.
    model->setSearch({});
    m_scene.click(item(u"waypointGoto"_s, item(u"waypointRow_d"_s)));
    // GOTO moves from a to d with one click; the store names a single active waypoint.
    EXPECT_EQ(store->activeWaypointId(), u"d"_s);
    m_scene.click(item(u"waypointListFold_l1"_s));
    // Folding l1 takes its rows away, d among them, without touching the library.
    EXPECT_EQ(item(u"waypointRow_d"_s), nullptr);

    model->beginRenameList(u"l1"_s);
    ASSERT_NE(item(u"waypointRenameField"_s), nullptr);
    EXPECT_EQ(text(u"waypointRenameTitle"_s), u"Renommer la liste"_s);
    screenshot(u"rename"_s);
    // Cancelling must end the rename in the model too, not only remove the alert from the screen.
    m_scene.click(item(u"waypointRenameCancel"_s));
    EXPECT_FALSE(model->renamingList());
}

TEST_P(WaypointLibraryViewTest, PlansTabListsThePlans)
{
    WaypointRoutePlan plan;
    plan.id = u"p1"_s;
    plan.name = u"Lorient – Groix par les Courreaux, retour par la côte"_s;
    plan.waypoints = {{47.65, -3.45, u"Bouée"_s, {}, {}}, {47.64, -3.44, u"Cardinale"_s, {}, {}}};
    plan.destination = {47.6, -3.5, u"Port-Tudy"_s, {}, {}};
    // The twin has the same name and destination but another id and no waypoints, so it checks
    // both that plans are told apart by id and that zero is written in the singular.
    WaypointRoutePlan twin = plan;
    twin.id = u"p2"_s;
    twin.waypoints.clear();
    store->updateLibrary([&](WaypointLibrary &library) { library.routes = std::vector{plan, twin}; });
    // The tab is chosen before the window shows: a list view lays its rows out when a frame
    // polishes it, and opening the window waits for the first frame.
    model->setSection(WaypointLibraryModel::Section::plans);
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(text(u"waypointsTitle"_s), u"Plans de route"_s);
    EXPECT_EQ(text(u"waypointsSubtitle"_s), u"2 plans"_s);
    // The destination is not counted as a passage point: p1 has two waypoints and a destination,
    // and its row says 2.
    EXPECT_EQ(text(u"planDetail"_s, item(u"planRow_p1"_s)), u"2 points de passage · → Port-Tudy"_s);
    EXPECT_EQ(text(u"planDetail"_s, item(u"planRow_p2"_s)), u"0 point de passage · → Port-Tudy"_s);
    screenshot(u"plans"_s);
    m_scene.click(item(u"planOpen"_s, item(u"planRow_p2"_s)));
    // Compares the whole plan, so handing over p1, which bears the same name, would fail.
    EXPECT_EQ(handoff.pendingPlan(), twin);

    model->beginRenamePlan(u"p1"_s);
    EXPECT_EQ(text(u"waypointRenameTitle"_s), u"Renommer le plan"_s);
    // Confirming without changing the name is allowed and closes the alert.
    m_scene.click(item(u"waypointRenameConfirm"_s));
    EXPECT_FALSE(model->renamingPlan());
}

TEST_P(WaypointLibraryViewTest, AListIsRenamedWithTheKeyboardAlone)
{
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l1"_s, u"Mouillages"_s, true}); });
    ASSERT_NE(open(), nullptr);
    model->beginRenameList(u"l1"_s);
    ASSERT_NE(item(u"waypointRenameField"_s), nullptr);
    m_scene.settle();
    TestQuick::KeyWalk keys(m_scene.window());
    EXPECT_EQ(keys.focusedBox(), u"waypointRenameField"_s) << "the name takes the first keys";
    // Selects the old name so that the typed one replaces it instead of being added to it.
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"Escales"_s);
    // Walks the focus once forward and once backward. Each walk must come back to its start having
    // met only the name field, so the keyboard cannot reach the panel behind the alert.
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward);
        EXPECT_TRUE(back);
        EXPECT_EQ(met, std::vector<QString>{u"waypointRenameField"_s}) << "the keys stay in the alert";
    }
    keys.key(Qt::Key_Return);
    EXPECT_FALSE(model->renamingList());
    const auto &lists = store->library().lists;
    // Looked up by id and not by position, and asserted as found before it is read.
    const auto renamed = std::find_if(lists.begin(), lists.end(), [](const WaypointList &list) { return list.id == u"l1"_s; });
    ASSERT_NE(renamed, lists.end());
    EXPECT_EQ(renamed->name, u"Escales"_s);
}

TEST_P(WaypointLibraryViewTest, NewListTypedAndSearchCleared)
{
    store->updateLibrary([](WaypointLibrary &library) {
        library.waypoints = {{u"a"_s, u"Port-Tudy"_s, 47.6447, -3.4469}, {u"b"_s, u"Roche"_s, 47.5, -3.3}};
    });
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    // Typing goes through the real field, which shows that the field writes to the model and not
    // just that the model can search.
    m_scene.click(item(u"waypointSearch"_s));
    typeKeys("port");
    TestAsync::spin();
    EXPECT_EQ(model->search(), u"port"_s);
    m_scene.click(item(u"waypointListNew"_s));
    // No click on the name field comes first: opening the new list must give it the focus by
    // itself, or these keys would go elsewhere.
    typeKeys("Escales");
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(store->library().lists.back().name, u"Escales"_s);
    // The focus was last in the new list's name, so the search is clicked again before its text is
    // erased.
    m_scene.click(item(u"waypointSearch"_s));
    QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_scene.window(), Qt::Key_Backspace);
    TestAsync::spin();
    m_scene.settle();
    // Qt treats a null and an empty string as equal, so this holds for either.
    EXPECT_EQ(model->search(), QString());
}

TEST_P(WaypointLibraryViewTest, ListsOutliveADraftOpenedFromThem)
{
    store->updateLibrary([](WaypointLibrary &library) { library.waypoints = {{u"a"_s, u"Port-Tudy"_s, 47.6, -3.4}}; });
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    // A QPointer becomes null when its object is destroyed, which lets the test tell a hidden list
    // from a deleted one.
    const QPointer<QQuickItem> lists = item(u"waypointLists"_s);
    ASSERT_TRUE(lists);
    // what a menu item of the list does: the editor shows while the item is still handling its click
    model->edit(u"a"_s);
    TestAsync::spin();
    EXPECT_EQ(text(u"waypointsTitle"_s), u"Modifier le waypoint"_s);
    EXPECT_NE(item(u"waypointEditorSlot"_s), nullptr);
    // The search by name passes over what is not shown, so a null here means only that the lists
    // are out of sight; the QPointer check tells whether they are still alive.
    EXPECT_EQ(item(u"waypointLists"_s), nullptr);
    EXPECT_TRUE(lists) << "hidden, not destroyed";
    m_scene.click(item(u"waypointBack"_s));
    // The very same item must come back, not a new one built in its place.
    EXPECT_EQ(item(u"waypointLists"_s), lists.data());
}

// One long pass through the editor: the form as it opens, its layout at several widths, live
// changes to the draft, a refused save and at last a save with Return. Later steps depend on the
// focus and the values left by the earlier ones.
TEST_P(WaypointLibraryViewTest, NewWaypointIsRefusedThenSavedWithReturn)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    store->updateLibrary([](WaypointLibrary &library) {
        library.lists.push_back({u"l2"_s, u"Mouillages de la baie de Quiberon"_s});
        library.waypoints = {{u"a"_s, u"Port-Tudy"_s, 47.6, -3.4}, {u"b"_s, u"Teignouse"_s, 47.45, -3.05}};
    });
    QQuickItem *view = open();
    ASSERT_NE(view, nullptr);
    // The position is known from the start, so the form opens with both coordinates filled and the
    // focus on the name, the one thing left to type.
    layer->newWaypoint(47.5, -3.25);
    m_scene.settle();

    QQuickItem *editor = item(u"waypointEditorSlot"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(item(u"waypointLists"_s), nullptr);
    // Two waypoints are saved already, so the suggested name has the number 3.
    EXPECT_EQ(item(u"waypointNameField"_s)->property("placeholder").toString(), u"Waypoint 3"_s);
    EXPECT_EQ(focusedField(), u"waypointNameField"_s) << "a new waypoint placed already";
    EXPECT_EQ(text(u"waypointLatField"_s), u"47.5"_s);
    EXPECT_EQ(text(u"waypointLngField"_s), u"-3.25"_s);
    EXPECT_EQ(item(u"waypointDelete"_s), nullptr) << "nothing saved to delete";
    EXPECT_EQ(text(u"waypointListPicker"_s), u"Mes waypoints"_s);
    EXPECT_EQ(text(u"waypointSymbolCaption"_s), u"Picto · Repère"_s);
    // the selected cell is filled with the symbol's colour, or its red in night red
    const auto symbolFill = [&](const char16_t *hex) {
        return GetParam().theme == PLPalette::Theme::NightRed ? palette.nightOf(QColor(hex)) : QColor(hex);
    };
    EXPECT_EQ(colour(symbolCell(u"pin"_s)), symbolFill(u"#005ca8"));
    // An unselected cell has a fully transparent fill and is marked out by its border alone.
    EXPECT_EQ(colour(symbolCell(u"anchor"_s)).alpha(), 0);
    // The border is a grouped QML property, an object of its own, so its colour takes a second
    // property read.
    QObject *border = symbolCell(u"anchor"_s)->property("border").value<QObject *>();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->property("color").value<QColor>(), palette.line);
    screenshot(u"editor-new"_s);
    // The form as shown: settling alone renders no frame, and the offscreen window lays out only
    // when it renders; a grab polishes again what a change of the form's rows left. Without it
    // the widths read would be the old layout's, or, should a frame land between two reads, one
    // of each.
    const auto laidOut = [&] {
        (void)m_scene.grab();
        m_scene.settle();
    };
    const auto resize = [&](qreal width) {
        view->setWidth(width);
        laidOut();
    };
    // at the width the map's floating panel gives its content, both buttons show their labels whole
    resize(340 - 24);
    for (const QString &button : {u"waypointSaveGoto"_s, u"waypointSave"_s}) {
        auto *label = item(button)->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(label, nullptr) << qPrintable(button);
        EXPECT_FALSE(label->property("truncated").toBool()) << qPrintable(button);
    }
    // and the list picker its list's name
    // any shown text of the picker's content, however deep, cut short
    const auto pickerCut = [&] {
        // A std::function, because a lambda cannot call itself by name. Parts that are not visible
        // are passed over along with all their children.
        std::function<bool(QQuickItem *)> cut = [&](QQuickItem *part) {
            if (!part || !part->isVisible())
                return false;
            if (part->property("truncated").toBool())
                return true;
            const QList<QQuickItem *> children = part->childItems();
            return std::any_of(children.cbegin(), children.cend(), cut);
        };
        return cut(item(u"waypointListPicker"_s)->property("contentItem").value<QQuickItem *>());
    };
    EXPECT_FALSE(pickerCut());
    // The right edges are measured in the view's own coordinates, so anything past its width would
    // be cut off by the panel.
    for (const QString &field : {u"waypointLngField"_s, u"waypointSave"_s}) {
        QQuickItem *part = item(field);
        EXPECT_LE(part->mapToItem(view, QPointF(part->width(), 0)).x(), view->width()) << qPrintable(field);
    }
    // each coordinate shows whole, the longest that is typed included
    const auto coordinatesWhole = [&](const char *where) {
        // Puts a long negative longitude into each field, measures the text against the input's
        // width, then restores what was shown so that later checks still find the form's own
        // values.
        for (const QString &field : {u"waypointLatField"_s, u"waypointLngField"_s}) {
            auto *input = item(field)->property("input").value<QQuickItem *>();
            ASSERT_NE(input, nullptr);
            const QString shown = input->property("text").toString();
            input->setProperty("text", u"-179.123456"_s);
            EXPECT_LE(input->property("contentWidth").toReal(), input->width()) << qPrintable(field) << " " << where;
            input->setProperty("text", shown);
        }
    };
    coordinatesWhole("in the map's panel");
    resize(380);
    coordinatesWhole("at 380");

    // No click is needed: the name field has kept the focus since the form opened. The draft must
    // follow the typing, not wait for a save.
    retype("Roc Melen");
    EXPECT_EQ(layer->waypointDraft()->name, u"Roc Melen"_s);
    m_scene.click(item(u"waypointSymbol_anchor"_s));
    EXPECT_EQ(layer->waypointDraft()->symbol, WaypointSymbol::Anchor);
    EXPECT_EQ(text(u"waypointSymbolCaption"_s), u"Picto · Mouillage"_s);
    EXPECT_EQ(colour(symbolCell(u"anchor"_s)), symbolFill(u"#3e4db9"));
    model->editor()->chooseList(u"l2"_s);
    laidOut();
    EXPECT_EQ(text(u"waypointListPicker"_s), u"Mouillages de la baie de Quiberon"_s);
    // a long name never squeezes the coordinates
    coordinatesWhole("beside a long list name");
    // The coordinates share the width equally, give or take a pixel for rounding.
    EXPECT_NEAR(item(u"waypointLatField"_s)->width(), item(u"waypointLngField"_s)->width(), 1);
    // and from a width that holds all three on one row, the name is cut rather than them
    resize(600);
    coordinatesWhole("at 600");
    // Equal tops show that the picker and the coordinates really share one row at this width, so
    // the check above was made in the tight case.
    EXPECT_EQ(item(u"waypointListPicker"_s)->mapToItem(view, QPointF()).y(), item(u"waypointLatField"_s)->mapToItem(view, QPointF()).y());
    resize(380);

    m_scene.click(item(u"waypointLatField"_s));
    // Latitude ends at 90 degrees, so 91 is just outside the range and the save must be refused.
    retype("91");
    m_scene.click(item(u"waypointSave"_s));
    EXPECT_EQ(text(u"waypointEditorError"_s), NavDataLayer::kRangeText);
    EXPECT_EQ(colour(item(u"waypointEditorError"_s)), palette.danger);
    EXPECT_TRUE(item(u"waypointEditorSlot"_s)) << "the form stays open";
    screenshot(u"editor-refused"_s);

    m_scene.click(item(u"waypointLatField"_s));
    // A decimal comma is accepted as well as a point: this is saved as 47.48. The old message
    // stays for now, because the form is judged again only on saving.
    retype("47,48");
    EXPECT_EQ(text(u"waypointEditorError"_s), NavDataLayer::kRangeText) << "until the next save";
    // Return is pressed in the name field, after the latitude has lost the focus, so the corrected
    // value must have been kept without Return in its own field.
    m_scene.click(item(u"waypointNameField"_s));
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    m_scene.settle();

    EXPECT_FALSE(layer->waypointDraft());
    // The two from the start and the new one; the refused attempt must have left nothing behind.
    ASSERT_EQ(store->library().waypoints.size(), 3U);
    const SavedWaypoint &saved = store->library().waypoints.back();
    EXPECT_EQ(saved.name, u"Roc Melen"_s);
    EXPECT_DOUBLE_EQ(saved.lat, 47.48);
    EXPECT_EQ(saved.listId, u"l2"_s);
    EXPECT_FALSE(saved.active) << "Return saves without GOTO";
    EXPECT_EQ(item(u"waypointEditorSlot"_s), nullptr);
    EXPECT_NE(item(u"waypointLists"_s), nullptr);
}

TEST_P(WaypointLibraryViewTest, SavedWaypointIsDeletedUnderItsSavedName)
{
    store->updateLibrary([](WaypointLibrary &library) {
        library.waypoints = {{u"a"_s, u"Port-Tudy"_s, 47.6, -3.4}, {u"b"_s, u"Teignouse"_s, 47.45, -3.05}};
    });
    ASSERT_NE(open(), nullptr);
    // Without a position the form opens but does not take the focus to the name, unlike a new
    // waypoint with known coordinates.
    layer->newWaypoint(std::nullopt, std::nullopt);
    m_scene.settle();
    ASSERT_NE(item(u"waypointEditorSlot"_s), nullptr);
    EXPECT_NE(focusedField(), u"waypointNameField"_s) << "the map waits for a tap";
    // Ends the unfinished draft, so the form opened next starts from the saved waypoint.
    layer->cancelEditing();
    model->edit(u"b"_s);
    m_scene.settle();

    EXPECT_NE(focusedField(), u"waypointNameField"_s) << "an existing waypoint keeps the focus where it was";
    EXPECT_EQ(text(u"waypointNameField"_s), u"Teignouse"_s);
    EXPECT_EQ(item(u"waypointNameField"_s)->property("placeholder").toString(), u"Waypoint 2"_s);
    m_scene.click(item(u"waypointNameField"_s));
    // Typed but not saved, so the delete button must go on naming Teignouse, the waypoint that
    // would really be removed.
    retype("Basse");
    QQuickItem *remove = item(u"waypointDelete"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(model->editor()->deleteLabel(), u"Supprimer Teignouse"_s);
    screenshot(u"editor-edit"_s);

    m_scene.click(item(u"waypointSaveGoto"_s));
    ASSERT_EQ(store->library().waypoints.size(), 2U);
    // Still at index 1: saving an existing waypoint changes it in place and does not append a
    // copy.
    EXPECT_TRUE(store->library().waypoints[1].active);
    EXPECT_EQ(store->library().waypoints[1].name, u"Basse"_s);
    EXPECT_EQ(item(u"waypointEditorSlot"_s), nullptr);

    model->edit(u"a"_s);
    m_scene.settle();
    // The reopened form is laid out before the click, since the click is aimed at the button's
    // place in the scene.
    m_scene.layOut();
    m_scene.click(item(u"waypointDelete"_s));
    // The editor's button deletes at once, whereas the Delete key in the lists asks first.
    ASSERT_EQ(store->library().waypoints.size(), 1U);
    EXPECT_EQ(store->library().waypoints[0].id, u"b"_s);
    EXPECT_EQ(item(u"waypointEditorSlot"_s), nullptr);
}

// Without this line the TEST_P bodies would have no parameter to run with. Every test above runs
// once for each entry of kThemes, and themeName gives each run a readable suffix.
INSTANTIATE_TEST_SUITE_P(Themes, WaypointLibraryViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
