// The QML components offscreen: one theme switch restyles them all at once, their states and
// interactions, and the gallery images of every component in the three themes.

#include "Design/PLPalette.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"

#include "Support/QuickItems.h"
#include "Support/TestAsync.h"

#include <QtCore/QAbstractAnimation>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;

namespace {

/** Keeps the program's shared theme store away from the user's own settings. */
class IsolatedSettings : public ::testing::Environment
{
public:
    // GoogleTest runs this before the first test. setPath affects only the QSettings objects made
    // after the call, so the paths must be moved before a test first touches the shared store.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

private:
    // Removed from disk with this object, which GoogleTest keeps until the program's tests are
    // over, so the settings folder outlasts every test.
    QTemporaryDir m_dir;
};

// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest owns and deletes the object; the pointer exists only to have something to initialise.
[[maybe_unused]] const auto *const kSettings = ::testing::AddGlobalTestEnvironment(new IsolatedSettings);

// Fixture for one offscreen window at a time: show() builds it from QML text, child() finds items
// in it by object name, click() sends mouse input and settle() moves animation time on by hand.
// Tests read results back through QML properties.
class DesignViewTest : public ::testing::Test
{
protected:
    // The store is shared by the whole process, so the theme and the motion setting are put back
    // to known values before any item is made. The stepped driver is installed before the QML
    // loads, so animations advance by settle() and not by the wall clock.
    void SetUp() override
    {
        ThemeStore::shared().setPreference(Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
        m_engine.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    void TearDown() override
    {
        // The window and its items go first, while the driver and the engine they use still stand.
        // Putting the store back afterwards then restyles no leftover item.
        m_window.reset();
        m_driver.uninstall();
        ThemeStore::shared().setPreference(Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
    }

    /** Shows `qml` (an item) in an offscreen window of `size`. */
    QQuickItem *show(const QByteArray &qml, QSize size = {400, 300})
    {
        QQmlComponent component(&m_engine);
        // The URL is the base for relative names and appears in error messages. The text itself
        // comes from `qml`.
        component.setData(qml, QUrl::fromLocalFile(QStringLiteral(PLK_SOURCE_DIR "/tests/Design/Inline.qml")));
        return showComponent(component, size);
    }
    QQuickItem *showComponent(QQmlComponent &component, QSize size)
    {
        // create() gives null when the QML has an error. The failure is recorded with the
        // component's messages and null is returned, so a caller that goes on to use the item has
        // to assert on it first.
        auto *item = qobject_cast<QQuickItem *>(component.create());
        EXPECT_NE(item, nullptr) << qPrintable(component.errorString());
        if (!item)
            return nullptr;
        // Assigning a new window destroys the previous one with the items it owns. A test that
        // calls show() twice must not use pointers from the first call after the second.
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        // Two parents with two roles: the QObject parent owns the item and deletes it with the
        // window, while the visual parent puts it in the scene so that it is drawn and receives
        // input.
        item->setParent(m_window->contentItem());
        item->setParentItem(m_window->contentItem());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return item;
    }
    /** The name of the nearest named item holding the keyboard, or empty. */
    QString focusedName() const
    {
        // The focus often sits on an unnamed inner item, such as the text input of an entry box,
        // so the walk climbs to the first ancestor with a name. With no focused item the loop does
        // not run and the result is empty.
        for (QQuickItem *at = m_window->activeFocusItem(); at; at = at->parentItem()) {
            if (!at->objectName().isEmpty())
                return at->objectName();
        }
        return QString();
    }
    QQuickItem *child(const QString &name) const
    {
        // A missing item records a failure but does not stop the test, and null is returned. The
        // name is looked up in the whole window, so where names repeat the tests search from a
        // nearer item instead.
        QQuickItem *item = TestQuick::findItem(m_window->contentItem(), name);
        EXPECT_NE(item, nullptr) << qPrintable(name);
        return item;
    }
    /** Runs animations for `ms` of animation time; they start ticking on the next event loop pass. */
    void settle(int ms = 2000)
    {
        // The first pass lets animations that were just started reach the driver. Time then moves
        // in steps of 16 ms, rounded up to a whole step: 2000 ms is 125 steps, 48 ms is 3 and 300
        // ms is 19, that is 304 ms. The last pass delivers what the final step caused.
        TestAsync::spin();
        for (int elapsed = 0; elapsed < ms; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
    }
    void click(QQuickItem *item, QPointF at = {})
    {
        // A null point stands for the item's centre, so the default argument clicks in the middle.
        // The exact corner (0, 0) counts as null as well and cannot be asked for through this
        // helper.
        const QPointF local = at.isNull() ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        TestAsync::spin();
    }

    // The members are destroyed in reverse order, so the engine, declared first, outlives the
    // driver and the window whose items belong to it.
    QQmlEngine m_engine;
    TestQuick::SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
};

// Reads a colour property by name. A property that does not exist gives an invalid QColor, which
// compares unequal to the palette colours expected here.
QColor colorOf(const QQuickItem *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

TEST_F(DesignViewTest, OneThemeSwitchRestylesEveryComponent)
{
    show(R"(
        import QtQuick
        import QtQuick.Layouts
        import PelorinLink.Design
        ColumnLayout {
            width: 400
            PLEyebrow { objectName: "eyebrow"; text: "Cap" }
            PLCard { objectName: "card"; title: "Titre" }
            PLBanner { objectName: "banner"; tone: PLTone.Danger; systemImage: "trash"; message: "m" }
            PLSymbol { objectName: "symbol"; name: "anchor" }
        })");
    // Created once the components stand, so it counts only the switches made below. The counts
    // show that one preference change sends one signal, however many components listen.
    QSignalSpy changed(&Theme::shared(), &Theme::paletteChanged);
    ThemeStore::shared().setPreference(Preference::NightRed);
    EXPECT_EQ(changed.count(), 1);
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    EXPECT_EQ(colorOf(child(u"card"_s)), night.panel);
    // `border` is a grouped property held in an object of its own, so its colour takes two reads:
    // first the object, then `color` on it.
    EXPECT_EQ(child(u"card"_s)->property("border").value<QObject *>()->property("color").value<QColor>(), night.line);
    EXPECT_EQ(colorOf(child(u"eyebrow"_s)), night.inkMuted);
    EXPECT_EQ(colorOf(child(u"bannerWash"_s)), night.danger);
    // The wash is the full danger colour made faint by the item's opacity, so the colour and the
    // 0.1 are checked apart.
    EXPECT_DOUBLE_EQ(child(u"bannerWash"_s)->opacity(), 0.1);
    EXPECT_EQ(colorOf(child(u"symbol"_s)), night.ink);
    EXPECT_EQ(Theme::shared().overScrim(), night.ink);
    EXPECT_EQ(Theme::shared().overTint(), night.onBrand);

    ThemeStore::shared().setPreference(Preference::NightRed);
    EXPECT_EQ(changed.count(), 1) << "an equal preference notifies nothing";
    ThemeStore::shared().setPreference(Preference::Dark);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(colorOf(child(u"card"_s)), PLPalette::resolve(PLTheme::Dark).panel);
    EXPECT_TRUE(Theme::shared().isDark());
    EXPECT_EQ(Theme::shared().overScrim(), QColor(Qt::white)) << "white by day, dark or light";
    EXPECT_EQ(Theme::shared().overTint(), QColor(Qt::white));
}

// The colour comes from a binding that calls a palette function, so it has to be worked out again
// when the palette changes. The item is made once and read after each switch: unchanged by day,
// mapped by nightOf at night, unchanged again in the dark theme.
TEST_F(DesignViewTest, AViewsOwnColourFollowsTheThemeItIsDrawnIn)
{
    show(R"(
        import QtQuick
        import PelorinLink.Design
        Rectangle { objectName: "route"; width: 20; height: 20; color: Theme.palette.ownColor("#2563eb") }
    )");
    // Built from the same text as in the QML, so both sides start from equal values and the
    // comparison by day can be exact.
    const QColor route(u"#2563eb"_s);
    EXPECT_EQ(colorOf(child(u"route"_s)), route) << "its own colour by day";
    ThemeStore::shared().setPreference(Preference::NightRed);
    const QColor night = PLPalette::resolve(PLTheme::NightRed).nightOf(route);
    EXPECT_EQ(colorOf(child(u"route"_s)), night) << "the night palette's colour of its hue, without a reload";
    EXPECT_EQ(QColor(Theme::shared().ownColor(u"#2563eb"_s)), night) << "C++ and QML agree";
    ThemeStore::shared().setPreference(Preference::Dark);
    EXPECT_EQ(colorOf(child(u"route"_s)), route);
}

TEST_F(DesignViewTest, IconButtonAndChipShowTheirStateAndTheKeyboardFocus)
{
    show(R"(
        import QtQuick
        import PelorinLink.Design
        Column {
            property int clicks: 0
            PLIconButton { objectName: "icon"; symbol: "trash"; label: "Supprimer"; onClicked: parent.clicks++ }
            PLIconButton { objectName: "selected"; symbol: "map"; selected: true }
            PLChip { objectName: "chip"; text: "Positions"; symbol: "mappin" }
        })");
    const PLPalette light = PLPalette::resolve(PLTheme::Light);
    QQuickItem *icon = child(u"icon"_s);
    EXPECT_EQ(icon->property("shownTint").value<QColor>(), light.inkMuted);
    EXPECT_EQ(child(u"selected"_s)->property("shownTint").value<QColor>(), light.brand);
    QQuickItem *chip = child(u"chip"_s);
    EXPECT_EQ(colorOf(TestQuick::findItem(chip, u"chipLabel"_s)), light.inkMuted);
    // The chip's outline is the border object of its background. It is kept as an object because
    // its colour is a property of that object and not of the rectangle.
    const QObject *frame = TestQuick::findItem(chip, u"chipBackground"_s)->property("border").value<QObject *>();
    EXPECT_EQ(frame->property("color").value<QColor>(), light.line);
    chip->setProperty("selected", true);
    EXPECT_EQ(colorOf(TestQuick::findItem(chip, u"chipLabel"_s)), light.brand);

    click(icon);
    // The counter sits on the root Column, which is the icon's parent item. The click also comes
    // before the ring check below, which shows that a press with the mouse leaves the ring hidden.
    EXPECT_EQ(icon->parentItem()->property("clicks").toInt(), 1);
    // the ring shows for the keyboard's focus only, on both
    EXPECT_FALSE(TestQuick::findItem(icon, u"focusRing"_s)->isVisible());
    // Items have active focus only in an active window, so the window is activated and waited for
    // before the focus is moved.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // The reason matters: Tab marks the focus as coming from the keyboard, which is what the ring
    // answers to. Moving it on to the chip must also hide the ring of the icon.
    icon->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(TestQuick::findItem(icon, u"focusRing"_s)->isVisible());
    chip->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(TestQuick::findItem(chip, u"focusRing"_s)->isVisible());
    EXPECT_FALSE(TestQuick::findItem(icon, u"focusRing"_s)->isVisible());
}

TEST_F(DesignViewTest, QmlChoosesTheThemeThroughTheStore)
{
    QQuickItem *root = show(R"(
        import QtQuick
        import PelorinLink.Design
        Rectangle {
            color: Theme.palette.canvas
            function chooseNightRed() { ThemeStore.preference = ThemeStore.NightRed }
        })");
    // Runs the QML function, which writes the preference through the store's QML name. The C++
    // store is read next and then the root's colour, so the whole loop from QML to the store and
    // back to a binding is covered.
    QMetaObject::invokeMethod(root, "chooseNightRed");
    EXPECT_EQ(ThemeStore::shared().preference(), Preference::NightRed);
    EXPECT_EQ(colorOf(root), PLPalette::resolve(PLTheme::NightRed).canvas);
}

TEST_F(DesignViewTest, PlaceholderShowsWhileEmptyAndLetsClicksThrough)
{
    show(R"(
        import QtQuick
        import PelorinLink.Design
        Item {
            width: 300; height: 40
            TextInput { id: field; objectName: "field"; anchors.fill: parent }
            PLPlaceholder {
                objectName: "placeholder"
                anchors.fill: field
                text: "Nom du bateau"
                when: field.text.length === 0
                color: Theme.palette.inkMuted
            }
        })");
    QQuickItem *placeholder = child(u"placeholder"_s);
    QQuickItem *field = child(u"field"_s);
    EXPECT_TRUE(placeholder->isVisible());
    // The click is aimed at the centre of the placeholder, which lies over the field and has the
    // same size. The field gains the focus only if the placeholder lets the press through.
    click(placeholder);
    EXPECT_TRUE(field->hasActiveFocus()) << "the click reaches the field under the placeholder";
    // Typed as real key events, so the characters reach whichever item holds the focus. Once the
    // field's text is no longer empty, the `when` binding turns false and hides the placeholder.
    for (const char c : {'P', 'e', 'n'})
        QTest::keyClick(m_window.get(), c);
    TestAsync::spin();
    EXPECT_FALSE(placeholder->isVisible());
}

// Glass floats over the map: what lands on it beside its controls stops there. Under the
// surfaces lies a stand-in of the map's web view that takes every button and the wheel.
TEST_F(DesignViewTest, GlassKeepsClicksAndWheelOffWhatLiesBeneath)
{
    QQuickItem *root = show(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Templates as T
        import PelorinLink.Design
        Item {
            id: root
            width: 600; height: 400
            property int mapPresses: 0
            property int mapWheels: 0
            property int taps: 0
            property int clicks: 0
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: root.mapPresses++
                onWheel: root.mapWheels++
            }
            PLGlassPanel {
                objectName: "panel"
                x: 10; y: 10; width: 200; height: 120
                Button { objectName: "panelButton"; text: "OK"; onClicked: root.clicks++ }
            }
            Item {
                objectName: "pill"
                x: 10; y: 150; width: 120; height: 30
                PLGlass { anchors.fill: parent; shape: PLGlass.Capsule }
                TapHandler { onTapped: root.taps++ }
            }
            T.AbstractButton {
                objectName: "glassButton"
                x: 150; y: 150; width: 60; height: 30
                background: PLGlass {}
                onClicked: root.clicks++
            }
            Item {
                x: 250; y: 10; width: 200; height: 150
                PLGlass { anchors.fill: parent }
                ListView {
                    objectName: "rows"
                    anchors.fill: parent
                    anchors.margins: 12
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: 30
                    delegate: Item {
                        objectName: "row" + index
                        required property int index
                        width: 176; height: 30
                        PLGlass { anchors.fill: parent; anchors.margins: 2 }
                    }
                }
            }
            Flickable {
                x: 250; y: 200; width: 200; height: 40
                contentWidth: 120
                interactive: contentWidth > width
                PLGlass { objectName: "chip"; width: 120; height: 40 }
            }
        }
    )", {600, 400});
    ASSERT_NE(root, nullptr);
    const auto counts = [root] {
        return std::pair{root->property("mapPresses").toInt(), root->property("mapWheels").toInt()};
    };
    // Sends one wheel turn at a point of the item and then runs 400 ms of animation, so that any
    // scrolling it started has ended before positions are read or the next turn is sent.
    const auto wheelOn = [this](QQuickItem *item, QPointF at, bool up) {
        TestQuick::wheel(m_window.get(), item->mapToScene(at), up);
        settle(400);
    };

    // the stand-in takes what lands beside every surface
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(580, 380));
    TestQuick::wheel(m_window.get(), QPointF(580, 380), true);
    ASSERT_EQ(counts(), std::pair(1, 1));

    QQuickItem *panel = child(u"panel"_s);
    click(panel, {5, 100});
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, panel->mapToScene({190, 100}).toPoint());
    wheelOn(panel, {5, 100}, false);
    EXPECT_EQ(counts(), std::pair(1, 1)) << "the panel's blank part";
    click(child(u"panelButton"_s));
    EXPECT_EQ(root->property("clicks").toInt(), 1) << "the control on the glass keeps its click";

    click(child(u"pill"_s));
    EXPECT_EQ(root->property("taps").toInt(), 1) << "a tap handler of the glass's own item";
    click(child(u"glassButton"_s));
    // The second click of the count: the first came from the button on the panel, this one from
    // the control that has glass as its background. Glass that took presses for itself would leave
    // the count at 1.
    EXPECT_EQ(root->property("clicks").toInt(), 2) << "a control drawn on glass";
    EXPECT_EQ(counts(), std::pair(1, 1));

    // a list on glass scrolls under the wheel and leaves nothing beneath at its ends
    QQuickItem *rows = child(u"rows"_s);
    // The pointer is over a row that has glass of its own. The wheel must still reach the list
    // around it, so keeping events off the map may not mean keeping them from a scrolling parent.
    wheelOn(child(u"row1"_s), {20, 15}, false);
    EXPECT_GT(rows->property("contentY").toReal(), 0) << "the list scrolls";
    // More turns upward than the single one downward, so the list is back at its start and the
    // surplus turns arrive when it can scroll no further. Those are the ones that could leak to
    // the map.
    for (int turn = 0; turn < 6; ++turn)
        wheelOn(rows, {20, 15}, true);
    EXPECT_EQ(rows->property("contentY").toReal(), 0);
    // The list is inset by 12, so x = 5 lies on the glass but outside the list.
    wheelOn(rows->parentItem(), {5, 75}, true);
    // The chip's content is 120 wide in a flickable of 200, so `interactive` is false and the
    // flickable has no use for the wheel. The glass of the chip has to stop it.
    wheelOn(child(u"chip"_s), {60, 20}, true);
    EXPECT_EQ(counts(), std::pair(1, 1)) << "the wheel at the list's end, on its margin, on a chip";
}

TEST_F(DesignViewTest, CardShowsItsHeaderOnlyWithATitle)
{
    show(R"(
        import QtQuick
        import QtQuick.Layouts
        import PelorinLink.Design
        ColumnLayout {
            width: 400
            PLCard { objectName: "bare"; Text { text: "contenu" } }
            PLCard { objectName: "symbolOnly"; systemImage: "map"; Text { text: "contenu" } }
            PLCard { objectName: "titled"; title: "Carte"; systemImage: "map"; Text { text: "contenu" } }
        })");
    EXPECT_FALSE(TestQuick::findItem(child(u"bare"_s), u"cardHeader"_s)->isVisible());
    // A symbol without a title does not bring the header out: the title alone decides.
    EXPECT_FALSE(TestQuick::findItem(child(u"symbolOnly"_s), u"cardHeader"_s)->isVisible());
    EXPECT_TRUE(TestQuick::findItem(child(u"titled"_s), u"cardHeader"_s)->isVisible());
    // The two cards hold the same content, so the extra height is the room of the header. A hidden
    // header must not keep that room.
    EXPECT_GT(child(u"titled"_s)->height(), child(u"bare"_s)->height());
}

// `fraction` is the share of the width the bar must fill for `value`, after values that are out of
// range or not finite have been dealt with.
struct FillCase
{
    std::string name;
    double value;
    double fraction;
    friend void PrintTo(const FillCase &c, std::ostream *os) { *os << c.name; }
};

// Takes the window helpers from the first base and GetParam() from the second. WithParamInterface
// is used because the fixture already derives from Test.
class ProgressBarViewTest : public DesignViewTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(ProgressBarViewTest, FillsItsShareOfTheWidth)
{
    QQuickItem *bar = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLProgressBar { width: 200 })");
    bar->setProperty("value", GetParam().value);
    // On a width of 200, a value of 0.25 gives 50 and 1.7 gives the full 200. Positive infinity
    // gives 0 like NaN, and not a full bar: a value that is not finite counts as nothing to show.
    EXPECT_DOUBLE_EQ(child(u"progressFill"_s)->width(), 200 * GetParam().fraction);
    EXPECT_DOUBLE_EQ(bar->height(), 4);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarViewTest,
                         ::testing::Values(FillCase{"Quarter", 0.25, 0.25}, FillCase{"Negative", -0.5, 0},
                                           FillCase{"NotANumber", std::nan(""), 0},
                                           FillCase{"Infinite", INFINITY, 0}, FillCase{"OverFull", 1.7, 1}),
                         [](const auto &info) { return info.param.name; });

TEST_F(DesignViewTest, StatusDotPulsesOnlyWhileAskedAndMotionIsAllowed)
{
    QQuickItem *dot = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLStatusDot { tone: PLTone.Ok })");
    // The pulse is an animation, a plain QObject and not an item, so findChild looks for it in the
    // object tree and the item search of child() is not used.
    auto *pulse = dot->findChild<QObject *>(u"pulse"_s);
    ASSERT_NE(pulse, nullptr);
    QQuickItem *ring = child(u"pulseRing"_s);
    EXPECT_FALSE(pulse->property("running").toBool());
    EXPECT_DOUBLE_EQ(ring->opacity(), 0);

