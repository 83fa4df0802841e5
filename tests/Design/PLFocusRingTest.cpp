// The keyboard focus ring as the controls draw it themselves: a form walked with Tab alone
// rings each kind of control in turn, around the part it should (the view's own background,
// the indicator, the handle, a text input's frame), in the brand of each theme; a click rings
// nothing but a text input.

#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"

#include "Support/QuickItems.h"
#include "Support/TestAsync.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;

namespace {

// One of each kind, in Tab order. Those that a view dresses are dressed here as a view would:
// another background, another handle.
constexpr auto kForm = R"(
import QtQuick
import QtQuick.Controls
import PelorinLink.Design
Column {
    spacing: 12
    padding: 12
    Button { objectName: "button"; text: "Bouton" }
    Button {
        objectName: "dressedButton"
        text: "Habillé"
        background: Rectangle { objectName: "dressedButtonPart"; radius: 9; color: "transparent" }
    }
    AbstractButton {
        objectName: "abstractButton"
        contentItem: Text { text: "Nu" }
        background: Rectangle { objectName: "abstractButtonPart"; radius: 7; color: "transparent" }
    }
    PLButtonBase {
        objectName: "buttonBase"
        implicitWidth: 80
        implicitHeight: 24
        focusRadius: 4
        contentItem: Text { text: "Lien" }
    }
    PLIconButton {
        objectName: "iconButton"
        symbol: "trash"
        label: "Supprimer"
        background: Rectangle { objectName: "iconButtonPart"; radius: 7; color: "transparent" }
    }
    PLChip { objectName: "chip"; text: "Positions" }
    PLPrimaryButtonStyle { objectName: "primary"; width: 200; text: "Valider" }
    PLSecondaryButtonStyle { objectName: "secondary"; width: 200; text: "Annuler" }
    PLSwitch { objectName: "switch"; text: "Alarme" }
    PLCheckBox { objectName: "checkBox"; text: "Voiles" }
    PLStepSlider {
        objectName: "slider"
        width: 200
        to: 10
        handle: Rectangle {
            objectName: "sliderPart"
            x: parent.leftPadding + parent.visualPosition * (parent.availableWidth - width)
            y: (parent.height - height) / 2
            width: 20
            height: 20
            radius: 10
        }
    }
    PLFocusItem {
        objectName: "focusItem"
        width: 120
        height: 20
        focusRadius: 2
        MouseArea { anchors.fill: parent }
    }
    PLInputFrame {
        objectName: "inputFrame"
        width: 200
        height: 30
        input: field
        TextInput { id: field; objectName: "input"; anchors.fill: parent; activeFocusOnTab: true }
    }
    ZoneTextField { objectName: "zoneField"; width: 200 }
    TextArea { objectName: "textArea"; width: 200 }
}
)";

/** A control of the form, the item its ring surrounds and the corner radius of that item. */
struct Stop {
    std::string name;
    std::string part; // empty: the control itself
    qreal radius;
    bool ringedByClick = false; // a text input shows its focus however it came
    friend void PrintTo(const Stop &stop, std::ostream *os) { *os << stop.name; }
};

const std::vector<Stop> &stops()
{
    static const std::vector<Stop> all{
        {"button", "", 5},                         // the style's own background
        {"dressedButton", "dressedButtonPart", 9}, // a view's background keeps the ring
        {"abstractButton", "abstractButtonPart", 7},
        {"buttonBase", "", 4},
        {"iconButton", "iconButtonPart", 7},
        {"chip", "", 6},
        {"primary", "", 5},
        {"secondary", "", 5},
        {"switch", "indicator", 11},
        {"checkBox", "indicator", 4},
        {"slider", "sliderPart", 10},
        {"focusItem", "", 2},
        {"input", "inputFrame", 5, true},
        {"zoneField", "", 6, true}, // the entry box is the frame of its own input
        {"textArea", "background", 5, true},
    };
    return all;
}

class FocusRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ThemeStore::shared().setReduceMotion(true);
        m_engine.addImportPath(u"qrc:/"_s);
    }
    void TearDown() override
    {
        m_window.reset();
        ThemeStore::shared().setPreference(Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
    }

    void showForm()
    {
        QQmlComponent component(&m_engine);
        component.setData(kForm, QUrl::fromLocalFile(QStringLiteral(PLK_SOURCE_DIR "/tests/Design/Form.qml")));
        auto *form = qobject_cast<QQuickItem *>(component.create());
        ASSERT_NE(form, nullptr) << qPrintable(component.errorString());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 700);
        form->setParent(m_window->contentItem());
        form->setParentItem(m_window->contentItem());
        m_window->show();
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    [[nodiscard]] QQuickItem *named(const std::string &name) const
    {
        return TestQuick::findItem(m_window->contentItem(), QString::fromStdString(name));
    }
    /** The item `stop`'s ring surrounds: a part of its control by name, or the control. */
    [[nodiscard]] QQuickItem *surrounded(const Stop &stop) const
    {
        QQuickItem *control = named(stop.name);
        if (stop.part.empty() || !control)
            return control;
        if (stop.part == "indicator" || stop.part == "background")
            return control->property(stop.part.c_str()).value<QQuickItem *>();
        return named(stop.part);
    }
    [[nodiscard]] std::vector<QQuickItem *> shownRings() const
    {
        return TestQuick::findItems(m_window->contentItem(), u"focusRing"_s);
    }
    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

class FocusRingWalkTest : public FocusRingTest, public ::testing::WithParamInterface<Preference>
{
};

TEST_P(FocusRingWalkTest, TabRingsEachControlInTurnAroundItsPartInTheBrand)
{
    ThemeStore::shared().setPreference(GetParam());
    ASSERT_NO_FATAL_FAILURE(showForm());
    const QColor brand = PLPalette::resolve(GetParam() == Preference::Light  ? PLTheme::Light
                                            : GetParam() == Preference::Dark ? PLTheme::Dark
                                                                             : PLTheme::NightRed)
                             .brand;
    EXPECT_TRUE(shownRings().empty()) << "no ring before the keyboard moves";
    for (const Stop &stop : stops()) {
        SCOPED_TRACE(stop.name);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        TestAsync::spin();
        QQuickItem *focused = m_window->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        // a field built around an input of its own answers for that input
        if (focused->objectName().isEmpty() && focused->parentItem())
            focused = focused->parentItem();
        ASSERT_EQ(focused->objectName().toStdString(), stop.name) << "Tab reaches the controls in order";
        const std::vector<QQuickItem *> rings = shownRings();
        ASSERT_EQ(rings.size(), 1u) << "one ring, on the focused control only";
        QQuickItem *part = surrounded(stop);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(sceneRect(rings.front()), sceneRect(part).adjusted(-3, -3, 3, 3)) << "just outside its part";
        EXPECT_DOUBLE_EQ(rings.front()->property("radius").toReal(), stop.radius + 3);
        const QObject *border = rings.front()->property("border").value<QObject *>();
        EXPECT_EQ(border->property("color").value<QColor>(), brand);
        EXPECT_EQ(border->property("width").toReal(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, FocusRingWalkTest,
                         ::testing::Values(Preference::Light, Preference::Dark, Preference::NightRed),
                         [](const auto &info) { return ThemeStore::rawValue(info.param).toStdString(); });

class FocusRingClickTest : public FocusRingTest, public ::testing::WithParamInterface<Stop>
{
};

TEST_P(FocusRingClickTest, AClickRingsNothing)
{
    ASSERT_NO_FATAL_FAILURE(showForm());
    QQuickItem *control = named(GetParam().name);
    ASSERT_NE(control, nullptr);
    click(control);
    EXPECT_EQ(shownRings().size(), GetParam().ringedByClick ? 1u : 0u);
    // the focus a click gives, where the control takes one, shows no ring either
    auto *input = control->property("input").value<QQuickItem *>();
    (input ? input : control)->forceActiveFocus(Qt::MouseFocusReason);
    TestAsync::spin();
    EXPECT_EQ(shownRings().size(), GetParam().ringedByClick ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Controls, FocusRingClickTest, ::testing::ValuesIn(stops()),
                         [](const auto &info) { return info.param.name; });

} // namespace
