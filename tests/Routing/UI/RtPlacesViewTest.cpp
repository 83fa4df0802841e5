// The form's place blocks offscreen in the three themes: a waypoint taken from the library
// picker as a passage point, a place name searched on Return listing the places found, and
// the form saved as a route plan, asked before it replaces a plan of the same name.
#include "../Store/RoutingModelHarness.h"

#include "Engine/MapEngine.h"
#include "Support/Contrast.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// RoutingPlannerView takes its width from the scene less the two margins, 352 in a scene 380 wide.
// Its height is left unbound, so the planner stands at the height its content asks for, which
// shot() reads. The model comes in through `store`, which SetUp fills when it opens the scene.
const QByteArray kScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    property QtObject store
    color: Theme.palette.canvas

    // placed as in the routing sidebar: 14-pt margins on each side
    RoutingPlannerView {
        objectName: "planner"
        x: 14
        y: 14
        width: scene.width - 28
        model: scene.store
    }
}
)";

// The height is generous so that blocks low in the form can be clicked without scrolling; shot()
// cuts it down to the planner for the picture.
const QSize kRoom(380, 2600); // the routing sidebar's width

// Goes through the visual tree from `item` down and appends the base URL of every item whose QML
// comes from the stock Qt Quick Controls. There is one entry per item, so the same URL can come up
// several times.
void stockItems(QQuickItem *item, QStringList &stock)
{
    // qmlContext is null for an item that no QML file made; such an item is passed over, but its
    // children are still walked.
    if (const QQmlContext *context = qmlContext(item)) {
        const QString url = context->baseUrl().toString();
        if (url.contains(u"/QtQuick/Controls/"_s))
            stock.append(url);
    }
    for (QQuickItem *child : item->childItems())
        stockItems(child, stock);
}

// Each test runs once per theme, on a library of four waypoints in two lists and with a geocode
// service that answers from a fixed text. `model`, `library` and `preferences` come from
// RoutingModelFixture.
class PlacesViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        model->loadPresets();
        // The kind and radius that a new passage point starts with; the picker test reads the
        // radius back as "0,2 NM".
        preferences[RoutingModel::kWaypointPreferenceKey] =
            JSONValue::object({{"defaultKind", u"soft"_s}, {"softRadiusNm", 0.2}});
        // A list of its own next to the "default" one, so that the picker has two groups to
        // caption.
        WaypointList bretagne;
        bretagne.id = u"bzh"_s;
        bretagne.name = u"Bretagne sud"_s;
        library.lists.push_back(bretagne);
        const struct
        {
            const char *name;
            double lat, lng;
            const char *list;
        } points[] = {{"Port-Tudy", 47.6447, -3.4462, "bzh"}, {"Le Palais", 47.3480, -3.1530, "bzh"},
                      {"Bouée de la Teignouse", 47.4583, -3.0417, "bzh"}, {"Mouillage perso", 47.5, -3.2, "default"}};
        // Counted up before use, so the ids run from w1 to w4.
        int id = 0;
        for (const auto &p : points) {
            SavedWaypoint w;
            w.id = u"w%1"_s.arg(++id);
            // "Bouée" is outside ASCII, so the names are read as UTF-8; the list ids are plain
            // ASCII.
            w.name = QString::fromUtf8(p.name);
            w.lat = p.lat;
            w.lng = p.lng;
            w.listId = QString::fromLatin1(p.list);
            library.waypoints.push_back(w);
        }
        // The waypoints were pushed straight into the fixture's library, so the model has to be
        // told before the scene shows them.
        model->libraryChanged();
        // The handler ignores its arguments: whatever name is searched, the same two places come
        // back. Tests can therefore wait for exactly two place rows.
        MapEngine::services().registerNative(u"geocode"_s, [](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
            co_return *JSONValue::from(
                R"({"ok":true,"value":[{"name":"Brest","admin1":"Bretagne","country":"France","lat":48.383,"lon":-4.495},)"
                R"({"name":"Brest-Port","admin1":"Bretagne","country":"France","lat":48.38,"lon":-4.49}]})");
        });
        // A fatal failure here keeps the test body from running, so the bodies use the scene
        // without checking it again. TearDown still runs.
        ASSERT_NE(m_scene.open(kScene, kRoom, {{u"store"_s, QVariant::fromValue<QObject *>(model.get())}}), nullptr);
    }
    // The service table is reached through a static call and not through the fixture, so the stub
    // is overwritten with an empty handler to keep it from answering in later tests.
    void TearDown() override
    {
        MapEngine::services().registerNative(u"geocode"_s, {});
        m_scene.close();
        m_scene.tearDown();
    }
    // The grabbed image is dropped; the grab is wanted for the layout that comes with drawing a
    // frame, after which sizes and positions can be read.
    void laidOut() { (void)m_scene.grab(); }
    // A click goes to the item's place in the window, so an item that has just appeared or moved
    // must be laid out first.
    void press(QQuickItem *target)
    {
        laidOut();
        m_scene.click(target);
    }
    // Fits the window to the planner for the picture: the planner's height plus 24, which is the
    // 14 above it and 10 below. A planner 900 high gives a picture of 380 × 924. The room is then
    // put back, since the steps after a shot click in the full-height scene.
    void shot(const QString &view)
    {
        laidOut();
        QQuickItem *planner = m_scene.item(u"planner"_s);
        m_scene.resize(QSize(kRoom.width(), int(planner->implicitHeight()) + 24));
        m_scene.screenshot(u"routing"_s, view);
        m_scene.resize(kRoom);
    }
    // Collects the visible items of that name, `under` itself included, parents before children
    // and siblings in childItems() order. Tests index into this order, so rows[0] is the first row
    // of the tree. isVisible() is also false under a hidden parent, so the rows of a closed panel
    // are not counted.
    QList<QQuickItem *> all(const QString &name, QQuickItem *under)
    {
        QList<QQuickItem *> found;
        // A std::function captured by reference, because the walk calls itself by name.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == name && item->isVisible())
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(under);
        return found;
    }
    // Replaces the field's whole text, selecting it with Ctrl+A and then sending one key click per
    // character. The text must be plain ASCII, as keyClick maps a char to a key; accented text
    // needs key events that carry the string. The assertion leaves only this helper, and the
    // calling test goes on.
    void type(QQuickItem *input, const QString &text)
    {
        ASSERT_NE(input, nullptr);
        laidOut();
        input->forceActiveFocus();
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        for (const char key : text.toLatin1())
            QTest::keyClick(m_scene.window(), key);
        TestAsync::spin();
    }

    TestQuick::ThemedScene m_scene;
};

