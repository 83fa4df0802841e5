// The settings window's content in each theme, signed in against the stand-in server, at the
// window's smallest size: the sidebar's groups and search, each pane writing its preferences to
// the server, a preferences document of wrong types shown as the defaults and left as it is, and
// links other than web and mail addresses opening nothing. Writes the screenshots per theme.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/ExternalLink.h"
#include "Design/ColorDialog.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiSettings.h"
#include "Kpis/UiStateSync.h"
#include "Navigation/KpiBarSettings.h"
#include "Settings/SettingsPanes.h"
#include "Settings/SettingsSection.h"
#include "Settings/WeatherModelRules.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace std::chrono_literals;

namespace {

const QUrl kSettingsScreenFile(QStringLiteral("qrc:/PelorinLink/Settings/qml/SettingsScreen.qml"));
const QSize kSmallestSettingsWindow(640, 520);
const QString kWaypointsKey = u"pelorin-routing-waypoints-v1"_qs;

/** Types `text` into the focused item of `window`, one character at a time (accents included). */
void typeInto(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, so an accented letter
        // needs no key of its own. sendEvent delivers at once and does not take ownership, so an
        // event on the stack will do.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &release);
    }
    TestAsync::spin();
}

class SettingsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
        // Records the address and reports success, so a pressed link opens no browser and the
        // tests can compare what would have been opened.
        ExternalLink::setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        scene.setUp(ThemeStore::Preference::Light);
    }
    void TearDown() override
    {
        // The scene goes before the stores are reset, so no pane is left on screen to react to the
        // reset. The opener goes as well, since its lambda holds this fixture.
        scene.tearDown();
        ExternalLink::setOpener({});
        // The sign-out test has no user left at this point, so the logout is skipped for it.
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
        // the next test of the process starts from an account without preferences
        PreferencesStore::shared().reset();
        // The interface state lives outside the preferences and is cleared key by key. A test that
        // writes another key has to add it here, or the next test finds its value.
        UiStateSync::shared().set(kWaypointsKey, std::nullopt);
        UiStateSync::shared().set(u"pelorin-weather-appearance-v1"_qs, std::nullopt);
        UiStateSync::shared().set(u"pelorin-weather-vector-mode"_qs, std::nullopt);
        UiStateSync::shared().set(u"pelorin-weather-models-v1"_qs, std::nullopt);
    }

    /** Scrolls every area around `target` so that it is in the window. */
    static void reveal(QQuickItem *target)
    {
        // layouts move only when a frame is drawn: a change waiting for one (a note gone above
        // the target) would otherwise scroll by where the target was
        if (target && target->window())
            (void)target->window()->grabWindow();
        // Goes up through all the ancestors, since a scrolling area can lie inside another one and
        // each has to bring the target into view.
        for (QQuickItem *up = target ? target->parentItem() : nullptr; up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto *content = up->property("contentItem").value<QQuickItem *>();
            // The position is measured in the scrolled content, so it does not depend on how far
            // the area is scrolled now.
            const double y = target->mapToItem(content, QPointF(0, 0)).y();
            // The furthest the area can scroll. The maximum with 0 matters when the content is
            // shorter than the area: std::clamp needs a lower bound that is not above the upper
            // one.
            const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
            // Leaves 20 pixels above the target where there is room. With a content of 1000 in an
            // area of 520 the limit is 480, so a target at 700 asks for 680 and gets 480.
            up->setProperty("contentY", std::clamp(y - 20, 0.0, most));
        }
        TestAsync::spin();
    }
    /** Clicks the item named `name`, scrolled into view. */
    void press(const QString &name)
    {
        QQuickItem *target = scene.item(name);
        // A fatal assertion leaves this helper alone; the calling test runs on, so its later
        // failures may just follow from this one.
        ASSERT_NE(target, nullptr) << qPrintable(name);
        reveal(target);
        scene.click(target);
    }
    QQuickItem *openSettings() { return scene.open(kSettingsScreenFile, kSmallestSettingsWindow); }
    void choose(const QString &sectionId)
    {
        // Goes through the sidebar as a user does, so the section's row has to be listed: a search
        // that filters it out makes this fail.
        press(u"sectionRow_"_qs + sectionId);
    }
    /** The account's settings on the server, once the save waiting in the store has gone. */
    JSONValue savedSettings()
    {
        // Moves the clock by the store's own delay, which starts the save; the loop after it then
        // waits for the reply. Time also passes for whatever else uses this clock.
        time.advance(PreferencesStore::kSaveDelay);
        EXPECT_TRUE(TestAsync::spinUntil([] { return !PreferencesStore::shared().hasPendingChanges(); }));
        const JSONValue reply = TestAsync::await(APIClient::shared().get<JSONValue>(u"account/preferences"_qs));
        const JSONValue *settings = reply[u"preferences"] ? (*reply[u"preferences"])[u"settings"] : nullptr;
        return settings ? *settings : JSONValue();
    }
    static JSONValue entry(const JSONValue &settings, QAnyStringView key)
    {
        const JSONValue *found = settings[key];
        // An absent key becomes a text no pane writes, so it can be told from a stored null, which
        // the map pane uses for "all data".
        return found ? *found : JSONValue(u"<missing>"_qs);
    }
    // An item that is not on screen gives false too, so a false result says nothing about whether
    // the switch exists.
    bool switchOn(const QString &name) { return scene.item(name) && scene.item(name)->property("checked").toBool(); }

    TestAsync::VirtualTime time;
    DevServer server;
    TestQuick::ThemedScene scene;
    QList<QUrl> opened;
};

} // namespace

TEST_F(SettingsViewTest, TheSidebarListsTheGroupsAndSearchingThemeFindsAppearance)
{
    QQuickItem *root = openSettings();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(scene.text(u"detailTitle"_qs), u"Apparence"_qs) << "a new window shows appearance";
    EXPECT_NE(scene.item(u"signOutButton"_qs), nullptr) << "signed in";
    for (const char *id : {"modules", "wind", "about"})
        EXPECT_NE(scene.item(u"sectionRow_"_qs + QString::fromUtf8(id)), nullptr) << id;

    QQuickItem *search = scene.item(u"settingsSearch"_qs);
    ASSERT_NE(search, nullptr);
    scene.click(search);
    // The accented letter is part of the check, and so is the filter: appearance stays listed
    // while modules goes.
    typeInto(scene.window(), u"thème"_qs);
    TestAsync::spin();
    EXPECT_NE(scene.item(u"sectionRow_appearance"_qs), nullptr);
    EXPECT_EQ(scene.item(u"sectionRow_modules"_qs), nullptr);
    EXPECT_EQ(scene.item(u"signOutButton"_qs), nullptr) << "no sign-out among results";
    EXPECT_NE(scene.item(u"rowDetail"_qs), nullptr) << "results show their description";

    // Set on the model directly, which spares a thousand key events; the list reacts as it does to
    // typed text.
    root->property("model").value<QObject *>()->setProperty("query", QString(1000, u'x'));
    EXPECT_NE(scene.item(u"noResults"_qs), nullptr);
    (void)scene.window()->grabWindow();
    EXPECT_EQ(scene.item(u"sidebarScrollCue"_qs), nullptr) << "nothing to scroll to in an empty result";
    root->property("model").value<QObject *>()->setProperty("query", u"🌊⛵"_qs);
    EXPECT_NE(scene.item(u"noResults"_qs), nullptr);
    // Two combining accents without a letter: once accents are ignored nothing is left to look
    // for, so the query has to act like an empty one and not like one without results.
    root->property("model").value<QObject *>()->setProperty("query", u"\u0301\u0301"_qs);
    EXPECT_NE(scene.item(u"sectionRow_about"_qs), nullptr) << "only accents make no word: every section";
}

