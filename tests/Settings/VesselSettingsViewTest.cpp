// The vessel panes of the settings window, signed in against the stand-in server at the
// window's smallest size: the public link made, copied and revoked behind its confirmation;
// the tracker's fields applied held to their ranges; the MMSI field's filter and check; the AIS
// settings and the tracker typed and saved by the keyboard alone in each theme.
// Writes the screenshots per theme.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Design/ThemeStore.h"
#include "Settings/AISSourceSettingsModel.h"
#include "Settings/SharingSettingsModel.h"
#include "Settings/TrackerSettingsModel.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/QuickItems.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QUrl kVesselSettingsFile(u"qrc:/PelorinLink/Settings/qml/SettingsScreen.qml"_s);

// Shared ground for the pane tests: a signed-in session, a themed scene and helpers that work by
// item name. Tests act through the scene and read the model behind the pane, so both what is shown
// and what is kept can be compared.
class VesselSettingsViewTest : public ::testing::Test
{
protected:
    // The order matters: the server address is set before the session is restored and the login
    // sent, and the scene is set up last, once a user is signed in.
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
        scene.setUp(preference());
    }
    // The scene goes before the logout, so the panes are no longer up when their user disappears.
    // The preferences are reset last because the shared store outlives the test and would carry
    // its values into the next one.
    void TearDown() override
    {
        scene.tearDown();
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no user to
        // sign out.
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
        PreferencesStore::shared().reset();
    }
    // Called from SetUp and not from a constructor, so the override of a derived fixture is the
    // one that answers.
    [[nodiscard]] virtual ThemeStore::Preference preference() const { return ThemeStore::Preference::Light; }

    // Scrolls each Flickable above the target, from the innermost outwards, so that a click lands
    // inside the small window. A null target moves nothing and still lets the event loop turn.
    static void reveal(QQuickItem *target)
    {
        for (QQuickItem *up = target ? target->parentItem() : nullptr; up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto *content = up->property("contentItem").value<QQuickItem *>();
            // Measured against the content item, not the viewport, so the result doesn't depend on
            // how far the pane is already scrolled.
            const double y = target->mapToItem(content, QPointF(0, 0)).y();
            // The furthest useful scroll, never below zero when the content is shorter than the
            // view. With a content of 900 and a view of 400 it is 500: a target at 700 asks for
            // 680 and gets 500, one at 10 asks for -10 and gets 0.
            const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
            up->setProperty("contentY", std::clamp(y - 20, 0.0, most));
        }
        TestAsync::spin();
    }
    // A failed assertion here leaves only this helper; the calling test goes on, which is why
    // callers check the model or the item afterwards.
    void press(const QString &name)
    {
        (void)scene.grab(); // laid out before the target is scrolled into view
        QQuickItem *target = scene.item(name);
        ASSERT_NE(target, nullptr) << qPrintable(name);
        reveal(target);
        scene.click(target);
    }
    /** The settings window on the section `id`, its pane named `paneName`. */
    QQuickItem *openPane(const QString &id, const QString &paneName)
    {
        // ASSERT macros need a function returning void, so a window that fails to open is told by
        // a null pane. modelOf passes that null on, and the test's own ASSERT_NE stops it.
        if (!scene.open(kVesselSettingsFile, QSize(640, 520)))
            return nullptr;
        press(u"sectionRow_"_s + id);
        return scene.item(paneName);
    }
    /** Clicks into the entry box `name`, empties it and types `text`. */
    void typeInto(const QString &name, const QString &text)
    {
        QQuickItem *field = scene.item(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        reveal(field);
        // The named item is a frame around the real text input, which it exposes as its input
        // property; focus and text belong to that inner item.
        auto *input = field->property("input").value<QQuickItem *>();
        ASSERT_NE(input, nullptr);
        // The key events below go to the window, which hands them to the item holding the focus.
        // Without this line the text would land elsewhere or nowhere.
        input->forceActiveFocus();
        // Emptied directly so the typed text replaces the old value instead of joining it.
        input->setProperty("text", QString());
        // One press and release per character, as a keyboard would send them, so filters that act
        // on typing take part. The key code is 0 because the character travels in the event's
        // text, which lets non-Latin digits through as well.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(scene.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(scene.window(), &release);
        }
        TestAsync::spin();
    }
    /** What the entry box `name` shows. */
    [[nodiscard]] QString entryText(const QString &name) const
    {
        QQuickItem *field = scene.item(name);
        auto *input = field ? field->property("input").value<QQuickItem *>() : nullptr;
        // A missing box gives a marker text, so it can't be mistaken for a box that is there but
        // empty.
        return input ? input->property("text").toString() : u"<none>"_s;
    }
    // Gives null for a null pane, for a pane without a model and for a model of another type, so
    // one ASSERT_NE in the test covers all three.
    template<typename Model>
    static Model *modelOf(QQuickItem *pane)
    {
        return pane ? qobject_cast<Model *>(pane->property("model").value<QObject *>()) : nullptr;
    }

    // Members are destroyed in reverse order: the scene first, then the server, then the virtual
    // time, so the time still stands while the other two are taken down.
    TestAsync::VirtualTime time;
    DevServer server;
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_F(VesselSettingsViewTest, TheLinkIsMadeCopiedOnDemandAndRevokedAfterTheConfirmation)
{
    auto *sharing = modelOf<SharingSettingsModel>(openPane(u"sharing"_s, u"sharingSettings"_s));
    ASSERT_NE(sharing, nullptr);
    // The pane opens while its link is still being fetched; the status is read once that has
    // ended.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sharing->link().isLoading(); }));
    EXPECT_EQ(scene.text(u"sharingStatus"_s), u"Aucun lien"_s);
    EXPECT_EQ(scene.item(u"sharingRevoke"_s), nullptr);
    // A known text put on the clipboard first, to prove below that making a link doesn't copy it.
    QGuiApplication::clipboard()->setText(u"avant"_s);

    press(u"sharingCreate"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sharing->busy(); }));
    // Lets the scene catch up with the model before the new captions are read.
    scene.settle();
    EXPECT_EQ(scene.text(u"sharingStatus"_s), u"Lien actif"_s);
    EXPECT_EQ(scene.text(u"sharingLinkCaption"_s), u"Nouveau lien"_s);
    EXPECT_EQ(scene.text(u"sharingCreate"_s), u"Remplacer le lien"_s);
    // Copying happens on demand: the clipboard still holds the text from before the creation.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_s);
    press(u"sharingCopy"_s);
    // Compared with the link on screen, since its value is made during the test and can't be
    // written here.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), scene.text(u"sharingLink"_s));
    EXPECT_EQ(scene.text(u"sharingCopy"_s), u"Lien copié"_s);

    press(u"sharingRevoke"_s);
    ASSERT_NE(scene.item(u"sharingRevokeDialog"_s), nullptr);
    // Read from the model, so it is the state itself that is shown unchanged while the dialog is
    // open.
    EXPECT_EQ(sharing->statusText(), u"Lien actif"_s) << "nothing goes before the confirmation";
    press(u"confirmButton"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sharing->busy(); }));
    EXPECT_EQ(scene.text(u"sharingStatus"_s), u"Aucun lien"_s);
    EXPECT_EQ(scene.item(u"sharingLink"_s), nullptr);
}