    dot->setProperty("pulsing", true);
    EXPECT_TRUE(pulse->property("running").toBool());
    // A pulse lasts 1600 ms, so 800 ms lands inside the first one. The ring's scale and opacity
    // are checked to lie strictly between their ends, which shows that it moves without fixing the
    // easing curve.
    settle(800);
    EXPECT_GT(ring->scale(), 1.0);
    EXPECT_LT(ring->scale(), 2.4);
    EXPECT_GT(ring->opacity(), 0.0);
    EXPECT_LT(ring->opacity(), 0.65);

    QQuickItem *halo = child(u"restRing"_s);
    EXPECT_DOUBLE_EQ(halo->opacity(), 0) << "no halo while the ring pulses";

    // Under reduce motion the halo shows at once: still, but telling the dot pulses.
    ThemeStore::shared().setReduceMotion(true);
    // No settle() comes between the switch and these checks: the ring must vanish and the halo
    // stand at 0.4 at once, with no fade of its own.
    EXPECT_FALSE(pulse->property("running").toBool());
    EXPECT_DOUBLE_EQ(ring->opacity(), 0);
    EXPECT_DOUBLE_EQ(halo->opacity(), 0.4);
    ThemeStore::shared().setReduceMotion(false);
    EXPECT_TRUE(pulse->property("running").toBool()) << "turning reduce motion off restarts the pulse";