// At the window's smallest size the sidebar's end lies below its fold: a cue under the list
// says so and reaches "À propos"; a long pane's cue has a strip of its own under the page.
TEST_F(SettingsViewTest, ScrollCuesLeadBelowTheFoldAndCoverNoLabel)
{
    ASSERT_NE(openSettings(), nullptr);
    // The items compared have different parents, so their rectangles are brought into scene
    // coordinates first.
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    QQuickItem *list = scene.item(u"sidebarList"_qs);
    QQuickItem *about = scene.item(u"sectionRow_about"_qs);
    QQuickItem *cue = scene.item(u"sidebarScrollCue"_qs);
    ASSERT_TRUE(list && about && cue);
    (void)scene.window()->grabWindow();
    // The condition for all that follows: if the last row fitted in the list, there would be
    // nothing to scroll to.
    EXPECT_GT(sceneRect(about).bottom(), sceneRect(list).bottom()) << "below the fold at this size";
    EXPECT_GE(sceneRect(cue).top(), sceneRect(list).bottom()) << "the cue covers no row";
    // One press may not reach the end, so it is repeated until the cue hides. The limit of five
    // ends the loop when the cue stays, and the check after it then fails.
    for (int i = 0; i < 5 && cue->isVisible(); ++i) {
        scene.click(cue);
        (void)scene.window()->grabWindow();
    }
    // Half a pixel is allowed for a scroll position that is not whole.
    EXPECT_LE(sceneRect(about).bottom(), sceneRect(list).bottom() + 0.5) << "reached by the cue";

    choose(u"indicators"_qs);
    (void)scene.window()->grabWindow();
    QQuickItem *detailCue = scene.item(u"detailScrollCue"_qs);
    ASSERT_NE(detailCue, nullptr) << "the indicators pane is longer than the window";
    // The scrolling area is found three parents above the title. If the nesting in the QML
    // changes, the check on the next line fails instead of comparing with the wrong item.
    QQuickItem *scroller = scene.item(u"detailTitle"_qs)->parentItem()->parentItem()->parentItem();
    ASSERT_TRUE(scroller && scroller->inherits("QQuickFlickable"));
    EXPECT_GE(sceneRect(detailCue).top(), sceneRect(scroller).bottom()) << "the cue covers no label";
}

// What a pane shows is what the search finds it by: each header on each pane, typed into the
// search, lists that pane's section.
TEST_F(SettingsViewTest, EveryPanesHeadersFindTheirSection)
{
    ASSERT_NE(openSettings(), nullptr);
    int checked = 0;
    // Goes through allCases, so a section added there is checked without a change here, provided
    // the sidebar has a row for it.
    for (const SettingsSection section : SettingsSection::allCases()) {
        choose(section.id());
        TestAsync::spin();
        for (QQuickItem *header : scene.items(u"sectionHeader"_qs)) {
            // a count a header shows ("2 affichés sur 2") is no word to search by
            const QString text = header->property("text").toString().remove(QRegularExpression(u"\\d+"_qs));
            // A hidden header cannot be what the user read, and one that held digits alone has no
            // text left to search for.
            if (!header->isVisible() || text.isEmpty())
                continue;
            EXPECT_TRUE(section.matches(text)) << qPrintable(section.id() + u": « "_qs + text + u" »"_qs);
            ++checked;
        }
    }
    // Without this the test would pass on an empty loop, for instance after the headers are given
    // another object name.
    EXPECT_GT(checked, 0) << "headers were read";
}

TEST_F(SettingsViewTest, SignOutAsksFirstAndCancellingLeavesEverythingAsItWas)
{
    openSettings();
    press(u"signOutButton"_qs);
    ASSERT_NE(scene.item(u"confirmCard"_qs), nullptr);
    EXPECT_EQ(scene.text(u"confirmButton"_qs), u"Se déconnecter"_qs);
    press(u"cancelButton"_qs);
    // The card has to finish closing before its absence can be checked.
    scene.settle();
    EXPECT_EQ(scene.item(u"confirmCard"_qs), nullptr);
    EXPECT_TRUE(AuthStore::shared().hasUser());

    press(u"signOutButton"_qs);
    press(u"confirmButton"_qs);
    // The logout is not finished when the press returns, so the loop waits for the user to go
    // instead of checking at once.
    EXPECT_TRUE(TestAsync::spinUntil([] { return !AuthStore::shared().hasUser(); })) << "confirming signs out";
    EXPECT_EQ(scene.item(u"signOutButton"_qs), nullptr) << "the section goes with the user";
    EXPECT_NE(scene.item(u"sectionRow_about"_qs), nullptr);
}

TEST_F(SettingsViewTest, AModuleSwitchedOffIsSavedOnTheAccount)
{
    openSettings();
    choose(u"modules"_qs);
    EXPECT_TRUE(switchOn(u"moduleSwitch_dashboard"_qs));
    EXPECT_FALSE(switchOn(u"moduleSwitch_regatta"_qs)) << "regatta is off by default";
    EXPECT_EQ(scene.item(u"moduleSwitch_navigation"_qs), nullptr);
    // One module starts on and the other off, so the two presses cover both directions, and both
    // entries are expected on the server as plain booleans.
    press(u"moduleSwitch_logbook"_qs);
    press(u"moduleSwitch_regatta"_qs);
    EXPECT_FALSE(switchOn(u"moduleSwitch_logbook"_qs));
    EXPECT_TRUE(switchOn(u"moduleSwitch_regatta"_qs));
    EXPECT_FALSE(PreferencesStore::shared().isModuleEnabled(AppModule::Case::Logbook));
    const JSONValue saved = savedSettings();
    EXPECT_EQ(entry(saved, u"logbookModuleEnabled"), JSONValue(false));
    EXPECT_EQ(entry(saved, u"regattaModuleEnabled"), JSONValue(true));

    // a document loaded from the server shows at once
    PreferencesStore::Settings reloaded = PreferencesStore::shared().settings();
    reloaded.insert_or_assign(u"dashboardModuleEnabled"_qs, JSONValue(false));
    PreferencesStore::shared().setSettings(std::move(reloaded));
    EXPECT_FALSE(switchOn(u"moduleSwitch_dashboard"_qs));
}