TEST_F(VesselSettingsViewTest, TheTrackerPaneAppliesWhatWasTypedHeldToItsRange)
{
    auto *tracker = modelOf<TrackerSettingsModel>(openPane(u"device"_s, u"trackerSettings"_s));
    ASSERT_NE(tracker, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !tracker->loading(); }));
    EXPECT_EQ(scene.text(u"trackerStatus"_s), u"En ligne"_s);
    // Nothing has been edited yet, so there is nothing to apply.
    EXPECT_FALSE(scene.item(u"trackerApply"_s)->isEnabled());
    EXPECT_NE(scene.item(u"usageChart"_s), nullptr);

    // Above the upper bound of 3600, so the value must be held. While the box has the focus it
    // keeps showing 5000; the correction appears once the focus has left.
    typeInto(u"trackerField_sendIntervalSec"_s, u"5000"_s);
    EXPECT_EQ(entryText(u"trackerField_sendIntervalSec"_s), u"5000"_s) << "typing is not rewritten";
    // Serves twice: it picks mode 5 and takes the focus away from the box, which makes the field
    // show the kept value.
    press(u"gnssMode_5"_s);
    scene.settle();
    EXPECT_EQ(entryText(u"trackerField_sendIntervalSec"_s), u"3600"_s) << "left, the field shows what is kept";
    press(u"trackerApply"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !tracker->saving(); }));
    EXPECT_NE(scene.item(u"trackerApplied"_s), nullptr);
    EXPECT_EQ(scene.text(u"trackerRevision"_s), u"révision 1"_s);
    ASSERT_TRUE(tracker->config());
    // The applied configuration carries the held 3600, not the typed 5000, along with the mode
    // chosen by the click.
    EXPECT_EQ(tracker->config()->sendIntervalSec, 3600.0);
    EXPECT_EQ(tracker->config()->gnssMode, 5.0);
}