    // With motion allowed again, ending the request must clear both rings: the halo stands for a
    // dot that is asked to pulse, so it may not stay behind.
    dot->setProperty("pulsing", false);
    EXPECT_FALSE(pulse->property("running").toBool());
    EXPECT_DOUBLE_EQ(ring->opacity(), 0);
    EXPECT_DOUBLE_EQ(halo->opacity(), 0);
}

TEST_F(DesignViewTest, StatusDotSettlesAfterAFewPulsesAndPulsesAgainOnAChange)
{
    // A pulse that never ends has the whole window drawn at every frame for as long as it shows.
    QQuickItem *dot = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLStatusDot { tone: PLTone.Ok; pulsing: true })");
    auto *pulse = dot->findChild<QObject *>(u"pulse"_s);
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->property("running").toBool());
    // Three pulses take 4800 ms. The first check comes about 200 ms before that end, the second
    // after 1200 ms more, at about 5800 ms. If the length or the number of pulses changes, both
    // spans have to change with it.
    settle(3 * 1600 - 200);
    EXPECT_TRUE(pulse->property("running").toBool()) << "it pulses three times";
    settle(1200);
    EXPECT_FALSE(pulse->property("running").toBool());
    EXPECT_DOUBLE_EQ(child(u"pulseRing"_s)->opacity(), 0);
    EXPECT_DOUBLE_EQ(child(u"restRing"_s)->opacity(), 0.4) << "it rests as a halo while it pulses";
    TestAsync::spin();
    // Asks the driver and not one animation, so something else left running in the window would be
    // caught too. The event loop pass before it lets the driver take note of the stop.
    EXPECT_FALSE(m_driver.isRunning()) << "no animation is left to tick";

    // The enum is passed as an int, which the meta-object system converts to the type of the
    // property.
    dot->setProperty("tone", int(PLTone::Tone::Danger));
    EXPECT_TRUE(pulse->property("running").toBool()) << "a new tone is told with a pulse";
    // Longer than the 4800 ms of three pulses, so this new run has ended as well and the restart
    // checked next can only come from the change of visibility.
    settle(6000);
    EXPECT_FALSE(pulse->property("running").toBool());
    // Hiding and showing again with no time between them is enough to start a run, although
    // `pulsing` stayed true throughout.
    dot->setVisible(false);
    dot->setVisible(true);
    EXPECT_TRUE(pulse->property("running").toBool()) << "a dot coming into view pulses";
}