TEST_F(SettingsViewTest, TheAppearancePaneSetsTheThemeAndThePanelStyle)
{
    openSettings();
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"languageRow"_qs)), SettingsPanes::languageName());
    press(u"theme_dark"_qs);
    EXPECT_EQ(ThemeStore::shared().preference(), ThemeStore::Preference::Dark);
    press(u"theme_nightRed"_qs);
    // The account keeps the mode as a text of its own spelling, "night-red", while the button's
    // name ends in nightRed.
    EXPECT_EQ(PreferencesStore::shared().themeModeText(), u"night-red"_qs);
    // Following the system is a choice of this device's theme store alone, so the mode kept for
    // the account must survive it.
    press(u"theme_system"_qs);
    EXPECT_EQ(ThemeStore::shared().preference(), ThemeStore::Preference::System);
    EXPECT_EQ(PreferencesStore::shared().themeModeText(), u"night-red"_qs) << "following the system keeps the account's";

    // The options use the same name for their mark, so the search is limited to one option's
    // subtree; without the second argument another option's mark would do.
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"panelStyle_glass"_qs))) << "glass by default";
    press(u"panelStyle_classic"_qs);
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"panelStyle_classic"_qs)));
    EXPECT_FALSE(scene.item(u"choiceMark"_qs, scene.item(u"panelStyle_glass"_qs)));
    EXPECT_EQ(entry(savedSettings(), u"mapPanelStyle"), JSONValue(u"classic"_qs));
    // The theme store outlives the test, so the light preference set up at the start is put back.
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}

TEST_F(SettingsViewTest, TheSessionBlocksAndBackupWindPanesWriteTheirEntries)
{
    openSettings();
    choose(u"sessions"_qs);
    EXPECT_FALSE(scene.item(u"showAllBlocks"_qs)->isEnabled()) << "nothing hidden";
    // Pressed in the reverse of the blocks' order on purpose: the stored list has to read summary,
    // timeline all the same.
    press(u"blockSwitch_timeline"_qs);
    press(u"blockSwitch_summary"_qs);
    EXPECT_EQ(PreferencesStore::shared().strings(u"hiddenSessionBlocks"_qs), (QStringList{u"summary"_qs, u"timeline"_qs}));
    EXPECT_FALSE(switchOn(u"blockSwitch_summary"_qs));
    EXPECT_EQ(entry(savedSettings(), u"hiddenSessionBlocks"),
              JSONValue::array({JSONValue(u"summary"_qs), JSONValue(u"timeline"_qs)}));
    press(u"showAllBlocks"_qs);
    EXPECT_TRUE(switchOn(u"blockSwitch_summary"_qs));
    // Showing all blocks again stores an empty array and does not remove the entry, which would
    // read here as the placeholder for an absent key.
    EXPECT_EQ(entry(savedSettings(), u"hiddenSessionBlocks"), JSONValue(JSONValue::Array{}));

    choose(u"wind"_qs);
    // Looked up before the press and used again after it, so the same switch has to stay and
    // change its text in place.
    QQuickItem *wind = scene.item(u"windFallbackSwitch"_qs);
    EXPECT_EQ(scene.text(u"switchDetail"_qs, wind), u"Désactivé par défaut. Les valeurs de vent manquantes restent vides."_qs);
    press(u"windFallbackSwitch"_qs);
    EXPECT_EQ(scene.text(u"switchDetail"_qs, wind), u"Activé · en attente d’une position et de données météo disponibles."_qs)
        << "no boat wind in the test";
    EXPECT_EQ(entry(savedSettings(), u"weatherWindFallbackEnabled"), JSONValue(true));
}

TEST_F(SettingsViewTest, TheDownloadsSupportAndAboutPanesActThroughTheirButtons)
{
    openSettings();
    choose(u"downloads"_qs);
    EXPECT_EQ(scene.item(u"appliesNote"_qs), nullptr) << "the downloads pane acts through its button";
    // The spy has to exist before the press, as it counts just the signals sent after it was made.
    // The pane's part ends with this one signal.
    QSignalSpy offline(&SettingsPanes::shared(), &SettingsPanes::offlineCentreRequested);
    press(u"openOfflineCentre"_qs);
    EXPECT_EQ(offline.count(), 1);

    choose(u"support"_qs);
    EXPECT_EQ(scene.text(u"linkValue"_qs, scene.item(u"writeToSupport"_qs)), u"support@pelorinlink.com"_qs);
    press(u"writeToSupport"_qs);
    press(u"privacyLink"_qs);
    press(u"termsLink"_qs);
    // The list is filled by the opener from SetUp, in the order of the presses.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"mailto:support@pelorinlink.com"_qs), QUrl(u"https://pelorinlink.com/confidentialite"_qs),
                                   QUrl(u"https://pelorinlink.com/conditions"_qs)}));

    // only web and mail addresses leave the program
    opened.clear();
    // A refused address gives false and does not reach the opener, which is why the list stays
    // empty; the empty text counts as refused too. The web address after it passes and gives the
    // opener's true.
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://pelorinlink.com/"})
        EXPECT_FALSE(SettingsPanes::shared().openLink(QString::fromUtf8(refused))) << refused;
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(SettingsPanes::shared().openLink(u"https://pelorinlink.com/"_qs));

    choose(u"about"_qs);
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"versionRow"_qs)), AppConfig::appVersion());
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"serverRow"_qs)), u"127.0.0.1"_qs);
    // the revision file kept with the map page in the source tree
    EXPECT_TRUE(TestAsync::spinUntil([&] { return scene.text(u"rowValue"_qs, scene.item(u"engineRow"_qs)) != u"—"_qs; }));
    // The file holds forty characters; the row shows the twelve that engineRevision leaves.
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"engineRow"_qs)).size(), 12);

    choose(u"device"_qs);
    EXPECT_NE(scene.item(u"trackerSettings"_qs), nullptr);
    EXPECT_EQ(scene.item(u"paneLater"_qs), nullptr) << "every section has its pane";
}