TEST_P(PlacesViewTest, AWaypointOfThePickerBecomesAPassagePoint)
{
    QQuickItem *block = m_scene.item(u"passagePoints"_s);
    // With no passage point the counter says the block is optional; from the first point on it
    // counts against the limit of eight.
    EXPECT_EQ(m_scene.text(u"passageCounter"_s, block), u"Facultatif"_s);
    press(m_scene.item(u"passageLibrary"_s, block));
    laidOut();
    QQuickItem *picker = m_scene.item(u"passagePicker"_s, block);
    ASSERT_NE(picker, nullptr);
    // One caption per list: the default one and "Bretagne sud".
    EXPECT_EQ(all(u"pickerCaption"_s, picker).size(), 2);
    const QList<QQuickItem *> rows = all(u"pickerRow"_s, picker);
    // One row per waypoint stocked in SetUp. The count is asserted because rows[0] is used below.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_LE(m_scene.item(u"pickerList"_s, picker)->height(), 240.0);
    press(rows[0]); // "Mouillage perso", first list first
    ASSERT_EQ(model->waypoints.peek().size(), 1u);
    EXPECT_EQ(model->waypoints.peek()[0].name, u"Mouillage perso"_s);
    // The model changes at once, but the scene is read only after the event loop has turned and a
    // frame has been drawn.
    TestAsync::spin();
    laidOut();
    EXPECT_EQ(m_scene.text(u"passageCounter"_s, block), u"1/8"_s);
    // The picker stays open after a pick and marks just the row that was taken.
    EXPECT_EQ(all(u"rowAdded"_s, picker).size(), 1);
    EXPECT_EQ(m_scene.text(u"passageRadiusText"_s, block), u"0,2 NM"_s);

    // search in the picker, case ignored
    type(m_scene.item(u"pickerSearch"_s, picker), u"TEIGNOUSE"_s);
    laidOut();
    // Only "Bouée de la Teignouse" holds the typed text.
    EXPECT_EQ(all(u"pickerRow"_s, picker).size(), 1);
    press(m_scene.item(u"passageMap"_s, block));
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::waypoint);
    // Stands in for a click on the map: the point goes to whichever field the pick mode names,
    // here the passage points.
    model->pick(47.40, -3.10);
    TestAsync::spin();
    laidOut();
    EXPECT_EQ(all(u"passageCard"_s, block).size(), 2);
    // The button still asks for a click after a point was placed, so several points can be set in
    // a row.
    EXPECT_EQ(m_scene.item(u"passageMap"_s, block)->property("text").toString(), u"Cliquez sur la carte"_s);
    shot(u"places-passage"_s);

    // The whole planner is searched, with the picker open and two cards shown, and a failure
    // prints the URL of each stock control found.
    QStringList stock;
    stockItems(m_scene.item(u"planner"_s), stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));
}

