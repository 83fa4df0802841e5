// The planner form offscreen over a real routing store, in the three themes: the cards open
// and close with their summaries, a number typed past its limit is clamped into the store, a
// text that is no number writes nothing, a chip flips its switch, the propulsion hides the
// engine panel, the compact order, and the departure's next hour.
#include "Routing/UI/RoutingPlannerForm.h"
#include "Routing/RoutingCatalog.h"

#include "../Store/RoutingModelHarness.h"

#include "Design/Theme.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The scene's root declares `store` and `compact` so that `openPlanner` can set them from C++. The
// 12 pixel margins matter to `shot`, which adds 24 to the form's height to make up for them.
const QByteArray kPlannerScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    property QtObject store
    property bool compact: false
    color: Theme.palette.canvas

    RoutingPlannerView {
        objectName: "planner"
        x: 12
        y: 12
        width: scene.width - 24
        model: scene.store
        compact: scene.compact
    }
}
)";

/** The items under `item` that a stock Qt Quick Controls style made, by their files. */
void collectStock(QQuickItem *item, QStringList &stock)
{
    // `qmlContext` returns null for an item that was not created by QML. Such an item is skipped,
    // but its children are still walked, since they may come from a QML file.
    if (const QQmlContext *context = qmlContext(item)) {
        const QString url = context->baseUrl().toString();
        if (url.contains(u"/QtQuick/Controls/"_s))
            stock.append(url);
    }
    for (QQuickItem *child : item->childItems())
        collectStock(child, stock);
}

/** Room for the whole form with every card open. */
const QSize kPlannerRoom(440, 2600);