TEST_F(SettingsViewTest, TheAnchorPaneKeepsValidAddressesAndStoresTheChosenDelays)
{
    // A number sits between two addresses, to show that one element of the wrong kind is skipped
    // without losing the ones around it.
    PreferencesStore::Settings stored{{u"anchorAlertEmails"_qs,
                                       JSONValue::array({JSONValue(u"a@b.fr"_qs), JSONValue(2.0), JSONValue(u"c@d.fr"_qs)})}};
    PreferencesStore::shared().setSettings(stored);
    openSettings();
    choose(u"anchor"_qs);
    QQuickItem *field = scene.item(u"alertEmailsField"_qs);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), u"a@b.fr, c@d.fr"_qs) << "elements that are not texts are skipped";
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"gpsLost_10"_qs))) << "absent delay reads 10 min";
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"logStep_30"_qs))) << "absent step reads 30 min";
    EXPECT_FALSE(PreferencesStore::shared().hasPendingChanges()) << "showing the pane writes nothing";

    // Holds an address, its repeat in other letters and one that is refused. The line break at the
    // end separates them from the address typed next, which leaves two to store.
    field->setProperty("text", u"Ana@Port.fr; ana@port.fr\nbo@mer\n"_qs);
    scene.click(field);
    // The click puts the cursor where the pointer is, so it is moved to the end before typing;
    // otherwise the new address could land inside another.
    field->setProperty("cursorPosition", field->property("length"));
    typeInto(scene.window(), u"cy@ile.net"_qs);
    EXPECT_NE(scene.item(u"alertEmailsNote"_qs), nullptr) << "bo@mer has no full stop";
    EXPECT_EQ(PreferencesStore::shared().strings(u"anchorAlertEmails"_qs), (QStringList{u"a@b.fr"_qs, u"c@d.fr"_qs}))
        << "nothing stored while typing";
    // Needs the real key code, which typeInto does not send. Return commits the field: its text is
    // rewritten from the stored list, and the note goes because nothing refused is left in it.
    QTest::keyClick(scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(field->property("text").toString(), u"ana@port.fr, cy@ile.net"_qs);
    EXPECT_EQ(scene.item(u"alertEmailsNote"_qs), nullptr);

    // Zero is stored as a number. An absent entry would read as 10 or 30 minutes, so leaving the
    // key out could not stand for this choice.
    press(u"gpsLost_0"_qs);
    press(u"logStep_0"_qs);
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"gpsLost_0"_qs)));
    const JSONValue saved = savedSettings();
    EXPECT_EQ(entry(saved, u"anchorAlertEmails"), JSONValue::array({JSONValue(u"ana@port.fr"_qs), JSONValue(u"cy@ile.net"_qs)}));
    EXPECT_EQ(entry(saved, u"anchorGpsLostMin"), JSONValue(0.0));
    EXPECT_EQ(entry(saved, u"anchorLogStepMin"), JSONValue(0.0));

    // the field commits when it loses the focus, and an empty field stores an empty list
    field->setProperty("text", QString());
    // The field needs the focus first, since what is checked is the commit on losing it. The delay
    // chosen in between has to be stored alongside.
    field->forceActiveFocus();
    press(u"gpsLost_5"_qs);
    field->setFocus(false);
    scene.item(u"gpsLost_5"_qs)->forceActiveFocus();
    TestAsync::spin();
    EXPECT_EQ(entry(savedSettings(), u"anchorAlertEmails"), JSONValue(JSONValue::Array{}));
}

TEST_F(SettingsViewTest, TheMapTracePaneStoresTheVectorsGapsColourAndHistory)
{
    QList<QColor> offered;
    // Stands in for the colour panel: it notes the colour offered and answers at once. The answer
    // lies outside 0 to 1 on purpose, as a panel with a wider colour range can give.
    ColorDialog::setOpener([&](const QColor &initial, const QString &, ColorDialog::Done done) {
        offered.append(initial);
        done(QColor::fromRgbF(1.2f, 0.5f, -0.1f));
    });
    openSettings();
    choose(u"map"_qs);
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"vector_auto"_qs)));
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"duration_-1"_qs))) << "no history key: all data";
    EXPECT_EQ(scene.item(u"customDuration"_qs), nullptr);
    EXPECT_EQ(scene.text(u"traceColorValue"_qs), u"#011632"_qs.toUpper());
    EXPECT_FALSE(scene.item(u"defaultTraceColor"_qs)->isEnabled());

    press(u"vector_ground"_qs);
    press(u"traceColorButton"_qs);
    ASSERT_EQ(offered.size(), 1);
    // With nothing stored, the panel starts from the default trace colour of the light theme.
    EXPECT_EQ(offered[0], QColor::fromRgb(0x01, 0x16, 0x32));
    // Red is held to 1 and blue to 0, and a green of 0.5 gives 128, or 80 in hexadecimal.
    EXPECT_EQ(scene.text(u"traceColorValue"_qs), u"#FF8000"_qs);
    EXPECT_TRUE(scene.item(u"defaultTraceColor"_qs)->isEnabled());

    // "Personnalisé…" after all data starts from 24 hours; the unit alone writes nothing
    press(u"duration_0"_qs);
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"traceHistoryMinutes"_qs), JSONValue(1440.0));
    EXPECT_EQ(scene.text(u"customDurationTotal"_qs), u"24 h au total"_qs);
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"duration_0"_qs))) << "custom even on a preset's value";
    QQuickItem *field = scene.item(u"customDurationField"_qs);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), u"24"_qs);
    // The text goes into the field's inner input, and invoking the signal by name stands for the
    // Enter key.
    QQuickItem *input = field->property("input").value<QQuickItem *>();
    input->setProperty("text", u"1,5"_qs);
    QMetaObject::invokeMethod(field, "accepted");
    TestAsync::spin();
    // A comma is read as the decimal sign: 1.5 hours are 90 minutes, stored in full, although the
    // field then shows a rounded figure.
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"traceHistoryMinutes"_qs), JSONValue(90.0));
    EXPECT_EQ(input->property("text").toString(), u"2"_qs) << "1.5 hours shown rounded half away";
    EXPECT_EQ(scene.text(u"customDurationTotal"_qs), u"1 h au total"_qs);
    // A duration of 0 is held to the shortest one, a single minute. The text that is no number,
    // tried next, has to leave this 1 in place.
    input->setProperty("text", u"0"_qs);
    QMetaObject::invokeMethod(field, "accepted");
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"traceHistoryMinutes"_qs), JSONValue(1.0));
    input->setProperty("text", u"pas un nombre"_qs);
    QMetaObject::invokeMethod(field, "accepted");
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"traceHistoryMinutes"_qs), JSONValue(1.0)) << "nothing written";

    // Choosing a preset takes the custom editor away again.
    press(u"duration_129600"_qs);
    EXPECT_EQ(scene.item(u"customDuration"_qs), nullptr);
    press(u"duration_-1"_qs);
    press(u"defaultTraceColor"_qs);
    const JSONValue saved = savedSettings();
    EXPECT_EQ(entry(saved, u"navigationVectorSource"), JSONValue(u"ground"_qs));
    // The default colour is written out as a value; the entry is not removed.
    EXPECT_EQ(entry(saved, u"traceColor"), JSONValue(u"#011632"_qs));
    // "All data" is a stored null, which is different from an absent key although both show the
    // same choice.
    EXPECT_EQ(entry(saved, u"traceHistoryMinutes"), JSONValue(nullptr));
    // The replaced opener refers to a list local to this test, so it must not outlive it.
    ColorDialog::setOpener({});
}

