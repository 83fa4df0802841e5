// The account pane in the settings window, signed in against the stand-in server: renaming a
// vessel shows in the store at once after a save, the sheets open over the window with their
// checks, the identity page is pushed and saved (and filled and saved by the keyboard alone in
// each theme, as the password change and the account's deletion are), the JSON export goes through the save panel.
// Writes the screenshots per theme.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Settings/AccountSettingsModel.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/QuickItems.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QUrl kAccountSettingsFile(QStringLiteral("qrc:/PelorinLink/Settings/qml/SettingsScreen.qml"));

// The events go to the window, which hands them to the item with active focus, so the caller must
// set the focus first. The key code is 0 and the text alone carries the character. Each QChar is
// sent by itself, so a character made of a surrogate pair would arrive in two halves.
void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &release);
    }
    TestAsync::spin();
}

// Runs the real settings screen against a server of the case's own. Cases find items by name,
// press them and type into them, then check both what the screen shows and what the store or the
// server holds. The parameterised suites below build on this fixture to repeat their cases per
// theme.
class AccountViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address and the login come before the scene, so the screen is opened with a
        // signed-in user.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
        // The call is virtual, and as SetUp runs after construction it reaches a derived fixture's
        // theme().
        scene.setUp(theme());
    }
    [[nodiscard]] virtual ThemeStore::Preference theme() const { return ThemeStore::Preference::Light; }
    void TearDown() override
    {
        // The window goes first, so no item is still bound to the user when the logout removes it.
        // The preferences are shared between cases and are reset for the next one.
        scene.tearDown();
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
        PreferencesStore::shared().reset();
    }

    static void reveal(QQuickItem *target)
    {
        // laid out first: a layout change waits for a frame, and the scroll goes by the target's place
        if (target && target->window())
            (void)target->window()->grabWindow();
        // Every scrolling ancestor is moved, not just the nearest, since the target may sit in one
        // scrolling area inside another. A null target skips the loop.
        for (QQuickItem *up = target ? target->parentItem() : nullptr; up; up = up->parentItem()) {
            // The class is tested by its name because Qt keeps QQuickFlickable in a private
            // header.
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto *content = up->property("contentItem").value<QQuickItem *>();
            const double y = target->mapToItem(content, QPointF(0, 0)).y();
            const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
            // Aims for 20 pixels above the target, within the scrollable range. With 800 of
            // content in a view 520 high the limit is 280: a target at 500 would want 480 and gets
            // 280, and one at 10 would want -10 and gets 0.
            up->setProperty("contentY", std::clamp(y - 20, 0.0, most));
        }
        TestAsync::spin();
    }
    void press(const QString &name)
    {
        QQuickItem *target = scene.item(name);
        ASSERT_NE(target, nullptr) << qPrintable(name);
        // The item is scrolled into view first, because a click lands at the item's place in the
        // window.
        reveal(target);
        scene.click(target);
    }
    /** Clicks into the entry box `name` and types `text` at its end. */
    void typeInto(const QString &name, const QString &text)
    {
        QQuickItem *field = scene.item(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        reveal(field);
        // The named item is a wrapper; the keys must go to the inner text input it exposes, so
        // that is what takes the focus.
        auto *input = field->property("input").value<QQuickItem *>();
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        // End moves the cursor behind the existing text, so a second call on the same box
        // continues the first.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QGuiApplication::sendEvent(scene.window(), &end);
        typeText(scene.window(), text);
    }
    [[nodiscard]] bool shown(const QString &name) const { return scene.item(name) != nullptr; }
    [[nodiscard]] bool enabled(const QString &name) const
    {
        QQuickItem *found = scene.item(name);
        // An assertion that returns is not possible in a function with a result. The recorded
        // failure matters: a missing item gives false, which alone would satisfy an EXPECT_FALSE
        // on this call.
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found && found->isEnabled();
    }
    /** Opens the settings on the account section at `size`. */
    AccountSettingsModel *openAccount(QSize size = QSize(640, 520))
    {
        if (!scene.open(kAccountSettingsFile, size))
            return nullptr;
        press(QStringLiteral("sectionRow_account"));
        QQuickItem *pane = scene.item(QStringLiteral("accountSettings"));
        // Null when the pane is missing or its model is of another type; callers assert on the
        // result before they use it.
        return pane ? qobject_cast<AccountSettingsModel *>(pane->property("model").value<QObject *>()) : nullptr;
    }

    // Declared first, so it is in place before the server and the scene are built and goes after
    // them.
    TestAsync::VirtualTime time;
    DevServer server;
    TestQuick::ThemedScene scene;
    QTemporaryDir folder;
};

} // namespace