// The three points differ only in latitude, so the list of latitudes is enough to tell their order
// after each button.
TEST_P(PlacesViewTest, EachPassagePointIsMovedAndRemovedByTheButtonsInItsCard)
{
    QQuickItem *block = m_scene.item(u"passagePoints"_s);
    const double lats[] = {47.40, 47.45, 47.50};
    for (const double lat : lats) {
        // Pressed only when the mode is not on, so the loop works whether or not the previous pick
        // left it on.
        if (model->pickMode.peek() != RoutingPickMode::waypoint)
            press(m_scene.item(u"passageMap"_s, block));
        model->pick(lat, -3.10);
        TestAsync::spin();
    }
    laidOut();
    QList<QQuickItem *> cards = all(u"passageCard"_s, block);
    ASSERT_EQ(cards.size(), 3);
    for (QQuickItem *card : cards) {
        const QRectF inside(0, 0, card->width(), card->height());
        for (const QString &button : {u"passageKind"_s, u"passageUp"_s, u"passageDown"_s, u"passageRemove"_s}) {
            QQuickItem *item = m_scene.item(button, card);
            ASSERT_NE(item, nullptr) << qPrintable(button);
            // The buttons may sit deep inside the card, so each box is mapped to the card's own
            // coordinates before the test. A button flush with the edge still counts as inside.
            const QRectF box = item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
            EXPECT_TRUE(inside.contains(box)) << qPrintable(button) << " at " << box.x() << "-" << box.right()
                                              << " in a card 0-" << card->width();
        }
    }
    // Reads the model anew at each call, so it gives the order after the latest press.
    auto latitudes = [&] {
        std::vector<double> out;
        for (const RouteWaypoint &w : model->waypoints.peek())
            out.push_back(w.lat);
        return out;
    };
    // The first card has nothing above it and the last nothing below.
    EXPECT_FALSE(m_scene.item(u"passageUp"_s, cards[0])->isEnabled());
    EXPECT_FALSE(m_scene.item(u"passageDown"_s, cards[2])->isEnabled());

    // The first two change places: 47.40, 47.45, 47.50 becomes 47.45, 47.40, 47.50.
    press(m_scene.item(u"passageDown"_s, cards[0]));
    EXPECT_EQ(latitudes(), (std::vector<double>{47.45, 47.40, 47.50}));
    laidOut();
    // The cards are looked up again after each change, since a reorder may rebuild them and leave
    // the old pointers stale or in the old order.
    cards = all(u"passageCard"_s, block);
    press(m_scene.item(u"passageUp"_s, cards[2]));
    EXPECT_EQ(latitudes(), (std::vector<double>{47.45, 47.50, 47.40}));
    laidOut();
    cards = all(u"passageCard"_s, block);
    // The middle card now holds 47.50, moved up by the press before.
    press(m_scene.item(u"passageRemove"_s, cards[1]));
    EXPECT_EQ(latitudes(), (std::vector<double>{47.45, 47.40}));
    laidOut();
    EXPECT_EQ(all(u"passageCard"_s, block).size(), 2);
    EXPECT_EQ(m_scene.text(u"passageCounter"_s, block), u"2/8"_s);
    shot(u"places-passage-edit"_s);
}