TEST_F(SettingsViewTest, AColourPanelClosedWithoutAChoiceWritesNothing)
{
    // A text that names no colour is shown as it stands, in capitals, with a magenta swatch. It is
    // not the default either, so the button that restores the default is enabled.
    PreferencesStore::shared().setSettings({{u"traceColor"_qs, JSONValue(u"bleu"_qs)}, {u"traceHistoryMinutes"_qs, JSONValue(90.0)}});
    // An empty optional is how the panel reports that it was closed without a choice.
    ColorDialog::setOpener([](const QColor &, const QString &, ColorDialog::Done done) { done(std::nullopt); });
    openSettings();
    choose(u"map"_qs);
    EXPECT_EQ(scene.text(u"traceColorValue"_qs), u"BLEU"_qs);
    EXPECT_EQ(scene.item(u"traceColorSwatch"_qs)->property("color").value<QColor>(), QColor::fromRgbF(1, 0, 1));
    EXPECT_TRUE(scene.item(u"defaultTraceColor"_qs)->isEnabled());
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"duration_0"_qs))) << "90 minutes is no preset";
    EXPECT_EQ(scene.text(u"customDurationTotal"_qs), u"1 h au total"_qs);
    press(u"traceColorButton"_qs);
    EXPECT_FALSE(PreferencesStore::shared().hasPendingChanges());
    ColorDialog::setOpener({});
}

TEST_F(SettingsViewTest, TheWaypointsPaneRewritesTheWholeDocumentNormalised)
{
    UiStateSync &ui = UiStateSync::shared();
    openSettings();
    choose(u"waypoints"_qs);
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"waypointKind_hard"_qs))) << "no entry";
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"softRadiusRow"_qs)), u"0,2 NM"_qs);
    // The default of 0.2 is the slider's lower end, so the handle stands at its start.
    EXPECT_EQ(scene.item(u"softRadiusSlider"_qs)->property("position").toDouble(), 0.0);
    press(u"waypointKind_soft"_qs);
    // The texts are parsed before they are compared, so spacing and the order of keys do not
    // matter. The radius is written along with the kind, although the kind alone was chosen.
    EXPECT_EQ(JSONValue::from(ui.value(kWaypointsKey).value_or(QString()).toUtf8()),
              JSONValue::object({{u"defaultKind"_qs, JSONValue(u"soft"_qs)}, {u"softRadiusNm"_qs, JSONValue(0.2)}}));

    // a value merged from elsewhere shows at once
    ui.set(kWaypointsKey, uR"({"defaultKind":"soft","softRadiusNm":1.25})"_qs);
    TestAsync::spin();
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"softRadiusRow"_qs)), u"1,3 NM"_qs);
    QQuickItem *slider = scene.item(u"softRadiusSlider"_qs);
    reveal(slider);
    QMetaObject::invokeMethod(slider, "increase");
    // A Qt Quick slider sends moved for the user's own changes and not after increase, so it is
    // invoked here. The step of 0.1 starts from the 1.3 shown and not from the 1.25 stored, hence
    // 1.4.
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_EQ(JSONValue::from(ui.value(kWaypointsKey).value_or(QString()).toUtf8()),
              JSONValue::object({{u"defaultKind"_qs, JSONValue(u"soft"_qs)}, {u"softRadiusNm"_qs, JSONValue(1.4)}}))
        << "the slider keeps the kind";

    ui.set(kWaypointsKey, uR"({"defaultKind":"SOFT","softRadiusNm":5})"_qs);
    TestAsync::spin();
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"waypointKind_hard"_qs)));
    // written as routing writes a zone's radius
    EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"softRadiusRow"_qs)), u"3,0 NM"_qs);
    // A lacking field, text that is no JSON and a kind of the wrong type. The entry is taken whole
    // or not at all: in the last one the valid radius of 1 is ignored too, and 0.2 is shown.
    for (const QString &unreadable : {uR"({"defaultKind":"soft"})"_qs, u"pas du JSON"_qs, uR"({"defaultKind":1,"softRadiusNm":1})"_qs}) {
        ui.set(kWaypointsKey, unreadable);
        TestAsync::spin();
        EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"waypointKind_hard"_qs))) << qPrintable(unreadable);
        EXPECT_EQ(scene.text(u"rowValue"_qs, scene.item(u"softRadiusRow"_qs)), u"0,2 NM"_qs);
        EXPECT_EQ(ui.value(kWaypointsKey), unreadable) << "nothing written until the user changes a control";
    }
}