// The dot itself is never told to hide: its parent is the invisible one. The animation must
// therefore follow the visibility the dot really has, which an item inherits from its ancestors,
// and not just its own setting.
TEST_F(DesignViewTest, StatusDotStaysStillWhileNotShown)
{
    // a running animation has the window drawn at every frame, shown or not
    QQuickItem *sheet = show(R"(
        import QtQuick
        import PelorinLink.Design
        Item {
            visible: false
            PLStatusDot { tone: PLTone.Ok; pulsing: true }
        })");
    auto *pulse = sheet->findChild<QObject *>(u"pulse"_s);
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->property("running").toBool());

    sheet->setVisible(true);
    EXPECT_TRUE(pulse->property("running").toBool()) << "a dot shown again pulses again";
}

TEST_F(DesignViewTest, PrimaryButtonTakesItsToneAndDimsWhenDisabled)
{
    QQuickItem *button = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLPrimaryButtonStyle { width: 300; text: "Valider"; tone: PLTone.Neutral; enabled: false })");
    const PLPalette light = PLPalette::resolve(PLTheme::Light);
    EXPECT_DOUBLE_EQ(button->opacity(), 0.4);
    EXPECT_GE(button->height(), 46);
    // The colours are read through the control's own `background` and `contentItem`, so no object
    // name is needed. The neutral tone fills with the ink colour, and the label over it takes the
    // colour made for text on a filled button.
    EXPECT_EQ(colorOf(button->property("background").value<QQuickItem *>()), light.ink);
    EXPECT_EQ(colorOf(button->property("contentItem").value<QQuickItem *>()), light.onBrand);
    button->setProperty("tone", int(PLTone::Tone::Danger));
    // The button is still disabled here: the dimming is the opacity of the whole control, so the
    // fill changes its tone at full colour.
    EXPECT_EQ(colorOf(button->property("background").value<QQuickItem *>()), light.danger);
    button->setProperty("enabled", true);
    EXPECT_DOUBLE_EQ(button->opacity(), 1.0);
}

TEST_F(DesignViewTest, SegmentedThumbFollowsTheCallersSelection)
{
    QQuickItem *control = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLSegmented {
            width: 302
            property var activatedWith: null
            options: [{ value: 1, label: "Un" }, { value: 2, label: "Deux" }, { value: 3, label: "Trois" }]
            selection: 2
            onActivated: value => { activatedWith = value; selection = value }
        })");
    QQuickItem *thumb = child(u"segmentedThumb"_s);
    // With a width of 302 this gives (302 - 4 - 4) / 3 = 98. One step from a segment to the next
    // is 98 + 2 = 100, so the thumb stands at 100 for the second option and at 200 for the third.
    const double segment = (302 - 4 - 2 * 2) / 3.0; // inset 2 each side, 2 between segments
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_NEAR(thumb->x(), segment + 2, 0.01);
    EXPECT_NEAR(thumb->width(), segment, 0.01);

    // Half a segment in from the right edge, x = 253, is the middle of the third segment, and 17
    // is half of the control's height of 34.
    click(control, {302 - segment / 2, 17});
    // The control emits the option's value, 3, and not its index. The handler in the QML then
    // writes `selection`, and it is that write which moves the thumb.
    EXPECT_EQ(control->property("activatedWith").toInt(), 3);
    settle();
    // The thumb slides there, so its place is read after settle(), with a wider tolerance than for
    // the resting position above.
    EXPECT_NEAR(thumb->x(), 2 * (segment + 2), 0.3);

    control->setProperty("selection", 9);
    EXPECT_FALSE(thumb->isVisible()) << "a selection outside the options shows no thumb";
}

TEST_F(DesignViewTest, SegmentedLabelsShrinkBeforeTheyAreCut)
{
    // the weather panel's rendering picker, at the panel's width
    QQuickItem *control = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLSegmented {
            width: 308
            options: [{ value: 1, label: "Particules" }, { value: 2, label: "Barbules GRIB" }, { value: 3, label: "Flèches colorées" }]
            selection: 1
        })");
    std::vector<QQuickItem *> labels;
    // Walks the visual tree, where repeated items are found under their parent item. The function
    // has to be a named std::function because it calls itself.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == u"segmentLabel"_s)
            labels.push_back(item);
        for (QQuickItem *childItem : item->childItems())
            collect(childItem);
    };
    collect(control);
    ASSERT_EQ(labels.size(), 3u);
    for (QQuickItem *label : labels)
        EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();

    // the waypoint panel's tabs: the long one does not take a smaller face than the others
    control->setProperty("options", QVariantList{QVariantMap{{u"value"_s, 0}, {u"label"_s, u"Waypoints"_s}},
                                                 QVariantMap{{u"value"_s, 1}, {u"label"_s, u"Zones d’exclusion"_s}},
                                                 QVariantMap{{u"value"_s, 2}, {u"label"_s, u"Plans de route"_s}}});
    control->setWidth(316);
    (void)m_window->grabWindow();
    // New options can replace the label items, so the old pointers are dropped and the tree is
    // walked again.
    labels.clear();
    collect(control);
    ASSERT_EQ(labels.size(), 3u);
    // the size each label is drawn at, after any fitting
    const auto drawnSize = [](QQuickItem *label) {
        // `fontInfo` tells the size really used, while `font` would give back the size asked for
        // before the text was shrunk to fit.
        return label->property("fontInfo").toMap().value(u"pixelSize"_s).toInt();
    };
    const int first = drawnSize(labels.front());
    // A property that could not be read would come out as 0 for all the labels and make them look
    // equal. This check rules that out before the comparison.
    EXPECT_GT(first, 0);
    for (QQuickItem *label : labels) {
        const QString name = label->property("text").toString();
        EXPECT_FALSE(label->property("truncated").toBool()) << name.toStdString();
        EXPECT_EQ(drawnSize(label), first) << name.toStdString();
    }
}

TEST_F(DesignViewTest, StatTileShowsAFigureOfSeveralWordsWhole)
{
    // two equal columns of the outing page's key figures
    QQuickItem *row = show(R"(
        import QtQuick
        import QtQuick.Layouts
        import PelorinLink.Design
        RowLayout {
            width: 320
            PLStatTile { objectName: "duration"; Layout.preferredWidth: 10; label: "Durée"; value: "6 h 00" }
            PLStatTile { objectName: "speed"; Layout.preferredWidth: 10; label: "Vitesse max"; value: "7,4"; unit: "kn" }
        })");
    // The layouts place their items in a frame's polish: draw two.
    (void)m_window->grabWindow();
    (void)m_window->grabWindow();
    for (const char *name : {"duration", "speed"}) {
        auto *tile = row->findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_TRUE(tile) << name;
        auto *value = tile->findChild<QQuickItem *>(u"tileValue"_s);
        ASSERT_TRUE(value) << name;
        EXPECT_FALSE(value->property("truncated").toBool()) << name;
    }
    // A figure too wide for its tile shrinks, then is cut short.
    QQuickItem *narrow = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLStatTile { width: 40; label: "Durée"; value: "12 j 23 h 59" })");
    (void)m_window->grabWindow();
    auto *value = narrow->findChild<QQuickItem *>(u"tileValue"_s);
    ASSERT_TRUE(value);
    // The figure is 12 characters long in a tile of 40. Whether it ends up cut is left open here;
    // what is fixed is that it does not run out of its tile.
    EXPECT_LE(value->width(), 40.0);
}