// Joins the routing store fixture with a theme parameter. `WithParamInterface` is used because the
// store fixture already supplies the `::testing::Test` base, and `TestWithParam` would bring in a
// second one.
class PlannerViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        // The presets are loaded before a scene exists, so the form starts from stored settings
        // and the write counts taken later are not mixed with loading.
        model->loadPresets();
    }
    void TearDown() override
    {
        // The scene holds the store as a bare `QObject` pointer, so it is closed here, while the
        // fixture's `model` is still alive.
        m_scene.close();
        m_scene.tearDown();
    }

    QQuickItem *openPlanner(bool compact = false)
    {
        // Returns null when the scene does not open, which is why the tests assert on the result
        // before they look up items. `compact` is given as the scene opens, so the form is built
        // in that layout and does not switch to it later.
        QQuickItem *root = m_scene.open(kPlannerScene, kPlannerRoom,
                                        {{u"store"_s, QVariant::fromValue<QObject *>(model.get())}, {u"compact"_s, compact}});
        return root ? m_scene.item(u"planner"_s) : nullptr;
    }
    /** A picture of the whole form, the window as tall as the form for it. */
    void shot(const QString &view)
    {
        // The frame comes first because `implicitHeight` would otherwise still describe the layout
        // from before the last card opened or closed.
        laidOut();
        QQuickItem *planner = m_scene.item(u"planner"_s);
        m_scene.resize(QSize(kPlannerRoom.width(), int(planner->implicitHeight()) + 24));
        m_scene.screenshot(u"routing"_s, view);
        // Back to the usual room, so that the clicks after a picture find the same window size as
        // those before it.
        m_scene.resize(kPlannerRoom);
    }
    [[nodiscard]] RoutingPlannerForm *form() const
    {
        // Works only after `openPlanner` has succeeded, since it reads the `form` property
        // straight from the planner item.
        return m_scene.item(u"planner"_s)->property("form").value<RoutingPlannerForm *>();
    }
    /**
     * Draws a frame, so that the layouts take a card just opened or closed into account: the
     * scene's animations are stepped by hand and nothing else makes the window draw.
     */
    void laidOut() { (void)m_scene.grab(); }
    /** Clicks an item once the layouts have placed it. */
    void press(QQuickItem *target)
    {
        // Opening a card moves what stands below it. Without this frame the click would go to the
        // place the target had before.
        laidOut();
        m_scene.click(target);
    }
    /** A block of the form, shown or not. */
    QQuickItem *block(const QString &name) { return TestQuick::findItem(m_scene.item(u"planner"_s), name); }
    /** Where a block stands in the form's column. */
    qsizetype blockIndex(const QString &name)
    {
        // Looks among the planner's direct children only, and gives -1 for a block that is missing
        // or nested deeper. Indexes compare the order of blocks in the column, whether they are
        // shown or not.
        return m_scene.item(u"planner"_s)->childItems().indexOf(block(name));
    }
    QQuickItem *section(const QString &name) { return m_scene.item(name); }
    QQuickItem *numberInput(const QString &field)
    {
        // The number fields all name their input `numberInput`, so the search is narrowed to the
        // setting's own row, for example `setting_maxWind`.
        return m_scene.item(u"numberInput"_s, m_scene.item(u"setting_"_s + field));
    }
    /** Types `text` over the field's content, without committing it. */
    void typeInto(QQuickItem *input, const QString &text)
    {
        // A failed assertion in a helper leaves the helper, not the test that called it; the test
        // goes on with its next line.
        ASSERT_NE(input, nullptr);
        // Taking the focus also makes the field that had it commit its edit. The angle and wave
        // checks below rely on this to commit one field by typing into the next.
        input->forceActiveFocus();
        // Select all first, so that the first key replaces the old content: typing "75" over "0"
        // gives "75" and not "075".
        QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
        // Keys are sent one Latin-1 character at a time, which covers digits, the comma and plain
        // letters; text outside Latin-1 would not arrive as written.
        for (const char key : text.toLatin1())
            QTest::keyClick(m_scene.window(), key);
        TestAsync::spin();
    }
    // Resolved for the theme of the current case, so that colour checks hold in all the themes
    // without naming a colour.
    [[nodiscard]] PLPalette palette() const { return PLPalette::resolve(GetParam().theme); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(PlannerViewTest, SectionsOpenAndCloseWithTheirSummaries)
{
    ASSERT_NE(openPlanner(), nullptr);
    QQuickItem *weather = section(u"weatherSection"_s);
    QQuickItem *advanced = section(u"advancedSection"_s);
    QQuickItem *limits = section(u"preferencesSection"_s);
    // The three sections are kept as items and used to scope the lookups below, because the cards
    // share inner names such as `sectionSummary` and `sectionContent`.
    ASSERT_TRUE(weather && advanced && limits);
    // the wide form opens with the weather card open, the other two closed
    EXPECT_EQ(m_scene.item(u"sectionSummary"_s, weather), nullptr);
    EXPECT_NE(m_scene.item(u"sectionContent"_s, weather), nullptr);
    // The boat appears by its name here, whereas the text tests get its id from a list that lacks
    // it.
    EXPECT_EQ(m_scene.text(u"sectionSummary"_s, advanced), u"Croiseur 40 pieds · polaire 80\u00A0% · Courant, Vagues"_s);
    EXPECT_EQ(m_scene.text(u"sectionSummary"_s, limits), u"TWA 45–175° · vent ≤ 35 kn · rafales ≤ 45 kn"_s);
    EXPECT_EQ(m_scene.item(u"sectionContent"_s, advanced), nullptr);
    EXPECT_EQ(m_scene.text(u"modelCount"_s), u"1 modèle sélectionné"_s);
    // the start's own blue is drawn red at night
    const QColor startTint = m_scene.item(u"originField"_s)->property("tint").value<QColor>();
    EXPECT_EQ(startTint, QColor(Theme::shared().ownColor(u"#5ea7f7"_s)));
    // Both sides are booleans: the tint must equal the plain blue exactly when the theme is not
    // `NightRed`. One line thus checks that the colour changes at night and that it does not
    // change otherwise.
    EXPECT_EQ(startTint == QColor(u"#5ea7f7"_s), GetParam().theme != PLPalette::Theme::NightRed);
    EXPECT_NE(m_scene.item(u"enginePanel"_s), nullptr);
    EXPECT_EQ(blockIndex(u"routePlansSlot"_s), 0) << "the route plans bar comes first";
    // Both slots exist in either layout and `wanted` tells which one is in use, so the property is
    // read instead of testing whether the item can be found.
    EXPECT_TRUE(block(u"routePlansSlot"_s)->property("wanted").toBool());
    EXPECT_FALSE(block(u"compactRoutePlansSlot"_s)->property("wanted").toBool());
    shot(u"planner-wide"_s);

    press(m_scene.item(u"sectionHeader"_s, advanced));
    press(m_scene.item(u"sectionHeader"_s, limits));
    press(m_scene.item(u"sectionHeader"_s, weather));
    // The chevrons turn with an animation. It has to finish before the rotations are read, and the
    // tolerance of one degree allows for a small remainder.
    m_scene.settle();
    EXPECT_EQ(m_scene.item(u"sectionSummary"_s, advanced), nullptr);
    EXPECT_NE(m_scene.item(u"sectionDivider"_s, advanced), nullptr);
    EXPECT_NE(m_scene.item(u"sectionContent"_s, limits), nullptr);
    EXPECT_NEAR(m_scene.item(u"sectionChevron"_s, limits)->rotation(), 180, 1);
    EXPECT_NEAR(m_scene.item(u"sectionChevron"_s, weather)->rotation(), 0, 1);
    // Closing the weather card brings back its summary, which is absent while the card is open.
    EXPECT_EQ(m_scene.text(u"sectionSummary"_s, weather), u"ECMWF · 30 min · voile et moteur"_s);
    EXPECT_TRUE(form()->advancedOpen());
    EXPECT_FALSE(form()->weatherOpen());
    // step 0.1 fields show one decimal, the others none
    EXPECT_EQ(numberInput(u"maxWave"_s)->property("text").toString(), u"4,0"_s);
    EXPECT_EQ(numberInput(u"coastBuffer"_s)->property("text").toString(), u"0,5"_s);
    EXPECT_EQ(numberInput(u"maxWind"_s)->property("text").toString(), u"35"_s);
    EXPECT_EQ(m_scene.text(u"sailStatus"_s), u"Désactivée"_s);
    // `border` is a grouped property, so it is first read as an object and its colour is then
    // taken from that object.
    EXPECT_EQ(m_scene.item(u"sailsRow"_s)->property("border").value<QObject *>()->property("color").value<QColor>(),
              palette().line);
    shot(u"planner-sections-open"_s);
    QStringList stock;
    // Done while the advanced and preferences cards are open, so that the controls inside them are
    // walked too. The list of files is printed on failure to show which control used a stock
    // style.
    collectStock(m_scene.item(u"planner"_s), stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u", "_s));
}