TEST_F(SettingsViewTest, TheIndicatorsPaneWritesTheOrderOnceAtTheDropAndEachRowsChoices)
{
    ColorDialog::setOpener([](const QColor &, const QString &, ColorDialog::Done done) { done(QColor(Qt::red)); });
    // Colours as a number and the order as a text are wrong types, which the first change has to
    // replace. The window of 90.7 minutes has to read as 90, not 91.
    PreferencesStore::shared().setSettings({{u"kpiColors"_qs, JSONValue(3.0)}, {u"kpiOrder"_qs, JSONValue(u"sog"_qs)},
                                            {u"calculatedKpiWindowMinutes"_qs, JSONValue(90.7)}});
    openSettings();
    choose(u"indicators"_qs);
    // the calculated KPIs' window in whole minutes, truncated, past an hour too
    QQuickItem *window = scene.item(u"kpiWindowRow"_qs);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("value").toString(), u"90 min"_qs);
    // the steps stop at the window's ends
    SettingsPanes::shared().setKpiWindowMinutes(180);
    EXPECT_FALSE(scene.item(u"kpiWindowMore"_qs)->isEnabled());
    EXPECT_TRUE(scene.item(u"kpiWindowLess"_qs)->isEnabled());
    press(u"kpiWindowLess"_qs);
    EXPECT_EQ(SettingsPanes::shared().kpiWindowMinutes(), 179);
    SettingsPanes::shared().setKpiWindowMinutes(1);
    EXPECT_FALSE(scene.item(u"kpiWindowLess"_qs)->isEnabled());
    // Read before the drag. The expectations below use these ids, so the test does not depend on
    // which indicators the catalogue puts first.
    const QList<IndicatorRow> rows = SettingsPanes::shared().indicatorRows();
    ASSERT_GE(rows.size(), 60);
    const QString first = rows[0].id;
    const QString second = rows[1].id;
    const QString third = rows[2].id;

    // drag the first row below the second: the rows move with the pointer, one write at the drop
    QQuickItem *firstRow = scene.item(u"indicatorRow_"_qs + first);
    QQuickItem *handle = scene.item(u"dragHandle"_qs, firstRow);
    ASSERT_NE(handle, nullptr);
    reveal(handle);
    // Made after the settings were seeded and the row scrolled into view, so that the count holds
    // the writes of the drag alone.
    QSignalSpy writes(&PreferencesStore::shared(), &PreferencesStore::settingsChanged);
    const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const int rowHeight = int(firstRow->height());
    QTest::mousePress(scene.window(), Qt::LeftButton, {}, start);
    // Moves in steps of 4 pixels, as one jump might not be taken for a drag. For a row 40 pixels
    // high the pointer ends 60 pixels lower, which puts the row after the second one and before
    // the third.
    for (int dy = 4; dy <= rowHeight * 3 / 2; dy += 4)
        QTest::mouseMove(scene.window(), start + QPoint(0, dy));
    TestAsync::spin();
    EXPECT_NE(scene.item(u"dropMark"_qs), nullptr) << "where the row would land shows while dragging";
    EXPECT_EQ(writes.count(), 0) << "nothing written while dragging";
    QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, start + QPoint(0, rowHeight * 3 / 2));
    TestAsync::spin();
    EXPECT_EQ(writes.count(), 1);
    // The text stored under this key was no list, so the order now comes from the rows shown, with
    // the moved one in its new place.
    const QStringList order = PreferencesStore::shared().strings(u"kpiOrder"_qs);
    EXPECT_EQ(order.size(), rows.size()) << "the first move stores every catalogue KPI";
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), (QStringList{second, first, third}));

    // a row's switch, colour and placement
    press(u"indicatorExpand_"_qs + first);
    // Looked up again instead of reusing the pointer from before the drop, as a changed order may
    // rebuild the rows.
    QQuickItem *row = scene.item(u"indicatorRow_"_qs + first);
    ASSERT_NE(scene.item(u"indicatorDetail"_qs, row), nullptr);
    press(u"indicatorExpand_"_qs + second);
    EXPECT_EQ(scene.item(u"indicatorDetail"_qs, row), nullptr) << "opening a second row closes the first";
    QQuickItem *color = scene.item(u"indicatorColor"_qs, scene.item(u"indicatorRow_"_qs + second));
    reveal(color);
    scene.click(color);
    const JSONValue::Object *colors = PreferencesStore::shared().settings().at(u"kpiColors"_qs).asObject();
    ASSERT_NE(colors, nullptr) << "a number under kpiColors is replaced by an object";
    // One id holds the chosen colour, in lower-case hexadecimal; the other indicators keep their
    // defaults without an entry.
    EXPECT_EQ(*colors, (JSONValue::Object{{second, JSONValue(u"#ff0000"_qs)}}));
    SettingsPanes::shared().setIndicatorTarget(second, u"bar"_qs);
    // An unknown placement is ignored, so the "bar" written just before has to remain.
    SettingsPanes::shared().setIndicatorTarget(second, u"ailleurs"_qs);
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"kpiDisplayTargets"_qs),
              JSONValue::object({{second, JSONValue(u"bar"_qs)}}));

    // The starting state is read and not assumed, as it depends on the indicator. If it was on,
    // the press hides it and its id has to be in the hidden list; if it was off, the id has to be
    // gone.
    const bool shown = switchOn(u"indicatorSwitch_"_qs + second);
    press(u"indicatorSwitch_"_qs + second);
    EXPECT_EQ(switchOn(u"indicatorSwitch_"_qs + second), !shown);
    EXPECT_EQ(PreferencesStore::shared().strings(u"hiddenKpis"_qs).contains(second), shown);

    for (const auto &[typed, stored] : {std::pair{u"-10"_qs, 350.0}, {u"359,6"_qs, 0.0}, {u"725"_qs, 5.0}}) {
        // The field is fetched again in each round, since a write may have rebuilt the pane. The
        // typed text passes the same rounding and wrap as IndicatorRules::bearing, with a comma
        // for the decimal sign.
        QQuickItem *field = scene.item(u"vmgBearingField"_qs);
        field->property("input").value<QQuickItem *>()->setProperty("text", typed);
        QMetaObject::invokeMethod(field, "accepted");
        EXPECT_EQ(PreferencesStore::shared().settings().at(u"vmgTargetBearing"_qs), JSONValue(stored)) << qPrintable(typed);
    }
    const JSONValue saved = savedSettings();
    // The three bearings follow one another without the clock moving, so the server is expected to
    // hold the last, 5.
    EXPECT_EQ(entry(saved, u"vmgTargetBearing"), JSONValue(5.0));
    ColorDialog::setOpener({});
}

TEST_F(SettingsViewTest, TheWeatherStylesPaneStoresEveryFieldAtTheFirstChoice)
{
    UiStateSync &ui = UiStateSync::shared();
    // The map's older key holds one mode for all fields. The pane falls back to it where that mode
    // suits the field and takes arrows elsewhere.
    ui.set(u"pelorin-weather-vector-mode"_qs, u"barbs"_qs);
    openSettings();
    choose(u"weather"_qs);
    QQuickItem *wind = scene.item(u"weatherStyleModes"_qs, scene.item(u"weatherStyle_wind"_qs));
    QQuickItem *swell = scene.item(u"weatherStyleModes"_qs, scene.item(u"weatherStyle_swell"_qs));
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->property("selection").toString(), u"barbs"_qs) << "the map's older mode";
    EXPECT_EQ(swell->property("selection").toString(), u"arrows"_qs) << "barbs are for wind and gusts";
    EXPECT_EQ(ui.value(u"pelorin-weather-appearance-v1"_qs), std::nullopt) << "showing writes nothing";

    // the third segment of the swell: crests
    reveal(swell);
    // The centre of the last of three equal segments: on a control 300 pixels wide that is 250,
    // halfway between 200 and 300.
    const QPointF at = swell->mapToScene(QPointF(swell->width() * 5 / 6, swell->height() / 2));
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, at.toPoint());
    TestAsync::spin();
    const std::optional<JSONValue> stored = JSONValue::from(ui.value(u"pelorin-weather-appearance-v1"_qs).value_or(QString()).toUtf8());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, JSONValue::object({{u"wind"_qs, JSONValue::object({{u"mode"_qs, JSONValue(u"barbs"_qs)}})},
                                          {u"gust"_qs, JSONValue::object({{u"mode"_qs, JSONValue(u"barbs"_qs)}})},
                                          {u"current"_qs, JSONValue::object({{u"mode"_qs, JSONValue(u"arrows"_qs)}})},
                                          {u"swell"_qs, JSONValue::object({{u"mode"_qs, JSONValue(u"crests"_qs)}})},
                                          {u"waves"_qs, JSONValue::object({{u"mode"_qs, JSONValue(u"arrows"_qs)}})}}))
        << "the fallbacks shown become stored modes";
    // Looked up again, as storing the choice may have rebuilt the rows.
    swell = scene.item(u"weatherStyleModes"_qs, scene.item(u"weatherStyle_swell"_qs));
    ASSERT_NE(swell, nullptr);
    EXPECT_EQ(swell->property("selection").toString(), u"crests"_qs);
    EXPECT_EQ(ui.value(u"pelorin-weather-vector-mode"_qs), u"barbs"_qs) << "the older key is left as it is";
}