// A row already added is disabled, and this checks that the dimming leaves its texts at a contrast
// of 3:1 or more.
TEST_P(PlacesViewTest, AnAddedWaypointStaysReadableInThePicker)
{
    QQuickItem *block = m_scene.item(u"passagePoints"_s);
    press(m_scene.item(u"passageLibrary"_s, block));
    laidOut();
    QQuickItem *picker = m_scene.item(u"passagePicker"_s, block);
    ASSERT_NE(picker, nullptr);
    press(all(u"pickerRow"_s, picker)[0]);
    TestAsync::spin();
    laidOut();
    QQuickItem *row = nullptr;
    // The row is found by its check mark and not by the index pressed, so the test does not depend
    // on the order after the pick.
    for (QQuickItem *r : all(u"pickerRow"_s, picker))
        if (!all(u"rowAdded"_s, r).isEmpty())
            row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());

    // each text as drawn: its colour through every opacity up to the picker, over the picker's fill
    const QColor fill = picker->property("color").value<QColor>();
    QList<QQuickItem *> texts;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Matched by class name, which needs no private Qt Quick header.
        if (item->inherits("QQuickText") && item->isVisible())
            texts << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(row);
    // A fixed count, so that the loop below cannot pass on an empty or partial list.
    ASSERT_EQ(texts.size(), 4) << "the pin, the name, the position and the check";
    for (QQuickItem *text : texts) {
        double opacity = 1;
        // Opacities multiply down the tree: a text at 0.8 in a row at 0.5 is drawn at 0.4. The
        // climb stops short of the picker, whose fill is the ground.
        for (QQuickItem *item = text; item && item != picker; item = item->parentItem())
            opacity *= item->opacity();
        const QColor drawn = TestQuick::over(text->property("color").value<QColor>(), fill, opacity);
        EXPECT_GE(TestQuick::contrast(drawn, fill), 3.0) << text->property("text").toString().toStdString();
    }
    shot(u"places-picker-added"_s);
}

TEST_P(PlacesViewTest, ReturnInTheArrivalListsThePlacesFound)
{
    QQuickItem *arrival = m_scene.item(u"destinationField"_s);
    type(m_scene.item(u"placeName"_s, arrival), u"Brest"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    // The answer arrives through the event loop, hence the wait. The rows are sought from the
    // window's root, so the test does not rely on the panel being a child of the field.
    TestAsync::spinUntil([&] { return all(u"placeRow"_s, m_scene.window()->contentItem()).size() == 2; });
    laidOut();
    ASSERT_EQ(all(u"placeRow"_s, m_scene.window()->contentItem()).size(), 2);
    // None of the four stocked names holds "Brest".
    EXPECT_EQ(m_scene.item(u"placesCaption"_s), nullptr) << "no caption without library matches";
    shot(u"places-search"_s);
    press(all(u"placeRow"_s, m_scene.window()->contentItem())[0]);
    ASSERT_TRUE(model->destination.peek());
    // The destination's name joins the place's name and its region, leaving out the country.
    EXPECT_EQ(model->destination.peek()->name, u"Brest, Bretagne"_s);
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"placeName"_s, arrival), u"Brest, Bretagne"_s);
    EXPECT_EQ(m_scene.item(u"placeName"_s, arrival)->property("cursorPosition").toInt(), 0)
        << "the chosen name shows from its start";
    EXPECT_TRUE(all(u"placeRow"_s, m_scene.window()->contentItem()).isEmpty());
}