TEST_F(AccountViewTest, RenamingTheVesselReachesTheStoreAndTheSaveBarCountsDown)
{
    AccountSettingsModel *model = openAccount();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(scene.text(QStringLiteral("changeSummary")), QStringLiteral("Toutes les modifications sont enregistrées"));
    EXPECT_FALSE(enabled(QStringLiteral("saveEdits")));
    EXPECT_FALSE(shown(QStringLiteral("cancelEdits")));
    const QString before = AuthStore::shared().user()->vessels[0].name;
    // The text is appended to the current name, which is why the expected result is `before` plus
    // " II".
    typeInto(QStringLiteral("vesselNameField_0"), QStringLiteral(" II"));
    EXPECT_EQ(scene.text(QStringLiteral("changeSummary")), QStringLiteral("1 modification à enregistrer"));
    press(QStringLiteral("saveEdits"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->saving(); }));
    EXPECT_EQ(scene.text(QStringLiteral("accountStatus")), QStringLiteral("Toutes vos modifications ont été enregistrées."));
    EXPECT_EQ(AuthStore::shared().user()->vessels[0].name, before + QStringLiteral(" II"));
    // Which vessel is active is not fixed here, so the shell's name is checked only when it is the
    // renamed one.
    if (AuthStore::shared().selectedVesselId() == AuthStore::shared().user()->vessels[0].id) {
        EXPECT_EQ(AuthStore::shared().selectedVesselName(), before + QStringLiteral(" II")); // what the shell shows
    }
    EXPECT_EQ(scene.text(QStringLiteral("changeSummary")), QStringLiteral("Toutes les modifications sont enregistrées"));

    // 70 characters typed keep 60; "Annuler" puts the stored name back.
    typeInto(QStringLiteral("vesselNameField_1"), QString(70, u'z'));
    // The box is only held to the limit, while the model must have exactly 60: whatever the old
    // name's length, 70 more characters overflow it.
    EXPECT_LE(scene.text(QStringLiteral("vesselNameField_1")).size(), 60);
    EXPECT_EQ(model->vessel(1).value(QStringLiteral("name")).toString().size(), 60);
    press(QStringLiteral("cancelEdits"));
    EXPECT_EQ(model->changeCount(), 0);
    EXPECT_FALSE(shown(QStringLiteral("accountStatus")));
}

TEST_F(AccountViewTest, SheetsCheckTheirEntriesBeforeSending)
{
    ASSERT_NE(openAccount(), nullptr);
    press(QStringLiteral("editPassword"));
    ASSERT_NE(scene.item(QStringLiteral("securityEditorSheet")), nullptr);
    EXPECT_EQ(scene.text(QStringLiteral("securityTitle")), QStringLiteral("Changer le mot de passe"));
    EXPECT_FALSE(enabled(QStringLiteral("securitySave")));
    typeInto(QStringLiteral("currentPasswordField"), QStringLiteral("faux-mot"));
    typeInto(QStringLiteral("newPasswordField"), QStringLiteral("Nouveau-passe-1"));
    // Half of the confirmation is typed first to raise the mismatch; the second half is then
    // appended and completes "Nouveau-passe-1".
    typeInto(QStringLiteral("confirmPasswordField"), QStringLiteral("Nouveau"));
    EXPECT_TRUE(shown(QStringLiteral("passwordMismatch")));
    EXPECT_FALSE(enabled(QStringLiteral("securitySave")));
    typeInto(QStringLiteral("confirmPasswordField"), QStringLiteral("-passe-1"));
    EXPECT_FALSE(shown(QStringLiteral("passwordMismatch")));
    // The sheet's own checks pass now, so only the server can tell that the current password is
    // wrong.
    press(QStringLiteral("securitySave"));
    // The case holds no pointer to the sheet's model, so it waits for the sentence to appear on
    // screen.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.text(QStringLiteral("securityError")).startsWith(u"Mot"); }));
    EXPECT_EQ(scene.text(QStringLiteral("securityError")), QStringLiteral("Mot de passe actuel incorrect."));
    EXPECT_TRUE(AuthStore::shared().hasUser());
    press(QStringLiteral("securityCancel"));
    // The sheet is not gone at the moment of the press; the scene must settle before its absence
    // can be checked.
    scene.settle();
    EXPECT_EQ(scene.item(QStringLiteral("securityEditorSheet")), nullptr);

    press(QStringLiteral("deleteAccount"));
    ASSERT_NE(scene.item(QStringLiteral("deleteAccountSheet")), nullptr);
    // The password is the right one, so the lower-case word alone keeps the button disabled.
    typeInto(QStringLiteral("deletePasswordField"), server.demoPassword());
    typeInto(QStringLiteral("deleteWordField"), QStringLiteral("supprimer"));
    EXPECT_FALSE(enabled(QStringLiteral("deleteConfirm")));
    press(QStringLiteral("deleteCancel"));
    scene.settle();
    EXPECT_EQ(scene.item(QStringLiteral("deleteAccountSheet")), nullptr);
    EXPECT_TRUE(AuthStore::shared().hasUser());
}