TEST_F(SettingsViewTest, TheWeatherModelsPaneHidesModelsButKeepsOnePerFamily)
{
    UiStateSync &ui = UiStateSync::shared();
    const QString key = u"pelorin-weather-models-v1"_qs;
    // The hidden id "gone" matches no model of the catalogue; the presses below must add to the
    // list without dropping it.
    ui.set(key, uR"({"weather":["gone"],"waves":[],"current":[]})"_qs);
    openSettings();
    choose(u"models"_qs);
    // The catalogue comes from the server, so the families appear some time after the pane does.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"weatherModelFamily_weather"_qs) != nullptr; }));
    const QList<WeatherModelFamily> families = SettingsPanes::shared().weatherModelGroups();
    ASSERT_EQ(families.size(), 3);
    const QList<WeatherModelSwitch> weather = families[0].rows;
    ASSERT_GE(weather.size(), 2);
    // Switches off all the weather models but the last: with four of them, those numbered 0 to 2.
    for (int i = 0; i + 1 < weather.size(); ++i)
        press(u"weatherModelSwitch_weather_"_qs + QString::number(i));
    // The id stored before stays in front, and the models follow in the order they were pressed.
    QStringList expected{u"gone"_qs};
    for (int i = 0; i + 1 < weather.size(); ++i)
        expected.append(weather[i].id);
    EXPECT_EQ(WeatherModelRules::hidden(ui.json(key)).at(u"weather"_qs), expected)
        << "a model hidden and gone from the catalogue stays hidden";
    QQuickItem *last = scene.item(u"weatherModelSwitch_weather_"_qs + QString::number(weather.size() - 1));
    ASSERT_NE(last, nullptr);
    // Disabling this switch is what keeps one model per family. The hidden ones stay enabled, or a
    // family could not be widened again.
    EXPECT_FALSE(last->isEnabled()) << "the last shown model stays on";
    EXPECT_TRUE(scene.item(u"weatherModelSwitch_weather_0"_qs)->isEnabled()) << "a hidden one can come back";

    // a catalogue that fails shows the error and leaves the stored choice as it is
    const QString before = ui.value(key).value_or(QString());
    // The fault answers a single request. Leaving the pane and coming back asks for the catalogue
    // again and meets it, while the retry further down gets the real answer.
    server.addFault(DevServerFault(u"/api/v1/weather/map/models"_qs).status(503).body(u"{}"_qs).count(1));
    choose(u"about"_qs);
    choose(u"models"_qs);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"weatherModelsRetry"_qs) != nullptr; }));
    EXPECT_EQ(scene.item(u"weatherModelFamily_weather"_qs), nullptr);
    // The raw text is compared, so even a rewrite with the same meaning would show.
    EXPECT_EQ(ui.value(key), before);
    press(u"weatherModelsRetry"_qs);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"weatherModelFamily_weather"_qs) != nullptr; }));
}

TEST_F(SettingsViewTest, WrongTypesUnderEveryKeyShowTheDefaultsAndAreNotRewritten)
{
    // Each entry holds a kind its pane does not take, some of them tempting to convert: the text
    // "true" for a switch, one address in place of a list, the digit "5" for a delay.
    PreferencesStore::Settings wrong{{u"mapPanelStyle"_qs, JSONValue(1.0)},
                                     {u"hiddenSessionBlocks"_qs, JSONValue(u"summary"_qs)},
                                     {u"weatherWindFallbackEnabled"_qs, JSONValue(u"true"_qs)},
                                     {u"anchorAlertEmails"_qs, JSONValue(u"a@b.fr"_qs)},
                                     {u"anchorGpsLostMin"_qs, JSONValue(u"5"_qs)},
                                     {u"anchorLogStepMin"_qs, JSONValue(true)}};
    // Modules without a settings key have no entry to spoil and are passed over. The others get
    // the number 0, which must not be read as off.
    for (const AppModule module : AppModule::allCases()) {
        if (module.settingsKey())
            wrong.insert_or_assign(*module.settingsKey(), JSONValue(0.0));
    }
    PreferencesStore::shared().setSettings(wrong);
    openSettings();
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"panelStyle_glass"_qs)));
    choose(u"modules"_qs);
    // The dashboard is on by default, so a 0 taken for false would show here; regatta is off
    // either way.
    EXPECT_TRUE(switchOn(u"moduleSwitch_dashboard"_qs));
    EXPECT_FALSE(switchOn(u"moduleSwitch_regatta"_qs));
    choose(u"sessions"_qs);
    EXPECT_TRUE(switchOn(u"blockSwitch_summary"_qs));
    EXPECT_FALSE(scene.item(u"showAllBlocks"_qs)->isEnabled());
    choose(u"wind"_qs);
    EXPECT_FALSE(switchOn(u"windFallbackSwitch"_qs));
    choose(u"anchor"_qs);
    EXPECT_EQ(scene.text(u"alertEmailsField"_qs), QString());
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"gpsLost_10"_qs)));
    EXPECT_TRUE(scene.item(u"choiceMark"_qs, scene.item(u"logStep_30"_qs)));
    // The whole map is compared after several panes were shown, so a default written back by one
    // of those panes would be found.
    EXPECT_EQ(PreferencesStore::shared().settings(), wrong) << "showing the panes rewrites nothing";
    EXPECT_FALSE(PreferencesStore::shared().hasPendingChanges());

    choose(u"wind"_qs);

    // The text "true" reads as off, so the press switches on, and the entry becomes a real
    // boolean.
    press(u"windFallbackSwitch"_qs);
    EXPECT_EQ(PreferencesStore::shared().settings().at(u"weatherWindFallbackEnabled"_qs), JSONValue(true))
        << "the user's change replaces it";
}

namespace {

// Runs the same signed-in window once per theme. The base is a plain fixture, so the parameter
// comes in through WithParamInterface.
class SettingsScreenshotTest : public SettingsViewTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        SettingsViewTest::SetUp();
        // The base has already set the scene up in the light theme; it is taken down and built
        // again in the row's theme, while the login and the server stay.
        scene.tearDown();
        scene.setUp(GetParam().preference);
    }
};

} // namespace