// A control made inside a hidden card takes the size it will have once shown: a size that
// grew on showing would come after the layout around it had shared its row out.
TEST_F(DesignViewTest, ControlsMadeHiddenTakeTheSizeTheyHaveShown)
{
    // One inline component is used twice, so the two sets differ in nothing but `visible`, and a
    // difference in size can only come from that.
    QQuickItem *root = show(R"(
        import QtQuick
        import PelorinLink.Design
        Item {
            component Controls: Column {
                PLChip { objectName: "chip"; text: "Vent"; symbol: "wind"; detail: "12 kn" }
                PLIconButton { objectName: "iconButton"; symbol: "trash"; label: "Supprimer"; text: "Supprimer" }
                PLPrimaryButtonStyle { objectName: "primary"; text: "Actualiser"; systemImage: "arrow.clockwise" }
                PLSecondaryButtonStyle { objectName: "secondary"; text: "Modifier"; systemImage: "pencil" }
                PLStatTile { objectName: "tile"; width: 120; label: "Vitesse"; value: "7,4"; unit: "kn" }
            }
            Controls { objectName: "shown" }
            Controls { objectName: "hidden"; visible: false }
        })");
    ASSERT_TRUE(root);
    (void)m_window->grabWindow();
    auto *shown = root->findChild<QQuickItem *>(u"shown"_s);
    auto *hidden = root->findChild<QQuickItem *>(u"hidden"_s);
    ASSERT_TRUE(shown && hidden);
    for (const char *name : {"chip", "iconButton", "primary", "secondary"}) {
        auto *a = shown->findChild<QQuickItem *>(QString::fromLatin1(name));
        auto *b = hidden->findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_TRUE(a && b) << name;
        // Rules out the empty match, where both copies report a width of 0 and the equality below
        // would still hold.
        EXPECT_GT(a->implicitWidth(), 0) << name;
        EXPECT_EQ(b->implicitWidth(), a->implicitWidth()) << name;
        EXPECT_EQ(b->implicitHeight(), a->implicitHeight()) << name;
    }
    // The tile has a fixed width of 120, so its outer size would show nothing. The width left to
    // the figure is compared instead, as it shrinks by the room the unit takes.
    auto *shownFigure = shown->findChild<QQuickItem *>(u"tileValue"_s);
    auto *hiddenFigure = hidden->findChild<QQuickItem *>(u"tileValue"_s);
    ASSERT_TRUE(shownFigure && hiddenFigure);
    EXPECT_EQ(hiddenFigure->width(), shownFigure->width()) << "the unit's room is kept";
}

TEST_F(DesignViewTest, SegmentedWithoutOptionsDrawsOnlyItsFrame)
{
    QQuickItem *control = show(R"(
        import QtQuick
        import PelorinLink.Design
        PLSegmented { width: 200; selection: 1 })");
    // The selection is 1 but no option carries that value, so no thumb may appear. With an empty
    // list the control still keeps its height of 34.
    EXPECT_FALSE(child(u"segmentedThumb"_s)->isVisible());
    EXPECT_DOUBLE_EQ(control->height(), 34);
}

// A segment of the picker with the pointer, the keyboard and assistive technology, on a picker
// between a text field and a stock button: it clicks, takes the focus and draws the ring as a
// button does.
struct SegmentScene
{
    // The pointers are borrowed from the fixture's window and hold as long as that window does.
    QQuickWindow *window;
    QQuickItem *root;
    std::vector<QQuickItem *> segments;
    // Wraps the fixture's own click(), which is protected, so that the free lambdas in the case
    // table can use it.
    std::function<void(QQuickItem *)> click;
};

struct SegmentCase
{
    std::string name;
    bool enabled;
    // The input to send, starting from a scene in which the text field has the focus. The lambda
    // may hold checks of its own for states that are gone by the end.
    std::function<void(SegmentScene &)> act;
    int activated; // the value emitted, 0 for none
    std::string focused; // "field", "after" or "segment<index>"
    // Kept apart from `focused`, since a segment can have the focus without showing it, as after a
    // click.
    bool ring;
    friend void PrintTo(const SegmentCase &c, std::ostream *os) { *os << c.name; }
};

class SegmentedSceneTest : public DesignViewTest
{
protected:
    SegmentScene showScene()
    {
        QQuickItem *root = show(R"(
            import QtQuick
            import QtQuick.Templates as T
            import PelorinLink.Design
            Item {
                width: 400; height: 200
                property int activatedWith: 0
                property int activations: 0
                property int buttonClicks: 0
                TextInput { objectName: "field"; width: 100; height: 20; activeFocusOnTab: true }
                PLSegmented {
                    objectName: "picker"; y: 40; width: 302
                    options: [{ value: 1, label: "Un" }, { value: 2, label: "Deux" }, { value: 3, label: "Trois" }]
                    selection: 2
                    onActivated: value => { parent.activatedWith = value; parent.activations++ }
                }
                T.AbstractButton { objectName: "after"; y: 100; width: 60; height: 20; onClicked: parent.buttonClicks++ }
            })");
        m_window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // A known start for the Tab chain: field, three segments, then the button. One Tab from
        // here reaches the first segment.
        child(u"field"_s)->forceActiveFocus();
        SegmentScene scene{m_window.get(), root, {}, [this](QQuickItem *item) { click(item); }};
        // A segment is taken as the parent of its label, and its place in this list gives the
        // index used in names such as "segment2". The test that follows asserts that there are
        // three of them.
        for (QQuickItem *label : TestQuick::findItems(child(u"picker"_s), u"segmentLabel"_s))
            scene.segments.push_back(label->parentItem());
        return scene;
    }
    // Hides the function of the same name in the base class. Segments are told apart by pointer
    // and named by index, while other items give their own object name. With no focus at all the
    // result is empty.
    QString focusedName(const SegmentScene &scene) const
    {
        QQuickItem *focused = m_window->activeFocusItem();
        for (std::size_t i = 0; i < scene.segments.size(); ++i) {
            if (scene.segments[i] == focused)
                return u"segment"_s + QString::number(i);
        }
        return focused ? focused->objectName() : QString();
    }
};

class SegmentedInputTest : public SegmentedSceneTest, public ::testing::WithParamInterface<SegmentCase>
{
};

// Sends the press and the release together, then lets the event loop run so that what they trigger
// is visible to the next check. A case that must look between the two sends them one by one.
void pressKey(QQuickWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window, key, modifiers);
    TestAsync::spin();
}

TEST_P(SegmentedInputTest, AnswersAsAButton)
{
    SegmentScene scene = showScene();
    ASSERT_EQ(scene.segments.size(), 3u);
    QQuickItem *picker = child(u"picker"_s);
    // Switched off before the input is sent, so the disabled cases start with a picker that was
    // never used.
    picker->setEnabled(GetParam().enabled);
    GetParam().act(scene);

    EXPECT_EQ(scene.root->property("activatedWith").toInt(), GetParam().activated);
    // The value alone would not show a segment that fires twice with the same number, so the count
    // is checked as well: one for an activation, zero where none is expected.
    EXPECT_EQ(scene.root->property("activations").toInt(), GetParam().activated != 0 ? 1 : 0);
    EXPECT_EQ(focusedName(scene).toStdString(), GetParam().focused);
    const std::vector<QQuickItem *> rings = TestQuick::findItems(picker, u"focusRing"_s);
    // The picker must hold one ring in all or none, and not one hidden ring per segment. The
    // assertion also protects rings.front() below.
    ASSERT_EQ(rings.size(), GetParam().ring ? 1u : 0u);
    if (GetParam().ring) {
        QQuickItem *segment = m_window->activeFocusItem();
        const QRectF ring = rings.front()->mapRectToScene(QRectF(0, 0, rings.front()->width(), rings.front()->height()));
        // Both rectangles are compared in scene coordinates, since the ring and the segment need
        // not share a parent. The ring lies 3 pixels outside the segment on each side.
        const QRectF around = segment->mapRectToScene(QRectF(0, 0, segment->width(), segment->height())).adjusted(-3, -3, 3, 3);
        EXPECT_EQ(ring, around) << "the ring sits just outside the focused segment";
    }
}