TEST_F(AccountViewTest, IdentityPageIsPushedSavedAndReadBack)
{
    ASSERT_NE(openAccount(), nullptr);
    const QString name = AuthStore::shared().user()->vessels[0].name;
    press(QStringLiteral("identityLink_0"));
    ASSERT_NE(scene.item(QStringLiteral("vesselIdentityForm")), nullptr);
    EXPECT_EQ(scene.text(QStringLiteral("identityTitle")), name);
    // The boxes appear only once the stored identity has been read, so the first one's presence
    // marks the end of loading.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(QStringLiteral("identityField_0")) != nullptr; }));
    EXPECT_FALSE(enabled(QStringLiteral("identitySave")));
    typeInto(QStringLiteral("identityField_0"), QStringLiteral("LR 123456"));
    typeInto(QStringLiteral("identityField_5"), QStringLiteral("11,2"));
    press(QStringLiteral("identitySave"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.text(QStringLiteral("identityFeedback")).startsWith(u"Identité"); }));
    // Asks the server again rather than the page, so the check covers what was stored and not just
    // what was typed.
    const VesselIdentity stored = TestAsync::await(APIClient::shared().vesselIdentity(AuthStore::shared().user()->vessels[0].id));
    EXPECT_EQ(stored.registration, QStringLiteral("LR 123456"));
    EXPECT_EQ(stored.lengthM, QStringLiteral("11,2"));
    press(QStringLiteral("pageBack"));
    EXPECT_NE(scene.item(QStringLiteral("accountSettings")), nullptr);
}

TEST_F(AccountViewTest, JsonExportIsSavedThroughTheSavePanel)
{
    AccountSettingsModel *model = openAccount();
    ASSERT_NE(model, nullptr);
    QString proposed;
    const QString path = folder.filePath(QStringLiteral("export.json"));
    // Replaces the panel before the button is pressed. It answers at once with `path`, and it
    // captures locals by reference, which holds because the export is waited for inside this case.
    model->setSavePanel([&](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
        proposed = name;
        done(path);
    });
    press(QStringLiteral("exportAccount"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->exportRunning(); }));
    EXPECT_EQ(proposed, QStringLiteral("pelorin-export.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), TestAsync::await(APIClient::shared().accountExport()));
}

namespace {

class AccountScreenshotTest : public AccountViewTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The base has already built a scene in its default light theme, so that one is taken down
        // and another is built in the parameter's theme. The keyboard suite below overrides
        // theme() instead and builds only one.
        AccountViewTest::SetUp();
        scene.tearDown();
        scene.setUp(GetParam().preference);
    }
};

} // namespace