TEST_P(SettingsScreenshotTest, EachPaneAtTheSmallestWindow)
{
    ASSERT_NE(openSettings(), nullptr);
    // Taken before the loop, because a new window opens on this pane. The list of ids after it is
    // written out, so a further section gets its picture once its id is added there.
    scene.screenshot(u"settings"_qs, u"appearance"_qs);
    for (const char *id : {"modules", "sessions", "downloads", "wind", "weather", "models", "map", "waypoints", "anchor", "support", "about", "indicators"}) {
        choose(QString::fromUtf8(id));
        // This pane and the models pane fill in after they open, and the wait keeps a half-filled
        // one out of the picture. Its result is not checked, so on a timeout the picture is taken
        // anyway.
        if (QString::fromUtf8(id) == u"about"_qs)
            TestAsync::spinUntil([&] { return scene.text(u"rowValue"_qs, scene.item(u"engineRow"_qs)) != u"—"_qs; });
        if (QString::fromUtf8(id) == u"models"_qs)
            TestAsync::spinUntil([&] { return scene.item(u"weatherModelFamily_weather"_qs) != nullptr; });
        scene.screenshot(u"settings"_qs, QString::fromUtf8(id));
    }
    QQuickItem *search = scene.item(u"settingsSearch"_qs);
    scene.click(search);
    typeInto(scene.window(), u"e-mail"_qs);
    scene.screenshot(u"settings"_qs, u"search"_qs);
}

// The default trace colour reads as the colour the map draws it in, which is the theme's ink.
TEST_P(SettingsScreenshotTest, TheDefaultTraceColourIsTheOneTheMapDraws)
{
    ASSERT_NE(openSettings(), nullptr);
    choose(u"map"_qs);
    // The expected colour is taken from the palette of the row's theme, so the check follows a
    // change of the palette and holds for dark inks and light ones alike.
    const QColor ink = PLPalette::resolve(GetParam().theme).ink;
    EXPECT_EQ(scene.text(u"traceColorValue"_qs), ink.name(QColor::HexRgb).toUpper());
    EXPECT_EQ(scene.item(u"traceColorSwatch"_qs)->property("color").value<QColor>(), ink);
    EXPECT_FALSE(scene.item(u"defaultTraceColor"_qs)->isEnabled()) << "still the default";
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsScreenshotTest, TestQuick::kThemes, TestQuick::themeName);

namespace {

/** The settings panes over preferences of their own, in a folder of their own. */
struct PanesOverPreferences {
    // Order matters here: the folder is made before the stores that keep their files in it and is
    // removed after them, and the panes come last because they are built on the other members.
    QTemporaryDir folder;
    APIClient client;
    PreferencesStore preferences{client, Clock::shared(), folder.filePath(u"prefs"_qs)};
    UiStateSync uiState{{client, Clock::shared(), folder.filePath(u"ui"_qs)}};
    TelemetryStore telemetry;
    SettingsPanes panes{{preferences, ThemeStore::shared(), telemetry, uiState, folder.path()}};
};

/** The ids of the indicator pane's rows switched on. */
QStringList shownRows(const SettingsPanes &panes)
{
    // Keeps the pane's order, so comparing two of these lists also finds an indicator that moved.
    QStringList shown;
    for (const IndicatorRow &row : panes.indicatorRows()) {
        if (row.shown)
            shown.append(row.id);
    }
    return shown;
}

} // namespace

// A new account: the indicators pane, the map's column and the dashboard show the same
// indicators, and switching one off and on again changes none of the others anywhere.
TEST(SettingsIndicatorsTest, ANewAccountsIndicatorsAgreeAndOneSwitchTouchesNoOther)
{
    PanesOverPreferences harness;
    PreferencesStore &preferences = harness.preferences;
    SettingsPanes &panes = harness.panes;

    // The three lists are taken before the first change and serve as the state to return to at the
    // end.
    const QStringList pane = shownRows(panes);
    QStringList bar = KpiBarSettings::barKeys(preferences);
    QStringList dashboard = KpiSettings::of(preferences).dashboardKpis(true);
    for (const char16_t *id : {u"hdop", u"alt", u"heading"}) {
        const QString kpi = QString::fromUtf16(id);
        EXPECT_FALSE(pane.contains(kpi)) << kpi.toStdString();
        EXPECT_FALSE(bar.contains(kpi)) << kpi.toStdString();
        EXPECT_FALSE(dashboard.contains(kpi)) << kpi.toStdString();
    }
    // Checked in one direction: what the column shows must be on in the pane, while the pane may
    // have more indicators on than the column shows.
    for (const QString &id : bar)
        EXPECT_TRUE(pane.contains(id)) << "shown in the column, off in the pane: " << id.toStdString();
    ASSERT_TRUE(pane.contains(u"sog"_qs));

    panes.setIndicatorShown(u"sog"_qs, false);
    EXPECT_FALSE(KpiBarSettings::barKeys(preferences).contains(u"sog"_qs));
    // The expected list is the first one less this id, so any other indicator that changed or
    // moved makes the comparison fail.
    QStringList without = pane;
    without.removeAll(u"sog"_qs);
    EXPECT_EQ(shownRows(panes), without);
    panes.setIndicatorShown(u"sog"_qs, true);
    // The lists are compared with their order, so the indicator has to come back to its old place
    // and not to the end.
    EXPECT_EQ(shownRows(panes), pane);
    EXPECT_EQ(KpiBarSettings::barKeys(preferences), bar);
    EXPECT_EQ(KpiSettings::of(preferences).dashboardKpis(true), dashboard);
}

// The calculated KPIs' window is held to its ends whatever the caller asks; a non-number keeps the stored one.
TEST(SettingsKpiWindowTest, HeldToOneMinuteToThreeHours)
{
    PanesOverPreferences harness;
    PreferencesStore &preferences = harness.preferences;
    SettingsPanes &panes = harness.panes;

    // Values inside the range are stored as asked, fractions included: 1.5 stays 1.5, and cutting
    // to whole minutes is left to the label. Values outside go to the nearer end, 1 or 180.
    const std::pair<double, double> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {1.5, 1.5}, {180, 180}, {181, 180}, {1e9, 180}};
    for (const auto &[asked, stored] : cases) {
        panes.setKpiWindowMinutes(asked);
        EXPECT_EQ(preferences.settings().at(u"calculatedKpiWindowMinutes"_qs), JSONValue(stored)) << asked;
        EXPECT_EQ(panes.kpiWindowMinutes(), stored) << asked;
    }
    // Stores a value that is neither end, so a refused number can be told from one held to the
    // range: infinity has to leave 42, although the finite 1e9 above gives 180.
    panes.setKpiWindowMinutes(42);
    for (const double asked : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        panes.setKpiWindowMinutes(asked);
        EXPECT_EQ(panes.kpiWindowMinutes(), 42) << asked;
    }
}