// In the Backtab case four Tabs pass segments 0, 1 and 2 and land on the button, then two steps
// back pass segment 2 and stop on segment 1. Passing through activates nothing, so the expected
// value is 0. In the disabled case the single Tab goes from the field straight to the button, as a
// picker that is switched off leaves the chain.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SegmentedInputTest,
    ::testing::Values(
        SegmentCase{"ClickActivatesAndTakesTheFocusWithoutTheRing", true,
                    [](SegmentScene &scene) { scene.click(scene.segments[2]); }, 3, "segment2", false},
        SegmentCase{"TabFocusesWithTheRing", true,
                    [](SegmentScene &scene) { pressKey(scene.window, Qt::Key_Tab); }, 0, "segment0", true},
        SegmentCase{"BacktabComesBack", true,
                    [](SegmentScene &scene) {
                        for (int i = 0; i < 4; ++i)
                            pressKey(scene.window, Qt::Key_Tab);
                        pressKey(scene.window, Qt::Key_Tab, Qt::ShiftModifier);
                        pressKey(scene.window, Qt::Key_Tab, Qt::ShiftModifier);
                    },
                    0, "segment1", true},
        SegmentCase{"SpaceClicksOnItsRelease", true,
                    [](SegmentScene &scene) {
                        pressKey(scene.window, Qt::Key_Tab);
                        // The press and the release are sent apart to look at the state between
                        // them: a key held down has not clicked yet.
                        QTest::keyPress(scene.window, Qt::Key_Space);
                        TestAsync::spin();
                        EXPECT_EQ(scene.root->property("activations").toInt(), 0) << "not on the press";
                        QTest::keyRelease(scene.window, Qt::Key_Space);
                        TestAsync::spin();
                    },
                    1, "segment0", true},
        SegmentCase{"ClickOnTheKeyboardsSegmentKeepsTheRing", true,
                    [](SegmentScene &scene) {
                        pressKey(scene.window, Qt::Key_Tab);
                        // The segment already has the focus from Tab, so the click does not bring
                        // the focus anew, and the ring must stay. In the first case the click
                        // itself brings the focus and no ring shows.
                        scene.click(scene.segments[0]);
                    },
                    1, "segment0", true},
        SegmentCase{"DisabledTakesNoClickNorFocus", false,
                    [](SegmentScene &scene) {
                        scene.click(scene.segments[0]);
                        pressKey(scene.window, Qt::Key_Tab);
                    },
                    0, "after", false},
        SegmentCase{"AssistivePressActivates", true,
                    [](SegmentScene &scene) {
                        // Assistive technology reaches the segment through this interface: its
                        // role, name and checked state are what a screen reader would announce.
                        // The press goes through it without any mouse or key event, which is why
                        // the focus stays in the field.
                        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(scene.segments[1]);
                        ASSERT_NE(accessible, nullptr);
                        EXPECT_EQ(accessible->role(), QAccessible::Button);
                        EXPECT_EQ(accessible->text(QAccessible::Name), u"Deux"_s);
                        EXPECT_TRUE(accessible->state().checked) << "the selected segment";
                        EXPECT_FALSE(QAccessible::queryAccessibleInterface(scene.segments[0])->state().checked);
                        ASSERT_NE(accessible->actionInterface(), nullptr);
                        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                        TestAsync::spin();
                    },
                    2, "field", false},
        SegmentCase{"DisabledIgnoresTheAssistivePress", false,
                    [](SegmentScene &scene) {
                        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(scene.segments[1]);
                        ASSERT_NE(accessible, nullptr);
                        // A disabled segment may offer no action interface at all or one that does
                        // nothing. Both are accepted, as the case only asks that no activation
                        // follows.
                        if (QAccessibleActionInterface *actions = accessible->actionInterface())
                            actions->doAction(QAccessibleActionInterface::pressAction());
                        TestAsync::spin();
                    },
                    0, "field", false}),
    [](const auto &info) { return info.param.name; });

struct SegmentKeyCase
{
    std::string name;
    Qt::Key key;
    friend void PrintTo(const SegmentKeyCase &c, std::ostream *os) { *os << c.name; }
};

class SegmentedKeyTest : public SegmentedSceneTest, public ::testing::WithParamInterface<SegmentKeyCase>
{
};

// Which keys click a button is the platform's choice (Return does on some desktops): a
// segment clicks with exactly the keys a stock button clicks with.
TEST_P(SegmentedKeyTest, ClicksWithTheKeysOfAButton)
{
    const Qt::Key key = GetParam().key;
    SegmentScene scene = showScene();
    // The stock button is tried first, to learn on this platform whether the key clicks. Its
    // answer becomes the expectation for the segment, so the table needs no expected value.
    child(u"after"_s)->forceActiveFocus(Qt::TabFocusReason);
    pressKey(scene.window, key);
    const bool buttonClicked = scene.root->property("buttonClicks").toInt() == 1;
    // The button follows the picker, so one step back lands on the last segment.
    pressKey(scene.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(scene), u"segment2"_s);
    pressKey(scene.window, key);
    // Compares two booleans: the segment must fire where the button did and stay quiet where it
    // did not. The focus check after it makes sure that no key moves the focus away either.
    EXPECT_EQ(scene.root->property("activations").toInt() == 1, buttonClicked);
    EXPECT_EQ(focusedName(scene), u"segment2"_s);
}

INSTANTIATE_TEST_SUITE_P(Keys, SegmentedKeyTest,
                         ::testing::Values(SegmentKeyCase{"Space", Qt::Key_Space}, SegmentKeyCase{"Return", Qt::Key_Return},
                                           SegmentKeyCase{"Enter", Qt::Key_Enter}, SegmentKeyCase{"Select", Qt::Key_Select},
                                           SegmentKeyCase{"Escape", Qt::Key_Escape}),
                         [](const auto &info) { return info.param.name; });

// The entry box in the Tab chain: Tab and Shift+Tab go through one-line boxes and text areas
// alike (a text area hands Tab on rather than typing it), the keys typed land in the box that
// has them, and the page holding a box scrolls to show it when Tab reaches it.
TEST_F(DesignViewTest, EntryBoxesAreInTheTabChainAndShowWhenTheyTakeTheKeys)
{
    // The boxes report typing through `onEdited`, and the handler here writes it back. The note's
    // handler climbs from the column through the flickable's content item to the flickable, which
    // holds the `note` property. The spacer of 300 pushes the last box below the visible 200.
    QQuickItem *root = show(R"(
        import QtQuick
        import QtQuick.Controls
        import PelorinLink.Design
        Flickable {
            width: 300; height: 200
            contentHeight: column.height
            property string note
            Column {
                id: column
                width: 300
                spacing: 10
                ZoneTextField { objectName: "name"; width: 280; onEdited: t => text = t }
                ZoneTextField { objectName: "note"; width: 280; multiline: true; onEdited: t => parent.parent.parent.note = t }
                Button { objectName: "button"; text: "Ok" }
                Item { width: 1; height: 300 }
                ZoneTextField { objectName: "far"; width: 280; onEdited: t => text = t }
            }
        }
    )");
    ASSERT_NE(root, nullptr);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // The focus sits on an input inside the box, so the name returned is that of the nearest named
    // ancestor, the box itself.
    const auto box = [&] { return focusedName(); };
    QMetaObject::invokeMethod(child(u"name"_s), "focusInput");
    EXPECT_EQ(box(), u"name"_s);
    const auto type = [&](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window.get(), *c);
    };
    type("Cap");
    EXPECT_EQ(child(u"name"_s)->property("text").toString(), u"Cap"_s);
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    EXPECT_EQ(box(), u"note"_s);
    type("a b");
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    // The space is kept while the Tab is not: in a text area a Tab could have become part of the
    // text instead of moving the focus on.
    EXPECT_EQ(root->property("note").toString(), u"a b"_s) << "no tab typed";
    EXPECT_EQ(box(), u"button"_s);
    // Nothing has scrolled up to here, so the position checked after the next Tab is the result of
    // reaching the far box.
    EXPECT_DOUBLE_EQ(root->property("contentY").toDouble(), 0);
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    EXPECT_EQ(box(), u"far"_s);
    QQuickItem *far = child(u"far"_s);
    // Mapped to the flickable's own frame, where 0 is its top edge and its height the bottom edge.
    // The whole box has to lie between the two, not just a part of it.
    const double top = far->mapToItem(root, QPointF(0, 0)).y();
    EXPECT_GE(top, 0) << "scrolled into view";
    EXPECT_LE(top + far->height(), root->height());
    QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(box(), u"button"_s);
    QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(box(), u"note"_s);
    QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(box(), u"name"_s) << "Shift+Tab leaves a text area too";
}