TEST_P(PlacesViewTest, TheFormIsSavedAsARoutePlanAndASecondSaveAsksFirst)
{
    QQuickItem *bar = m_scene.item(u"routePlansSlot"_s);
    // There is no destination yet, so there is nothing to save.
    EXPECT_FALSE(m_scene.item(u"saveButton"_s, bar)->isEnabled());
    // With the boat not followed, the plan starts from the fixture's fixed origin, whose name
    // opens the proposed title. The title keeps only what comes before the comma of "Le Palais,
    // Belle-Île".
    model->originFollowsBoat.set(false);
    model->setDestination({47.3480, -3.1530, u"Le Palais, Belle-Île"_s}, false);
    TestAsync::spin();
    press(m_scene.item(u"saveButton"_s, bar));
    laidOut();
    EXPECT_EQ(m_scene.text(u"planName"_s, bar), u"Vieux-Port → Le Palais"_s);
    press(m_scene.item(u"saveConfirm"_s, bar));
    ASSERT_EQ(library.routes->size(), 1u);
    TestAsync::spin();
    EXPECT_EQ(m_scene.item(u"plansButton"_s, bar)->property("text").toString(), u"Parcours · 1"_s);

    // The form has not changed, so the same name is proposed and confirming it meets the plan
    // already saved.
    press(m_scene.item(u"saveButton"_s, bar));
    press(m_scene.item(u"saveConfirm"_s, bar));
    laidOut();
    EXPECT_EQ(m_scene.text(u"replaceText"_s, bar), u"Remplacer le parcours « Vieux-Port → Le Palais » ?"_s);
    shot(u"places-replace"_s);
    press(m_scene.item(u"replaceYes"_s, bar));
    // The new plan takes the old one's place. Two library edits in all, one per save, show that
    // asking the question writes nothing.
    EXPECT_EQ(library.routes->size(), 1u);
    EXPECT_EQ(libraryEdits, 2);

    press(m_scene.item(u"plansButton"_s, bar));
    laidOut();
    EXPECT_EQ(all(u"planRow"_s, bar).size(), 1);
    shot(u"places-plans"_s);
}

// A library waypoint and the places found share the name typed, so the panel holds both kinds
// of rows; the row wanted is picked by a click at its place, or from the keyboard.
TEST_P(PlacesViewTest, APlaceFoundUnderTheArrivalIsPickedByClickAndByKeyboard)
{
    // A fifth waypoint whose name holds the text typed below, close to the place found but with
    // its own latitude: 47.715 against 47.72.
    SavedWaypoint glenan;
    glenan.id = u"w-glenan"_s;
    glenan.name = u"Les Glénan"_s;
    glenan.lat = 47.715;
    glenan.lng = -3.995;
    glenan.listId = u"bzh"_s;
    library.waypoints.push_back(glenan);
    model->libraryChanged();
    // Registering under the same name replaces SetUp's stub.
    MapEngine::services().registerNative(u"geocode"_s, [](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
        co_return *JSONValue::from(
            R"({"ok":true,"value":[{"name":"Glénan","admin1":"Bretagne","country":"France","lat":47.72,"lon":-4.0},)"
            R"({"name":"Île Saint-Nicolas","admin1":"Bretagne","country":"France","lat":47.723,"lon":-3.999}]})");
    });
    // The keyboard goes through both kinds of rows in one order: the library's match, then the two
    // places. One Down reaches "Les Glénan" and two reach "Glénan"; three Downs and an Up come
    // back to "Glénan".
    const struct
    {
        const char *how;
        std::vector<Qt::Key> keys; // empty: a click on the first place found
        QString name;
        double lat;
    } cases[] = {
        {"a click", {}, u"Glénan, Bretagne"_s, 47.72},
        {"Down twice and Return", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, u"Glénan, Bretagne"_s, 47.72},
        {"Down and Return", {Qt::Key_Down, Qt::Key_Return}, u"Les Glénan"_s, 47.715},
        {"Down thrice, Up and Return", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return},
         u"Glénan, Bretagne"_s, 47.72},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts without a destination, so a pick left from the case before cannot
        // satisfy the checks.
        model->destination.set(std::nullopt);
        TestAsync::spin();
        QQuickItem *arrival = m_scene.item(u"destinationField"_s);
        QQuickItem *input = m_scene.item(u"placeName"_s, arrival);
        ASSERT_NE(input, nullptr);
        laidOut();
        // The field gets its focus from a real click here, as a user would give it.
        m_scene.click(input);
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        // "é" has no plain ASCII key, so each letter is sent as the text of a press and a release,
        // with no key code.
        for (const QChar letter : u"Glénan"_s) {
            QTest::sendKeyEvent(QTest::Press, m_scene.window(), Qt::Key_unknown, QString(letter), {});
            QTest::sendKeyEvent(QTest::Release, m_scene.window(), Qt::Key_unknown, QString(letter), {});
        }
        TestAsync::spin();
        laidOut();
        // The library is matched while typing, before Return asks for places.
        ASSERT_EQ(all(u"matchRow"_s, m_scene.window()->contentItem()).size(), 1) << "the library's Les Glénan";
        QTest::keyClick(m_scene.window(), Qt::Key_Return);
        TestAsync::spinUntil([&] { return all(u"placeRow"_s, m_scene.window()->contentItem()).size() == 2; });
        laidOut();
        const QList<QQuickItem *> rows = all(u"placeRow"_s, m_scene.window()->contentItem());
        ASSERT_EQ(rows.size(), 2);
        if (c.keys.empty()) {
            shot(u"places-found"_s);
            press(rows[0]);
        } else {
            // No click in between: the arrows start from the text field, and the last Return takes
            // the row they reached.
            for (const Qt::Key key : c.keys)
                QTest::keyClick(m_scene.window(), key);
        }
        TestAsync::spin();
        ASSERT_TRUE(model->destination.peek());
        EXPECT_EQ(model->destination.peek()->name, c.name);
        EXPECT_DOUBLE_EQ(model->destination.peek()->lat, c.lat);
        laidOut();
        // A choice closes both kinds of rows, whichever kind it came from.
        EXPECT_TRUE(all(u"placeRow"_s, m_scene.window()->contentItem()).isEmpty());
        EXPECT_TRUE(all(u"matchRow"_s, m_scene.window()->contentItem()).isEmpty());
    }
}