TEST_F(VesselSettingsViewTest, TheMMSIFieldKeepsDigitsAndSpacesAndSavingNeedsNineDigits)
{
    auto *ais = modelOf<AISSourceSettingsModel>(openPane(u"ais"_s, u"aisSourceSettings"_s));
    ASSERT_NE(ais, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->loading(); }));
    EXPECT_EQ(scene.text(u"aisAvailability"_s), u"INDISPONIBLE"_s);
    EXPECT_FALSE(scene.item(u"aisSource_ais"_s)->isEnabled());
    EXPECT_FALSE(scene.item(u"aisSavePrime"_s)->isEnabled());

    // Without the letters and the colon, "227 006 7600" remains, twelve characters long; the cut
    // at eleven leaves "227 006 760", which holds exactly nine digits and so can be saved.
    typeInto(u"aisMmsi"_s, u"MMSI:227 006 7600"_s);
    EXPECT_EQ(entryText(u"aisMmsi"_s), u"227 006 760"_s) << "letters dropped, eleven characters kept";
    EXPECT_TRUE(scene.item(u"aisSavePrime"_s)->isEnabled());
    // Nine digits, but Arabic-Indic ones. A check that accepted any Unicode digit would let them
    // pass; here they bring the error and disable the save.
    typeInto(u"aisMmsi"_s, u"٢٢٧٠٠٦٧٦٠"_s);
    EXPECT_NE(scene.item(u"aisMmsiError"_s), nullptr);
    EXPECT_FALSE(scene.item(u"aisSave"_s)->isEnabled());
    typeInto(u"aisMmsi"_s, u"227006760"_s);
    press(u"aisSave"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->saving(); }));
    EXPECT_EQ(scene.text(u"aisMessage"_s), u"Configuration AIS enregistrée."_s);
    // Disabled sources aren't the rule for the whole list: this one can be chosen after the save.
    EXPECT_TRUE(scene.item(u"aisSource_pelyr"_s)->isEnabled());
}

namespace {

// Runs the inherited setup once per theme; the parameter reaches SetUp through preference().
class VesselSettingsScreenshotTest : public VesselSettingsViewTest,
                                     public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    [[nodiscard]] ThemeStore::Preference preference() const override { return GetParam().preference; }
};

} // namespace

TEST_P(VesselSettingsScreenshotTest, EachVesselPane)
{
    auto *sharing = modelOf<SharingSettingsModel>(openPane(u"sharing"_s, u"sharingSettings"_s));
    ASSERT_NE(sharing, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sharing->link().isLoading(); }));
    press(u"sharingCreate"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sharing->busy(); }));
    scene.screenshot(u"settings"_s, u"sharing"_s);

    // The next pane is opened in the same window, so its model is looked up again from the new
    // pane instead of going through openPane.
    press(u"sectionRow_device"_s);
    auto *tracker = modelOf<TrackerSettingsModel>(scene.item(u"trackerSettings"_s));
    ASSERT_NE(tracker, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !tracker->loading(); }));
    scene.screenshot(u"settings"_s, u"device"_s);
    // The usage part can lie below the visible area at this window size, so the pane is scrolled
    // to its refresh button for a picture of its own.
    reveal(scene.item(u"usageRefresh"_s));
    scene.screenshot(u"settings"_s, u"device-usage"_s);

    press(u"sectionRow_ais"_s);
    auto *ais = modelOf<AISSourceSettingsModel>(scene.item(u"aisSourceSettings"_s));
    ASSERT_NE(ais, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->loading(); }));
    // Set through the model, as this test is about the pictures; typing into the field is covered
    // by the MMSI test.
    ais->setMmsi(u"227006760"_s);
    ais->save(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->saving(); }));
    scene.screenshot(u"settings"_s, u"ais"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, VesselSettingsScreenshotTest, TestQuick::kThemes, TestQuick::themeName);