// Two popups on one page: the hint, which is not modal, is opened first and must leave the typing
// where it was; the sheet, which is modal, is opened over it and must take the keys. Text typed
// into the box behind tells where the keys went.
TEST_F(DesignViewTest, AModalPopupTakesTheKeysWhileOpenAndAModelessOneLeavesThem)
{
    QQuickItem *root = show(R"(
        import QtQuick
        import QtQuick.Controls
        import PelorinLink.Design
        Item {
            width: 400; height: 300
            function openSheet() { sheet.open() }
            function openHint() { hint.open() }
            ZoneTextField { objectName: "behind"; width: 200; onEdited: t => text = t }
            Popup {
                id: sheet
                objectName: "sheet"
                modal: true
                width: 300
                Column {
                    spacing: 8
                    ZoneTextField { objectName: "first"; width: 260; onEdited: t => text = t }
                    ZoneTextField { objectName: "second"; width: 260; onEdited: t => text = t }
                }
            }
            Popup { id: hint; y: 200; Text { text: "Astuce" } }
        }
    )");
    ASSERT_NE(root, nullptr);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const auto box = [&] { return focusedName(); };
    QMetaObject::invokeMethod(child(u"behind"_s), "focusInput");
    ASSERT_EQ(box(), u"behind"_s);

    QMetaObject::invokeMethod(root, "openHint");
    TestAsync::spin();
    EXPECT_EQ(box(), u"behind"_s) << "a modeless popup leaves the keys where they were";
    // Checks with a real key what the focus name suggests: the letter lands in the box behind
    // while the hint is open.
    QTest::keyClick(m_window.get(), Qt::Key_A);
    EXPECT_EQ(child(u"behind"_s)->property("text").toString(), u"a"_s);

    QMetaObject::invokeMethod(root, "openSheet");
    TestAsync::spin();
    (void)m_window->grabWindow();
    // No box in the sheet was given the focus by the test, so this first Tab has to enter the
    // sheet's own chain and not go on from the box behind it.
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    EXPECT_EQ(box(), u"first"_s) << "Tab walks the open sheet";
    QTest::keyClick(m_window.get(), Qt::Key_B);
    EXPECT_EQ(child(u"first"_s)->property("text").toString(), u"b"_s);
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    EXPECT_EQ(box(), u"second"_s);
    // Past the last box the chain wraps to the first one, so the items behind the sheet cannot be
    // reached by Tab while it is open.
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    EXPECT_EQ(box(), u"first"_s) << "and stays in it";
    EXPECT_EQ(child(u"behind"_s)->property("text").toString(), u"a"_s) << "nothing typed behind the sheet";
}

class ConfirmDialogTest : public DesignViewTest
{
protected:
    // The page around the dialog plays the caller: it owns `asking`, clears it on dismissal and
    // counts the confirmations. The shortcuts are there to catch keys that slip past the card.
    // `presentedWhenConfirmed` starts as true, so it turns false only if the dialog was already
    // closed when the action ran.
    QQuickItem *showDialog()
    {
        return show(R"(
            import QtQuick
            import PelorinLink.Design
            Item {
                width: 400; height: 400
                property bool asking: true
                property int confirmations: 0
                property int shortcutsFired: 0
                property bool presentedWhenConfirmed: true
                Shortcut { sequences: ["Ctrl+S", "Escape"]; onActivated: shortcutsFired++ }
                PLConfirmDialog {
                    id: dialog
                    objectName: "dialog"
                    isPresented: asking
                    title: "Supprimer ?"
                    message: "Cette action est définitive."
                    confirmTitle: "Supprimer"
                    confirmTone: PLTone.Danger
                    cancelTitle: "Annuler"
                    onDismissed: asking = false
                    onConfirmed: { confirmations++; presentedWhenConfirmed = dialog.isPresented }
                }
            })",
                    {400, 400});
    }
};

TEST_F(ConfirmDialogTest, ConfirmingClosesFirstThenRunsTheAction)
{
    QQuickItem *root = showDialog();
    click(child(u"confirmButton"_s));
    EXPECT_EQ(root->property("confirmations").toInt(), 1);
    // Proves the order: the dismissal had cleared `asking`, and the binding had followed, before
    // the confirmation was sent. An action that opens another dialog depends on that.
    EXPECT_FALSE(root->property("presentedWhenConfirmed").toBool());
    EXPECT_FALSE(child(u"dialog"_s)->property("isPresented").toBool());
    // `isPresented` is false at once, but the dialog stays visible while it fades out, so the
    // visibility is read after the animation.
    settle();
    EXPECT_FALSE(child(u"dialog"_s)->isVisible());
}

TEST_F(ConfirmDialogTest, CancelAndBackdropCloseWithoutTheAction)
{
    QQuickItem *root = showDialog();
    QQuickItem *dialog = child(u"dialog"_s);
    click(child(u"cancelButton"_s));
    EXPECT_FALSE(dialog->property("isPresented").toBool());
    settle();
    root->setProperty("asking", true);
    settle();
    // The corner of the window, well away from the card in the middle, so the backdrop is what
    // gets the click.
    click(child(u"confirmBackdrop"_s), {5, 5});
    EXPECT_FALSE(dialog->property("isPresented").toBool());
    // Shown again through the caller's property. Were it still closed, the next click would test
    // nothing, and the check that it is presented would fail.
    root->setProperty("asking", true);
    settle();
    click(child(u"confirmCard"_s), {150, 10}); // the card's own surface is not the backdrop
    EXPECT_TRUE(dialog->property("isPresented").toBool());
    EXPECT_EQ(root->property("confirmations").toInt(), 0);
}

// The caller owns `isPresented`: the dialog only reports its dismissal, so the caller's
// binding survives and the same dialog can be shown again and again.
TEST_F(ConfirmDialogTest, LeavesIsPresentedToItsCallerAndShowsAgain)
{
    QQuickItem *root = showDialog();
    QQuickItem *dialog = child(u"dialog"_s);
    // Two rounds, because a dialog that assigned its own property would still pass the first one:
    // the binding would be lost and only the next showing would fail.
    for (int round = 0; round < 2; ++round) {
        click(child(u"cancelButton"_s));
        EXPECT_FALSE(root->property("asking").toBool()) << "round " << round;
        settle();
        EXPECT_FALSE(dialog->isVisible()) << "round " << round;
        root->setProperty("asking", true);
        // Read before settle(), as the binding is evaluated as soon as `asking` changes. The
        // visibility after it is a matter of animation.
        EXPECT_TRUE(dialog->property("isPresented").toBool()) << "round " << round << ": the binding is broken";
        settle();
        EXPECT_TRUE(dialog->isVisible()) << "round " << round;
    }
}