TEST_P(PlacesViewTest, EscapeClosesThePlacesFoundAndTheTextStays)
{
    QQuickItem *arrival = m_scene.item(u"destinationField"_s);
    type(m_scene.item(u"placeName"_s, arrival), u"Brest"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spinUntil([&] { return all(u"placeRow"_s, m_scene.window()->contentItem()).size() == 2; });
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    TestAsync::spin();
    laidOut();
    EXPECT_TRUE(all(u"placeRow"_s, m_scene.window()->contentItem()).isEmpty());
    EXPECT_EQ(m_scene.text(u"placeName"_s, arrival), u"Brest"_s);
    // Escape picks nothing, so the text stays a mere search.
    EXPECT_FALSE(model->destination.peek());
    // Sent without another click, so the focus must have stayed in the field after Escape.
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spinUntil([&] { return all(u"placeRow"_s, m_scene.window()->contentItem()).size() == 2; });
    EXPECT_EQ(all(u"placeRow"_s, m_scene.window()->contentItem()).size(), 2) << "Return searches again";
}

TEST_P(PlacesViewTest, TenPlacesScrollAndTheKeyboardsRowStaysInSight)
{
    MapEngine::services().registerNative(u"geocode"_s, [](JSONValue, CancelToken) -> QCoro::Task<JSONValue> {
        QString places;
        // Builds the ten objects with a comma before each but the first. The number is padded to
        // two digits in the latitude, so the third place lies at 47.03 and the tenth at 47.10.
        for (int i = 1; i <= 10; ++i)
            places += u"%1{\"name\":\"Anse %2\",\"admin1\":\"Bretagne\",\"country\":\"France\",\"lat\":47.%3,\"lon\":-3.5}"_s
                          .arg(i > 1 ? u","_s : QString())
                          .arg(i)
                          .arg(i, 2, 10, QChar(u'0'));
        co_return *JSONValue::from((u"{\"ok\":true,\"value\":["_s + places + u"]}"_s).toUtf8());
    });
    QQuickItem *arrival = m_scene.item(u"destinationField"_s);
    type(m_scene.item(u"placeName"_s, arrival), u"Anse"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spinUntil([&] { return all(u"placeRow"_s, m_scene.window()->contentItem()).size() == 10; });
    laidOut();
    QQuickItem *scroll = m_scene.item(u"placeRows"_s);
    ASSERT_NE(scroll, nullptr);
    EXPECT_LT(scroll->height(), scroll->property("contentHeight").toDouble()) << "ten places scroll";
    // No library name holds "Anse", so the places are the only rows and ten Downs end on the
    // tenth.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(m_scene.window(), Qt::Key_Down);
    laidOut();
    QQuickItem *last = all(u"placeRow"_s, m_scene.window()->contentItem()).back();
    // Mapped to the scrolling area, the last row must lie wholly between its top and bottom, with
    // half a point allowed for rounding.
    const QRectF shown = last->mapRectToItem(scroll, QRectF(0, 0, last->width(), last->height()));
    EXPECT_GE(shown.top(), 0.0);
    EXPECT_LE(shown.bottom(), scroll->height() + 0.5);
    press(last);
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->name, u"Anse 10, Bretagne"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, PlacesViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