TEST_P(AccountScreenshotTest, PaneSheetsAndIdentityPage)
{
    AccountSettingsModel *model = openAccount(QSize(900, 700));
    ASSERT_NE(model, nullptr);
    typeInto(QStringLiteral("firstNameField"), QStringLiteral(" "));
    // One letter is below the minimum of 2, so the save is refused without a request and the pane
    // shows its warning.
    model->setFirstName(QStringLiteral("A"));
    model->save(); // a refused check: the orange line and one pending change
    scene.screenshot(QStringLiteral("account"), QStringLiteral("pane"));
    // Scrolls down to the sign-out row so that the second picture shows the lower part of the
    // pane.
    reveal(scene.item(QStringLiteral("signOut")));
    scene.screenshot(QStringLiteral("account"), QStringLiteral("data"));
    // the deletion reads as what it does, apart from the exports beside it
    const auto labelColour = [&](const QString &row, const QString &label) {
        // The colour belongs to the text item inside the row, so the row's items are searched for
        // the one with this label. If none matches, the invalid colour returned equals neither
        // palette entry and the check fails.
        for (QQuickItem *text : TestQuick::findItems(scene.item(row), QString())) {
            if (text->inherits("QQuickText") && text->property("text").toString() == label)
                return text->property("color").value<QColor>();
        }
        return QColor();
    };
    // The expected colours are resolved for the same theme case that the scene was built with, so
    // the comparison holds in each theme.
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    EXPECT_EQ(labelColour(QStringLiteral("deleteAccount"), QStringLiteral("Supprimer mon compte")), palette.danger);
    EXPECT_EQ(labelColour(QStringLiteral("exportAccount"), QStringLiteral("Exporter mes données")), palette.brand);
    press(QStringLiteral("editEmail"));
    scene.screenshot(QStringLiteral("account"), QStringLiteral("email-sheet"));
    press(QStringLiteral("securityCancel"));
    scene.settle();
    press(QStringLiteral("deleteAccount"));
    typeInto(QStringLiteral("deleteWordField"), QStringLiteral("SUPPRIMER"));
    scene.screenshot(QStringLiteral("account"), QStringLiteral("delete-sheet"));
    press(QStringLiteral("deleteCancel"));
    scene.settle();
    press(QStringLiteral("identityLink_0"));
    // The picture must wait for the boxes, which come after the identity has been read.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(QStringLiteral("identityField_0")) != nullptr; }));
    typeInto(QStringLiteral("identityField_2"), QStringLiteral("La Rochelle"));
    scene.screenshot(QStringLiteral("account"), QStringLiteral("identity"));
}

INSTANTIATE_TEST_SUITE_P(Themes, AccountScreenshotTest, TestQuick::kThemes, TestQuick::themeName);

namespace {

// Choosing the theme through the virtual call lets the base SetUp build the scene once, already in
// the right theme.
class AccountKeysViewTest : public AccountViewTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    [[nodiscard]] ThemeStore::Preference theme() const override { return GetParam().preference; }
};

} // namespace

TEST_P(AccountKeysViewTest, TheIdentityIsFilledAndSavedWithTheKeyboardAlone)
{
    ASSERT_NE(openAccount(), nullptr);
    press(QStringLiteral("identityLink_0"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(QStringLiteral("identityField_0")) != nullptr; }));
    scene.settle();
    TestQuick::KeyWalk keys(scene.window());
    // The one use of the mouse on the form, to give the walk a known starting box.
    press(QStringLiteral("identityField_0"));
    ASSERT_EQ(keys.focusedBox(), QStringLiteral("identityField_0"));
    const QStringList typed = {u"LR 123456"_s, u"FGH 42"_s, u"La Rochelle"_s, u"France"_s, u"Sloop"_s, u"11,2"_s};
    for (int i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(keys.focusedBox(), u"identityField_%1"_s.arg(i));
        // Selecting the whole content first makes the typed text replace it instead of adding to
        // it.
        keys.key(Qt::Key_A, Qt::ControlModifier);
        keys.type(typed[i]);
        // The next turn of the loop checks where this Tab led. After the last box it moves the
        // focus out of the six, which is where the rounds below start.
        keys.key(Qt::Key_Tab);
    }
    // a round each way meets the six boxes in order
    std::vector<QString> order;
    for (int i = 0; i < typed.size(); ++i)
        order.push_back(u"identityField_%1"_s.arg(i));
    // A round passes through the whole window, so the boxes it meets are filtered down to those of
    // the form before their order is compared.
    const QSet<QString> form = TestQuick::KeyWalk::boxesUnder(scene.item(QStringLiteral("vesselIdentityForm")));
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        std::vector<QString> inForm;
        std::copy_if(met.begin(), met.end(), std::back_inserter(inForm), [&](const QString &box) { return form.contains(box); });
        // Starting past the last box, a forward round meets box 0 first and a backward round meets
        // box 5 first, hence the plain and the reversed order.
        EXPECT_EQ(inForm, forward ? order : std::vector<QString>(order.rbegin(), order.rend()));
    }
    ASSERT_TRUE(keys.tabToItem(QStringLiteral("identitySave")));
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.text(QStringLiteral("identityFeedback")).startsWith(u"Identité"); }));
    const VesselIdentity stored = TestAsync::await(APIClient::shared().vesselIdentity(AuthStore::shared().user()->vessels[0].id));
    EXPECT_EQ(stored.registration, u"LR 123456"_s);
    EXPECT_EQ(stored.callSign, u"FGH 42"_s);
    EXPECT_EQ(stored.homePort, u"La Rochelle"_s);
    EXPECT_EQ(stored.flag, u"France"_s);
    EXPECT_EQ(stored.vesselType, u"Sloop"_s);
    EXPECT_EQ(stored.lengthM, u"11,2"_s);
}