TEST_P(PlannerViewTest, ANumberTypedPastItsLimitIsClampedAndLettersWriteNothing)
{
    ASSERT_NE(openPlanner(), nullptr);
    press(m_scene.item(u"sectionHeader"_s, section(u"preferencesSection"_s)));
    press(m_scene.item(u"sectionHeader"_s, section(u"weatherSection"_s)));
    QQuickItem *tack = numberInput(u"tackPenaltyMinutes"_s);
    typeInto(tack, u"75"_s);
    // Typing changes the field alone; the store still holds 0 until Return commits the edit.
    EXPECT_EQ(model->settings().tackPenaltyMinutes, 0) << "nothing is written before the edit is committed";
    shot(u"planner-typed-past-limit"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    // The commit stores 60 for the typed 75, and the field is rewritten to show the stored value,
    // not the typed one.
    EXPECT_EQ(model->settings().tackPenaltyMinutes, 60);
    EXPECT_EQ(tack->property("text").toString(), u"60"_s);

    // 95 into the smallest angle, then 80 into the largest (committed by leaving the field)
    typeInto(numberInput(u"minTwa"_s), u"95"_s);
    // Focusing the second field commits the first. The 95 is stored as 90 and the 80 is raised to
    // 90, so the two angles meet but never cross, and the header reads "90° – 90°".
    typeInto(numberInput(u"maxTwa"_s), u"80"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(model->settings().minTwa, 90);
    EXPECT_EQ(model->settings().maxTwa, 90);
    EXPECT_EQ(numberInput(u"minTwa"_s)->property("text").toString(), u"90"_s);
    EXPECT_EQ(numberInput(u"maxTwa"_s)->property("text").toString(), u"90"_s);
    EXPECT_EQ(m_scene.text(u"twaRange"_s), u"90° – 90°"_s);

    // The count is taken here so that the lines below can tell a refused edit from one that writes
    // the old value again.
    const int writes = preferenceWrites;
    typeInto(numberInput(u"maxWind"_s), u"beaucoup"_s);
    // The comma is read as the decimal mark, giving 2.5. Moving here also commits the letters
    // typed into `maxWind`, which must leave 35 in place.
    typeInto(numberInput(u"maxWave"_s), u"2,5"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(model->settings().maxWind, 35);
    EXPECT_EQ(numberInput(u"maxWind"_s)->property("text").toString(), u"35"_s);
    EXPECT_EQ(model->settings().maxWave, 2.5);
    // Two fields were committed but only the wave height was written, hence exactly one more
    // write.
    EXPECT_EQ(preferenceWrites, writes + 1);

    // Refused as a whole: it is neither rounded to 1.2 nor read as 1234. The store keeps 0.5, the
    // field shows "0,5" again, and the write count does not move.
    typeInto(numberInput(u"coastBuffer"_s), u"1.234"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(model->settings().coastBuffer, 0.5);
    EXPECT_EQ(numberInput(u"coastBuffer"_s)->property("text").toString(), u"0,5"_s);
    EXPECT_EQ(preferenceWrites, writes + 1);
}

TEST_P(PlannerViewTest, AChipFlipsItsSwitchAndFollowsTheStore)
{
    ASSERT_NE(openPlanner(), nullptr);
    QQuickItem *advanced = section(u"advancedSection"_s);
    press(m_scene.item(u"sectionHeader"_s, advanced));
    QQuickItem *waves = m_scene.item(u"wavesChip"_s);
    ASSERT_NE(waves, nullptr);
    // The label's colour is how the test reads the chip's state: `brand` when the switch is on,
    // `inkMuted` when it is off.
    EXPECT_EQ(m_scene.item(u"chipLabel"_s, waves)->property("color").value<QColor>(), palette().brand);
    press(waves);
    EXPECT_FALSE(model->settings().useWaves);
    EXPECT_EQ(m_scene.item(u"chipLabel"_s, waves)->property("color").value<QColor>(), palette().inkMuted);
    EXPECT_FALSE(m_scene.item(u"customPolar"_s)->isEnabled()) << "no boat offered yet";
    shot(u"planner-chip-off"_s);

    // changed elsewhere, the chip follows
    RoutingUserPresets presets = model->settings();
    // The settings are edited as a copy and set as a whole. Waves come back on while currents go
    // off, so the summary must end in "Vagues" alone.
    presets.useWaves = true;
    presets.useCurrents = false;
    model->setSettings(presets);
    TestAsync::spin();
    // The chip was not pressed this time, so its colour can only have come from the store.
    EXPECT_EQ(m_scene.item(u"chipLabel"_s, waves)->property("color").value<QColor>(), palette().brand);
    // The card has to be closed again, since its summary is not shown while it is open.
    press(m_scene.item(u"sectionHeader"_s, advanced));
    EXPECT_EQ(m_scene.text(u"sectionSummary"_s, advanced), u"Croiseur 40 pieds · polaire 80\u00A0% · Vagues"_s);
}

TEST_P(PlannerViewTest, TheWholeHeaderOpensACardAndRowsSlidersAndTheBoatMenuWrite)
{
    ASSERT_NE(openPlanner(), nullptr);
    // the empty space between the texts and the chevron answers too
    QQuickItem *header = m_scene.item(u"sectionHeader"_s, section(u"advancedSection"_s));
    laidOut();
    // A point 60 pixels from the right edge at mid-height, turned into scene coordinates because
    // the mouse event goes to the window and not to the item. The frame drawn just before gives
    // the header its final width.
    const QPointF gap = header->mapToScene(QPointF(header->width() - 60, header->height() / 2));
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, gap.toPoint());
    TestAsync::spin();
    EXPECT_TRUE(form()->advancedOpen());

    press(m_scene.item(u"model_arome_hd"_s));
    // The clicked model is added after the one already selected, so the order of clicks is the
    // order stored.
    EXPECT_EQ(model->settings().selectedWeatherModels, (std::vector<QString>{u"ecmwf_ifs"_s, u"arome_hd"_s}));
    EXPECT_EQ(m_scene.item(u"modelCheck"_s, m_scene.item(u"model_arome_hd"_s))->property("name").toString(),
              u"checkmark.square.fill"_s);
    EXPECT_EQ(m_scene.text(u"modelCount"_s), u"2 modèles sélectionnés"_s);

    // a step of the slider by keyboard is a step of 5 %
    QQuickItem *polar = m_scene.item(u"polarEfficiency"_s);
    QQuickItem *slider = m_scene.item(u"percentSlider"_s, polar);
    // The slider needs the focus for the keys to reach it. Two steps left take the default 80 % to
    // 70 %.
    slider->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_Left);
    QTest::keyClick(m_scene.window(), Qt::Key_Left);
    TestAsync::spin();
    // Compared with a few units of rounding allowed, since fractions such as 0.05 and 0.7 have no
    // exact binary form.
    EXPECT_DOUBLE_EQ(model->settings().efficiency, 0.7);
    EXPECT_EQ(m_scene.text(u"percentReadout"_s, polar), u"70\u00A0%"_s);

    press(m_scene.item(u"boatPicker"_s));
    // Looked up after the picker is pressed, because the boat's row belongs to the menu that the
    // press opens.
    QQuickItem *small = m_scene.item(u"boat_cruiser_20ft"_s);
    ASSERT_NE(small, nullptr);
    press(small);
    EXPECT_EQ(model->settings().boat, u"cruiser_20ft"_s);
    // Picking a boat goes through the same rule as `withBoat`: the default 45° is below this
    // polar's limit, so it rises to 46°.
    EXPECT_EQ(model->settings().minTwa, 46) << "raised to the polar's upwind limit";
    EXPECT_EQ(m_scene.text(u"boatName"_s), u"Croiseur 20 pieds"_s);
}

TEST_P(PlannerViewTest, SailAloneHidesTheEnginePanelAndTheCardsOpenTheSheet)
{
    ASSERT_NE(openPlanner(), nullptr);
    QQuickItem *propulsion = m_scene.item(u"propulsionSelector"_s);
    // Emits the selector's signal by name instead of clicking a segment. The assertion catches a
    // renamed signal or a changed argument type, which the compiler cannot see in a string.
    ASSERT_TRUE(QMetaObject::invokeMethod(propulsion, "activated", Q_ARG(QVariant, u"sail"_s)));
    TestAsync::spin();
    EXPECT_EQ(m_scene.item(u"enginePanel"_s), nullptr);
    // The propulsion choice also updates `allowEngine` in the store, so hiding the panel is not
    // merely a matter of display.
    EXPECT_FALSE(model->settings().allowEngine);
    ASSERT_TRUE(QMetaObject::invokeMethod(propulsion, "activated", Q_ARG(QVariant, u"both"_s)));
    TestAsync::spin();
    EXPECT_NE(m_scene.item(u"enginePanel"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"engineThreshold"_s), u"< 2,5 kn"_s);

    // each card's button opens the sheet on its page; "Fermer" clears it again
    const auto opens = [&](QQuickItem *button, const QString &page, const QString &title) {
        press(button);
        EXPECT_EQ(form()->preferencesSheet(), page);
        // The sheet has just been created, and a frame lets the layouts place its title and close
        // button before they are used.
        laidOut();
        EXPECT_EQ(m_scene.text(u"sheetTitle"_s), title);
        press(m_scene.item(u"sheetCloseButton"_s));
        // An empty page name is the form's closed state, so closing the sheet must reset it for
        // the next button.
        EXPECT_EQ(form()->preferencesSheet(), QString());
    };
    opens(m_scene.item(u"chooseModels"_s), u"weatherModels"_s, u"Modèles météo affichés"_s);
    press(m_scene.item(u"sectionHeader"_s, section(u"preferencesSection"_s)));
    opens(m_scene.item(u"configureSails"_s), u"sails"_s, u"Configuration des voiles"_s);
    RtBoatPolarMetadata boat = RoutingCatalog::defaultBoats()[2];
    // The smallest polar whose sizes agree: one wind speed, one angle, and a matrix of one row
    // with one speed.
    boat.twsKn = std::vector<double>{6};
    boat.twaDeg = std::vector<double>{90};
    boat.speeds = RoutingUserPresets::PolarMatrix{{5}};
    // The custom polar button is disabled while no boat is offered, so the list is filled before
    // the button is pressed.
    model->boats.set({boat});
    press(m_scene.item(u"sectionHeader"_s, section(u"advancedSection"_s)));
    opens(m_scene.item(u"customPolar"_s), u"polar"_s, u"Polaire personnalisée"_s);
}

TEST_P(PlannerViewTest, TheCompactFormPutsThePlansLowAndClosesTheWeatherCard)
{
    ASSERT_NE(openPlanner(true), nullptr);
    EXPECT_FALSE(block(u"routePlansSlot"_s)->property("wanted").toBool());
    EXPECT_TRUE(block(u"compactRoutePlansSlot"_s)->property("wanted").toBool());
    // Positions are checked relative to each other: best start, then the plans, then the settings.
    // A block added higher up does not disturb this.
    EXPECT_EQ(blockIndex(u"compactRoutePlansSlot"_s), blockIndex(u"bestStartSlot"_s) + 1);
    EXPECT_EQ(blockIndex(u"settingsSections"_s), blockIndex(u"compactRoutePlansSlot"_s) + 1);
    EXPECT_FALSE(form()->weatherOpen());
    // The summary can be read without pressing the header, which confirms that the card starts
    // closed in this layout, unlike in the wide one.
    EXPECT_EQ(m_scene.text(u"sectionSummary"_s, section(u"weatherSection"_s)), u"ECMWF · 30 min · voile et moteur"_s);
    shot(u"planner-compact"_s);
}

TEST_P(PlannerViewTest, NextHourSetsTheDepartureAndTheEndsOfferTheirActions)
{
    // The test clock can only be moved by a duration, so the distance from its current time to
    // 14:20 is worked out first. This is done before the form opens, so that the form starts at
    // that time.
    time.advance(std::chrono::milliseconds(
        Clock::shared().now().msecsTo(QDateTime(QDate(2026, 6, 12), QTime(14, 20)))));
    ASSERT_NE(openPlanner(), nullptr);
    press(m_scene.item(u"nextHour"_s));
    // From 14:20 the departure goes to 15:00: up to the next full hour with the minutes cleared,
    // not one hour later at 15:20.
    EXPECT_EQ(model->departure.peek(), QDateTime(QDate(2026, 6, 12), QTime(15, 0)));
    EXPECT_TRUE(m_scene.text(u"departurePicker"_s).contains(u"15:00"_s)) << qPrintable(m_scene.text(u"departurePicker"_s));

    QQuickItem *arrival = m_scene.item(u"destinationField"_s);
    // Before a destination is set there is nothing to swap, so the action is absent; it becomes
    // available once the destination is filled in below.
    EXPECT_EQ(m_scene.item(u"swapAction"_s, arrival), nullptr);
    EXPECT_EQ(m_scene.item(u"boatAction"_s), nullptr);
    press(m_scene.item(u"mapAction"_s, arrival));
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::destination);
    model->setDestination({43.0, 6.2, u"Porquerolles"_s}, true);
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"placeName"_s, arrival), u"Porquerolles"_s);
    press(m_scene.item(u"swapAction"_s, arrival));
    // After the swap, the place that was the destination is shown in the start field, which proves
    // that the value moved and was not just cleared.
    EXPECT_EQ(m_scene.text(u"placeName"_s, m_scene.item(u"originField"_s)), u"Porquerolles"_s);
}

// Runs each test above once per theme, with the theme's name in the test name so that a failure
// shows which one broke.
INSTANTIATE_TEST_SUITE_P(Themes, PlannerViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