namespace {

// A fixture apart from the screenshot one, because a parameterized suite instantiates all the
// tests of its fixture together.
class VesselKeysViewTest : public VesselSettingsViewTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    [[nodiscard]] ThemeStore::Preference preference() const override { return GetParam().preference; }
};

} // namespace

TEST_P(VesselKeysViewTest, TheAISSettingsAreTypedAndSavedWithTheKeyboardAlone)
{
    auto *ais = modelOf<AISSourceSettingsModel>(openPane(u"ais"_s, u"aisSourceSettings"_s));
    ASSERT_NE(ais, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->loading(); }));
    TestQuick::KeyWalk keys(scene.window());
    // The one click of the test puts the focus in the first box; from here on the keyboard does
    // everything.
    press(u"aisMmsi"_s);
    ASSERT_EQ(keys.focusedBox(), u"aisMmsi"_s);
    // Selects what the box holds, so the typed text replaces it.
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"227 006 760"_s);
    ASSERT_TRUE(keys.tabTo(u"aisFreshness"_s));
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"120"_s);
    const QSet<QString> boxes{u"aisMmsi"_s, u"aisFreshness"_s};
    // An exact comparison: a box added to the pane fails here until it is listed, and so can't be
    // left out of the focus check below.
    EXPECT_EQ(TestQuick::KeyWalk::boxesUnder(scene.item(u"aisSourceSettings"_s)), boxes);
    // Walks the Tab chain both ways, at most 400 steps each. The walk must come back to its start,
    // so the focus is never trapped, and must have met both boxes on the way.
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        EXPECT_TRUE(QSet<QString>(met.begin(), met.end()).contains(boxes));
    }
    ASSERT_TRUE(keys.tabToItem(u"aisSave"_s));
    // Space activates the focused button, as a click would.
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ais->saving(); }));
    EXPECT_EQ(scene.text(u"aisMessage"_s), u"Configuration AIS enregistrée."_s);
    // Read back from the server and not from the pane's model, so the save is known to have
    // arrived.
    const VesselPositionConfig stored =
        TestAsync::await(APIClient::shared().positionConfig(AuthStore::shared().user()->vessels[0].id));
    // Typed with spaces, stored without them.
    EXPECT_EQ(stored.mmsi, std::optional(u"227006760"_s));
    EXPECT_EQ(stored.fallbackAgeSec, 120);
}

TEST_P(VesselKeysViewTest, TheTrackerIsSetAndAppliedWithTheKeyboardAlone)
{
    auto *tracker = modelOf<TrackerSettingsModel>(openPane(u"device"_s, u"trackerSettings"_s));
    ASSERT_NE(tracker, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !tracker->loading(); }));
    TestQuick::KeyWalk keys(scene.window());
    press(u"trackerField_sendIntervalSec"_s);
    ASSERT_EQ(keys.focusedBox(), u"trackerField_sendIntervalSec"_s);
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"600"_s);
    // Collected from the pane instead of listed, so new boxes are held to the same rule; the next
    // check makes sure the collection isn't empty.
    const QSet<QString> boxes = TestQuick::KeyWalk::boxesUnder(scene.item(u"trackerSettings"_s));
    EXPECT_TRUE(boxes.contains(u"trackerField_sendIntervalSec"_s));
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        EXPECT_TRUE(QSet<QString>(met.begin(), met.end()).contains(boxes)) << "every box of the pane in the chain";
    }
    ASSERT_TRUE(keys.tabToItem(u"trackerApply"_s, 200));
    keys.key(Qt::Key_Space);
    // The end of the save and the notice on screen may not come in the same turn of the event
    // loop, so both are awaited.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !tracker->saving() && scene.item(u"trackerApplied"_s); }));
    ASSERT_TRUE(tracker->config());
    EXPECT_EQ(tracker->config()->sendIntervalSec, 600.0);
}

INSTANTIATE_TEST_SUITE_P(Themes, VesselKeysViewTest, TestQuick::kThemes, TestQuick::themeName);