TEST_F(ConfirmDialogTest, HoldsTheKeyboardWhileShownAndGivesItBack)
{
    QQuickItem *root = showDialog();
    QQuickItem *dialog = child(u"dialog"_s);
    settle();
    EXPECT_TRUE(dialog->hasActiveFocus());
    // Both keys are sequences of the page's Shortcut, so each would raise the count if the window
    // got to see it while the card is up.
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    TestAsync::spin();
    EXPECT_EQ(root->property("shortcutsFired").toInt(), 0) << "the window's shortcuts fire under the card";
    click(child(u"cancelButton"_s));
    settle();
    EXPECT_FALSE(dialog->hasActiveFocus());
    // The same key as before, now expected to arrive. That also shows the earlier zero was the
    // dialog's doing and not a shortcut that never works.
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_EQ(root->property("shortcutsFired").toInt(), 1) << "once closed, the window has its keys again";
}

// The sheet puts the card over the whole window, whatever the size and clip of its declaring view.
TEST_F(ConfirmDialogTest, TheSheetCoversTheWindowFromAClippedCorner)
{
    QQuickItem *root = show(R"(
        import QtQuick
        import PelorinLink.Design
        Item {
            width: 400; height: 400
            property bool asking: false
            property int confirmations: 0
            Item {
                x: 250; y: 300; width: 120; height: 60
                clip: true
                PLConfirmSheet {
                    dialogName: "sheetDialog"
                    isPresented: asking
                    title: "Retirer ?"
                    confirmTitle: "Retirer"
                    confirmTone: PLTone.Danger
                    cancelTitle: "Annuler"
                    onDismissed: asking = false
                    onConfirmed: confirmations++
                }
            }
        })",
                            {400, 400});
    ASSERT_NE(root, nullptr);
    settle();
    EXPECT_EQ(TestQuick::findItem(m_window->contentItem(), u"sheetDialog"_s, true), nullptr) << "hidden until asked";
    for (int round = 0; round < 2; ++round) {
        root->setProperty("asking", true);
        settle();
        QQuickItem *dialog = child(u"sheetDialog"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible()) << "round " << round;
        // The sheet is declared in a clipped item of 120 by 60 at (250, 300). An origin of (0, 0)
        // and a size of 400 by 400 in the scene mean that the dialog has left that item and fills
        // the window.
        EXPECT_EQ(dialog->mapToScene({0, 0}), QPointF(0, 0)) << "round " << round;
        EXPECT_EQ(dialog->size(), QSizeF(400, 400)) << "round " << round;
        // The first round cancels and the second confirms, so both ways out are tried on the same
        // sheet and the final count of confirmations is 1.
        click(child(round == 0 ? u"cancelButton"_s : u"confirmButton"_s));
        EXPECT_FALSE(root->property("asking").toBool()) << "round " << round;
        settle();
    }
    EXPECT_EQ(root->property("confirmations").toInt(), 1);
}

TEST_F(ConfirmDialogTest, KeysNeitherConfirmNorCancel)
{
    QQuickItem *root = showDialog();
    // Even Escape leaves the question open and Return does not accept it. A key pressed out of
    // habit can therefore neither run the action nor drop the question.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
        QTest::keyClick(m_window.get(), key);
    TestAsync::spin();
    EXPECT_TRUE(child(u"dialog"_s)->property("isPresented").toBool());
    EXPECT_EQ(root->property("confirmations").toInt(), 0);
}

TEST_F(ConfirmDialogTest, UnderReduceMotionTheCardOnlyFades)
{
    showDialog();
    ThemeStore::shared().setReduceMotion(true);
    QQuickItem *card = child(u"confirmCard"_s);
    child(u"dialog"_s)->parentItem()->setProperty("asking", false);
    // Three steps of 16 ms, short enough to look while the card is still fading. The opacity has
    // begun to fall, and the scale must be exactly 1, as a scaling card would already have moved
    // off it.
    settle(48);
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);
    EXPECT_LT(card->opacity(), 1.0);
}

/** Number of distinct colours inside `rect` of `image`, up to `enough`. */
int distinctColours(const QImage &image, QRect rect, int enough = 3)
{
    std::set<QRgb> seen;
    // Clipped to the image, because pixel() may only be asked for points inside it. A rectangle
    // wholly outside becomes empty, the loops do not run and the result is 0.
    rect = rect.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            seen.insert(image.pixel(x, y));
            // Stops as soon as the answer is known, so an area with varied colours costs a few
            // pixels, while a flat one is read to its end.
            if (int(seen.size()) >= enough)
                return enough;
        }
    }
    return int(seen.size());
}

struct GalleryCase
{
    std::string name;
    Preference preference;
    friend void PrintTo(const GalleryCase &c, std::ostream *os) { *os << c.name; }
};

class GalleryTest : public DesignViewTest, public ::testing::WithParamInterface<GalleryCase>
{
};

// Renders every component to PNG files in the build directory for a person to look at; fails
// when a component does not load, has no size, or draws nothing but background.
TEST_P(GalleryTest, RendersEveryComponent)
{
    // Set before the page is loaded, so the components are made in the theme under test and not
    // restyled into it.
    ThemeStore::shared().setPreference(GetParam().preference);
    QQmlComponent component(&m_engine, QUrl::fromLocalFile(QStringLiteral(PLK_SOURCE_DIR "/tests/Design/Gallery.qml")));
    QQuickItem *page = showComponent(component, {640, 100});
    ASSERT_NE(page, nullptr);
    // The page's height is known only once it has been loaded, so it is first shown in a window
    // 100 high, which then grows to hold all of it for the grab.
    m_window->resize(640, int(page->height()));
    settle(300);
    const QImage image = m_window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString dir = QStringLiteral(PLK_BINARY_DIR "/gallery");
    QDir().mkpath(dir);
    // The preference's raw value is part of the name, so the three runs write three files and do
    // not overwrite one another.
    const QString file = dir + u"/design-"_s + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
    ASSERT_TRUE(image.save(file)) << qPrintable(file);
    std::printf("gallery: %s\n", qPrintable(file));

    // Items are measured in logical units and the grabbed image in device pixels, so positions are
    // multiplied by this ratio before pixels are read.
    const qreal ratio = image.devicePixelRatio();
    for (const char *name : {"PLEyebrow", "PLCard", "PLRow", "PLStatusDot", "PLStatTile", "PLProgressBar",
                             "PLBanner", "PLEmptyState", "PLSegmented", "PLPrimaryButtonStyle",
                             "PLSecondaryButtonStyle", "PLGlass", "PLGlassPanel", "PLConfirmDialog", "PLSymbol", "PLPlaceholder"}) {
        // The page names each sample "gallery." followed by the component's name. A component
        // added to this list needs a sample of that name, or the assertion stops the test there.
        QQuickItem *item = TestQuick::findItem(page, u"gallery."_s + QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_GT(item->width(), 0) << name;
        EXPECT_GT(item->height(), 0) << name;
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // A QRect made from two points includes both of them, hence the - 1. At a ratio of 2, an
        // item from 10 to 30 covers the pixels 20 to 59, which is 40 of them.
        const QRect pixels(QPoint(int(scene.left() * ratio), int(scene.top() * ratio)),
                           QPoint(int(scene.right() * ratio) - 1, int(scene.bottom() * ratio) - 1));
        // A single colour means that only the background shows in the item's area. Two are enough
        // to tell that something was drawn, but not that it was drawn well, which is left to the
        // person looking at the image.
        EXPECT_GE(distinctColours(image, pixels), 2) << name << " draws nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryTest,
                         ::testing::Values(GalleryCase{"Light", Preference::Light}, GalleryCase{"Dark", Preference::Dark},
                                           GalleryCase{"NightRed", Preference::NightRed}),
                         [](const auto &info) { return info.param.name; });

} // namespace