TEST_P(AccountKeysViewTest, ThePasswordIsChangedWithTheKeyboardAlone)
{
    ASSERT_NE(openAccount(), nullptr);
    press(QStringLiteral("editPassword"));
    ASSERT_NE(scene.item(QStringLiteral("securityEditorSheet")), nullptr);
    scene.settle();
    TestQuick::KeyWalk keys(scene.window());
    // Nothing has been clicked inside the sheet, so this shows that opening it puts the focus
    // there by itself.
    EXPECT_EQ(keys.focusedBox(), u"currentPasswordField"_s) << "the current password takes the first keys";
    keys.type(server.demoPassword());
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"newPasswordField"_s);
    keys.type(u"Nouveau-passe-1"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"confirmPasswordField"_s);
    keys.type(u"Nouveau-passe-1"_s);
    const std::vector<QString> order{u"currentPasswordField"_s, u"newPasswordField"_s, u"confirmPasswordField"_s};
    const QSet<QString> sheet = TestQuick::KeyWalk::boxesUnder(scene.item(QStringLiteral("securityEditorSheet")));
    // the rounds start on the save button, past the last box
    ASSERT_TRUE(keys.tabToItem(QStringLiteral("securitySave")));
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        std::vector<QString> inSheet;
        std::copy_if(met.begin(), met.end(), std::back_inserter(inSheet), [&](const QString &box) { return sheet.contains(box); });
        EXPECT_EQ(inSheet, forward ? order : std::vector<QString>(order.rbegin(), order.rend()));
    }
    // The focus is brought to the button again explicitly, so the Space below presses it wherever
    // the rounds ended.
    ASSERT_TRUE(keys.tabToItem(QStringLiteral("securitySave")));
    keys.key(Qt::Key_Space);
    // The sheet closing is the sign of success; if it stays open, the failure message carries the
    // sentence it shows.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(QStringLiteral("securityEditorSheet")) == nullptr; }))
        << qPrintable(scene.text(QStringLiteral("securityError")));
    // Signing in afresh proves that the server took the new password. The server belongs to this
    // case, so later cases still find the original one.
    TestAsync::await(AuthStore::shared().logout());
    EXPECT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), u"Nouveau-passe-1"_s)));
}

TEST_P(AccountKeysViewTest, TheAccountIsDeletedWithTheKeyboardAlone)
{
    ASSERT_NE(openAccount(), nullptr);
    press(QStringLiteral("deleteAccount"));
    ASSERT_NE(scene.item(QStringLiteral("deleteAccountSheet")), nullptr);
    scene.settle();
    TestQuick::KeyWalk keys(scene.window());
    EXPECT_EQ(keys.focusedBox(), u"deletePasswordField"_s) << "the password takes the first keys";
    keys.type(server.demoPassword());
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"deleteWordField"_s);
    keys.type(u"SUPPRIMER"_s);
    const QSet<QString> boxes{u"deletePasswordField"_s, u"deleteWordField"_s};
    // An exact match: a further box in the sheet, or one missing, would fail here.
    EXPECT_EQ(TestQuick::KeyWalk::boxesUnder(scene.item(QStringLiteral("deleteAccountSheet"))), boxes);
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        // Only the presence of both boxes is checked, not their order, unlike in the two cases
        // above.
        EXPECT_TRUE(QSet<QString>(met.begin(), met.end()).contains(boxes));
    }
    ASSERT_TRUE(keys.tabToItem(QStringLiteral("deleteConfirm")));
    // Plants a setting just before the deletion, so that its absence afterwards shows that the
    // wipe covered the settings.
    QSettings().setValue(QStringLiteral("wipeMarker"), true);
    keys.key(Qt::Key_Space);
    // The user goes first; this computer's files, secrets and settings (the server's address
    // among them) are wiped after, and the notice comes last: a case that went on at the user's
    // leaving would have the wipe clear what the next case sets.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return AuthStore::shared().notice().has_value(); }))
        << qPrintable(scene.text(QStringLiteral("deleteError")));
    EXPECT_FALSE(AuthStore::shared().hasUser());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("wipeMarker"))) << "the wipe is over";
    EXPECT_EQ(AuthStore::shared().notice(), QString::fromUtf16(AuthStore::kDeletedNotice));
    // The wipe removed the server's address. Without this line the login below could fail for lack
    // of an address rather than because the account no longer exists.
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    EXPECT_FALSE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())))
        << "the account is gone";
}

INSTANTIATE_TEST_SUITE_P(Themes, AccountKeysViewTest, TestQuick::kThemes, TestQuick::themeName);
